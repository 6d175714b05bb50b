// A link of the scene flow: from one screen to another, taken when its conditions hold (input, the scene
// ending, time, switches and variables), with the scene-change effect it inherits.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/object/ObjectInputConditionData.h"
#include "data/project/BaseSceneChangeEffectData.h"
#include "data/project/SwitchVariableConditionData.h"

namespace rimo::data {

// How a link combines its enabled conditions: 0 all of them, any other value one of them.
enum class EnumChangeConditionType : int { All = 0, Any = 1 };

// An input condition of a flow link: the same record as an action-program link's.
class FlowLinkInputConditionData : public ObjectInputConditionData {
public:
    static FlowLinkInputConditionData* create(const JsonValue& json);

protected:
    FlowLinkInputConditionData() = default;
};

class FlowLinkData : public BaseSceneChangeEffectData {
public:
    // Null (and a line in the log) when a member is missing or the link does not name two screens.
    static FlowLinkData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    // Orders the links that leave the same screen.
    RIMO_PROPERTY(int, priority, Priority)
    // Two engine integers: the screen the link leaves and the screen it leads to.
    RIMO_PROPERTY(cocos2d::__Array*, screenIdPair, screenIdPair)
    RIMO_PROPERTY(int, startPointGroup, StartPointGroup)
    RIMO_PROPERTY(EnumChangeConditionType, changeConditionType, ChangeConditionType)
    RIMO_PROPERTY(bool, noInput, NoInput)
    RIMO_PROPERTY(bool, useInput, UseInput)
    // FlowLinkInputConditionData by id, in file order.
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputConditionList, InputConditionList)
    RIMO_PROPERTY(bool, sceneTerminated, SceneTerminated)
    RIMO_PROPERTY(bool, timeElapsed, TimeElapsed)
    RIMO_PROPERTY(int, timeElapsed300, TimeElapsed300)
    RIMO_PROPERTY(bool, switchVariableChanged, SwitchVariableChanged)
    // SwitchVariableConditionData.
    RIMO_PROPERTY(cocos2d::__Array*, switchVariableConditionList, SwitchVariableConditionList)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    // Arrays of input conditions: within a group all must hold, the groups are alternatives.
    RIMO_PROPERTY(cocos2d::__Array*, inputConditionGroupList, InputConditionGroupList)

protected:
    FlowLinkData() = default;
    bool init(const JsonReader& json) override;

private:
    bool initConditionGroupList();
};

} // namespace rimo::data
