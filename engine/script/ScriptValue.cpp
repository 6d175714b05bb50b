/*
 * Builds and compares tagged copies of script values. The factories go through ofType, which sets
 * the kind, and then fill the one field that kind uses; the other fields keep their defaults.
 */
#include "script/ScriptValue.h"

NS_CC_BEGIN

ScriptValue ScriptValue::null() {
    return ofType(Type::Null);
}

ScriptValue ScriptValue::boolean(bool value) {
    ScriptValue v = ofType(Type::Boolean);
    v._bool = value;
    return v;
}

ScriptValue ScriptValue::integer(int value) {
    ScriptValue v = ofType(Type::Int);
    v._int = value;
    return v;
}

ScriptValue ScriptValue::number(double value) {
    ScriptValue v = ofType(Type::Double);
    v._double = value;
    return v;
}

ScriptValue ScriptValue::string(const std::string& utf8) {
    ScriptValue v = ofType(Type::String);
    v._string = utf8;
    return v;
}

ScriptValue ScriptValue::ofType(Type type) {
    ScriptValue v;
    v._type = type;
    return v;
}

// Goes by the kind, not the fields: integer(3) gives 3.0, but boolean(true) gives 0.0.
double ScriptValue::asDouble() const {
    if (_type == Type::Int) return _int;
    if (_type == Type::Double) return _double;
    return 0.0;
}

bool ScriptValue::operator==(const ScriptValue& other) const {
    // Kinds are compared before content, so integer(1) and number(1.0) are unequal.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::Boolean:
        return _bool == other._bool;
    case Type::Int:
        return _int == other._int;
    case Type::Double:
        return _double == other._double;
    case Type::String:
        return _string == other._string;
    default:
        return true;
    }
}

NS_CC_END
