// Value: a tagged value (number, text, list or map) for settings-style data.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Macros.h"

NS_CC_BEGIN

class Value;
// Value is only declared at this point, which is enough to name these container types. The class
// can then hold lists and maps of itself because it keeps them behind shared_ptr.
typedef std::vector<Value> ValueVector;
typedef std::unordered_map<std::string, Value> ValueMap;
typedef std::unordered_map<int, Value> ValueMapIntKey;

class Value {
public:
    enum class Type { NONE = 0, BYTE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value() = default;
    // The scalar constructors set the tag and the matching union member together; the two must
    // always agree.
    explicit Value(unsigned char v) : _type(Type::BYTE) { _num.byteVal = v; }
    explicit Value(int v) : _type(Type::INTEGER) { _num.intVal = v; }
    explicit Value(unsigned int v) : _type(Type::UNSIGNED) { _num.unsignedVal = v; }
    explicit Value(float v) : _type(Type::FLOAT) { _num.floatVal = v; }
    explicit Value(double v) : _type(Type::DOUBLE) { _num.doubleVal = v; }
    explicit Value(bool v) : _type(Type::BOOLEAN) { _num.boolVal = v; }
    // A null pointer gives an empty text of kind STRING, not a NONE value, so isNull() is false
    // for it.
    explicit Value(const char* v) : _type(Type::STRING), _str(v ? v : "") {}
    explicit Value(const std::string& v) : _type(Type::STRING), _str(v) {}
    // The container constructors copy their argument into a new object, so later changes to the
    // caller's list or map don't show here.
    explicit Value(const ValueVector& v) : _type(Type::VECTOR), _vec(std::make_shared<ValueVector>(v)) {}
    explicit Value(const ValueMap& v) : _type(Type::MAP), _map(std::make_shared<ValueMap>(v)) {}
    explicit Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP), _intMap(std::make_shared<ValueMapIntKey>(v)) {}
    // The member initializers have already made this a valid NONE value when the assignment runs,
    // so copying is written just once, in operator=.
    Value(const Value& other) { *this = other; }
    // Being noexcept lets std::vector<Value> move its elements when it grows; otherwise it would
    // copy each one, nested containers included.
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;

    bool operator==(const Value& v) const;
    bool operator!=(const Value& v) const { return !(*this == v); }

    // Conversions between the scalar kinds and text; lists and maps convert to 0 / "".
    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The list or map held; a Value of another kind becomes an empty one of this kind.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    // Tests the kind, not the content: Value(0) and Value("") are not null.
    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }
    std::string getDescription() const;

private:
    void reset(Type type);

    // Says which of the fields below holds the data; a union member may only be read under its own
    // tag.
    Type _type = Type::NONE;
    union {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
    } _num{};
    std::string _str;
    // Containers are deep-copied on assignment; shared_ptr only keeps Value small and movable.
    std::shared_ptr<ValueVector> _vec;
    std::shared_ptr<ValueMap> _map;
    std::shared_ptr<ValueMapIntKey> _intMap;
};

NS_CC_END
