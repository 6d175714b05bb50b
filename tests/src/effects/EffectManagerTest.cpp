#include "effects/EffectManager.h"

#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "base/RefPtr.h"
#include "data/DataLog.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"
#include "data/project/ProjectData.h"
#include "effects/ObjectEffect.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

using cocos2d::RefPtr;
using cocos2d::Vec2;
using rimo::EffectAnimation;
using rimo::EffectManager;

namespace {

constexpr int kFlash = 80;       // 62/300 s, one pass: 13 frames
constexpr int kFlashThrice = 81; // the same, three passes

// Collects the log lines while it lives.
struct LogLines {
    LogLines() {
        rimo::data::setLogSink([this](const char* line) { lines.emplace_back(line); });
    }
    ~LogLines() { rimo::data::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

} // namespace

class EffectAnimations : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("effects-lights"), nullptr);
        carrier = play->findObject("Carrier");
        ASSERT_NE(carrier, nullptr);
    }
    static rimo::data::AnimationData* animation(int id) {
        return GameManager::getInstance()->getProjectData()->getAnimationData(id);
    }
    static EffectManager* manager() { return EffectManager::getInstance(); }
    static Vec2 engine(Vec2 scenePoint) { return rimo::Scene::getPositionCocos2dFromScene(scenePoint); }
    // Frames until the effect leaves the manager's list (the step that removes it included); 0 if it
    // outlives the limit.
    int framesListed(EffectAnimation* effect, int limit = 400) {
        RefPtr<EffectAnimation> held(effect);
        for (int frame = 1; frame <= limit; ++frame) {
            play->step();
            if (!manager()->existsEffect(effect)) return frame;
        }
        return 0;
    }

    rimo::Object* carrier = nullptr;
};

TEST_F(EffectAnimations, FollowTheCentreOrTheConnectionPointFrameByFrame) {
    // The carrier's 32x32 frame is centred on its position (100, 100); the point 3 lies at (28, 8) in it.
    EffectAnimation* atCentre = manager()->addEffectAnimation(carrier, Vec2(5, -3), -1, 300, animation(kFlash));
    EffectAnimation* atPoint = manager()->addEffectAnimation(carrier, Vec2(0, 0), 3, 300, animation(kFlash));
    ASSERT_NE(atCentre, nullptr);
    ASSERT_NE(atPoint, nullptr);
    // Placed at once, in the carrier's layer, hidden until the capture draws it with the carrier.
    EXPECT_EQ(atCentre->getPlayer()->getPosition(), engine(Vec2(105, 97)));
    EXPECT_EQ(atPoint->getPlayer()->getPosition(), engine(Vec2(112, 92)));
    EXPECT_EQ(atCentre->getParent(), carrier->getSceneLayer());
    EXPECT_EQ(atCentre->getLocalZOrder(), carrier->getLocalZOrder());
    EXPECT_FALSE(atPoint->getTargetObjctBackside());
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        carrier->setPosition(Vec2(100.0f + 10 * frame, 100.0f - 2 * frame));
        play->step();
        const Vec2 at = carrier->getPosition();
        EXPECT_EQ(atCentre->getPlayer()->getPosition(), engine(at + Vec2(5, -3)));
        EXPECT_EQ(atPoint->getPlayer()->getPosition(), engine(at + Vec2(12, -8)));
        EXPECT_TRUE(atPoint->getPlayer()->isVisible());
    }
    // Without the point (motion 2) the effect hides where it was and keeps counting.
    const Vec2 last = atPoint->getPlayer()->getPosition();
    carrier->playAction(2, -1, -1);
    play->step();
    EXPECT_FALSE(atPoint->getPlayer()->isVisible());
    EXPECT_EQ(atPoint->getPlayer()->getPosition(), last);
    EXPECT_EQ(atPoint->getDuration300(), 300 - 4 * 5);
    // A point on the back side puts the effect behind its object.
    carrier->playAction(3, -1, -1);
    play->step();
    EXPECT_TRUE(manager()->addEffectAnimation(carrier, Vec2(), 3, 300, animation(kFlash))->getTargetObjctBackside());
}

