// Rimo.animations, down to motions, directions and tracks: each level is a family object on the child above
// it, carrying the ids of its owners ("animationId", "motionId", "directionId") that its natives read back
// from `this` at every call. getIdList of the animations lists the top level of the animation tree only,
// folders included; the levels below list their whole lists. Read only.
#include "app/GameManager.h"
#include "data/project/AnimationData.h"
#include "data/project/DirectionData.h"
#include "data/project/MotionData.h"
#include "data/project/ProjectData.h"
#include "data/project/TimelineInfoData.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

data::AnimationData* findAnimation(int id) {
    GameManager* manager = GameManager::peekInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    return project ? project->getAnimationData(id) : nullptr;
}
data::MotionData* findMotion(int animationId, int id) {
    data::AnimationData* animation = findAnimation(animationId);
    return animation ? animation->getMotionData(id) : nullptr;
}
data::DirectionData* findDirection(int animationId, int motionId, int id) {
    data::MotionData* motion = findMotion(animationId, motionId);
    return motion ? motion->getDirectionData(id) : nullptr;
}

// The ids of the records in a list, in its order.
template <class Record> std::vector<int> listIds(__Dictionary* list) {
    std::vector<int> ids;
    DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        if (auto* record = dynamic_cast<Record*>(element->getObject())) ids.push_back(static_cast<int>(record->getId()));
    }
    return ids;
}
// The id of the first record of that name (bytes), or -1.
template <class Record> int idByName(__Dictionary* list, const std::string& name) {
    DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* record = dynamic_cast<Record*>(element->getObject());
        if (record && name == record->getName()) return static_cast<int>(record->getId());
    }
    return -1;
}

bool setIntArray(JSContext* cx, const JS::CallArgs& args, const std::vector<int>& ids) {
    JSObject* list = cocos2d::script::newIntArray(cx, ids);
    if (!list) return false;
    args.rval().setObject(*list);
    return true;
}

// The owner ids a nested family carries, read from `this`; false with a TypeError when one is no number.
template <size_t N> bool ownerIds(JSContext* cx, const JS::CallArgs& args, const char* const (&names)[N], int (&ids)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (!thisId(cx, args, names[i], &ids[i])) return false;
    return true;
}
// The same without failing: false (and no exception) when one is missing or no number.
template <size_t N> bool ownerIdsIfAny(JSContext* cx, const JS::CallArgs& args, const char* const (&names)[N], int (&ids)[N]) {
    if (!args.thisv().isObject()) return false;
    JS::RootedObject self(cx, &args.thisv().toObject());
    for (size_t i = 0; i < N; ++i) {
        JS::RootedValue value(cx);
        if (!JS_GetProperty(cx, self, names[i], &value) || !value.isNumber() ||
            !cocos2d::script::valueToInt(value, &ids[i])) {
            JS_ClearPendingException(cx);
            return false;
        }
    }
    return true;
}

// Makes a nested family on child, copying the given properties of child onto it under the same names.
bool defineNested(JSContext* cx, JS::HandleObject child, const JSClass* cls, const JSFunctionSpec* functions,
                  std::initializer_list<std::pair<const char*, const char*>> copies) {
    JS::RootedObject family(cx, defineFamily(cx, child, cls, functions));
    if (!family) return false;
    for (const auto& [to, from] : copies) {
        JS::RootedValue value(cx);
        int id = 0;
        if (!JS_GetProperty(cx, child, from, &value) || !value.isNumber() || !cocos2d::script::valueToInt(value, &id) ||
            !defineChildProperty(cx, family, to, id))
            return false;
    }
    return true;
}

JSObject* newChild(JSContext* cx, const JS::CallArgs& args, const JSClass* cls) {
    if (!args.thisv().isObject()) {
        fail(cx, args, "called without its object");
        return nullptr;
    }
    JS::RootedObject family(cx, &args.thisv().toObject());
    return makeChild(cx, family, cls, nullptr);
}

// ---------------------------------------------------------------- tracks

