/*
 * Turns action-link conditions, given by project files or script calls, into records of one class
 * per type code. The file route enters at the base create, which checks the value, picks a class
 * by its code and calls that class's create; initWithJson reads the shared members and hands the
 * parameter object to readParameters. On the script route the class is already chosen, so
 * initWithScript sets the type and goes straight to readParameters. Member names thus stand once
 * for both routes, and the last argument of a field call is what a script gets for a member it
 * leaves out.
 */
#include "data/object/ObjectActionLinkConditionData.h"

#include <cstdint>
#include <iterator>

#include "base/Boxes.h"
#include "data/DataLog.h"

namespace rimo::data {

namespace {

using Condition = ObjectActionLinkConditionData;
using JsonFactory = Condition* (*)(const JsonValue&);

// Gives every class a function of the one type the table holds. The return statement converts the
// record pointer to Condition*; pointers to functions with different return types don't convert to
// each other.
template <typename T> Condition* createFromJson(const JsonValue& json) {
    return T::create(json);
}

// The record class of each type code below kTypeMax.
constexpr JsonFactory kFactories[] = {
    &createFromJson<ObjectActionLinkConditionWallTouchedData>,
    &createFromJson<ObjectActionLinkConditionNoWallData>,
    &createFromJson<ObjectActionLinkConditionWallAheadData>,
    &createFromJson<ObjectActionLinkConditionNoWallAheadData>,
    &createFromJson<ObjectActionLinkConditionObjectWallTouchedData>,
    &createFromJson<ObjectActionLinkConditionAttackAreaTouchedData>,
    &createFromJson<ObjectActionLinkConditionAttackAreaNearData>,
    &createFromJson<ObjectActionLinkConditionObjectNearData>,
    &createFromJson<ObjectActionLinkConditionObjectFacingEachOtherData>,
    &createFromJson<ObjectActionLinkConditionObjectFacingData>,
    &createFromJson<ObjectActionLinkConditionObjectFoundData>,
    &createFromJson<ObjectActionLinkConditionObjectFacingDirectionData>,
    &createFromJson<ObjectActionLinkConditionHpZeroData>,
    &createFromJson<ObjectActionLinkConditionCameraOutOfRangeData>,
    &createFromJson<ObjectActionLinkConditionLockedData>,
    &createFromJson<ObjectActionLinkConditionProbabilityData>,
    &createFromJson<ObjectActionLinkConditionWaitTimeData>,
    &createFromJson<ObjectActionLinkConditionSwitchVariableChangedData>,
    &createFromJson<ObjectActionLinkConditionAnimationFinishedData>,
    &createFromJson<ObjectActionLinkConditionJumpTopData>,
    &createFromJson<ObjectActionLinkConditionObjectActionChangedData>,
    &createFromJson<ObjectActionLinkConditionSlopeTouchedData>,
    &createFromJson<ObjectActionLinkConditionBuriedInWallData>,
    &createFromJson<ObjectActionLinkConditionNoObjectWallTouchedData>,
    &createFromJson<ObjectActionLinkConditionScriptData>,
    &createFromJson<ObjectActionLinkConditionObjectHitData>,
};
// A type code is the index into the table, so the entries must follow the order of the enum: code
// 2 takes the third entry, the wall-ahead class. This check compares only the counts, so two
// swapped entries still compile and would read each other's conditions. A new code needs its entry
// at the enumerator's own position.
static_assert(std::size(kFactories) == static_cast<size_t>(Condition::kTypeMax),
              "one record class per type code");

// As a mask where direction d is bit d, 990 is 2+4+8+16+64+128+256+512: bits 1 to 4 and 6 to 9 are
// set, bits 0 and 5 are clear.
constexpr int kEveryDirection = 990;

// The type, group and id by which many conditions choose objects. A change to a name or default
// here reaches all of the conditions that call it.
void readSelector(const PropertySource& in, PropertyValue<int>& objectType, PropertyValue<int>& objectGroup,
                  PropertyValue<int>& objectId) {
    in.field("objectType", objectType, 0);
    in.group("objectGroup", "objectTypeByType:", objectGroup, -1);
    in.field("objectId", objectId, -1);
}

// Shared by the wall-touched and wall-ahead conditions. Their two "no wall" counterparts read
// wallBit alone.
void readWallAndTileGroup(const PropertySource& in, PropertyValue<int>& wallBit,
                          PropertyValue<bool>& useTileGroup, PropertyValue<int>& tileGroup) {
    in.field("wallBit", wallBit, 0);
    in.field("useTileGroup", useTileGroup, false);
    in.field("tileGroup", tileGroup, 0);
}

// The direction mask. A project file may give a single direction instead: "direction" d stands for bit d.
void readDirectionBit(const PropertySource& in, PropertyValue<bool>& otherDirections,
                      PropertyValue<bool>& objectDirection, PropertyValue<int>& directionBit) {
    in.field("otherDirections", otherDirections, false);
    in.field("objectDirection", objectDirection, true);
    // A script gives the mask itself or gets every direction; the single "direction" member is
    // looked at only for project files.
    if (in.isScript()) {
        in.field("directionBit", directionBit, kEveryDirection);
        return;
    }
    int mask = 0;
    int direction = 0;
    // A directionBit in the file wins, even when it is 0, and "direction" is then not read at all.
    // With neither member the mask stays 0.
    if (!in.getInt("directionBit", &mask) && in.getInt("direction", &direction)) {
        // Direction 6 gives 1 << 6 = 64. Masking with 31 keeps the shift count between 0 and 31,
        // as a negative or larger count is undefined in C++; direction 33 thus lands on bit 1. The
        // shift is done unsigned so that bit 31 can be reached too.
        mask = static_cast<int>(1u << (static_cast<unsigned>(direction) & 31u));
    }
    directionBit.set(mask);
}

} // namespace

// ---------------------------------------------------------------- base

ObjectActionLinkConditionData::ObjectActionLinkConditionData() {
    // kTypeMax stands for no type yet, until init or initWithScript sets one. condAnd is read only
    // from project files, so a condition made by a script keeps this true.
    _type.set(kTypeMax);
    _condAnd.set(true);
}

// Returns null for a value that can't become a condition, after logging why, so a caller has to
// expect gaps. The checks run from the outside in, and each message carries what is known by then:
// nothing, then the id, then the id and the code.
ObjectActionLinkConditionData* ObjectActionLinkConditionData::create(const JsonValue& json) {
    JsonReader element(json);
    if (!element.isObject()) {
        logLeftOut("condition", std::nullopt, std::nullopt, "it is not an object");
        return nullptr;
    }
    const unsigned int id = element.readUint("id");
    JsonReader code = element["type"];
    // Code 0 is a real condition, the first in the table, so a missing or non-integer code has to
    // be refused here rather than pass for 0.
    if (!code.isInt()) {
        logLeftOut("condition", id, std::nullopt, "it has no condition code");
        return nullptr;
    }
    const int type = code.toInt();
    ObjectActionLinkConditionData* record = nullptr;
    // All codes from kTypeCustomHead up share one class. They are tested before the range check,
    // which could otherwise refuse them as being past kTypeMax.
    if (type >= kTypeCustomHead) {
        record = ObjectActionLinkConditionCustomData::create(json);
    } else if (type < 0 || type >= kTypeMax) {
        // Returns at once, so that the general message at the end isn't logged as well for the
        // same condition.
        logLeftOut("condition", id, type, "no condition has this code");
        return nullptr;
    } else {
        // Here type is at least 0 and below kTypeMax, the bound that the static_assert ties to the
        // table's size, so the index stays inside the table.
        record = kFactories[type](json);
    }
    // Reached with null when the chosen class's own create gave no record. The null is still
    // returned after the message.
    if (!record) logLeftOut("condition", id, type, "it can't be read");
    return record;
}

// Reads what all conditions have in common from the outer object; the parameters of the kind lie
// one level deeper and are left to initWithJson.
bool ObjectActionLinkConditionData::init(const JsonValue& json) {
    JsonReader element(json);
    setId(element.readUint("id"));
    // The code is stored as it came. For custom conditions this keeps apart the codes that share
    // one class.
    setType(static_cast<EnumObjActionLinkConditionType>(element.readInt("type")));
    setIgnored(element.readBool("ignored"));
    setCondAnd(element.readBool("condAnd"));
    // The current value goes through a local so that a file without notFlag leaves it as it was.
    bool notFlag = getNotFlag();
    element.readOptional("notFlag", notFlag);
    setNotFlag(notFlag);
    return true;
}

// The shared members come first and from the outer object. The key then names the inner object
// with the kind's parameters, such as "wallTouched", and the result of readParameters becomes the
// result of the whole.
bool ObjectActionLinkConditionData::initWithJson(const JsonValue& json, const char* parameterKey) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    // A null key marks a kind without parameters in the file; the shared members are enough.
    if (!parameterKey) return true;
    return readParameters(JsonPropertySource(JsonReader(json)[parameterKey]));
}

