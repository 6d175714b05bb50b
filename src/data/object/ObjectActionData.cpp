/*
 * Reads one action from project-file JSON, its own fields first and then its commands, which
 * become ObjectCommandData records that getObjectCommandData finds by id.
 */
#include "data/object/ObjectActionData.h"

#include "data/FolderTree.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

// Opaque white until the colour is read. The -1 outlasts init when the file has no
// animDirectionId, because that member is read as optional.
ObjectActionData::ObjectActionData() {
    _a.set(255);
    _r.set(255);
    _g.set(255);
    _b.set(255);
    _animDirectionId.set(-1);
}

ObjectActionData* ObjectActionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectActionData(),
                        [&](ObjectActionData* r) { return r->init(json); });
}

bool ObjectActionData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "id", _id, "name", _name, "a", _a, "r", _r, "g", _g, "b", _b);
    // Made only after id and name are read, since it takes both, and alive until init returns, so
    // it also spans the reading of the commands below.
    LogPlace place("action", getId(), getName());
    // Older files name the motion "animActionId"; when both are there that one wins.
    if (!readOptional(json, "animActionId", _animMotionId)) readField(json, "animMotionId", _animMotionId);
    readOptional(json, "animDirectionId", _animDirectionId);
    readField(json, "takeOverMotion", _takeOverMotion);
    readField(json, "jumpable", _jumpable);
    readOptional(json, "enableCustomizedJump", _enableCustomizedJump);
    readAllFields(json, "ignoreMoveInput", _ignoreMoveInput, "keepDirection", _keepDirection, "ignoreGravity",
                  _ignoreGravity, "gravity", _gravity, "moveSpeed", _moveSpeed, "upDownMoveSpeed",
                  _upDownMoveSpeed, "jumpSpeed", _jumpSpeed, "turnSpeed", _turnSpeed);
    // The setter, not a direct write to the field, takes the list, as it is an engine object
    // rather than a plain value.
    setObjCommandList(readRecordList<ObjectCommandData>(json["objCommandList"], "objCommandList"));
    readAllFields(json, "memo", _memo, "x", _x, "y", _y, "width", _width, "height", _height);
    return true;
}

ObjectCommandData* ObjectActionData::getObjectCommandData(int id) const {
    return recordForKey<ObjectCommandData>(getObjCommandList(), id);
}

} // namespace rimo::data
