// A pushed object against a slope on the sample's first stage: the slope added to the ground layer rises
// from engine (100, 50) to (200, 150), y = x - 50, its foot 10 above the floor (top at 40). The player,
// standing on the floor, is the pushed object: its wall area is 24 x 32 centred on its x, its bottom at
// its position (scene y 320 is engine 40).
#include "../object/SamplePlayerFixture.h"

#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "data/object/PlayObjectData.h"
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

using object_push_out_slopes_test::ObjectPushOutSlopes;

TEST_F(ObjectPushOutSlopes, ABoxPushedIntoTheSlopesFootIsHeldAtTheFoot) {
    // From 71, pushed 14 to the right: its right edge (109) crosses the slope at y 59, within its height,
    // and the foot (x 100, 10 above the box's bottom) holds it as a wall would, its right edge 0.1 short
    // of it. Without the slope nothing stops it.
    struct Case {
        const char* name;
        bool slope;
        float moved;
    } cases[] = {{"no slope", false, 14.0f}, {"slope", true, 4.9f}};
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
    // enough to take the walker's right edge to 105, where it crosses the slope at y 55, and the foot
    // holds it back with its right edge 0.1 short of x 100. The walker's shortfall holds the player back
    // by as much. Without the slope the walker takes all of it.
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
        const float held = slope ? 105.0f - (100.0f - 0.1f) : 0.0f;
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

TEST_F(ObjectPushOutSlopes, APushedObjectPassingThroughASlopeKeepsPassing) {
    // A level slope passable from below at engine y 50, across the player's wall area (40 to 72): the
    // player is on its way up through it, its centre already above the line. Pushed 3 to the right, it
    // goes on passing; had it not been passing, the push would land it on the slope, 10.1 higher.
    standAt(71);
    rimo::SceneLayer* ground = play->scene()->getSceneLayer(1);
    auto* slope = rimo::Slope::create(Vec2(0, 310), Vec2(300, 310), false, true);
    slope->updateWorldSpaceRect();
    ASSERT_EQ(slope->getWorldStart(), Vec2(0, 50));
    ground->getSlopeList()->addObject(slope);
    for (bool passing : {true, false}) {
        SCOPED_TRACE(passing ? "passing through" : "not passing");
        player->setPosition(83, 320);
        player->setOldPosition(player->getPosition());
        cocos2d::__Array* passable = player->getPassableSlopeTouchedList();
        passable->removeAllObjects();
        if (passing) passable->addObject(slope);
        const Rect r = rimo::refreshWallHitInfoGroup(player)->getRect();
        ASSERT_EQ(r, box());
        Rect pusher(r.getMinX() - 21.0f, r.getMinY(), 24.0f, r.size.height);
        Vec2 v(3, 0);
        player->getObjectWallCollision()->pushObject(v, pusher, nullptr);
        const Vec2 at = play->position(player);
        EXPECT_GT(at.x, 83.0f);
        EXPECT_LT(at.x, 87.0f);
        if (passing) {
            EXPECT_EQ(at.y, 320.0f);
            // Still crossing the slope: still listed as passing it.
            EXPECT_TRUE(passable->containsObject(slope));
        } else {
            EXPECT_NEAR(320.0f - at.y, 10.1f, 1e-3f);
        }
    }
}

TEST_F(ObjectPushOutSlopes, APushedObjectSlipsOnASlopeByItsOwnSettingAndTouchTime) {
    // The player stands on the slope (y = x - 50), touching it for 150 (full slip) or 75 (half) 1/300 s.
    // Pushed 4 up the slope, it takes the whole push when it does not slip; slipping on a 45 degree slope
    // (a slip value of 0.75) takes a quarter of it at full touch time, and 1 - 0.75 / 2 of it at half.
    addSlope();
    player->setPosition(125, 200);
    play->step(60);
    const Vec2 standing = play->position(player);
    // Its wall area's lower right corner 0.1 above the line (engine y = 360 - scene y).
    ASSERT_NEAR(360.0f - standing.y, standing.x + 12.0f - 50.0f + 0.1f, 1e-3f);
    ASSERT_GE(player->getSlopeTouchedFrame(), 150.0f);
    struct Case {
        const char* name;
        bool slip;
        float touchedFrame;
        float share;
    } cases[] = {
        {"no slip", false, 150.0f, 1.0f},
        {"slipping, touched long", true, 150.0f, 0.25f},
        {"slipping, touched half as long", true, 75.0f, 0.625f},
    };
    float whole = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->setPosition(standing);
        player->setOldPosition(standing);
        player->getPlayObjectData()->getSwitchData(rimo::data::SlipOnSlopeId)->setValue(c.slip);
        player->setSlopeTouchedFrame(c.touchedFrame);
        const Rect r = rimo::refreshWallHitInfoGroup(player)->getRect();
        Rect pusher(r.getMinX() - 20.0f, r.getMinY(), 24.0f, r.size.height);
        Vec2 v(4, 0);
        player->getObjectWallCollision()->pushObject(v, pusher, nullptr);
        const Vec2 moved = play->position(player) - standing;
        // Up the slope: as far up as along.
        EXPECT_GT(moved.x, 0.0f);
        EXPECT_NEAR(-moved.y, moved.x, 0.2f);
        if (!c.slip) whole = moved.x;
        EXPECT_NEAR(moved.x, whole * c.share, 0.05f);
    }
}
