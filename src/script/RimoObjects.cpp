// Rimo.objects: the project's object definitions (not running objects) by id and by name. An "object" child
// tells a definition's name, animation and "operatable" flag, and carries five nested families of the
// definition's own records: "bullets" (its fire-bullet settings), "actions", "viewports" (its viewport-light
// settings), "switches" and "variables" (their definitions, not their values). Scripts use them to turn
// names into ids. The "operatable" flag is the only thing a script can change here: it is the definition's
// own, so every instance of the type sees the change. getIdList of the objects lists the top level of the
// object tree, folders included.
#include "data/object/ObjectData.h"
#include "data/project/ProjectData.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

data::ObjectData* findObject(int id) {
    data::ProjectData* project = projectData();
    return project ? project->getObjectData(id) : nullptr;
}

// The ids of the definitions in an array, in its order.
template <class Record> std::vector<int> arrayIds(__Array* list) {
    std::vector<int> ids;
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        if (auto* record = dynamic_cast<Record*>(item)) ids.push_back(static_cast<int>(record->getId()));
    }
    return ids;
}
template <class Record> int idOf(Record* record) {
    return record ? static_cast<int>(record->getId()) : -1;
}

// ---------------------------------------------------------------- the definition's records

const JSClass kBulletClass = familyClass("bullet");
const JSClass kActionClass = familyClass("action");
const JSClass kViewportClass = familyClass("viewport");
const JSClass kSwitchClass = familyClass("switch");
const JSClass kVariableClass = familyClass("variable");

// One kind of record of a definition: where get, getIdByName and getIdList find it, and whether the
// definition has any (when not, get answers null, getIdByName -1 and getIdList an empty array).
struct BulletKind {
    using Record = data::ObjectFireBulletSettingData;
    static constexpr const char* kIdName = "bulletId";
    static constexpr const JSClass* kChildClass = &kBulletClass;
    static bool present(data::ObjectData* o) { return o->getFireBulletSettingFlag(); }
    static Record* byId(data::ObjectData* o, int id) { return o->getFireBulletSettingData(id); }
    static int idByName(data::ObjectData* o, const std::string& name) {
        return scriptapi::idByName<Record>(o->getFireBulletSettingList(), name);
    }
    static std::vector<int> ids(data::ObjectData* o) { return listIds<Record>(o->getFireBulletSettingList()); }
};
// get also finds the actions of the common actions when the definition uses them; the names and the list
// are the definition's own.
struct ActionKind {
    using Record = data::ObjectActionData;
    static constexpr const char* kIdName = "actionId";
    static constexpr const JSClass* kChildClass = &kActionClass;
    static bool present(data::ObjectData*) { return true; }
    static Record* byId(data::ObjectData* o, int id) { return o->getActionData(id); }
    static int idByName(data::ObjectData* o, const std::string& name) {
        return scriptapi::idByName<Record>(o->getActionList(), name);
    }
    static std::vector<int> ids(data::ObjectData* o) { return listIds<Record>(o->getActionList()); }
};
struct ViewportKind {
    using Record = data::ObjectViewportLightSettingData;
    static constexpr const char* kIdName = "viewportId";
    static constexpr const JSClass* kChildClass = &kViewportClass;
    static bool present(data::ObjectData* o) { return o->getViewportLightSettingFlag(); }
    static Record* byId(data::ObjectData* o, int id) { return o->getViewportLightSettingData(id); }
    static int idByName(data::ObjectData* o, const std::string& name) {
        return scriptapi::idByName<Record>(o->getViewportLightSettingList(), name);
    }
    static std::vector<int> ids(data::ObjectData* o) { return listIds<Record>(o->getViewportLightSettingList()); }
};
// Switches and variables are folder trees: folders are skipped, their content listed in place.
struct SwitchKind {
    using Record = data::SwitchData;
    static constexpr const char* kIdName = "switchId";
    static constexpr const JSClass* kChildClass = &kSwitchClass;
    static bool present(data::ObjectData* o) { return o->getSwitchList() != nullptr; }
    static Record* byId(data::ObjectData* o, int id) { return o->getSwitchData(id); }
    static int idByName(data::ObjectData* o, const std::string& name) {
        return idOf(o->getSwitchDataByName(name.c_str()));
    }
    static std::vector<int> ids(data::ObjectData* o) { return arrayIds<Record>(o->getSwitchArray()); }
};
struct VariableKind {
    using Record = data::VariableData;
    static constexpr const char* kIdName = "variableId";
    static constexpr const JSClass* kChildClass = &kVariableClass;
    static bool present(data::ObjectData*) { return true; }
    static Record* byId(data::ObjectData* o, int id) { return o->getVariableData(id); }
    static int idByName(data::ObjectData* o, const std::string& name) {
        return idOf(o->getVariableDataByName(name.c_str()));
    }
    static std::vector<int> ids(data::ObjectData* o) { return arrayIds<Record>(o->getVariableArray()); }
};

template <class Kind> bool recordGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0, objectId = 0;
    if (!numberArg(cx, args, 0, &id) || !thisId(cx, args, "objectId", &objectId)) return false;
    args.rval().setNull();
    data::ObjectData* object = findObject(objectId);
    typename Kind::Record* record = object && Kind::present(object) ? Kind::byId(object, id) : nullptr;
    if (!record) return true;
    JS::RootedObject child(cx, newChild(cx, args, Kind::kChildClass));
    if (!child || !defineChildProperty(cx, child, "id", static_cast<int>(record->getId())) ||
        !defineChildProperty(cx, child, "name", std::string(record->getName())) ||
        !setIdProperty(cx, child, Kind::kIdName, static_cast<int>(record->getId())))
        return false;
    args.rval().setObject(*child);
    return true;
}

