// The conditions of a link between two action boxes of an object's action program: a base record with the
// fields every condition has, and one record class per condition type holding its parameters. A link holds
// when every condition of one of its groups holds; condAnd false closes a group.
//
// Shared conventions of the parameters:
//   wall bits       sides of the object: 1 up, 2 left, 4 right, 8 down.
//   object selector objectType 0 selects by objectGroup (-1 every group, n >= 0 the object types of group
//                   n); 1 selects by objectId (-3 every object but the one running the program, -2 that
//                   object, -1 none, n > 0 the objects of that object type).
//   direction bits  bit n for keypad direction n; 990 is all eight directions.
//   switch owners   0 the project's common switches and variables, n > 0 an object type, -2 the object
//                   running the program, -5 the objects it has locked, -1 nothing; qualifiers pick instances.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/PropertySource.h"

namespace rimo::data {

class ObjectActionLinkConditionData : public cocos2d::Ref {
public:
    enum EnumObjActionLinkConditionType : int {
        kTypeWallTouched = 0,
        kTypeNoWall = 1,
        kTypeWallAhead = 2,
        kTypeNoWallAhead = 3,
        kTypeObjectWallTouched = 4,
        kTypeAttackAreaTouched = 5,
        kTypeAttackAreaNear = 6,
        kTypeObjectNear = 7,
        kTypeObjectFacingEachOther = 8,
        kTypeObjectFacing = 9,
        kTypeObjectFound = 10,
        kTypeObjectFacingDirection = 11,
        kTypeHpZero = 12,
        kTypeCameraOutOfRange = 13,
        kTypeLocked = 14,
        kTypeProbability = 15,
        kTypeWaitTime = 16,
        kTypeSwitchVariableChanged = 17,
        kTypeAnimationFinished = 18,
        kTypeJumpTop = 19,
        kTypeObjectActionChanged = 20,
        kTypeSlopeTouched = 21,
        kTypeBuriedInWall = 22,
        kTypeNoObjectWallTouched = 23,
        kTypeScript = 24,
        kTypeObjectHit = 25,
        kTypeMax = 26,
        // Codes from here on are plugin conditions: plugin (code - 1000) / 100, index (code - 1000) % 100.
        kTypeCustomHead = 1000
    };
    // Which instances of an object type: one of these, or n > 0 the instance with that instance id.
    enum EnumQualifierType : int { kQualifierSingle = -1, kQualifierAll = -2 };

    // The record for an element of a link's "linkConditionList", autoreleased; null when its type code has
    // no record class, with one line in the log saying where the condition stands, its id, its code and why.
    static ObjectActionLinkConditionData* create(const JsonValue& json);
    // Lists of conditions add no line of their own about a condition left out.
    static constexpr bool kLogsWhatItLeavesOut = true;

    ObjectActionLinkConditionData();

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(EnumObjActionLinkConditionType, type, Type)
    RIMO_PROPERTY(bool, ignored, Ignored)
    RIMO_PROPERTY(bool, condAnd, CondAnd)
    RIMO_PROPERTY(bool, notFlag, NotFlag)

protected:
    // The base fields of a project-file element.
    virtual bool init(const JsonValue& json);
    // The record's own fields; the base has none.
    virtual bool readParameters(const PropertySource&) { return true; }

    // The whole project-file reader: base fields, then the parameters under parameterKey (none when null).
    bool initWithJson(const JsonValue& json, const char* parameterKey);
    // The whole script reader: the type code, then the parameters from the script object.
    bool initWithScript(EnumObjActionLinkConditionType type, void* context, void* object);
};

// ---------------------------------------------------------------- walls and slopes

class ObjectActionLinkConditionWallTouchedData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionWallTouchedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionWallTouchedData)
    RIMO_PROPERTY(int, wallBit, WallBit)
    RIMO_PROPERTY(bool, useTileGroup, UseTileGroup)
    RIMO_PROPERTY(int, tileGroup, TileGroup)

private:
    bool readParameters(const PropertySource& in) override;
};

// Walls ahead of the object in the direction it faces.
class ObjectActionLinkConditionWallAheadData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionWallAheadData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionWallAheadData)
    RIMO_PROPERTY(int, wallBit, WallBit)
    RIMO_PROPERTY(bool, useTileGroup, UseTileGroup)
    RIMO_PROPERTY(int, tileGroup, TileGroup)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectActionLinkConditionNoWallData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionNoWallData)
    RIMO_PROPERTY(int, wallBit, WallBit)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectActionLinkConditionNoWallAheadData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionNoWallAheadData)
    RIMO_PROPERTY(int, wallBit, WallBit)

private:
    bool readParameters(const PropertySource& in) override;
};

// Another object's wall area touches the given sides.
class ObjectActionLinkConditionObjectWallTouchedData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectWallTouchedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectWallTouchedData)
    RIMO_PROPERTY(int, wallBit, WallBit)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// No wall area of a selected object touches the given sides. Its own selector: objectType 0 selects by
