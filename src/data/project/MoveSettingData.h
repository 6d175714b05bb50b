// How a move through a portal happens when it is entered from one of its areas: the scene-change effect,
// when the move starts, which touches count, and the switch and variable work done on the way.
#pragma once

#include "base/Array.h"
#include "data/project/BaseSceneChangeEffectData.h"
#include "data/project/SwitchVariableConditionData.h"

namespace rimo::data {

class MoveSettingData : public BaseSceneChangeEffectData {
public:
    // When the move starts: 0 at the first object that counts, 1 when every awaited object has touched,
    // 2 and 3 the same after preMoveConditionDuration300.
    enum class EnumConditionType : int {
        AnyTouched = 0,
        AllTouched = 1,
        AnyTouchedAfterTime = 2,
        AllTouchedAfterTime = 3
    };

    // Null (and a line in the log) when a member is missing.
    static MoveSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(EnumConditionType, preMoveConditionType, PreMoveConditionType)
    RIMO_PROPERTY(int, preMoveConditionDuration300, PreMoveConditionDuration300)
    RIMO_PROPERTY(bool, preMoveSwitchVariableCondition, PreMoveSwitchVariableCondition)
    // SwitchVariableConditionData that must hold when the move would start.
    RIMO_PROPERTY(cocos2d::__Array*, preMoveSwitchVariableConditionList, PreMoveSwitchVariableConditionList)
    RIMO_PROPERTY(bool, preMoveInvalidateTouchedPlayer, PreMoveInvalidateTouchedPlayer)
    RIMO_PROPERTY(bool, preMoveKeepDisplay, PreMoveKeepDisplay)
    RIMO_PROPERTY(bool, preMoveChangeSwitchVariable, PreMoveChangeSwitchVariable)
    // SwitchVariableAssignData made when a touch counts.
    RIMO_PROPERTY(cocos2d::__Array*, preMoveSwitchVariableAssignList, PreMoveSwitchVariableAssignList)
    RIMO_PROPERTY(bool, preMoveKeyInput, PreMoveKeyInput)
    RIMO_PROPERTY(int, preMoveOperationKeyId, PreMoveOperationKeyId)
    RIMO_PROPERTY(bool, preMoveTouchedSwitchVariableCondition, PreMoveTouchedSwitchVariableCondition)
    // SwitchVariableConditionData that a touch needs to count.
    RIMO_PROPERTY(cocos2d::__Array*, preMoveTouchedSwitchVariableConditionList,
                  PreMoveTouchedSwitchVariableConditionList)
    RIMO_PROPERTY(bool, postMoveShowPlayersInTouchedOrder, PostMoveShowPlayersInTouchedOrder)
    RIMO_PROPERTY(int, postMoveShowDuration300, PostMoveShowDuration300)

protected:
    MoveSettingData();
    bool init(const JsonReader& json) override;
};

} // namespace rimo::data
