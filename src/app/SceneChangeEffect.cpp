/*
 * Works out how a scene change looks and how long its loading wait goes on, without touching a
 * node, a clock or the game's state. The functions depend on their arguments alone, so whatever
 * must last between calls stays with the caller. The effect number picked by chooseMoveEffect is
 * of the kind planMoveEffect turns into a start position, an opacity and a motion for the same
 * half. stepLoadingWait works apart from these two: the state it returns has to be passed back in
 * on the next frame for the wait to advance.
 */
#include "app/SceneChangeEffect.h"

#include "app/GameManager.h"

namespace rimo {

MoveEffectTiming chooseMoveEffect(bool leaving, int preEffect, int preDuration300, int postEffect,
                                  int postDuration300, bool fromStartScreen) {
    MoveEffectTiming timing;
    timing.slide = preEffect > 6 && preEffect <= 10;
    const bool usePre = leaving || timing.slide;
    timing.effect = usePre ? preEffect : postEffect;
    const int duration300 = usePre ? preDuration300 : postDuration300;
    // The cast comes before the division so that fractions survive: 150 gives 0.5 s, and a slide
    // then hands 0.25 s to the music.
    timing.seconds = fromStartScreen || duration300 <= 0 ? 0.0f : static_cast<float>(duration300) / 300.0f;
    timing.musicSeconds = timing.slide ? timing.seconds * 0.5f : timing.seconds;
    return timing;
}

MoveEffectPlan planMoveEffect(int effect, bool leaving, const cocos2d::Vec2& visible, const cocos2d::Vec2& scale) {
    using Motion = MoveEffectPlan::Motion;
    const float w = visible.x * scale.x;
    const float h = visible.y * scale.y;
    MoveEffectPlan plan;
    // The direction each pushing or sliding effect moves the picture.
    cocos2d::Vec2 direction;
    switch (effect) {
    case 1:
    case 2:
        if (effect == 2) plan.backdrop = cocos2d::Color3B::WHITE;
        plan.motion = leaving ? Motion::FadeOut : Motion::FadeIn;
        plan.startOpacity = leaving ? 255 : 0;
        return plan;
    case 3: case 7: direction = cocos2d::Vec2(0.0f, h); break;
    case 4: case 8: direction = cocos2d::Vec2(0.0f, -h); break;
    case 5: case 9: direction = cocos2d::Vec2(-w, 0.0f); break;
    case 6: case 10: direction = cocos2d::Vec2(w, 0.0f); break;
    // Returning here leaves only 3 to 10 for the code below, which is why a plain effect > 6 is
    // enough to recognise a slide.
    default:
        plan.motion = Motion::Hold;
        return plan;
    }
    const bool slide = effect > 6;
    if (leaving) {
        // The old picture rests during the leaving half of a slide because the entering half moves
        // it, through moveOldToo.
        plan.motion = slide ? Motion::None : Motion::MoveBy;
        if (!slide) plan.moveBy = direction;
        return plan;
    }
    // The new picture comes in from the side the move leads away from.
    plan.start = -direction;
    // The move cancels the start offset exactly, so the picture comes to rest at (0, 0): effect 5
    // with w = 640 starts at (640, 0) and moves by (-640, 0).
    plan.motion = Motion::MoveBy;
    plan.moveBy = direction;
    plan.moveOldToo = slide;
    return plan;
}

LoadingWaitStep stepLoadingWait(int state, bool preloading, float timerSeconds) {
    LoadingWaitStep step;
    switch (state) {
    case GameManager::kStateLoadingNone:
        step.state = GameManager::kStateLoadingStart;
        break;
    case GameManager::kStateLoadingStart:
        step.startTimer = true;
        step.state = GameManager::kStateLoadingWaiting;
        break;
    case GameManager::kStateLoadingWaiting:
        // The end of preloading is tested before the timer, so a preload that has ended skips the
        // loading scene even when the timer is past 1.0.
        if (!preloading)
            step.state = GameManager::kStateLoadingFinished;
        else
            step.state = timerSeconds > 1.0f ? GameManager::kStateLoadingShowScene : GameManager::kStateLoadingWaiting;
        break;
    case GameManager::kStateLoadingShowScene:
        step.showLoadingScene = true;
        step.state = GameManager::kStateLoadingShowing;
        break;
    case GameManager::kStateLoadingShowing:
        if (preloading) {
            step.state = GameManager::kStateLoadingShowing;
        } else {
            step.hideLoadingScene = true;
            step.state = GameManager::kStateLoadingSceneDone;
        }
        break;
    case GameManager::kStateLoadingFinished:
    case GameManager::kStateLoadingSceneDone:
        step.state = state;
        break;
    default:
        // A state nobody sets: begin again rather than wait for ever.
        step.state = GameManager::kStateLoadingNone;
        break;
    }
    // Both end states are folded into None within the same call, so done is the only sign that the
    // wait is over. A caller that ignores it and steps again starts a new wait.
    if (step.state == GameManager::kStateLoadingFinished || step.state == GameManager::kStateLoadingSceneDone) {
        step.state = GameManager::kStateLoadingNone;
        step.done = true;
    }
    return step;
}

} // namespace rimo
