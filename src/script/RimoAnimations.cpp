// Rimo.animations, down to motions, directions and tracks: each level is a family object on the child above
// it, carrying the ids of its owners ("animationId", "motionId", "directionId") that its natives read back
// from `this` at every call. getIdList of the animations lists the top level of the animation tree only,
// folders included; the levels below list their whole lists. Read only.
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

// The three finders chain: findDirection asks findMotion, which asks findAnimation, and a null at
// one level passes straight down as null. For findDirection(3, 1, 9), animation 3 is looked up in
// the project, motion 1 in that animation, direction 9 in that motion. Natives start from ids at
// each call, so no script object here holds a record pointer.
data::AnimationData* findAnimation(int id) {
    data::ProjectData* project = projectData();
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

// The owner ids a nested family carries, read from `this`; false with a TypeError when one is no number.
template <size_t N> bool ownerIds(JSContext* cx, const JS::CallArgs& args, const char* const (&names)[N], int (&ids)[N]) {
    // ids[i] belongs to names[i], so the order of an owner table must match the argument order of
    // the finders: animation, then motion, then direction. N is deduced from both arrays, so a
    // table and an id array of different lengths do not compile.
    for (size_t i = 0; i < N; ++i)
        if (!thisId(cx, args, names[i], &ids[i])) return false;
    return true;
}
// The same without failing: false (and no exception) when one is missing or no number.
template <size_t N> bool ownerIdsIfAny(JSContext* cx, const JS::CallArgs& args, const char* const (&names)[N], int (&ids)[N]) {
    // On false the array may be partly filled, so callers must not use it then.
    for (size_t i = 0; i < N; ++i)
        if (!thisIdIfAny(cx, args, names[i], &ids[i])) return false;
    return true;
}

// ---------------------------------------------------------------- tracks

const char* const kTrackOwners[] = {"animationId", "motionId", "directionId"};
// The engine keeps a pointer to an object's JSClass, so the class constants here have static
// storage and outlive the objects made from them.
const JSClass kTrackClass = familyClass("track");

bool tracksGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0, owners[3] = {};
    // The argument is checked before `this`. Returning false hands the failure to the engine,
    // which is why a bad argument or owner id ends the call here, while an id that merely matches
    // nothing goes on to answer null.
    if (!numberArg(cx, args, 0, &id) || !ownerIds(cx, args, kTrackOwners, owners)) return false;
    // Set before the lookup, so that the early return below answers null rather than undefined.
    args.rval().setNull();
    data::DirectionData* direction = findDirection(owners[0], owners[1], owners[2]);
    data::TimelineInfoData* track = direction ? direction->getTimelineInfoData(id) : nullptr;
    if (!track) return true;
    // Each define call below can allocate and so start a garbage collection; the root keeps the
    // half-built child alive and its pointer valid.
    JS::RootedObject child(cx, newChild(cx, args, &kTrackClass));
    // The chain stops at the first failure. A track is the lowest level: it carries its id under
    // both "id" and "trackId", and no nested family is defined on it.
    if (!child || !defineChildProperty(cx, child, "animationId", owners[0]) ||
        !defineChildProperty(cx, child, "motionId", owners[1]) ||
        !defineChildProperty(cx, child, "directionId", owners[2]) || !defineChildProperty(cx, child, "id", id) ||
        !defineChildProperty(cx, child, "name", std::string(track->getName())) ||
        !defineChildProperty(cx, child, "timelineType", static_cast<int>(track->getTimelineType())) ||
        !setIdProperty(cx, child, "trackId", id))
        return false;
    // The child becomes the result only once it is complete; until then the return value stays
    // null.
    args.rval().setObject(*child);
    return true;
}