const char* const kTrackOwners[] = {"animationId", "motionId", "directionId"};
const JSClass kTrackClass = familyClass("track");

bool tracksGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0, owners[3] = {};
    if (!numberArg(cx, args, 0, &id) || !ownerIds(cx, args, kTrackOwners, owners)) return false;
    args.rval().setNull();
    data::DirectionData* direction = findDirection(owners[0], owners[1], owners[2]);
    data::TimelineInfoData* track = direction ? direction->getTimelineInfoData(id) : nullptr;
    if (!track) return true;
    JS::RootedObject child(cx, newChild(cx, args, &kTrackClass));
    if (!child || !defineChildProperty(cx, child, "animationId", owners[0]) ||
        !defineChildProperty(cx, child, "motionId", owners[1]) ||
        !defineChildProperty(cx, child, "directionId", owners[2]) || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(track->getName())) ||
        !defineChildProperty(cx, child, "timelineType", static_cast<int>(track->getTimelineType())) ||
        !setIdProperty(cx, child, "trackId", id))
        return false;
    args.rval().setObject(*child);
    return true;
}

bool tracksGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int owners[3] = {};
    if (!stringArg(cx, args, 0, &name) || !ownerIds(cx, args, kTrackOwners, owners)) return false;
    data::DirectionData* direction = findDirection(owners[0], owners[1], owners[2]);
    args.rval().setInt32(direction ? idByName<data::TimelineInfoData>(direction->getTimelineInfoList(), name) : -1);
    return true;
}

bool tracksGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int owners[3] = {};
    data::DirectionData* direction =
        ownerIdsIfAny(cx, args, kTrackOwners, owners) ? findDirection(owners[0], owners[1], owners[2]) : nullptr;
    return setIntArray(cx, args,
                       direction ? listIds<data::TimelineInfoData>(direction->getTimelineInfoList()) : std::vector<int>());
}

const JSClass kTracksClass = familyClass("tracks");
const JSFunctionSpec kTracksFunctions[] = {
    JS_FN("get", tracksGet, 0, 0),
    JS_FN("getIdByName", tracksGetIdByName, 0, 0),
    JS_FN("getIdList", tracksGetIdList, 0, 0),
    JS_FS_END,
};

// ---------------------------------------------------------------- directions

const char* const kDirectionOwners[] = {"animationId", "motionId"};
const JSClass kDirectionClass = familyClass("direction");

bool directionsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0, owners[2] = {};
    if (!numberArg(cx, args, 0, &id) || !ownerIds(cx, args, kDirectionOwners, owners)) return false;
    args.rval().setNull();
    data::DirectionData* direction = findDirection(owners[0], owners[1], id);
    if (!direction) return true;
    JS::RootedObject child(cx, newChild(cx, args, &kDirectionClass));
    if (!child || !defineChildProperty(cx, child, "animationId", owners[0]) ||
        !defineChildProperty(cx, child, "motionId", owners[1]) || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(direction->getName())) ||
        !setIdProperty(cx, child, "directionId", id) ||
        !defineNested(cx, child, &kTracksClass, kTracksFunctions,
                      {{"directionId", "id"}, {"animationId", "animationId"}, {"motionId", "motionId"}}))
        return false;
    args.rval().setObject(*child);
    return true;
}

bool directionsGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int owners[2] = {};
    if (!stringArg(cx, args, 0, &name) || !ownerIds(cx, args, kDirectionOwners, owners)) return false;
    data::MotionData* motion = findMotion(owners[0], owners[1]);
    args.rval().setInt32(motion ? idByName<data::DirectionData>(motion->getDirectionList(), name) : -1);
    return true;
}

bool directionsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int owners[2] = {};
    data::MotionData* motion = ownerIdsIfAny(cx, args, kDirectionOwners, owners) ? findMotion(owners[0], owners[1]) : nullptr;
    return setIntArray(cx, args, motion ? listIds<data::DirectionData>(motion->getDirectionList()) : std::vector<int>());
}

