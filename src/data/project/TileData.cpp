/*
 * Reads the properties of a tile from JSON, together with its animation frames and its lists of
 * switch and variable conditions and assignments. TileData::init reads the flat members in groups
 * and turns each nested list into an array of one of the small record types defined before it. The
 * condition and assignment lists are read only when their flags are on, so those flags have to be
 * read first. Two helpers derive values from the loaded record: the group as a bit and the summed
 * length of the animation.
 */
#include "data/project/TileData.h"

#include <algorithm>
#include <climits>

#include "data/project/RecordFields.h"

namespace rimo::data {

// ------------------------------------------------------------------------------------------------ animation

TileAnimationData* TileAnimationData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TileAnimationData(),
                        [&](TileAnimationData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool TileAnimationData::init(const JsonReader& json) {
    // A frame is an array of x, y and frame300 in that order. Fewer than three elements refuse the
    // frame; elements after the third are ignored.
    if (json.size() < 3) {
        logLine("tile animation frame: %zu numbers instead of x, y and frame300", json.size());
        return false;
    }
    setX(json.at(0).toInt());
    setY(json.at(1).toInt());
    setFrame300(json.at(2).toInt());
    return true;
}

// ------------------------------------------------------------------------------------------------ condition

TileSwitchVariableConditionData* TileSwitchVariableConditionData::create(const JsonValue& json) {
    return finishCreate(
        new (std::nothrow) TileSwitchVariableConditionData(),
        [&](TileSwitchVariableConditionData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool TileSwitchVariableConditionData::init(const JsonReader& json) {
    // Nothing read here can refuse the record, since init returns true whatever the members hold.
    // SwitchVariableConditionData differs: its init returns the result of readAllNeeded.
    readAllFields(json, "swtch", _swtch, "switchObjectId", _switchObjectId, "switchId", _switchId,
                  "switchQualifierId", _switchQualifierId, "switchValue", _switchValue, "variableObjectId",
                  _variableObjectId, "variableId", _variableId, "variableQualifierId", _variableQualifierId,
                  "compareOperator", _compareOperator, "compareValueType", _compareValueType, "comparedValue",
                  _comparedValue, "comparedVariableObjectId", _comparedVariableObjectId, "comparedVariableId",
                  _comparedVariableId, "comparedVariableQualifierId", _comparedVariableQualifierId);
    return true;
}

// ------------------------------------------------------------------------------------------------ assignment

TileSwitchVariableAssignData* TileSwitchVariableAssignData::create(const JsonValue& json) {
    return finishCreate(
        new (std::nothrow) TileSwitchVariableAssignData(),
        [&](TileSwitchVariableAssignData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool TileSwitchVariableAssignData::init(const JsonReader& json) {
    readAllFields(json, "swtch", _swtch, "switchObjectId", _switchObjectId, "switchQualifierId",
                  _switchQualifierId, "switchId", _switchId, "switchValue", _switchValue, "variableObjectId",
                  _variableObjectId, "variableId", _variableId, "variableQualifierId", _variableQualifierId,
                  "variableAssignValueType", _variableAssignValueType, "variableAssignOperator",
                  _variableAssignOperator, "assignValue", _assignValue, "assignVariableObjectId",
                  _assignVariableObjectId, "assignVariableId", _assignVariableId, "assignVariableQualifierId",
                  _assignVariableQualifierId, "randomMin", _randomMin, "randomMax", _randomMax);
    // The expression comes from javaScript when useCoffeeScript is on and from assignScript
    // otherwise. Both end up in the same property, so code that uses it need not know which member
    // was read.
    readField(json, json["useCoffeeScript"].toBool() ? "javaScript" : "assignScript", _assignScript);
    return true;
}

// ------------------------------------------------------------------------------------------------ tile

TileData* TileData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TileData(),
                        [&](TileData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool TileData::init(const JsonReader& json) {
    readOptional(json, "tileGroup", _group);
    readField(json, "conditionType", _conditionType);
    readOptional(json, "objectGroupBit", _targetObjectGroupBit);
    readAllFields(json, "areaAttributeFlag", _areaAttributeFlag, "areaAttribute", _areaAttribute,
                  "moveSpeedChanged", _moveSpeedChanged, "moveSpeedChange", _moveSpeedChange, "jumpChanged",
                  _jumpChanged, "jumpChange", _jumpChange);
    // The two directions are optional independently of each other, so a record may give moveX
    // without moveY.
    readOptional(json, "moveXFlag", _moveXFlag);
    readOptional(json, "moveX", _moveX);
    readOptional(json, "moveYFlag", _moveYFlag);
    readOptional(json, "moveY", _moveY);
    readAllFields(json, "slipChanged", _slipChanged, "slipChange", _slipChange, "getDead", _getDead,
                  "hpChanged", _hpChanged, "hpChange", _hpChange, "gravityEffectChanged",
                  _gravityEffectChanged, "gravityEffectChange", _gravityEffectChange, "a", _a, "r", _r, "g",
                  _g, "b", _b, "physicsRepulsion", _physicsRepulsion, "physicsFriction", _physicsFriction);
    // A tile without this member keeps a null array, which getTileAnimationMaxFrame300 counts as
    // length 0.
    if (json.has("tileAnimation")) {
        setTileAnimationData(readRecordArray<TileAnimationData>(json["tileAnimation"], "tileAnimation"));
    }
    readAllFields(json, "memo", _memo, "gimmickDescription", _gimmickDescription, "playerMoveType",
                  _playerMoveType, "tileAttackAreaTouched", _tileAttackAreaTouched, "timePassed", _timePassed,
                  "passedTime", _passedTime, "switchVariableCondition", _switchVariableCondition);
    // The flag was read in the group just above. When it is off, the list stays null even if the
    // file has one, so a null list is a normal state here.
    if (getSwitchVariableCondition() && json.has("switchVariableConditionList")) {
        setSwitchVariableConditionList(readRecordArray<TileSwitchVariableConditionData>(
            json["switchVariableConditionList"], "switchVariableConditionList"));
    }
    readOptional(json, "gimmickObjectGroupBit", _gimmickTargetObjectGroupBit);
    // The ids are read whether or not their flags are on: playSeId is filled in even when playSe
    // is off. Code that uses an id has to test its flag first.
    readAllFields(json, "changeTileType", _changeTileType, "changeTileX", _changeTileX, "changeTileY",
                  _changeTileY, "playSe", _playSe, "playSeId", _playSeId, "appearObject", _appearObject,
                  "appearObjectId", _appearObjectId, "showEffect", _showEffect, "showEffectId", _showEffectId,
                  "showParticle", _showParticle, "showParticleId", _showParticleId);
    // This property holds a number, not a bool, so the JSON value is reduced to exactly 1 or 0.
    // The test below for 1 depends on that.
    setSwitchVariableAssign(json["switchVariableAssign"].toBool() ? 1 : 0);
    if (getSwitchVariableAssign() == 1 && json.has("switchVariableAssignList")) {
        setSwitchVariableAssignList(readRecordArray<TileSwitchVariableAssignData>(
            json["switchVariableAssignList"], "switchVariableAssignList"));
    }
    readField(json, "gimmickMemo", _gimmickMemo);
    return true;
}

int TileData::getGroupBit() const {
    // Wraps the group into 0 to 31, because shifting a 32-bit value by 32 or more is undefined.
    // Group 33 gives shift 1 and so bit value 2, the same as group 1. The cast turns a negative
    // group into a large unsigned value, so -1 gives shift 31.
    const unsigned int shift = static_cast<unsigned int>(getGroup()) % 32u;
    // The shift is done unsigned so that it can reach the top bit. With shift 31 the returned int
    // is negative, so test a mask with != 0 rather than > 0.
    return static_cast<int>(1u << shift);
}

int TileData::getTileAnimationMaxFrame300() const {
    // The total is the sum of the frames' frame300 values, not the largest of them: 30, 30 and 60
    // give 120. It is kept in a long long because two frames of 2000000000 already exceed an int;
    // their sum of 4000000000 is returned as 2147483647.
    long long total = 0;
    cocos2d::__Array* frames = getTileAnimationData();
    if (!frames) return 0;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(frames, item) {
        total += static_cast<TileAnimationData*>(item)->getFrame300();
    }
    // Held to the int range, whatever the frames say.
    return static_cast<int>(std::min<long long>(std::max<long long>(total, INT_MIN), INT_MAX));
}

} // namespace rimo::data
