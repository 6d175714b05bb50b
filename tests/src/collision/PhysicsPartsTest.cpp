// Disk, rectangle and rope-segment parts: their bodies (shape, mass, moment, kind and masks), the rope's
// mass along its length, the bodies a segment ignores and its per-frame smoothing.
#include <list>
#include <string>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "collision/PhysicsDisk.h"
#include "collision/PhysicsRopeParts.h"
#include "data/JsonReader.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"

using namespace cocos2d;
using rimo::data::JsonReader;
using rimo::data::PhysicsPartData;

namespace {

// Has no comma at either end; part() adds the one that separates it from the fields of the
// particular kind.
const char* kLook = R"("coloring": false, "a": 255, "r": 0, "g": 0, "b": 0, "imageId": -1, "placementType": 0,
    "placementX": 0, "placementY": 0, "scaling": 1, "invisible": true)";

// Builds part records from JSON text, so the tests go through the same parsing and record creation
// before a part is made.
class PhysicsPartsTest : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A part record of the type whose settings member is kind, with the given settings fields.
    PhysicsPartData* part(int type, const std::string& kind, const std::string& fields, int id = 7) {
        // type and kind are written independently, so the caller must pass a matching pair, such
        // as 0 with disk, 1 with rectangle or 3 with rope.
        const std::string text = R"({"id": )" + std::to_string(id) +
                                 R"(, "partType": 1, "layerIndex": 0, "name": "p", "priority": 3, "type": )" +
                                 std::to_string(type) + R"(, ")" + kind + R"(": {)" + kLook + ", " + fields + "}}";
        rimo::data::JsonDocument& doc = _docs.emplace_back();
        std::string error;
        EXPECT_TRUE(JsonReader::parse(text, doc, &error)) << error;
        PhysicsPartData* record = PhysicsPartData::create(doc);
        EXPECT_NE(record, nullptr) << text;
        return record;
    }
    // Serves both shapes: type 0 writes a disk record and any other type a rectangle. groups is
    // raw JSON array text.
    PhysicsPartData* disk(int type, double w, double h, double mass, const std::string& groups = "[]") {
        const std::string fields = R"("x": 10, "y": 20, "width": )" + std::to_string(w) + R"(, "height": )" +
                                   std::to_string(h) + R"(, "rotation": 30, "density": 1, "mass": )" +
                                   std::to_string(mass) + R"(, "friction": 0.5, "repulsion": 0.2, "nonCollisionGroup": )" +
                                   groups;
        return part(type, type == 0 ? "disk" : "rectangle", fields);
    }
    PhysicsPartData* rope(double width, int points) {
        // The points lie 10 pixels apart on a horizontal line: two points give [[0, 0], [10, 0]].
        // The tests use their number, which decides how reArangeMass weighs a segment.
        std::string list = "[";
        for (int i = 0; i < points; ++i)
            list += std::string(i ? ", " : "") + "[" + std::to_string(i * 10) + ", 0]";
        list += "]";
        return part(3, "rope", R"("length": 2, "width": )" + std::to_string(width) + R"(, "pointList": )" + list +
                                   R"(, "connectId1": 0, "connectX1": 0, "connectY1": 0, "connectId2": 0,
                                   "connectX2": 0, "connectY2": 0)");
    }

    // A list keeps its elements in place as it grows, so documents parsed earlier in a test are
    // not moved by later ones.
    std::list<rimo::data::JsonDocument> _docs;
};

