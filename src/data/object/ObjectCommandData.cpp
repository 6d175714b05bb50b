/*
 * Turns the commands of an object's action, given as project-file JSON or as script objects, into
 * typed records. For JSON, the base create reads the numeric code, picks the class from a table
 * indexed by that code and lets the class read the element again; for scripts the type is passed
 * in by the caller. Both roads end in the record's readParameters, which sees just a
 * PropertySource and so holds one list of keys and fallbacks for either origin. The records are
 * mostly plain data: apart from a few small derivations such as direction codes and load bits,
 * nothing is carried out here.
 */
#include "data/object/ObjectCommandData.h"

#include <iterator>

#include "base/Boxes.h"
#include "data/DataLog.h"

namespace rimo::data {

namespace {

using Command = ObjectCommandData;
using JsonFactory = Command* (*)(const JsonValue&);

// The classes' own create functions return different pointer types, and such function pointers
// don't convert to one another. This wrapper converts the result to the base pointer on return, so
// that all of them fit the one JsonFactory type of the table.
template <typename T> Command* createFromJson(const JsonValue& json) {
    return T::create(json);
}

// A row of the command table; the row's position is the command code. The two members are
// independent: code 6, the parent and child change, has a creator but an empty name, so an empty
// name doesn't mean that the code is unused.
struct CommandType {
    JsonFactory create; // null where the code has no command
    const char* name;
};

// Every code below kCommandMax: its record class and its display name.
constexpr CommandType kCommandTypes[] = {
    {&createFromJson<ObjectCommandTemplateMoveData>, "Template Move Settings"},
    {&createFromJson<ObjectCommandObjectLockData>, "Lock Object"},
    {&createFromJson<ObjectCommandObjectCreateData>, "Generate Object"},
    {&createFromJson<ObjectCommandObjectChangeData>, "Change Object"},
    {&createFromJson<ObjectCommandObjectMoveData>, "Move Object"},
    {&createFromJson<ObjectCommandObjectPushPullData>, "Push/Pull Object"},
    {&createFromJson<ObjectCommandParentChildChangeData>, ""},
    {&createFromJson<ObjectCommandLayerMoveData>, "Move Layer"},
    {&createFromJson<ObjectCommandAttackSettingData>, "Attack Settings"},
    {&createFromJson<ObjectCommandBulletFireData>, "Fire Bullet"},
    {&createFromJson<ObjectCommandDisappearData>, "Destroy Object"},
    {&createFromJson<ObjectCommandDisappearObjectRecoverData>, "Restore Destroyed Object"},
    {&createFromJson<ObjectCommandDisableData>, "Disable Object"},
    {&createFromJson<ObjectCommandDisableObjectEnableData>, "Enable Disabled Object"},
    {nullptr, ""},
    {nullptr, ""},
    {nullptr, ""},
    {&createFromJson<ObjectCommandObjectFilterEffectData>, "Apply Filter Effects on Object"},
    {&createFromJson<ObjectCommandObjectFilterEffectRemoveData>, "Delete Filter Effects from Object"},
    {&createFromJson<ObjectCommandSceneEffectData>, "Apply Screen Effects on Scene"},
    {&createFromJson<ObjectCommandSceneEffectRemoveData>, "Delete Screen Effects from Scene"},
    {&createFromJson<ObjectCommandSceneGravityChangeData>, "Change Scene Gravity Effects"},
    {nullptr, ""},
    {&createFromJson<ObjectCommandSceneRotateFlipData>, "Rotate/Flip Scene"},
    {&createFromJson<ObjectCommandCameraAreaChangeData>, "Change Camera Display Area"},
    {&createFromJson<ObjectCommandSoundPlayData>, "Audio Playback"},
    {&createFromJson<ObjectCommandMessageShowData>, "Show Text"},
    {&createFromJson<ObjectCommandScrollMessageShowData>, "Show Scrolling Text"},
    {&createFromJson<ObjectCommandEffectShowData>, "Show Effect"},
    {&createFromJson<ObjectCommandMovieShowData>, "Play Video"},
    {&createFromJson<ObjectCommandImageShowData>, "Display Image"},
    {&createFromJson<ObjectCommandSwitchVariableChangeData>, "Change Switch/Variable"},
    {&createFromJson<ObjectCommandSwitchVariableResetData>, "Reset Switch/Variable"},
    {&createFromJson<ObjectCommandGameSpeedChangeData>, "Change Game Speed"},
    {&createFromJson<ObjectCommandWaitData>, "Wait"},
    {&createFromJson<ObjectCommandSceneTerminateData>, "End Scene"},
    {nullptr, ""},
    {nullptr, ""},
    {&createFromJson<ObjectCommandDirectionMoveData>, "Set Move Direction and Move"},
    {&createFromJson<ObjectCommandForthBackMoveTurnData>, "Back and Forth Moving and Turning"},
    {&createFromJson<ObjectCommandActionExecData>, "Execute Object Action"},
    {&createFromJson<ObjectCommandParticleShowData>, "Show Particles"},
    {&createFromJson<ObjectCommandTimerData>, "Timer Function"},
    {&createFromJson<ObjectCommandSceneShakeData>, "Shake Scene"},
    {&createFromJson<ObjectCommandEffectRemoveData>, "Hide Effects"},
    {&createFromJson<ObjectCommandParticleRemoveData>, "Hide Particles"},
    {&createFromJson<ObjectCommandLayerHide>, "Disable Layer Display"},
    {&createFromJson<ObjectCommandLayerShow>, "Enable Layer Display"},
    {&createFromJson<ObjectCommandLayerDisable>, "Disable Layer Motion"},
    {&createFromJson<ObjectCommandLayerEnable>, "Enable Layer Motion"},
    {&createFromJson<ObjectCommandScriptEvaluate>, "Execute Script"},
    {&createFromJson<ObjectCommandSoundStopData>, "Stop Audio Item"},
    {&createFromJson<ObjectCommandMenuShowData>, "Show Menu Screen"},
    {&createFromJson<ObjectCommandMenuHideData>, "Hide Menu Screen"},
    {&createFromJson<ObjectCommandDisplayDirectionMoveData>, "Move Towards Display Direction"},
    {&createFromJson<ObjectCommandFileLoadData>, "Load a File"},
};
// This checks the number of rows, not their order. A code inserted in the middle of the enum needs
// its row at the same position, or every later code builds the wrong class; for instance code 4
// must stay the fifth row, "Move Object".
static_assert(std::size(kCommandTypes) == static_cast<size_t>(Command::kCommandMax),
              "one entry per type code");

// One name serves every code from kCommandCustomHead upward, as those codes have no rows in the
// table.
constexpr const char* kCustomCommandName = "カスタム";

// Script objects may name the groups to leave out by flags instead of a mask: bit 0 for the first flag,
// bit 1 for the second, set when the flag is given with the value `when`.
int groupBitsOfFlags(const PropertySource& in, const char* first, const char* second, bool when) {
    // Example with `when` false: a script giving first = false and second = true yields 1, and
    // both false yields 3. Flags that aren't given add no bit, so an object with neither flag
    // yields 0.
    int bits = 0;
    // Shared by both flags; it is compared only after getBool has reported success, so the value
    // left by the first flag can't count for a missing second one.
    bool value = false;
    // A null name skips the flag, which lets a caller with a single flag use the same function.
    if (first && in.getBool(first, &value) && value == when) bits |= 1;
    if (second && in.getBool(second, &value) && value == when) bits |= 2;
    return bits;
}

// The group mask excludeObjectGroupBit; a script may give it as the flags "playerObject" and "enemyObject"
// (false leaves that group out) or, with excludeFlags, as "excludePlayerObject" and "excludeEnemyObject".
void readExcludeGroupBits(const PropertySource& in, PropertyValue<int>& f, bool excludeFlags = false) {
    // The mask wins whenever it is there. The flags are consulted only for a script that gives no
    // mask; a project file reads the mask in any case and falls back to 0, which leaves no group
    // out.
    if (!in.isScript() || !in.isAbsent("excludeObjectGroupBit")) {
        in.field("excludeObjectGroupBit", f, 0);
    } else if (excludeFlags) {
        // Here a flag names a group to leave out, so true sets the bit: excludeEnemyObject = true
        // alone gives 2.
        f.set(groupBitsOfFlags(in, "excludePlayerObject", "excludeEnemyObject", true));
    } else {
        // Here a flag names a group to include, so the test is turned round: enemyObject = false
        // alone gives 2, while enemyObject = true gives 0, the same as not naming it.
        f.set(groupBitsOfFlags(in, "playerObject", "enemyObject", false));
    }
}

// The three placement members that the message, effect, movie and image records have in common. It
// is a template so that each record may keep its own type for positionType; the fallback is
// therefore the bare 0 and not a named constant.
template <typename Position>
void readPlacement(const PropertySource& in, PropertyValue<Position>& positionType,
                   PropertyValue<bool>& useConnect, PropertyValue<int>& connectId) {
    in.field("positionType", positionType, 0);
    in.field("useConnect", useConnect, false);
    in.field("connectId", connectId, -1);
}

// The offset pair shared by the records that place something; without the keys there is no shift.
void readAdjust(const PropertySource& in, PropertyValue<int>& adjustX, PropertyValue<int>& adjustY) {
    in.field("adjustX", adjustX, 0);
    in.field("adjustY", adjustY, 0);
}

// Each channel falls back by itself to 255. A record without colour keys gets 255 in all four, and
// one that gives just colorR = 0 gets A 255, R 0, G 255, B 255.
void readColor(const PropertySource& in, PropertyValue<int>& a, PropertyValue<int>& r, PropertyValue<int>& g,
               PropertyValue<int>& b) {
    in.field("colorA", a, 255);
    in.field("colorR", r, 255);
    in.field("colorG", g, 255);
    in.field("colorB", b, 255);
}

// The text of a script field: "javaScript" instead of textKey when the project file says "useCoffeeScript".
void readScriptText(const PropertySource& in, const char* textKey, PropertyValue<cocos2d::__String*>& f) {
    // Starts as false so that a project file without the flag reads textKey.
    bool useCoffeeScript = false;
    // The flag is looked up beside the text, in the same parameter object. Script objects aren't
    // asked for it, so for them the text comes from textKey even if they carry a member of that
    // name.
    if (!in.isScript()) in.getBool("useCoffeeScript", &useCoffeeScript);
    in.text(useCoffeeScript ? "javaScript" : textKey, f);
}

// Shared by the four layer records, hide, show, disable and enable. Their parameters are the same,
// so what is done to the layer is known only from the record's class and command code.
void readLayerSwitch(const PropertySource& in, PropertyValue<bool>& exceptFlag,
                     PropertyValue<int>& layerIndex) {
    in.field("exceptFlag", exceptFlag, false);
    in.field("layerIndex", layerIndex, -1);
}

// The removal of effects or particles: the id first, then the targets.
template <typename Targetting>
void readRemoval(const PropertySource& in, const char* idKey, PropertyValue<int>& id,
                 PropertyValue<Targetting>& targettingType, PropertyValue<int>& targetObjectGroup,
                 PropertyValue<int>& targetObjectId) {
    // A missing id becomes -2 here, not the -1 that the matching show commands use. Keep the two
    // apart when changing a fallback.
    in.field(idKey, id, -2);
    in.field("targettingType", targettingType, 5);
    in.group("targetObjectGroup", "targetObjectType", targetObjectGroup, -1);
    in.field("targetObjectId", targetObjectId, -1);
}

} // namespace

// ---------------------------------------------------------------- base

ObjectCommandData::ObjectCommandData() {
    // kCommandMax lies just past the last table row, so it marks a record whose type hasn't been
    // set. The init functions for JSON and script replace it.
    _commandType.set(kCommandMax);
}

// Entry point for a command of unknown class. It reads no more than the id and the code, then
// hands the whole element to the chosen class, which reads it from the start again. Each failure
// is logged and gives null, so the caller has to expect null and leave that command out.
ObjectCommandData* ObjectCommandData::create(const JsonValue& json) {
    JsonReader element(json);
    if (!element.isObject()) {
        logLeftOut("command", std::nullopt, std::nullopt, "it is not an object");
        return nullptr;
    }
    // Read before the code is checked, so that the messages below can name the command.
    const unsigned int id = element.readUint("id");
    JsonReader code = element["commandType"];
    // The code must be an integer. A missing or textual code is refused here instead of being
    // taken as 0, which is a real command, the template move.
    if (!code.isInt()) {
        logLeftOut("command", id, std::nullopt, "it has no command code");
        return nullptr;
    }
    const int type = code.toInt();
    ObjectCommandData* record = nullptr;
    // Custom codes are tested before the table's bounds, so a code from kCommandCustomHead upward
    // goes to the one custom class and never reaches the table lookup.
    if (type >= kCommandCustomHead) {
        record = ObjectCommandCustomData::create(json);
    } else if (type < 0 || type >= kCommandMax || !kCommandTypes[type].create) {
        // Reached for negative codes, for codes past the table and for its empty rows. Code 14,
        // for example, is within bounds but has a null creator. The bounds are tested first in the
        // condition, so the table isn't indexed with a bad code.
        logLeftOut("command", id, type, "no command has this code");
        return nullptr;
    } else {
        // The code is the index: 4 builds an ObjectCommandObjectMoveData, 34 an
        // ObjectCommandWaitData.
        record = kCommandTypes[type].create(json);
    }
    // Covers both branches above. The chosen class gave no record, for instance because its
    // readParameters refused the data.
    if (!record) logLeftOut("command", id, type, "it can't be read");
    return record;
}

// Gives a display name for any value, without failing: the shared name for custom codes, an empty
// string for values outside the table, and the row's name otherwise. Empty rows yield an empty
// string too. The result is a string constant that the caller must not free.
const char* ObjectCommandData::getCommandTypeName(EnumObjCommandType type) {
    if (type >= kCommandCustomHead) return kCustomCommandName;
    if (type < 0 || type >= kCommandMax) return "";
    return kCommandTypes[type].name;
}

// Reads the members that stand beside the parameters and are common to all commands. Script
// records don't come through here, so their id, ignored and instanceConfigurable keep what
// construction gave them.
bool ObjectCommandData::init(const JsonValue& json) {
    JsonReader element(json);
    setId(element.readUint("id"));
    // The code is stored without a check. The base create has already tested it, but a caller that
    // uses a record class's own create directly gets whatever code the element holds.
    setCommandType(static_cast<EnumObjCommandType>(element.readInt("commandType")));
    setIgnored(element.readBool("ignored"));
    setInstanceConfigurable(element.readBool("instanceConfigurable"));
    return true;
}

// The project-file road: common members first, then the parameters from the nested object under
// parameterKey. The order matters, since a reader may name the command by its id in a log line, as
// the switch and variable reset does.
bool ObjectCommandData::initWithJson(const JsonValue& json, const char* parameterKey) {
    if (!ObjectCommandData::init(json)) return false;
    // A null key means a command without parameters. That counts as success, and readParameters
    // isn't called.
    if (!parameterKey) return true;
    // The nested object isn't tested for being there; what an absent one means is left to the
    // record's reader, most of which then use their fallbacks.
    return readParameters(JsonPropertySource(JsonReader(json)[parameterKey]));
}

// The script road: the type comes from the caller, as the script object isn't asked for one, and
// the parameters lie directly on the object with no nesting. context and object are opaque
// pointers that fromOpaque turns into a script object.
bool ObjectCommandData::initWithScript(EnumObjCommandType type, void* context, void* object) {
    setCommandType(type);
    return readParameters(ScriptPropertySource(cocos2d::ScriptObject::fromOpaque(context, object)));
}

// ---------------------------------------------------------------- move and lock

RIMO_DEFINE_JSON_CREATOR(ObjectCommandTemplateMoveData, "templateMove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandTemplateMoveData, kCommandTemplateMove)

bool ObjectCommandTemplateMoveData::readParameters(const PropertySource& in) {
    // The settings of all move types are read whichever type is chosen, so a user of this record
    // has to look at moveType before the horizontal, vertical, random or near-player fields mean
    // anything.
    in.field("moveType", _moveType, kMoveTypeBound);
    in.field("horizontalMoveStartRight", _horizontalMoveStartRight, false);
    in.field("horizontalMoveDuration300", _horizontalMoveDuration300, 300);
    in.field("horizontalInfinite", _horizontalInfinite, false);
    in.field("verticalMoveStartDown", _verticalMoveStartDown, false);
    in.field("verticalMoveDuration300", _verticalMoveDuration300, 300);
    in.field("verticalInfinite", _verticalInfinite, false);
    in.field("randomMoveDuration300", _randomMoveDuration300, 300);
    in.field("randomMoveStop300", _randomMoveStop300, 300);
    in.field("nearPlayerLockedPlayerPrior", _nearPlayerLockedPlayerPrior, false);
    in.field("apartNearPlayerLockedPlayerPrior", _apartNearPlayerLockedPlayerPrior, false);
    // The one flag of this record that falls back to true; a record without the key allows falling
    // from a step.
    in.field("fallFromStep", _fallFromStep, true);
    in.field("ignoreOtherObjectWallArea", _ignoreOtherObjectWallArea, false);
    in.field("ignoreWall", _ignoreWall, false);
    return true;
}

// The lock command combines several things: flags for how a candidate is found, a filter by object
// type, group or id, and an extra condition on a switch or a variable.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectLockData, "objectLock")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectLockData, kCommandObjectLock)

bool ObjectCommandObjectLockData::readParameters(const PropertySource& in) {
    in.field("lockTouchedObject", _lockTouchedObject, false);
    in.field("lockViewportLightObject", _lockViewportLightObject, false);
    in.field("lockObjectOnScreen", _lockObjectOnScreen, false);
    // Unlike field, optional leaves the property alone when the key is absent, so the value from
    // construction stands. The third argument doesn't replace it in that case.
    in.optional("lockObjectTouchedByThisObjectAttack", _lockObjectTouchedByThisObjectAttack, false);
    in.field("objectType", _objectType, 0);
    in.group("objectGroup", "objectTypeByType", _objectGroup, -1);
    in.field("objectId", _objectId, -1);
    // Says whether the switch fields or the variable fields below form the condition; with the
    // fallback kUseNone neither does. Both sets are filled anyway.
    in.field("useType", _useType, kUseNone);
    in.field("switchId", _switchId, -1);
    in.field("switchCondition", _switchCondition, kSwitchConditionOn);
    in.field("variableId", _variableId, -1);
    in.field("compareVariableOperator", _compareVariableOperator, 2);
    // Chooses what the variable is compared with, the literal compareValue or the variable named
    // by the compareVariable fields. The one not chosen still holds its fallback, which shouldn't
    // be taken for a setting.
    in.field("compareValueType", _compareValueType, kCompareValueTypeValue);
    in.field("compareValue", _compareValue, 0.0);
    in.field("compareVariableObjectId", _compareVariableObjectId, -1);
    in.field("compareVariableId", _compareVariableId, -1);
    in.field("compareVariableQualifierId", _compareVariableQualifierId, kQualifierSingle);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectMoveData, "objectMove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectMoveData, kCommandObjectMove)

bool ObjectCommandObjectMoveData::readParameters(const PropertySource& in) {
    // moveType tells which of the following groups counts: angle and distance, the position, or
    // the centre object with its offset. All of them are read, and none is cleared when another is
    // chosen.
    in.field("moveType", _moveType, kMoveTypeDirection);
    in.field("angle", _angle, 0.0);
    in.field("moveDistance", _moveDistance, 128);
    in.field("posX", _posX, 0);
    in.field("posY", _posY, 0);
    in.field("centerObjectId", _centerObjectId, -1);
    in.field("centerQualifierId", _centerQualifierId, kQualifierSingle);
    in.field("centerAdjustX", _centerAdjustX, 0);
    in.field("centerAdjustY", _centerAdjustY, 0);
    // The speed and the duration below are both read no matter what this flag says, so it has to
    // be consulted before either is used.
    in.field("useObjectParameter", _useObjectParameter, true);
    in.field("changeMoveSpeed", _changeMoveSpeed, 100.0);
    in.field("moveDuration300", _moveDuration300, 300);
    // The way of targeting comes with fields for each way: a group, or an object id with its
    // qualifier. The type says which to use.
    in.field("targettingType", _targettingType, kTargettingByGroup);
    in.group("targetObjectGroup", "targetObjectType", _targetObjectGroup, -1);
    in.field("targetObjectId", _targetObjectId, -1);
    in.field("targetQualifierId", _targetQualifierId, kQualifierSingle);
    // Called without excludeFlags, so a script may write playerObject = false to leave the first
    // group out, which gives a mask of 1.
    readExcludeGroupBits(in, _excludeObjectGroupBit);
    in.field("fitDispDirToMoveDir", _fitDispDirToMoveDir, false);
    in.field("dispWhileMoving", _dispWhileMoving, true);
    in.field("stopActionWhileMoving", _stopActionWhileMoving, false);
    in.field("stopAnimWhileMoving", _stopAnimWhileMoving, false);
    in.field("finalGridMagnet", _finalGridMagnet, false);
    return true;
}

// The push and pull record holds two separate directions: directionType and angle for the area,
// effectDirectionType and effectDirection for the force. A change to one must not be carried over
// to the other by mistake.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectPushPullData, "objectPushPull")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectPushPullData, kCommandObjectPushPull)

bool ObjectCommandObjectPushPullData::readParameters(const PropertySource& in) {
    in.field("directionType", _directionType, kDirectionAngle);
    in.field("angle", _angle, 0.0);
    // True selects the rectangle with its distance and height, false the circle with its distance
    // and arc. The arc falls back to 360, a whole turn, so a circle without the key is not cut to
    // a sector.
    in.field("rectangle", _rectangle, true);
    in.field("rectangleDistance", _rectangleDistance, 64);
    in.field("rectangleHeight", _rectangleHeight, 64);
    in.field("circleDistance", _circleDistance, 64);
    in.field("arcAngle", _arcAngle, 360);
    in.field("effectRangeBaseConnect", _effectRangeBaseConnect, false);
    in.field("effectRangeBaseConnectId", _effectRangeBaseConnectId, -1);
    in.field("effectDirectionType", _effectDirectionType, kEffectDirectionAngle);
    in.field("effectDirection", _effectDirection, 0.0);
    in.field("connectId", _connectId, -1);
    in.field("effectValue", _effectValue, 100);
    // The near and far values fall back to the same 100.0, so turning on distanceEffect alone
    // leaves the strength equal at both ends.
    in.field("distanceEffect", _distanceEffect, false);
    in.field("nearValue", _nearValue, 100.0);
    in.field("farValue", _farValue, 100.0);
    in.field("oneTimeEffect", _oneTimeEffect, false);
    in.field("targettingType", _targettingType, kTargettingByGroup);
    in.group("targetObjectGroup", "targetObjectType", _targetObjectGroup, -1);
    in.field("targetObjectId", _targetObjectId, -1);
    in.field("targetQualifierId", _targetQualifierId, kQualifierSingle);
    readExcludeGroupBits(in, _excludeObjectGroupBit);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandLayerMoveData, "layerMove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandLayerMoveData, kCommandLayerMove)

bool ObjectCommandLayerMoveData::readParameters(const PropertySource& in) {
    in.field("layerIndex", _layerIndex, -1);
    return true;
}

// ---------------------------------------------------------------- creation, change and state

RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectCreateData, "objectCreate")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectCreateData, kCommandObjectCreate)

ObjectCommandObjectCreateData* ObjectCommandObjectCreateData::createForScript() {
    // Makes a record for a script to fill in later. readParameters doesn't run, so the fields hold
    // what construction gave them and not the fallbacks listed there. The record isn't passed
    // through finishCreate as in the other factories here, and it is null when the allocation
    // fails.
    auto* record = new (std::nothrow) ObjectCommandObjectCreateData();
    // Needed because no init runs on this road; without it the type would stay kCommandMax.
    if (record) record->setCommandType(kCommandObjectCreate);
    return record;
}

bool ObjectCommandObjectCreateData::readParameters(const PropertySource& in) {
    in.field("objectId", _objectId, -1);
    // The position key is createPosition in this record, not positionType, so readPlacement can't
    // be used and the connection keys are read one by one.
    in.field("createPosition", _createPosition, kCreatePositionSelf);
    in.field("useConnect", _useConnect, false);
    in.field("connectId", _connectId, -1);
    readAdjust(in, _adjustX, _adjustY);
    in.field("probability", _probability, 100.0);
    in.field("childObject", _childObject, false);
    in.field("useRotation", _useRotation, false);
    in.field("lowerPriority", _lowerPriority, false);
    in.field("gridMagnet", _gridMagnet, false);
    return true;
}

// Replaces an object by another. The placement keys are those of the creation command, but the
// position falls back to the bare 0 instead of a named constant.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectChangeData, "objectChange")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectChangeData, kCommandObjectChange)

bool ObjectCommandObjectChangeData::readParameters(const PropertySource& in) {
    in.field("objectId", _objectId, -1);
    in.field("createPosition", _createPosition, 0);
    in.field("useConnect", _useConnect, false);
    in.field("connectId", _connectId, -1);
    readAdjust(in, _adjustX, _adjustY);
    in.field("probability", _probability, 100.0);
    // Both take-over flags fall back to true, so the switches and variables are carried over
    // unless the command says otherwise.
    in.field("takeOverSwitches", _takeOverSwitches, true);
    in.field("takeOverVariables", _takeOverVariables, true);
    return true;
}

// Gets a JSON creator and no script creator here. Its reader also differs from its neighbours: a
// missing object or connection id becomes 0 and not -1, and the groups are left out by two flags
// instead of a bit mask.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandParentChildChangeData, "parentChildChange")

bool ObjectCommandParentChildChangeData::readParameters(const PropertySource& in) {
    in.field("relation", _relation, 0);
    in.field("targettingType", _targettingType, 0);
    in.field("targetObjectId", _targetObjectId, 0);
    in.field("ignorePlayerObject", _ignorePlayerObject, false);
    in.field("ignoreEnemyObject", _ignoreEnemyObject, false);
    in.field("changeTimingPosition", _changeTimingPosition, false);
    in.field("connectId", _connectId, 0);
    readAdjust(in, _adjustX, _adjustY);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandAttackSettingData, "attackSetting")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandAttackSettingData, kCommandAttackSetting)

bool ObjectCommandAttackSettingData::readParameters(const PropertySource& in) {
    in.field("attackChange", _attackChange, 100.0);
    // Has to be read before the group mask, because the script branch below may overwrite it; read
    // afterwards, the fallback false would wipe out the derived value.
    in.field("hitObjectFlag", _hitObjectFlag, false);
    if (in.isScript() && in.isAbsent("objectGroupBit")) {
        // The groups whose attack-area flag is false; they decide the hit flag too.
        const int bits = groupBitsOfFlags(in, "playerAttackArea", "enemyAttackArea", false);
        // Example: a script with playerAttackArea = false and no enemyAttackArea gives bits 1, so
        // the mask is 1. If neither flag is false the mask is 0.
        _objectGroupBit.set(bits);
        // The flag is derived only if the script didn't give it: with bits 1 it becomes true, with
        // bits 0 false. A hitObjectFlag given by the script stands, even if it disagrees with the
        // mask.
        if (in.isAbsent("hitObjectFlag")) _hitObjectFlag.set(bits != 0);
    } else {
        // With a mask in the script, or in a project file, nothing is derived: mask and flag are
        // two independent settings.
        in.field("objectGroupBit", _objectGroupBit, 0);
    }
    in.field("hitTileFlag", _hitTileFlag, false);
    if (in.isScript() && in.isAbsent("tileGroupBit")) {
        const int bits = groupBitsOfFlags(in, "tileAttackArea:", nullptr, false);
        _tileGroupBit.set(bits);
        if (in.isAbsent("hitTileFlag")) _hitTileFlag.set(bits != 0);
    } else {
        in.field("tileGroupBit", _tileGroupBit, 0);
    }
    in.field("attributeType", _attributeType, 0);
    in.field("attributePresetId", _attributePresetId, 1);
    in.field("attributeValue", _attributeValue, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandBulletFireData, "bulletFire")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandBulletFireData, kCommandBulletFire)

bool ObjectCommandBulletFireData::readParameters(const PropertySource& in) {
    in.field("bulletId", _bulletId, -1);
    in.field("connectId", _connectId, -1);
    return true;
}

// The null key marks a command without parameters; its type code alone says what to do. The same
// holds for the disable and scene-end records further down.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandDisappearData, nullptr)
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandDisappearData, kCommandDisappear)

