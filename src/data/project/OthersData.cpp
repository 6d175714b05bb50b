#include "data/project/OthersData.h"

#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableAssignData.h"

namespace rimo::data {

// ------------------------------------------------------------------------------------------------ base

bool OthersData::init(const JsonReader&) {
    return true;
}

cocos2d::__Array* OthersData::readPointList(const JsonReader& json) {
    return readRecordArray<Point>(json["pointList"], "pointList");
}

OthersData::Point* OthersData::Point::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) Point(), [&](Point* r) { return r->init(JsonReader(json)); });
}

bool OthersData::Point::init(const JsonReader& json) {
    readField(json, "id", _id);
    readField(json, "move", _move);
    readField(json, "offsetX", _offsetX);
    readField(json, "offsetY", _offsetY);
    setSwitchVariableAssignList(readRecordArray<SwitchVariableAssignData>(json["switchVariableAssignList"],
                                                                          "switchVariableAssignList"));
    return true;
}

// ------------------------------------------------------------------------------------------------ camera

OthersCameraData* OthersCameraData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersCameraData(),
                        [&](OthersCameraData* r) { return r->init(JsonReader(json)); });
}

bool OthersCameraData::init(const JsonReader& json) {
    readField(json, "initialPlayerPosition", _initialPlayerPosition);
    readField(json, "x", _x);
    readField(json, "y", _y);
    readField(json, "width", _width);
    readField(json, "height", _height);
    readField(json, "followTargetType", _followTargetType);
    readField(json, "objectId", _objectId);
    readField(json, "courseScenePartId", _courseScenePartId);
    readField(json, "startPointId", _startPointId);
    readField(json, "scrollToShowAllPlayers", _scrollToShowAllPlayers);
    readField(json, "scaleToShowAllPlayers", _scaleToShowAllPlayers);
    readField(json, "maxScaling", _maxScaling);
    readField(json, "switchObjectId", _switchObjectId);
    readField(json, "switchQualifierId", _switchQualifierId);
    readField(json, "switchId", _switchId);
    return true;
}

// ------------------------------------------------------------------------------------------------ courses

OthersLineCourseData* OthersLineCourseData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersLineCourseData(),
                        [&](OthersLineCourseData* r) { return r->init(JsonReader(json)); });
}

bool OthersLineCourseData::init(const JsonReader& json) {
    readField(json, "r", _r);
    readField(json, "g", _g);
    readField(json, "b", _b);
    readField(json, "a", _a);
    readField(json, "x", _x);
    readField(json, "y", _y);
    readField(json, "loopCount", _loopCount);
    readField(json, "loopUnlimited", _loopUnlimited);
    readField(json, "connectEndAndStart", _connectEndAndStart);
    readField(json, "endReverseMove", _endReverseMove);
    setPointList(readPointList(json));
    return true;
}

OthersCurveCourseData* OthersCurveCourseData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersCurveCourseData(),
                        [&](OthersCurveCourseData* r) { return r->init(JsonReader(json)); });
}

OthersCircleCourseData* OthersCircleCourseData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersCircleCourseData(),
                        [&](OthersCircleCourseData* r) { return r->init(JsonReader(json)); });
}

bool OthersCircleCourseData::init(const JsonReader& json) {
    readField(json, "r", _r);
    readField(json, "g", _g);
    readField(json, "b", _b);
    readField(json, "a", _a);
    readField(json, "x", _x);
    readField(json, "y", _y);
    readField(json, "radiusX", _radiusX);
    readField(json, "radiusY", _radiusY);
    readField(json, "loopCount", _loopCount);
    readField(json, "loopUnlimited", _loopUnlimited);
    readField(json, "endReverseMove", _endReverseMove);
    setPointList(readPointList(json));
    return true;
}

// ------------------------------------------------------------------------------------------------ slope

OthersSlopeData::OthersSlopeData() {
    _objectGroupBit.set(AllObjectGroups);
}

OthersSlopeData* OthersSlopeData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersSlopeData(),
                        [&](OthersSlopeData* r) { return r->init(JsonReader(json)); });
}

bool OthersSlopeData::init(const JsonReader& json) {
    readField(json, "startX", _startX);
    readField(json, "startY", _startY);
    readField(json, "endX", _endX);
    readField(json, "endY", _endY);
    readField(json, "passableFromUpper", _passableFromUpper);
    readField(json, "passableFromLower", _passableFromLower);
    readOptional(json, "objectGroupBit", _objectGroupBit);
    readField(json, "moveSpeedChanged", _moveSpeedChanged);
    readField(json, "moveSpeedChange", _moveSpeedChange);
    readField(json, "jumpChanged", _jumpChanged);
    readField(json, "jumpChange", _jumpChange);
    readField(json, "moveXFlag", _moveXFlag);
    readField(json, "moveX", _moveX);
    readField(json, "moveYFlag", _moveYFlag);
    readField(json, "moveY", _moveY);
    readField(json, "slipChanged", _slipChanged);
    readField(json, "slipChange", _slipChange);
    readField(json, "getDead", _getDead);
    readField(json, "hpChanged", _hpChanged);
    readField(json, "hpChange", _hpChange);
    readField(json, "gravityEffectChanged", _gravityEffectChanged);
    readField(json, "gravityEffectChange", _gravityEffectChange);
    readField(json, "physicsFriction", _physicsFriction);
    readField(json, "physicsRepulsion", _physicsRepulsion);
    return true;
}

// ------------------------------------------------------------------------------------------------ loop

OthersLoopData* OthersLoopData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersLoopData(),
                        [&](OthersLoopData* r) { return r->init(JsonReader(json)); });
}

bool OthersLoopData::init(const JsonReader& json) {
    readField(json, "x", _x);
    readField(json, "y", _y);
    readField(json, "rotation", _rotation);
    readField(json, "radius", _radius);
    readField(json, "startX", _startX);
    readField(json, "startY", _startY);
    readField(json, "endX", _endX);
    readField(json, "endY", _endY);
    readField(json, "needMoveFlag", _needMoveFlag);
    readField(json, "needMove", _needMove);
    readField(json, "moveToEnd", _moveToEnd);
    readField(json, "disabledFromRight", _disabledFromRight);
    readField(json, "disabledFromLeft", _disabledFromLeft);
    return true;
}

} // namespace rimo::data
