// The slope pass over a layer's slopes: the order in which a moving rectangle meets them, the full test
// on the first that answers, and the list of slopes being passed through.
#include "../scene/SceneFixture.h"

#include "collision/SlopePass.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Slope;

namespace slope_pass_test {

// Loads the sample stage because the slopes are given in stage coordinates with y down, while the
// pass works in world coordinates with y up. The stage is 360 high, so a slope point (0, 200)
// becomes (0, 160).
class SlopePass : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startSample(), nullptr); }
    // updateWorldSpaceRect() has to run before a slope is used here: surfaceY() and the expected
    // positions read its world ends.
    Slope* make(Vec2 a, Vec2 b, bool passableFromUpper = false) {
        Slope* slope = Slope::create(a, b, passableFromUpper, false);
        slope->updateWorldSpaceRect();
        return slope;
    }
    // Interpolates between the world ends; the slope must not be vertical, or this divides by
    // zero. For (0, 160) to (200, 360) it gives 260 at x 100. Beyond the ends it extends the line.
    static float surfaceY(const Slope* s, float x) {
        const Vec2 a = s->getWorldStart(), b = s->getWorldEnd();
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    // Takes the rectangle after its move, not before it; only the two bounds are filled in, as
    // opposite corners.
    static rimo::WallHitInfo record(const Rect& r) {
        rimo::WallHitInfo info;
        info.boundMin = r.origin;
        info.boundMax = r.origin + Vec2(r.size.width, r.size.height);
        return info;
    }
};

} // namespace slope_pass_test
using namespace slope_pass_test;

TEST_F(SlopePass, SlopesAreOrderedAsTheMovingRectangleMeetsThem) {
    Slope* first = make(Vec2(0, 200), Vec2(100, 100));
    Slope* second = make(Vec2(100, 100), Vec2(200, 50));
    Slope* far = make(Vec2(400, 100), Vec2(500, 50));
    cocos2d::__Array* list = cocos2d::__Array::create();
    for (Slope* s : {first, second, far})
        list->addObject(s);
    // World height 285, within the second slope's 260 to 310 but above the first one's upper end
    // at 260. That is why the box at x 90 to 106 still meets the second slope first, though it
    // reaches further over the first.
    const float y = surfaceY(second, 150);
    struct Case {
        Rect reference;
        Vec2 move;
        std::vector<Slope*> order;
    } cases[] = {
        // Over the second slope moving right: it comes first.
        {Rect(140, y, 16, 24), Vec2(2, 0), {second, first, far}},
        // Straddling the second slope's start moving right: the second by its overlap, then the rest.
        {Rect(90, y, 16, 24), Vec2(2, 0), {second, first, far}},
        // Over the second moving left.
        {Rect(140, y, 16, 24), Vec2(-2, 0), {second, first, far}},
        // No horizontal move: list order.
        {Rect(140, y, 16, 24), Vec2(0, -3), {first, second, far}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reference.origin.x << " move " << c.move.x);
        EXPECT_EQ(rimo::orderSlopesForMove(list, c.reference, c.move), c.order);
    }
    // Ordering does not filter by distance: a slope starting at x 400 is returned for a box at the
    // origin. A null list gives an empty order.
    cocos2d::__Array* one = cocos2d::__Array::create();
    one->addObject(far);
    EXPECT_EQ(rimo::orderSlopesForMove(one, Rect(0, 0, 1, 1), Vec2(1, 0)), std::vector<Slope*>{far});
    EXPECT_TRUE(rimo::orderSlopesForMove(nullptr, Rect(0, 0, 1, 1), Vec2(1, 0)).empty());
}