ObjectCommandDisappearObjectRecoverData::ObjectCommandDisappearObjectRecoverData() {
    // objectId is read with optional, so this is the value that a command without the key ends up
    // with. Keep it equal to the fallback in readParameters.
    _objectId.set(-1);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandDisappearObjectRecoverData, "disappearObjectRecover")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandDisappearObjectRecoverData, kCommandDisappearObjectRecover)

bool ObjectCommandDisappearObjectRecoverData::readParameters(const PropertySource& in) {
    in.optional("objectId", _objectId, -1);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandDisableData, nullptr)
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandDisableData, kCommandDisable)

ObjectCommandDisableObjectEnableData::ObjectCommandDisableObjectEnableData() {
    // Set for the same reason as in the recover record: the reader below doesn't touch objectId
    // when the key is absent.
    _objectId.set(-1);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandDisableObjectEnableData, "disableObjectEnable")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandDisableObjectEnableData, kCommandDisableObjectEnable)

bool ObjectCommandDisableObjectEnableData::readParameters(const PropertySource& in) {
    in.optional("objectId", _objectId, -1);
    return true;
}

// ---------------------------------------------------------------- filters, scene and camera

RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectFilterEffectData, "objectFilterEffect")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectFilterEffectData, kCommandObjectFilterEffect)