TEST_F(PhysicsPartsTest, DiskAndRectangleBodies) {
    // Only a disk of equal width and height is a circle: 16 × 16 × 2 / 2 = 256. The 32 by 16 one
    // is a polygon with an ellipse's moment from its half axes, 320 × 2 / 4 = 160. Boxes use their
    // full edges, 1280 × 2 / 3, about 853.3.
    struct Case {
        int type;
        double w, h, mass;
        PhysicsShape::Type shape;
        float expectedMass, moment;
    } cases[] = {
        {0, 32, 32, 2, PhysicsShape::Type::CIRCLE, 2.0f, 256.0f},
        {0, 32, 16, 2, PhysicsShape::Type::POLYGON, 2.0f, (16 * 16 + 8 * 8) * 2 / 4.0f},
        {1, 32, 16, 2, PhysicsShape::Type::BOX, 2.0f, (32 * 32 + 16 * 16) * 2 / 3.0f},
        // No mass in the data: 0.01.
        {1, 10, 10, 0, PhysicsShape::Type::BOX, 0.01f, (100 + 100) * 0.01f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        PhysicsPartData* data = disk(c.type, c.w, c.h, c.mass);
        // Both creators are held through a PhysicsDisk pointer, so the same checks run on either
        // part.
        rimo::PhysicsDisk* node = c.type == 0 ? rimo::PhysicsDisk::create(data, 1) : rimo::PhysicsRectangle::create(data, 1);
        ASSERT_NE(node, nullptr);
        PhysicsBody* body = node->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->getShapes().size(), 1u);
        EXPECT_EQ(body->getFirstShape()->getType(), c.shape);
        EXPECT_FLOAT_EQ(body->getMass(), c.expectedMass);
        EXPECT_NEAR(body->getMoment(), c.moment, 0.01f);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_EQ(body->getGroup(), rimo::kPhysicsGroupPart);
        EXPECT_EQ(node->getContentSize(), Size(c.w, c.h));
        EXPECT_EQ(node->getScenePartsId(), 7);
        EXPECT_EQ(node->getPriority(), 3);
        EXPECT_FLOAT_EQ(node->getRotation(), 30.0f);
    }
}

TEST_F(PhysicsPartsTest, LayerMasksAndNonCollisionTag) {
    rimo::PhysicsDisk* node = rimo::PhysicsDisk::create(disk(0, 8, 8, 1, "[1, 5, 37]"), 3);
    ASSERT_NE(node, nullptr);
    PhysicsBody* body = node->getPhysicsBody();
    // Layer 3 gives the bit 1 << 2 = 4. Category and collision masks are the same bit, so a part
    // collides only with bodies that have its own layer's bit.
    EXPECT_EQ(body->getCategoryBitmask(), 4);
    EXPECT_EQ(body->getCollisionBitmask(), 4);
    EXPECT_EQ(body->getContactTestBitmask(), 0x7fffffff);
    // 37 & 31 = 5.
    EXPECT_EQ(body->getTag(), 0x22);
}

TEST_F(PhysicsPartsTest, WrongRecordsMakeNoPart) {
    // A creator given a record of another type, or none at all, returns null instead of a part
    // with default settings, so callers have to check the result.
    EXPECT_EQ(rimo::PhysicsDisk::create(disk(1, 8, 8, 1), 1), nullptr);
    EXPECT_EQ(rimo::PhysicsRectangle::create(disk(0, 8, 8, 1), 1), nullptr);
    EXPECT_EQ(rimo::PhysicsRopeParts::create(disk(0, 8, 8, 1), 1, 0), nullptr);
    EXPECT_EQ(rimo::PhysicsDisk::create(nullptr, 1), nullptr);
}

TEST_F(PhysicsPartsTest, RopeSegmentBody) {
    rimo::PhysicsRopeParts* segment = rimo::PhysicsRopeParts::create(rope(4, 2), 2, 1);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->getName(), "RopeParts_1");
    // The segment has no body until addContentSizeH gives it its height, so anything that needs
    // the body must come after that call.
    EXPECT_EQ(segment->getPhysicsBody(), nullptr);
    segment->addContentSizeH(20);
    // The height is the added 20 plus 8, and the width is the rope's 4. The mass follows as 28 × 4
    // × 0.1 = 11.2, and the moment uses the full edges, 28 × 28 + 4 × 4.
    EXPECT_EQ(segment->getContentSize(), Size(4, 28));
    PhysicsBody* body = segment->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->getMass(), 11.2f, 1e-4f);
    EXPECT_NEAR(body->getMoment(), (28.0f * 28.0f + 16.0f) * 11.2f / 3.0f, 0.01f);
    EXPECT_EQ(body->getGroup(), rimo::kPhysicsGroupRope);
    EXPECT_EQ(body->getCategoryBitmask(), 2);
}

