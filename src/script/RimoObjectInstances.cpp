// Rimo.objectInstances: handles on running objects, by instance id or by name. A handle keeps nothing but
// its "id" and "objectId"; each of its natives finds the object again from them (findInstance), so a handle
// outlives its object and then answers null. The handle's "switches" and "variables" reach the object's own
// switches and variables in the play state; their children read "instanceId", "objectId" and their own id
// back from `this` at every call.
#include <js/Class.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>

#include "app/GameManager.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "script/InstanceNatives.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

namespace rimo::scriptapi {

Object* findInstance(int objectId, int instanceId) {
    GameManager* manager = GameManager::peekInstance();
    Scene* scene = manager ? manager->getCurrentScene() : nullptr;
    return scene ? scene->getObjectInstance(objectId, instanceId, SceneLayer::kTypeAll) : nullptr;
}

bool thisInstance(JSContext* cx, const JS::CallArgs& args, Object** out) {
    int instanceId = 0, objectId = 0;
    if (!thisId(cx, args, "id", &instanceId) || !thisId(cx, args, "objectId", &objectId)) return false;
    *out = findInstance(objectId, instanceId);
    return true;
}

namespace {

struct IdConstant {
    const char* name;
    int id;
};

using namespace data;

const IdConstant kSwitchIds[] = {
    {"InvincibleId", InvincibleId},
    {"FreeMoveId", FreeMoveId},
    {"LockTargetId", LockTargetId},
    {"PortalTouchedId", PortalTouchedId},
    {"CriticalDamagedId", CriticalDamagedId},
    {"DisabledId", DisabledId},
    {"SlipOnSlopeId", SlipOnSlopeId},
    {"AffectOtherObjectsId", AffectOtherObjectsId},
    {"AffectedByOtherObjectsId", AffectedByOtherObjectsId},
    {"FollowConnectedPhysicsId", FollowConnectedPhysicsId},
    {"DisplayAfterimageId", DisplayAfterimageId},
};

const IdConstant kVariableIds[] = {
    {"ObjectIDId", ObjectIDId},
    {"HPId", HPId},
    {"MaxHPId", MaxHPId},
    {"MinimumAttackId", MinimumAttackId},
    {"MaximumAttackId", MaximumAttackId},
    {"DamageRatioId", DamageRatioId},
    {"DamageVariationValueId", DamageVariationValueId},
    {"AttackAttributeId", AttackAttributeId},
    {"AreaAttributeId", AreaAttributeId},
    {"XId", XId},
    {"YId", YId},
    {"VelocityXId", VelocityXId},
    {"VelocityYId", VelocityYId},
    {"PlayerIDId", PlayerIDId},
    {"DamageValueId", DamageValueId},
    {"CriticalRatioId", CriticalRatioId},
    {"CriticalIncidenceId", CriticalIncidenceId},
    {"InvincibleDurationId", InvincibleDurationId},
    {"FixedAnimationFrameId", FixedAnimationFrameId},
    {"InstanceIDId", InstanceIDId},
    {"InstanceCountId", InstanceCountId},
    {"SingleInstanceIDId", SingleInstanceIDId},
    {"ControllerIDId", ControllerIDId},
    {"HorizontalMoveId", HorizontalMoveId},
    {"VerticalMoveId", VerticalMoveId},
    {"HorizontalAccelId", HorizontalAccelId},
    {"VerticalAccelId", VerticalAccelId},
    {"HorizontalMaxMoveId", HorizontalMaxMoveId},
    {"VerticalMaxMoveId", VerticalMaxMoveId},
    {"HorizontalDecelId", HorizontalDecelId},
    {"VerticalDecelId", VerticalDecelId},
    {"DurationToTakeOverAccelerationMoveSpeedId", DurationToTakeOverAccelerationMoveSpeedId},
    {"ScalingXId", ScalingXId},
    {"ScalingYId", ScalingYId},
    {"DispPriorityId", DispPriorityId},
    {"InitialJumpSpeedId", InitialJumpSpeedId},
};

// One kind of per-instance record: switches or variables.
struct SwitchKind {
    using Record = PlaySwitchData;
    using Value = bool;
    static constexpr const char* kIdName = "switchId";
    static Record* byId(PlayObjectData* play, int id) { return play->getSwitchData(id); }
    static Record* byName(PlayObjectData* play, const std::string& name) {
        return play->getSwitchDataByName(name.c_str());
    }
    static void result(Record* record, JS::MutableHandleValue out) { out.setBoolean(record->getValue()); }
    // A boolean as it is, an integer non-zero; a double is refused.
    static bool readValue(JSContext* cx, const JS::CallArgs& args, bool* out) { return flagArg(cx, args, 0, out); }
    static void write(PlayObjectData*, Record* record, bool value) { record->setValue(value); }
};

struct VariableKind {
    using Record = PlayVariableData;
    using Value = double;
    static constexpr const char* kIdName = "variableId";
    static Record* byId(PlayObjectData* play, int id) { return play->getVariableData(id); }
    static Record* byName(PlayObjectData* play, const std::string& name) {
        return play->getVariableDataByName(name.c_str());
    }
    static void result(Record* record, JS::MutableHandleValue out) { out.setDouble(record->getValue()); }
    static bool readValue(JSContext* cx, const JS::CallArgs& args, double* out) { return realArg(cx, args, 0, out); }
    // The follow-up rules of the built-in variables (HP within its bounds, ...) run after the write.
    static void write(PlayObjectData* play, Record* record, double value) {
        record->setValue(value);
        play->adjustVariableData(record);
    }
};

// The play data of the instance that "instanceId" and "objectId" of `this` name; null when it is gone.
bool ownerPlayData(JSContext* cx, const JS::CallArgs& args, PlayObjectData** out) {
    int instanceId = 0, objectId = 0;
    if (!thisId(cx, args, "instanceId", &instanceId) || !thisId(cx, args, "objectId", &objectId)) return false;
    Object* object = findInstance(objectId, instanceId);
    *out = object ? object->getPlayObjectData() : nullptr;
    return true;
}

// The record named by `this` ("switchId"/"variableId", "instanceId", "objectId"); null when not found.
template <class Kind>
bool thisRecord(JSContext* cx, const JS::CallArgs& args, PlayObjectData** play, typename Kind::Record** out) {
    int id = 0;
    if (!thisId(cx, args, Kind::kIdName, &id) || !ownerPlayData(cx, args, play)) return false;
    *out = *play ? Kind::byId(*play, id) : nullptr;
    return true;
}

template <class Kind>
bool recordGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PlayObjectData* play = nullptr;
    typename Kind::Record* record = nullptr;
    if (!thisRecord<Kind>(cx, args, &play, &record)) return false;
    args.rval().setNull();
    if (record) Kind::result(record, args.rval());
    return true;
}

template <class Kind>
bool recordSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    typename Kind::Value value{};
    PlayObjectData* play = nullptr;
    typename Kind::Record* record = nullptr;
    if (!Kind::readValue(cx, args, &value) || !thisRecord<Kind>(cx, args, &play, &record)) return false;
    // A read-only record keeps its value; the call still answers true.
    if (record) Kind::write(play, record, value);
    args.rval().set(record ? JS::TrueValue() : JS::NullValue());
    return true;
}

