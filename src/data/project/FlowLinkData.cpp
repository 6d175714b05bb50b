/*
 * Reads a link between two screens of the scene flow together with the conditions for following
 * it. The shared scene-change settings are read first, then the link's own members, and last the
 * input conditions are grouped from the list just stored. A missing required member or fewer than
 * two screens makes init return false.
 */
#include "data/project/FlowLinkData.h"

#include "data/ConditionGroups.h"
#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableConditionData.h"

namespace rimo::data {

FlowLinkInputConditionData* FlowLinkInputConditionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) FlowLinkInputConditionData(),
                        [&](FlowLinkInputConditionData* r) { return r->init(JsonReader(json)); });
}

FlowLinkData* FlowLinkData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) FlowLinkData(),
                        [&](FlowLinkData* r) { return r->init(JsonReader(json)); });
}

bool FlowLinkData::init(const JsonReader& json) {
    if (!BaseSceneChangeEffectData::init(json)) return false;
    // The id is read before the screens because the log line below reports it.
    if (!readAllNeeded(json, "id", _id, "priority", _priority)) return false;

    // The screens: the ids of the [type, id] pairs, or a plain pair of ids.
    auto* pair = cocos2d::__Array::createWithCapacity(2);
    // This form wins when both are present. From [[1, 5], [2, 8]] the second item of each pair is
    // taken, giving screens 5 and 8.
    if (json.has("typeIdPair")) {
        JsonReader typeIdPair = json["typeIdPair"];
        for (size_t i = 0; i < typeIdPair.size(); ++i)
            pair->addObject(cocos2d::__Integer::create(typeIdPair.at(i).at(1).toInt()));
    } else if (json.has("screenIdPair")) {
        pair = readIntegerArray(json["screenIdPair"]);
    } else {
        return memberMissing("screenIdPair");
    }
    if (pair->count() < 2) {
        logLine("flow link %d: it names %zd screens, not two", getId(), pair->count());
        return false;
    }
    setscreenIdPair(pair);

    if (!readAllNeeded(json, "startPointGroup", _startPointGroup, "changeConditionType", _changeConditionType,
                       "noInput", _noInput, "useInput", _useInput)) {
        return false;
    }
    // Tested by hand because the list reader's result is stored unchecked; a present but empty
    // list passes this test.
    if (!json.has("inputConditionList")) return memberMissing("inputConditionList");
    setInputConditionList(
        readRecordList<FlowLinkInputConditionData>(json["inputConditionList"], "inputConditionList"));
    if (!readAllNeeded(json, "sceneTerminated", _sceneTerminated, "timeElapsed", _timeElapsed,
                       "timeElapsed300", _timeElapsed300, "switchVariableChanged", _switchVariableChanged)) {
        return false;
    }
    if (!json.has("switchVariableConditionList")) return memberMissing("switchVariableConditionList");
    setSwitchVariableConditionList(readRecordArray<SwitchVariableConditionData>(
        json["switchVariableConditionList"], "switchVariableConditionList"));
    if (!readNeeded(json, "memo", _memo)) return false;
    return initConditionGroupList();
}

// The groups are derived from the input condition list, so they must be rebuilt whenever that list
// is replaced.
bool FlowLinkData::initConditionGroupList() {
    setInputConditionGroupList(groupConditions<FlowLinkInputConditionData>(getInputConditionList()));
    return true;
}

} // namespace rimo::data
