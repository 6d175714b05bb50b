// How a scene is left and entered, shared by the links of the scene flow and the moves through portals: the
// picture effect and its length, the background-music change, the sound effect of each half, and the
// switch and variable changes and object actions that follow the move.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/ObjectActionExcecData.h"
#include "data/project/SwitchVariableAssignData.h"

namespace rimo::data {

// The picture effect of one half of a scene change; any value outside 1 to 10 holds the picture still.
enum class EnumMoveEffect : int {
    FadeBlack = 1,
    FadeWhite = 2,
    MoveUp = 3,
    MoveDown = 4,
    MoveLeft = 5,
    MoveRight = 6,
    SlideUp = 7,
    SlideDown = 8,
    SlideLeft = 9,
    SlideRight = 10,
    None = 11
};

// 1 stops the music (fading out when asked), 2 plays the given BGM (-1: the new scene's own); any other
// value leaves it alone.
enum class EnumBgmChangeType : int { Stop = 1, Play = 2, Keep = 3 };

// When the music changes in its half: 0 as the half starts, 1 as it ends; any other value not at all.
enum class EnumBgmChangeTiming : int { AtStart = 0, AtEnd = 1, Never = 2 };

class BaseSceneChangeEffectData : public cocos2d::Ref {
public:
    RIMO_PROPERTY(EnumMoveEffect, preMoveEffect, PreMoveEffect)
    RIMO_PROPERTY(int, preMoveDuration300, PreMoveDuration300)
    RIMO_PROPERTY(EnumBgmChangeType, preMoveBgmChangeType, PreMoveBgmChangeType)
    RIMO_PROPERTY(bool, preMoveBgmFadeout, PreMoveBgmFadeout)
    RIMO_PROPERTY(int, preMoveBgmId, PreMoveBgmId)
    RIMO_PROPERTY(bool, preMoveBgmLoop, PreMoveBgmLoop)
    RIMO_PROPERTY(EnumBgmChangeTiming, preMoveBgmChangeTiming, PreMoveBgmChangeTiming)
    RIMO_PROPERTY(bool, preMovePlaySe, PreMovePlaySe)
    RIMO_PROPERTY(int, preMoveSeId, PreMoveSeId)
    RIMO_PROPERTY(EnumMoveEffect, postMoveEffect, PostMoveEffect)
    RIMO_PROPERTY(int, postMoveDuration300, PostMoveDuration300)
    RIMO_PROPERTY(EnumBgmChangeType, postMoveBgmChangeType, PostMoveBgmChangeType)
    RIMO_PROPERTY(bool, postMoveBgmFadeout, PostMoveBgmFadeout)
    RIMO_PROPERTY(int, postMoveBgmId, PostMoveBgmId)
    RIMO_PROPERTY(bool, postMoveBgmLoop, PostMoveBgmLoop)
    RIMO_PROPERTY(EnumBgmChangeTiming, postMoveBgmChangeTiming, PostMoveBgmChangeTiming)
    RIMO_PROPERTY(bool, postMovePlaySe, PostMovePlaySe)
    RIMO_PROPERTY(int, postMoveSeId, PostMoveSeId)
    RIMO_PROPERTY(bool, postMoveChangeSwitchVariable, PostMoveChangeSwitchVariable)
    // SwitchVariableAssignData, applied only when postMoveChangeSwitchVariable is set.
    RIMO_PROPERTY(cocos2d::__Array*, postMoveSwitchVariableAssignList, PostMoveSwitchVariableAssignList)
    RIMO_PROPERTY(bool, postMoveExecuteObjectAction, PostMoveExecuteObjectAction)
    // ObjectActionExcecData, run only when postMoveExecuteObjectAction is set.
    RIMO_PROPERTY(cocos2d::__Array*, postMoveObjectActionList, PostMoveObjectActionList)

protected:
    BaseSceneChangeEffectData();
    // False (and a line in the log) when a member other than the two lists is missing.
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