template <class Kind> struct KindClasses;

const JSClass kSwitchClass = familyClass("switch");
const JSClass kSwitchesClass = familyClass("switches");
const JSClass kVariableClass = familyClass("variable");
const JSClass kVariablesClass = familyClass("variables");

const JSFunctionSpec kSwitchFunctions[] = {
    JS_FN("getValue", recordGetValue<SwitchKind>, 0, 0),
    JS_FN("setValue", recordSetValue<SwitchKind>, 0, 0),
    JS_FS_END,
};
const JSFunctionSpec kVariableFunctions[] = {
    JS_FN("getValue", recordGetValue<VariableKind>, 0, 0),
    JS_FN("setValue", recordSetValue<VariableKind>, 0, 0),
    JS_FS_END,
};

template <> struct KindClasses<SwitchKind> {
    static constexpr const JSClass* kChild = &kSwitchClass;
    static constexpr const JSFunctionSpec* kChildFunctions = kSwitchFunctions;
};
template <> struct KindClasses<VariableKind> {
    static constexpr const JSClass* kChild = &kVariableClass;
    static constexpr const JSFunctionSpec* kChildFunctions = kVariableFunctions;
};

// Copies "instanceId" and "objectId" from one object to another (enumerable, permanent).
bool copyOwnerIds(JSContext* cx, const JS::CallArgs& args, JS::HandleObject to) {
    int instanceId = 0, objectId = 0;
    return thisId(cx, args, "instanceId", &instanceId) && thisId(cx, args, "objectId", &objectId) &&
           defineChildProperty(cx, to, "instanceId", instanceId) && defineChildProperty(cx, to, "objectId", objectId);
}