bool tracksGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int owners[3] = {};
    if (!stringArg(cx, args, 0, &name) || !ownerIds(cx, args, kTrackOwners, owners)) return false;
    data::DirectionData* direction = findDirection(owners[0], owners[1], owners[2]);
    // A direction that cannot be found answers -1, not an exception; an owner id that is no number
    // has already failed above.
    args.rval().setInt32(direction ? idByName<data::TimelineInfoData>(direction->getTimelineInfoList(), name) : -1);
    return true;
}

bool tracksGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int owners[3] = {};
    // Listing is more lenient than get and getIdByName: without usable owner ids it answers an
    // empty array instead of throwing. The condition also keeps the zeros in `owners` from being
    // looked up as if they were real ids.
    data::DirectionData* direction =
        ownerIdsIfAny(cx, args, kTrackOwners, owners) ? findDirection(owners[0], owners[1], owners[2]) : nullptr;
    return setIntArray(cx, args,
                       direction ? listIds<data::TimelineInfoData>(direction->getTimelineInfoList()) : std::vector<int>());
}

const JSClass kTracksClass = familyClass("tracks");
// The engine reads the table up to JS_FS_END, so new entries go before it. The 0 after each native
// is only the function's `length` in script; the natives check their own arguments.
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
    // The id is looked up inside the owning motion, so the same direction id under two motions
    // leads to two separate lookups.
    data::DirectionData* direction = findDirection(owners[0], owners[1], id);
    if (!direction) return true;
    JS::RootedObject child(cx, newChild(cx, args, &kDirectionClass));
    // The pairs at the end link each owner id the tracks natives read from `this` to the child
    // property that holds it: the tracks' "directionId" comes from this child's "id". The child's
    // own properties are therefore defined before the nested family. A name missing from the pairs
    // would make the tracks' get fail in ownerIds.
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
    // `owners` is read only after ownerIdsIfAny has filled it; otherwise the motion stays null and
    // the list is empty.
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
    // A one-element array rather than a plain int, so the same owner helpers serve this level with
    // N = 1.
    int id = 0, owners[1] = {};
    if (!numberArg(cx, args, 0, &id) || !ownerIds(cx, args, kMotionOwners, owners)) return false;
    args.rval().setNull();
    data::MotionData* motion = findMotion(owners[0], id);
    if (!motion) return true;
    JS::RootedObject child(cx, newChild(cx, args, &kMotionClass));
    // The child's "id" is passed on as the directions' "motionId", and "animationId" under its own
    // name. These are the two names in kDirectionOwners, and the directions' get in turn hands
    // both on to the tracks.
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
    // As at the levels below, a missing owner id and an animation that is not found both end in an
    // empty array.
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
    // This is the top level: there are no owner ids to read, so only the argument can fail before
    // the lookup.
    if (!numberArg(cx, args, 0, &id)) return false;
    args.rval().setNull();
    data::AnimationData* animation = findAnimation(id);
    if (!animation) return true;
    const int type = static_cast<int>(animation->getType());
    JS::RootedObject child(cx, newChild(cx, args, &kAnimationClass));
    // Motions are defined only for type 0. With type 1, `type == 0` is false, defineNested is not
    // called, the whole condition is false and the child is returned without that family, so
    // scripts must not expect it on every animation.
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
    data::ProjectData* project = projectData();
    // The name goes to the project's own lookup rather than through idByName over a list, as the
    // lower levels do.
    data::AnimationData* animation = project ? project->getAnimationDataByName(name.c_str()) : nullptr;
    args.rval().setInt32(animation ? static_cast<int>(animation->getId()) : -1);
    return true;
}

// The top level of the animation tree, folders included.
bool animationsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    data::ProjectData* project = projectData();
    // Without a project the answer is an empty array, not null.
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

// Only the top family is defined at registration. The lower ones appear as scripts descend:
// getting an animation defines its motions, getting a motion its directions, getting a direction
// its tracks, anew on each child.
bool registerAnimations(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kAnimationsClass, kAnimationsFunctions) != nullptr;
}

} // namespace rimo::scriptapi
