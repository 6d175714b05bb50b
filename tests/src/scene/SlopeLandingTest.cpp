// Landing on a slope from above, being pushed out from under it, slipping, and walking a point along
// linked slopes. The rectangles are in the layer's engine coordinates (y up); the sample's scene runs so
// that the slopes' scene points convert.
#include "SceneFixture.h"

#include <cmath>

#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::Slope;

namespace slope_landing_test {

class SlopeLanding : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startSample(), nullptr); }
    Slope* make(Vec2 a, Vec2 b, bool passableFromUpper = false, bool passableFromLower = false) {
        Slope* slope = Slope::create(a, b, passableFromUpper, passableFromLower);
        slope->updateWorldSpaceRect();
        return slope;
    }
    // The slope's height at x, on its engine segment.
    static float surfaceY(const Slope* s, float x) {
        const Vec2 a = s->getWorldStart(), b = s->getWorldEnd();
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    struct Result {
        bool hit = false, hitFromBelow = false, landed = false, passThrough = false;
        Vec2 move;
        Rect wall; // where the object's own move took it
    };
    // The returned move shifts the rectangle from where its own move took it.
    static Rect placed(const Result& r) { return Rect(r.wall.origin + r.move, r.wall.size); }
    static Result check(Slope* s, const Rect& from, Vec2 move, bool slip = false, float slipRate = 0.0f) {
        Result r;
        r.move = move;
        r.wall = Rect(from.origin + move, from.size);
        const Rect wall(from.origin + move, from.size);
        r.hit = s->checkHit(wall, from, r.move, false, false, r.hitFromBelow, r.landed, r.passThrough, slip,
                            slipRate);
        return r;
    }
};

} // namespace slope_landing_test
using namespace slope_landing_test;

TEST_F(SlopeLanding, AFallingObjectLandsOnTheSurfaceAtAnySpeed) {
    // Scene (0,200)-(200,0) rises to the right; (300,0)-(500,200) falls.
    Slope* rising = make(Vec2(0, 200), Vec2(200, 0));
    Slope* falling = make(Vec2(300, 0), Vec2(500, 200));
    struct Case {
        float vx, vy;
    } cases[] = {{0, -2.5f}, {0, -4}, {0, -10}, {0, -30}, {0, -60}, {3, -8}, {-3, -8}, {2, -25}};
    for (Slope* s : {rising, falling}) {
        const bool up = s == rising;
        const float cornerX = up ? s->getWorldStart().x + 120 : s->getWorldStart().x + 80;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (up ? "rising" : "falling") << " move " << c.vx << "," << c.vy);
            // The corner over the slope starts 2 px above the surface.
            const float left = up ? cornerX - 16 : cornerX;
            const Rect from(left, surfaceY(s, cornerX) + 2, 16, 24);
            const Result r = check(s, from, Vec2(c.vx, c.vy));
            ASSERT_TRUE(r.hit);
            EXPECT_TRUE(r.landed);
            EXPECT_FALSE(r.hitFromBelow);
            const Rect after = placed(r);
            const float x = up ? after.getMaxX() : after.getMinX();
            EXPECT_NEAR(after.getMinY() - surfaceY(s, x), 0.1f, 1e-3);
            // Carried along the incline by at most its own horizontal move.
            EXPECT_LE(std::fabs(x - cornerX), std::fabs(c.vx) + 1e-3f);
        }
    }
}

TEST_F(SlopeLanding, AnObjectRisingIntoTheUndersideStopsBelowIt) {
    Slope* s = make(Vec2(0, 200), Vec2(200, 0));
    for (float vy : {2.0f, 6.0f, 20.0f}) {
        SCOPED_TRACE(vy);
        const float x = s->getWorldStart().x + 60;
        const Rect from(x, surfaceY(s, x) - 24 - 1, 16, 24);
        const Result r = check(s, from, Vec2(0, vy));
        ASSERT_TRUE(r.hit);
        EXPECT_TRUE(r.hitFromBelow);
        EXPECT_FALSE(r.landed);
        const Rect after = placed(r);
        EXPECT_NEAR(surfaceY(s, after.getMinX()) - after.getMaxY(), 1.1f, 1e-3);
    }
}

TEST_F(SlopeLanding, PassableSidesLetTheObjectThrough) {
    struct Case {
        bool fromUpper, fromLower, above, through;
    } cases[] = {
        {true, true, true, true}, {true, true, false, true},  {true, false, true, true},
        {true, false, false, false}, {false, true, false, true}, {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromUpper << c.fromLower << " above " << c.above);
        Slope* s = make(Vec2(0, 200), Vec2(200, 0), c.fromUpper, c.fromLower);
        const float x = s->getWorldStart().x + 100;
        const Rect from = c.above ? Rect(x - 16, surfaceY(s, x) + 2, 16, 24) : Rect(x, surfaceY(s, x) - 25, 16, 24);
        const Result r = check(s, from, Vec2(0, c.above ? -6.0f : 6.0f));
        EXPECT_EQ(r.passThrough, c.through);
        EXPECT_EQ(r.hit, !c.through);
    }
}

