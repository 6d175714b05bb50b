// A pushed object against a slope on the sample's first stage: the slope added to the ground layer rises
// from engine (100, 60) to (200, 160), y = x - 40, its foot 20 above the floor (top at 40). The player,
// standing on the floor, is the pushed object: its wall area is 24 x 32 centred on its x, its bottom at
// its position (scene y 320 is engine 40).
#include "../object/SamplePlayerFixture.h"

#include "collision/ObjectCollision.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

class ObjectPushOutSlopes : public SamplePlayerFixture {
protected:
    void addSlope() {
        rimo::SceneLayer* ground = play->scene()->getSceneLayer(1);
        ASSERT_NE(ground, nullptr);
        auto* slope = rimo::Slope::create(Vec2(100, 300), Vec2(200, 200), false, false);
        slope->updateWorldSpaceRect();
        ASSERT_EQ(slope->getWorldStart(), Vec2(100, 60));
        ground->getSlopeList()->addObject(slope);
    }
    // Stands the player on the floor with its wall area's left edge at left.
    void standAt(float left) {
        player->setPosition(left + 12.0f, 320.0f);
        play->step();
        ASSERT_EQ(play->position(player), Vec2(left + 12.0f, 320.0f));
    }
    Rect box() const { return Rect(play->position(player).x - 12.0f, 40.0f, 24.0f, 32.0f); }
};

} // namespace

TEST_F(ObjectPushOutSlopes, ABoxPushedIntoTheSlopesFootIsHeldBackByTheMargin) {
    // From 71, pushed 14 to the right: its right edge (109) crosses the slope at y 69, within its height,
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
