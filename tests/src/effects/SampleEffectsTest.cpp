// The sample's effects and lights: the walker sparkles when the player's attack hits it (stage 1); on the dim
// stage 2 the player carries a lamp and the watch lantern in the corner sparkles while the player is in view.
#include <GLFW/glfw3.h>

#include <cmath>

#include "../object/SampleStageObjects.h"
#include "data/object/PlayData.h"
#include "effects/EffectManager.h"
#include "effects/ViewportLight.h"

using cocos2d::Vec2;
using rimo::EffectManager;

namespace {

int effectsOf(rimo::Object* object) {
    return static_cast<int>(EffectManager::getInstance()->getEffectArray(object)->count());
}

} // namespace

class SampleEffects : public SampleStageObjects {};

TEST_F(SampleEffects, TheWalkerSparklesWhenTheAttackHitsIt) {
    standReady();
    // The player stands in the walker's way, facing it, and attacks when it is close.
    player->setPosition(cocos2d::Vec2(play->position(walker).x - 60, play->position(player).y));
    tap(GLFW_KEY_RIGHT);
    play->step(2);
    int attacks = 0;
    bool flinched = false;
    for (int k = 0; k < 240 && !flinched; ++k) {
        if (play->currentAction(player) != 5 && play->position(walker).x - play->position(player).x < 30 &&
            attacks < 8) {
            tap(GLFW_KEY_X);
            ++attacks;
        }
        play->step();
        flinched = play->currentAction(walker) == 5;
    }
    ASSERT_TRUE(flinched);
    // The hit turns it to its flinch, whose Show Effect sparkles at it until the animation's end.
    EXPECT_EQ(effectsOf(walker), 1);
    play->step(30);
    EXPECT_EQ(effectsOf(walker), 0);
    EXPECT_EQ(play->currentAction(walker), 1);
}

TEST_F(SampleEffects, TheWalkerLosesHitPointsToTheAttackBlinksBetweenHitsAndFallsAtNone) {
    standReady();
    player->setPosition(cocos2d::Vec2(play->position(walker).x - 60, play->position(player).y));
    tap(GLFW_KEY_RIGHT);
    play->step(2);
    const int instance = walker->getInstanceId();
    const int playerInstance = player->getInstanceId();
    double hp = play->objectVariable(walker, rimo::data::HPId);
    ASSERT_EQ(hp, 3.0);
    int hits = 0;
    bool blinked = false, hitWhileInvincible = false;
    for (int k = 0; k < 900; ++k) {
        rimo::Object* w = play->findObjectByInstance(instance);
        ASSERT_NE(play->findObjectByInstance(playerInstance), nullptr);
        if (!w) break;
        // Attack whenever the walker is close, keeping the player in its way.
        if (play->currentAction(player) != 5 && std::abs(play->position(w).x - play->position(player).x) < 30)
            tap(GLFW_KEY_X);
        const bool wasInvincible = w->isInvincible();
        play->step();
        w = play->findObjectByInstance(instance);
        const double now = w ? play->objectVariable(w, rimo::data::HPId) : 0.0;
        if (w && now < hp) {
            ++hits;
            // Minimum attack 1, maximum 2, the walker's damage ratio 100.
            EXPECT_GE(hp - now, 1.0);
            EXPECT_LE(hp - now, 2.0);
            hitWhileInvincible = hitWhileInvincible || wasInvincible;
            hp = now;
        }
        if (w && w->isInvincible()) blinked = blinked || !w->isVisible();
    }
    // Three hit points at one or two a hit: two or three hits, the last one removing it.
    EXPECT_EQ(play->findObjectByInstance(instance), nullptr);
    EXPECT_GE(hits, 1);
    EXPECT_LE(hits, 2);
    EXPECT_TRUE(blinked);
    EXPECT_FALSE(hitWhileInvincible);
}

class SampleDarkStage : public SceneFixture {};

TEST_F(SampleDarkStage, ThePlayerCarriesALampAndTheLanternSparklesWhileItSeesThePlayer) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->start(3)) << play->error();
    rimo::Object* player = play->findObject(1);
    rimo::Object* lantern = play->findObject("Watch lantern");
    ASSERT_TRUE(player && lantern);
    play->step(2);
    // The lantern has lit the player's lamp (common switch 103).
    EXPECT_TRUE(play->commonSwitch(103));
    rimo::ViewportLightSprite* lamp = rimo::ViewportLight::findSprite(player, 1);
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isVisible());
    EXPECT_EQ(play->scene()->getSceneLayer(1)->getShader(rimo::Shader::ColorDarkMask)->getMaskTexture(),
              play->scene()->getViewportLight()->getViewportLightSceneLayer(1)->getRenderTexture()->getSprite()->getTexture());
    // Far to the left the player is out of the lantern's view (112 pixels to its left, 120 degrees wide).
    EXPECT_EQ(play->currentAction(lantern), 1);
    EXPECT_EQ(effectsOf(lantern), 0);
    // Close by, the link condition finds the player: the lantern turns to its alert and shows its sparkle.
    player->setPosition(Vec2(520, play->position(player).y));
    play->step(3);
    EXPECT_EQ(play->currentAction(lantern), 2);
    EXPECT_EQ(effectsOf(lantern), 1);
    // Away again, it goes back.
    player->setPosition(Vec2(300, play->position(player).y));
    play->step(3);
    EXPECT_EQ(play->currentAction(lantern), 1);
}
