/*
 * Turns the JSON of an object type into a record and answers lookups on it. init first reads the
 * tree fields and stops there for a folder; for a real type it goes on to readParameters for the
 * plain values, actions and links, then to readSettings for the optional blocks and the type's own
 * variables and switches. The lookups afterwards only read those lists: most go by dictionary key,
 * while variables and switches need a walk through their folders. Group and collision questions
 * are answered from bit masks, one bit per group.
 */
#include "data/object/ObjectData.h"

#include <cstring>

#include "data/project/PhysicsPartData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// Depth-first walk of a definition tree in which each entry's children come before the entry itself;
// folders are never matched. The first match wins.
template <typename Record, typename Match> Record* findLeaf(cocos2d::__Dictionary* dict, const Match& match) {
    // Ends the recursion for an entry that has no child dictionary.
    if (!dict) return nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        auto* record = static_cast<Record*>(element->getObject());
        // Children are searched before the entry's own folder flag is looked at, so a match inside
        // a folder is returned even though the folder itself cannot match.
        if (Record* found = findLeaf<Record>(record->getChildren(), match)) return found;
        if (!record->getFolder() && match(record)) return record;
    }
    return nullptr;
}

// A lookup by key in the top dictionary would miss definitions that sit inside folders, so the
// whole tree is walked.
template <typename Record> Record* findLeafById(cocos2d::__Dictionary* dict, int id) {
    // Ids are unsigned in the records, hence the cast: an id of -1 is compared as 4294967295 and
    // so does not match an ordinary id.
    return findLeaf<Record>(dict, [id](Record* r) { return r->getId() == static_cast<unsigned int>(id); });
}

template <typename Record> Record* findLeafByName(cocos2d::__Dictionary* dict, const char* name) {
    // strcmp must not be given a null pointer, so a null name counts as not found.
    if (!name) return nullptr;
    return findLeaf<Record>(dict, [name](Record* r) { return std::strcmp(r->getName(), name) == 0; });
}

// The array is built anew on each call and belongs to cocos2d's autorelease pool; a caller that
// keeps it has to retain it.
template <typename Record> cocos2d::__Array* leaves(cocos2d::__Dictionary* dict) {
    auto* out = cocos2d::__Array::create();
    collectTreeLeaves<Record>(dict, out);
    return out;
}

// The records of the list member key, by id.
template <typename Record> cocos2d::__Dictionary* readList(const JsonReader& json, const char* key) {
    return readRecordList<Record>(json[key], key);
}

// A link written with [type, id] pairs is read only when both ends are plain actions (type 0).
bool linksPlainActions(const JsonReader& link) {
    // A link without the pairs has no types to check and is accepted.
    if (!link.has("typeIdPair")) return true;
    JsonReader pairs = link["typeIdPair"];
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The first element of a pair is its type. For example, [[0, 3], [0, 7]] passes, while
        // [[0, 3], [1, 2]] is refused at its second pair.
        if (pairs.at(i).at(0).toInt() != 0) return false;
    }
    return true;
}

// Adds the parts of a physics-part tree to parts by priority (the run time walks them by priority, and a
// later part with the same priority replaces an earlier one); a folder contributes its children's parts.
void addPhysicsParts(const JsonReader& list, cocos2d::__Dictionary* parts, int depth) {
    for (size_t i = 0; i < list.size(); ++i) {
        JsonReader element = list.at(i);
        if (element["folder"].toBool()) {
            // Depth is 0 for the top list, so MaxFolderDepth levels of folders are followed. A
            // folder one level deeper is dropped with everything in it, and its siblings are still
            // read. The limit bounds the recursion for deeply nested input.
            if (depth >= MaxFolderDepth) {
                logLine("physicsPartList: folders nested deeper than %d levels are left out", MaxFolderDepth);
                continue;
            }
            // The same dictionary is passed down, so priorities compete across folders and not
            // just within one.
            addPhysicsParts(element["children"], parts, depth + 1);
            continue;
        }
        PhysicsPartData* part = PhysicsPartData::create(element.get());
        if (!part) {
            // The index is the position in the current list, so inside a folder it counts from
            // that folder's first child.
            logLine("physicsPartList: entry %zu could not be read and is left out", i);
            continue;
        }
        // Two parts with priority 5 leave one entry, the one met last in the walk.
        parts->setObject(part, static_cast<intptr_t>(part->getPriority()));
    }
}

} // namespace

