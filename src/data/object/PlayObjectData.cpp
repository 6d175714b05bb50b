/*
 * Keeps the switches and variables of one object type or one instance, the built-in ones beside
 * those the project defines. A record is made from a definition, which also seeds the built-in
 * variables, or from a saved entry, which then needs adoptRecordsOf and setup to get its
 * definitions. Lookups by id pass through a small cache. Two variables, the instance count and the
 * single instance id, belong to the type: an instance reaches them through the current PlayData
 * and falls back to its own copies without one. Changes go through the value records, and
 * adjustData afterwards brings HP and the single instance id into range.
 */
#include "data/object/PlayObjectData.h"

#include <algorithm>
#include <cstring>

#include "data/DataLog.h"
#include "data/object/PlayData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// Built-in object switches: all off at first and saved.
const SystemValueRow kSwitchRows[] = {
    {InvincibleId, "Invincible", 0, true, false, "The object is invincible."},
    {FreeMoveId, "Free move", 0, true, false, "The object moves through walls."},
    {LockTargetId, "Lock target", 0, true, true, "On while another object locks this one."},
    {PortalTouchedId, "Portal touched", 0, true, true, "On while the object touches a portal."},
    {CriticalDamagedId, "Critical damaged", 0, true, false, "On when the object took critical damage."},
    {DisabledId, "Disabled", 0, true, false, "The object is hidden and skips its update."},
    {SlipOnSlopeId, "Slip on slopes", 0, true, false, "The object slides on slopes."},
    {AffectOtherObjectsId, "Affect other physics", 0, true, false,
     "The object acts on other physics objects."},
    {AffectedByOtherObjectsId, "Affected by other physics", 0, true, false,
     "Other physics objects act on the object."},
    {FollowConnectedPhysicsId, "Follow connected physics", 0, true, false,
     "Connected physics objects lead the object's motion."},
    {DisplayAfterimageId, "Display Afterimage", 0, true, false, "After-images are shown."},
};

// Built-in object variables, in the order of their records.
const SystemValueRow kVariableRows[] = {
    {ObjectIDId, "Object ID", 0, true, true, "Id of the object type."},
    {HPId, "HP", 0, true, false, "Hit points, held between 0 and Max HP."},
    {MaxHPId, "Max HP", 0, true, false, "Most hit points."},
    {MinimumAttackId, "Minimum attack", 0, true, false, "Smallest attack."},
    {MaximumAttackId, "Maximum attack", 0, true, false, "Largest attack."},
    {CriticalRatioId, "Critical ratio(%)", 0, true, false, "Damage of a critical hit in percent."},
    {CriticalIncidenceId, "Critical incidence(%)", 0, true, false, "Chance of a critical hit in percent."},
    {DamageRatioId, "Damage ratio", 0, true, false, "Percent of the damage taken."},
    {DamageVariationValueId, "Amount of Variation used to calculate damage spread", 0, true, false,
     "Spread of the damage dealt."},
    {AttackAttributeId, "Attack attribute", 0, true, false, "Attribute of the object's attacks."},
    {AreaAttributeId, "Area attribute", -1, true, false, "Attribute of the area the object is in."},
    {XId, "X", 0, true, false, "Scene x of the object."},
    {YId, "Y", 0, true, false, "Scene y of the object."},
    {ScalingXId, "X", 100, true, false, "Horizontal scale in percent."},
    {ScalingYId, "Y", 100, true, false, "Vertical scale in percent."},
    {VelocityXId, "Velocity X", 0, true, false, "X movement of the last frame."},
    {VelocityYId, "Velocity Y", 0, true, false, "Y movement of the last frame."},
    {HorizontalMoveId, "Horizontal move", 0, true, false, "Horizontal speed."},
    {VerticalMoveId, "Vertical move", 0, true, false, "Vertical speed."},
    {HorizontalAccelId, "Horizontal accel", 0, true, false, "Horizontal acceleration."},
    {VerticalAccelId, "Vertical accel", 0, true, false, "Vertical acceleration."},
    {HorizontalMaxMoveId, "Horizontal max move", 0, true, false, "Top horizontal speed."},
    {VerticalMaxMoveId, "Vertical max move", 0, true, false, "Top vertical speed."},
    {HorizontalDecelId, "Horizontal decel", 0, true, false, "Horizontal deceleration."},
    {VerticalDecelId, "Vertical decel", 0, true, false, "Vertical deceleration."},
    {PlayerIDId, "Player ID", 0, true, false, "Player (1 to 4) operating the object."},
    {DamageValueId, "Damage value", 0, true, false, "Damage the object took last."},
    {InvincibleDurationId, "Invincible duration", 0, true, false, "Seconds of invincibility after damage."},
    {FixedAnimationFrameId, "Fixed animation frame", -1, true, false, "Animation frame to hold; -1 plays."},
    {InstanceIDId, "Instance ID", 0, true, true, "Instance id of the object."},
    {InstanceCountId, "Instance count", 0, true, true, "Instances of the type in the scene."},
    {SingleInstanceIDId, "Single instance ID", 0, true, false,
     "Instance addressed when one instance of the type is meant."},
    {ControllerIDId, "Controller ID", -1, false, false, "Controller operating the instance."},
    {DurationToTakeOverAccelerationMoveSpeedId, "Duration to take over acceleration move speed", 0.2, true,
     false, "Seconds over which the accelerated speed carries into a new action."},
    {DispPriorityId, "Display priority", 0, true, false, "Higher values are drawn in front."},
    {InitialJumpSpeedId, "Initial jump speed", 0, true, false, "Speed at the start of a jump."},
};

