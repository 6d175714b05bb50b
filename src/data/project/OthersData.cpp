/*
 * Reads a scene's camera, course, slope and loop parts from JSON: each create wraps the value in a
 * reader from JsonReader::anyNumberAsInt and hands it to the virtual init. Every init returns
 * true, so absent members do not make it refuse a record. Line, curve and circle courses share the
 * reading of colour, origin, looping and points in OthersCourseData::init, and each point is
 * itself a record with a list of switch and variable assignments.
 */
#include "data/project/OthersData.h"

#include "data/project/RecordFields.h"
#include "data/project/SwitchVariableAssignData.h"

namespace rimo::data {

// ------------------------------------------------------------------------------------------------ base

bool OthersData::init(const JsonReader&) {
    return true;
}

OthersData::Point* OthersData::Point::create(const JsonValue& json) {
    // A point makes its own reader, because create receives the bare JSON value and not the
    // course's reader.
    return finishCreate(new (std::nothrow) Point(),
                        [&](Point* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool OthersData::Point::init(const JsonReader& json) {
    readAllFields(json, "id", _id, "move", _move, "offsetX", _offsetX, "offsetY", _offsetY);
    setSwitchVariableAssignList(readRecordArray<SwitchVariableAssignData>(json["switchVariableAssignList"],
                                                                          "switchVariableAssignList"));
    return true;
}

// ------------------------------------------------------------------------------------------------ camera

OthersCameraData* OthersCameraData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersCameraData(),
                        [&](OthersCameraData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool OthersCameraData::init(const JsonReader& json) {
    // The ids for the different follow targets are read whatever followTargetType says, so
    // objectId can be set on a camera that follows a course.
    readAllFields(json, "initialPlayerPosition", _initialPlayerPosition, "x", _x, "y", _y, "width", _width,
                  "height", _height, "followTargetType", _followTargetType, "objectId", _objectId,
                  "courseScenePartId", _courseScenePartId, "startPointId", _startPointId,
                  "scrollToShowAllPlayers", _scrollToShowAllPlayers, "scaleToShowAllPlayers",
                  _scaleToShowAllPlayers, "maxScaling", _maxScaling, "switchObjectId", _switchObjectId,
                  "switchQualifierId", _switchQualifierId, "switchId", _switchId);
    return true;
}

// ------------------------------------------------------------------------------------------------ courses

OthersLineCourseData* OthersLineCourseData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersLineCourseData(),
                        [&](OthersLineCourseData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool OthersCourseData::init(const JsonReader& json) {
    // The colour members are unsigned char and keep the low 8 bits of a number: 300 is stored as
    // 44, since 300 - 256 = 44.
    readAllFields(json, "r", _r, "g", _g, "b", _b, "a", _a, "x", _x, "y", _y, "loopCount", _loopCount,
                  "loopUnlimited", _loopUnlimited, "endReverseMove", _endReverseMove);
    setPointList(readRecordArray<Point>(json["pointList"], "pointList"));
    return true;
}

// Adds the closing flag to what every course reads. The base call has to stay qualified: a plain
// init(json) would call this override again without end.
bool OthersLineCourseData::init(const JsonReader& json) {
    readField(json, "connectEndAndStart", _connectEndAndStart);
    return OthersCourseData::init(json);
}

OthersCurveCourseData* OthersCurveCourseData::create(const JsonValue& json) {
    // The curve has no init of its own: the call reaches OthersLineCourseData::init, so a curve
    // takes connectEndAndStart too, and would take any member added there.
    return finishCreate(new (std::nothrow) OthersCurveCourseData(),
                        [&](OthersCurveCourseData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

OthersCircleCourseData* OthersCircleCourseData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersCircleCourseData(),
                        [&](OthersCircleCourseData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

// The shared init runs here as well, so a circle takes a pointList besides its origin and radii.
bool OthersCircleCourseData::init(const JsonReader& json) {
    readAllFields(json, "radiusX", _radiusX, "radiusY", _radiusY);
    return OthersCourseData::init(json);
}

// ------------------------------------------------------------------------------------------------ slope

OthersSlopeData::OthersSlopeData() {
    // Set before init runs, because the member is optional. In two's complement -1 has all bits
    // set, so a test for any group's bit succeeds: -1 & (1 << 3) is 8.
    _objectGroupBit.set(AllObjectGroups);
}

OthersSlopeData* OthersSlopeData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersSlopeData(),
                        [&](OthersSlopeData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool OthersSlopeData::init(const JsonReader& json) {
    readAllFields(json, "startX", _startX, "startY", _startY, "endX", _endX, "endY", _endY,
                  "passableFromUpper", _passableFromUpper, "passableFromLower", _passableFromLower);
    // Read apart from the others so that a file without it leaves the constructor's value in
    // place.
    readOptional(json, "objectGroupBit", _objectGroupBit);
    // Flags and amounts are read separately: with hpChanged false, hpChange still takes what the
    // file gives, so code that uses the amount has to look at the flag.
    readAllFields(json, "moveSpeedChanged", _moveSpeedChanged, "moveSpeedChange", _moveSpeedChange,
                  "jumpChanged", _jumpChanged, "jumpChange", _jumpChange, "moveXFlag", _moveXFlag, "moveX",
                  _moveX, "moveYFlag", _moveYFlag, "moveY", _moveY, "slipChanged", _slipChanged, "slipChange",
                  _slipChange, "getDead", _getDead, "hpChanged", _hpChanged, "hpChange", _hpChange,
                  "gravityEffectChanged", _gravityEffectChanged, "gravityEffectChange", _gravityEffectChange,
                  "physicsFriction", _physicsFriction, "physicsRepulsion", _physicsRepulsion);
    return true;
}

// ------------------------------------------------------------------------------------------------ loop

OthersLoopData* OthersLoopData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) OthersLoopData(),
                        [&](OthersLoopData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool OthersLoopData::init(const JsonReader& json) {
    // dispPriority is not among the members read, here or in the slope; it has to be set after
    // create.
    readAllFields(json, "x", _x, "y", _y, "rotation", _rotation, "radius", _radius, "startX", _startX,
                  "startY", _startY, "endX", _endX, "endY", _endY, "needMoveFlag", _needMoveFlag, "needMove",
                  _needMove, "moveToEnd", _moveToEnd, "disabledFromRight", _disabledFromRight,
                  "disabledFromLeft", _disabledFromLeft);
    return true;
}

} // namespace rimo::data
