#include "data/project/MoveSettingData.h"

#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableAssignData.h"
#include "data/project/SwitchVariableConditionData.h"

namespace rimo::data {

MoveSettingData::MoveSettingData() {
    _preMoveConditionType.set(EnumConditionType::AllTouched);
}

MoveSettingData* MoveSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) MoveSettingData(),
                        [&](MoveSettingData* r) { return r->init(JsonReader(json)); });
}

bool MoveSettingData::init(const JsonReader& json) {
    if (!BaseSceneChangeEffectData::init(json)) return false;
    if (!(readNeeded(json, "preMoveConditionType", _preMoveConditionType) &&
          readNeeded(json, "preMoveConditionDuration300", _preMoveConditionDuration300) &&
          readNeeded(json, "preMoveSwitchVariableCondition", _preMoveSwitchVariableCondition))) {
        return false;
    }
    setPreMoveSwitchVariableConditionList(readRecordArray<SwitchVariableConditionData>(
        json["preMoveSwitchVariableConditionList"], "preMoveSwitchVariableConditionList"));
    if (!(readNeeded(json, "preMoveInvalidateTouchedPlayer", _preMoveInvalidateTouchedPlayer) &&
          readNeeded(json, "preMoveKeepDisplay", _preMoveKeepDisplay) &&
          readNeeded(json, "preMoveChangeSwitchVariable", _preMoveChangeSwitchVariable))) {
        return false;
    }
    setPreMoveSwitchVariableAssignList(readRecordArray<SwitchVariableAssignData>(
        json["preMoveSwitchVariableAssignList"], "preMoveSwitchVariableAssignList"));
    if (!(readNeeded(json, "preMoveKeyInput", _preMoveKeyInput) &&
          readNeeded(json, "preMoveOperationKeyId", _preMoveOperationKeyId) &&
          readNeeded(json, "preMoveTouchedSwitchVariableCondition",
                     _preMoveTouchedSwitchVariableCondition))) {
        return false;
    }
    setPreMoveTouchedSwitchVariableConditionList(readRecordArray<SwitchVariableConditionData>(
        json["preMoveTouchedSwitchVariableConditionList"], "preMoveTouchedSwitchVariableConditionList"));
    return readNeeded(json, "postMoveShowPlayersInTouchedOrder", _postMoveShowPlayersInTouchedOrder) &&
           readNeeded(json, "postMoveShowDuration300", _postMoveShowDuration300);
}

} // namespace rimo::data