const JSClass kDirectionsClass = familyClass("directions");
const JSFunctionSpec kDirectionsFunctions[] = {
    JS_FN("get", directionsGet, 0, 0),
    JS_FN("getIdByName", directionsGetIdByName, 0, 0),
    JS_FN("getIdList", directionsGetIdList, 0, 0),
    JS_FS_END,
};

// ---------------------------------------------------------------- motions

const char* const kMotionOwners[] = {"animationId"};
const JSClass kMotionClass = familyClass("motion");

bool motionsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0, owners[1] = {};
    if (!numberArg(cx, args, 0, &id) || !ownerIds(cx, args, kMotionOwners, owners)) return false;
    args.rval().setNull();
    data::MotionData* motion = findMotion(owners[0], id);
    if (!motion) return true;
    JS::RootedObject child(cx, newChild(cx, args, &kMotionClass));
    if (!child || !defineChildProperty(cx, child, "animationId", owners[0]) || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(motion->getName())) ||
        !setIdProperty(cx, child, "motionId", id) ||
        !defineNested(cx, child, &kDirectionsClass, kDirectionsFunctions,
                      {{"motionId", "id"}, {"animationId", "animationId"}}))
        return false;
    args.rval().setObject(*child);
    return true;
}

bool motionsGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int owners[1] = {};
    if (!stringArg(cx, args, 0, &name) || !ownerIds(cx, args, kMotionOwners, owners)) return false;
    data::AnimationData* animation = findAnimation(owners[0]);
    args.rval().setInt32(animation ? idByName<data::MotionData>(animation->getMotionList(), name) : -1);
    return true;
}

bool motionsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int owners[1] = {};
    data::AnimationData* animation = ownerIdsIfAny(cx, args, kMotionOwners, owners) ? findAnimation(owners[0]) : nullptr;
    return setIntArray(cx, args, animation ? listIds<data::MotionData>(animation->getMotionList()) : std::vector<int>());
}

const JSClass kMotionsClass = familyClass("motions");
const JSFunctionSpec kMotionsFunctions[] = {
    JS_FN("get", motionsGet, 0, 0),
    JS_FN("getIdByName", motionsGetIdByName, 0, 0),
    JS_FN("getIdList", motionsGetIdList, 0, 0),
    JS_FS_END,
};

// ---------------------------------------------------------------- animations

const JSClass kAnimationClass = familyClass("animation");

bool animationsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    args.rval().setNull();
    data::AnimationData* animation = findAnimation(id);
    if (!animation) return true;
    const int type = static_cast<int>(animation->getType());
    JS::RootedObject child(cx, newChild(cx, args, &kAnimationClass));
    if (!child || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(animation->getName())) ||
        !defineChildProperty(cx, child, "type", type) || !setIdProperty(cx, child, "animationId", id) ||
        (type == 0 && !defineNested(cx, child, &kMotionsClass, kMotionsFunctions, {{"animationId", "id"}})))
        return false;
    args.rval().setObject(*child);
    return true;
}

bool animationsGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    GameManager* manager = GameManager::peekInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    data::AnimationData* animation = project ? project->getAnimationDataByName(name.c_str()) : nullptr;
    args.rval().setInt32(animation ? static_cast<int>(animation->getId()) : -1);
    return true;
}

// The top level of the animation tree, folders included.
bool animationsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GameManager* manager = GameManager::peekInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    return setIntArray(cx, args, project ? listIds<data::AnimationData>(project->getAnimationList()) : std::vector<int>());
}

const JSClass kAnimationsClass = familyClass("animations");
const JSFunctionSpec kAnimationsFunctions[] = {
    JS_FN("get", animationsGet, 0, 0),
    JS_FN("getIdByName", animationsGetIdByName, 0, 0),
    JS_FN("getIdList", animationsGetIdList, 0, 0),
    JS_FS_END,
};

} // namespace

bool registerAnimations(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kAnimationsClass, kAnimationsFunctions) != nullptr;
}

} // namespace rimo::scriptapi
