// The "is..." natives of an instance handle: each tests one link condition on the instance now. The
// parameter object becomes the condition's record through its script constructor, and the instance's
// current action tests it as link evaluation would test one condition (the record's not-flag stays off).
// A handle whose instance is gone answers null; an instance without a current action answers false.
#include "action/ObjectAction.h"
#include "base/RefPtr.h"
#include "object/Object.h"
#include "script/InstanceNatives.h"
#include "script/ScriptFamily.h"

namespace rimo::scriptapi {

namespace {

using namespace data;

template <class Record> using Test = bool (ObjectAction::*)(Record*);

template <class Record, Test<Record> test>
bool answer(Object* object, Record* record) {
    cocos2d::RefPtr<Object> keepObject(object);
    cocos2d::RefPtr<ObjectAction> action(object->getCurrentObjectAction());
    return action && record && ((*action).*test)(record);
}

template <class Record, Test<Record> test>
bool conditionWithParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() < 1 || !args[0].isObject()) return fail(cx, args, "argument 1 must be an object");
    JS::RootedObject parameters(cx, &args[0].toObject());
    Object* object = nullptr;
    if (!thisInstance(cx, args, &object)) return false;
    if (!object) {
        args.rval().setNull();
        return true;
    }
    Record* record = Record::create(cx, parameters.address());
    // A property getter of the parameter object threw.
    if (JS_IsExceptionPending(cx)) return false;
    args.rval().setBoolean(answer<Record, test>(object, record));
    return true;
}

// A condition without parameters: its arguments are not looked at.
template <class Record, Test<Record> test>
bool conditionWithoutParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Object* object = nullptr;
    if (!thisInstance(cx, args, &object)) return false;
    if (!object) {
        args.rval().setNull();
        return true;
    }
    args.rval().setBoolean(answer<Record, test>(object, Record::create(nullptr, nullptr)));
    return true;
}

// The jump top is the instance's own flag of its last update: no action is needed to read it.
bool isJumpTop(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Object* object = nullptr;
    if (!thisInstance(cx, args, &object)) return false;
    args.rval().setNull();
    if (object) args.rval().setBoolean(object->getJumpTop());
    return true;
}

} // namespace

#define RIMO_CONDITION(name)                                                                                 \
    JS_FN("is" #name,                                                                                        \
          (conditionWithParameters<ObjectActionLinkCondition##name##Data,                                    \
                                   &ObjectAction::checkLinkCondition##name>),                                \
          0, 0)

const JSFunctionSpec kInstanceConditionFunctions[] = {
    RIMO_CONDITION(WallTouched),
    RIMO_CONDITION(WallAhead),
    RIMO_CONDITION(ObjectWallTouched),
    RIMO_CONDITION(AttackAreaTouched),
    RIMO_CONDITION(AttackAreaNear),
    RIMO_CONDITION(ObjectNear),
    RIMO_CONDITION(ObjectFacingEachOther),
    RIMO_CONDITION(ObjectFacing),
    RIMO_CONDITION(ObjectFound),
    RIMO_CONDITION(ObjectFacingDirection),
    RIMO_CONDITION(HpZero),
    RIMO_CONDITION(CameraOutOfRange),
    RIMO_CONDITION(Locked),
    RIMO_CONDITION(Probability),
    RIMO_CONDITION(SwitchVariableChanged),
    JS_FN("isAnimationFinished",
          (conditionWithoutParameters<ObjectActionLinkConditionAnimationFinishedData,
                                      &ObjectAction::checkLinkConditionAnimationFinished>),
          0, 0),
    JS_FN("isJumpTop", isJumpTop, 0, 0),
    RIMO_CONDITION(ObjectActionChanged),
    RIMO_CONDITION(SlopeTouched),
    JS_FN("isBuriedInWall",
          (conditionWithParameters<ObjectActionLinkConditionBuriedInWallData,
                                   &ObjectAction::checkLinkConditionBuriedInWallData>),
          0, 0),
    RIMO_CONDITION(ObjectHit),
    JS_FS_END,
};

// 21 natives and the end mark.
static_assert(sizeof(kInstanceConditionFunctions) / sizeof(kInstanceConditionFunctions[0]) == 22);

#undef RIMO_CONDITION

} // namespace rimo::scriptapi
