// Shared machinery of the data records. The property pairs: one macro declares a protected member with a
// virtual getter and setter. For a pointer to a reference-counted object the member retains what it holds:
// the setter retains the new value and releases the old one, destroying the record releases it, and a copy
// of the record holds a reference of its own.
#pragma once

#include <new>
#include <type_traits>

#include "base/Boxes.h"
#include "base/Ref.h"

namespace rimo::data {

template <typename T, typename Enable = void> class PropertyValue {
public:
    const T& get() const { return _value; }
    void set(const T& value) { _value = value; }

private:
    T _value{};
};

template <typename T>
class PropertyValue<T*, std::enable_if_t<std::is_base_of_v<cocos2d::Ref, std::remove_cv_t<T>>>> {
public:
    PropertyValue() = default;
    // A copy shares the object and holds a reference of its own to it.
    PropertyValue(const PropertyValue& other) { set(other._value); }
    PropertyValue& operator=(const PropertyValue& other) {
        set(other._value);
        return *this;
    }
    ~PropertyValue() { CC_SAFE_RELEASE(_value); }

    T* get() const { return _value; }
    void set(T* value) {
        if (_value == value) return;
        CC_SAFE_RETAIN(value);
        CC_SAFE_RELEASE(_value);
        _value = value;
    }

private:
    T* _value = nullptr;
};

// The characters of an engine string, "" for none.
inline const char* textChars(const cocos2d::__String* text) {
    return text ? text->getCString() : "";
}

// The second half of every static create(): runs init on the new record, hands it to the autorelease pool
// on success and deletes it on failure (null). Call as finishCreate(new (std::nothrow) T(), [&](T* r) {...}).
template <typename T, typename Init> T* finishCreate(T* record, Init&& init) {
    if (record && init(record)) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

} // namespace rimo::data

// Declares the member _varName and the virtual pair get<FunName>() const / set<FunName>(value).
#define RIMO_PROPERTY(varType, varName, funName)                                                             \
protected:                                                                                                   \
    ::rimo::data::PropertyValue<varType> _##varName;                                                         \
                                                                                                             \
public:                                                                                                      \
    virtual varType get##funName() const {                                                                   \
        return _##varName.get();                                                                             \
    }                                                                                                        \
    virtual void set##funName(varType var) {                                                                 \
        _##varName.set(var);                                                                                 \
    }

// Adds to a text property the non-virtual form get<FunName>() that returns its characters ("" for none).
#define RIMO_TEXT_CHARS(varName, funName)                                                                    \
public:                                                                                                      \
    const char* get##funName() {                                                                             \
        return ::rimo::data::textChars(_##varName.get());                                                    \
    }
