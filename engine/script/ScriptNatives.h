// Helpers for natives and bindings, on the script engine's own types: defining functions and properties,
// reading properties, arrays, calls and value conversions. This header brings in the script engine's
// headers: include it in .cpp files only.
//
// A native has the engine's signature
//     bool native(JSContext* cx, unsigned argc, JS::Value* vp)
// and reads its arguments through JS::CallArgsFromVp(argc, vp). It returns true on success; false with
// an exception pending (throwError) is an error the script may catch, false without one ends the running
// script silently.
#pragma once

// GCC 12 takes the engine's stack roots, which link themselves into the context, for dangling pointers.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include <jsapi.h>
#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/ValueArray.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "script/ScriptValue.h"
#include "script/ScriptingCore.h"

NS_CC_BEGIN

namespace script {

// ---- value conversions
// The number rules that natives and property readers share. Each fails, leaving *out untouched, for
// undefined, strings, objects and other kinds.
//   int:    an integer as it is; a double truncated toward zero (NaN gives 0, values beyond the int range
//           give the nearest bound); a boolean 0 or 1; null 0.
//   double: a number as it is; a boolean 0 or 1; null 0.
//   bool:   a boolean as it is; a number true when not 0; null false.
bool valueToInt(JS::HandleValue value, int* out);
bool valueToDouble(JS::HandleValue value, double* out);
bool valueToBool(JS::HandleValue value, bool* out);
// A string's text as UTF-8 (a lone surrogate becomes U+FFFD); fails for every other kind.
bool valueToUtf8(JSContext* cx, JS::HandleValue value, std::string* out);
bool stringToUtf8(JSContext* cx, JSString* string, std::string* out);
// The script's own string conversion of any value (3 gives "3", 2.5 "2.5", true "true", objects their
// toString()). It may run script code; when that throws, it fails with the exception pending.
bool valueToText(JSContext* cx, JS::HandleValue value, std::string* out);
// A script string from UTF-8 text; malformed bytes become U+FFFD. Null only when out of memory.
JSString* utf8ToString(JSContext* cx, const std::string& utf8);
bool utf8ToValue(JSContext* cx, const std::string& utf8, JS::MutableHandleValue out);
// Copies between script values and ScriptValue. An object copies as its kind alone, and a ScriptValue of
// kind Object or Other cannot be turned back (fromScriptValue fails).
ScriptValue toScriptValue(JSContext* cx, JS::HandleValue value);
bool fromScriptValue(JSContext* cx, const ScriptValue& value, JS::MutableHandleValue out);

// ---- defining
bool defineFunction(JSContext* cx, JS::HandleObject obj, const char* name, JSNative native,
                    unsigned nargs = 0, unsigned attrs = 0);
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::HandleValue value,
                    unsigned attrs = JSPROP_ENUMERATE);
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::HandleObject value,
                    unsigned attrs = JSPROP_ENUMERATE);
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, int value,
                    unsigned attrs = JSPROP_ENUMERATE);
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, double value,
                    unsigned attrs = JSPROP_ENUMERATE);
bool defineBoolProperty(JSContext* cx, JS::HandleObject obj, const char* name, bool value,
                        unsigned attrs = JSPROP_ENUMERATE);
// Only a real bool picks this overload (pointers and rooted objects would otherwise convert to bool).
template <typename T, typename = std::enable_if_t<std::is_same<T, bool>::value>>
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, T value,
                    unsigned attrs = JSPROP_ENUMERATE) {
    return defineBoolProperty(cx, obj, name, value, attrs);
}
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, const std::string& utf8,
                    unsigned attrs = JSPROP_ENUMERATE);
bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, const char* utf8,
                    unsigned attrs = JSPROP_ENUMERATE);

// ---- reading properties. A getter that throws makes the reader fail with the exception pending.
bool hasProperty(JSContext* cx, JS::HandleObject obj, const char* name);
bool getProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::MutableHandleValue out);
// By the number rules above; *out is untouched on failure.
bool getIntProperty(JSContext* cx, JS::HandleObject obj, const char* name, int* out);
bool getDoubleProperty(JSContext* cx, JS::HandleObject obj, const char* name, double* out);
bool getBoolProperty(JSContext* cx, JS::HandleObject obj, const char* name, bool* out);
// Strings only.
bool getStringProperty(JSContext* cx, JS::HandleObject obj, const char* name, std::string* out);
// Objects (functions and arrays included) only.
bool getObjectProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::MutableHandleObject out);

// ---- arrays
JSObject* newIntArray(JSContext* cx, const std::vector<int>& values);
bool isArray(JSContext* cx, JS::HandleValue value);
// False when obj is not an array.
bool getArrayLength(JSContext* cx, JS::HandleObject obj, uint32_t* length);
bool getElement(JSContext* cx, JS::HandleObject obj, uint32_t index, JS::MutableHandleValue out);

// ---- calls
// Calls obj[name] with `this` = obj. False when that is not a function (no exception then) or when the
// call fails (exception pending, left for the caller).
bool callMethod(JSContext* cx, JS::HandleObject obj, const char* name, const JS::HandleValueArray& args,
                JS::MutableHandleValue result);

// ---- failing
// Throws an Error with the printf-style message and returns false: `return script::throwError(cx, ...)`.
bool throwError(JSContext* cx, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace script

NS_CC_END