ObjectData::ObjectData() {
    // Set before any reading because the member is optional in the file: when it is missing, -1
    // remains and means that no key is named.
    _jumpInputOperationKeyId.set(-1);
}

ObjectData* ObjectData::create(const JsonValue& json) {
    // The lambda gives finishCreate a way to run init, which is protected. The nothrow form of new
    // yields null instead of throwing when memory runs out.
    return finishCreate(new (std::nothrow) ObjectData(), [&](ObjectData* r) { return r->init(json); });
}

bool ObjectData::init(const JsonValue& value) {
    JsonReader json(value);
    // True means the entry is a folder. It has no parameters or settings to read, so init ends
    // here and those fields keep their initial state.
    if (readTreeFields(json)) {
        // A folder without children still gets its (empty) list.
        if (!getChildren()) setChildren(cocos2d::__Dictionary::create());
        return true;
    }
    // Needs the id and name that readTreeFields has just read, and stays in scope while both
    // readers below run.
    LogPlace place("object type", getId(), getName());
    readParameters(json);
    readSettings(json);
    return true;
}

// Members that a file may lack go through readOptional, which leaves the field as it was and
// reports whether the member was found. Where a member has been renamed, the newer name is tried
// first and the older one only if that fails.
void ObjectData::readParameters(const JsonReader& json) {
    readAllFields(json, "group", _group, "animationId", _animationId, "operatable", _operatable, "priority",
                  _priority);
    readOptional(json, "dispPriority", _dispPriority);
    readAllFields(json, "initialActionId", _initialActionId, "hitObjectGroupBit", _hitObjectGroupBit,
                  "collideWithObjectGroupBit", _collideWithObjectGroupBit, "collideWithTileGroupBit",
                  _collideWithTileGroupBit, "initialDisplayDirectionFlag", _initialDisplayDirectionFlag,
                  "initialDisplayDirection", _initialDisplayDirection);

    setActionList(readList<ObjectActionData>(json, "actionList"));
    // Links are collected by hand rather than with readList because some entries have to be
    // filtered out before a record is made.
    auto* links = cocos2d::__Dictionary::create();
    JsonReader linkList = json["actionLinkList"];
    for (size_t i = 0; i < linkList.size(); ++i) {
        // A link with an end of another type is skipped without a log line; its id will then not
        // be found by getActionLinkData.
        if (!linksPlainActions(linkList.at(i))) continue;
        ObjectActionLinkData* link = ObjectActionLinkData::create(linkList.at(i).get());
        // Keyed by the link's own id, so a later link with the same id takes the place of an
        // earlier one.
        if (link) links->setObject(link, static_cast<intptr_t>(link->getId()));
    }
    // Set even when every link was skipped, so the list is then empty rather than null.
    setActionLinkList(links);
    setActionGroupList(readList<ObjectActionGroupData>(json, "actionGroupList"));

    readAllFields(json, "memo", _memo, "testplayOnly", _testplayOnly, "appearCondition", _appearCondition,
                  "appearConditionTileCount", _appearConditionTileCount, "reappearCondition",
                  _reappearCondition, "reappearConditionTileCount", _reappearConditionTileCount, "hp", _hp,
                  "maxHp", _maxHp);
    // Older files call the minimum attack "initialAttack".
    if (!readOptional(json, "minAttack", _minAttack)) readOptional(json, "initialAttack", _minAttack);
    readAllFields(json, "maxAttack", _maxAttack, "initialDamageRate", _initialDamageRate);
    readOptional(json, "damageVariationValue", _damageVariationValue);
    readAllFields(json, "critical", _critical, "criticalIncidence", _criticalIncidence, "criticalRatio",
                  _criticalRatio, "moveType", _moveType, "normalAccelMove", _normalAccelMove, "tankAccelMove",
                  _tankAccelMove, "carAccelMove", _carAccelMove, "slipOnSlope", _slipOnSlope,
                  "diagonalMoveWithPolar", _diagonalMoveWithPolar);
    readOptional(json, "moveAroundWithinDots", _moveAroundWithinDots);
    readOptional(json, "dotsToMoveAround", _dotsToMoveAround);
    readAllFields(json, "upMoveKeyId", _upMoveKeyId, "downMoveKeyId", _downMoveKeyId, "leftMoveKeyId",
                  _leftMoveKeyId, "rightMoveKeyId", _rightMoveKeyId, "forwardMoveKeyId", _forwardMoveKeyId,
                  "backwardMoveKeyId", _backwardMoveKeyId, "leftTurnKeyId", _leftTurnKeyId, "rightTurnKeyId",
                  _rightTurnKeyId);
    readAllFields(json, "horizontalMove", _horizontalMove, "verticalMove", _verticalMove, "horizontalAccel",
                  _horizontalAccel, "horizontalMaxMove", _horizontalMaxMove, "horizontalDecel",
                  _horizontalDecel, "verticalAccel", _verticalAccel, "verticalMaxMove", _verticalMaxMove,
                  "verticalDecel", _verticalDecel);
    readAllFields(json, "forwardMove", _forwardMove, "backwardMove", _backwardMove, "forwardAccel",
                  _forwardAccel, "forwardMaxMove", _forwardMaxMove, "forwardDecel", _forwardDecel,
                  "backwardAccel", _backwardAccel, "backwardMaxMove", _backwardMaxMove, "backwardDecel",
                  _backwardDecel, "leftTurn", _leftTurn, "rightTurn", _rightTurn);
    readAllFields(json, "jumpInitialSpeed", _jumpInitialSpeed, "gravity", _gravity, "movableWhenJumping",
                  _movableWhenJumping, "movableWhenFalling", _movableWhenFalling);
    readOptional(json, "jumpInputOperationKeyId", _jumpInputOperationKeyId);
    readAllFields(json, "affectInputDuration300", _affectInputDuration300, "invincibleOnDamaged",
                  _invincibleOnDamaged, "invincibleDuration300", _invincibleDuration300, "winkWhenInvincible",
                  _winkWhenInvincible);
    // Older files call the blink interval "winkDuration300".
    if (!readOptional(json, "winkInterval300", _winkInterval300)) {
        // Reached only when the newer name is absent, so a file holding both keeps the value of
        // winkInterval300.
        readOptional(json, "winkDuration300", _winkInterval300);
    }
    readAllFields(json, "afterimage", _afterimage, "afterimageCount", _afterimageCount, "afterimageInterval",
                  _afterimageInterval, "afterimageDuration300", _afterimageDuration300, "fillAfterimage",
                  _fillAfterimage, "fillAfterimageA", _fillAfterimageA, "fillAfterimageR", _fillAfterimageR,
                  "fillAfterimageG", _fillAfterimageG, "fillAfterimageB", _fillAfterimageB);
    readAllFields(json, "fadeoutAfterimage", _fadeoutAfterimage, "fadeoutAfterimageStart300",
                  _fadeoutAfterimageStart300);
    // The file holds a boolean but the field is an int, so the value is converted to exactly 1 or
    // 0.
    setUseAnimationAfterimage(json.readBool("useAnimationAfterimage") ? 1 : 0);
    readAllFields(json, "afterimageAnimationId", _afterimageAnimationId, "followType", _followType,
                  "followIntervalByTime300", _followIntervalByTime300, "followIntervalByLocusLength",
                  _followIntervalByLocusLength, "childDamageType", _childDamageType, "unattackableToParent",
                  _unattackableToParent);
    readOptional(json, "takeoverDispDirection", _takeoverDispDirection);
    readAllFields(json, "takeoverAngle", _takeoverAngle, "takeoverScaling", _takeoverScaling,
                  "takeoverIntensity", _takeoverIntensity, "disappearWhenHp0", _disappearWhenHp0,
                  "disappearWhenOutOfCamera", _disappearWhenOutOfCamera, "disappearCameraMarginTileCount",
                  _disappearCameraMarginTileCount, "fixedInCamera", _fixedInCamera, "limitFalldownAmount",
                  _limitFalldownAmount, "maxFalldownAmount", _maxFalldownAmount);
    readOptional(json, "pushedbackByObject", _pushedbackByObject);
    readOptional(json, "takeoverStatesAtSceneEnd", _takeoverStatesAtSceneEnd);
}