// init gives the records with these four ids the type kTypeExternal, whether they come from the
// project or from the table.
bool isMirrored(int id) {
    return id == XId || id == YId || id == ScalingXId || id == ScalingYId;
}

// This list decides which ids an instance takes from its type's record. Adding an id redirects its
// lookups, its adjustment and its takeover between objects, while reset and json still work on the
// instance's own copy.
bool isShared(int id) {
    return id == InstanceCountId || id == SingleInstanceIDId;
}

template <typename Record> Record* recordAt(cocos2d::__Dictionary* dict, int id) {
    return recordForKey<Record>(dict, id);
}

// A definition's name, or null for a record that has none.
const char* nameOf(PlaySwitchData* record) {
    SwitchData* definition = record->getSwitchData();
    return definition ? definition->getName() : nullptr;
}
const char* nameOf(PlayVariableData* record) {
    VariableData* definition = record->getVariableData();
    return definition ? definition->getName() : nullptr;
}

// Records without a name are passed over and a null name finds nothing. When two records have the
// same name, the first in the dictionary's order is returned.
template <typename Record> Record* findByName(cocos2d::__Dictionary* dict, const char* name) {
    if (!name) return nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        auto* record = static_cast<Record*>(element->getObject());
        const char* recordName = nameOf(record);
        if (recordName && std::strcmp(recordName, name) == 0) return record;
    }
    return nullptr;
}

// Writes value by the rule of setValue with the read-only flag lifted for the write.
template <typename Record, typename Value> Value writePastReadOnly(Record* record, Value value) {
    // A missing record yields false or 0, which the caller cannot tell from a previous value of
    // false or 0.
    if (!record) return Value{};
    const bool readOnly = record->getReadOnly();
    record->setReadOnly(false);
    const Value previous = record->setValue(value);
    // The flag goes back to what it was, not simply to true, so a record that was writable before
    // stays writable.
    record->setReadOnly(readOnly);
    return previous;
}

// For each record of a save that has no definition, the definition of current's record with its id; the
// records of current that the save lacks are added.
SwitchData* definitionOf(const PlaySwitchData* record) {
    return record->getSwitchData();
}
VariableData* definitionOf(const PlayVariableData* record) {
    return record->getVariableData();
}

