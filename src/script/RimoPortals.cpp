// Rimo.portals: the project's portal definitions by id and by name; a "portal" child with its two ends "a"
// and "b", each the area of one end (scene, place, size) and whether the portal can be entered from there
// (0 or 1). A portal that lacks an area or a movable flag for either end answers null: its ends are read by
// position and are not made up.
#include "data/project/ProjectData.h"
#include "data/project/TransitionPortalData.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

// The portal with both of its ends, or null.
data::TransitionPortalData* findPortal(int id) {
    data::ProjectData* project = projectData();
    data::TransitionPortalData* portal = project ? project->getTransitionPortalData(id) : nullptr;
    if (!portal) return nullptr;
    __Array* areas = portal->getAreaSettingList();
    __Array* movable = portal->getMovableList();
    const int ends = data::TransitionPortalData::EndCount;
    if (!areas || !movable || static_cast<int>(areas->count()) < ends || static_cast<int>(movable->count()) < ends)
        return nullptr;
    for (int end = 0; end < ends; ++end) {
        if (!dynamic_cast<data::AreaSettingData*>(areas->getObjectAtIndex(end)) ||
            !dynamic_cast<__Bool*>(movable->getObjectAtIndex(end)))
            return nullptr;
    }
    return portal;
}

const JSClass kEndClass = familyClass("portal");

// End "a" (index 0) or "b" (index 1) of the portal the child's "id" names.
bool defineEnd(JSContext* cx, JS::HandleObject child, const char* name, int index) {
    int id = 0;
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, child, "id", &value) || !value.isNumber() || !cocos2d::script::valueToInt(value, &id))
        return false;
    data::TransitionPortalData* portal = findPortal(id);
    if (!portal) return false;
    auto* area = static_cast<data::AreaSettingData*>(portal->getAreaSettingList()->getObjectAtIndex(index));
    const bool movable = static_cast<__Bool*>(portal->getMovableList()->getObjectAtIndex(index))->getValue();
    JS::RootedObject end(cx, JS_NewObject(cx, &kEndClass));
    return end && defineChildProperty(cx, child, name, end) && defineChildProperty(cx, end, "sceneId", area->getSceneId()) &&
           defineChildProperty(cx, end, "x", area->getX()) && defineChildProperty(cx, end, "y", area->getY()) &&
           defineChildProperty(cx, end, "width", area->getWidth()) &&
           defineChildProperty(cx, end, "height", area->getHeight()) &&
           defineChildProperty(cx, end, "movable", movable ? 1 : 0) && defineChildProperty(cx, end, "portalId", id);
}

const JSClass kPortalClass = familyClass("portal");

bool portalsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    args.rval().setNull();
    data::TransitionPortalData* portal = findPortal(id);
    if (!portal) return true;
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject child(cx, makeChild(cx, family, &kPortalClass, nullptr));
    if (!child || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(portal->getName())) ||
        !defineEnd(cx, child, "a", 0) || !defineEnd(cx, child, "b", 1) || !setIdProperty(cx, child, "portalId", id)) {
        return JS_IsExceptionPending(cx) ? false : fail(cx, args, "the portal's ends could not be made");
    }
    args.rval().setObject(*child);
    return true;
}

bool portalsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::vector<int> ids;
    data::ProjectData* project = projectData();
    Ref* item = nullptr;
    CCARRAY_FOREACH(project ? project->getTransitionPortalList() : nullptr, item) {
        if (auto* portal = dynamic_cast<data::TransitionPortalData*>(item)) ids.push_back(portal->getId());
    }
    return setIntArray(cx, args, ids);
}

bool portalsGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    data::ProjectData* project = projectData();
    data::TransitionPortalData* portal = project ? project->getTransitionPortalDataByName(name.c_str()) : nullptr;
    args.rval().setInt32(portal ? portal->getId() : -1);
    return true;
}

const JSClass kPortalsClass = familyClass("portals");
const JSFunctionSpec kPortalsFunctions[] = {
    JS_FN("get", portalsGet, 0, 0),
    JS_FN("getIdList", portalsGetIdList, 0, 0),
    JS_FN("getIdByName", portalsGetIdByName, 0, 0),
    JS_FS_END,
};

} // namespace

bool registerPortals(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kPortalsClass, kPortalsFunctions) != nullptr;
}

} // namespace rimo::scriptapi
