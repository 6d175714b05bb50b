// Effect animations and lights as the game draws them (tests/fixtures/scenes/effects-lights): an effect behind
// its object is covered where the object is opaque, one in front covers it; a light cuts a tinted hole into
// its layer's darkness; on a menu layer, particles and effects drawn beside the object they follow. One game
// per test: a window per process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/project/ProjectData.h"
#include "data/project/SceneData.h"
#include "../ParticleRecords.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "effects/Shader.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::at;
using rimo::test::showsAt;

const Pixel kBlue{0, 0, 255}, kRed{255, 0, 0};

class EffectsLightsGL : public ::testing::Test {
protected:
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_TEST_FIXTURES) + "/scenes/effects-lights") && play->openWindow() &&
                    play->start(1))
            << play->error();
        carrier = play->findObject("Carrier");
        ASSERT_NE(carrier, nullptr);
    }
    void TearDown() override { play.reset(); }
    // A screenshot after the frame; the caller's pointer owns it.
    std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)> shot() {
        play->step();
        return {play->screenshot(), [](cocos2d::Image* i) { CC_SAFE_RELEASE(i); }};
    }
    static rimo::data::AnimationData* flash() {
        return GameManager::getInstance()->getProjectData()->getAnimationData(80);
    }
    std::unique_ptr<rimo::test::PlayHarness> play;
    rimo::Object* carrier = nullptr;
};

TEST_F(EffectsLightsGL, AnEffectBehindItsObjectIsCoveredWhereTheObjectIsOpaque) {
    // Layer 1 without its darkness; the carrier (blue, 84..116 both ways) shows its point 3 at (112, 92).
    play->scene()->getSceneLayer(1)->setShader(rimo::Shader::ColorDarkMask, 0.0f, 0.0f);
    carrier->playAction(3, -1, -1);
    play->step();
    rimo::EffectAnimation* behind =
        rimo::EffectManager::getInstance()->addEffectAnimation(carrier, cocos2d::Vec2(), 3, 3000, flash());
    ASSERT_TRUE(behind && behind->getTargetObjctBackside());
    auto image = shot();
    ASSERT_TRUE(image);
    // The red square (96..128 by 76..108) lies behind: blue where both are, red only outside the body.
    EXPECT_TRUE(showsAt(image.get(), 105, 95, kBlue));
    EXPECT_TRUE(showsAt(image.get(), 122, 80, kRed));
    EXPECT_TRUE(showsAt(image.get(), 90, 110, kBlue));
    // In front (point 3 of motion 1 is on the front side) the same square covers the body.
    rimo::EffectManager::getInstance()->removeEffectAll(carrier, true);
    carrier->playAction(1, -1, -1);
    play->step();
    rimo::EffectAnimation* front =
        rimo::EffectManager::getInstance()->addEffectAnimation(carrier, cocos2d::Vec2(), 3, 3000, flash());
    ASSERT_TRUE(front && !front->getTargetObjctBackside());
    image = shot();
    EXPECT_TRUE(showsAt(image.get(), 105, 95, kRed));
    EXPECT_TRUE(showsAt(image.get(), 90, 110, kBlue));
}

TEST_F(EffectsLightsGL, AnEffectFollowingAnObjectOfAMenuLayerIsDrawn) {
    // Badge (blue, 24..56 both ways) stands on the menu scene's HUD layer, which is drawn whole.
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    play->step(2);
    auto image = shot();
    ASSERT_TRUE(image);
    ASSERT_TRUE(showsAt(image.get(), 40, 40, kBlue)) << at(image.get(), 40, 40).b;
    // A flash at its centre (a red square of the same size, in front of it) covers it.
    rimo::EffectAnimation* effect =
        rimo::EffectManager::getInstance()->addEffectAnimation(badge, cocos2d::Vec2(), -1, 3000, flash());
    ASSERT_NE(effect, nullptr);
    image = shot();
    EXPECT_TRUE(showsAt(image.get(), 40, 40, kRed));
    EXPECT_TRUE(showsAt(image.get(), 30, 50, kRed));
}

TEST_F(EffectsLightsGL, ParticlesFollowingAnObjectOfAMenuLayerAreDrawnOnTheirSideOfIt) {
    // Badge (blue, 24..56 both ways) on the HUD layer, which the layer's order draws whole. Each group is one
    // still soft disc at its centre: a wide green one behind it, a small red one in front of it, and an
    // effect behind it as well, which must not take the badge in front of its particles.
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    play->step(2);
    rimo::ParticleManager* particles = rimo::ParticleManager::getInstance();
    auto disc = [&](int size, const char* r, const char* g) {
        const std::string side = std::to_string(size);
        return particles->addParticle(badge, rimo::data::SceneData::MenuSceneId, badge->getLayerId(), 90,
                                      cocos2d::Vec2(), -1, 0.0f, true,
                                      rimo::test::particleList(rimo::test::particleRecord(
                                          {{"startSize", side}, {"endSize", side}, {"startR", r}, {"endR", r},
                                           {"startG", g}, {"endG", g}, {"startB", "0"}, {"endB", "0"}})));
    };
    rimo::ParticleGroup* behind = disc(160, "0", "255");
    rimo::ParticleGroup* front = disc(64, "255", "0");
    ASSERT_TRUE(behind && front && !front->getTargetObjctBackside());
    behind->setTargetObjctBackside(true);
    rimo::EffectAnimation* effect =
        rimo::EffectManager::getInstance()->addEffectAnimation(badge, cocos2d::Vec2(), -1, 3000, flash());
    ASSERT_NE(effect, nullptr);
    effect->setTargetObjctBackside(true);
    play->step(3);
    auto image = shot();
    ASSERT_TRUE(image);
    // The red disc covers the badge; the badge covers the green disc,
    // which shows around it.
    EXPECT_TRUE(showsAt(image.get(), 40, 40, kRed));
    EXPECT_TRUE(showsAt(image.get(), 26, 40, kBlue));
    const Pixel around = at(image.get(), 40, 22);
    EXPECT_GT(around.g, 150);
    EXPECT_LT(around.r + around.b, 20);
}

TEST_F(EffectsLightsGL, ALightCutsATintedHoleIntoItsLayersDarkness) {
    // The target (blue, 184..216 by 104..136) under a darkness of 100 percent: black while the lamp is off.
    auto image = shot();
    ASSERT_TRUE(image);
    EXPECT_TRUE(showsAt(image.get(), 195, 120, Pixel{0, 0, 0}, 12));
    GameManager::getInstance()->getPlayData()->getCommonSwitchData(101)->setValue(true);
    play->step();
    image = shot();
    // In the lamp's fan (radius 48 to the right of (160, 120)) the target shows, tinted orange (alpha 96).
    const Pixel lit = at(image.get(), 195, 120);
    EXPECT_GT(lit.b, 120) << lit.r << "," << lit.g << "," << lit.b;
    EXPECT_GT(lit.r, 60) << lit.r << "," << lit.g << "," << lit.b;
    // Beyond the fan's reach it stays dark; the empty part of the fan shows the tint alone.
    EXPECT_TRUE(showsAt(image.get(), 212, 120, Pixel{0, 0, 0}, 12));
    const Pixel tint = at(image.get(), 180, 120);
    EXPECT_GT(tint.r, 60);
    EXPECT_LT(tint.b, 20);
}

} // namespace