bool ObjectCommandObjectFilterEffectData::readParameters(const PropertySource& in) {
    // The parameters are the filter effect itself.
    FilterEffect* effect = FilterEffect::create(in);
    // The setter runs before the test, so a failed effect is stored as null. That does no harm to
    // the loading, because the false returned next refuses the whole record.
    setFilterEffect(effect);
    return effect != nullptr;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandObjectFilterEffectRemoveData, "objectFilterEffectRemove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandObjectFilterEffectRemoveData, kCommandObjectFilterEffectRemove)

bool ObjectCommandObjectFilterEffectRemoveData::readParameters(const PropertySource& in) {
    in.field("removeBit", _removeBit, 0);
    in.field("duration300", _duration300, 300);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSceneEffectData, "sceneEffect")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSceneEffectData, kCommandSceneEffect)

bool ObjectCommandSceneEffectData::readParameters(const PropertySource& in) {
    // Here the filter effect is an object of its own under "filterEffect", next to the layer,
    // whereas in the object filter command the parameters themselves are the effect.
    in.field("layerIndex", _layerIndex, -1);
    // Must start as null: if "filterEffect" can't be visited the callback doesn't run, and this
    // null is what makes the command fail below.
    FilterEffect* effect = nullptr;
    // The callback writes to the local by reference, which works because it is called before
    // visitObject returns. The element source is passed straight on and isn't kept here.
    in.visitObject("filterEffect",
                   [&](const PropertySource& effectSource) { effect = FilterEffect::create(effectSource); });
    setFilterEffect(effect);
    return effect != nullptr;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSceneEffectRemoveData, "sceneEffectRemove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSceneEffectRemoveData, kCommandSceneEffectRemove)

bool ObjectCommandSceneEffectRemoveData::readParameters(const PropertySource& in) {
    in.field("layerIndex", _layerIndex, -1);
    in.field("removeBit", _removeBit, 0);
    in.field("duration300", _duration300, 300);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSceneGravityChangeData, "sceneGravityChange")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSceneGravityChangeData, kCommandSceneGravityChange)