TEST_F(EffectAnimations, EndByTimeByTheAnimationOrByAStopAtTheLastFrame) {
    // Each case: the frame on which the manager drops the effect. It ends (hidden, deletable) in one
    // update and leaves the list in the next.
    struct Case {
        const char* name;
        int animation;
        int duration300;
        bool stop;
        int listedFrames;
    };
    const Case cases[] = {
        // 30/300 s: 5 per frame, ends in update 6.
        {"by time", kFlash, 30, false, 7},
        {"at once with no time", kFlash, 0, false, 2},
        // A pass of 62/300 s ends in the 13th step of the animation (13/60 s > 62/300 s), three in the
        // 38th; the next update sees it.
        {"by the animation's end", kFlash, -1, false, 15},
        {"after three passes", kFlashThrice, -1, false, 40},
        // Asked to stop, three passes end with the first.
        {"stopped at the last frame", kFlashThrice, -1, true, 15},
        {"stopped but timed out first", kFlashThrice, 20, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectAnimation* effect = manager()->addEffectAnimation(carrier, Vec2(), -1, c.duration300, animation(c.animation));
        ASSERT_NE(effect, nullptr);
        if (c.stop) effect->stopEffect();
        RefPtr<EffectAnimation> held(effect);
        EXPECT_EQ(framesListed(effect), c.listedFrames);
        EXPECT_TRUE(effect->isDeletable());
        EXPECT_FALSE(effect->getPlayer()->isVisible());
        EXPECT_EQ(effect->getParent(), nullptr);
    }
}

TEST_F(EffectAnimations, AtHalfSpeedAnEffectLastsTwiceAsManyFrames) {
    // 1 s at speed 0.5: 2.5/300 s a frame, 120 updates; a count that dropped fractions would end at 100.
    play->scene()->getSceneGameSpeed()->set(rimo::SceneGameSpeed::kTypeEffect, 50.0f, -1.0f);
    EffectAnimation* halfSpeed = manager()->addEffectAnimation(carrier, Vec2(), -1, 300, animation(kFlash));
    EXPECT_EQ(framesListed(halfSpeed), 121);
    // Back at full speed, a 1 s effect at a fixed place takes 60 updates.
    play->scene()->getSceneGameSpeed()->set(rimo::SceneGameSpeed::kTypeEffect, 100.0f, -1.0f);
    EXPECT_EQ(framesListed(manager()->addEffectAnimation(Vec2(50, 50), 1, 300, animation(kFlash))), 61);
}

TEST_F(EffectAnimations, MenuLayerFadeReachesOnlyTheEffectsOfItsObjects) {
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    rimo::SceneLayer* menu = badge->getSceneLayer();
    ASSERT_EQ(menu->getType(), rimo::SceneLayer::kTypeMenu);
    EffectAnimation* onMenu = manager()->addEffectAnimation(badge, Vec2(), -1, 3000, animation(kFlash));
    EffectAnimation* onStage = manager()->addEffectAnimation(carrier, Vec2(), -1, 3000, animation(kFlash));
    ASSERT_NE(onMenu, nullptr);
    EXPECT_EQ(onMenu->getParent(), menu);
    onMenu->setAlpha(0.5f);
    // A fade to 0 over 6 frames eases out: the layer's alpha is 255 (6 - k)^2 / 36 after frame k.
    menu->setFade(0.0f, 0.1f, false);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        play->step();
        const float expected = static_cast<float>((6 - k) * (6 - k)) / 36.0f;
        EXPECT_NEAR(onMenu->getMainAlpha(), expected, 1e-5f);
        EXPECT_NEAR(onMenu->getAlpha(), 0.5f * expected, 1e-5f);
        EXPECT_FLOAT_EQ(onStage->getMainAlpha(), 1.0f);
    }
}

TEST_F(EffectAnimations, AnEffectOnAMenuLayerIsShownOnlyWhileItsObjectIs) {
    // A scene layer draws an object's effects only with the object; a menu layer, drawn whole, must hide
    // the effect of a hidden object itself, and show it again with the object. A detached effect stays.
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    ASSERT_EQ(badge->getSceneLayer()->getType(), rimo::SceneLayer::kTypeMenu);
    EffectAnimation* effect = manager()->addEffectAnimation(badge, Vec2(), -1, 3000, animation(kFlash));
    ASSERT_NE(effect, nullptr);
    play->step();
    EXPECT_TRUE(effect->isVisible());
    badge->setVisible(false);
    play->step();
    EXPECT_FALSE(effect->isVisible());
    badge->setVisible(true);
    play->step();
    EXPECT_TRUE(effect->isVisible());
    badge->setVisible(false);
    play->step();
    manager()->removeEffect(badge, kFlash, false);
    play->step();
    EXPECT_TRUE(effect->isVisible());
}

TEST_F(EffectAnimations, RemovalDetachesOrTakesAwayByObjectAndAnimation) {
    EffectAnimation* kept = manager()->addEffectAnimation(carrier, Vec2(), -1, 300, animation(kFlash));
    EffectAnimation* other = manager()->addEffectAnimation(carrier, Vec2(), -1, 300, animation(kFlashThrice));
    RefPtr<EffectAnimation> holdKept(kept), holdOther(other);
    // Detached only: it stays in the list and in its layer, at its last place, and shows there by itself.
    const Vec2 place = kept->getPlayer()->getPosition();
    manager()->removeEffect(carrier, kFlash, false);
    EXPECT_EQ(kept->getTargetObject(), nullptr);
    EXPECT_TRUE(manager()->existsEffect(kept));
    EXPECT_TRUE(kept->isVisible());
    carrier->setPosition(Vec2(300, 300));
    play->step();
    EXPECT_EQ(kept->getPlayer()->getPosition(), place);
    EXPECT_EQ(manager()->getEffectArray(carrier)->count(), 1);
    // Removed: out of the list and the layer at once; the other animation is untouched.
    manager()->removeEffect(carrier, kFlashThrice, true);
    EXPECT_FALSE(manager()->existsEffect(other));
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_TRUE(manager()->existsEffect(kept));
    // An object that goes away takes its effects with it.
    EffectAnimation* last = manager()->addEffectAnimation(carrier, Vec2(), -1, 300, animation(kFlash));
    RefPtr<EffectAnimation> holdLast(last);
    carrier->removeSelf(false, true);
    EXPECT_FALSE(manager()->existsEffect(last));
}