// A shared current lends its definitions only: a record the save lacks is made anew from current's (same
// definition, value, kind and read-only mark), so that no two records hold one value.
template <typename Record, typename Bind>
void adoptRecords(cocos2d::__Dictionary* loaded, cocos2d::__Dictionary* current, bool shared, Bind bind) {
    // Say the save holds switch 3 and current holds 3 and 5. Switch 3 keeps its saved value and
    // goes through bind, while switch 5 is added to the loaded list. Records that only the save
    // holds are left untouched.
    if (!loaded || !current) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(current, element) {
        auto* old = static_cast<Record*>(element->getObject());
        auto* record = recordAt<Record>(loaded, static_cast<int>(element->getIntKey()));
        if (!record && shared) {
            // current is a start: its values are its definitions' initial ones, which a new record takes.
            Record* copy = Record::create(definitionOf(old));
            if (!copy) continue;
            copy->setType(old->getType());
            copy->setReadOnly(old->getReadOnly());
            loaded->setObject(copy, element->getIntKey());
        } else if (!record) {
            // Without sharing, the record object itself goes into the loaded list with its present
            // value. This suits a current that is about to be replaced; if both lists lived on, a
            // write through one would show in the other.
            loaded->setObject(old, element->getIntKey());
        } else {
            bind(record, old);
        }
    }
}

} // namespace

const SystemValueRow* PlayObjectData::systemSwitchRows(size_t* count) {
    *count = sizeof kSwitchRows / sizeof kSwitchRows[0];
    return kSwitchRows;
}

const SystemValueRow* PlayObjectData::systemVariableRows(size_t* count) {
    *count = sizeof kVariableRows / sizeof kVariableRows[0];
    return kVariableRows;
}

// Made in the constructor so that both ways of creation have the list: addLocking and
// removeLocking use it without a null test.
PlayObjectData::PlayObjectData() {
    setLockingObjectIdList(cocos2d::__Array::create());
}

PlayObjectData::~PlayObjectData() = default;

PlayObjectData* PlayObjectData::create(ObjectData* definition) {
    return finishCreate(new (std::nothrow) PlayObjectData(),
                        [&](PlayObjectData* r) { return r->init(definition); });
}

PlayObjectData* PlayObjectData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PlayObjectData(),
                        [&](PlayObjectData* r) { return r->init(json); });
}