// A rope with no width still has a mass and moment of a width-1 rope, never 0.
TEST_F(PhysicsPartsTest, ZeroWidthRopeKeepsAMass) {
    rimo::PhysicsRopeParts* segment = rimo::PhysicsRopeParts::create(rope(0, 4), 1, 2);
    ASSERT_NE(segment, nullptr);
    segment->addContentSizeH(12);
    // The height is 12 + 8 = 20 and the width counts as 1, which gives a mass of 2. With the width
    // of 0 taken as it is, the mass would be 0.
    EXPECT_NEAR(segment->getPhysicsBody()->getMass(), 20 * 1 * 0.1f, 1e-5f);
    segment->reArangeMass();
    // floor(5 / 2) = 2, times width 1 times height 20.
    EXPECT_NEAR(segment->getPhysicsBody()->getMass(), 40.0f, 1e-4f);
    // The moment has to stay above 0 after the mass is replaced as well, not just when the body is
    // made.
    EXPECT_GT(segment->getPhysicsBody()->getMoment(), 0.0f);
}

TEST_F(PhysicsPartsTest, ReArangeMassWeighsTheStartOfTheRope) {
    // Five points, indices 0 to 3: factors 6, 6, 3, 2.
    const int factors[] = {6, 6, 3, 2};
    for (int idx = 0; idx < 4; ++idx) {
        SCOPED_TRACE(idx);
        rimo::PhysicsRopeParts* segment = rimo::PhysicsRopeParts::create(rope(4, 5), 1, idx);
        segment->addContentSizeH(12);
        segment->reArangeMass();
        // The height is 12 + 8 = 20, so the masses are 480, 480, 240 and 160. They replace the
        // mass the body was made with and do not add to it.
        EXPECT_NEAR(segment->getPhysicsBody()->getMass(), factors[idx] * 4 * 20.0f, 1e-3f);
    }
}

TEST_F(PhysicsPartsTest, SegmentKeepsEveryIgnoredBody) {
    rimo::PhysicsRopeParts* segment = rimo::PhysicsRopeParts::create(rope(4, 1), 1, 0);
    PhysicsBody* hook = PhysicsBody::createBox(Size(4, 4));
    PhysicsBody* tile = PhysicsBody::createBox(Size(4, 4));
    PhysicsBody* other = PhysicsBody::createBox(Size(4, 4));
    segment->setIgnoreBody(hook);
    // A null body is not stored, and the tile set twice is kept once, hence the count of 2 below.
    segment->setIgnoreBody(nullptr);
    segment->setIgnoreBody(tile);
    segment->setIgnoreBody(tile);
    EXPECT_TRUE(segment->isIgnoreBody(hook));
    EXPECT_TRUE(segment->isIgnoreBody(tile));
    EXPECT_FALSE(segment->isIgnoreBody(other));
    EXPECT_FALSE(segment->isIgnoreBody(nullptr));
    EXPECT_EQ(segment->getIgnoreBodies().size(), 2u);
    // clear also empties the ignore list, so a segment must be given its ignored bodies again
    // afterwards.
    segment->clear();
    EXPECT_FALSE(segment->isIgnoreBody(hook));
}

TEST_F(PhysicsPartsTest, SegmentHalvesItsLastMove) {
    rimo::PhysicsRopeParts* segment = rimo::PhysicsRopeParts::create(rope(4, 1), 1, 0);
    segment->addContentSizeH(10);
    segment->setPosition(Vec2(100, 50));
    // Sets the point the next move is measured from. From 100 to 110 is a move of 10, of which
    // update keeps half, leaving the segment at 105.
    segment->setOldPos(Vec2(100, 50));
    segment->setPosition(Vec2(110, 50));
    segment->update(1.0f / 60);
    EXPECT_EQ(segment->getPosition(), Vec2(105, 50));
    // The old position becomes the halved one, not 110, so the next frame measures its move from
    // where the segment really is.
    EXPECT_EQ(segment->getOldPos(), Vec2(105, 50));
}

// The angles are compared as raw numbers and are not brought into one range: straight down gives
// 360, not 0, and straight up gives -180, not 180. Code that compares or blends such angles has to
// allow for this.
TEST(PhysicsBase, RotationFromTwoPoints) {
    struct Case {
        Vec2 b;
        float rotation;
    } cases[] = {{Vec2(0, 10), -180.0f}, {Vec2(10, 0), -90.0f}, {Vec2(0, -10), 360.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        EXPECT_NEAR(rimo::PhysicsBase::rotationFromTwoVec(Vec2::ZERO, c.b), c.rotation, 1e-3f);
    }
}

} // namespace
