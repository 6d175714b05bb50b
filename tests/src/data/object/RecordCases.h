// The command and link-condition record classes as tables: for each class its type code, its parameter
// member, and each plain field with its key, kind, script default and the value a project file without
// the member gives. The tests drive every class through these tables in both forms.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "data/object/ObjectActionLinkConditionData.h"
#include "data/object/ObjectCommandData.h"

namespace rimo::data::test {

// The kind picks how fullValueText writes a field in JSON and which number fullValue expects back.
// It does not affect the getter, which yields a double for all three kinds. A new kind needs a
// branch in both functions; without one they fall through to "null" and 0.0, and the written and
// expected values no longer agree.
enum class Kind { Int, Bool, Double };

// One plain field with the class type erased: values of all three kinds are held as double, so a
// whole record can be compared as one vector of numbers. Record fills this aggregate by position
// in its brace lists, so reordering these members silently changes what the lists mean, above all
// for the two neighbouring doubles.
struct FieldCase {
    // The pointer is stored, not the text, so the string must outlive the table; the tables pass
    // string literals. objectText writes the key between quotes without escaping.
    const char* key;
    Kind kind;
    // Expected from the script form when the object does not give the field. Bool fields use 0 and
    // 1, matching what static_cast<double> makes of a bool getter.
    double scriptDefault;
    // Zero for fields added through i, b, d and effect. Only Record::optional sets another value.
    double jsonAbsent; // a project file without the member
    // Takes the base pointer and casts down to the class the case was built for. A record of
    // another class gives NaN, and since NaN equals nothing, not even itself, such a mix-up fails
    // a comparison by == instead of passing by chance.
    std::function<double(const cocos2d::Ref*)> get;
};

// Everything a test needs to drive one record class without naming it. The class-specific work
// sits behind function pointers and std::function, so cases of unrelated classes fit in one
// vector. Record<T> builds it; a default-constructed case has null pointers and no fields.
struct RecordCase {
    // Written into the project-file element by elementText and looked up by findCase. Codes are
    // unique only within one table: 0 is templateMove among the commands and wallTouched among the
    // conditions.
    int code = 0;
    // Points at the object that typeid yields, which lives until the program ends, so no ownership
    // is involved. Compare the type_info objects themselves, not their addresses, because one type
    // may have more than one such object.
    const std::type_info* type = nullptr;
    const char* parameterKey = nullptr; // null: the record has no parameter member
    // The order matters: a field's index selects its full value, and all the value vectors follow
    // this order. Inserting a field in the middle shifts the numbers of the Int and Double fields
    // after it in the text and in the expectation alike. The list is empty for a record with no
    // plain fields.
    std::vector<FieldCase> fields;
    // The script creator; null when the class has none.
    cocos2d::Ref* (*createFromScript)(void* context, void* object) = nullptr;
    // A copy by the copy constructor, and one by assignment to a new record; both owned by the caller.
    cocos2d::Ref* (*copy)(const cocos2d::Ref*) = nullptr;
    cocos2d::Ref* (*assign)(const cocos2d::Ref*) = nullptr;
    // The script form takes the start values whatever the object holds.
    bool scriptReadsNothing = false;
};

// Builds the RecordCase of class T.
template <class T> class Record {
public:
    // Sets up what each case has: code, type, parameter member and both copy functions. T
    // therefore needs a default constructor, a copy constructor and copy assignment. The script
    // creator stays null until script() is called. The parameter key is kept as a pointer, so it
    // must be a literal or live as long as the case.
    Record(int code, const char* parameterKey) {
        _case.code = code;
        _case.type = &typeid(T);
        _case.parameterKey = parameterKey;
        // The cast to a reference throws std::bad_cast for a record of another class, where a
        // pointer cast would give null and then be dereferenced. The lambda captures nothing,
        // which is what lets it convert to the plain function pointer in RecordCase.
        _case.copy = [](const cocos2d::Ref* r) -> cocos2d::Ref* { return new T(dynamic_cast<const T&>(*r)); };
        // The target starts out default-constructed. A field that the assignment did not carry
        // over would keep its start value, so comparing fieldValues of source and result shows it,
        // provided the source holds something else, as a record with full values does for its
        // numbers.
        _case.assign = [](const cocos2d::Ref* r) -> cocos2d::Ref* {
            auto* t = new T();
            *t = dynamic_cast<const T&>(*r);
            return t;
        };
    }

    // R is deduced from the getter, so the table need not repeat its return type; it only has to
    // convert to double. The fixed 0.0 means that a project file without the member is expected to
    // give 0 even where the script default differs: an objectId of -1 from a script is 0 from such
    // a file.
    template <class R> Record& i(const char* key, R (T::*get)() const, double scriptDefault) {
        return add(key, Kind::Int, scriptDefault, 0.0, get);
    }
    // Same path as i, but the kind makes the full text write true, for which the getter must then
    // return 1. A script default of 1 still goes with 0 for an absent member, as with
    // takeOverSwitches.
    template <class R> Record& b(const char* key, R (T::*get)() const, double scriptDefault) {
        return add(key, Kind::Bool, scriptDefault, 0.0, get);
    }
    // The kind adds a fraction to the full value, for example 101.25 at index 1, so a reader or
    // copy that cut the value down to an integer would give 101 and be noticed.
    template <class R> Record& d(const char* key, R (T::*get)() const, double scriptDefault) {
        return add(key, Kind::Double, scriptDefault, 0.0, get);
    }
    // A field that a project file reads only when present: jsonAbsent is its start value.
    template <class R>
    Record& optional(const char* key, Kind kind, R (T::*get)() const, double scriptDefault,
                     double jsonAbsent) {
        // Both expectations come from the caller, since a member that is read only when present
        // leaves the start value alone. An objectId entered as -1, -1 stays -1, where i would
        // expect 0. With 0, 0 the stored case is the same as one from b or i, so there the choice
        // only records how the member is read.
        return add(key, kind, scriptDefault, jsonAbsent, get);
    }
    // A field of the filter effect that the record holds.
    template <class R> Record& effect(const char* key, R (FilterEffect::*get)() const, double scriptDefault) {
        // Goes through two objects: the record, then the filter effect it holds. The getter
        // belongs to FilterEffect, so add, which takes getters of T, cannot be used. As a member
        // template this is compiled only for classes that call it, so other record classes need no
        // getFilterEffect.
        _case.fields.push_back({key, Kind::Int, scriptDefault, 0.0, [get](const cocos2d::Ref* r) {
                                    auto* t = dynamic_cast<const T*>(r);
                                    // Both failures give NaN: a record of another class and a
                                    // record without a filter effect. A creator that forgot to
                                    // build the effect therefore shows up as wrong values, not as
                                    // a crash on a null pointer.
                                    return t && t->getFilterEffect()
                                               ? static_cast<double>((t->getFilterEffect()->*get)())
                                               : std::nan("");
                                }});
        return *this;
    }
    // Call this only for classes that have create(context, object). Members of a class template
    // are compiled on use, so a class without that function still works with Record as long as its
    // chain leaves script() out; createFromScript then stays null and has to be tested before it
    // is called.
    Record& script() {
        _case.createFromScript = [](void* context, void* object) -> cocos2d::Ref* {
            // The two pointers are passed on untouched and in this order. The result converts to
            // the base pointer, so a test can hand it straight to fieldValues.
            return T::create(context, object);
        };
        return *this;
    }
    // Marks a class for which an object full of values still has to give scriptDefaults, not
    // fullValues. In the two tables only soundStop sets it. It changes nothing about
    // createFromScript, so script() is needed as well.
    Record& scriptReadsNothing() {
        _case.scriptReadsNothing = true;
        return *this;
    }

    // Implicit on purpose of use: a chain ends in a Record&, and this conversion lets it go
    // straight into push_back or a return statement. It copies the case out while the temporary
    // Record still exists, so no reference to that temporary remains afterwards.
    operator RecordCase() const { return _case; }

private:
    // The common end of i, b, d and optional. It wraps the typed getter in a lambda that accepts
    // the base pointer, and returns the builder so that calls can be chained. The call order
    // becomes the field order.
    template <class R>
    Record& add(const char* key, Kind kind, double scriptDefault, double jsonAbsent, R (T::*get)() const) {
        // The getter is captured by value, so the lambda does not depend on the builder, which is
        // gone once the case has been copied into the table.
        _case.fields.push_back({key, kind, scriptDefault, jsonAbsent, [get](const cocos2d::Ref* r) {
                                    auto* t = dynamic_cast<const T*>(r);
                                    // Conversion to double is exact for 32-bit integers and for
                                    // bool, so these can be compared for equality without a
                                    // tolerance.
                                    return t ? static_cast<double>((t->*get)()) : std::nan("");
                                }});
        return *this;
    }

    // Filled step by step by the chained calls and handed out as a copy by the conversion
    // operator.
    RecordCase _case;
};

// The fields of a record in table order.
inline std::vector<double> fieldValues(const RecordCase& c, const cocos2d::Ref* record) {
    // Index n here belongs to the same field as index n of scriptDefaults, jsonAbsentValues and
    // fullValues, so the result can be compared with each of them directly. A record of the wrong
    // class gives NaN for its fields. A case without fields gives an empty vector, which says
    // nothing about the record's class.
    std::vector<double> values;
    for (const FieldCase& f : c.fields)
        values.push_back(f.get(record));
    return values;
}

// What fieldValues should return for a script-made record whose object gives none of the fields.
// For bulletFire this is -1, -1. It is filled in for cases without a script creator too, where
// there is no script form to compare it with.
inline std::vector<double> scriptDefaults(const RecordCase& c) {
    std::vector<double> values;
    for (const FieldCase& f : c.fields)
        values.push_back(f.scriptDefault);
    return values;
}

// What fieldValues should return when the project file leaves the fields out. For sceneRotateFlip
// this is 1, 0, 0, 0, 0, 0, 0, while its script defaults end in 300: type is read only when
// present and keeps its 1, but duration300 falls to 0.
inline std::vector<double> jsonAbsentValues(const RecordCase& c) {
    std::vector<double> values;
    for (const FieldCase& f : c.fields)
        values.push_back(f.jsonAbsent);
    return values;
}

// A distinct value for field index of a kind: what the full cases give every field.
inline std::string fullValueText(Kind kind, size_t index) {
    // The index is the field's position in the case. At index 3 an Int gives 103, a Double 103.25
    // and a Bool true. Numbers thus differ from field to field, so two swapped numeric members are
    // noticed; Bool fields all share the one value true.
    switch (kind) {
    case Kind::Int:
        // Starting at 100 keeps the numbers clear of the small defaults such as -2, -1, 0, 1 and
        // 5, so a field left at one of those is not mistaken for one that was read.
        return std::to_string(100 + index);
    case Kind::Double:
        // A quarter has an exact binary form, so the parsed text equals the sum in fullValue bit
        // for bit. A fraction such as .1 would make exact comparison depend on rounding.
        return std::to_string(100 + index) + ".25";
    case Kind::Bool:
        return "true";
    }
    // Reached only for a value outside the enumerators. The text is still valid JSON, so the
    // object around it would parse.
    return "null";
}

// The number that a getter should give after reading the text from fullValueText for the same kind
// and index. The two functions must change together: 100 + index, 100.25 + index, and true read
// back as 1.
inline double fullValue(Kind kind, size_t index) {
    switch (kind) {
    case Kind::Int:
        return 100.0 + index;
    case Kind::Double:
        return 100.25 + index;
    case Kind::Bool:
        return 1.0;
    }
    // Counterpart of the "null" in fullValueText; not reached for the three kinds.
    return 0.0;
}

// The expectation that goes with objectText(c, fullValueText), as both count the fields from 0 in
// table order. For wallTouched, with an Int, a Bool and an Int, it is 100, 1, 102.
inline std::vector<double> fullValues(const RecordCase& c) {
    std::vector<double> values;
    for (size_t i = 0; i < c.fields.size(); ++i)
        values.push_back(fullValue(c.fields[i].kind, i));
    return values;
}

// An object literal with every field of the case, each written by text(kind, index).
inline std::string objectText(const RecordCase& c, const std::function<std::string(Kind, size_t)>& text) {
    // For layerHide with fullValueText the result is {"exceptFlag": true, "layerIndex": 101}. A
    // case without fields gives {}. Passing another function lets a test write other values, for
    // example by kind alone, while keys and order still come from the table.
    std::string out = "{";
    for (size_t i = 0; i < c.fields.size(); ++i) {
        // The comma goes before each field but the first, which leaves none after the last one,
        // where JSON does not allow it.
        if (i) out += ", ";
        // The returned text is inserted as it is, so it must be a complete JSON value; a string
        // has to bring its own quotes. The std::string around the first quote is needed because
        // two character pointers cannot be added.
        out += std::string("\"") + c.fields[i].key + "\": " + text(c.fields[i].kind, i);
    }
    return out + "}";
}

// A project-file element of the case: its base members and, when given, the parameter member.
inline std::string elementText(const RecordCase& c, const char* typeKey, const std::string& parameters) {
    // The caller names the type member, so the same function serves commands and conditions. The
    // code comes from the case, so the element selects the class that the case describes. The id
    // is fixed at 7, a value tests can look for in the base members.
    std::string out = std::string("{\"id\": 7, \"") + typeKey + "\": " + std::to_string(c.code);
    // An empty text means that the parameter member is left out altogether, while "{}" writes it
    // with nothing inside; these are two different inputs for a reader. The null test also keeps a
    // null key from being appended to the string, which would be undefined.
    if (c.parameterKey && !parameters.empty())
        out += std::string(", \"") + c.parameterKey + "\": " + parameters;
    return out + "}";
}

// A parsed JSON text that lives as long as the object.
class Json {
public:
    // A constructor cannot use the fatal ASSERT macros of GoogleTest, because they return from the
    // function with a value-less return that constructors do not allow there. EXPECT_TRUE marks
    // the test as failed but carries on, so the code after it still runs with whatever the
    // document then holds.
    explicit Json(const std::string& text) {
        // Handed to the parser by address and printed together with the source text when the parse
        // fails, so the failure shows which generated text was at fault.
        std::string error;
        EXPECT_TRUE(JsonReader::parse(text, _doc, &error)) << error << " in " << text;
    }
    // The reference is valid only while this object lives. Keep the Json in a named variable when
    // the value is used beyond a single expression.
    const JsonValue& value() const { return _doc; }

private:
    JsonDocument _doc;
};

// Classes of the same shape.
template <class T> RecordCase layerCase(int code, const char* key) {
    // Shared by the four commands with codes 46 to 49, which have the same two fields and differ
    // only in class, code and key. A field added here is expected of all four. layerMove is not
    // among them, as it has no exceptFlag.
    return Record<T>(code, key)
        .script()
        .b("exceptFlag", &T::getExceptFlag, 0)
        .i("layerIndex", &T::getLayerIndex, -1);
}

// Used for wallTouched and wallAhead. The opposite conditions noWall and noWallAhead are entered
// separately because they have only wallBit and no script creator.
template <class T> RecordCase wallCase(int code, const char* key) {
    return Record<T>(code, key)
        .script()
        .i("wallBit", &T::getWallBit, 0)
        .b("useTileGroup", &T::getUseTileGroup, 0)
        .i("tileGroup", &T::getTileGroup, 0);
}

// For conditions whose fields are just this object selector. Others, such as objectFound and
// objectHit, hold the same three next to further fields and list them in full, so a change of
// these defaults has to be made there too. By default a script gives -1 for group and id, a
// project file without them 0.
template <class T> RecordCase selectorCase(int code, const char* key) {
    return Record<T>(code, key)
        .script()
        .i("objectType", &T::getObjectType, 0)
        .i("objectGroup", &T::getObjectGroup, -1)
        .i("objectId", &T::getObjectId, -1);
}

// The removal of effects or particles: idKey names the effect or particle.
template <class T>
RecordCase removalCase(int code, const char* key, const char* idKey, int (T::*getId)() const) {
    // The id getter is passed in because its name differs between the two classes, while the other
    // three getters are found by name on T. idKey and getId must refer to the same field, as
    // nothing else ties them together. The id defaults to -2 here, unlike the -1 of
    // targetObjectId.
    return Record<T>(code, key)
        .script()
        .i(idKey, getId, -2)
        .i("targetObjectId", &T::getTargetObjectId, -1)
        .i("targetObjectGroup", &T::getTargetObjectGroup, -1)
        .i("targettingType", &T::getTargettingType, 5);
}

// Built on the first call and shared by all callers; the function is inline, so the whole program
// has a single table. C++11 makes that first initialisation thread-safe. The lambda is called on
// the spot, which allows the vector to be const after it has been filled. Pointers into it, as
// findCase returns them, stay valid while the program runs.
inline const std::vector<RecordCase>& commandCases() {
    static const std::vector<RecordCase> cases = [] {
        // Entries are in ascending code order for the reader; the lookup does not rely on it. The
        // codes have gaps (14 to 16, 22, 36 and 37), so a code is not an index into the vector.
        // Each block has its own scope so that the alias T can be used again for the next class.
        std::vector<RecordCase> v;
        {
            using T = ObjectCommandTemplateMoveData;
            // Several script defaults here are not zero: moveType is 2, the durations are 300 and
            // fallFromStep is 1. All of them fall to 0 when a project file has no such member, so
            // the two forms start from different settings.
            v.push_back(Record<T>(0, "templateMove")
                            .script()
                            .i("moveType", &T::getMoveType, 2)
                            .b("horizontalMoveStartRight", &T::getHorizontalMoveStartRight, 0)
                            .i("horizontalMoveDuration300", &T::getHorizontalMoveDuration300, 300)
                            .b("horizontalInfinite", &T::getHorizontalInfinite, 0)
                            .b("verticalMoveStartDown", &T::getVerticalMoveStartDown, 0)
                            .i("verticalMoveDuration300", &T::getVerticalMoveDuration300, 300)
                            .b("verticalInfinite", &T::getVerticalInfinite, 0)
                            .i("randomMoveDuration300", &T::getRandomMoveDuration300, 300)
                            .i("randomMoveStop300", &T::getRandomMoveStop300, 300)
                            .b("nearPlayerLockedPlayerPrior", &T::getNearPlayerLockedPlayerPrior, 0)
                            .b("apartNearPlayerLockedPlayerPrior", &T::getApartNearPlayerLockedPlayerPrior, 0)
                            .b("fallFromStep", &T::getFallFromStep, 1)
                            .b("ignoreOtherObjectWallArea", &T::getIgnoreOtherObjectWallArea, 0)
                            .b("ignoreWall", &T::getIgnoreWall, 0));
        }
        {
            using T = ObjectCommandObjectLockData;
            // compareVariableOperator defaults to 2 here but to 0 in the switchVariableChanged
            // condition, although the names match, so the lines cannot be copied from one to the
            // other. compareValue is the only Double; at index 13 its full value is 113.25.
            v.push_back(
                Record<T>(1, "objectLock")
                    .script()
                    .b("lockTouchedObject", &T::getLockTouchedObject, 0)
                    .b("lockViewportLightObject", &T::getLockViewportLightObject, 0)
                    .b("lockObjectOnScreen", &T::getLockObjectOnScreen, 0)
                    .b("lockObjectTouchedByThisObjectAttack", &T::getLockObjectTouchedByThisObjectAttack, 0)
                    .i("objectType", &T::getObjectType, 0)
                    .i("objectGroup", &T::getObjectGroup, -1)
                    .i("objectId", &T::getObjectId, -1)
                    .i("useType", &T::getUseType, 2)
                    .i("switchId", &T::getSwitchId, -1)
                    .i("switchCondition", &T::getSwitchCondition, 0)
                    .i("variableId", &T::getVariableId, -1)
                    .i("compareVariableOperator", &T::getCompareVariableOperator, 2)
                    .i("compareValueType", &T::getCompareValueType, 0)
                    .d("compareValue", &T::getCompareValue, 0)
                    .i("compareVariableObjectId", &T::getCompareVariableObjectId, -1)
                    .i("compareVariableId", &T::getCompareVariableId, -1)
                    .i("compareVariableQualifierId", &T::getCompareVariableQualifierId, -1));
        }
        {
            using T = ObjectCommandObjectCreateData;
            // The first seven fields are the same as in objectChange, with the same defaults.
            // probability is 100 from a script that does not give it, but 0 from a project file
            // without it.
            v.push_back(Record<T>(2, "objectCreate")
                            .script()
                            .i("objectId", &T::getObjectId, -1)
                            .i("createPosition", &T::getCreatePosition, 0)
                            .b("useConnect", &T::getUseConnect, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0)
                            .d("probability", &T::getProbability, 100)
                            .b("childObject", &T::getChildObject, 0)
                            .b("useRotation", &T::getUseRotation, 0)
                            .b("lowerPriority", &T::getLowerPriority, 0)
                            .b("gridMagnet", &T::getGridMagnet, 0));
        }
        {
            using T = ObjectCommandObjectChangeData;
            // Both takeOver flags are on by default in the script form and off when a project file
            // leaves them out, so the origin of the record decides what an unset flag means.
            v.push_back(Record<T>(3, "objectChange")
                            .script()
                            .i("objectId", &T::getObjectId, -1)
                            .i("createPosition", &T::getCreatePosition, 0)
                            .b("useConnect", &T::getUseConnect, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0)
                            .d("probability", &T::getProbability, 100)
                            .b("takeOverSwitches", &T::getTakeOverSwitches, 1)
                            .b("takeOverVariables", &T::getTakeOverVariables, 1));
        }
        {
            using T = ObjectCommandObjectMoveData;
            // useObjectParameter and dispWhileMoving are the two flags with a script default of 1.
            // An absent member still gives 0 for them, as b has no way to say otherwise.
            v.push_back(Record<T>(4, "objectMove")
                            .script()
                            .i("moveType", &T::getMoveType, 0)
                            .d("angle", &T::getAngle, 0)
                            .i("moveDistance", &T::getMoveDistance, 128)
                            .i("posX", &T::getPosX, 0)
                            .i("posY", &T::getPosY, 0)
                            .i("centerObjectId", &T::getCenterObjectId, -1)
                            .i("centerQualifierId", &T::getCenterQualifierId, -1)
                            .i("centerAdjustX", &T::getCenterAdjustX, 0)
                            .i("centerAdjustY", &T::getCenterAdjustY, 0)
                            .b("useObjectParameter", &T::getUseObjectParameter, 1)
                            .d("changeMoveSpeed", &T::getChangeMoveSpeed, 100)
                            .i("moveDuration300", &T::getMoveDuration300, 300)
                            .i("targettingType", &T::getTargettingType, 0)
                            .i("targetObjectGroup", &T::getTargetObjectGroup, -1)
                            .i("targetObjectId", &T::getTargetObjectId, -1)
                            .i("targetQualifierId", &T::getTargetQualifierId, -1)
                            .i("excludeObjectGroupBit", &T::getExcludeObjectGroupBit, 0)
                            .b("fitDispDirToMoveDir", &T::getFitDispDirToMoveDir, 0)
                            .b("dispWhileMoving", &T::getDispWhileMoving, 1)
                            .b("stopActionWhileMoving", &T::getStopActionWhileMoving, 0)
                            .b("stopAnimWhileMoving", &T::getStopAnimWhileMoving, 0)
                            .b("finalGridMagnet", &T::getFinalGridMagnet, 0));
        }
        {
            using T = ObjectCommandObjectPushPullData;
            // effectValue, nearValue and farValue share the script default 100, so defaults alone
            // would not reveal a mix-up between them. The full values do: 112, 114.25 and 115.25
            // at indices 12, 14 and 15.
            v.push_back(Record<T>(5, "objectPushPull")
                            .script()
                            .i("directionType", &T::getDirectionType, 0)
                            .d("angle", &T::getAngle, 0)
                            .b("rectangle", &T::getRectangle, 1)
                            .i("rectangleDistance", &T::getRectangleDistance, 64)
                            .i("rectangleHeight", &T::getRectangleHeight, 64)
                            .i("circleDistance", &T::getCircleDistance, 64)
                            .i("arcAngle", &T::getArcAngle, 360)
                            .b("effectRangeBaseConnect", &T::getEffectRangeBaseConnect, 0)
                            .i("effectRangeBaseConnectId", &T::getEffectRangeBaseConnectId, -1)
                            .i("effectDirectionType", &T::getEffectDirectionType, 0)
                            .d("effectDirection", &T::getEffectDirection, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("effectValue", &T::getEffectValue, 100)
                            .b("distanceEffect", &T::getDistanceEffect, 0)
                            .d("nearValue", &T::getNearValue, 100)
                            .d("farValue", &T::getFarValue, 100)
                            .b("oneTimeEffect", &T::getOneTimeEffect, 0)
                            .i("targettingType", &T::getTargettingType, 0)
                            .i("targetObjectGroup", &T::getTargetObjectGroup, -1)
                            .i("targetObjectId", &T::getTargetObjectId, -1)
                            .i("targetQualifierId", &T::getTargetQualifierId, -1)
                            .i("excludeObjectGroupBit", &T::getExcludeObjectGroupBit, 0));
        }
        {
            using T = ObjectCommandParentChildChangeData;
            // No script() here, so createFromScript is null and only the project-file form and the
            // copies can be tested. The script defaults are all 0, including targetObjectId and
            // connectId, which default to -1 in many of the commands that scripts can create.
            v.push_back(Record<T>(6, "parentChildChange")
                            .i("relation", &T::getRelation, 0)
                            .i("targettingType", &T::getTargettingType, 0)
                            .i("targetObjectId", &T::getTargetObjectId, 0)
                            .b("ignorePlayerObject", &T::getIgnorePlayerObject, 0)
                            .b("ignoreEnemyObject", &T::getIgnoreEnemyObject, 0)
                            .b("changeTimingPosition", &T::getChangeTimingPosition, 0)
                            .i("connectId", &T::getConnectId, 0)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0));
        }
        {
            using T = ObjectCommandLayerMoveData;
            v.push_back(Record<T>(7, "layerMove").script().i("layerIndex", &T::getLayerIndex, -1));
        }
        {
            using T = ObjectCommandAttackSettingData;
            // attributePresetId is 1 from a script and 0 from a project file without it. The same
            // pair holds for the attackAreaTouched and attackAreaNear conditions.
            v.push_back(Record<T>(8, "attackSetting")
                            .script()
                            .d("attackChange", &T::getAttackChange, 100)
                            .b("hitObjectFlag", &T::getHitObjectFlag, 0)
                            .i("objectGroupBit", &T::getObjectGroupBit, 0)
                            .b("hitTileFlag", &T::getHitTileFlag, 0)
                            .i("tileGroupBit", &T::getTileGroupBit, 0)
                            .i("attributeType", &T::getAttributeType, 0)
                            .i("attributePresetId", &T::getAttributePresetId, 1)
                            .i("attributeValue", &T::getAttributeValue, 0));
        }
        {
            using T = ObjectCommandBulletFireData;
            v.push_back(Record<T>(9, "bulletFire")
                            .script()
                            .i("bulletId", &T::getBulletId, -1)
                            .i("connectId", &T::getConnectId, -1));
        }
        // Null as the key means that elementText writes just the id and the type, whatever
        // parameters it is given. With no fields, the value vectors are empty and compare equal,
        // so for this record the type is what a test can tell apart. Codes 12 and 35 work the same
        // way.
        v.push_back(Record<ObjectCommandDisappearData>(10, nullptr).script());
        {
            using T = ObjectCommandDisappearObjectRecoverData;
            // Entered through optional because the start value -1 survives an absent member. With
            // i the table would expect 0, which is a different object id. disableObjectEnable
            // follows the same rule.
            v.push_back(Record<T>(11, "disappearObjectRecover")
                            .script()
                            .optional("objectId", Kind::Int, &T::getObjectId, -1, -1));
        }
        v.push_back(Record<ObjectCommandDisableData>(12, nullptr).script());
        {
            using T = ObjectCommandDisableObjectEnableData;
            v.push_back(Record<T>(13, "disableObjectEnable")
                            .script()
                            .optional("objectId", Kind::Int, &T::getObjectId, -1, -1));
        }
        {
            using T = ObjectCommandObjectFilterEffectData;
            using E = FilterEffect;
            // All sixteen fields live in the filter effect, not in the record, so the getters come
            // from E and go through effect(). If the record holds no filter effect, each of them
            // reads as NaN. The absent value is 0 throughout, also for the strengths and colours
            // that a script starts at 100 and 255.
            v.push_back(Record<T>(17, "objectFilterEffect")
                            .script()
                            .effect("effectType", &E::getEffectType, 0)
                            .effect("noise", &E::getNoise, 100)
                            .effect("mosaic", &E::getMosaic, 100)
                            .effect("monochrome", &E::getMonochrome, 100)
                            .effect("sepia", &E::getSepia, 100)
                            .effect("negaPosiReverse", &E::getNegaPosiReverse, 100)
                            .effect("defocus", &E::getDefocus, 100)
                            .effect("chromaticAberration", &E::getChromaticAberration, 100)
                            .effect("darkness", &E::getDarkness, 100)
                            .effect("imageId", &E::getImageId, -1)
                            .effect("imageTransparency", &E::getImageTransparency, 0)
                            .effect("fillA", &E::getFillA, 255)
                            .effect("fillR", &E::getFillR, 255)
                            .effect("fillG", &E::getFillG, 255)
                            .effect("fillB", &E::getFillB, 255)
                            .effect("duration300", &E::getDuration300, 300));
        }
        {
            using T = ObjectCommandObjectFilterEffectRemoveData;
            // duration300 belongs to the record itself here, so it uses i, unlike the member of
            // the same name in objectFilterEffect, which is read from the held effect.
            v.push_back(Record<T>(18, "objectFilterEffectRemove")
                            .script()
                            .i("removeBit", &T::getRemoveBit, 0)
                            .i("duration300", &T::getDuration300, 300));
        }
        {
            // The filter effect it holds has tests of its own.
            using T = ObjectCommandSceneEffectData;
            v.push_back(Record<T>(19, "sceneEffect").script().i("layerIndex", &T::getLayerIndex, -1));
        }
        {
            using T = ObjectCommandSceneEffectRemoveData;
            v.push_back(Record<T>(20, "sceneEffectRemove")
                            .script()
                            .i("layerIndex", &T::getLayerIndex, -1)
                            .i("removeBit", &T::getRemoveBit, 0)
                            .i("duration300", &T::getDuration300, 300));
        }
        {
            using T = ObjectCommandSceneGravityChangeData;
            v.push_back(Record<T>(21, "sceneGravityChange")
                            .script()
                            .d("gravity", &T::getGravity, 100)
                            .d("direction", &T::getDirection, 180)
                            .i("duration300", &T::getDuration300, 300)
                            .b("durationUnlimited", &T::getDurationUnlimited, 0));
        }
        {
            using T = ObjectCommandSceneRotateFlipData;
            // Mixes both ways of reading. type keeps its start value 1 when the member is absent,
            // while duration300 drops from its script default of 300 to 0. For absoluteRotation
            // both numbers are 0, so optional and b would expect the same.
            v.push_back(Record<T>(23, "sceneRotateFlip")
                            .script()
                            .optional("type", Kind::Int, &T::getType, 1, 1)
                            .b("rotationFlag", &T::getRotationFlag, 0)
                            .d("rotation", &T::getRotation, 0)
                            .optional("absoluteRotation", Kind::Bool, &T::getAbsoluteRotation, 0, 0)
                            .b("flipX", &T::getFlipX, 0)
                            .b("flipY", &T::getFlipY, 0)
                            .i("duration300", &T::getDuration300, 300));
        }
        {
            using T = ObjectCommandCameraAreaChangeData;
            // The rates are 1 by default from a script but 0 from a project file that leaves them
            // out.
            v.push_back(Record<T>(24, "cameraAreaChange")
                            .script()
                            .d("xRate", &T::getXRate, 1)
                            .d("yRate", &T::getYRate, 1)
                            .i("duration300", &T::getDuration300, 300));
        }
        {
            using T = ObjectCommandSoundPlayData;
            // The first four fields fall to 0 when absent, so seId, voiceId and bgmId differ from
            // their script default of -1. The other six are read only when present and keep their
            // start values, such as 300 for duration300 and 100 for volume.
            v.push_back(Record<T>(25, "soundPlay")
                            .script()
                            .i("soundType", &T::getSoundType, 0)
                            .i("seId", &T::getSeId, -1)
                            .i("voiceId", &T::getVoiceId, -1)
                            .i("bgmId", &T::getBgmId, -1)
                            .optional("loop", Kind::Bool, &T::getLoop, 0, 0)
                            .optional("fadein", Kind::Bool, &T::getFadein, 0, 0)
                            .optional("duration300", Kind::Int, &T::getDuration300, 300, 300)
                            .optional("volume", Kind::Int, &T::getVolume, 100, 100)
                            .optional("pan", Kind::Int, &T::getPan, 0, 0)
                            .optional("pitch", Kind::Int, &T::getPitch, 0, 0));
        }
        {
            using T = ObjectCommandMessageShowData;
            // The two margins have different start values in the two forms: 10 from a script, 0
            // from a project file without them. They need optional's separate numbers less than
            // the note does, since i would also expect 0; do not set the last argument to 10 to
            // match the script side. textFlag is on only in the script form.
            v.push_back(Record<T>(26, "messageShow")
                            .script()
                            .b("textFlag", &T::getTextFlag, 1)
                            .i("textId", &T::getTextId, -1)
                            .i("variableObjectId", &T::getVariableObjectId, -1)
                            .i("variableQualifierId", &T::getVariableQualifierId, -1)
                            .i("variableId", &T::getVariableId, -1)
                            .i("fontId", &T::getFontId, -1)
                            .b("digitFlag", &T::getDigitFlag, 0)
                            .i("digits", &T::getDigits, 0)
                            .b("zeroPadding", &T::getZeroPadding, 0)
                            .b("comma", &T::getComma, 0)
                            .optional("withoutDecimalPlaces", Kind::Bool, &T::getWithoutDecimalPlaces, 0, 0)
                            .i("colorA", &T::getColorA, 255)
                            .i("colorR", &T::getColorR, 255)
                            .i("colorG", &T::getColorG, 255)
                            .i("colorB", &T::getColorB, 255)
                            .i("windowType", &T::getWindowType, 0)
                            .i("templateId", &T::getTemplateId, 0)
                            .i("imageId", &T::getImageId, -1)
                            .i("windowTransparency", &T::getWindowTransparency, 0)
                            .i("windowWidth", &T::getWindowWidth, 256)
                            .i("windowHeight", &T::getWindowHeight, 256)
                            .i("positionType", &T::getPositionType, 0)
                            .b("useConnect", &T::getUseConnect, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0)
                            .optional("topBottomMargin", Kind::Int, &T::getTopBottomMargin, 10, 0)
                            .optional("leftRightMargin", Kind::Int, &T::getLeftRightMargin, 10, 0)
                            .i("horzAlign", &T::getHorzAlign, 0)
                            .i("vertAlign", &T::getVertAlign, 0)
                            .i("duration300", &T::getDuration300, 300)
                            .b("durationUnlimited", &T::getDurationUnlimited, 0)
                            .b("actionChangeHide", &T::getActionChangeHide, 0)
                            .b("closeByKey", &T::getCloseByKey, 0)
                            .i("keyId", &T::getKeyId, -1)
                            .b("objectStop", &T::getObjectStop, 0)
                            .b("gameStop", &T::getGameStop, 0)
                            .b("priorityMostFront", &T::getPriorityMostFront, 0));
        }
        {
            using T = ObjectCommandScrollMessageShowData;
            // Not a plain copy of messageShow: templateId defaults to 1 here and to 0 there, and
            // scrollSpeed is a Double whose full value at index 19 is 119.25. The margins again
            // give 10 from a script and 0 from a project file without them.
            v.push_back(Record<T>(27, "scrollMessageShow")
                            .script()
                            .i("textId", &T::getTextId, -1)
                            .i("colorA", &T::getColorA, 255)
                            .i("colorR", &T::getColorR, 255)
                            .i("colorG", &T::getColorG, 255)
                            .i("colorB", &T::getColorB, 255)
                            .i("backgroundType", &T::getBackgroundType, 0)
                            .i("templateId", &T::getTemplateId, 1)
                            .i("imageId", &T::getImageId, -1)
                            .i("backgroundTransparency", &T::getBackgroundTransparency, 0)
                            .i("backgroundWidth", &T::getBackgroundWidth, 256)
                            .i("backgroundHeight", &T::getBackgroundHeight, 256)
                            .i("positionType", &T::getPositionType, 0)
                            .b("useConnect", &T::getUseConnect, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0)
                            .i("horzAlign", &T::getHorzAlign, 0)
                            .optional("topBottomMargin", Kind::Int, &T::getTopBottomMargin, 10, 0)
                            .optional("leftRightMargin", Kind::Int, &T::getLeftRightMargin, 10, 0)
                            .d("scrollSpeed", &T::getScrollSpeed, 1)
                            .b("scrollUp", &T::getScrollUp, 1)
                            .b("actionChangeHide", &T::getActionChangeHide, 0)
                            .b("speedUpByKey", &T::getSpeedUpByKey, 0)
                            .i("keyId", &T::getKeyId, -1)
                            .b("objectStop", &T::getObjectStop, 0)
                            .b("gameStop", &T::getGameStop, 0)
                            .b("priorityMostFront", &T::getPriorityMostFront, 0));
        }
        {
            using T = ObjectCommandEffectShowData;
            // Has nearly the same fields as particleShow but in another order. positionType is at
            // index 1 here and at index 7 there, so its full value is 101 in one case and 107 in
            // the other.
            v.push_back(Record<T>(28, "effectShow")
                            .script()
                            .i("effectId", &T::getEffectId, -1)
                            .i("positionType", &T::getPositionType, 0)
                            .b("useConnect", &T::getUseConnect, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0)
                            .i("duration300", &T::getDuration300, 300)
                            .b("durationUnlimited", &T::getDurationUnlimited, 0));
        }
        {
            using T = ObjectCommandMovieShowData;
            // volume is 0 when absent here, whereas soundPlay keeps 100, so the two entries use
            // different builder calls for the same name. priorityMostFront defaults to 1 in this
            // command and in imageShow, but to 0 in the two message commands.
            v.push_back(
                Record<T>(29, "movieShow")
                    .script()
                    .i("movieId", &T::getMovieId, -1)
                    .b("loop", &T::getLoop, 0)
                    .i("volume", &T::getVolume, 100)
                    .b("defaultSize", &T::getDefaultSize, 1)
                    .i("width", &T::getWidth, 256)
                    .i("height", &T::getHeight, 256)
                    .i("positionType", &T::getPositionType, 0)
                    .b("useConnect", &T::getUseConnect, 0)
                    .i("connectId", &T::getConnectId, -1)
                    .i("vertAlign", &T::getVertAlign, 0)
                    .i("horzAlign", &T::getHorzAlign, 0)
                    .i("adjustX", &T::getAdjustX, 0)
                    .i("adjustY", &T::getAdjustY, 0)
                    .optional("hideOnObjectActionChange", Kind::Bool, &T::getHideOnObjectActionChange, 0, 0)
                    .b("stopObject", &T::getStopObject, 0)
                    .b("stopGame", &T::getStopGame, 0)
                    .b("fillBlack", &T::getFillBlack, 0)
                    .b("priority", &T::getPriority, 0)
                    .b("priorityMostFront", &T::getPriorityMostFront, 1));
        }
        {
            using T = ObjectCommandImageShowData;
            // vertAlign and horzAlign are entered through optional here and through i in
            // movieShow. The expected numbers are 0 either way.
            v.push_back(
                Record<T>(30, "imageShow")
                    .script()
                    .i("imageId", &T::getImageId, -1)
                    .b("defaultSize", &T::getDefaultSize, 1)
                    .i("width", &T::getWidth, 256)
                    .i("height", &T::getHeight, 256)
                    .i("positionType", &T::getPositionType, 0)
                    .b("useConnect", &T::getUseConnect, 0)
                    .i("connectId", &T::getConnectId, -1)
                    .optional("vertAlign", Kind::Int, &T::getVertAlign, 0, 0)
                    .optional("horzAlign", Kind::Int, &T::getHorzAlign, 0, 0)
                    .i("adjustX", &T::getAdjustX, 0)
                    .i("adjustY", &T::getAdjustY, 0)
                    .i("duration300", &T::getDuration300, 300)
                    .b("durationUnlimited", &T::getDurationUnlimited, 0)
                    .optional("hideOnObjectActionChange", Kind::Bool, &T::getHideOnObjectActionChange, 0, 0)
                    .b("closeByOk", &T::getCloseByOk, 0)
                    .b("stopObject", &T::getStopObject, 0)
                    .b("stopGame", &T::getStopGame, 0)
                    .b("priority", &T::getPriority, 0)
                    .b("priorityMostFront", &T::getPriorityMostFront, 1));
        }
        {
            // The script text has tests of its own.
            using T = ObjectCommandSwitchVariableChangeData;
            // The key is spelled swtch in the JSON as well as in the getter and has to stay that
            // way to match the member. It is 1 by default from a script and 0 when absent.
            // assignValue is the one Double, with the full value 110.25 at index 10.
            v.push_back(Record<T>(31, "switchVariableChange")
                            .script()
                            .b("swtch", &T::getSwtch, 1)
                            .i("switchObjectId", &T::getSwitchObjectId, -1)
                            .i("switchId", &T::getSwitchId, -1)
                            .i("switchQualifierId", &T::getSwitchQualifierId, -1)
                            .i("switchValue", &T::getSwitchValue, 0)
                            .i("variableObjectId", &T::getVariableObjectId, -1)
                            .i("variableId", &T::getVariableId, -1)
                            .i("variableQualifierId", &T::getVariableQualifierId, -1)
                            .i("variableAssignOperator", &T::getVariableAssignOperator, 0)
                            .i("variableAssignValueType", &T::getVariableAssignValueType, 0)
                            .d("assignValue", &T::getAssignValue, 0)
                            .i("assignVariableObjectId", &T::getAssignVariableObjectId, -1)
                            .i("assignVariableId", &T::getAssignVariableId, -1)
                            .i("assignVariableQualifierId", &T::getAssignVariableQualifierId, -1)
                            .i("randomMin", &T::getRandomMin, 0)
                            .i("randomMax", &T::getRandomMax, 100));
        }
        // Its list has tests of its own.
        v.push_back(Record<ObjectCommandSwitchVariableResetData>(32, "switchVariableReset"));
        {
            using T = ObjectCommandGameSpeedChangeData;
            // gameSpeed is 100 from a script that does not give it and 0 from a project file
            // without it. The four target flags are off in both forms.
            v.push_back(Record<T>(33, "gameSpeedChange")
                            .script()
                            .d("gameSpeed", &T::getGameSpeed, 100)
                            .i("duration300", &T::getDuration300, 300)
                            .b("durationUnlimited", &T::getDurationUnlimited, 0)
                            .b("targetObject", &T::getTargetObject, 0)
                            .b("targetEffect", &T::getTargetEffect, 0)
                            .b("targetTile", &T::getTargetTile, 0)
                            .b("targetMenu", &T::getTargetMenu, 0)
                            .i("targettingType", &T::getTargettingType, 0)
                            .i("targetObjectGroup", &T::getTargetObjectGroup, -1)
                            .i("targetObjectId", &T::getTargetObjectId, -1)
                            .i("targetQualifierId", &T::getTargetQualifierId, -1)
                            .i("excludeObjectGroupBit", &T::getExcludeObjectGroupBit, 0));
        }
        {
            using T = ObjectCommandWaitData;
            // Has no script creator, so the script defaults are not put to use by a script form.
            // That is why duration300 stands at 0 here and not at the 300 found in the commands
            // that scripts create.
            v.push_back(Record<T>(34, "wait")
                            .i("duration300", &T::getDuration300, 0)
                            .b("stopGame", &T::getStopGame, 0));
        }
        v.push_back(Record<ObjectCommandSceneTerminateData>(35, nullptr).script());
        {
            using T = ObjectCommandDirectionMoveData;
            // directionId defaults to -2 in this command and in forthBackMoveTurn, not to the -1
            // common for other ids. A project file without the member gives 0, a third value.
            v.push_back(Record<T>(38, "directionMove")
                            .script()
                            .d("direction", &T::getDirection, 270)
                            .i("directionId", &T::getDirectionId, -2));
        }
        {
            using T = ObjectCommandForthBackMoveTurnData;
            v.push_back(Record<T>(39, "forthBackMoveTurn")
                            .script()
                            .i("moveType", &T::getMoveType, 0)
                            .i("turnType", &T::getTurnType, 0)
                            .i("directionId", &T::getDirectionId, -2));
        }
        {
            using T = ObjectCommandActionExecData;
            v.push_back(Record<T>(40, "actionExec")
                            .script()
                            .i("objectId", &T::getObjectId, -1)
                            .i("qualifierId", &T::getQualifierId, -1)
                            .i("actionId", &T::getActionId, -1));
        }
        {
            using T = ObjectCommandParticleShowData;
            v.push_back(Record<T>(41, "particleShow")
                            .script()
                            .i("particleId", &T::getParticleId, -1)
                            .b("useConnect", &T::getUseConnect, 0)
                            .i("connectId", &T::getConnectId, -1)
                            .i("adjustX", &T::getAdjustX, 0)
                            .i("adjustY", &T::getAdjustY, 0)
                            .i("duration300", &T::getDuration300, 300)
                            .b("durationUnlimited", &T::getDurationUnlimited, 0)
                            .i("positionType", &T::getPositionType, 0));
        }
        {
            using T = ObjectCommandTimerData;
            // The two qualifier ids keep -1 when absent, while the object and variable ids beside
            // them fall to 0. Within one timer an incomplete project file therefore leaves a mix
            // of -1 and 0.
            v.push_back(
                Record<T>(42, "timer")
                    .script()
                    .b("start", &T::getStart, 1)
                    .i("timerVariableObjectId", &T::getTimerVariableObjectId, -1)
                    .optional("timerVariableQualifierId", Kind::Int, &T::getTimerVariableQualifierId, -1, -1)
                    .i("timerVariableId", &T::getTimerVariableId, -1)
                    .b("countUp", &T::getCountUp, 1)
                    .i("secondType", &T::getSecondType, 0)
                    .i("second300", &T::getSecond300, 300)
                    .i("secondVariableObjectId", &T::getSecondVariableObjectId, -1)
                    .optional("secondVariableQualifierId", Kind::Int, &T::getSecondVariableQualifierId, -1,
                              -1)
                    .i("secondVariableId", &T::getSecondVariableId, -1));
        }
        {
            using T = ObjectCommandSceneShakeData;
            // The width and height fields come in pairs with equal defaults, 16 and 16, then 8 and
            // 8. Only the full values, 104 to 107, tell the members of a pair apart.
            v.push_back(Record<T>(43, "sceneShake")
                            .script()
                            .i("duration300", &T::getDuration300, 300)
                            .b("fadeIn", &T::getFadeIn, 0)
                            .b("fadeOut", &T::getFadeOut, 0)
                            .i("interval300", &T::getInterval300, 30)
                            .i("height", &T::getHeight, 16)
                            .i("heightDispersion", &T::getHeightDispersion, 16)
                            .i("width", &T::getWidth, 8)
                            .i("widthDispersion", &T::getWidthDispersion, 8));
        }
        // The class is named twice, as template argument and in the getter; both must agree,
        // because the getter's type has to match T.
        v.push_back(removalCase<ObjectCommandEffectRemoveData>(44, "effectRemove", "effectId",
                                                               &ObjectCommandEffectRemoveData::getEffectId));
        v.push_back(removalCase<ObjectCommandParticleRemoveData>(
            45, "particleRemove", "particleId", &ObjectCommandParticleRemoveData::getParticleId));
        // These four entries differ only in names that look alike, so a wrong class or key is easy
        // to miss. The type pointer and the parameter key in the case are what let a test notice
        // it.
        v.push_back(layerCase<ObjectCommandLayerHide>(46, "layerHide"));
        v.push_back(layerCase<ObjectCommandLayerShow>(47, "layerShow"));
        v.push_back(layerCase<ObjectCommandLayerDisable>(48, "layerDisable"));
        v.push_back(layerCase<ObjectCommandLayerEnable>(49, "layerEnable"));
        // Its script text has tests of its own.
        v.push_back(Record<ObjectCommandScriptEvaluate>(50, "scriptEvaluate"));
        {
            using T = ObjectCommandSoundStopData;
            // A script object with other values still has to give 0, 0 and 300, so fullValues is
            // the wrong expectation for the script form. The project-file form does read the
            // fields, and fadeout and duration300 keep their start values when absent.
            v.push_back(Record<T>(51, "soundStop")
                            .script()
                            .scriptReadsNothing()
                            .i("soundType", &T::getSoundType, 0)
                            .optional("fadeout", Kind::Bool, &T::getFadeout, 0, 0)
                            .optional("duration300", Kind::Int, &T::getDuration300, 300, 300));
        }
        {
            using T = ObjectCommandMenuShowData;
            // effectType is -1 by default from a script but 0 when a project file leaves it out;
            // menuHide has the same pair.
            v.push_back(Record<T>(52, "menuShow")
                            .script()
                            .i("layerId", &T::getLayerId, -1)
                            .b("useEffect", &T::getUseEffect, 0)
                            .i("effectType", &T::getEffectType, -1)
                            .b("fadein", &T::getFadein, 0)
                            .i("duration300", &T::getDuration300, 300));
        }
        {
            using T = ObjectCommandMenuHideData;
            v.push_back(Record<T>(53, "menuHide")
                            .script()
                            .b("hideExceptInitial", &T::getHideExceptInitial, 0)
                            .b("useEffect", &T::getUseEffect, 0)
                            .i("effectType", &T::getEffectType, -1)
                            .b("fadeout", &T::getFadeout, 0)
                            .i("duration300", &T::getDuration300, 300));
        }
        {
            using T = ObjectCommandDisplayDirectionMoveData;
            // moveDistance defaults to 0 here, not to the 128 of objectMove.
            v.push_back(Record<T>(54, "displayDirectionMove")
                            .script()
                            .i("moveDistance", &T::getMoveDistance, 0)
                            .b("reverse", &T::getReverse, 0));
        }
        {
            using T = ObjectCommandFileLoadData;
            // The key is loadFile although the class name has the words the other way round. Keys
            // are looked up as written, so it must not be changed to follow the class.
            v.push_back(
                Record<T>(55, "loadFile")
                    .script()
                    .optional("projectCommonVariables", Kind::Bool, &T::getProjectCommonVariables, 0, 0)
                    .optional("projectCommonSwitches", Kind::Bool, &T::getProjectCommonSwitches, 0, 0)
                    .optional("sceneAtTimeOfSave", Kind::Bool, &T::getSceneAtTimeOfSave, 0, 0)
                    .optional("objectsStatesInSceneAtTimeOfSave", Kind::Bool,
                              &T::getObjectsStatesInSceneAtTimeOfSave, 0, 0));
        }
        {
            using T = ObjectCommandCustomData;
            // Stands for the whole range of codes from 1000 up: findCase returns this entry for
            // each of them, so 1234 is just one example. It has no script creator.
            v.push_back(Record<T>(1234, "custom").i("customId", &T::getCustomId, -1));
        }
        return v;
    }();
    return cases;
}

// Built once and shared in the same way as the command table. Here the codes run from 0 to 25
// without a gap, followed by 1234. Since both tables start at 0, the caller must pick the right
// one before looking up a code.
inline const std::vector<RecordCase>& conditionCases() {
    static const std::vector<RecordCase> cases = [] {
        std::vector<RecordCase> v;
        v.push_back(wallCase<ObjectActionLinkConditionWallTouchedData>(0, "wallTouched"));
        // wallBit is the only field and there is no script creator, so wallCase does not fit. The
        // getter is written out with its full class name because a single field does not need an
        // alias.
        v.push_back(Record<ObjectActionLinkConditionNoWallData>(1, "noWall")
                        .i("wallBit", &ObjectActionLinkConditionNoWallData::getWallBit, 0));
        v.push_back(wallCase<ObjectActionLinkConditionWallAheadData>(2, "wallAhead"));
        v.push_back(Record<ObjectActionLinkConditionNoWallAheadData>(3, "noWallAhead")
                        .i("wallBit", &ObjectActionLinkConditionNoWallAheadData::getWallBit, 0));
        {
            using T = ObjectActionLinkConditionObjectWallTouchedData;
            // Has the same four fields, order and defaults as objectHit, so the two give equal
            // value vectors; only the class, code and key tell them apart.
            v.push_back(Record<T>(4, "objectWallTouched")
                            .script()
                            .i("wallBit", &T::getWallBit, 0)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1));
        }
        {
            using T = ObjectActionLinkConditionAttackAreaTouchedData;
            v.push_back(Record<T>(5, "attackAreaTouched")
                            .script()
                            .i("wallBit", &T::getWallBit, 0)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1)
                            .i("attributeType", &T::getAttributeType, 0)
                            .i("attributePresetId", &T::getAttributePresetId, 1)
                            .i("attributeValue", &T::getAttributeValue, 0)
                            .b("attributeEqual", &T::getAttributeEqual, 1));
        }
        {
            using T = ObjectActionLinkConditionAttackAreaNearData;
            // The first eight fields match objectNear in order and defaults, so they get the same
            // full values in both cases; the attribute fields follow at indices 8 to 11.
            // directionBit is 990 from a script and 0 when absent. objectDirection and
            // attributeEqual likewise change from 1 to 0.
            v.push_back(Record<T>(6, "attackAreaNear")
                            .script()
                            .b("otherDirections", &T::getOtherDirections, 0)
                            .b("objectDirection", &T::getObjectDirection, 1)
                            .i("directionBit", &T::getDirectionBit, 990)
                            .i("distanceType", &T::getDistanceType, 0)
                            .i("distance", &T::getDistance, 0)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1)
                            .i("attributeType", &T::getAttributeType, 0)
                            .i("attributePresetId", &T::getAttributePresetId, 1)
                            .i("attributeValue", &T::getAttributeValue, 0)
                            .b("attributeEqual", &T::getAttributeEqual, 1));
        }
        {
            using T = ObjectActionLinkConditionObjectNearData;
            v.push_back(Record<T>(7, "objectNear")
                            .script()
                            .b("otherDirections", &T::getOtherDirections, 0)
                            .b("objectDirection", &T::getObjectDirection, 1)
                            .i("directionBit", &T::getDirectionBit, 990)
                            .i("distanceType", &T::getDistanceType, 0)
                            .i("distance", &T::getDistance, 0)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1));
        }
        v.push_back(
            selectorCase<ObjectActionLinkConditionObjectFacingEachOtherData>(8, "objectFacingEachOther"));
        v.push_back(selectorCase<ObjectActionLinkConditionObjectFacingData>(9, "objectFacing"));
        {
            using T = ObjectActionLinkConditionObjectFoundData;
            v.push_back(Record<T>(10, "objectFound")
                            .script()
                            .i("viewportId", &T::getViewportId, -1)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1));
        }
        {
            using T = ObjectActionLinkConditionObjectFacingDirectionData;
            // Shares otherDirections, objectDirection and directionBit with the two near
            // conditions but has no distance fields, so objectType moves up from index 5 to index
            // 3 and its full value from 105 to 103.
            v.push_back(Record<T>(11, "objectFacingDirection")
                            .script()
                            .b("otherDirections", &T::getOtherDirections, 0)
                            .b("objectDirection", &T::getObjectDirection, 1)
                            .i("directionBit", &T::getDirectionBit, 990)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1));
        }
        // objectId defaults to -2 here, in cameraOutOfRange and in buriedInWall, while other
        // conditions with a script creator use -1. The two numbers are separate expectations and
        // should not be unified.
        v.push_back(Record<ObjectActionLinkConditionHpZeroData>(12, "hpZero")
                        .script()
                        .i("objectId", &ObjectActionLinkConditionHpZeroData::getObjectId, -2));
        {
            using T = ObjectActionLinkConditionCameraOutOfRangeData;
            v.push_back(Record<T>(13, "cameraOutOfRange")
                            .script()
                            .i("objectId", &T::getObjectId, -2)
                            .b("distanceFlag", &T::getDistanceFlag, 0)
                            .i("distance", &T::getDistance, 0));
        }
        {
            using T = ObjectActionLinkConditionLockedData;
            // The selector fields have the prefix locked in their keys and getters, so
            // selectorCase cannot supply them even though the defaults are the same.
            v.push_back(Record<T>(14, "locked")
                            .script()
                            .i("lockingObjectId", &T::getLockingObjectId, -1)
                            .i("lockedObjectType", &T::getLockedObjectType, 0)
                            .i("lockedObjectGroup", &T::getLockedObjectGroup, -1)
                            .i("lockedObjectId", &T::getLockedObjectId, -1));
        }
        // The default is 0 in both forms, in contrast to the probability of objectCreate and
        // objectChange, where a script starts at 100.
        v.push_back(Record<ObjectActionLinkConditionProbabilityData>(15, "probability")
                        .script()
                        .d("probability", &ObjectActionLinkConditionProbabilityData::getProbability, 0));
        v.push_back(Record<ObjectActionLinkConditionWaitTimeData>(16, "waitTime")
                        .d("time", &ObjectActionLinkConditionWaitTimeData::getTime, 0));
        {
            using T = ObjectActionLinkConditionSwitchVariableChangedData;
            // compareVariableOperator is 0 here and 2 in the objectLock command. swtch is the only
            // field with a script default of 1, and compareValue at index 10 is the only Double.
            v.push_back(Record<T>(17, "switchVariableChanged")
                            .script()
                            .b("swtch", &T::getSwtch, 1)
                            .i("switchObjectId", &T::getSwitchObjectId, -1)
                            .i("switchId", &T::getSwitchId, -1)
                            .i("switchQualifierId", &T::getSwitchQualifierId, -1)
                            .i("switchCondition", &T::getSwitchCondition, 0)
                            .i("variableObjectId", &T::getVariableObjectId, -1)
                            .i("variableId", &T::getVariableId, -1)
                            .i("variableQualifierId", &T::getVariableQualifierId, -1)
                            .i("compareVariableOperator", &T::getCompareVariableOperator, 0)
                            .i("compareValueType", &T::getCompareValueType, 0)
                            .d("compareValue", &T::getCompareValue, 0)
                            .i("compareVariableObjectId", &T::getCompareVariableObjectId, -1)
                            .i("compareVariableId", &T::getCompareVariableId, -1)
                            .i("compareVariableQualifierId", &T::getCompareVariableQualifierId, -1));
        }
        // No parameter member and no fields, as with the next entry: the element consists of id
        // and type, and the script form has just a type to check.
        v.push_back(Record<ObjectActionLinkConditionAnimationFinishedData>(18, nullptr).script());
        v.push_back(Record<ObjectActionLinkConditionJumpTopData>(19, nullptr).script());
        {
            using T = ObjectActionLinkConditionObjectActionChangedData;
            v.push_back(Record<T>(20, "objectActionChanged")
                            .script()
                            .i("objectId", &T::getObjectId, -1)
                            .i("actionId", &T::getActionId, -1)
                            .b("otherActions", &T::getOtherActions, 0));
        }
        {
            using T = ObjectActionLinkConditionSlopeTouchedData;
            v.push_back(Record<T>(21, "slopeTouched")
                            .script()
                            .i("directionType", &T::getDirectionType, 0)
                            .i("downwardType", &T::getDownwardType, 0));
        }
        v.push_back(Record<ObjectActionLinkConditionBuriedInWallData>(22, "buriedInWall")
                        .script()
                        .i("objectId", &ObjectActionLinkConditionBuriedInWallData::getObjectId, -2));
        {
            using T = ObjectActionLinkConditionNoObjectWallTouchedData;
            // Differs from objectWallTouched in more than its name: it has objectTypeByType in
            // place of objectGroup, objectId defaults to 0 instead of -1, and there is no script
            // creator.
            v.push_back(Record<T>(23, "noObjectWallTouched")
                            .i("wallBit", &T::getWallBit, 0)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectTypeByType", &T::getObjectTypeByType, 0)
                            .i("objectId", &T::getObjectId, 0));
        }
        // Its script text has tests of its own.
        v.push_back(Record<ObjectActionLinkConditionScriptData>(24, "script"));
        {
            using T = ObjectActionLinkConditionObjectHitData;
            v.push_back(Record<T>(25, "objectHit")
                            .script()
                            .i("wallBit", &T::getWallBit, 0)
                            .i("objectType", &T::getObjectType, 0)
                            .i("objectGroup", &T::getObjectGroup, -1)
                            .i("objectId", &T::getObjectId, -1));
        }
        // The entry for condition codes of 1000 and above. It has the same code and key as the
        // custom command, but its class is another one, so the two tables must not be mixed.
        v.push_back(Record<ObjectActionLinkConditionCustomData>(1234, "custom")
                        .i("customId", &ObjectActionLinkConditionCustomData::getCustomId, -1));
        return v;
    }();
    return cases;
}

// The case of a type code, or null.
inline const RecordCase* findCase(const std::vector<RecordCase>& cases, int code) {
    // A plain search that returns the first match. The pointer refers to an element of the vector
    // passed in: for the two static tables it stays valid, for a local vector only until that
    // vector changes or goes away.
    for (const RecordCase& c : cases) {
        // Codes from 1000 up count as one group, so 1000 and 5000 both find the entry with 1234.
        // Below that the match must be exact: 999 finds nothing, and neither does command code 22.
        if (c.code == code || (code >= 1000 && c.code >= 1000)) return &c;
    }
    // Expected for the gaps in the command table as well as for unknown codes, so callers have to
    // test the result before using it.
    return nullptr;
}

} // namespace rimo::data::test