TEST_F(SlopePass, TheFirstSlopeThatAnswersCorrectsTheMove) {
    Slope* s = make(Vec2(0, 200), Vec2(200, 0));
    Slope* other = make(Vec2(0, 210), Vec2(200, 10)); // 10 px below it, also in reach
    cocos2d::__Array* list = cocos2d::__Array::create();
    list->addObject(s);
    list->addObject(other);
    cocos2d::__Array* passable = cocos2d::__Array::create();
    const float x = s->getWorldStart().x + 100;
    // The right edge stands at x 100, where the surface is at 260, since that corner meets a slope
    // rising to the right. The bottom goes from 262 to 256, which is 4 under this slope but still
    // 6 above the other.
    const Rect previous(x - 16, surfaceY(s, x) + 2, 16, 24);
    // Goes in as the frame's move and comes out as the correction to add to the already moved
    // rectangle, here about 4.1 upwards.
    Vec2 move(0, -6);
    // Both flags start opposite to the expected result, so the checks below show that the call
    // wrote them.
    bool below = true, landed = false;
    ASSERT_TRUE(rimo::checkSlopeListHitRect(record(Rect(previous.origin + move, previous.size)), previous, below,
                                            landed, list, passable, move, false, 0.0f));
    EXPECT_TRUE(landed);
    EXPECT_FALSE(below);
    // Moved so that the corner rests 0.1 above the first slope; the second only reported contact.
    const float bottom = previous.getMinY() - 6 + move.y;
    EXPECT_NEAR(bottom - surfaceY(s, previous.getMaxX() + move.x), 0.1f, 1e-3);
    EXPECT_EQ(passable->count(), 0);
}

TEST_F(SlopePass, ThePassableListFollowsTheSlopesBeingPassed) {
    Slope* s = make(Vec2(0, 200), Vec2(200, 0), true);
    cocos2d::__Array* list = cocos2d::__Array::create();
    list->addObject(s);
    // Kept across the calls on purpose: the pass adds and removes entries in the caller's array,
    // so a new one each frame would forget which slopes are being passed.
    cocos2d::__Array* passable = cocos2d::__Array::create();
    const float x = s->getWorldStart().x + 100;
    bool below = false, landed = false;
    // Falling through from above, two frames: listed once.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // Each frame starts where the one before ended: the bottom goes from 262 to 258 and then
        // to 254, with the surface at 260 under the right edge. The first frame crosses the
        // surface, the second starts below it.
        const Rect previous(x - 16, surfaceY(s, x) + 2 - frame * 4, 16, 24);
        Vec2 move(0, -4);
        EXPECT_FALSE(rimo::checkSlopeListHitRect(record(Rect(previous.origin + move, previous.size)), previous,
                                                 below, landed, list, passable, move, false, 0.0f));
        EXPECT_EQ(passable->count(), 1);
        // A slope that is passed through makes no correction, so the move stays as it was given.
        EXPECT_EQ(move, Vec2(0, -4));
    }
    // Far from the slope: no longer passing it.
    const Rect away(x, surfaceY(s, x) - 200, 16, 24);
    Vec2 move(0, -4);
    rimo::checkSlopeListHitRect(record(Rect(away.origin + move, away.size)), away, below, landed, list, passable,
                                move, false, 0.0f);
    EXPECT_EQ(passable->count(), 0);
}

