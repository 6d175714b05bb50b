// Explosions and attractions: the direction and share of each ray's push, the shielding of an explosion, its
// growth over its duration, and an attraction never pulling the disk it is fastened to.
#include <list>
#include <map>
#include <string>

#include "PhysicsSceneTest.h"
#include "collision/PhysicsDisk.h"
#include "collision/PhysicsForces.h"
#include "data/JsonReader.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

using namespace cocos2d;

namespace {

const char* kLook = R"("coloring": false, "a": 0, "r": 0, "g": 0, "b": 0, "imageId": -1, "placementType": 0,
    "placementX": 0, "placementY": 0, "scaling": 1, "nonCollisionGroup": [], "invisible": true)";

class PhysicsForcesTest : public PhysicsSceneTest {
protected:

    rimo::data::PhysicsPartData* record(int type, const std::string& kind, const std::string& fields) {
        const std::string text = R"({"id": 9, "partType": 1, "layerIndex": 0, "name": "f", "priority": 0, "type": )" +
                                 std::to_string(type) + R"(, ")" + kind + R"(": {)" + kLook + ", " + fields + "}}";
        rimo::data::JsonDocument& doc = docs.emplace_back();
        std::string error;
        EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc, &error)) << error;
        return rimo::data::PhysicsPartData::create(doc);
    }
    // The shared fields of a full circle reaching 200 pixels.
    static std::string reach(double strength) {
        return R"("rotateAccordingToConnectedObject": false, "limitDirectionRange": false, "enableBySwitch": false,
            "strength": )" + std::to_string(strength) + R"(, "direction": 90, "rangeType": 0, "fanAngle": 0,
            "bandWidth": 0, "connectId": 0, "connectSubId": -1, "connectX": 0, "connectY": 0,
            "useVerificationKey": false)";
    }
    rimo::PhysicsExprosion* explosion(int duration300) {
        auto* node = rimo::PhysicsExprosion::create(
            record(6, "explosion", reach(360) + R"(, "duration300": )" + std::to_string(duration300) +
                                       R"(, "effectiveDistance": 200, "effectiveInfinite": false, "switchId": 0,
                                       "switchObjectId": 0, "switchQualifierId": 0, "keyId": 0)"),
            nullptr, 1);
        scene->addChild(node);
        return node;
    }
    rimo::PhysicsAttraction* attraction(bool constant) {
        auto* node = rimo::PhysicsAttraction::create(
            record(7, "force", reach(360) + R"(, "attractiveForce": true, "constantForce": )" +
                                   (constant ? "true" : "false") + R"(, "distance": 200, "infinite": false,
                "attractiveForceSwitchId": 0, "attractiveForceSwitchObjectId": 0,
                "attractiveForceSwitchQualifierId": 0, "repulsiveForceSwitchId": 0, "repulsiveForceSwitchObjectId": 0,
                "repulsiveForceSwitchQualifierId": 0, "attractiveForceKeyId": 0, "repulsiveForceKeyId": 0)"),
            nullptr, 1);
        scene->addChild(node);
        return node;
    }
    // A 20-pixel disk of mass 1 at p on layer 1, at rest with no gravity.
    PhysicsBody* disk(Vec2 p) {
        auto* node = rimo::PhysicsDisk::create(
            record(0, "disk", R"("x": 0, "y": 0, "width": 20, "height": 20, "rotation": 0, "density": 1,
                "mass": 1, "friction": 0.5, "repulsion": 0)"),
            1);
        node->setPosition(p);
        scene->addChild(node);
        return node->getPhysicsBody();
    }
    std::list<rimo::data::JsonDocument> docs;
};

TEST_F(PhysicsForcesTest, ExplosionPushesTheNearestBodyOnEachRayAway) {
    rimo::PhysicsExprosion* blast = explosion(0);
    blast->setPosition(Vec2(0, 0));
    PhysicsBody* right = disk(Vec2(100, 0));
    PhysicsBody* behind = disk(Vec2(160, 0));
    PhysicsBody* above = disk(Vec2(0, 150));
    enter();
    blast->update(1.0f / 60);
    // Each ray that meets a disk gives it 360 / 360 = 1; about 11 rays of a degree meet a 20-pixel disk at 100.
    EXPECT_GT(right->getVelocity().x, 5.0f);
    EXPECT_NEAR(right->getVelocity().y, 0.0f, 0.5f);
    EXPECT_LT(right->getVelocity().x, 15.0f);
    EXPECT_GT(above->getVelocity().y, 3.0f);
    EXPECT_NEAR(above->getVelocity().x, 0.0f, 0.5f);
    // Farther away, fewer rays meet the disk.
    EXPECT_LT(above->getVelocity().y, right->getVelocity().x);
    // Shielded by the nearer disk.
    EXPECT_EQ(behind->getVelocity(), Vec2::ZERO);
    // A duration of 0 acts once.
    EXPECT_FALSE(blast->getIsActive());
    const Vec2 after = right->getVelocity();
    blast->update(1.0f / 60);
    EXPECT_EQ(right->getVelocity(), after);
}

TEST_F(PhysicsForcesTest, ExplosionGrowsOverItsDuration) {
    rimo::PhysicsExprosion* blast = explosion(30);
    PhysicsBody* body = disk(Vec2(100, 0));
    enter();
    // Nothing in the frame it goes off, then (30 - remaining) / 30 of the strength each frame.
    blast->update(1.0f / 60);
    EXPECT_EQ(body->getVelocity(), Vec2::ZERO);
    blast->update(1.0f / 60);
    const float first = body->getVelocity().x;
    EXPECT_GT(first, 0.0f);
    blast->update(1.0f / 60);
    EXPECT_NEAR(body->getVelocity().x - first, 2.0f * first, first * 0.01f);
}

TEST_F(PhysicsForcesTest, AttractionPullsButNeverItsCarrier) {
    rimo::PhysicsAttraction* pull = attraction(true);
    // Fastened 30 pixels to the right of its disk: the frame's first ray (pointing left) crosses the disk.
    PhysicsBody* carrier = disk(Vec2(-30, 0));
    PhysicsBody* far = disk(Vec2(100, 0));
    pull->setConnectedTarget(carrier->getNode());
    pull->setConnectedAnchor(Vec2(30, 0));
    enter();
    pull->update(1.0f / 60);
    scene->getPhysicsWorld()->step(1.0f / 60);
    EXPECT_EQ(carrier->getVelocity(), Vec2::ZERO);
    EXPECT_LT(far->getVelocity().x, 0.0f);
    EXPECT_NEAR(far->getVelocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsForcesTest, AttractionFallsOffWithDistanceUnlessConstant) {
    rimo::PhysicsAttraction* pull = attraction(false);
    PhysicsBody* near = disk(Vec2(50, 0));
    PhysicsBody* far = disk(Vec2(0, 150));
    enter();
    pull->update(1.0f / 60);
    scene->getPhysicsWorld()->step(1.0f / 60);
    // Pulled towards the centre, the farther one by fewer rays and a smaller share of each.
    EXPECT_LT(near->getVelocity().x, 0.0f);
    EXPECT_LT(far->getVelocity().y, 0.0f);
    EXPECT_LT(-far->getVelocity().y * 3.0f, -near->getVelocity().x);
}

} // namespace