// The project's own switches and variables are entered first and the tables fill the gaps, so a
// project definition with a built-in id wins over the table row. The initial values from the
// object type are written at the end, once the lists can be searched.
bool PlayObjectData::init(ObjectData* definition) {
    if (!definition) return false;
    setId(definition->getId());
    setObjectData(definition);

    auto* switches = cocos2d::__Dictionary::create();
    cocos2d::Ref* object = nullptr;
    CCARRAY_FOREACH(definition->getSwitchArray(), object) {
        auto* switchData = static_cast<SwitchData*>(object);
        if (auto* record = PlaySwitchData::create(switchData))
            switches->setObject(record, switchData->getId());
    }
    for (const SystemValueRow& row : kSwitchRows) {
        // The id is taken by a project definition, whose name, initial value and memo are to stay.
        if (switches->objectForKey(row.id)) continue;
        SwitchData* switchData =
            SwitchData::create(row.id, row.name, row.initialValue != 0, row.toBeSaved, row.memo);
        if (auto* record = PlaySwitchData::create(switchData)) switches->setObject(record, row.id);
    }
    setSwitchList(switches);
    // The marks are set by id after the list is complete, so they also reach a record that came
    // from a project definition. These two switches are then written through setLockTarget and
    // setPortalTouched, which lift the mark for the write.
    for (int id : {LockTargetId, PortalTouchedId}) {
        if (PlaySwitchData* record = getSwitchData(id)) record->setReadOnly(true);
    }

    auto* variables = cocos2d::__Dictionary::create();
    CCARRAY_FOREACH(definition->getVariableArray(), object) {
        auto* variableData = static_cast<VariableData*>(object);
        if (auto* record = PlayVariableData::create(variableData)) {
            variables->setObject(record, variableData->getId());
        }
    }
    for (const SystemValueRow& row : kVariableRows) {
        auto* record = recordAt<PlayVariableData>(variables, row.id);
        if (!record) {
            VariableData* variableData =
                VariableData::create(row.id, row.name, row.initialValue, row.toBeSaved, row.memo);
            record = PlayVariableData::create(variableData);
            if (!record) continue;
            variables->setObject(record, row.id);
        }
        // This stands outside the branch above because a record made from a project definition
        // needs the type as well.
        if (isMirrored(row.id)) record->setType(PlayVariableData::kTypeExternal);
    }
    // The list has to be set before the values below are seeded, since setInitSystemVariableData
    // looks its records up in it.
    setVariableList(variables);

    setInitSystemVariableData(ObjectIDId, definition->getId());
    setInitSystemVariableData(HPId, definition->getHp());
    setInitSystemVariableData(MaxHPId, definition->getMaxHp());
    setInitSystemVariableData(MinimumAttackId, definition->getMinAttack());
    setInitSystemVariableData(MaximumAttackId, definition->getMaxAttack());
    setInitSystemVariableData(DamageRatioId, definition->getInitialDamageRate());
    setInitSystemVariableData(DamageVariationValueId, definition->getDamageVariationValue());
    // For an object type without critical hits, both variables keep the initial values of their
    // definitions, which are 0 when they come from the table.
    if (definition->getCritical()) {
        setInitSystemVariableData(CriticalRatioId, definition->getCriticalRatio());
        setInitSystemVariableData(CriticalIncidenceId, definition->getCriticalIncidence());
    }
    // The setting counts in 300ths of a second and the variable in seconds: 450 becomes 1.5. The
    // divisor is a double, so the fraction survives.
    setInitSystemVariableData(InvincibleDurationId, definition->getInvincibleDuration300() / 300.0);
    setInitSystemVariableData(HorizontalMoveId, definition->getHorizontalMove());
    setInitSystemVariableData(VerticalMoveId, definition->getVerticalMove());
    setInitSystemVariableData(HorizontalAccelId, definition->getHorizontalAccel());
    setInitSystemVariableData(VerticalAccelId, definition->getVerticalAccel());
    setInitSystemVariableData(HorizontalMaxMoveId, definition->getHorizontalMaxMove());
    setInitSystemVariableData(VerticalMaxMoveId, definition->getVerticalMaxMove());
    setInitSystemVariableData(HorizontalDecelId, definition->getHorizontalDecel());
    setInitSystemVariableData(VerticalDecelId, definition->getVerticalDecel());
    setInitSystemVariableData(DispPriorityId, definition->getDispPriority());
    setInitSystemVariableData(InitialJumpSpeedId, definition->getJumpInitialSpeed());
    // ownVariable is used because the instance count is a shared id, for which getVariableData may
    // answer with the type's record. The mark has to land on the record made here.
    for (int id : {ObjectIDId, InstanceIDId, InstanceCountId}) {
        if (PlayVariableData* record = ownVariable(id)) record->setReadOnly(true);
    }
    setHitObjectGroupBit(definition->getHitObjectGroupBit());
    return true;
}

// Only the id and the two lists are taken from the entry. The object definition and the hit group
// bits are not set here; setup supplies them when the project has the type.
bool PlayObjectData::init(const JsonValue& value) {
    JsonReader json(value);
    if (!json.isObject()) {
        logLine("saved object: the entry is not an object and is left out");
        return false;
    }
    setId(json.readUint("id"));
    setSwitchList(readRecordDictionary<PlaySwitchData>(json["switchList"], "switchList",
                                                       [](PlaySwitchData* r) { return r->getId(); }));
    setVariableList(readRecordDictionary<PlayVariableData>(json["variableList"], "variableList",
                                                           [](PlayVariableData* r) { return r->getId(); }));
    return true;
}

