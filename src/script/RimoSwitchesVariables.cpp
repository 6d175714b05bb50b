// Rimo.switches and Rimo.variables: the common switches and variables of the play state, by id and by
// name, as "switch" and "variable" child objects with getValue and setValue. The children read their id
// back from "switchId" / "variableId" at every call, so a write lands in the play state at once and the
// game sees it on the same frame.
#include "data/object/PlayData.h"
#include "script/RimoFamilies.h"
#include "script/ScriptFamily.h"

using namespace cocos2d;

namespace rimo::scriptapi {

namespace {

// Asked for anew at each use and not cached, so a child object made earlier works on whichever
// play state is current when its native runs.
data::PlayData* playData() {
    return data::PlayData::getCurrent();
}

// Null stands both for no play state and for an id without a record, so the natives below answer
// the two cases alike.
data::PlaySwitchData* findSwitch(int id) {
    return playData() ? playData()->getCommonSwitchData(id) : nullptr;
}

data::PlayVariableData* findVariable(int id) {
    return playData() ? playData()->getCommonVariableData(id) : nullptr;
}

// The id of the first record, in the list's order, whose definition has that name (bytes, case-sensitive).
template <class Record, class Definition>
int idByName(__Dictionary* list, Definition* (Record::*definitionOf)() const, const std::string& name) {
    // The name sits in the definition and not in the play record, so the idByName of
    // ScriptFamily.h, which asks the record itself, does not fit here; the member pointer says how
    // to get from one to the other.
    DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* record = dynamic_cast<Record*>(element->getObject());
        Definition* definition = record ? (record->*definitionOf)() : nullptr;
        // A record without a definition or a name is passed over. The null test on the name must
        // come first, since a std::string can't be compared with a null pointer.
        if (definition && definition->getName() && name == definition->getName())
            return static_cast<int>(record->getId());
    }
    return -1;
}

// ---------------------------------------------------------------- switch

bool switchGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!thisId(cx, args, "switchId", &id)) return false;
    // Null is the answer that stays when no record is found. It is set after thisId because a
    // failure there still needs the callee, whose slot this overwrites.
    args.rval().setNull();
    if (data::PlaySwitchData* record = findSwitch(id)) args.rval().setBoolean(record->getValue());
    return true;
}

bool switchSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    bool value = false;
    int id = 0;
    // The argument is read before the id, so a bad argument is reported first. By the flag rule 5
    // switches on, 0 switches off and 1.5 is refused.
    if (!flagArg(cx, args, 0, &value) || !thisId(cx, args, "switchId", &id)) return false;
    data::PlaySwitchData* record = findSwitch(id);
    // A read-only switch keeps its value; the call still answers true.
    if (record) record->setValue(value);
    args.rval().set(record ? JS::TrueValue() : JS::NullValue());
    return true;
}

// The class name does double duty: it is the property under which the family holds its latest
// child, and it opens the error messages, as in "switch.setValue: argument 1 must be ...". The
// engine's objects point to their JSClass, so it has to outlive them and stands at namespace
// scope.
const JSClass kSwitchClass = familyClass("switch");
const JSFunctionSpec kSwitchFunctions[] = {
    JS_FN("getValue", switchGetValue, 0, 0),
    JS_FN("setValue", switchSetValue, 0, 0),
    JS_FS_END,
};

bool switchesGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    args.rval().setNull();
    // The record is looked up before a child is made, so an unknown id answers null and leaves the
    // family's "switch" as it was: after get(3) and a get of a missing id, "switch" is still the
    // child for 3. A `this` that is no object also gives null here, not an error.
    if (!findSwitch(id) || !args.thisv().isObject()) return true;
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject child(cx, makeChild(cx, family, &kSwitchClass, kSwitchFunctions));
    // The id stored is the truncated one: get(4.8) gives a child whose "switchId" is 4.
    if (!child || !setIdProperty(cx, child, "switchId", id)) return false;
    args.rval().setObject(*child);
    return true;
}

bool switchesGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    // The member pointer also settles the template's Record and Definition types, so neither is
    // written out. Without a play state the answer is -1, the same as for an unknown name.
    const int id = playData() ? idByName(playData()->getCommonSwitchList(), &data::PlaySwitchData::getSwitchData, name)
                              : -1;
    args.rval().setInt32(id);
    return true;
}

const JSClass kSwitchesClass = familyClass("switches");
const JSFunctionSpec kSwitchesFunctions[] = {
    JS_FN("get", switchesGet, 0, 0),
    JS_FN("getIdByName", switchesGetIdByName, 0, 0),
    JS_FS_END,
};

// ---------------------------------------------------------------- variable

bool variableGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!thisId(cx, args, "variableId", &id)) return false;
    args.rval().setNull();
    // The result is held as a double even when the value is whole, so a script that hands it to a
    // native with the integer rule should apply `|0` first.
    if (data::PlayVariableData* record = findVariable(id)) args.rval().setDouble(record->getValue());
    return true;
}

bool variableSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double value = 0.0;
    int id = 0;
    // Read by the real rule, so the fraction survives: 2.5 reaches setValue as 2.5, where the
    // number rule would have made it 2.
    if (!realArg(cx, args, 0, &value) || !thisId(cx, args, "variableId", &id)) return false;
    data::PlayVariableData* record = findVariable(id);
    // A read-only variable keeps its value; a mirrored one also keeps the write for the engine's refresh.
    if (record) record->setValue(value);
    args.rval().set(record ? JS::TrueValue() : JS::NullValue());
    return true;
}

