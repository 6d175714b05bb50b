/*
 * Builds the records of placed scene parts from JSON. Each create allocates a record and hands it
 * to finishCreate with a lambda that runs init. The object and others records call the base init
 * first for the shared head, then read their own members. An object ends up with command
 * dictionaries, two of them nested by action id, while an others record holds the one typed part
 * that its othersType selects. The portal record reads nothing beyond the head.
 */
#include "data/project/ScenePartData.h"

#include <string>

#include "data/object/ObjectCommandData.h"
#include "data/project/PhysicsPartData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

// ------------------------------------------------------------------------------------------------ head

bool ScenePartData::init(const JsonReader& json) {
    // The folder flag has to be in this first group, because the next line decides from it whether
    // the rest of the head is read.
    readAllFields(json, "id", _id, "name", _name, "folder", _folder);
    // A folder still counts as a valid record, so the result is true; its remaining head fields
    // keep their initial values.
    if (getFolder()) return true;
    readAllFields(json, "partType", _partType, "layerIndex", _layerIndex, "visible", _visible, "locked",
                  _locked, "priority", _priority);
    readOptional(json, "dispPriority", _dispPriority);
    return true;
}

// ------------------------------------------------------------------------------------------------ object

cocos2d::__Dictionary* ScenePartObjectData::readCommandList(const JsonReader& list, const char* kind) {
    LogPlace place(kind);
    return readRecordList<ObjectCommandData>(list, kind);
}

cocos2d::__Dictionary* ScenePartObjectData::readActionCommandLists(const JsonReader& lists,
                                                                   const char* kind) {
    auto* byAction = cocos2d::__Dictionary::create();
    forEachMember(lists, [&](const char* name, const JsonReader& list) {
        // The member name is the action id as text, so the commands under "7" are stored under the
        // number 7 and have to be looked up by number.
        const int actionId = decimalKey(name);
        LogPlace place(kind, actionId);
        byAction->setObject(readRecordList<ObjectCommandData>(list, kind), actionId);
    });
    return byAction;
}

ScenePartObjectData::ScenePartObjectData() {
    // Only a start point reads this index, so an ordinary object leaves init with -1, which cannot
    // be confused with group 0.
    _startPointGroupIndex.set(-1);
}

ScenePartObjectData* ScenePartObjectData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ScenePartObjectData(),
                        [&](ScenePartObjectData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool ScenePartObjectData::init(const JsonReader& json) {
    // The base reads the id, so it must run before getId() names this object in the log. It
    // returns true on both its paths, so there is no result to test.
    ScenePartData::init(json);
    LogPlace place("placed object", getId());
    readField(json, "objectId", _objectId);
    // The test uses the objectId read just above, so the order matters: 99999999 reads the two
    // start point members, another id skips them.
    if (isStartPointObject()) {
        readAllFields(json, "startPointGroupIndex", _startPointGroupIndex, "startPointPlayerBit",
                      _startPointPlayerBit);
    }
    readField(json, "initialActionId", _initialActionId);
    if (readOptional(json, "initialDisplayDirectionFlag", _initialDisplayDirectionFlag)) {
        readField(json, "initialDisplayDirection", _initialDisplayDirection);
    }
    readAllFields(json, "x", _x, "y", _y, "scalingX", _scalingX, "scalingY", _scalingY, "rotation",
                  _rotation);

    setActionCommandListObject(readActionCommandLists(json["actionCommandListObject"], "action"));
    setCommonActionCommandListObject(
        readActionCommandLists(json["commonActionCommandListObject"], "common action"));
    setDisappearActionCommandList(readCommandList(json["disappearActionCommandList"], "disappear commands"));

    // Without the member the property stays null, which keeps an absent list distinct from an
    // empty one.
    if (json.has("physicsPartList")) {
        setPhysicsPartList(
            readRecordDictionary<PhysicsPartData>(json["physicsPartList"], "physicsPartList",
                                                  [](PhysicsPartData* part) { return part->getPriority(); }));
    }
    readAllFields(json, "courseScenePartId", _courseScenePartId, "courseStartPointId", _courseStartPointId);
    return true;
}

// ------------------------------------------------------------------------------------------------ others

ScenePartOthersData* ScenePartOthersData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ScenePartOthersData(),
                        [&](ScenePartOthersData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool ScenePartOthersData::init(const JsonReader& json) {
    ScenePartData::init(json);
    readField(json, "othersType", _othersType);

    // Stays null for an othersType outside the cases below. Init still returns true then, so code
    // that uses the part must check for null.
    OthersData* part = nullptr;
    switch (getOthersType()) {
    case OthersType::Camera:
        part = OthersCameraData::create(json["camera"].get());
        break;
    case OthersType::LineCourse:
        part = OthersLineCourseData::create(json["lineCourse"].get());
        break;
    case OthersType::CurveCourse:
        part = OthersCurveCourseData::create(json["curveCourse"].get());
        break;
    case OthersType::CircleCourse:
        part = OthersCircleCourseData::create(json["circleCourse"].get());
        break;
    case OthersType::Slope:
        // dispPriority is a member of the outer record, not of the nested slope object, so it is
        // copied over here. A failed create skips the copy and leaves part null. The loop case
        // works the same way.
        if (auto* slope = OthersSlopeData::create(json["slope"].get())) {
            if (json.has("dispPriority")) slope->setDispPriority(json.readInt("dispPriority"));
            part = slope;
        }
        break;
    case OthersType::Loop:
        if (auto* loop = OthersLoopData::create(json["loop"].get())) {
            if (json.has("dispPriority")) loop->setDispPriority(json.readInt("dispPriority"));
            part = loop;
        }
        break;
    }
    setPart(part);
    return true;
}

// ------------------------------------------------------------------------------------------------ portal

ScenePartPortalData* ScenePartPortalData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ScenePartPortalData(),
                        [&](ScenePartPortalData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

} // namespace rimo::data