// Records that exist keep their values and are merely bound to the new definition; definitions
// without a record get one. Records whose definition is gone are not removed, and a null
// definition changes nothing.
void PlayObjectData::setup(ObjectData* definition) {
    if (!definition) return;
    if (!getSwitchList()) setSwitchList(cocos2d::__Dictionary::create());
    if (!getVariableList()) setVariableList(cocos2d::__Dictionary::create());
    cocos2d::Ref* object = nullptr;
    CCARRAY_FOREACH(definition->getSwitchArray(), object) {
        auto* switchData = static_cast<SwitchData*>(object);
        if (PlaySwitchData* record = getSwitchData(static_cast<int>(switchData->getId()))) {
            record->setSwitchData(switchData);
        } else if (auto* added = PlaySwitchData::create(switchData)) {
            getSwitchList()->setObject(added, switchData->getId());
        }
    }
    CCARRAY_FOREACH(definition->getVariableArray(), object) {
        auto* variableData = static_cast<VariableData*>(object);
        const int id = static_cast<int>(variableData->getId());
        // For a shared id an instance gets its type's record, if there is one. That record is then
        // bound, and the instance is given no further copy of its own. A type record, with object
        // id 0, looks in its own list.
        PlayVariableData* record = getObjectId() != 0 && isShared(id) ? getVariableData(id) : ownVariable(id);
        if (record) {
            record->setVariableData(variableData);
        } else if (auto* added = PlayVariableData::create(variableData)) {
            getVariableList()->setObject(added, variableData->getId());
        }
    }
    setHitObjectGroupBit(definition->getHitObjectGroupBit());
    setObjectData(definition);
}

// Fills in definitions where the saved records have none, and the records that the save lacks. No
// value of a saved record is changed. shared must be true when current stays in use by others, so
// that its records are not put into two lists.
void PlayObjectData::adoptRecordsOf(PlayObjectData* current, bool shared) {
    if (!current) return;
    adoptRecords<PlaySwitchData>(getSwitchList(), current->getSwitchList(), shared,
                                 [](PlaySwitchData* r, PlaySwitchData* old) {
                                     if (!r->getSwitchData()) r->setSwitchData(old->getSwitchData());
                                 });
    adoptRecords<PlayVariableData>(getVariableList(), current->getVariableList(), shared,
                                   [](PlayVariableData* r, PlayVariableData* old) {
                                       if (!r->getVariableData()) r->setVariableData(old->getVariableData());
                                   });
}

template <typename Record, int Size>
Record* PlayObjectData::BuiltInCache<Record, Size>::find(cocos2d::__Dictionary* from, int id) {
    // known is used as a 64-bit mask shifted by the id, and a shift by 64 or more would be
    // undefined.
    static_assert(Size <= 64, "one known bit per id");
    // Ids outside the cached range, such as those of user-defined records beyond Size, go straight
    // to the dictionary on each call.
    if (id <= 0 || id >= Size) return recordAt<Record>(from, id);
    const uint64_t bit = uint64_t{1} << id;
    // Known, from the same list unchanged since: the record remembered.
    if (from == list && (known & bit) && from && from->getStamp() == stamp) return records[id];
    // The list pointer alone is not enough, since setObject can replace a record inside the same
    // dictionary; the stamp shows such a change. On either difference every remembered answer is
    // dropped. A null list counts as stamp 0.
    const uint64_t fromStamp = from ? from->getStamp() : 0;
    if (from != list || fromStamp != stamp) {
        list = from;
        stamp = fromStamp;
        known = 0;
    }
    // The bit says that the id was looked up, not that a record was found, so an absent record is
    // remembered as null too. Id 5 uses the bit of value 32.
    if (!(known & bit)) {
        records[id] = recordAt<Record>(from, id);
        known |= bit;
    }
    return records[id];
}

// Although const, this may write to the cache, as does ownVariable, and there is no lock. Two
// threads must not look up records of the same object at once.
PlaySwitchData* PlayObjectData::getSwitchData(int id) const {
    return _switchCache.find(getSwitchList(), id);
}

PlayVariableData* PlayObjectData::ownVariable(int id) const {
    return _variableCache.find(getVariableList(), id);
}

// Null means that the caller should use its own record: for a type record, an id that is not
// shared, no current play state, or a type unknown to it. Asking the type for ownVariable rather
// than getVariableData ends the search there.
PlayVariableData* PlayObjectData::sharedVariable(int id) const {
    if (getObjectId() == 0 || !isShared(id)) return nullptr;
    PlayData* play = PlayData::getCurrent();
    PlayObjectData* typeRecord = play ? play->getObjectData(static_cast<int>(getObjectId())) : nullptr;
    return typeRecord && typeRecord != this ? typeRecord->ownVariable(id) : nullptr;
}

