// The "execCommand..." natives of an instance handle: each runs one action command on the instance at once.
// The parameter object becomes the command's record through the record's script constructor (fields a
// script leaves out take the record's script defaults); the record goes to the instance's current action,
// which runs it as its command loop would, and the outcome becomes a result code for the loop that may run
// the script (0 done, 1 keep the command, 3 end the list for this update). No action-log line is written
// for these commands. A handle whose instance is gone answers null; an instance without a current action
// runs nothing and answers 0.
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "object/Object.h"
#include "script/InstanceNatives.h"
#include "script/ScriptFamily.h"

namespace rimo::scriptapi {

namespace {

using namespace data;

// The code the command loop takes from a script for what the command did. Only a push or pull that goes on
// keeps its command; a lock's own wish to stay is dropped; an action switch ends the list.
int resultCode(const ObjectCommandData* record, const ObjectAction::CommandOutcome& outcome) {
    if (outcome.end) return ObjectAction::kCommandResultEnd;
    const bool keeps = record->getCommandType() == ObjectCommandData::kCommandObjectPushPull && outcome.keep;
    return keeps ? ObjectAction::kCommandResultKeep : ObjectAction::kCommandResultNone;
}

// Runs the record on the instance's current action; 0 without one. Both are held during the call: the
// command may switch the action or remove the object.
int runOnCurrentAction(Object* object, ObjectCommandData* record) {
    cocos2d::RefPtr<Object> keepObject(object);
    cocos2d::RefPtr<ObjectAction> action(object->getCurrentObjectAction());
    if (!action || !record) return ObjectAction::kCommandResultNone;
    return resultCode(record, action->execCommand(record));
}

// A command with a parameter object (an array for Reset Switch/Variable).
template <class Record>
bool commandWithParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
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
    args.rval().setInt32(runOnCurrentAction(object, record));
    return true;
}

// A command without parameters: its arguments are not looked at.
template <class Record>
bool commandWithoutParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Object* object = nullptr;
    if (!thisInstance(cx, args, &object)) return false;
    if (!object) {
        args.rval().setNull();
        return true;
    }
    Record* record = Record::create(nullptr, nullptr);
    // Destroying and ending the scene need no current action: the handle's instance only has to be there.
    if (!record) {
        // nothing to run
    } else if (record->getCommandType() == ObjectCommandData::kCommandDisappear) {
        object->setLateRemove(true);
    } else if (record->getCommandType() == ObjectCommandData::kCommandSceneTerminate) {
        GameManager::getInstance()->setNeedTerminateScene(true);
    } else {
        runOnCurrentAction(object, record);
    }
    args.rval().setInt32(ObjectAction::kCommandResultNone);
    return true;
}

} // namespace

#define RIMO_COMMAND(name, Record) JS_FN("execCommand" name, commandWithParameters<Record>, 0, 0)
#define RIMO_BARE_COMMAND(name, Record) JS_FN("execCommand" name, commandWithoutParameters<Record>, 0, 0)

const JSFunctionSpec kInstanceCommandFunctions[] = {
    RIMO_COMMAND("TemplateMove", ObjectCommandTemplateMoveData),
    RIMO_COMMAND("ObjectLock", ObjectCommandObjectLockData),
    RIMO_COMMAND("ObjectCreate", ObjectCommandObjectCreateData),
    RIMO_COMMAND("ObjectChange", ObjectCommandObjectChangeData),
    RIMO_COMMAND("ObjectMove", ObjectCommandObjectMoveData),
    RIMO_COMMAND("ObjectPushPull", ObjectCommandObjectPushPullData),
    RIMO_COMMAND("LayerMove", ObjectCommandLayerMoveData),
    RIMO_COMMAND("AttackSetting", ObjectCommandAttackSettingData),
    RIMO_COMMAND("BulletFire", ObjectCommandBulletFireData),
    RIMO_BARE_COMMAND("Disappear", ObjectCommandDisappearData),
    RIMO_COMMAND("DisappearObjectRecover", ObjectCommandDisappearObjectRecoverData),
    RIMO_BARE_COMMAND("Disable", ObjectCommandDisableData),
    RIMO_COMMAND("DisableObjectEnable", ObjectCommandDisableObjectEnableData),
    RIMO_COMMAND("ObjectFilterEffect", ObjectCommandObjectFilterEffectData),
    RIMO_COMMAND("ObjectFilterEffectRemove", ObjectCommandObjectFilterEffectRemoveData),
    RIMO_COMMAND("SceneEffect", ObjectCommandSceneEffectData),
    RIMO_COMMAND("SceneEffectRemove", ObjectCommandSceneEffectRemoveData),
    RIMO_COMMAND("SceneGravityChange", ObjectCommandSceneGravityChangeData),
    RIMO_COMMAND("SceneRotateFlip", ObjectCommandSceneRotateFlipData),
    RIMO_COMMAND("CameraAreaChange", ObjectCommandCameraAreaChangeData),
    RIMO_COMMAND("SoundPlay", ObjectCommandSoundPlayData),
    RIMO_COMMAND("MessageShow", ObjectCommandMessageShowData),
    RIMO_COMMAND("ScrollMessageShow", ObjectCommandScrollMessageShowData),
    RIMO_COMMAND("EffectShow", ObjectCommandEffectShowData),
    RIMO_COMMAND("MovieShow", ObjectCommandMovieShowData),
    RIMO_COMMAND("ImageShow", ObjectCommandImageShowData),
    RIMO_COMMAND("SwitchVariableChange", ObjectCommandSwitchVariableChangeData),
    RIMO_COMMAND("SwitchVariableReset", ObjectCommandSwitchVariableResetData),
    RIMO_COMMAND("GameSpeedChange", ObjectCommandGameSpeedChangeData),
    RIMO_BARE_COMMAND("SceneTerminate", ObjectCommandSceneTerminateData),
    RIMO_COMMAND("DirectionMove", ObjectCommandDirectionMoveData),
    RIMO_COMMAND("ForthBackMoveTurn", ObjectCommandForthBackMoveTurnData),
    RIMO_COMMAND("ActionExec", ObjectCommandActionExecData),
    RIMO_COMMAND("ParticleShow", ObjectCommandParticleShowData),
    RIMO_COMMAND("Timer", ObjectCommandTimerData),
    RIMO_COMMAND("SceneShake", ObjectCommandSceneShakeData),
    RIMO_COMMAND("EffectRemove", ObjectCommandEffectRemoveData),
    RIMO_COMMAND("ParticleRemove", ObjectCommandParticleRemoveData),
    RIMO_COMMAND("LayerHide", ObjectCommandLayerHide),
    RIMO_COMMAND("LayerShow", ObjectCommandLayerShow),
    RIMO_COMMAND("LayerDisable", ObjectCommandLayerDisable),
    RIMO_COMMAND("LayerEnable", ObjectCommandLayerEnable),
    RIMO_COMMAND("SoundStop", ObjectCommandSoundStopData),
    RIMO_COMMAND("MenuShow", ObjectCommandMenuShowData),
    RIMO_COMMAND("MenuHide", ObjectCommandMenuHideData),
    RIMO_COMMAND("DisplayDirectionMove", ObjectCommandDisplayDirectionMoveData),
    RIMO_COMMAND("DFileLoad", ObjectCommandFileLoadData),
    JS_FS_END,
};

// 47 natives and the end mark.
static_assert(sizeof(kInstanceCommandFunctions) / sizeof(kInstanceCommandFunctions[0]) == 48);

#undef RIMO_COMMAND
#undef RIMO_BARE_COMMAND

} // namespace rimo::scriptapi
