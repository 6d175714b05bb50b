// Stage 1's hill is drawn where the player walks on it: under a player on the hill's slope (from (704, 320) up to
// (832, 256), a pixel up every two to the right) the screen shows the ramp's grass at the slope's height, not the
// sky down to the floor.
#include "platform/GL.h"
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include "object/Object.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "scene/Camera.h"
#include "support/PlayHarness.h"

namespace sample_stage_hill_gl_test {

// Grass, light or dark (132 214 98 and 86 176 72), as the ramp's and the floor's tops are.
bool isGrass(const unsigned char* p) { return p[1] >= 160 && p[0] <= 150 && p[2] <= 120; }

TEST(SampleStageHillGL, TheRampIsDrawnUnderThePlayerOnTheHill) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    play.step(15);
    play.pressKey(play.frame() + 1, GLFW_KEY_UP);
    play.releaseKey(play.frame() + 2, GLFW_KEY_UP);
    play.step(2);
    // Put on the hill's slope, it comes to stand there.
    player->setPosition(cocos2d::Vec2(760, 280));
    player->setOldPosition(cocos2d::Vec2(760, 280));
    play.step(40);
    ASSERT_TRUE(player->getSlopeBit() & 8) << "not on the hill";
    const cocos2d::Vec2 feet = play.position(player);

    cocos2d::Image* shot = play.screenshot();
    ASSERT_NE(shot, nullptr);
    // Scene point to screenshot pixel (rows from the top): the camera's position is the middle of the view.
    const cocos2d::Vec2 view = play.scene()->getCamera()->getPosition() - cocos2d::Vec2(320, 180);
    auto pixelOf = [&](float x, float y) {
        const cocos2d::Vec2 screen =
            rimo::Scene::getPositionCocos2dFromScene(cocos2d::Vec2(x, y), play.scene()) - view;
        return cocos2d::Vec2(screen.x, static_cast<float>(shot->getHeight()) - screen.y);
    };
    const int bpp = shot->hasAlpha() ? 4 : 3;
    // Down the screen column 4 pixels left of the player's centre, from its feet: the first grass.
    const float x = feet.x - 4;
    const cocos2d::Vec2 from = pixelOf(x, feet.y);
    const cocos2d::Vec2 floor = pixelOf(x, 320);
    float grassAt = -1;
    for (int row = static_cast<int>(from.y); row <= static_cast<int>(floor.y) + 1 && grassAt < 0; ++row) {
        const unsigned char* p = shot->getData() + (static_cast<size_t>(row) * shot->getWidth() +
                                                    static_cast<int>(from.x)) * bpp;
        if (isGrass(p)) grassAt = static_cast<float>(row);
    }
    const float slope = pixelOf(x, 320 - (x - 704) / 2).y;
    shot->release();
    EXPECT_NEAR(grassAt, slope, 1.5f) << "the floor is at row " << floor.y;
}

} // namespace sample_stage_hill_gl_test