PlayVariableData* PlayObjectData::getVariableData(int id) const {
    if (!isShared(id)) return ownVariable(id);
    // An instance outside a running game (no play state, or no record of its type) keeps its own.
    if (PlayVariableData* shared = sharedVariable(id)) return shared;
    return ownVariable(id);
}

PlaySwitchData* PlayObjectData::getSwitchDataByName(const char* name) const {
    return findByName<PlaySwitchData>(getSwitchList(), name);
}

// The name is searched in this object's own list, and the id found there then leads to the type's
// record if the variable is shared. A shared variable is therefore not found when the object has
// no copy of it.
PlayVariableData* PlayObjectData::getVariableDataByName(const char* name) const {
    PlayVariableData* record = findByName<PlayVariableData>(getVariableList(), name);
    if (!record) return nullptr;
    if (PlayVariableData* shared = sharedVariable(static_cast<int>(record->getId()))) return shared;
    return record;
}

// Returns what setValue reports, the previous value, or false without a record. The read-only mark
// is not lifted here, unlike in setLockTarget and setPortalTouched.
bool PlayObjectData::setSystemSwitchData(EnumObjectSystemSwitch id, bool value) {
    PlaySwitchData* record = getSwitchData(id);
    return record ? record->setValue(value) : false;
}

double PlayObjectData::setSystemVariableData(EnumObjectSystemVariable id, double value) {
    PlayVariableData* record = getVariableData(id);
    return record ? record->setValue(value) : 0.0;
}

double PlayObjectData::getHp() const {
    PlayVariableData* record = getVariableData(HPId);
    return record ? record->getValue() : 0.0;
}

double PlayObjectData::setHp(double hp) {
    return setSystemVariableData(HPId, hp);
}

// No bound is applied here; adjustVariableData holds the range. With HP 30, a delta of -50 asks
// for -20, which the next adjustment raises to 0.
double PlayObjectData::addHp(double delta) {
    return setHp(getHp() + delta);
}

namespace {
int truncated(PlayVariableData* record) {
    return record ? record->getIntValue() : 0;
}
} // namespace

int PlayObjectData::getPlayerId() const {
    return truncated(getVariableData(PlayerIDId));
}

void PlayObjectData::setPlayerId(int playerId) {
    setSystemVariableData(PlayerIDId, playerId);
}

int PlayObjectData::getAttackAttribute() const {
    return truncated(getVariableData(AttackAttributeId));
}

void PlayObjectData::setAttackAttribute(int attribute) {
    setSystemVariableData(AttackAttributeId, attribute);
}

int PlayObjectData::getControllerId() const {
    return truncated(getVariableData(ControllerIDId));
}

void PlayObjectData::setControllerId(int controllerId) {
    setSystemVariableData(ControllerIDId, controllerId);
}

// Read from the object's own list, since each instance has its own id, whereas the count below is
// shared by the type.
int PlayObjectData::getInstanceId() const {
    return truncated(ownVariable(InstanceIDId));
}

int PlayObjectData::getInstanceCount() const {
    return truncated(getVariableData(InstanceCountId));
}

void PlayObjectData::setInstanceId(int instanceId) {
    writePastReadOnly(ownVariable(InstanceIDId), static_cast<double>(instanceId));
}

// On an instance in a running game this writes the type's count, so other instances of the type
// see it as well. The result is the previous count.
int PlayObjectData::setInstanceCount(int count) {
    return static_cast<int>(writePastReadOnly(getVariableData(InstanceCountId), static_cast<double>(count)));
}

bool PlayObjectData::setLockTarget(bool on) {
    return writePastReadOnly(getSwitchData(LockTargetId), on);
}

bool PlayObjectData::setPortalTouched(bool on) {
    return writePastReadOnly(getSwitchData(PortalTouchedId), on);
}

