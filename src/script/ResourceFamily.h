// The natives of a family of project records found by id and by name, whose getIdList walks the records'
// folder tree (every entry that is not a folder, depth first, each before its children): images, fonts,
// movies, sounds, scenes, texts. A folder found by its id is answered like any other entry. Include it in
// .cpp files of src/script only: it brings in the script engine's headers.
//
// A family describes itself with a traits struct:
//
//     struct SceneFamily {
//         using Record = data::SceneData;
//         static constexpr const char* kIdName = "sceneId";                 // the identifying property
//         static constexpr const JSClass* kChildClass = &kSceneClass;       // the child's class ("scene")
//         static constexpr const JSFunctionSpec* kChildFunctions = nullptr; // the child's natives, if any
//         static Record* byId(data::ProjectData* p, int id);
//         static Record* byName(data::ProjectData* p, const char* name);
//         static cocos2d::__Dictionary* list(data::ProjectData* p);
//         // The kind's own properties, defined after "id" and "name" and before the identifying one.
//         static bool defineProperties(JSContext* cx, JS::HandleObject child, Record* record);
//     };
//
// and registers RIMO_RESOURCE_FUNCTIONS(SceneFamily) as its function table ("get", "getIdList",
// "getIdByName").
#pragma once

#include "data/project/ProjectData.h"
#include "script/ScriptFamily.h"

namespace rimo::scriptapi {

template <class Family> bool resourceGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    args.rval().setNull();
    data::ProjectData* project = projectData();
    typename Family::Record* record = project ? Family::byId(project, id) : nullptr;
    if (!record) return true;
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject child(cx, makeChild(cx, family, Family::kChildClass, Family::kChildFunctions));
    if (!child || !defineChildProperty(cx, child, "id", static_cast<int>(record->getId())) ||
        !defineChildProperty(cx, child, "name", std::string(record->getName())) ||
        !Family::defineProperties(cx, child, record) || !setIdProperty(cx, child, Family::kIdName, id)) {
        return false;
    }
    args.rval().setObject(*child);
    return true;
}

template <class Family> bool resourceGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    data::ProjectData* project = projectData();
    typename Family::Record* record = project ? Family::byName(project, name.c_str()) : nullptr;
    args.rval().setInt32(record ? static_cast<int>(record->getId()) : -1);
    return true;
}

template <class Family> bool resourceGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::vector<int> ids;
    if (data::ProjectData* project = projectData()) treeIds<typename Family::Record>(Family::list(project), ids);
    return setIntArray(cx, args, ids);
}

#define RIMO_RESOURCE_FUNCTIONS(Family)                                                                      \
    {JS_FN("get", ::rimo::scriptapi::resourceGet<Family>, 0, 0),                                             \
     JS_FN("getIdList", ::rimo::scriptapi::resourceGetIdList<Family>, 0, 0),                                 \
     JS_FN("getIdByName", ::rimo::scriptapi::resourceGetIdByName<Family>, 0, 0), JS_FS_END}

} // namespace rimo::scriptapi