// The type comes from the caller, since no code is read from the script object. The base init is
// not run, so id, ignored, condAnd and notFlag keep their start values.
bool ObjectActionLinkConditionData::initWithScript(EnumObjActionLinkConditionType type, void* context,
                                                   void* object) {
    setType(type);
    return readParameters(ScriptPropertySource(cocos2d::ScriptObject::fromOpaque(context, object)));
}

// ---------------------------------------------------------------- walls and slopes

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionWallTouchedData, "wallTouched")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionWallTouchedData, kTypeWallTouched)

bool ObjectActionLinkConditionWallTouchedData::readParameters(const PropertySource& in) {
    readWallAndTileGroup(in, _wallBit, _useTileGroup, _tileGroup);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionWallAheadData, "wallAhead")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionWallAheadData, kTypeWallAhead)

bool ObjectActionLinkConditionWallAheadData::readParameters(const PropertySource& in) {
    readWallAndTileGroup(in, _wallBit, _useTileGroup, _tileGroup);
    return true;
}

// Only the JSON creator is defined here, with no script counterpart as the wall-touched condition
// has.
RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionNoWallData, "noWall")

bool ObjectActionLinkConditionNoWallData::readParameters(const PropertySource& in) {
    in.field("wallBit", _wallBit, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionNoWallAheadData, "noWallAhead")

bool ObjectActionLinkConditionNoWallAheadData::readParameters(const PropertySource& in) {
    in.field("wallBit", _wallBit, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectWallTouchedData, "objectWallTouched")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectWallTouchedData, kTypeObjectWallTouched)

bool ObjectActionLinkConditionObjectWallTouchedData::readParameters(const PropertySource& in) {
    in.field("wallBit", _wallBit, 0);
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionNoObjectWallTouchedData, "noObjectWallTouched")

bool ObjectActionLinkConditionNoObjectWallTouchedData::readParameters(const PropertySource& in) {
    in.field("wallBit", _wallBit, 0);
    in.field("objectType", _objectType, 0);
    // Read as a plain field under this name, not through readSelector, which uses "objectGroup"
    // and in.group. The defaults differ as well, 0 here against -1 there, so the helper can't
    // simply take the place of these lines.
    in.field("objectTypeByType", _objectTypeByType, 0);
    in.field("objectId", _objectId, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionSlopeTouchedData, "slopeTouched")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionSlopeTouchedData, kTypeSlopeTouched)

bool ObjectActionLinkConditionSlopeTouchedData::readParameters(const PropertySource& in) {
    in.field("directionType", _directionType, kDirectionTypeDown);
    in.field("downwardType", _downwardType, kDownwardTypeType0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionBuriedInWallData, "buriedInWall")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionBuriedInWallData, kTypeBuriedInWall)

bool ObjectActionLinkConditionBuriedInWallData::readParameters(const PropertySource& in) {
    // The default is -2, as for hpZero and cameraOutOfRange, while readSelector uses -1 for its
    // id; keep the two values apart when copying a condition.
    in.field("objectId", _objectId, -2);
    return true;
}

// ---------------------------------------------------------------- objects and areas

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionAttackAreaTouchedData, "attackAreaTouched")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionAttackAreaTouchedData, kTypeAttackAreaTouched)