// The initial value goes into the definition first, so that the reset below takes it up and later
// resets return to it. Other records bound to the same definition will start from it too. Without
// a definition nothing changes.
void PlayObjectData::setInitSystemSwitchData(int id, bool value) {
    PlaySwitchData* record = getSwitchData(id);
    if (!record || !record->getSwitchData()) return;
    record->getSwitchData()->setInitialValue(value);
    record->reset();
}

void PlayObjectData::setInitSystemVariableData(int id, double value) {
    PlayVariableData* record = getVariableData(id);
    if (!record || !record->getVariableData()) return;
    record->getVariableData()->setInitialValue(value);
    record->reset();
}

// Duplicates are not checked: an instance added twice has to be removed twice before isLocked
// turns false for it.
void PlayObjectData::addLocking(int instanceId) {
    getLockingObjectIdList()->addObject(cocos2d::__Integer::create(instanceId));
}

void PlayObjectData::removeLocking(int instanceId) {
    cocos2d::__Array* list = getLockingObjectIdList();
    // The index is signed, so an empty list starts at -1 and the loop does not run. One entry goes
    // per call, the last match first: removing 4 from 4, 7, 4 leaves 4, 7.
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        if (static_cast<cocos2d::__Integer*>(list->getObjectAtIndex(i))->getValue() == instanceId) {
            list->removeObjectAtIndex(i);
            return;
        }
    }
}

bool PlayObjectData::isLocked(int instanceId) const {
    cocos2d::Ref* object = nullptr;
    CCARRAY_FOREACH(getLockingObjectIdList(), object) {
        if (static_cast<cocos2d::__Integer*>(object)->getValue() == instanceId) return true;
    }
    return false;
}

bool PlayObjectData::getLock() const {
    return getLockingObjectIdList() && getLockingObjectIdList()->count() > 0;
}

// The group is reduced to 0 to 31 to keep the shift within the width of the mask, so groups 1 and
// 33 test the same bit. With a mask of 5, groups 0 and 2 are hit and group 1 is not.
bool PlayObjectData::isHitObjectGroup(int group) const {
    return (static_cast<unsigned int>(getHitObjectGroupBit()) >> (static_cast<unsigned int>(group) % 32u)) &
           1u;
}

// Works on the object's own lists. An instance resets its own copies of the shared variables and
// leaves the type's records as they are.
void PlayObjectData::reset() {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getSwitchList(), element) {
        static_cast<PlaySwitchData*>(element->getObject())->reset();
    }
    CCDICT_FOREACH(getVariableList(), element) {
        static_cast<PlayVariableData*>(element->getObject())->reset();
    }
}

// sharedDone is meant to be passed along over several objects in one pass. Of three instances of a
// type, the first inserts the type's record and adjusts it, and the other two skip it. With null,
// each of them adjusts it again.
void PlayObjectData::adjustData(std::set<const PlayVariableData*>* sharedDone) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getVariableList(), element) {
        auto* record = static_cast<PlayVariableData*>(element->getObject());
        const int id = static_cast<int>(record->getId());
        if (!isShared(id)) {
            adjustVariableData(record);
            continue;
        }
        PlayVariableData* shared = getVariableData(id);
        if (sharedDone && !sharedDone->insert(shared).second) continue;
        adjustVariableData(shared);
    }
}

void PlayObjectData::adjustVariableData(PlayVariableData* record) {
    if (!record) return;
    switch (static_cast<int>(record->getId())) {
    case HPId: {
        double hp = record->getValue();
        // The lower bound is applied last, so 0 wins over a negative Max HP. HP 120 with Max HP
        // 100 becomes 100, and HP -5 becomes 0. Without a Max HP record there is no upper bound.
        if (PlayVariableData* maxHp = ownVariable(MaxHPId)) hp = std::min(hp, maxHp->getValue());
        hp = std::max(hp, 0.0);
        record->setValue(hp);
        break;
    }
    case SingleInstanceIDId:
        adjustSingleInstanceId(record);
        break;
    default:
        break;
    }
}

