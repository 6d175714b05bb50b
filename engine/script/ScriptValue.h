// A copy of a script value that C++ code can keep and look at without the script engine's headers:
// its kind and, for primitives, its content. Objects are only marked as such (hold them with
// PersistentScriptValue instead).
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

class ScriptValue {
public:
    enum class Type { Undefined, Null, Boolean, Int, Double, String, Object, Other };

    ScriptValue() = default;
    static ScriptValue undefined() { return ScriptValue(); }
    static ScriptValue null();
    static ScriptValue boolean(bool value);
    static ScriptValue integer(int value);
    static ScriptValue number(double value);
    static ScriptValue string(const std::string& utf8);
    // An object, or another kind (symbol, big integer) that has no copy here.
    static ScriptValue ofType(Type type);

    Type getType() const { return _type; }
    bool isUndefined() const { return _type == Type::Undefined; }
    bool isNull() const { return _type == Type::Null; }
    bool isBoolean() const { return _type == Type::Boolean; }
    bool isInt() const { return _type == Type::Int; }
    bool isDouble() const { return _type == Type::Double; }
    bool isNumber() const { return _type == Type::Int || _type == Type::Double; }
    bool isString() const { return _type == Type::String; }
    bool isObject() const { return _type == Type::Object; }

    bool asBool() const { return _bool; }
    int asInt() const { return _int; }
    // An integer or a double as a double; 0 for other kinds.
    double asDouble() const;
    const std::string& asString() const { return _string; }

    // Same kind and content; objects and other kinds carry no content and compare by kind alone.
    bool operator==(const ScriptValue& other) const;
    bool operator!=(const ScriptValue& other) const { return !(*this == other); }

private:
    Type _type = Type::Undefined;
    bool _bool = false;
    int _int = 0;
    double _double = 0.0;
    std::string _string;
};

NS_CC_END
