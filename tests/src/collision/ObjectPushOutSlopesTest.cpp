// A pushed object against a slope on the sample's first stage: the slope added to the ground layer rises
// from engine (100, 50) to (200, 150), y = x - 50, its foot 10 above the floor (top at 40). The player,
// standing on the floor, is the pushed object: its wall area is 24 x 32 centred on its x, its bottom at
// its position (scene y 320 is engine 40).
#include "../object/SamplePlayerFixture.h"

#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;

namespace object_push_out_slopes_test {

class ObjectPushOutSlopes : public SamplePlayerFixture {
protected:
    void addSlope() {
        rimo::SceneLayer* ground = play->scene()->getSceneLayer(1);
        ASSERT_NE(ground, nullptr);
        auto* slope = rimo::Slope::create(Vec2(100, 310), Vec2(200, 210), false, false);
        slope->updateWorldSpaceRect();
        ASSERT_EQ(slope->getWorldStart(), Vec2(100, 50));
        ground->getSlopeList()->addObject(slope);
    }
    // Stands the player on the floor with its wall area's left edge at left.
    void standAt(float left) {
        player->setPosition(left + 12.0f, 320.0f);
        play->step();
        ASSERT_EQ(play->position(player), Vec2(left + 12.0f, 320.0f));
    }
    // Puts the sample's walker at scene x on the floor, the player left of it (wall area from 10), and
    // takes a frame; the walker's wall rectangle then.
    Rect walkerBeside(float x, bool slope) {
        walker = play->findObject(2);
        if (!walker) return Rect::ZERO;
        if (slope) addSlope();
        walker->setPosition(x, 320);
        standAt(10);
        return rimo::refreshWallHitInfoGroup(walker)->getRect();
    }
    Rect box() const { return Rect(play->position(player).x - 12.0f, 40.0f, 24.0f, 32.0f); }
    rimo::Object* walker = nullptr;
};

} // namespace object_push_out_slopes_test
using namespace object_push_out_slopes_test;

TEST_F(ObjectPushOutSlopes, ABoxPushedIntoTheSlopesFootIsHeldBackByTheMargin) {
    // From 71, pushed 14 to the right: its right edge (109) crosses the slope at y 59, within its height,
    // and the slope pushes it back by the margin 0.1. Without the slope nothing stops it.
    struct Case {
        const char* name;
        bool slope;
        float moved;
    } cases[] = {{"no slope", false, 14.0f}, {"slope", true, 13.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slope) addSlope();
        standAt(71);
        Vec2 v(14, 0);
        Rect r = box();
        auto* visited = cocos2d::__Array::create();
        player->getObjectCollision()->pushRect(v, r, visited);
        EXPECT_NEAR(v.x, c.moved, 1e-4f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(play->position(player).x, 83.0f + c.moved, 1e-4f);
        EXPECT_EQ(play->position(player).y, 320.0f);
        EXPECT_EQ(player->getOldPosition(), play->position(player));
    }
}

TEST_F(ObjectPushOutSlopes, APushPassedOnAlongARowIsHeldBackWhereTheRowMeetsTheSlope) {
    // The player pushes the sample's walker, which stands on the floor ahead of it; the push is just
    // enough to take the walker's right edge to 105, where it crosses the slope at y 55 and is pushed
    // back by the margin. The walker's shortfall holds the player back by as much. Without the slope
    // the walker takes all of it.
    for (bool slope : {false, true}) {
        SCOPED_TRACE(slope ? "slope" : "no slope");
        const Rect w = walkerBeside(60, slope);
        ASSERT_NE(walker, nullptr);
        // The slope crosses x 105 at y 55, within the walker's height.
        ASSERT_LT(w.getMinY(), 55.0f);
        ASSERT_GT(w.getMaxY(), 55.0f);
        ASSERT_LT(w.getMaxX(), 100.0f);
        Rect r = rimo::refreshWallHitInfoGroup(player)->getRect();
        ASSERT_LT(r.getMaxX(), w.getMinX());
        const Vec2 walkerAt = play->position(walker);
        const Vec2 playerAt = play->position(player);
        // The walker goes by the overlap plus 0.6.
        const float amount = 105.0f - w.getMaxX();
        const float push = amount + w.getMinX() - 0.6f - r.getMaxX();
        const float held = slope ? 0.1f : 0.0f;
        Vec2 v(push, 0);
        player->getObjectCollision()->pushRect(v, r, cocos2d::__Array::create());
        EXPECT_NEAR(play->position(walker).x - walkerAt.x, amount - held, 1e-3f);
        EXPECT_EQ(play->position(walker).y, walkerAt.y);
        EXPECT_NEAR(v.x, push - held, 1e-3f);
        EXPECT_NEAR(play->position(player).x - playerAt.x, push - held, 1e-3f);
        EXPECT_EQ(v.y, 0.0f);
    }
}

TEST_F(ObjectPushOutSlopes, AnObjectPushedAtTheSlopesFootRisesOntoIt) {
    // The walker stands at the slope's foot, close enough that its own last frame met the slope. The
    // player's box, moved 1 further than the overlap, reaches into it from the left: without the slope
    // the walker goes right by the overlap; with it the push carries it up the slope, its leading lower
    // corner 0.1 above the line, and the slopes in the tile sweep do not push it back off.
    for (bool slope : {false, true}) {
        SCOPED_TRACE(slope ? "slope" : "no slope");
        const Rect w = walkerBeside(87.5f, slope);
        ASSERT_NE(walker, nullptr);
        ASSERT_LT(w.getMinY(), 55.0f);
        ASSERT_LT(w.getMaxX(), 101.0f);
        // Less than half the walker's width: it is pushed right.
        const float overlap = 105.0f - w.getMaxX();
        ASSERT_LT(overlap, w.size.width / 2);
        const Vec2 walkerAt = play->position(walker);
        Rect pusher(w.getMinX() + overlap - 24.0f, 40.0f, 24.0f, 32.0f);
        Vec2 v(overlap + 1.0f, 0);
        walker->getObjectWallCollision()->pushObject(v, pusher, player);
        const Rect after = rimo::refreshWallHitInfoGroup(walker)->getRect();
        EXPECT_EQ(walker->getOldPosition(), play->position(walker));
        if (!slope) {
            EXPECT_NEAR(play->position(walker).x - walkerAt.x, overlap, 1e-3f);
            EXPECT_EQ(play->position(walker).y, walkerAt.y);
            continue;
        }
        EXPECT_GT(play->position(walker).x, walkerAt.x);
        EXPECT_LT(play->position(walker).y, walkerAt.y);
        EXPECT_NEAR(after.getMinY(), after.getMaxX() - 50.0f + 0.1f, 1e-3f);
    }
}
