// Filter effects of scene layers as the game draws them, on the layer-filters fixture: the back layer's
// quadrants picture under its start-up grey filter, and over it the front layer turned negative by Caster's
// program with the same picture at Caster's centre; the background plate under both stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "object/Object.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::showsAt;

} // namespace

TEST(SceneLayerShadersGL, AGreyLayerUnderANegativeLayerEachShowTheirOwnFilter) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_TEST_FIXTURES) + "/scenes/layer-filters")) << play.error();
    ASSERT_TRUE(play.openWindow()) << play.error();
    ASSERT_TRUE(play.start()) << play.error();
    play.step(3);
    rimo::Object* caster = play.findObject("Caster");
    ASSERT_NE(caster, nullptr);
    const cocos2d::Vec2 c = caster->getCenterPosition();
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    cocos2d::Image* shot = play.screenshot();
    ASSERT_NE(shot, nullptr);
    struct Case {
        const char* what;
        int x, y;
        Pixel want;
    } const cases[] = {
        // The back picture in the middle, grey: red, green / blue, white by their luminance.
        {"back red", 295, 155, {76, 76, 76}},
        {"back green", 345, 155, {150, 150, 150}},
        {"back blue", 295, 205, {29, 29, 29}},
        {"back white", 345, 205, {255, 255, 255}},
        // The front picture at Caster's centre, negative.
        {"front red", cx - 25, cy - 25, {0, 255, 255}},
        {"front green", cx + 25, cy - 25, {255, 0, 255}},
        {"front blue", cx - 25, cy + 25, {255, 255, 0}},
        {"front white", cx + 25, cy + 25, {0, 0, 0}},
        // The plate between and around them is neither grey nor negative.
        {"plate", 600, 40, {40, 60, 90}},
        {"plate between", 220, 180, {40, 60, 90}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_TRUE(showsAt(shot, k.x, k.y, k.want));
    }
    shot->release();
}
