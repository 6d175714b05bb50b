// Field and list readers shared by the scene, flow, portal, tile, physics and animation records.
//
//   readField(json, key, field)     a required member: a missing one reads 0, false, empty text or none.
//   readOptional(json, key, field)  only when the member is there; otherwise the field keeps its start value.
//   readNeeded(json, key, field)    the member must be there: false (with a line in the log) when it isn't.
//
// Every list reader leaves out an element whose record can't be made and logs which one; no list ever holds
// a null slot.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "base/Array.h"
#include "base/Boxes.h"
#include "base/Dictionary.h"
#include "data/DataLog.h"
#include "data/FolderTree.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

// The value of a member as a field of type T. An 8-bit field keeps the low 8 bits of the integer; a float
// field takes any number; an enumeration takes an integer.
template <typename T> T jsonValueAs(const JsonReader& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value.toBool();
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        return static_cast<unsigned char>(value.toUint() & 0xFFu);
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return value.toUint();
    } else if constexpr (std::is_same_v<T, double>) {
        return value.toDouble();
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(value.toDouble());
    } else if constexpr (std::is_same_v<T, cocos2d::__String*>) {
        return value.toCCString();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(value.toInt());
    } else {
        static_assert(std::is_same_v<T, int>, "no reader for this field type");
        return value.toInt();
    }
}

template <typename T> void readField(const JsonReader& json, const char* key, PropertyValue<T>& field) {
    field.set(jsonValueAs<T>(json[key]));
}

template <typename T> bool readOptional(const JsonReader& json, const char* key, PropertyValue<T>& field) {
    JsonReader member = json[key];
    if (!member.isPresent()) return false;
    field.set(jsonValueAs<T>(member));
    return true;
}

// Logs the missing member of a record that can't be made without it.
inline bool memberMissing(const char* key) {
    logLine("a record lacks its member \"%s\"", key);
    return false;
}

template <typename T> bool readNeeded(const JsonReader& json, const char* key, PropertyValue<T>& field) {
    return readOptional(json, key, field) || memberMissing(key);
}

// readNeeded for each (key, field) pair in turn, stopping at the first member that is missing.
inline bool readAllNeeded(const JsonReader&) {
    return true;
}
template <typename T, typename... Rest>
bool readAllNeeded(const JsonReader& json, const char* key, PropertyValue<T>& field, Rest&... rest) {
    return readNeeded(json, key, field) && readAllNeeded(json, rest...);
}

// readField for each (key, field) pair.
inline void readAllFields(const JsonReader&) {}
template <typename T, typename... Rest>
void readAllFields(const JsonReader& json, const char* key, PropertyValue<T>& field, Rest&... rest) {
    readField(json, key, field);
    readAllFields(json, rest...);
}

// The integer at the start of text by the C library's decimal conversion (leading blanks and a sign taken,
// no digits giving 0), held to the int range.
inline int decimalKey(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Once past the int range the value stops growing: it is held to the range below.
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Calls visit(name, value) for each member of a JSON object in document order; nothing for anything else.
template <typename Visit> void forEachMember(const JsonReader& object, Visit&& visit) {
    if (!object.isObject()) return;
    for (auto it = object.value()->MemberBegin(); it != object.value()->MemberEnd(); ++it) {
        visit(it->name.GetString(), JsonReader(it->value));
    }
}

// A new array with Record::create(element, extra...) of each element, in file order.
template <typename Record, typename... Extra>
cocos2d::__Array* readRecordArray(const JsonReader& list, const char* listName, Extra&&... extra) {
    const size_t n = list.size();
    auto* array = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(n));
    for (size_t i = 0; i < n; ++i) {
        Record* record = Record::create(list.at(i).get(), extra...);
        if (!record) {
            logLine("%s: entry %zu could not be read and is left out", listName, i);
            continue;
        }
        array->addObject(record);
    }
    return array;
}

// A new dictionary with Record::create(element) of each element stored under keyOf(record), in file order;
// a repeated key replaces the earlier record and takes the last place.
template <typename Record, typename KeyOf>
cocos2d::__Dictionary* readRecordDictionary(const JsonReader& list, const char* listName, KeyOf&& keyOf) {
    auto* dict = cocos2d::__Dictionary::create();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Record* record = Record::create(list.at(i).get());
        if (!record) {
            logLine("%s: entry %zu could not be read and is left out", listName, i);
            continue;
        }
        dict->setObject(record, static_cast<intptr_t>(keyOf(record)));
    }
    return dict;
}

// A new array of engine integers, one per element (anything but a JSON integer reads 0).
inline cocos2d::__Array* readIntegerArray(const JsonReader& list) {
    auto* array = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        array->addObject(cocos2d::__Integer::create(list.at(i).toInt()));
    return array;
}

// A new array of engine doubles, one per element (anything but a JSON number reads 0).
inline cocos2d::__Array* readDoubleArray(const JsonReader& list) {
    auto* array = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        array->addObject(cocos2d::__Double::create(list.at(i).toDouble()));
    return array;
}

// The record under key of a dictionary keyed by integers, or null (also for no dictionary).
template <typename Record> Record* recordForKey(cocos2d::__Dictionary* dict, intptr_t key) {
    return dict ? static_cast<Record*>(dict->objectForKey(key)) : nullptr;
}

} // namespace rimo::data