bool ObjectActionLinkConditionAttackAreaTouchedData::readParameters(const PropertySource& in) {
    in.field("wallBit", _wallBit, 0);
    readSelector(in, _objectType, _objectGroup, _objectId);
    // The four attribute members are read whatever attributeType is, so the ones that don't matter
    // to a type still hold a value.
    in.field("attributeType", _attributeType, kAttackAttributeAll);
    in.field("attributePresetId", _attributePresetId, 1);
    in.field("attributeEqual", _attributeEqual, true);
    in.field("attributeValue", _attributeValue, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionAttackAreaNearData, "attackAreaNear")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionAttackAreaNearData, kTypeAttackAreaNear)

bool ObjectActionLinkConditionAttackAreaNearData::readParameters(const PropertySource& in) {
    // Unlike the touched condition, this one has no wallBit and takes a direction mask and a
    // distance instead. A project file with only a single "direction" is accepted here as well.
    readDirectionBit(in, _otherDirections, _objectDirection, _directionBit);
    in.field("distanceType", _distanceType, kDistanceTypeNone);
    in.field("distance", _distance, 0);
    readSelector(in, _objectType, _objectGroup, _objectId);
    in.field("attributeType", _attributeType, kAttackAttributeAll);
    in.field("attributePresetId", _attributePresetId, 1);
    in.flag("attributeEqual", _attributeEqual, true);
    in.field("attributeValue", _attributeValue, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectNearData, "objectNear")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectNearData, kTypeObjectNear)