bool ObjectCommandSceneGravityChangeData::readParameters(const PropertySource& in) {
    in.field("gravity", _gravity, 100.0);
    in.field("direction", _direction, 180.0);
    in.field("duration300", _duration300, 300);
    // The duration is read even when this is true, so test this flag before using it. The message,
    // effect, image, particle and game speed records have the same pair.
    in.field("durationUnlimited", _durationUnlimited, false);
    return true;
}

ObjectCommandSceneRotateFlipData::ObjectCommandSceneRotateFlipData() {
    // type is read with optional; without this a command lacking the key would not get 1. Change
    // it together with the fallback in readParameters.
    _type.set(1);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSceneRotateFlipData, "sceneRotateFlip")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSceneRotateFlipData, kCommandSceneRotateFlip)

bool ObjectCommandSceneRotateFlipData::readParameters(const PropertySource& in) {
    in.optional("type", _type, 1);
    // The turn has a flag of its own, and the two flips are flags as well, so one command can ask
    // for a rotation and flips together. With no keys at all it asks for none of them.
    in.field("rotationFlag", _rotationFlag, false);
    in.field("rotation", _rotation, 0.0);
    in.optional("absoluteRotation", _absoluteRotation, false);
    in.field("flipX", _flipX, false);
    in.field("flipY", _flipY, false);
    in.field("duration300", _duration300, 300);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandCameraAreaChangeData, "cameraAreaChange")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandCameraAreaChangeData, kCommandCameraAreaChange)