TEST_F(SlopePass, WalkingUpAcrossLinkedSlopesNeitherBumpsNorFallsThrough) {
    // A gentle rise, then a steeper one from its upper end.
    Slope* gentle = make(Vec2(0, 300), Vec2(100, 270));
    Slope* steep = make(Vec2(100, 270), Vec2(200, 200));
    cocos2d::__Array* list = cocos2d::__Array::create();
    list->addObject(gentle);
    list->addObject(steep);
    // Linking looks the neighbours up in the list, so both slopes have to be in it first. In world
    // coordinates they meet at (100, 90).
    gentle->checkConnect(list);
    steep->checkConnect(list);
    ASSERT_EQ(gentle->getConnectEndSlope(), steep);
    auto surface = [&](float x) { return x <= gentle->getWorldEnd().x ? surfaceY(gentle, x) : surfaceY(steep, x); };
    struct Case {
        float startRight, vx, stopRight;
    } cases[] = {
        {gentle->getWorldStart().x + 30, 2.0f, steep->getWorldEnd().x - 4},  // up
        {steep->getWorldEnd().x - 10, -2.0f, gentle->getWorldStart().x + 20}, // down
    };
    for (const Case& c : cases) {
        cocos2d::__Array* passable = cocos2d::__Array::create();
        Rect box(c.startRight - 16, surface(c.startRight) + 0.1f, 16, 24);
        int frames = 0;
        // The frame limit ends the loop if the box gets stuck. At 2 pixels a frame the way up,
        // from 30 to 196, takes 83 frames and the way down, from 190 to 20, takes 85.
        for (; frames < 120 && (c.vx > 0 ? box.getMaxX() < c.stopRight : box.getMaxX() > c.stopRight); ++frames) {
            SCOPED_TRACE(testing::Message() << "move " << c.vx << " frame " << frames << " at x " << box.getMaxX());
            // The pull of 1 down keeps the box in contact. On the steep slope 2 pixels sideways
            // change the surface by 1.4, so going up the box must be lifted by 2.4, and going down
            // it sinks less than the surface does.
            Vec2 move(c.vx, -1);
            const Rect moved(box.origin + move, box.size);
            bool below = false, landed = false;
            ASSERT_TRUE(
                rimo::checkSlopeListHitRect(record(moved), box, below, landed, list, passable, move, false, 0.0f));
            EXPECT_TRUE(landed);
            box.origin = moved.origin + move;
            // The lower-right corner rides the surface: never under it, never lifted off it.
            const float gap = box.getMinY() - surface(box.getMaxX());
            EXPECT_GE(gap, 0.0f);
            EXPECT_LE(gap, 0.5f);
        }
        EXPECT_LT(frames, 120) << "move " << c.vx;
    }
}

TEST_F(SlopePass, TheDistanceDownToASlopeComesFromTheLastSolidSlopeThatAnswers) {
    Slope* solid = make(Vec2(0, 100), Vec2(100, 0));
    Slope* higher = make(Vec2(0, 90), Vec2(100, -10));
    Slope* passable = make(Vec2(0, 80), Vec2(100, -20), true);
    // A 20-wide box over x 30..50 is measured at the edge that leads up the slope.
    auto edge = [](const Slope* slope) { return slope->getType() == Slope::kTypeRising ? 50.0f : 30.0f; };
    // The three surfaces lie at 310, 320 and 330 at x 50. With the bottom at 333 the passable
    // slope would be 3 away, but it is skipped and the solid one gives 23.
    const float onSolid = surfaceY(solid, edge(solid));
    const float onHigher = surfaceY(higher, edge(higher));
    const float onPassable = surfaceY(passable, edge(passable));
    struct Case {
        const char* name;
        std::vector<Slope*> slopes;
        float bottom;
        bool found;
        float distance;
    } cases[] = {
        {"above the slope", {solid}, onSolid + 3, true, 3.0f},
        {"the last that answers wins", {solid, higher}, onHigher + 3, true, 3.0f},
        {"a slope passable from above is left out", {solid, passable}, onPassable + 3, true, onPassable + 3 - onSolid},
        {"below the slope", {solid}, onSolid - 10, false, -1.0f},
        {"no slopes", {}, onSolid + 3, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = cocos2d::__Array::create();
        for (Slope* s : c.slopes) list->addObject(s);
        // The cases that find nothing expect this -1 back: the distance is left untouched then, so
        // a caller has to look at the return value.
        float d = -1.0f;
        EXPECT_EQ(rimo::getDistToUpperSlope(Rect(30, c.bottom, 20, 20), d, list), c.found);
        EXPECT_NEAR(d, c.distance, 1e-3f);
    }
}