// Each flag is read separately from its block, and a block is loaded even when its flag is off.
// Code that uses a block must therefore check the flag itself, as getActionData does for common
// actions.
void ObjectData::readSettings(const JsonReader& json) {
    readField(json, "disappearSettingFlag", _disappearSettingFlag);
    setDisappearSetting(ObjectDisappearSettingData::create(json["disappearSetting"].get()));
    readField(json, "fireBulletSettingFlag", _fireBulletSettingFlag);
    setFireBulletSettingList(readList<ObjectFireBulletSettingData>(json, "fireBulletSettingList"));
    readField(json, "effectSettingFlag", _effectSettingFlag);
    setEffectSettingList(readList<ObjectEffectSettingData>(json, "effectSettingList"));
    readField(json, "connectSettingFlag", _connectSettingFlag);
    setConnectSettingList(readList<ObjectConnectSettingData>(json, "connectSettingList"));
    // Without this member the setter is not called and the list stays null, so users of this list
    // have to allow for null.
    if (json.has("additionalDisplayList")) {
        setAdditionalDisplayList(readList<ObjectAdditionalDisplayData>(json, "additionalDisplayList"));
    }
    readField(json, "moveDispDirectionSettingFlag", _moveDispDirectionSettingFlag);
    setMoveDispDirectionSetting(
        ObjectMoveDispDirectionSettingData::create(json["moveDispDirectionSetting"].get()));
    readField(json, "physicsSettingFlag", _physicsSettingFlag);
    setPhysicsSetting(ObjectPhysicsSettingData::create(json["physicsSetting"].get()));
    readField(json, "viewportLightSettingFlag", _viewportLightSettingFlag);
    setViewportLightSettingList(readList<ObjectViewportLightSettingData>(json, "viewportLightSettingList"));
    readPhysicsParts(json["physicsPartList"]);
    readOptional(json, "priorityInPhysics", _priorityInPhysics);
    readField(json, "commonActionSettingFlag", _commonActionSettingFlag);
    setCommonActionSettingList(readList<ObjectCommonActionSettingData>(json, "commonActionSettingList"));
    setCommonActionGroup(ObjectCommonActionGroupData::create(json["commonActionGroup"].get()));
    readField(json, "aroundCharacterViewSettingFlag", _aroundCharacterViewSettingFlag);
    setAroundCharacterViewSetting(
        ObjectAroundCharacterViewSettingData::create(json["aroundCharacterViewSetting"].get()));
    readField(json, "invincibleSettingFlag", _invincibleSettingFlag);
    setInvincibleSettingList(readList<ObjectInvincibleSettingData>(json, "invincibleSettingList"));
    readField(json, "damagedSettingFlag", _damagedSettingFlag);
    setDamagedSettingList(readList<ObjectDamagedSettingData>(json, "damagedSettingList"));
    // Only the flag is optional here; the list below is read in either case.
    readOptional(json, "moveRestrictionSettingFlag", _moveRestrictionSettingFlag);
    setMoveRestrictionSettingList(
        readList<ObjectMoveRestrictionSettingData>(json, "moveRestrictionSettingList"));
    setVariableList(readList<VariableData>(json, "variableList"));
    setSwitchList(readList<SwitchData>(json, "switchList"));
}