bool ObjectCommandCameraAreaChangeData::readParameters(const PropertySource& in) {
    // The axes have separate rates. Each falls back to 1.0, the neutral factor, so a command that
    // gives just xRate leaves the other axis as it is.
    in.field("xRate", _xRate, 1.0);
    in.field("yRate", _yRate, 1.0);
    in.field("duration300", _duration300, 300);
    return true;
}

// ---------------------------------------------------------------- sound and messages

ObjectCommandSoundPlayData::ObjectCommandSoundPlayData() {
    // duration300 and volume are read with optional and depend on the values set here: a command
    // without a volume plays at 100. The three ids are read with field, so for them these values
    // matter only until readParameters has run.
    _seId.set(-1);
    _voiceId.set(-1);
    _bgmId.set(-1);
    _duration300.set(300);
    _volume.set(100);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSoundPlayData, "soundPlay")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSoundPlayData, kCommandSoundPlay)

bool ObjectCommandSoundPlayData::readParameters(const PropertySource& in) {
    // Says which of the three ids below applies. All three are read, and those of the other kinds
    // usually stay at -1.
    in.field("soundType", _soundType, kSoundSe);
    in.field("seId", _seId, -1);
    in.field("voiceId", _voiceId, -1);
    in.field("bgmId", _bgmId, -1);
    in.optional("loop", _loop, false);
    in.optional("fadein", _fadein, false);
    in.optional("duration300", _duration300, 300);
    in.optional("volume", _volume, 100);
    in.optional("pan", _pan, 0);
    in.optional("pitch", _pitch, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandMessageShowData, "messageShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandMessageShowData, kCommandMessageShow)

bool ObjectCommandMessageShowData::readParameters(const PropertySource& in) {
    // Chooses between a fixed text, by textId, and the value of a variable, by the variable
    // fields. The digit, padding, comma and decimal settings concern the display of a number.
    in.field("textFlag", _textFlag, true);
    in.field("textId", _textId, -1);
    in.field("variableObjectId", _variableObjectId, -1);
    in.field("variableQualifierId", _variableQualifierId, kQualifierSingle);
    in.field("variableId", _variableId, -1);
    in.field("fontId", _fontId, -1);
    in.field("digitFlag", _digitFlag, false);
    in.field("digits", _digits, 0);
    in.field("zeroPadding", _zeroPadding, false);
    in.field("comma", _comma, false);
    in.optional("withoutDecimalPlaces", _withoutDecimalPlaces, false);
    readColor(in, _colorA, _colorR, _colorG, _colorB);
    // Chooses between a built-in window, by templateId, and an image, by imageId; both ids are
    // read. With no window keys the result is the black-frame template.
    in.field("windowType", _windowType, kWindowTemplate);
    in.field("templateId", _templateId, kWindowTemplateBlackFrame);
    in.field("imageId", _imageId, -1);
    in.field("windowTransparency", _windowTransparency, 0);
    in.field("windowWidth", _windowWidth, 256);
    in.field("windowHeight", _windowHeight, 256);
    readPlacement(in, _positionType, _useConnect, _connectId);
    readAdjust(in, _adjustX, _adjustY);
    // The margins are read with optional, so a missing key leaves the constructed margin and
    // doesn't write 10.
    in.optional("topBottomMargin", _topBottomMargin, 10);
    in.optional("leftRightMargin", _leftRightMargin, 10);
    in.field("horzAlign", _horzAlign, kHorzAlignLeft);
    in.field("vertAlign", _vertAlign, kVertAlignTop);
    in.field("duration300", _duration300, 300);
    in.field("durationUnlimited", _durationUnlimited, false);
    in.field("actionChangeHide", _actionChangeHide, false);
    // keyId has a meaning only together with this flag; a command without either has no closing
    // key.
    in.field("closeByKey", _closeByKey, false);
    in.field("keyId", _keyId, -1);
    in.field("objectStop", _objectStop, false);
    in.field("gameStop", _gameStop, false);
    in.field("priorityMostFront", _priorityMostFront, false);
    return true;
}

// A relative of the message record, but the text comes by textId alone, the key speeds the
// scrolling up instead of closing the window, and no duration is read.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandScrollMessageShowData, "scrollMessageShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandScrollMessageShowData, kCommandScrollMessageShow)

bool ObjectCommandScrollMessageShowData::readParameters(const PropertySource& in) {
    in.field("textId", _textId, -1);
    readColor(in, _colorA, _colorR, _colorG, _colorB);
    // As with the message window, the type decides between templateId and imageId. The kBackground
    // constants are this record's own and must not be mixed with the kWindow ones.
    in.field("backgroundType", _backgroundType, kBackgroundTemplate);
    in.field("templateId", _templateId, kBackgroundTemplateBlack);
    in.field("imageId", _imageId, -1);
    in.field("backgroundTransparency", _backgroundTransparency, 0);
    in.field("backgroundWidth", _backgroundWidth, 256);
    in.field("backgroundHeight", _backgroundHeight, 256);
    readPlacement(in, _positionType, _useConnect, _connectId);
    readAdjust(in, _adjustX, _adjustY);
    in.field("horzAlign", _horzAlign, kHorzAlignLeft);
    in.optional("topBottomMargin", _topBottomMargin, 10);
    in.optional("leftRightMargin", _leftRightMargin, 10);
    in.field("scrollSpeed", _scrollSpeed, 1.0);
    in.field("scrollUp", _scrollUp, true);
    in.field("actionChangeHide", _actionChangeHide, false);
    in.field("speedUpByKey", _speedUpByKey, false);
    in.field("keyId", _keyId, -1);
    in.field("objectStop", _objectStop, false);
    in.field("gameStop", _gameStop, false);
    in.field("priorityMostFront", _priorityMostFront, false);
    return true;
}

// ---------------------------------------------------------------- effect, movie and image display

RIMO_DEFINE_JSON_CREATOR(ObjectCommandEffectShowData, "effectShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandEffectShowData, kCommandEffectShow)

bool ObjectCommandEffectShowData::readParameters(const PropertySource& in) {
    // Without an effectId the record is still created, with -1; the id isn't checked against
    // anything here.
    in.field("effectId", _effectId, -1);
    readPlacement(in, _positionType, _useConnect, _connectId);
    readAdjust(in, _adjustX, _adjustY);
    in.field("duration300", _duration300, 300);
    in.field("durationUnlimited", _durationUnlimited, false);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandMovieShowData, "movieShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandMovieShowData, kCommandMovieShow)

bool ObjectCommandMovieShowData::readParameters(const PropertySource& in) {
    in.field("movieId", _movieId, -1);
    in.field("loop", _loop, false);
    in.field("volume", _volume, 100);
    // width and height are read even when the default size is wanted, so 256 in them doesn't mean
    // that a size was given.
    in.field("defaultSize", _defaultSize, true);
    in.field("width", _width, 256);
    in.field("height", _height, 256);
    readPlacement(in, _positionType, _useConnect, _connectId);
    // Read with field, so a missing alignment becomes centred. The image record uses optional for
    // the same two keys and then keeps its constructed value.
    in.field("vertAlign", _vertAlign, kVertAlignCenter);
    in.field("horzAlign", _horzAlign, kHorzAlignCenter);
    readAdjust(in, _adjustX, _adjustY);
    in.optional("hideOnObjectActionChange", _hideOnObjectActionChange, false);
    in.field("stopObject", _stopObject, false);
    in.field("stopGame", _stopGame, false);
    in.field("fillBlack", _fillBlack, false);
    in.field("priority", _priority, false);
    // Falls back to true, as for images, while the two message records fall back to false: without
    // the key, movies and images go to the very front and messages don't.
    in.field("priorityMostFront", _priorityMostFront, true);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandImageShowData, "imageShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandImageShowData, kCommandImageShow)

bool ObjectCommandImageShowData::readParameters(const PropertySource& in) {
    in.field("imageId", _imageId, -1);
    in.field("defaultSize", _defaultSize, true);
    in.field("width", _width, 256);
    in.field("height", _height, 256);
    readPlacement(in, _positionType, _useConnect, _connectId);
    in.optional("vertAlign", _vertAlign, kVertAlignCenter);
    in.optional("horzAlign", _horzAlign, kHorzAlignCenter);
    readAdjust(in, _adjustX, _adjustY);
    in.field("duration300", _duration300, 300);
    in.field("durationUnlimited", _durationUnlimited, false);
    in.optional("hideOnObjectActionChange", _hideOnObjectActionChange, false);
    // An image is closed by a fixed OK flag, with no keyId to choose the key as in the message
    // record.
    in.field("closeByOk", _closeByOk, false);
    in.field("stopObject", _stopObject, false);
    in.field("stopGame", _stopGame, false);
    in.field("priority", _priority, false);
    in.field("priorityMostFront", _priorityMostFront, true);
    return true;
}

// ---------------------------------------------------------------- switches and variables

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSwitchVariableChangeData, "switchVariableChange")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSwitchVariableChangeData, kCommandSwitchVariableChange)

bool ObjectCommandSwitchVariableChangeData::readParameters(const PropertySource& in) {
    // True means that the switch fields apply, false the variable fields. Both halves are read,
    // and the unused one holds its fallbacks.
    in.field("swtch", _swtch, true);
    in.field("switchObjectId", _switchObjectId, -1);
    in.field("switchId", _switchId, -1);
    in.field("switchQualifierId", _switchQualifierId, kQualifierSingle);
    in.field("switchValue", _switchValue, kSwitchAssignOn);
    in.field("variableObjectId", _variableObjectId, -1);
    in.field("variableId", _variableId, -1);
    in.field("variableQualifierId", _variableQualifierId, kQualifierSingle);
    in.field("variableAssignOperator", _variableAssignOperator, kAssignOperatorSet);
    // Selects the source of the assigned value among the fields below: the literal, another
    // variable, a random number or a script. The operator above then says how it is combined with
    // the variable.
    in.field("variableAssignValueType", _variableAssignValueType, kAssignValueTypeValue);
    in.field("assignValue", _assignValue, 0.0);
    in.field("assignVariableObjectId", _assignVariableObjectId, -1);
    in.field("assignVariableId", _assignVariableId, -1);
    in.field("assignVariableQualifierId", _assignVariableQualifierId, kQualifierSingle);
    // The fallback range is 0 to 100. The two bounds aren't compared, so a command with randomMin
    // above randomMax is stored as given.
    in.field("randomMin", _randomMin, 0);
    in.field("randomMax", _randomMax, 100);
    // In a project file with useCoffeeScript = true the text comes from "javaScript" instead of
    // "assignScript".
    readScriptText(in, "assignScript", _assignScript);
    return true;
}

// An entry made from a bare JSON value. It goes through init, which wraps the value in a source,
// so that both create functions end in the same read.
ObjectCommandSwitchVariableResetData::SwitchVariableData*
ObjectCommandSwitchVariableResetData::SwitchVariableData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SwitchVariableData(),
                        [&](SwitchVariableData* r) { return r->init(json); });
}

ObjectCommandSwitchVariableResetData::SwitchVariableData*
ObjectCommandSwitchVariableResetData::SwitchVariableData::create(const PropertySource& source) {
    // read has no failure to report, so the callback returns true; every missing member just takes
    // its fallback.
    return finishCreate(new (std::nothrow) SwitchVariableData(), [&](SwitchVariableData* r) {
        r->read(source);
        return true;
    });
}

bool ObjectCommandSwitchVariableResetData::SwitchVariableData::init(const JsonValue& json) {
    read(JsonPropertySource(JsonReader(json)));
    return true;
}

// One entry: whether it is a switch or a variable, the object that owns it and the id within that
// object. An empty object is therefore a valid entry, a switch with both ids -1.
void ObjectCommandSwitchVariableResetData::SwitchVariableData::read(const PropertySource& in) {
    in.field("swtch", _swtch, true);
    in.field("objectId", _objectId, -1);
    in.field("itemId", _itemId, -1);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSwitchVariableResetData, "switchVariableReset")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSwitchVariableResetData, kCommandSwitchVariableReset)

