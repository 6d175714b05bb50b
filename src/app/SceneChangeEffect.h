// The look of one half of a scene change, and the loading wait between the halves.
//
// A change runs in two halves on snapshots of a scene: the leaving half shows the old scene and ends in the
// swap, the entering half shows the new scene. Each half has an effect number and a duration in 1/300 s.
// Effects 1 (black) and 2 (white) fade; 3 to 6 push the picture up, down, left or right; 7 to 10 slide the old
// and the new picture together (the leaving half only shows the old picture, the entering half moves both);
// any other number holds the picture for the duration over black. A slide takes its effect and duration
// from the pre-move settings in both halves. A change that leaves the flow's start screen takes no time.
//
// Positions are in the game layer's units with y up: "up" moves by (0, +h') where w' and h' are the visible
// size times the engine camera's scale. Snapshots rest at (0, 0) between changes.
//
// The loading wait is a small state machine stepped once per frame between the halves: the loading scene
// shows only when preloading the next scene runs strictly longer than a second, and stays until it ends.
#pragma once

#include <cstdint>

#include "base/Types.h"
#include "math/Vec2.h"

namespace rimo {

struct MoveEffectTiming {
    int effect = 0;
    float seconds = 0.0f;
    bool slide = false;
    // The fade time handed to the music change of this half: half the duration for a slide.
    float musicSeconds = 0.0f;
};

// The effect and duration of one half from a change record's pre-move and post-move settings.
// Negative durations count as 0.
MoveEffectTiming chooseMoveEffect(bool leaving, int preEffect, int preDuration300, int postEffect,
                                  int postDuration300, bool fromStartScreen);

struct MoveEffectPlan {
    enum class Motion { Hold, FadeOut, FadeIn, MoveBy, None };
    cocos2d::Color3B backdrop = cocos2d::Color3B::BLACK;
    // The snapshot of this half starts here with this opacity, then runs motion for the half's duration.
    cocos2d::Vec2 start;
    uint8_t startOpacity = 255;
    Motion motion = Motion::Hold;
    cocos2d::Vec2 moveBy;
    // Entering half of a slide: the old snapshot makes the same move, starting where it was left.
    bool moveOldToo = false;
};

// visible is the visible size; scale the engine camera's scale.
MoveEffectPlan planMoveEffect(int effect, bool leaving, const cocos2d::Vec2& visible, const cocos2d::Vec2& scale);

// One frame of the loading wait. state is the game manager's loading state (0 to 6).
struct LoadingWaitStep {
    int state = 0;
    bool startTimer = false;
    bool showLoadingScene = false;
    bool hideLoadingScene = false;
    // The wait is over: the state goes back to 0 and the timer is reset.
    bool done = false;
};
LoadingWaitStep stepLoadingWait(int state, bool preloading, float timerSeconds);

} // namespace rimo