TEST_F(EffectAnimations, InactiveLayersFreezeTheirEffects) {
    EffectAnimation* effect = manager()->addEffectAnimation(carrier, Vec2(), -1, 300, animation(kFlash));
    manager()->getDisabledLayerIdList()->addObject(cocos2d::__Integer::create(1));
    play->step(5);
    EXPECT_EQ(effect->getDuration300(), 300);
    manager()->getDisabledLayerIdList()->removeAllObjects();
    play->step();
    EXPECT_EQ(effect->getDuration300(), 295);
}

TEST_F(EffectAnimations, BadTargetsGiveNoEffectAndTheGameGoesOn) {
    LogLines log;
    // Not of the effect kind, missing, or on a layer the scene lacks (one log line).
    EXPECT_EQ(manager()->addEffectAnimation(carrier, Vec2(), -1, 300, animation(70)), nullptr);
    EXPECT_EQ(manager()->addEffectAnimation(carrier, Vec2(), -1, 300, nullptr), nullptr);
    EXPECT_EQ(manager()->addEffectAnimation(Vec2(10, 10), 7, 300, animation(kFlash)), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(manager()->getEffectList()->count(), 0);
    play->step();
}

TEST_F(EffectAnimations, ShowAndHideEffectCommands) {
    using rimo::data::ObjectCommandEffectShowData;
    using rimo::data::ObjectCommandEffectRemoveData;
    rimo::ObjectAction* action = carrier->getCurrentObjectAction();
    RefPtr<ObjectCommandEffectShowData> show(ObjectCommandEffectShowData::create(nullptr, nullptr));
    show->setEffectId(kFlash);
    show->setUseConnect(true);
    show->setConnectId(3);
    show->setAdjustX(2);
    show->setAdjustY(-1);
    show->setDuration300(45);
    action->execActionEffectShow(show.get());
    show->setEffectId(70); // a motion animation: nothing
    action->execActionEffectShow(show.get());
    ASSERT_EQ(manager()->getEffectList()->count(), 1);
    auto* shown = static_cast<EffectAnimation*>(manager()->getEffectList()->getObjectAtIndex(0));
    EXPECT_EQ(shown->getTargetObjectConnectId(), 3);
    EXPECT_EQ(shown->getPlayer()->getPosition(), engine(Vec2(114, 91)));
    EXPECT_EQ(shown->getDuration300(), 45);

    RefPtr<ObjectCommandEffectRemoveData> hide(ObjectCommandEffectRemoveData::create(nullptr, nullptr));
    hide->setTargettingType(ObjectCommandEffectRemoveData::kTargettingByObject);
    hide->setTargetObjectId(-3); // every object but the acting one: not the carrier
    hide->setEffectId(-2);
    action->execActionEffectRemove(hide.get());
    EXPECT_EQ(manager()->getEffectList()->count(), 1);
    hide->setTargetObjectId(-2);
    hide->setEffectId(kFlashThrice);
    action->execActionEffectRemove(hide.get());
    EXPECT_EQ(manager()->getEffectList()->count(), 1);
    hide->setEffectId(kFlash);
    action->execActionEffectRemove(hide.get());
    EXPECT_EQ(manager()->getEffectList()->count(), 0);
}

TEST_F(EffectAnimations, AnEffectSettingStartsOnItsSwitchAndStopsAtTheLastFrameWhenItGoesOff) {
    auto* entry = static_cast<rimo::ObjectEffect*>(carrier->getObjectEffectList()->getObjectAtIndex(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getEffectAnimation(), nullptr);
    carrier->getPlayObjectData()->getSwitchData(2001)->setValue(true);
    play->step();
    EffectAnimation* glow = entry->getEffectAnimation();
    ASSERT_NE(glow, nullptr);
    // Point 3 plus the adjustment (4, 2); unlimited: until the animation ends.
    EXPECT_EQ(glow->getPlayer()->getPosition(), engine(Vec2(116, 94)));
    EXPECT_FALSE(glow->getIsCheckDuration());
    // Staying on starts nothing more.
    play->step(3);
    EXPECT_EQ(manager()->getEffectList()->count(), 1);
    carrier->getPlayObjectData()->getSwitchData(2001)->setValue(false);
    play->step();
    EXPECT_TRUE(glow->isStopRequested());
}
