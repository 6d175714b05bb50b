/*
 * Holds the argument readers, the error throwing and the object builders that the script natives
 * share. A reader or thisId checks the kind of a value and converts it; on a wrong kind it goes
 * through fail, which throws a TypeError naming the native and answers false for the native to
 * pass on. Objects are built by defineFamily, whose property on the parent is fixed, or by
 * makeChild, whose property can be replaced; defineNested and newChild build on these two. No
 * state is kept here: a child's identity lives in its script properties, and the project is asked
 * from GameManager at each call.
 */
#include "script/ScriptFamily.h"

#include <js/ErrorReport.h>
#include <js/Object.h>
#include <jsfriendapi.h>

#include "app/GameManager.h"

namespace rimo::scriptapi {

namespace {

// "<class>.<native>" of the running native, for messages.
std::string nativeName(JSContext* cx, const JS::CallArgs& args) {
    // Stands in when `this` is no object, so a getCount called without its object is reported as
    // "Rimo.getCount".
    std::string owner = "Rimo";
    if (args.thisv().isObject()) owner = JS::GetClass(&args.thisv().toObject())->name;
    std::string name = "?";
    // The callee shares its slot with the result: a native that set its result first has lost it.
    JSFunction* fn = args.calleev().isObject() ? JS_GetObjectFunction(&args.calleev().toObject()) : nullptr;
    // The name stays "?" when the callee is lost or the function has no name.
    if (fn) {
        JS::RootedString id(cx, JS_GetFunctionId(fn));
        if (id) cocos2d::script::stringToUtf8(cx, id, &name);
    }
    return owner + "." + name;
}

// One message, the text itself, thrown as a TypeError at the script's current line.
const JSErrorFormatString kTypeError = {"TypeError", "{0}", 1, JSEXN_TYPEERR};
// The engine calls this to look up the format of an error number. There is one format, so the
// number is ignored; the result must stay valid after the return, which the namespace-scope
// constant does.
const JSErrorFormatString* typeErrorFormat(void*, unsigned) {
    return &kTypeError;
}

bool badArgument(JSContext* cx, const JS::CallArgs& args, unsigned index, const char* kind) {
    // Indexes count from 0 in the code and from 1 in the message: index 0 is reported as "argument
    // 1".
    return fail(cx, args, "argument " + std::to_string(index + 1) + " must be " + kind);
}

} // namespace

bool fail(JSContext* cx, const JS::CallArgs& args, const std::string& why) {
    // The text goes in as the argument for "{0}" and not as the format, so braces inside it stay
    // as they are.
    JS_ReportErrorNumberUTF8(cx, typeErrorFormat, nullptr, 0, (nativeName(cx, args) + ": " + why).c_str());
    return false;
}

bool numberArg(JSContext* cx, const JS::CallArgs& args, unsigned index, int* out) {
    if (index >= args.length() || !args[index].isNumber()) return badArgument(cx, args, index, "a number");
    return cocos2d::script::valueToInt(args[index], out);
}

bool integerArg(JSContext* cx, const JS::CallArgs& args, unsigned index, int* out) {
    if (index >= args.length() || !args[index].isInt32()) return badArgument(cx, args, index, "an integer");
    *out = args[index].toInt32();
    return true;
}

bool realArg(JSContext* cx, const JS::CallArgs& args, unsigned index, double* out) {
    if (index >= args.length() || !args[index].isNumber()) return badArgument(cx, args, index, "a number");
    *out = args[index].toNumber();
    return true;
}

bool stringArg(JSContext* cx, const JS::CallArgs& args, unsigned index, std::string* out) {
    if (index >= args.length() || !args[index].isString()) return badArgument(cx, args, index, "a string");
    return cocos2d::script::valueToUtf8(cx, args[index], out);
}

bool flagArg(JSContext* cx, const JS::CallArgs& args, unsigned index, bool* out) {
    if (index < args.length() && args[index].isBoolean()) {
        *out = args[index].toBoolean();
        return true;
    }
    // A double is not accepted, even a whole one held as a double; -1 counts as true like any
    // other non-zero integer.
    if (index < args.length() && args[index].isInt32()) {
        *out = args[index].toInt32() != 0;
        return true;
    }
    return badArgument(cx, args, index, "a boolean or an integer");
}

JSObject* defineFamily(JSContext* cx, JS::HandleObject parent, const JSClass* familyClass,
                       const JSFunctionSpec* functions) {
    JS::RootedObject family(cx, JS_NewObject(cx, familyClass));
    // A null table is allowed and gives an object that just holds properties, as Rimo.settings
    // does.
    if (!family || (functions && !JS_DefineFunctions(cx, family, functions))) return nullptr;
    // Read-only and permanent together mean that a second family of the same name can't be defined
    // on the same parent, so this runs once per parent object.
    if (!JS_DefineProperty(cx, parent, familyClass->name, family,
                           JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT)) {
        return nullptr;
    }
    // The pointer leaves its root here; callers put it into a RootedObject before the next engine
    // call that may collect garbage.
    return family;
}

JSObject* makeChild(JSContext* cx, JS::HandleObject family, const JSClass* childClass,
                    const JSFunctionSpec* functions) {
    JS::RootedObject child(cx, JS_NewObject(cx, childClass));
    if (!child || (functions && !JS_DefineFunctions(cx, child, functions))) return nullptr;
    // Not permanent: a permanent read-only property can't be defined again, and the next get must.
    if (!JS_DefineProperty(cx, family, childClass->name, child, JSPROP_ENUMERATE | JSPROP_READONLY)) return nullptr;
    return child;
}

bool setIdProperty(JSContext* cx, JS::HandleObject child, const char* name, int id) {
    JS::RootedValue value(cx, JS::Int32Value(id));
    return JS_SetProperty(cx, child, name, value);
}

bool thisId(JSContext* cx, const JS::CallArgs& args, const char* name, int* out) {
    if (!args.thisv().isObject()) return fail(cx, args, "called without its object");
    JS::RootedObject self(cx, &args.thisv().toObject());
    JS::RootedValue value(cx);
    // When the read itself fails, as when a getter throws, that exception is already pending and
    // is passed on without a message of its own. A property that is merely missing reads as
    // undefined and fails the number test below.
    if (!JS_GetProperty(cx, self, name, &value)) return false;
    if (!value.isNumber()) return fail(cx, args, std::string("its \"") + name + "\" is not a number");
    return cocos2d::script::valueToInt(value, out);
}

bool thisIdIfAny(JSContext* cx, const JS::CallArgs& args, const char* name, int* out) {
    if (!args.thisv().isObject()) return false;
    JS::RootedObject self(cx, &args.thisv().toObject());
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, self, name, &value) || !value.isNumber() || !cocos2d::script::valueToInt(value, out)) {
        // Drops what a throwing getter left behind; when the property was just no number there is
        // nothing pending and this does nothing.
        JS_ClearPendingException(cx);
        return false;
    }
    return true;
}

