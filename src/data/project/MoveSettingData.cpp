/*
 * Reads a portal's move setting from JSON on top of the base scene-change effect record. The
 * members are taken in groups, with the three lists read in between, and the first group that
 * lacks a needed member ends the reading and makes create give null.
 */
#include "data/project/MoveSettingData.h"

#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableAssignData.h"
#include "data/project/SwitchVariableConditionData.h"

namespace rimo::data {

MoveSettingData::MoveSettingData() {
    // The read of preMoveConditionType replaces this value, so it does not outlast a successful
    // init.
    _preMoveConditionType.set(EnumConditionType::AllTouched);
}

MoveSettingData* MoveSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) MoveSettingData(),
                        [&](MoveSettingData* r) { return r->init(JsonReader(json)); });
}

bool MoveSettingData::init(const JsonReader& json) {
    if (!BaseSceneChangeEffectData::init(json)) return false;
    if (!readAllNeeded(json, "preMoveConditionType", _preMoveConditionType, "preMoveConditionDuration300",
                       _preMoveConditionDuration300, "preMoveSwitchVariableCondition",
                       _preMoveSwitchVariableCondition)) {
        return false;
    }
    // The result is stored untested, so this list alone does not make init return false; the same
    // goes for the two lists below.
    setPreMoveSwitchVariableConditionList(readRecordArray<SwitchVariableConditionData>(
        json["preMoveSwitchVariableConditionList"], "preMoveSwitchVariableConditionList"));
    if (!readAllNeeded(json, "preMoveInvalidateTouchedPlayer", _preMoveInvalidateTouchedPlayer,
                       "preMoveKeepDisplay", _preMoveKeepDisplay, "preMoveChangeSwitchVariable",
                       _preMoveChangeSwitchVariable)) {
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
    // These last two members decide the result, so a record complete up to here is still refused
    // when either is missing.
    return readAllNeeded(json, "postMoveShowPlayersInTouchedOrder", _postMoveShowPlayersInTouchedOrder,
                         "postMoveShowDuration300", _postMoveShowDuration300);
}

} // namespace rimo::data
