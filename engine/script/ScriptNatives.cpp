/*
 * Moves data between the script engine and C++: numbers, booleans and text in both directions,
 * plus property, array and call access that reports failure by returning false or null. The typed
 * property readers fetch through getProperty into a rooted value and pass it to the matching
 * valueTo function, so the conversion rules live in one place. Text crosses as UTF-8 through
 * stringToUtf8 and utf8ToString. No state is kept here, but a failure may leave an exception
 * pending on the context: a throwing getter does, a value of the wrong kind does not.
 */
#include "script/ScriptNatives.h"

#include <js/String.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

NS_CC_BEGIN

namespace script {

namespace {

// Casting a double outside the int range is undefined behaviour in C++, so NaN and both bounds are
// handled before the cast. 2.9 gives 2, -2.9 gives -2, 1e10 gives 2147483647 and minus infinity
// gives -2147483648.
int truncateToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d); // truncates toward zero
}

} // namespace

// Needs no context because it never coerces: strings and objects are refused, so no script code
// runs and no exception is raised. Integers and doubles are separate kinds in the engine, hence
// the two number branches.
bool valueToInt(JS::HandleValue value, int* out) {
    if (value.isInt32()) {
        *out = value.toInt32();
    } else if (value.isDouble()) {
        *out = truncateToInt(value.toDouble());
    } else if (value.isBoolean()) {
        *out = value.toBoolean() ? 1 : 0;
    } else if (value.isNull()) {
        *out = 0;
    } else {
        return false;
    }
    return true;
}

// isNumber covers both the integer and the double form. NaN and infinities pass through unchanged,
// so a caller that needs a finite number must test for it.
bool valueToDouble(JS::HandleValue value, double* out) {
    if (value.isNumber()) {
        *out = value.toNumber();
    } else if (value.isBoolean()) {
        *out = value.toBoolean() ? 1.0 : 0.0;
    } else if (value.isNull()) {
        *out = 0.0;
    } else {
        return false;
    }
    return true;
}

// Numbers are compared with 0.0, so -0.0 gives false, while NaN, which equals nothing, gives true.
bool valueToBool(JS::HandleValue value, bool* out) {
    if (value.isBoolean()) {
        *out = value.toBoolean();
    } else if (value.isNumber()) {
        *out = value.toNumber() != 0.0;
    } else if (value.isNull()) {
        *out = false;
    } else {
        return false;
    }
    return true;
}

// *out is assigned only once the whole text is converted, so a failure leaves it as it was. A null
// string fails without raising an exception.
bool stringToUtf8(JSContext* cx, JSString* string, std::string* out) {
    if (!string) return false;
    JS::RootedString rooted(cx, string);
    // A string built by concatenation may be stored in pieces; the conversion needs it as one run
    // of characters. Flattening can allocate and so trigger a collection, which is why the string
    // is rooted first.
    JSLinearString* linear = JS_EnsureLinearString(cx, rooted);
    if (!linear) return false;
    // Exact length, so that strings holding NUL characters survive.
    size_t length = JS::GetDeflatedUTF8StringLength(linear);
    std::string text(length, '\0');
    if (length > 0) {
        size_t written = JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(&text[0], length));
        text.resize(written);
    }
    *out = std::move(text);
    return true;
}

// The kind is tested first because toString on a value is only valid for strings. The number 3
// fails here, where valueToText gives "3".
bool valueToUtf8(JSContext* cx, JS::HandleValue value, std::string* out) {
    if (!value.isString()) return false;
    return stringToUtf8(cx, value.toString(), out);
}

bool valueToText(JSContext* cx, JS::HandleValue value, std::string* out) {
    JS::RootedString string(cx, JS::ToString(cx, value));
    if (!string) return false;
    return stringToUtf8(cx, string, out);
}