bool ObjectCommandSwitchVariableResetData::readParameters(const PropertySource& in) {
    // A script must hand an array; in the project file anything else reads as an empty list.
    if (in.isScript() && !in.isArray()) return false;
    // A new list each time, so reading again replaces the old entries instead of adding to them.
    // cocos2d hands the array out autoreleased, so it has to reach the setter below and can't be
    // kept as a bare pointer.
    auto* list = cocos2d::__Array::create();
    const uint32_t length = in.getLength();
    for (uint32_t i = 0; i < length; ++i) {
        // The result tells whether the element could be visited. One that couldn't is logged and
        // skipped, and the rest are still read. Of three entries with a number in the middle,
        // entries 0 and 2 are kept and entry 1 is logged; in the list they stand at 0 and 1, so
        // positions needn't match those in the input.
        const bool visited = in.visitElement(i, [&](const PropertySource& element) {
            // The array retains what is added to it. A failed creation adds nothing, so the list
            // holds no null entries.
            if (SwitchVariableData* entry = SwitchVariableData::create(element)) list->addObject(entry);
        });
        if (!visited) logLine("Command %u: reset entry %u is not an object and is left out", getId(), i);
    }
    // Set even when empty, so a record that was read successfully has a list, though perhaps one
    // of length 0.
    setSwitchVariableResetList(list);
    return true;
}

// ---------------------------------------------------------------- game flow and timing

RIMO_DEFINE_JSON_CREATOR(ObjectCommandGameSpeedChangeData, "gameSpeedChange")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandGameSpeedChangeData, kCommandGameSpeedChange)

