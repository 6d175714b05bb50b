/*
 * Checks how collision keys are read from JSON, turned into shapes and interpolated between two
 * key frames. Most tests build keys through the fixture's helper, ask Collision for a shape, and
 * compare the result with numbers worked out by hand. The fixture holds the parsed documents and
 * an autorelease pool for the length of a test, while shapes handed to the caller go into a small
 * owner that releases them at scope end. The last test covers rects given in percent of a size and
 * the bounding rects of turned and round shapes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/AutoreleasePool.h"
#include "collision/Collision.h"
#include "collision/PolygonShape.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::Collision;

namespace collision_test {

class CollisionTest : public ::testing::Test {
protected:
    // The document moves into docs first, so it outlives the call and stays until the fixture is
    // destroyed. A failed parse marks the test as failed but does not stop it, and the key is
    // still created.
    Collision* key(const char* text) {
        docs.emplace_back(std::make_unique<rimo::data::JsonDocument>());
        EXPECT_TRUE(rimo::data::JsonReader::parse(text, *docs.back()));
        return Collision::create(*docs.back());
    }

    // Members are destroyed in reverse order, so docs is emptied before this pool goes.
    cocos2d::AutoreleasePool pool;
    std::vector<std::unique_ptr<rimo::data::JsonDocument>> docs;
};

// Shapes made for the caller are released by the test.
struct Owned {
    explicit Owned(rimo::Shape* s) : shape(s) {}
    // Null is allowed, since a lookup may give no shape. Don't copy an Owned: both copies would
    // release the same shape.
    ~Owned() {
        if (shape) shape->release();
    }
    rimo::Shape* shape;
};

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-4);
    EXPECT_NEAR(r.origin.y, y, 1e-4);
    EXPECT_NEAR(r.size.width, w, 1e-4);
    EXPECT_NEAR(r.size.height, h, 1e-4);
}

} // namespace collision_test
using namespace collision_test;

TEST_F(CollisionTest, KeysReadTheirShapes) {
    auto* none = dynamic_cast<rimo::CollisionRectangle*>(key(R"({"type": "none", "x": 1, "y": 2, "width": 3, "height": 4})"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getType(), rimo::Shape::TypeNone);
    EXPECT_EQ(none->getRectangle().getRectValue(), Rect(1, 2, 3, 4));
    EXPECT_EQ(Collision::getShape(none), nullptr);

    auto* circle = dynamic_cast<rimo::CollisionCircle*>(key(R"({"type": "circle", "x": 10, "y": 20, "width": 5})"));
    ASSERT_NE(circle, nullptr);
    // Centre (10, 20) and radius 5 from "width": the corner is 10 - 5, 20 - 5 and each side is 2 *
    // 5.
    EXPECT_EQ(circle->getRect(), Rect(5, 15, 10, 10));

    auto* ellipse = dynamic_cast<rimo::CollisionEllipse*>(key(R"({"type": "ellipse", "x": 10, "y": 20, "width": 5})"));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->getEllipse().getRadii(), Vec2(0, 0)); // "height" is missing

    // An unknown word makes a rectangle key of no shape; no "type" at all a rect.
    Collision* odd = key(R"({"type": "hexagon", "width": 3})");
    ASSERT_NE(dynamic_cast<rimo::CollisionRectangle*>(odd), nullptr);
    EXPECT_EQ(odd->getType(), rimo::Shape::TypeNone);
    Collision* plain = key(R"({"x": 2, "y": 3, "width": 4, "height": 5})");
    EXPECT_EQ(plain->getType(), rimo::Shape::TypeRect);
    Owned copy(Collision::getShape(plain));
    ASSERT_NE(copy.shape, nullptr);
    EXPECT_EQ(copy.shape->getRect(), Rect(2, 3, 4, 5));

    Collision* ignored = key(R"({"ignored": true})");
    EXPECT_EQ(Collision::getShape(ignored), nullptr);
    // The second key is a usable rect here, so the null comes from the ignored first key alone.
    EXPECT_EQ(Collision::getLinear(ignored, plain, 4, 1), nullptr);
    EXPECT_EQ(Collision::getReLinear(ignored, plain, 4, 1), nullptr);
}

TEST_F(CollisionTest, InterpolatesBetweenKeys) {
    Collision* a = key(R"({"type": "rect", "x": 0, "y": 0, "width": 10, "height": 10})");
    Collision* b = key(R"({"type": "rect", "x": 10, "y": 20, "width": 10, "height": 30})");
    // The second key's angle is set by hand: keys read none.
    auto* rb = static_cast<rimo::CollisionRectangle*>(b);
    rb->setRectangle(rimo::Rectangle(10, 20, 10, 30, 90));

    // One step of four: x = 10 / 4, y = 20 / 4, height = 10 + 20 / 4 and angle = 90 / 4.
    Owned forward(Collision::getLinear(a, b, 4, 1));
    auto* f = dynamic_cast<rimo::Rectangle*>(forward.shape);
    ASSERT_NE(f, nullptr);
    expectRect(f->getRectValue(), 2.5f, 5, 10, 15);
    EXPECT_FLOAT_EQ(f->getAngle(), 22.5f);

    // The same step counted from the second key back to the first: x = 10 - 2.5, y = 20 - 5,
    // height = 30 - 5, angle = 90 - 22.5.
    Owned back(Collision::getReLinear(a, b, 4, 1));
    auto* r = dynamic_cast<rimo::Rectangle*>(back.shape);
    ASSERT_NE(r, nullptr);
    expectRect(r->getRectValue(), 7.5f, 15, 10, 25);
    EXPECT_FLOAT_EQ(r->getAngle(), 67.5f);

    // Over no distance the starting key is taken as it is, not divided by zero.
    Owned still(Collision::getLinear(a, b, 0, 0));
    expectRect(static_cast<rimo::Rectangle*>(still.shape)->getRectValue(), 0, 0, 10, 10);
    // Going backwards the starting key is b, so its rect is expected.
    Owned stillBack(Collision::getReLinear(a, b, 0, 0));
    expectRect(static_cast<rimo::Rectangle*>(stillBack.shape)->getRectValue(), 10, 20, 10, 30);

    // A second key that repeats gives the first; a key of another kind gives nothing.
    Collision* repeat = key(R"({"type": "rect", "samePrevFrame": true})");
    Owned same(Collision::getLinear(a, repeat, 4, 1));
    expectRect(static_cast<rimo::Rectangle*>(same.shape)->getRectValue(), 0, 0, 10, 10);
    EXPECT_EQ(Collision::getLinear(a, key(R"({"type": "circle", "width": 3})"), 4, 1), nullptr);

    Collision* c1 = key(R"({"type": "circle", "x": 0, "y": 0, "width": 4})");
    Collision* c2 = key(R"({"type": "circle", "x": 8, "y": 0, "width": 4})");
    Owned mid(Collision::getLinear(c1, c2, 2, 1));
    auto* circle = dynamic_cast<rimo::Circle*>(mid.shape);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getCentre(), Vec2(4, 0));
    EXPECT_EQ(circle->getRadius(), 4.0f);
}

TEST_F(CollisionTest, PercentRectsAndPolygons) {
    docs.emplace_back(std::make_unique<rimo::data::JsonDocument>());
    rimo::data::JsonReader::parse(R"({"x": 10, "y": 20, "width": 50, "height": 30})", *docs.back());
    rimo::CollisionRect* rect = rimo::CollisionRect::create(*docs.back());
    ASSERT_NE(rect, nullptr);
    // x and width are percent of the width: 10 % and 50 % of 200 give 20 and 100. y and height are
    // percent of the height with y turned over: -(20 + 30) = -50.
    EXPECT_EQ(rect->GetCollisionRect(Size(200, 100)), Rect(20, -50, 100, 30));
    auto* rectangle = static_cast<rimo::CollisionRectangle*>(key(R"({"x": 10, "y": 20, "width": 50, "height": 30})"));
    EXPECT_EQ(rectangle->getRect(Size(200, 100)), Rect(20, -50, 100, 30));
    // A rect key without all four numbers keeps the zero rect.
    docs.emplace_back(std::make_unique<rimo::data::JsonDocument>());
    rimo::data::JsonReader::parse(R"({"x": 10, "y": 20, "width": 50})", *docs.back());
    EXPECT_EQ(rimo::CollisionRect::create(*docs.back())->getRect(), Rect::ZERO);

    // A turned rectangle's bounding rect comes from its polygon.
    rimo::Rectangle turned(0, 0, 10, 20, 90);
    // The turn is about the centre (5, 10) and swaps the sides to 20 by 10, so the corner is 5 -
    // 10, 10 - 5.
    expectRect(turned.getRect(), -5, 5, 20, 10);
    rimo::Ellipse ellipse(0, 0, 4, 2, 0);
    expectRect(ellipse.getRect(), -4, -2, 8, 4);
    EXPECT_EQ(rimo::Circle(1, 1, 2).getPolygonShape()->getCount(), 32u);
}