JSObject* newChild(JSContext* cx, const JS::CallArgs& args, const JSClass* childClass,
                   const JSFunctionSpec* functions) {
    if (!args.thisv().isObject()) {
        fail(cx, args, "called without its object");
        return nullptr;
    }
    JS::RootedObject family(cx, &args.thisv().toObject());
    return makeChild(cx, family, childClass, functions);
}

JSObject* defineNested(JSContext* cx, JS::HandleObject child, const JSClass* familyClass,
                       const JSFunctionSpec* functions,
                       std::initializer_list<std::pair<const char*, const char*>> copies) {
    JS::RootedObject family(cx, defineFamily(cx, child, familyClass, functions));
    if (!family) return nullptr;
    // The ids are copied once, when the family is made: a later write to the child's own id does
    // not reach the nested family.
    for (const auto& [to, from] : copies) {
        JS::RootedValue value(cx);
        int id = 0;
        if (!JS_GetProperty(cx, child, from, &value) || !value.isNumber() || !cocos2d::script::valueToInt(value, &id) ||
            !defineChildProperty(cx, family, to, id))
            return nullptr;
    }
    return family;
}

data::ProjectData* projectData() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getProjectData() : nullptr;
}

bool setIntArray(JSContext* cx, const JS::CallArgs& args, const std::vector<int>& ids) {
    // The array is not rooted, so nothing that may collect garbage can come between making it and
    // storing it in the result, which keeps it alive.
    JSObject* list = cocos2d::script::newIntArray(cx, ids);
    if (!list) return false;
    args.rval().setObject(*list);
    return true;
}

} // namespace rimo::scriptapi