bool ObjectCommandGameSpeedChangeData::readParameters(const PropertySource& in) {
    in.field("gameSpeed", _gameSpeed, 100.0);
    in.field("duration300", _duration300, 300);
    in.field("durationUnlimited", _durationUnlimited, false);
    // The four target flags say which kinds of things change speed, and all fall back to false; a
    // command without them names no kind at all. The targeting fields further down narrow the
    // choice among objects.
    in.field("targetObject", _targetObject, false);
    in.field("targetEffect", _targetEffect, false);
    in.field("targetTile", _targetTile, false);
    in.field("targetMenu", _targetMenu, false);
    in.field("targettingType", _targettingType, kTargettingByGroup);
    in.group("targetObjectGroup", "targetObjectType", _targetObjectGroup, -1);
    in.field("targetObjectId", _targetObjectId, -1);
    in.field("targetQualifierId", _targetQualifierId, kQualifierSingle);
    // With excludeFlags, so a script uses the opposite sense from the move and push commands:
    // excludePlayerObject = true gives 1, and a playerObject flag isn't looked at.
    readExcludeGroupBits(in, _excludeObjectGroupBit, true);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandWaitData, "wait")

bool ObjectCommandWaitData::readParameters(const PropertySource& in) {
    // The fallback is 0, unlike the 300 that duration300 has in the other records: a wait without
    // a length doesn't wait.
    in.field("duration300", _duration300, 0);
    in.field("stopGame", _stopGame, false);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSceneTerminateData, nullptr)
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSceneTerminateData, kCommandSceneTerminate)

RIMO_DEFINE_JSON_CREATOR(ObjectCommandActionExecData, "actionExec")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandActionExecData, kCommandActionExec)

bool ObjectCommandActionExecData::readParameters(const PropertySource& in) {
    // The three ids together name the action: the object, which of its instances, and the action
    // within it. None is checked here for existing.
    in.field("objectId", _objectId, -1);
    in.field("qualifierId", _qualifierId, kQualifierSingle);
    in.field("actionId", _actionId, -1);
    return true;
}

// The qualifiers are read only when given; they start as the single instance.
ObjectCommandTimerData::ObjectCommandTimerData() {
    _timerVariableQualifierId.set(kQualifierSingle);
    _secondVariableQualifierId.set(kQualifierSingle);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandTimerData, "timer")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandTimerData, kCommandTimer)

bool ObjectCommandTimerData::readParameters(const PropertySource& in) {
    // True starts the timer and false stops it. The remaining fields are read in both cases.
    in.field("start", _start, true);
    in.field("timerVariableObjectId", _timerVariableObjectId, -1);
    in.optional("timerVariableQualifierId", _timerVariableQualifierId, kQualifierSingle);
    in.field("timerVariableId", _timerVariableId, -1);
    in.field("countUp", _countUp, true);
    // Decides whether the length is the fixed second300 or comes from the second variable; both
    // are read.
    in.field("secondType", _secondType, 0);
    in.field("second300", _second300, 300);
    in.field("secondVariableObjectId", _secondVariableObjectId, -1);
    in.optional("secondVariableQualifierId", _secondVariableQualifierId, kQualifierSingle);
    in.field("secondVariableId", _secondVariableId, -1);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandScriptEvaluate, "scriptEvaluate")

bool ObjectCommandScriptEvaluate::readParameters(const PropertySource& in) {
    // A project file with useCoffeeScript = true takes the text from "javaScript", any other from
    // "script". The text is only stored here, not run.
    readScriptText(in, "script", _script);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandMenuShowData, "menuShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandMenuShowData, kCommandMenuShow)

ObjectCommandMenuShowData* ObjectCommandMenuShowData::create(int layerId, bool useEffect, int effectType,
                                                             bool fadein, int duration300) {
    // For building the command in code, without JSON or a script object. The callback's references
    // to the arguments are good because finishCreate uses it within this call.
    return finishCreate(new (std::nothrow) ObjectCommandMenuShowData(), [&](ObjectCommandMenuShowData* r) {
        return r->init(layerId, useEffect, effectType, fadein, duration300);
    });
}

bool ObjectCommandMenuShowData::init(int layerId, bool useEffect, int effectType, bool fadein,
                                     int duration300) {
    // Sets the menu fields and nothing else: the id and the command type keep what construction
    // gave them, so a caller that needs the type has to set it.
    setLayerId(layerId);
    setUseEffect(useEffect);
    setEffectType(effectType);
    setFadein(fadein);
    setDuration300(duration300);
    return true;
}

bool ObjectCommandMenuShowData::readParameters(const PropertySource& in) {
    in.field("layerId", _layerId, -1);
    in.field("useEffect", _useEffect, false);
    // Counts only with useEffect; the fallback -1 goes with the fallback false above.
    in.field("effectType", _effectType, -1);
    in.field("fadein", _fadein, false);
    in.field("duration300", _duration300, 300);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandMenuHideData, "menuHide")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandMenuHideData, kCommandMenuHide)

ObjectCommandMenuHideData* ObjectCommandMenuHideData::create(bool hideExceptInitial, bool useEffect,
                                                             int effectType, bool fadeout, int duration300) {
    // The counterpart of the menu record's create, with hideExceptInitial in place of a layer id,
    // so no single layer is named.
    return finishCreate(new (std::nothrow) ObjectCommandMenuHideData(), [&](ObjectCommandMenuHideData* r) {
        return r->init(hideExceptInitial, useEffect, effectType, fadeout, duration300);
    });
}

bool ObjectCommandMenuHideData::init(bool hideExceptInitial, bool useEffect, int effectType, bool fadeout,
                                     int duration300) {
    // As in the menu show record, the command type isn't among the fields set here.
    setHideExceptInitial(hideExceptInitial);
    setUseEffect(useEffect);
    setEffectType(effectType);
    setFadeout(fadeout);
    setDuration300(duration300);
    return true;
}

bool ObjectCommandMenuHideData::readParameters(const PropertySource& in) {
    in.field("hideExceptInitial", _hideExceptInitial, false);
    in.field("useEffect", _useEffect, false);
    in.field("effectType", _effectType, -1);
    in.field("fadeout", _fadeout, false);
    in.field("duration300", _duration300, 300);
    return true;
}

// The load targets in order: the member naming each, its flag and its bit in the load request.
const ObjectCommandFileLoadData::LoadTarget ObjectCommandFileLoadData::kLoadTargets[] = {
    {"projectCommonVariables", &ObjectCommandFileLoadData::_projectCommonVariables,
     kLoadProjectCommonVariables},
    {"projectCommonSwitches", &ObjectCommandFileLoadData::_projectCommonSwitches, kLoadProjectCommonSwitches},
    {"sceneAtTimeOfSave", &ObjectCommandFileLoadData::_sceneAtTimeOfSave, kLoadSceneAtTimeOfSave},
    {"objectsStatesInSceneAtTimeOfSave", &ObjectCommandFileLoadData::_objectsStatesInSceneAtTimeOfSave,
     kLoadObjectsStatesInSceneAtTimeOfSave},
};

// The parameter key is "loadFile", in the other word order than the class name, so don't derive it
// from the name.
RIMO_DEFINE_JSON_CREATOR(ObjectCommandFileLoadData, "loadFile")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandFileLoadData, kCommandFileLoad)

bool ObjectCommandFileLoadData::readParameters(const PropertySource& in) {
    // Each flag is set only when its member is given; an absent one loads nothing.
    for (const LoadTarget& target : kLoadTargets)
        in.optional(target.key, this->*target.flag, false);
    return true;
}

// Builds the load request from the same table that the reader uses, so a new target needs one new
// row, with its key, flag and bit, and no change in either function.
int ObjectCommandFileLoadData::getLoadTargetBits() const {
    int bits = 0;
    for (const LoadTarget& target : kLoadTargets) {
        // Example: with the common variables and the scene flag set, the result is
        // kLoadProjectCommonVariables | kLoadSceneAtTimeOfSave. With no flag set it is 0, a
        // request that loads nothing.
        if ((this->*target.flag).get()) bits |= target.bit;
    }
    return bits;
}

// Holds every custom command. Which one it is follows from customId in the parameters, next to the
// common type code, and -1 stands until one has been read.
ObjectCommandCustomData::ObjectCommandCustomData() {
    _customId.set(-1);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandCustomData, "custom")