// objectTypeByType (0 every group, n the group n - 1), 1 by objectId (-3 every other object, n > 0 that
// object type), 2 every object.
class ObjectActionLinkConditionNoObjectWallTouchedData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionNoObjectWallTouchedData)
    RIMO_PROPERTY(int, wallBit, WallBit)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectTypeByType, ObjectTypeByType)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectActionLinkConditionSlopeTouchedData : public ObjectActionLinkConditionData {
public:
    // Where the slope is.
    enum EnumDirectionType : int { kDirectionTypeDown = 0, kDirectionTypeUp = 1, kDirectionTypeBoth = 2 };
    // Which slope types count: type 0, type 1, or every slope.
    enum EnumDownwardType : int { kDownwardTypeType0 = 0, kDownwardTypeType1 = 1, kDownwardTypeBoth = 2 };

    RIMO_JSON_CREATOR(ObjectActionLinkConditionSlopeTouchedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionSlopeTouchedData)
    RIMO_PROPERTY(EnumDirectionType, directionType, DirectionType)
    RIMO_PROPERTY(EnumDownwardType, downwardType, DownwardType)

private:
    bool readParameters(const PropertySource& in) override;
};

// Objects buried in a wall: -2 the object itself, -3 every other object, n > 0 that object type, -1 none.
class ObjectActionLinkConditionBuriedInWallData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionBuriedInWallData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionBuriedInWallData)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- objects and areas

class ObjectActionLinkConditionAttackAreaTouchedData : public ObjectActionLinkConditionData {
public:
    // Which attacks count: any; those whose attacker's variable 7 is attributePresetId; those whose
    // attribute is (attributeEqual) or is not attributeValue.
    enum EnumAttackAttribute : int {
        kAttackAttributeAll = 0,
        kAttackAttributePreset = 1,
        kAttackAttributeValue = 2
    };

    RIMO_JSON_CREATOR(ObjectActionLinkConditionAttackAreaTouchedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionAttackAreaTouchedData)
    RIMO_PROPERTY(int, wallBit, WallBit)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(EnumAttackAttribute, attributeType, AttributeType)
    RIMO_PROPERTY(int, attributePresetId, AttributePresetId)
    RIMO_PROPERTY(int, attributeValue, AttributeValue)
    RIMO_PROPERTY(bool, attributeEqual, AttributeEqual)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectActionLinkConditionAttackAreaNearData : public ObjectActionLinkConditionData {
public:
    enum EnumAttackAttribute : int {
        kAttackAttributeAll = 0,
        kAttackAttributePreset = 1,
        kAttackAttributeValue = 2
    };
    // No distance test; the areas at least, or at most, distance apart.
    enum EnumDistanceType : int { kDistanceTypeNone = 0, kDistanceTypeFar = 1, kDistanceTypeNear = 2 };

    RIMO_JSON_CREATOR(ObjectActionLinkConditionAttackAreaNearData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionAttackAreaNearData)
    RIMO_PROPERTY(bool, otherDirections, OtherDirections)
    RIMO_PROPERTY(bool, objectDirection, ObjectDirection)
    RIMO_PROPERTY(int, directionBit, DirectionBit)
    RIMO_PROPERTY(EnumDistanceType, distanceType, DistanceType)
    RIMO_PROPERTY(int, distance, Distance)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(EnumAttackAttribute, attributeType, AttributeType)
    RIMO_PROPERTY(int, attributePresetId, AttributePresetId)
    RIMO_PROPERTY(int, attributeValue, AttributeValue)
    // 0 or 1.
    RIMO_PROPERTY(int, attributeEqual, AttributeEqual)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectActionLinkConditionObjectNearData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectNearData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectNearData)
    RIMO_PROPERTY(bool, otherDirections, OtherDirections)
    RIMO_PROPERTY(bool, objectDirection, ObjectDirection)
    RIMO_PROPERTY(int, directionBit, DirectionBit)
    RIMO_PROPERTY(int, distanceType, DistanceType)
    RIMO_PROPERTY(int, distance, Distance)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// The object and a selected object face each other.
class ObjectActionLinkConditionObjectFacingEachOtherData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectFacingEachOtherData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFacingEachOtherData)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// The object faces a selected object.
class ObjectActionLinkConditionObjectFacingData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectFacingData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFacingData)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// A selected object is inside the view area viewportId of the object.
class ObjectActionLinkConditionObjectFoundData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectFoundData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFoundData)
    RIMO_PROPERTY(int, viewportId, ViewportId)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// A selected object looks in given directions.
class ObjectActionLinkConditionObjectFacingDirectionData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectFacingDirectionData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFacingDirectionData)
    RIMO_PROPERTY(bool, otherDirections, OtherDirections)
    RIMO_PROPERTY(bool, objectDirection, ObjectDirection)
    RIMO_PROPERTY(int, directionBit, DirectionBit)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// The HP (object variable 2) of the addressed objects is 0 or less.
class ObjectActionLinkConditionHpZeroData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionHpZeroData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionHpZeroData)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// The addressed objects are outside the camera's display area, with a margin of distance pixels when
// distanceFlag is set.
class ObjectActionLinkConditionCameraOutOfRangeData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionCameraOutOfRangeData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionCameraOutOfRangeData)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(bool, distanceFlag, DistanceFlag)
    RIMO_PROPERTY(int, distance, Distance)

