// The conventions every native of the script API follows, and the family-object pattern, written once.
// Include it in .cpp files only: it brings in the script engine's headers.
//
// Arguments. A native reads its arguments with the readers below:
//   number   an integer as it is, a double truncated toward zero (beyond the int range: the nearest bound,
//            NaN: 0); anything else is refused;
//   integer  a 32-bit integer value only; a double is refused, even an integral one (3.0 computed at run
//            time may be held as a double: scripts pass integer literals or use `|0`);
//   real     an integer or a double;
//   string   a string, read as UTF-8;
//   flag     a boolean, or an integer (non-zero is true).
// Missing arguments are refused like wrong kinds. Read every argument before setting the result: the
// result shares its slot with the called function, which a failure names.
//
// Results and failures. A native sets its result and returns true; a record that is not there is not a
// failure (the result is null, -1 or false as the family says). A wrong or missing argument is the only
// failure: the reader throws a TypeError that names the native ("switches.get: argument 1 must be a
// number") and the native returns false at once. The script stops there unless it catches the error, and
// an uncaught one becomes a line of the action-log console through the error reporter.
//
// Families. A family object ("switches", "images", ...) is an object of a class of its own whose class name
// is its property name, defined on its parent (Rimo, or for a nested family the child that owns it) as an
// enumerable, read-only, permanent property, with its natives from a table:
//
//     bool get(JSContext* cx, unsigned argc, JS::Value* vp);         // the family's natives
//     const JSClass kFamily = rimo::scriptapi::familyClass("switches");
//     const JSFunctionSpec kFamilyFunctions[] = {JS_FN("get", get, 0, 0), JS_FS_END};
//     JS::RootedObject family(cx, rimo::scriptapi::defineFamily(cx, parent, &kFamily, kFamilyFunctions));
//
// Every function reports a length of 0 (no declared argument count). A family's `get` makes a fresh child
// object of the child's class ("switch") with makeChild, which also leaves it as the family's property of
// the child's kind until the next successful get; the child's descriptive properties are defined with
// defineChildProperty (enumerable, permanent) and its identifying property ("switchId") is set with
// setIdProperty (a plain assignment). Child natives keep no native state: they read the identifying
// property back from `this` at every call with thisId. getIdByName compares names byte for byte (idByName);
// getIdList answers an array of the ids (setIntArray) taken from a list (listIds) or a folder tree (treeIds).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Dictionary.h"
#include "data/FolderTree.h"
#include "script/ScriptNatives.h"

namespace rimo::data {
class ProjectData;
}

namespace rimo::scriptapi {

// ---- arguments. Each reader fails, with the TypeError pending, when argument `index` (0-based) is missing
// or of another kind; *out is then untouched.
bool numberArg(JSContext* cx, const JS::CallArgs& args, unsigned index, int* out);
bool integerArg(JSContext* cx, const JS::CallArgs& args, unsigned index, int* out);
bool realArg(JSContext* cx, const JS::CallArgs& args, unsigned index, double* out);
bool stringArg(JSContext* cx, const JS::CallArgs& args, unsigned index, std::string* out);
bool flagArg(JSContext* cx, const JS::CallArgs& args, unsigned index, bool* out);

// ---- failing. Throws a TypeError "<class>.<native>: <why>" and returns false: `return fail(cx, args, "...")`.
// The class is that of `this` (the family or child object).
bool fail(JSContext* cx, const JS::CallArgs& args, const std::string& why);

// ---- families and children
// A family or child class: the given class name, no flags, the engine's default hooks, no finaliser.
constexpr JSClass familyClass(const char* name) {
    return JSClass{name, 0, nullptr, nullptr, nullptr, nullptr};
}
// Makes the family object and defines it on parent under the class name. Null (exception pending) on failure.
JSObject* defineFamily(JSContext* cx, JS::HandleObject parent, const JSClass* familyClass,
                       const JSFunctionSpec* functions);
// A new child object of the class with its functions, also defined on `family` under the class name. The
// property is enumerable and read-only but configurable, so that the next get can replace it.
JSObject* makeChild(JSContext* cx, JS::HandleObject family, const JSClass* childClass,
                    const JSFunctionSpec* functions);
// A descriptive property of a child: enumerable and permanent, not read-only.
template <typename T>
bool defineChildProperty(JSContext* cx, JS::HandleObject child, const char* name, const T& value) {
    return cocos2d::script::defineProperty(cx, child, name, value, JSPROP_ENUMERATE | JSPROP_PERMANENT);
}
// The identifying property of a child ("switchId"): a plain assignment.
bool setIdProperty(JSContext* cx, JS::HandleObject child, const char* name, int id);
// Reads the identifying property back from `this` by the number rule; fails (TypeError) when `this` is no
// object or the property is no number.
bool thisId(JSContext* cx, const JS::CallArgs& args, const char* name, int* out);
// The same without failing, for the natives that answer an empty list instead: false, with no exception
// pending, when `this` is no object or the property is missing or no number.
bool thisIdIfAny(JSContext* cx, const JS::CallArgs& args, const char* name, int* out);
// makeChild on the family `this`; null, with a TypeError pending, when `this` is no object.
JSObject* newChild(JSContext* cx, const JS::CallArgs& args, const JSClass* childClass,
                   const JSFunctionSpec* functions = nullptr);
// A nested family: a family object on a child (defineFamily) that carries the ids of its owners. Each pair
// {to, from} copies the child's property `from`, which must be a number, to the family's property `to`
// (enumerable, permanent). Null when the family can't be made or a property is no number.
JSObject* defineNested(JSContext* cx, JS::HandleObject child, const JSClass* familyClass,
                       const JSFunctionSpec* functions,
                       std::initializer_list<std::pair<const char*, const char*>> copies);

// ---- the records the families read
// The running game's project data; null when no game has one.
data::ProjectData* projectData();
// A new array of the ids as the result; false only when the array could not be made.
bool setIntArray(JSContext* cx, const JS::CallArgs& args, const std::vector<int>& ids);

// The id of every record of a list (a dictionary in list order), folders included.
template <class Record> std::vector<int> listIds(cocos2d::__Dictionary* list) {
    std::vector<int> ids;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        if (auto* record = dynamic_cast<Record*>(element->getObject())) ids.push_back(static_cast<int>(record->getId()));
    }
    return ids;
}
// Appends the id of every entry of a folder tree that is not a folder: depth first, each entry before its
// children, in list order.
template <class Record> void treeIds(cocos2d::__Dictionary* list, std::vector<int>& ids, int depth = 0) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* record = dynamic_cast<Record*>(element->getObject());
        if (!record) continue;
        if (!record->getFolder()) ids.push_back(static_cast<int>(record->getId()));
        if (depth < data::MaxFolderDepth) treeIds<Record>(record->getChildren(), ids, depth + 1);
    }
}
// The id of the first record of a list whose name has the same bytes, or -1.
template <class Record> int idByName(cocos2d::__Dictionary* list, const std::string& name) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* record = dynamic_cast<Record*>(element->getObject());
        if (record && name == record->getName()) return static_cast<int>(record->getId());
    }
    return -1;
}

} // namespace rimo::scriptapi