// Tries the strict conversion first and falls back to the lossy one only for malformed input.
// Running out of memory returns at once with its exception still pending.
JSString* utf8ToString(JSContext* cx, const std::string& utf8) {
    JSString* string = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(utf8.data(), utf8.size()));
    if (string || JS_IsThrowingOutOfMemory(cx)) return string;
    // Malformed UTF-8: keep what can be read, with replacement characters.
    JS_ClearPendingException(cx);
    size_t length = 0;
    // The lossy conversion hands back a raw buffer that the caller must free, so a
    // UniqueTwoByteChars takes it over at once. length counts UTF-16 units, not bytes: the two
    // bytes of an e with an acute accent give 1.
    JS::UniqueTwoByteChars chars(JS::LossyUTF8CharsToNewTwoByteCharsZ(
                                     cx, JS::UTF8Chars(utf8.data(), utf8.size()), &length, js::MallocArena)
                                     .get());
    if (!chars) return nullptr;
    // The move passes ownership of the buffer to the engine.
    return JS_NewUCString(cx, std::move(chars), length);
}

bool utf8ToValue(JSContext* cx, const std::string& utf8, JS::MutableHandleValue out) {
    JSString* string = utf8ToString(cx, utf8);
    if (!string) return false;
    out.setString(string);
    return true;
}

ScriptValue toScriptValue(JSContext* cx, JS::HandleValue value) {
    if (value.isUndefined()) return ScriptValue::undefined();
    if (value.isNull()) return ScriptValue::null();
    if (value.isBoolean()) return ScriptValue::boolean(value.toBoolean());
    if (value.isInt32()) return ScriptValue::integer(value.toInt32());
    if (value.isDouble()) return ScriptValue::number(value.toDouble());
    if (value.isString()) {
        std::string text;
        if (stringToUtf8(cx, value.toString(), &text)) return ScriptValue::string(text);
        // This function has no way to report failure, so a string that cannot be copied becomes
        // Other and its exception is dropped.
        JS_ClearPendingException(cx);
        return ScriptValue::ofType(ScriptValue::Type::Other);
    }
    if (value.isObject()) return ScriptValue::ofType(ScriptValue::Type::Object);
    return ScriptValue::ofType(ScriptValue::Type::Other);
}

bool fromScriptValue(JSContext* cx, const ScriptValue& value, JS::MutableHandleValue out) {
    switch (value.getType()) {
    case ScriptValue::Type::Undefined:
        out.setUndefined();
        return true;
    case ScriptValue::Type::Null:
        out.setNull();
        return true;
    case ScriptValue::Type::Boolean:
        out.setBoolean(value.asBool());
        return true;
    case ScriptValue::Type::Int:
        out.setInt32(value.asInt());
        return true;
    case ScriptValue::Type::Double:
        out.setDouble(value.asDouble());
        return true;
    case ScriptValue::Type::String:
        return utf8ToValue(cx, value.asString(), out);
    // Object and Other end here, with out untouched and no exception raised.
    default:
        return false;
    }
}

bool defineFunction(JSContext* cx, JS::HandleObject obj, const char* name, JSNative native, unsigned nargs,
                    unsigned attrs) {
    return JS_DefineFunction(cx, obj, name, native, nargs, attrs) != nullptr;
}

bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::HandleValue value,
                    unsigned attrs) {
    return JS_DefineProperty(cx, obj, name, value, attrs);
}

bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::HandleObject value,
                    unsigned attrs) {
    return JS_DefineProperty(cx, obj, name, value, attrs);
}

bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, int value, unsigned attrs) {
    return JS_DefineProperty(cx, obj, name, static_cast<int32_t>(value), attrs);
}

bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, double value, unsigned attrs) {
    return JS_DefineProperty(cx, obj, name, value, attrs);
}

// The value is boxed as a boolean first. A bare bool would be promoted to the engine's integer
// overload, and scripts would see 1 instead of true.
bool defineBoolProperty(JSContext* cx, JS::HandleObject obj, const char* name, bool value, unsigned attrs) {
    JS::RootedValue v(cx, JS::BooleanValue(value));
    return JS_DefineProperty(cx, obj, name, v, attrs);
}

bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, const std::string& utf8,
                    unsigned attrs) {
    JS::RootedValue v(cx);
    return utf8ToValue(cx, utf8, &v) && JS_DefineProperty(cx, obj, name, v, attrs);
}