// The dictionary is filled completely before it is stored, and it is stored even if no part could
// be read.
void ObjectData::readPhysicsParts(const JsonReader& list) {
    auto* parts = cocos2d::__Dictionary::create();
    addPhysicsParts(list, parts, 0);
    setPhysicsPartList(parts);
}

// The type's own actions take precedence: if action 5 exists both there and in a common action,
// the type's own is returned.
ObjectActionData* ObjectData::getActionData(int actionId) const {
    if (auto* action = recordForKey<ObjectActionData>(getActionList(), actionId)) return action;
    // Common actions may have been loaded although they are switched off, so the flag decides
    // whether they are searched.
    if (!getCommonActionSettingFlag()) return nullptr;
    cocos2d::DictElement* element = nullptr;
    // The list is keyed by the setting's id, not by the id of the action inside it, so it has to
    // be scanned. A setting with id 1 that holds action 12 is found by asking for 12.
    CCDICT_FOREACH(getCommonActionSettingList(), element) {
        ObjectActionData* action =
            static_cast<ObjectCommonActionSettingData*>(element->getObject())->getObjAction();
        // A setting can be present without its action, hence the null check before the id is
        // compared.
        if (action && action->getId() == static_cast<unsigned int>(actionId)) return action;
    }
    return nullptr;
}