bool ObjectActionLinkConditionObjectNearData::readParameters(const PropertySource& in) {
    readDirectionBit(in, _otherDirections, _objectDirection, _directionBit);
    in.field("distanceType", _distanceType, 0);
    in.field("distance", _distance, 0);
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectFacingEachOtherData, "objectFacingEachOther")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFacingEachOtherData, kTypeObjectFacingEachOther)

bool ObjectActionLinkConditionObjectFacingEachOtherData::readParameters(const PropertySource& in) {
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectFacingData, "objectFacing")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFacingData, kTypeObjectFacing)

bool ObjectActionLinkConditionObjectFacingData::readParameters(const PropertySource& in) {
    // The same members as objectFacingEachOther. Only the class and the type code tell the two
    // kinds apart, so they need separate table entries.
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectFoundData, "objectFound")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFoundData, kTypeObjectFound)

bool ObjectActionLinkConditionObjectFoundData::readParameters(const PropertySource& in) {
    in.field("viewportId", _viewportId, -1);
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectFacingDirectionData, "objectFacingDirection")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectFacingDirectionData, kTypeObjectFacingDirection)

bool ObjectActionLinkConditionObjectFacingDirectionData::readParameters(const PropertySource& in) {
    // Goes through the same helper as the near conditions, so a script that names no direction
    // gets the full mask 990.
    readDirectionBit(in, _otherDirections, _objectDirection, _directionBit);
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionHpZeroData, "hpZero")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionHpZeroData, kTypeHpZero)

bool ObjectActionLinkConditionHpZeroData::readParameters(const PropertySource& in) {
    in.field("objectId", _objectId, -2);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionCameraOutOfRangeData, "cameraOutOfRange")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionCameraOutOfRangeData, kTypeCameraOutOfRange)

bool ObjectActionLinkConditionCameraOutOfRangeData::readParameters(const PropertySource& in) {
    in.field("objectId", _objectId, -2);
    // The flag doesn't decide what is read: distance is filled even when distanceFlag is false.
    in.field("distanceFlag", _distanceFlag, false);
    in.field("distance", _distance, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionLockedData, "locked")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionLockedData, kTypeLocked)

bool ObjectActionLinkConditionLockedData::readParameters(const PropertySource& in) {
    // Two parties are described: the locking object by id alone, the locked one by type, group and
    // id. readSelector can't serve the second, because its member names are fixed and lack the
    // "locked" prefix.
    in.field("lockingObjectId", _lockingObjectId, -1);
    in.field("lockedObjectType", _lockedObjectType, 0);
    in.group("lockedObjectGroup", "lockedObjectTypeByType:", _lockedObjectGroup, -1);
    in.field("lockedObjectId", _lockedObjectId, -1);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectActionChangedData, "objectActionChanged")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectActionChangedData, kTypeObjectActionChanged)