bool defineProperty(JSContext* cx, JS::HandleObject obj, const char* name, const char* utf8, unsigned attrs) {
    // Building the std::string selects the other overload; passing the plain pointer on would make
    // this function call itself without end. Null text defines an empty string.
    return defineProperty(cx, obj, name, std::string(utf8 ? utf8 : ""), attrs);
}

// False means either that the property is absent or that the lookup failed; in the second case the
// exception stays pending.
bool hasProperty(JSContext* cx, JS::HandleObject obj, const char* name) {
    bool found = false;
    return obj && JS_HasProperty(cx, obj, name, &found) && found;
}

// A missing property is not a failure: the read succeeds with undefined, which the typed readers
// then refuse as a wrong kind.
bool getProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::MutableHandleValue out) {
    if (!obj || !name) return false;
    return JS_GetProperty(cx, obj, name, out);
}

bool getIntProperty(JSContext* cx, JS::HandleObject obj, const char* name, int* out) {
    JS::RootedValue v(cx);
    return getProperty(cx, obj, name, &v) && valueToInt(v, out);
}

bool getDoubleProperty(JSContext* cx, JS::HandleObject obj, const char* name, double* out) {
    JS::RootedValue v(cx);
    return getProperty(cx, obj, name, &v) && valueToDouble(v, out);
}

bool getBoolProperty(JSContext* cx, JS::HandleObject obj, const char* name, bool* out) {
    JS::RootedValue v(cx);
    return getProperty(cx, obj, name, &v) && valueToBool(v, out);
}

bool getStringProperty(JSContext* cx, JS::HandleObject obj, const char* name, std::string* out) {
    JS::RootedValue v(cx);
    return getProperty(cx, obj, name, &v) && valueToUtf8(cx, v, out);
}

bool getObjectProperty(JSContext* cx, JS::HandleObject obj, const char* name, JS::MutableHandleObject out) {
    JS::RootedValue v(cx);
    if (!getProperty(cx, obj, name, &v) || !v.isObject()) return false;
    out.set(&v.toObject());
    return true;
}

// The array stays rooted while its elements are defined, since each definition may allocate. The
// result is a bare pointer, so the caller must root it before anything else can trigger a
// collection.
JSObject* newIntArray(JSContext* cx, const std::vector<int>& values) {
    JS::RootedObject array(cx, JS::NewArrayObject(cx, values.size()));
    if (!array) return nullptr;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!JS_DefineElement(cx, array, static_cast<uint32_t>(i), static_cast<int32_t>(values[i]),
                              JSPROP_ENUMERATE))
            return nullptr;
    }
    return array;
}

bool isArray(JSContext* cx, JS::HandleValue value) {
    bool result = false;
    // IsArrayObject returns whether the test worked and puts the answer in result, so both must be
    // true.
    return value.isObject() && JS::IsArrayObject(cx, value, &result) && result;
}

bool getArrayLength(JSContext* cx, JS::HandleObject obj, uint32_t* length) {
    bool array = false;
    if (!obj || !JS::IsArrayObject(cx, obj, &array) || !array) return false;
    return JS::GetArrayLength(cx, obj, length);
}

// Works on any object, not just arrays. An index past the end normally succeeds with undefined.
bool getElement(JSContext* cx, JS::HandleObject obj, uint32_t index, JS::MutableHandleValue out) {
    return obj && JS_GetElement(cx, obj, index, out);
}

bool callMethod(JSContext* cx, JS::HandleObject obj, const char* name, const JS::HandleValueArray& args,
                JS::MutableHandleValue result) {
    JS::RootedValue function(cx);
    if (!getProperty(cx, obj, name, &function)) return false;
    if (!function.isObject() || !JS::IsCallable(&function.toObject())) return false;
    // Dereferencing obj is valid here because getProperty has already failed for a null object.
    JS::RootedValue thisValue(cx, JS::ObjectValue(*obj));
    return JS::Call(cx, thisValue, function, args, result);
}

// The message is cut to 1023 bytes plus the terminating NUL.
bool throwError(JSContext* cx, const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The finished message goes in as an argument, because a percent sign in it would otherwise be
    // read as a format directive.
    JS_ReportErrorUTF8(cx, "%s", message);
    return false;
}

} // namespace script

NS_CC_END