ObjectActionLinkData* ObjectData::getActionLinkData(int id) const {
    // Searches only the links between plain actions. The links into and out of a common action are
    // held by its setting and are not looked up here.
    return recordForKey<ObjectActionLinkData>(getActionLinkList(), id);
}

ObjectActionGroupData* ObjectData::getActionGroupData(int id) const {
    return recordForKey<ObjectActionGroupData>(getActionGroupList(), id);
}

ObjectFireBulletSettingData* ObjectData::getFireBulletSettingData(int id) const {
    // The lookup ignores fireBulletSettingFlag, so a setting can be returned while the block is
    // switched off.
    return recordForKey<ObjectFireBulletSettingData>(getFireBulletSettingList(), id);
}

ObjectViewportLightSettingData* ObjectData::getViewportLightSettingData(int id) const {
    // As with bullets, viewportLightSettingFlag is not consulted.
    return recordForKey<ObjectViewportLightSettingData>(getViewportLightSettingList(), id);
}

cocos2d::__Array* ObjectData::getVariableArray() const {
    // Walks the tree again on each call, so a caller that loops should fetch the array once.
    return leaves<VariableData>(getVariableList());
}

cocos2d::__Array* ObjectData::getSwitchArray() const {
    return leaves<SwitchData>(getSwitchList());
}

VariableData* ObjectData::getVariableData(int id) const {
    return findLeafById<VariableData>(getVariableList(), id);
}

VariableData* ObjectData::getVariableDataByName(const char* name) const {
    return findLeafByName<VariableData>(getVariableList(), name);
}

SwitchData* ObjectData::getSwitchData(int id) const {
    return findLeafById<SwitchData>(getSwitchList(), id);
}

SwitchData* ObjectData::getSwitchDataByName(const char* name) const {
    return findLeafByName<SwitchData>(getSwitchList(), name);
}

int ObjectData::getGroupBit() const {
    // Shifting a 32-bit value by 32 or more is undefined, so the group is reduced first. Group 3
    // gives 8 and group 33 gives 2, the same bit as group 1. Group 31 sets the top bit, which
    // makes the returned int negative.
    return static_cast<int>(1u << (static_cast<unsigned int>(getGroup()) % 32u));
}

bool ObjectData::isCollideWithObjectGroup(int group) const {
    // The mask is made unsigned so that the shift brings in zeros even when bit 31 is set. With
    // mask 6, group 1 gives 6 >> 1 = 3, whose lowest bit is 1, so the answer is true; group 0
    // gives false.
    return (static_cast<unsigned int>(getCollideWithObjectGroupBit()) >>
            (static_cast<unsigned int>(group) % 32u)) &
           1u;
}

// The test is symmetric: swapping the two types gives the same answer. A type compared with itself
// collides only if its mask includes its own group.
bool ObjectData::isCollideWith(const ObjectData* other) const {
    if (!other) return false;
    // Both masks must agree. Group 0 with mask 2 and group 1 with mask 1 collide; if the second
    // mask were 0 they would not. The comparison is with != 0 rather than > 0 because the bit for
    // group 31 is negative as an int.
    return (getCollideWithObjectGroupBit() & other->getGroupBit()) != 0 &&
           (other->getCollideWithObjectGroupBit() & getGroupBit()) != 0;
}

} // namespace rimo::data