private:
    bool readParameters(const PropertySource& in) override;
};

// Objects lockingObjectId have locked objects of the selector with the prefix "locked".
class ObjectActionLinkConditionLockedData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionLockedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionLockedData)
    RIMO_PROPERTY(int, lockingObjectId, LockingObjectId)
    RIMO_PROPERTY(int, lockedObjectType, LockedObjectType)
    RIMO_PROPERTY(int, lockedObjectGroup, LockedObjectGroup)
    RIMO_PROPERTY(int, lockedObjectId, LockedObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// An instance of object type objectId is in action actionId (or, with otherActions, in any other).
class ObjectActionLinkConditionObjectActionChangedData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectActionChangedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectActionChangedData)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(int, actionId, ActionId)
    RIMO_PROPERTY(bool, otherActions, OtherActions)

private:
    bool readParameters(const PropertySource& in) override;
};

// The object's attack areas hit a selected object at the given sides.
class ObjectActionLinkConditionObjectHitData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionObjectHitData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionObjectHitData)
    RIMO_PROPERTY(int, wallBit, WallBit)
    RIMO_PROPERTY(int, objectType, ObjectType)
    RIMO_PROPERTY(int, objectGroup, ObjectGroup)
    RIMO_PROPERTY(int, objectId, ObjectId)

private:
    bool readParameters(const PropertySource& in) override;
};

// ---------------------------------------------------------------- switches, time, scripts and plugins

// Holds when a number drawn from 0 to 9999 is below probability x 100 (percent, two decimals).
class ObjectActionLinkConditionProbabilityData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionProbabilityData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionProbabilityData)
    RIMO_PROPERTY(double, probability, Probability)

private:
    bool readParameters(const PropertySource& in) override;
};

// Holds once the current action has run time seconds.
class ObjectActionLinkConditionWaitTimeData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionWaitTimeData)
    RIMO_PROPERTY(double, time, Time)

private:
    bool readParameters(const PropertySource& in) override;
};

class ObjectActionLinkConditionSwitchVariableChangedData : public ObjectActionLinkConditionData {
public:
    enum EnumSwitchCondition : int {
        kSwitchConditionOn = 0,
        kSwitchConditionOff = 1,
        kSwitchConditionTurnedOn = 2,
        kSwitchConditionTurnedOff = 3
    };
    // The operand: the constant compareValue, the variable named by the compareVariable fields, or
    // "not a number".
    enum EnumVariableCompareValueType : int {
        kCompareValueTypeValue = 0,
        kCompareValueTypeVariable = 1,
        kCompareValueTypeNaN = 2
    };

    RIMO_JSON_CREATOR(ObjectActionLinkConditionSwitchVariableChangedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionSwitchVariableChangedData)
    // True tests a switch, false a variable.
    RIMO_PROPERTY(bool, swtch, Swtch)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(EnumQualifierType, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(EnumSwitchCondition, switchCondition, SwitchCondition)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(EnumQualifierType, variableQualifierId, VariableQualifierId)
    // 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 != (the variable against the operand).
    RIMO_PROPERTY(int, compareVariableOperator, CompareVariableOperator)
    RIMO_PROPERTY(EnumVariableCompareValueType, compareValueType, CompareValueType)
    RIMO_PROPERTY(double, compareValue, CompareValue)
    RIMO_PROPERTY(int, compareVariableObjectId, CompareVariableObjectId)
    RIMO_PROPERTY(int, compareVariableId, CompareVariableId)
    RIMO_PROPERTY(EnumQualifierType, compareVariableQualifierId, CompareVariableQualifierId)

private:
    bool readParameters(const PropertySource& in) override;
};

// The object's current motion has finished.
class ObjectActionLinkConditionAnimationFinishedData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionAnimationFinishedData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionAnimationFinishedData)
};

// The object has reached the top of a jump.
class ObjectActionLinkConditionJumpTopData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionJumpTopData)
    RIMO_SCRIPT_CREATOR(ObjectActionLinkConditionJumpTopData)
};

// A JavaScript expression whose value is the condition.
class ObjectActionLinkConditionScriptData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionScriptData)
    RIMO_PROPERTY(cocos2d::__String*, script, Script)

private:
    bool readParameters(const PropertySource& in) override;
};

// A condition of a plugin; the parameter values go to the plugin as JSON text.
class ObjectActionLinkConditionCustomData : public ObjectActionLinkConditionData {
    RIMO_JSON_CREATOR(ObjectActionLinkConditionCustomData)
    ObjectActionLinkConditionCustomData();
    RIMO_PROPERTY(cocos2d::__String*, valueJson, ValueJson)
    RIMO_PROPERTY(int, customId, CustomId)

    int getPluginId() const { return (static_cast<int>(_type.get()) - kTypeCustomHead) / 100; }
    int getPluginIndex() const { return (static_cast<int>(_type.get()) - kTypeCustomHead) % 100; }

private:
    bool readParameters(const PropertySource& in) override;
};

} // namespace rimo::data
