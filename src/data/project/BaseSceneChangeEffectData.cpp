#include "data/project/BaseSceneChangeEffectData.h"

#include "data/project/ObjectActionExcecData.h"
#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableAssignData.h"

namespace rimo::data {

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
    if (!(readNeeded(json, "preMoveEffect", _preMoveEffect) &&
          readNeeded(json, "preMoveDuration300", _preMoveDuration300) &&
          readNeeded(json, "preMoveBgmChangeType", _preMoveBgmChangeType) &&
          readNeeded(json, "preMoveBgmFadeout", _preMoveBgmFadeout) &&
          readNeeded(json, "preMoveBgmId", _preMoveBgmId) &&
          readNeeded(json, "preMoveBgmLoop", _preMoveBgmLoop) &&
          readNeeded(json, "preMoveBgmChangeTiming", _preMoveBgmChangeTiming) &&
          readNeeded(json, "preMovePlaySe", _preMovePlaySe) &&
          readNeeded(json, "preMoveSeId", _preMoveSeId) &&
          readNeeded(json, "postMoveEffect", _postMoveEffect) &&
          readNeeded(json, "postMoveDuration300", _postMoveDuration300) &&
          readNeeded(json, "postMoveBgmChangeType", _postMoveBgmChangeType) &&
          readNeeded(json, "postMoveBgmChangeTiming", _postMoveBgmChangeTiming) &&
          readNeeded(json, "postMoveBgmFadeout", _postMoveBgmFadeout) &&
          readNeeded(json, "postMoveBgmId", _postMoveBgmId) &&
          readNeeded(json, "postMoveBgmLoop", _postMoveBgmLoop) &&
          readNeeded(json, "postMovePlaySe", _postMovePlaySe) &&
          readNeeded(json, "postMoveSeId", _postMoveSeId) &&
          readNeeded(json, "postMoveChangeSwitchVariable", _postMoveChangeSwitchVariable))) {
        return false;
    }
    setPostMoveSwitchVariableAssignList(readRecordArray<SwitchVariableAssignData>(
        json["postMoveSwitchVariableAssignList"], "postMoveSwitchVariableAssignList"));
    if (!readNeeded(json, "postMoveExecuteObjectAction", _postMoveExecuteObjectAction)) return false;
    setPostMoveObjectActionList(
        readRecordArray<ObjectActionExcecData>(json["postMoveObjectActionList"], "postMoveObjectActionList"));
    return true;
}

} // namespace rimo::data
