/*
 * Implements a variant whose _type says which number, string or container it holds. Reading it as
 * another scalar type converts, often by way of asDouble, and leaves the value as it was. Asking a
 * non-const Value for a container is different: it goes through reset, which discards contents of
 * another type. The const versions return a shared empty container instead.
 */
#include "base/Value.h"

#include <cstdlib>
#include <limits>
#include <sstream>

NS_CC_BEGIN

const Value Value::Null;

namespace {
// Out-of-range and NaN doubles have no integer value; converting them directly is undefined.
template <typename Int> Int toInteger(double d) {
    if (!(d == d)) return 0;
    // The limits are caught before the cast: 1e10 as int gives 2147483647, and -1.0 as unsigned
    // gives 0.
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}
} // namespace

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    _type = other._type;
    _num = other._num;
    _str = other._str;
    // Copies the elements into a new container; sharing the pointer would let a change in one
    // Value show in the other.
    _vec = other._vec ? std::make_shared<ValueVector>(*other._vec) : nullptr;
    _map = other._map ? std::make_shared<ValueMap>(*other._map) : nullptr;
    _intMap = other._intMap ? std::make_shared<ValueMapIntKey>(*other._intMap) : nullptr;
    return *this;
}

bool Value::operator==(const Value& v) const {
    // No conversion takes place: integer 1 and double 1.0 are unequal.
    if (_type != v._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _num.byteVal == v._num.byteVal;
    case Type::INTEGER: return _num.intVal == v._num.intVal;
    case Type::UNSIGNED: return _num.unsignedVal == v._num.unsignedVal;
    case Type::FLOAT: return _num.floatVal == v._num.floatVal;
    case Type::DOUBLE: return _num.doubleVal == v._num.doubleVal;
    case Type::BOOLEAN: return _num.boolVal == v._num.boolVal;
    case Type::STRING: return _str == v._str;
    case Type::VECTOR: return asValueVector() == v.asValueVector();
    case Type::MAP: return asValueMap() == v.asValueMap();
    case Type::INT_KEY_MAP: return asIntKeyMap() == v.asIntKeyMap();
    }
    return false;
}

// The common path for the other scalar readers. Null and containers give 0, as does a string that
// doesn't start with a number.
double Value::asDouble() const {
    switch (_type) {
    case Type::BYTE: return _num.byteVal;
    case Type::INTEGER: return _num.intVal;
    case Type::UNSIGNED: return _num.unsignedVal;
    case Type::FLOAT: return _num.floatVal;
    case Type::DOUBLE: return _num.doubleVal;
    case Type::BOOLEAN: return _num.boolVal ? 1.0 : 0.0;
    case Type::STRING: return std::atof(_str.c_str());
    default: return 0.0;
    }
}

// Goes through int and keeps the low eight bits, so integer 300 reads as 44.
unsigned char Value::asByte() const { return static_cast<unsigned char>(asInt()); }

int Value::asInt() const {
    switch (_type) {
    case Type::INTEGER: return _num.intVal;
    case Type::UNSIGNED: return static_cast<int>(_num.unsignedVal);
    case Type::STRING: return std::atoi(_str.c_str());
    default: return toInteger<int>(asDouble());
    }
}

unsigned int Value::asUnsignedInt() const {
    switch (_type) {
    case Type::UNSIGNED: return _num.unsignedVal;
    // Wraps instead of clamping: integer -1 gives 4294967295, whereas double -1.0 gives 0.
    case Type::INTEGER: return static_cast<unsigned int>(_num.intVal);
    case Type::STRING: return static_cast<unsigned int>(std::strtoul(_str.c_str(), nullptr, 10));
    default: return toInteger<unsigned int>(asDouble());
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (_type) {
    case Type::BOOLEAN: return _num.boolVal;
    // Only these three spellings are false; "0.0" and "False" are true.
    case Type::STRING: return !(_str.empty() || _str == "0" || _str == "false");
    // Null and containers are false here, even a filled container, because asDouble gives 0 for
    // them.
    default: return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    std::ostringstream os;
    switch (_type) {
    case Type::STRING: return _str;
    // Without the cast the stream would write a character: 65 would come out as A.
    case Type::BYTE: os << static_cast<int>(_num.byteVal); break;
    case Type::INTEGER: os << _num.intVal; break;
    case Type::UNSIGNED: os << _num.unsignedVal; break;
    // Streams write six significant digits by default, so 1234567 becomes 1.23457e+06.
    case Type::FLOAT: os << _num.floatVal; break;
    case Type::DOUBLE: os << _num.doubleVal; break;
    case Type::BOOLEAN: return _num.boolVal ? "true" : "false";
    default: return std::string();
    }
    return os.str();
}

void Value::reset(Type type) {
    // The same type keeps its contents, so repeated calls to asValueVector reach the same
    // elements.
    if (_type == type) return;
    *this = Value();
    _type = type;
}

ValueVector& Value::asValueVector() {
    reset(Type::VECTOR);
    // A Value that has just changed type has no container yet, so one is made on first use.
    if (!_vec) _vec = std::make_shared<ValueVector>();
    return *_vec;
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference stays valid after the call.
    static const ValueVector empty;
    return (_type == Type::VECTOR && _vec) ? *_vec : empty;
}

ValueMap& Value::asValueMap() {
    reset(Type::MAP);
    if (!_map) _map = std::make_shared<ValueMap>();
    return *_map;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return (_type == Type::MAP && _map) ? *_map : empty;
}

ValueMapIntKey& Value::asIntKeyMap() {
    reset(Type::INT_KEY_MAP);
    if (!_intMap) _intMap = std::make_shared<ValueMapIntKey>();
    return *_intMap;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    static const ValueMapIntKey empty;
    return (_type == Type::INT_KEY_MAP && _intMap) ? *_intMap : empty;
}

// Builds readable text by recursion: a vector of 1 and the string a gives [1, "a"]. Quotes inside
// strings are not escaped.
std::string Value::getDescription() const {
    switch (_type) {
    case Type::NONE: return "null";
    case Type::VECTOR: {
        std::string s = "[";
        for (size_t i = 0; i < asValueVector().size(); ++i) s += (i ? ", " : "") + asValueVector()[i].getDescription();
        return s + "]";
    }
    case Type::MAP: {
        std::string s = "{";
        bool first = true;
        for (auto& kv : asValueMap()) {
            s += (first ? "" : ", ") + kv.first + ": " + kv.second.getDescription();
            first = false;
        }
        return s + "}";
    }
    case Type::INT_KEY_MAP: {
        std::string s = "{";
        bool first = true;
        for (auto& kv : asIntKeyMap()) {
            s += (first ? "" : ", ") + std::to_string(kv.first) + ": " + kv.second.getDescription();
            first = false;
        }
        return s + "}";
    }
    case Type::STRING: return "\"" + _str + "\"";
    default: return asString();
    }
}

NS_CC_END