template <class Kind>
bool familyGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    JS::RootedObject family(cx, &args.thisv().toObject());
    // The child replaces the family's previous one even when the record turns out to be missing.
    JS::RootedObject child(cx, makeChild(cx, family, KindClasses<Kind>::kChild, KindClasses<Kind>::kChildFunctions));
    PlayObjectData* play = nullptr;
    if (!child || !copyOwnerIds(cx, args, child) || !ownerPlayData(cx, args, &play)) return false;
    args.rval().setNull();
    if (!play || !Kind::byId(play, id)) return true;
    if (!setIdProperty(cx, child, Kind::kIdName, id)) return false;
    args.rval().setObject(*child);
    return true;
}

template <class Kind>
bool familyGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    PlayObjectData* play = nullptr;
    if (!stringArg(cx, args, 0, &name) || !ownerPlayData(cx, args, &play)) return false;
    typename Kind::Record* record = play ? Kind::byName(play, name) : nullptr;
    args.rval().setInt32(record ? static_cast<int>(record->getId()) : -1);
    return true;
}

const JSFunctionSpec kSwitchesFunctions[] = {
    JS_FN("get", familyGet<SwitchKind>, 0, 0),
    JS_FN("getIdByName", familyGetIdByName<SwitchKind>, 0, 0),
    JS_FS_END,
};
const JSFunctionSpec kVariablesFunctions[] = {
    JS_FN("get", familyGet<VariableKind>, 0, 0),
    JS_FN("getIdByName", familyGetIdByName<VariableKind>, 0, 0),
    JS_FS_END,
};

// The handle's "switches" or "variables": the family with its id constants and the handle's two ids.
template <size_t N>
bool defineInstanceFamily(JSContext* cx, JS::HandleObject handle, const JSClass* cls, const JSFunctionSpec* functions,
                          const IdConstant (&ids)[N], int instanceId, int objectId) {
    JS::RootedObject family(cx, defineFamily(cx, handle, cls, functions));
    if (!family) return false;
    for (const IdConstant& constant : ids) {
        JS::RootedValue value(cx, JS::Int32Value(constant.id));
        if (!JS_SetProperty(cx, family, constant.name, value)) return false;
    }
    return defineChildProperty(cx, family, "instanceId", instanceId) &&
           defineChildProperty(cx, family, "objectId", objectId);
}

// ---------------------------------------------------------------- the family

// A handle's properties are made the first time a script looks at the handle: when any property of it is
// looked up, its keys are listed, or it is sealed, frozen or made non-extensible (each of which resolves or
// enumerates first). Until then it holds its ids in reserved slots only: a handle that is only compared with
// null costs one object. The properties are made in the same order as always, so a script sees the same
// keys in the same order, with the same attributes.
constexpr uint32_t kHandleInstanceIdSlot = 0;
constexpr uint32_t kHandleObjectIdSlot = 1;
constexpr uint32_t kHandleMadeSlot = 2;