// Leaves the value alone while it names a living instance, when no scene is set, or when no
// instance is found. If it is 3 and instances 2 and 5 remain in the layers searched, it becomes 2.
void PlayObjectData::adjustSingleInstanceId(PlayVariableData* record) {
    SceneInstanceSource* scene = PlayData::getSceneInstanceSource();
    if (!scene) return;
    const int typeId = static_cast<int>(getId());
    const int current = truncated(record);
    if (scene->hasInstance(typeId, current)) return;
    int lowest = 0;
    // Passing this lets the scene choose the kind of layer to search, so for a shared record the
    // result can depend on which instance does the adjusting.
    if (!scene->findLowestInstanceId(typeId, this, &lowest)) return;
    if (lowest >= 1 && lowest != current) record->setValue(lowest);
}

void PlayObjectData::update(float dt) {
    // Only a record with a delayed write waiting has anything to do in a frame; while the game has none of
    // a form, the walk over that form's records is skipped.
    cocos2d::DictElement* element = nullptr;
    // The two counts are tested separately, so a waiting variable write does not cause a walk over
    // the switches. The count is not per object: one waiting write makes each updated object walk
    // its list.
    if (PlaySwitchData::pendingRequestCount() > 0) {
        CCDICT_FOREACH(getSwitchList(), element) {
            static_cast<PlaySwitchData*>(element->getObject())->update(dt);
        }
    }
    if (PlayVariableData::pendingRequestCount() > 0) {
        CCDICT_FOREACH(getVariableList(), element) {
            static_cast<PlayVariableData*>(element->getObject())->update(dt);
        }
    }
}

// Built-in switches have the same ids on every object and are matched by id. User-defined ones are
// matched by name, since another object type may give the same switch a different id. A
// user-defined switch without a definition has no name and is left out.
void PlayObjectData::takeOverSwitchList(PlayObjectData* source) {
    if (!source) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(source->getSwitchList(), element) {
        auto* from = static_cast<PlaySwitchData*>(element->getObject());
        const int id = static_cast<int>(from->getId());
        PlaySwitchData* target =
            id < FirstUserDefinedId ? getSwitchData(id) : getSwitchDataByName(nameOf(from));
        // Read-only targets are passed over, so the lock and portal states of the source do not
        // carry over.
        if (target && !target->getReadOnly()) target->setValue(from->getValue());
    }
}

void PlayObjectData::takeOverVariableList(PlayObjectData* source) {
    if (!source) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(source->getVariableList(), element) {
        auto* own = static_cast<PlayVariableData*>(element->getObject());
        const int id = static_cast<int>(own->getId());
        // The value is read through getVariableData, so a shared id gives the type's value instead
        // of the source's own copy. The name for the match still comes from the own record.
        PlayVariableData* from = source->getVariableData(id);
        if (!from) continue;
        PlayVariableData* target =
            id < FirstUserDefinedId ? getVariableData(id) : getVariableDataByName(nameOf(own));
        // Read-only targets keep their values, which protects the receiver's object id, instance
        // id and instance count.
        if (target && !target->getReadOnly()) target->setValue(from->getValue());
    }
}

// Writes the form that init reads back: the id and the two lists. Locks and hit group bits are not
// part of it. The lists are the object's own, so an instance's entry carries its own copies of the
// shared variables.
JsonValue PlayObjectData::json(JsonAllocator& allocator) const {
    JsonValue entry(rapidjson::kObjectType);
    entry.AddMember("id", JsonValue(getId()), allocator);
    JsonValue switches(rapidjson::kArrayType);
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getSwitchList(), element) {
        switches.PushBack(static_cast<PlaySwitchData*>(element->getObject())->json(allocator), allocator);
    }
    entry.AddMember("switchList", switches, allocator);
    JsonValue variables(rapidjson::kArrayType);
    CCDICT_FOREACH(getVariableList(), element) {
        variables.PushBack(static_cast<PlayVariableData*>(element->getObject())->json(allocator), allocator);
    }
    entry.AddMember("variableList", variables, allocator);
    return entry;
}

} // namespace rimo::data