bool ObjectCommandCustomData::readParameters(const PropertySource& in) {
    in.field("customId", _customId, -1);
    // The values stay as text and aren't parsed or checked here, since their form depends on the
    // custom command. Whoever runs it has to parse them and cope with bad text.
    in.text("valueJson", _valueJson);
    return true;
}

// ---------------------------------------------------------------- movement

RIMO_DEFINE_JSON_CREATOR(ObjectCommandDirectionMoveData, "directionMove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandDirectionMoveData, kCommandDirectionMove)

bool ObjectCommandDirectionMoveData::readParameters(const PropertySource& in) {
    // An angle and a direction id are both read, and this record doesn't decide between them.
    in.field("direction", _direction, 270.0);
    in.field("directionId", _directionId, -2);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandForthBackMoveTurnData, "forthBackMoveTurn")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandForthBackMoveTurnData, kCommandForthBackMoveTurn)

bool ObjectCommandForthBackMoveTurnData::readParameters(const PropertySource& in) {
    // Movement and turning are two independent choices, and both fall back to none;
    // getInputDirection combines them into one number.
    in.field("moveType", _moveType, kMoveNone);
    in.field("turnType", _turnType, kTurnNone);
    in.field("directionId", _directionId, -2);
    return true;
}

// Combines the two choices into a direction numbered like the keys of a numeric keypad, with 0 for
// none. Moving forth and turning right gives row 1, column 1, which is 9; moving back without a
// turn gives 2; a left turn alone gives 4. The values of the move and turn enums are used as
// indices, so their order must match the rows and columns.
int ObjectCommandForthBackMoveTurnData::getInputDirection() const {
    // Rows: no move, forth, back; columns: no turn, right, left.
    static constexpr int kDirections[3][3] = {{0, 6, 4}, {8, 9, 7}, {2, 3, 1}};
    const int move = getMoveType();
    const int turn = getTurnType();
    // Both values come from data and aren't checked on reading. This keeps the table access in
    // bounds and treats an unknown value as no direction at all, even if the other one is valid.
    if (move < 0 || move > 2 || turn < 0 || turn > 2) return 0;
    return kDirections[move][turn];
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandDisplayDirectionMoveData, "displayDirectionMove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandDisplayDirectionMoveData, kCommandDisplayDirectionMove)

ObjectCommandDisplayDirectionMoveData* ObjectCommandDisplayDirectionMoveData::create(int moveDistance,
                                                                                     bool reverse) {
    // Builds the command in code from its two values, in the same way as the menu records.
    return finishCreate(
        new (std::nothrow) ObjectCommandDisplayDirectionMoveData(),
        [&](ObjectCommandDisplayDirectionMoveData* r) { return r->init(moveDistance, reverse); });
}

// Leaves the id and the command type as constructed.
bool ObjectCommandDisplayDirectionMoveData::init(int moveDistance, bool reverse) {
    setMoveDistance(moveDistance);
    setReverse(reverse);
    return true;
}

bool ObjectCommandDisplayDirectionMoveData::readParameters(const PropertySource& in) {
    // Without the key the distance is 0, unlike the 128 of the object move command.
    in.field("moveDistance", _moveDistance, 0);
    in.field("reverse", _reverse, false);
    return true;
}

// On a numeric keypad opposite keys add up to 10, so the subtraction turns the direction round: 8
// becomes 2, 9 becomes 1, 6 becomes 4, and 5 stays 5. The argument should be 1 to 9, as it isn't
// checked: with reverse set, 0 would come back as 10.
int ObjectCommandDisplayDirectionMoveData::getMoveDirection(int displayDirection) const {
    return getReverse() ? 10 - displayDirection : displayDirection;
}

// ---------------------------------------------------------------- particles, shakes, layers and sound

RIMO_DEFINE_JSON_CREATOR(ObjectCommandParticleShowData, "particleShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandParticleShowData, kCommandParticleShow)

bool ObjectCommandParticleShowData::readParameters(const PropertySource& in) {
    in.field("particleId", _particleId, -1);
    // The placement keys are the same as in the effect record, but they are read one by one and
    // positionType comes last.
    in.field("useConnect", _useConnect, false);
    in.field("connectId", _connectId, -1);
    readAdjust(in, _adjustX, _adjustY);
    in.field("duration300", _duration300, 300);
    in.field("durationUnlimited", _durationUnlimited, false);
    in.field("positionType", _positionType, 0);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSceneShakeData, "sceneShake")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSceneShakeData, kCommandSceneShake)

bool ObjectCommandSceneShakeData::readParameters(const PropertySource& in) {
    in.field("duration300", _duration300, 300);
    in.field("fadeIn", _fadeIn, false);
    in.field("fadeOut", _fadeOut, false);
    in.field("interval300", _interval300, 30);
    // Height and width each have a dispersion, which falls back to the same number as the size
    // itself, 16 and 16 or 8 and 8. Changing one of a pair breaks that match.
    in.field("height", _height, 16);
    in.field("heightDispersion", _heightDispersion, 16);
    in.field("width", _width, 8);
    in.field("widthDispersion", _widthDispersion, 8);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandEffectRemoveData, "effectRemove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandEffectRemoveData, kCommandEffectRemove)

bool ObjectCommandEffectRemoveData::readParameters(const PropertySource& in) {
    // Differs from the particle removal only in the key of the id, so a change to the targets in
    // readRemoval affects both commands.
    readRemoval(in, "effectId", _effectId, _targettingType, _targetObjectGroup, _targetObjectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandParticleRemoveData, "particleRemove")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandParticleRemoveData, kCommandParticleRemove)

bool ObjectCommandParticleRemoveData::readParameters(const PropertySource& in) {
    readRemoval(in, "particleId", _particleId, _targettingType, _targetObjectGroup, _targetObjectId);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandLayerHide, "layerHide")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandLayerHide, kCommandLayerHide)

bool ObjectCommandLayerHide::readParameters(const PropertySource& in) {
    // exceptFlag is read together with the index it qualifies; a command without keys has false
    // and -1.
    readLayerSwitch(in, _exceptFlag, _layerIndex);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandLayerShow, "layerShow")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandLayerShow, kCommandLayerShow)

bool ObjectCommandLayerShow::readParameters(const PropertySource& in) {
    readLayerSwitch(in, _exceptFlag, _layerIndex);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandLayerDisable, "layerDisable")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandLayerDisable, kCommandLayerDisable)

bool ObjectCommandLayerDisable::readParameters(const PropertySource& in) {
    // Disabling and enabling concern a layer's motion, hiding and showing its display. They are
    // separate commands with equal parameters, so take care to edit the right one.
    readLayerSwitch(in, _exceptFlag, _layerIndex);
    return true;
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandLayerEnable, "layerEnable")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandLayerEnable, kCommandLayerEnable)

bool ObjectCommandLayerEnable::readParameters(const PropertySource& in) {
    readLayerSwitch(in, _exceptFlag, _layerIndex);
    return true;
}

ObjectCommandSoundStopData::ObjectCommandSoundStopData() {
    // Needed on both roads: a script stop reads nothing at all, and in a project file duration300
    // is read with optional, so a missing key leaves this 300.
    _duration300.set(300);
}

RIMO_DEFINE_JSON_CREATOR(ObjectCommandSoundStopData, "soundStop")
RIMO_DEFINE_SCRIPT_CREATOR(ObjectCommandSoundStopData, kCommandSoundStop)

bool ObjectCommandSoundStopData::readParameters(const PropertySource& in) {
    // A script stop always stops every sound effect at once: it reads nothing.
    if (in.isScript()) return true;
    // Reached for project files only. A script's record keeps the constructed sound type, so
    // kSoundSe isn't written for it here.
    in.field("soundType", _soundType, kSoundSe);
    in.optional("fadeout", _fadeout, false);
    in.optional("duration300", _duration300, 300);
    return true;
}

} // namespace rimo::data