const JSClass kVariableClass = familyClass("variable");
const JSFunctionSpec kVariableFunctions[] = {
    JS_FN("getValue", variableGetValue, 0, 0),
    JS_FN("setValue", variableSetValue, 0, 0),
    JS_FS_END,
};

bool variablesGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int id = 0;
    if (!numberArg(cx, args, 0, &id)) return false;
    args.rval().setNull();
    // The record found here is tested and then dropped; the child keeps the id alone. If the
    // record is gone by the time getValue runs, the lookup finds nothing and answers null, where a
    // stored pointer would dangle.
    if (!findVariable(id) || !args.thisv().isObject()) return true;
    JS::RootedObject family(cx, &args.thisv().toObject());
    JS::RootedObject child(cx, makeChild(cx, family, &kVariableClass, kVariableFunctions));
    if (!child || !setIdProperty(cx, child, "variableId", id)) return false;
    args.rval().setObject(*child);
    return true;
}

bool variablesGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!stringArg(cx, args, 0, &name)) return false;
    // The same search as for switches, over the variable list and with the variable's own
    // definition getter.
    const int id = playData() ? idByName(playData()->getCommonVariableList(),
                                         &data::PlayVariableData::getVariableData, name)
                              : -1;
    args.rval().setInt32(id);
    return true;
}

const JSClass kVariablesClass = familyClass("variables");
const JSFunctionSpec kVariablesFunctions[] = {
    JS_FN("get", variablesGet, 0, 0),
    JS_FN("getIdByName", variablesGetIdByName, 0, 0),
    JS_FS_END,
};

// One row of the tables below: the property name scripts see and the PlayData id it stands for.
struct IdConstant {
    const char* name;
    int id;
};

// These become properties of Rimo.switches, so a script can write
// Rimo.switches.get(Rimo.switches.InitId). The strings are part of the script API: renaming one
// breaks the scripts that use it, while the numbers follow PlayData.
const IdConstant kSwitchIds[] = {
    {"InitId", data::PlayData::InitId},
    {"SaveFileId", data::PlayData::SaveFileId},
    {"LoadFileId", data::PlayData::LoadFileId},
    {"CopyFileId", data::PlayData::CopyFileId},
    {"DeleteFileId", data::PlayData::DeleteFileId},
    {"InitialCameraId", data::PlayData::InitialCameraId},
    {"LoadingSceneId", data::PlayData::LoadingSceneId},
    {"QuitTheGameId", data::PlayData::QuitTheGameId},
};

// The leading underscore lets scripts use dot access, as in Rimo.variables._1PObjectId; a name
// that starts with a digit would need brackets.
const IdConstant kVariableIds[] = {
    {"PlayerCountId", data::PlayData::PlayerCountId},
    {"_1PObjectId", data::PlayData::_1PObjectId},
    {"_2PObjectId", data::PlayData::_2PObjectId},
    {"_3PObjectId", data::PlayData::_3PObjectId},
    {"_4PObjectId", data::PlayData::_4PObjectId},
    {"_1PInstanceId", data::PlayData::_1PInstanceId},
    {"_2PInstanceId", data::PlayData::_2PInstanceId},
    {"_3PInstanceId", data::PlayData::_3PInstanceId},
    {"_4PInstanceId", data::PlayData::_4PInstanceId},
    {"_1PControllerId", data::PlayData::_1PControllerId},
    {"_2PControllerId", data::PlayData::_2PControllerId},
    {"_3PControllerId", data::PlayData::_3PControllerId},
    {"_4PControllerId", data::PlayData::_4PControllerId},
    {"PortalMoveStartTimeId", data::PlayData::PortalMoveStartTimeId},
    {"FileSlotId", data::PlayData::FileSlotId},
    {"CopyDestinationFileSlotId", data::PlayData::CopyDestinationFileSlotId},
    {"MouseXId", data::PlayData::MouseXId},
    {"MouseYId", data::PlayData::MouseYId},
};

// The family with its id constants as plain (writable) properties.
template <size_t N>
bool registerWithIds(JSContext* cx, JS::HandleObject rimo, const JSClass* cls, const JSFunctionSpec* functions,
                     const IdConstant (&ids)[N]) {
    // The family is on Rimo before its constants are set, so a failure further down returns false
    // but leaves the family there with the constants set so far.
    JS::RootedObject family(cx, defineFamily(cx, rimo, cls, functions));
    if (!family) return false;
    // The array comes in by reference with its size deduced, so a new row in a table needs no
    // count changed.
    for (const IdConstant& constant : ids) {
        JS::RootedValue value(cx, JS::Int32Value(constant.id));
        if (!JS_SetProperty(cx, family, constant.name, value)) return false;
    }
    return true;
}

} // namespace

bool registerSwitches(JSContext* cx, JS::HandleObject rimo) {
    return registerWithIds(cx, rimo, &kSwitchesClass, kSwitchesFunctions, kSwitchIds);
}

bool registerVariables(JSContext* cx, JS::HandleObject rimo) {
    return registerWithIds(cx, rimo, &kVariablesClass, kVariablesFunctions, kVariableIds);
}

} // namespace rimo::scriptapi