bool makeHandleProperties(JSContext* cx, JS::HandleObject handle) {
    if (JS::GetReservedSlot(handle, kHandleMadeSlot).isTrue()) return true;
    // Marked first: defining the properties looks them up on the handle again.
    JS_SetReservedSlot(handle, kHandleMadeSlot, JS::TrueValue());
    const JS::Value& instanceSlot = JS::GetReservedSlot(handle, kHandleInstanceIdSlot);
    const JS::Value& objectSlot = JS::GetReservedSlot(handle, kHandleObjectIdSlot);
    if (!instanceSlot.isInt32() || !objectSlot.isInt32()) return true;
    const int instanceId = instanceSlot.toInt32();
    const int objectId = objectSlot.toInt32();
    return JS_DefineFunctions(cx, handle, kInstanceCommandFunctions) &&
           JS_DefineFunctions(cx, handle, kInstanceConditionFunctions) &&
           defineChildProperty(cx, handle, "id", instanceId) &&
           defineChildProperty(cx, handle, "objectId", objectId) &&
           defineInstanceFamily(cx, handle, &kSwitchesClass, kSwitchesFunctions, kSwitchIds, instanceId,
                                objectId) &&
           defineInstanceFamily(cx, handle, &kVariablesClass, kVariablesFunctions, kVariableIds, instanceId,
                                objectId);
}

bool resolveHandle(JSContext* cx, JS::HandleObject handle, JS::HandleId id, bool* resolved) {
    *resolved = false;
    if (JS::GetReservedSlot(handle, kHandleMadeSlot).isTrue()) return true;
    if (!makeHandleProperties(cx, handle)) return false;
    return JS_AlreadyHasOwnPropertyById(cx, handle, id, resolved);
}

bool enumerateHandle(JSContext* cx, JS::HandleObject handle) { return makeHandleProperties(cx, handle); }

const JSClassOps kHandleOps = {
    nullptr, nullptr, enumerateHandle, nullptr, resolveHandle, nullptr, nullptr, nullptr, nullptr, nullptr,
};
const JSClass kHandleClass = {
    "objectInstance", JSCLASS_HAS_RESERVED_SLOTS(3), &kHandleOps, nullptr, nullptr, nullptr,
};

bool instancesGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int instanceId = 0;
    if (!numberArg(cx, args, 0, &instanceId)) return false;
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    args.rval().setNull();
    Object* object = findInstance(-1, instanceId);
    if (!object || !object->getObjectData()) return true;
    const int objectId = static_cast<int>(object->getObjectData()->getId());
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject handle(cx, makeChild(cx, family, &kHandleClass, nullptr));
    if (!handle) return false;
    JS_SetReservedSlot(handle, kHandleInstanceIdSlot, JS::Int32Value(instanceId));
    JS_SetReservedSlot(handle, kHandleObjectIdSlot, JS::Int32Value(objectId));
    JS_SetReservedSlot(handle, kHandleMadeSlot, JS::FalseValue());
    args.rval().setObject(*handle);
    return true;
}

bool instancesGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int objectId = 0;
    std::string name;
    if (!numberArg(cx, args, 0, &objectId) || !stringArg(cx, args, 1, &name)) return false;
    GameManager* manager = GameManager::peekInstance();
    Scene* scene = manager ? manager->getCurrentScene() : nullptr;
    Object* object = scene ? scene->getObjectInstanceByName(objectId, name.c_str()) : nullptr;
    args.rval().setInt32(object ? object->getInstanceId() : -1);
    return true;
}

const JSClass kInstancesClass = familyClass("objectInstances");
const JSFunctionSpec kInstancesFunctions[] = {
    JS_FN("get", instancesGet, 0, 0),
    JS_FN("getIdByName", instancesGetIdByName, 0, 0),
    JS_FS_END,
};

} // namespace

bool registerObjectInstances(JSContext* cx, JS::HandleObject rimo) {
    return defineFamily(cx, rimo, &kInstancesClass, kInstancesFunctions) != nullptr;
}

} // namespace rimo::scriptapi