template <class Kind> bool recordGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int objectId = 0;
    if (!stringArg(cx, args, 0, &name) || !thisId(cx, args, "objectId", &objectId)) return false;
    data::ObjectData* object = findObject(objectId);
    args.rval().setInt32(object && Kind::present(object) ? Kind::idByName(object, name) : -1);
    return true;
}

// Never fails: an "objectId" that is no number, or names nothing, gives an empty list.
template <class Kind> bool recordGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int objectId = 0;
    data::ObjectData* object = thisIdIfAny(cx, args, "objectId", &objectId) ? findObject(objectId) : nullptr;
    return setIntArray(cx, args, object && Kind::present(object) ? Kind::ids(object) : std::vector<int>());
}

#define RIMO_RECORD_FUNCTIONS(Kind)                                                                          \
    {JS_FN("get", recordGet<Kind>, 0, 0), JS_FN("getIdByName", recordGetIdByName<Kind>, 0, 0),               \
     JS_FN("getIdList", recordGetIdList<Kind>, 0, 0), JS_FS_END}

const JSClass kBulletsClass = familyClass("bullets");
const JSFunctionSpec kBulletsFunctions[] = RIMO_RECORD_FUNCTIONS(BulletKind);
const JSClass kActionsClass = familyClass("actions");
const JSFunctionSpec kActionsFunctions[] = RIMO_RECORD_FUNCTIONS(ActionKind);
const JSClass kViewportsClass = familyClass("viewports");
const JSFunctionSpec kViewportsFunctions[] = RIMO_RECORD_FUNCTIONS(ViewportKind);
const JSClass kSwitchesClass = familyClass("switches");
const JSFunctionSpec kSwitchesFunctions[] = RIMO_RECORD_FUNCTIONS(SwitchKind);
const JSClass kVariablesClass = familyClass("variables");
const JSFunctionSpec kVariablesFunctions[] = RIMO_RECORD_FUNCTIONS(VariableKind);

#undef RIMO_RECORD_FUNCTIONS

// ---------------------------------------------------------------- the definitions

// The definition that "objectId" of the "object" child `this` names; a failure when there is none.
bool thisObject(JSContext* cx, const JS::CallArgs& args, data::ObjectData** out) {
    int id = 0;
    if (!thisId(cx, args, "objectId", &id)) return false;
    *out = findObject(id);
    return *out ? true : fail(cx, args, "no object has its \"objectId\"");
}

bool getOperatable(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNull();
    data::ObjectData* object = nullptr;
    if (!thisObject(cx, args, &object)) return false;
    args.rval().setBoolean(object->getOperatable());
    return true;
}

// A boolean as it is, a number true when not 0; any other value is refused and the flag kept.
bool setOperatable(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const bool given = args.length() >= 1 && (args[0].isBoolean() || args[0].isNumber());
    const bool flag = given && (args[0].isBoolean() ? args[0].toBoolean() : args[0].toNumber() != 0);
    data::ObjectData* object = nullptr;
    if (!thisObject(cx, args, &object)) return false;
    if (!given) {
        args.rval().setNull();
        return fail(cx, args, "\"operatable\" takes a boolean or a number");
    }
    object->setOperatable(flag);
    return true;
}

const JSClass kObjectClass = familyClass("object");

bool objectsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    args.rval().setNull();
    data::ObjectData* object = findObject(id);
    if (!object) return true;
    JS::RootedObject child(cx, newChild(cx, args, &kObjectClass));
    if (!child || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(object->getName())) ||
        !JS_DefineProperty(cx, child, "operatable", getOperatable, setOperatable, JSPROP_ENUMERATE) ||
        !defineChildProperty(cx, child, "animationId", object->getAnimationId()) ||
        !setIdProperty(cx, child, "objectId", id) ||
        !defineNested(cx, child, &kBulletsClass, kBulletsFunctions, {{"objectId", "id"}}) ||
        !defineNested(cx, child, &kActionsClass, kActionsFunctions, {{"objectId", "id"}}) ||
        !defineNested(cx, child, &kViewportsClass, kViewportsFunctions, {{"objectId", "id"}}) ||
        !defineNested(cx, child, &kSwitchesClass, kSwitchesFunctions, {{"objectId", "id"}}) ||
        !defineNested(cx, child, &kVariablesClass, kVariablesFunctions, {{"objectId", "id"}}))
        return false;
    args.rval().setObject(*child);
    return true;
}

bool objectsGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    data::ProjectData* project = projectData();
    args.rval().setInt32(project ? idOf(project->getObjectDataByName(name.c_str())) : -1);
    return true;
}

// The top level of the object tree, folders included.
bool objectsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    data::ProjectData* project = projectData();
    return setIntArray(cx, args, project ? listIds<data::ObjectData>(project->getObjectList()) : std::vector<int>());
}

const JSClass kObjectsClass = familyClass("objects");
const JSFunctionSpec kObjectsFunctions[] = {
    JS_FN("get", objectsGet, 0, 0),
    JS_FN("getIdByName", objectsGetIdByName, 0, 0),
    JS_FN("getIdList", objectsGetIdList, 0, 0),
    JS_FS_END,
};

} // namespace

bool registerObjects(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kObjectsClass, kObjectsFunctions) != nullptr;
}

} // namespace rimo::scriptapi