bool ObjectActionLinkConditionObjectActionChangedData::readParameters(const PropertySource& in) {
    in.field("objectId", _objectId, -1);
    in.field("actionId", _actionId, -1);
    in.field("otherActions", _otherActions, false);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionObjectHitData, "objectHit")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionObjectHitData, kTypeObjectHit)

bool ObjectActionLinkConditionObjectHitData::readParameters(const PropertySource& in) {
    in.field("wallBit", _wallBit, 0);
    readSelector(in, _objectType, _objectGroup, _objectId);
    return true;
}

// ---------------------------------------------------------------- switches, time, scripts and plugins

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionProbabilityData, "probability")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionProbabilityData, kTypeProbability)

bool ObjectActionLinkConditionProbabilityData::readParameters(const PropertySource& in) {
    in.field("probability", _probability, 0.0);
    return true;
}

// As with noWall, only the JSON creator is defined here.
RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionWaitTimeData, "waitTime")

bool ObjectActionLinkConditionWaitTimeData::readParameters(const PropertySource& in) {
    in.field("time", _time, 0.0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionSwitchVariableChangedData, "switchVariableChanged")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionSwitchVariableChangedData, kTypeSwitchVariableChanged)

bool ObjectActionLinkConditionSwitchVariableChangedData::readParameters(const PropertySource& in) {
    // Reads the switch half, the variable half and both forms of the comparison, whatever swtch
    // and compareValueType say. A script object with only switchId 3 gives swtch true, object -1,
    // the single qualifier and the condition "on", with the variable members at their defaults.
    in.field("swtch", _swtch, true);
    in.field("switchObjectId", _switchObjectId, -1);
    in.field("switchId", _switchId, -1);
    in.field("switchQualifierId", _switchQualifierId, kQualifierSingle);
    in.field("switchCondition", _switchCondition, kSwitchConditionOn);
    in.field("variableObjectId", _variableObjectId, -1);
    in.field("variableId", _variableId, -1);
    in.field("variableQualifierId", _variableQualifierId, kQualifierSingle);
    in.field("compareVariableOperator", _compareVariableOperator, 0);
    in.field("compareValueType", _compareValueType, kCompareValueTypeValue);
    in.field("compareValue", _compareValue, 0.0);
    in.field("compareVariableObjectId", _compareVariableObjectId, -1);
    in.field("compareVariableId", _compareVariableId, -1);
    in.field("compareVariableQualifierId", _compareVariableQualifierId, kQualifierSingle);
    return true;
}

// With the null key, initWithJson stops after the shared members and never calls readParameters.
// The script route has no such stop and calls it for these kinds too. The same holds for the
// jump-top condition below.
RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionAnimationFinishedData, nullptr)
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionAnimationFinishedData, kTypeAnimationFinished)

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionJumpTopData, nullptr)
RIMO_DEFINE_SCRIPT_CREATOR(ObjectActionLinkConditionJumpTopData, kTypeJumpTop)

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionScriptData, "script")

bool ObjectActionLinkConditionScriptData::readParameters(const PropertySource& in) {
    // Starts false so that a file without the flag takes its text from "script".
    bool useCoffeeScript = false;
    in.getBool("useCoffeeScript", &useCoffeeScript);
    // With the flag set, the text comes from "javaScript" and the "script" member is passed over.
    // Either way it ends in _script, and the flag itself is not stored here.
    in.text(useCoffeeScript ? "javaScript" : "script", _script);
    return true;
}

ObjectActionLinkConditionCustomData::ObjectActionLinkConditionCustomData() {
    // No custom condition is named until readParameters has run; the same -1 is the default there.
    _customId.set(-1);
}

RIMO_DEFINE_JSON_CREATOR(ObjectActionLinkConditionCustomData, "custom")

bool ObjectActionLinkConditionCustomData::readParameters(const PropertySource& in) {
    in.field("customId", _customId, -1);
    // The values are kept as text and not parsed here, so a malformed text doesn't make the
    // condition fail at this point.
    in.text("valueJson", _valueJson);
    return true;
}

} // namespace rimo::data
