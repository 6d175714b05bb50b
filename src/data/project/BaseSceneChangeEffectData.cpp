/*
 * Reads the settings shared by scene changes, for the half before the move and the half after it.
 * Derived records run this init first and give up when it returns false, as FlowLinkData does.
 * Scalar members are required, while the two lists are read without a presence check.
 */
#include "data/project/BaseSceneChangeEffectData.h"

#include "data/project/ObjectActionExcecData.h"
#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableAssignData.h"

namespace rimo::data {

// Neutral values are set explicitly because zero is not neutral for all of them: timing 0 would
// mean AtStart. With these, a fresh object shows no effect and leaves the music alone.
BaseSceneChangeEffectData::BaseSceneChangeEffectData() {
    _preMoveEffect.set(EnumMoveEffect::None);
    _preMoveBgmChangeType.set(EnumBgmChangeType::Keep);
    _preMoveBgmId.set(-1);
    _preMoveBgmChangeTiming.set(EnumBgmChangeTiming::Never);
    _preMoveSeId.set(-1);
    _postMoveEffect.set(EnumMoveEffect::None);
    _postMoveBgmChangeType.set(EnumBgmChangeType::Keep);
    _postMoveBgmId.set(-1);
    _postMoveBgmChangeTiming.set(EnumBgmChangeTiming::Never);
    _postMoveSeId.set(-1);
}

bool BaseSceneChangeEffectData::init(const JsonReader& json) {
    // Arguments run in pairs, a member name and then the field it fills, so a new setting must add
    // both side by side.
    if (!readAllNeeded(json, "preMoveEffect", _preMoveEffect, "preMoveDuration300", _preMoveDuration300,
                       "preMoveBgmChangeType", _preMoveBgmChangeType, "preMoveBgmFadeout", _preMoveBgmFadeout,
                       "preMoveBgmId", _preMoveBgmId, "preMoveBgmLoop", _preMoveBgmLoop,
                       "preMoveBgmChangeTiming", _preMoveBgmChangeTiming, "preMovePlaySe", _preMovePlaySe,
                       "preMoveSeId", _preMoveSeId, "postMoveEffect", _postMoveEffect, "postMoveDuration300",
                       _postMoveDuration300, "postMoveBgmChangeType", _postMoveBgmChangeType,
                       "postMoveBgmChangeTiming", _postMoveBgmChangeTiming, "postMoveBgmFadeout",
                       _postMoveBgmFadeout, "postMoveBgmId", _postMoveBgmId, "postMoveBgmLoop",
                       _postMoveBgmLoop, "postMovePlaySe", _postMovePlaySe, "postMoveSeId", _postMoveSeId,
                       "postMoveChangeSwitchVariable", _postMoveChangeSwitchVariable))
        return false;
    // Loaded whatever postMoveChangeSwitchVariable says; the flag matters only when the list is
    // applied.
    setPostMoveSwitchVariableAssignList(readRecordArray<SwitchVariableAssignData>(
        json["postMoveSwitchVariableAssignList"], "postMoveSwitchVariableAssignList"));
    if (!readNeeded(json, "postMoveExecuteObjectAction", _postMoveExecuteObjectAction)) return false;
    setPostMoveObjectActionList(
        readRecordArray<ObjectActionExcecData>(json["postMoveObjectActionList"], "postMoveObjectActionList"));
    return true;
}

} // namespace rimo::data