TEST_F(SlopeLanding, AnObjectRisingFasterThanTheSurfaceIsNotCaught) {
    Slope* s = make(Vec2(0, 200), Vec2(200, 0));
    const float x = s->getWorldStart().x + 100;
    const Rect from(x - 16, surfaceY(s, x) + 0.1f, 16, 24);
    const Result r = check(s, from, Vec2(0, 5));
    EXPECT_FALSE(r.hit);
    EXPECT_FALSE(r.landed);
    EXPECT_FALSE(r.passThrough);
}

TEST_F(SlopeLanding, SlipSlidesAnObjectAtRestDownhill) {
    Slope* s = make(Vec2(0, 200), Vec2(200, 0)); // 45 degrees: slip value 0.75
    const float x = s->getWorldStart().x + 100;
    const Rect from(x - 16, surfaceY(s, x) + 0.1f, 16, 24);
    struct Case {
        bool slip;
        float rate, dx;
    } cases[] = {{true, 150, -0.75f}, {true, 600, -0.75f}, {true, 0, 0}, {true, -10, 0}, {false, 150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slip << " rate " << c.rate);
        const Result r = check(s, from, Vec2(0, -1), c.slip, c.rate);
        ASSERT_TRUE(r.hit);
        const Rect after = placed(r);
        // The 0.75 px downhill are walked along the incline.
        EXPECT_NEAR(after.getMaxX() - from.getMaxX(), c.dx * std::cos(0.785398f), 1e-3);
        EXPECT_NEAR(after.getMinY() - surfaceY(s, after.getMaxX()), 0.1f, 1e-3);
    }
}

TEST_F(SlopeLanding, SimpleCheckReportsContactWithoutChangingTheMove) {
    Slope* s = make(Vec2(0, 200), Vec2(200, 0));
    const float x = s->getWorldStart().x + 100;
    const Rect from(x - 16, surfaceY(s, x) + 0.5f, 16, 24);
    Vec2 move(2, -3);
    bool through = false;
    EXPECT_TRUE(s->simpleCheckHit(Rect(from.origin + move, from.size), from, move, false, through));
    EXPECT_EQ(move, Vec2(2, -3));
    EXPECT_FALSE(through);
    EXPECT_FALSE(s->simpleCheckHit(Rect(from.origin + move, from.size), from, move, true, through));
    EXPECT_TRUE(through);
    const Rect far(x - 16, surfaceY(s, x) + 50, 16, 24);
    through = false;
    EXPECT_FALSE(s->simpleCheckHit(Rect(far.origin + move, far.size), far, move, false, through));
    EXPECT_FALSE(through);
}

TEST_F(SlopeLanding, WalkingPastAnEndFollowsTheLinks) {
    Size size(16, 24);
    // Off the upper end with no link: level at the end's height by the overshoot.
    Slope* lone = make(Vec2(0, 200), Vec2(100, 100));
    Vec2 nearTop = lone->getWorldEnd() - Vec2(3, 3);
    Vec2 r = lone->calcMovePosition(10, nearTop, size);
    const float over = 10 - 3 * std::sqrt(2.0f);
    EXPECT_NEAR(r.x, lone->getWorldEnd().x + over, 1e-3);
    EXPECT_NEAR(r.y, lone->getWorldEnd().y, 1e-3);

    // A chain link to a rising slope that cannot be passed from above carries on along it.
    Slope* a = make(Vec2(0, 200), Vec2(100, 100));
    Slope* b = make(Vec2(100, 100), Vec2(200, 50));
    a->setConnectEndSlope(b, true);
    b->setConnectStartSlope(a, true);
    Vec2 p = a->getWorldEnd() - Vec2(3, 3);
    r = a->calcMovePosition(10, p, size);
    EXPECT_GT(r.y, a->getWorldEnd().y);
    EXPECT_NEAR(r.y, surfaceY(b, r.x), 1e-3);
    // Back down across the link onto the first slope.
    Vec2 q = b->getWorldStart() + Vec2(2, 1);
    r = b->calcMovePosition(-10, q, size);
    EXPECT_LT(r.x, b->getWorldStart().x);
    EXPECT_NEAR(r.y, surfaceY(a, r.x), 1e-3);

    // A valley: down past the lower end onto a slope of the other incline leaves the point below the end.
    Slope* down = make(Vec2(0, 100), Vec2(100, 200));
    Slope* up = make(Vec2(100, 200), Vec2(200, 100));
    down->setConnectEndSlope(up, false);
    Vec2 v = down->getWorldEnd() - Vec2(2, -2);
    r = down->calcMovePosition(10, v, size);
    EXPECT_LT(r.y, down->getWorldEnd().y);

    // A ring of links does not recurse forever.
    Slope* c = make(Vec2(0, 200), Vec2(100, 100));
    c->setConnectEndSlope(c, true);
    Vec2 top = c->getWorldEnd() - Vec2(1, 1);
    r = c->calcMovePosition(1.0e6f, top, size);
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
}
