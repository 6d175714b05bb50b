// The switches and variables of one object: of an object type (held by the game's play state) or of one
// running instance. Built from the type's own switches and variables plus the built-in ones below. An
// instance record names its type in objectId and shares two variables with the type's record: the
// instance count and the single instance id.
#pragma once

#include <set>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/object/ObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"

namespace rimo::data {

// Ids of the built-in switches of every object.
enum EnumObjectSystemSwitch : int {
    InvincibleId = 1,
    FreeMoveId = 2,
    LockTargetId = 3,    // read-only: on while another object locks this one
    PortalTouchedId = 4, // read-only: on while the object touches a portal
    CriticalDamagedId = 5,
    DisabledId = 6,
    SlipOnSlopeId = 7,
    AffectOtherObjectsId = 8,
    AffectedByOtherObjectsId = 9,
    FollowConnectedPhysicsId = 10,
    DisplayAfterimageId = 11
};

// Ids of the built-in variables of every object.
enum EnumObjectSystemVariable : int {
    ObjectIDId = 1,
    HPId = 2,
    MaxHPId = 3,
    MinimumAttackId = 4,
    MaximumAttackId = 5,
    DamageRatioId = 6,
    AttackAttributeId = 7,
    AreaAttributeId = 8,
    XId = 9,
    YId = 10,
    VelocityXId = 11,
    VelocityYId = 12,
    PlayerIDId = 13,
    DamageValueId = 14,
    CriticalRatioId = 15,
    CriticalIncidenceId = 16,
    InvincibleDurationId = 17,
    FixedAnimationFrameId = 18,
    InstanceIDId = 19,
    InstanceCountId = 20,
    SingleInstanceIDId = 21,
    ControllerIDId = 22,
    HorizontalMoveId = 23,
    VerticalMoveId = 24,
    HorizontalAccelId = 25,
    VerticalAccelId = 26,
    HorizontalMaxMoveId = 27,
    VerticalMaxMoveId = 28,
    HorizontalDecelId = 29,
    VerticalDecelId = 30,
    DurationToTakeOverAccelerationMoveSpeedId = 31,
    ScalingXId = 32,
    ScalingYId = 33,
    DispPriorityId = 34,
    InitialJumpSpeedId = 35,
    DamageVariationValueId = 36
};

// One row of a built-in switch or variable table.
struct SystemValueRow {
    int id;
    const char* name;
    double initialValue;
    bool toBeSaved;
    bool readOnly;
    const char* memo;
};

class PlayObjectData : public cocos2d::Ref {
public:
    // Ids from here on are the user's own; take-over matches them by name.
    static constexpr int FirstUserDefinedId = 2000;

    // The built-in tables in the order their records are made.
    static const SystemValueRow* systemSwitchRows(size_t* count);
    static const SystemValueRow* systemVariableRows(size_t* count);

    // From an object type; null without one.
    static PlayObjectData* create(ObjectData* definition);
    // From a save entry ({"id", "switchList", "variableList"}); the records have no definitions until
    // setup. Null for anything but a JSON object.
    static PlayObjectData* create(const JsonValue& json);

    ~PlayObjectData() override;

    RIMO_PROPERTY(unsigned int, id, Id)
    // 0 in a type record; in an instance record the object type id.
    RIMO_PROPERTY(unsigned int, objectId, ObjectId)
    // PlaySwitchData and PlayVariableData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, switchList, SwitchList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, variableList, VariableList)
    // Null in a record read from a save until setup.
    RIMO_PROPERTY(ObjectData*, objectData, ObjectData)
    // Bit n: object group n.
    RIMO_PROPERTY(int, hitObjectGroupBit, HitObjectGroupBit)
    RIMO_PROPERTY(int, hitTileGroupBit, HitTileGroupBit)
    // Engine integers: instance ids of the objects that lock this one.
    RIMO_PROPERTY(cocos2d::__Array*, lockingObjectIdList, LockingObjectIdList)

public:
    // Binds the records to a (possibly reloaded) definition: the type's own switches and variables are
    // rebound or added (instance count and single instance id go to the shared records), the group bits
    // copied. Built-in records keep the definitions they had.
    void setup(ObjectData* definition);
    // For a record read from a save that replaces current: each record without a definition takes the one
    // of current's record with the same id, and current's records the save lacks are kept. With shared (a
    // type's start, lent to many records) only the definitions are taken: a record the save lacks is made
    // anew as current's stands.
    void adoptRecordsOf(PlayObjectData* current, bool shared = false);

    // Lookups; null when absent. Variables 20 and 21 of an instance record are the type record's.
    PlaySwitchData* getSwitchData(int id) const;
    PlayVariableData* getVariableData(int id) const;
    // The first record whose definition has exactly that name; records without a definition are skipped.
    PlaySwitchData* getSwitchDataByName(const char* name) const;
    PlayVariableData* getVariableDataByName(const char* name) const;

    // Writes by the built-in ids, by the rule of setValue; each returns the value before (false or 0 when
    // the record has no such entry).
    bool setSystemSwitchData(EnumObjectSystemSwitch id, bool value);
    double setSystemVariableData(EnumObjectSystemVariable id, double value);
    double getHp() const;
    double setHp(double hp);
    // HP := HP + delta; returns the HP before.
    double addHp(double delta);
    int getPlayerId() const;
    void setPlayerId(int playerId);
    int getAttackAttribute() const;
    void setAttackAttribute(int attribute);
    int getControllerId() const;
    void setControllerId(int controllerId);
    int getInstanceId() const;
    int getInstanceCount() const;
    // Writes that pass the read-only flag.
    void setInstanceId(int instanceId);
    int setInstanceCount(int count);
    bool setLockTarget(bool on);
    bool setPortalTouched(bool on);
    // The value becomes the definition's initial value and the record is reset to it.
    void setInitSystemSwitchData(int id, bool value);
    void setInitSystemVariableData(int id, double value);

    void addLocking(int instanceId);
    // Removes the last occurrence, if any.
    void removeLocking(int instanceId);
    bool isLocked(int instanceId) const;
    bool getLock() const;
    bool isHitObjectGroup(int group) const;

    // Every record back to its definition's initial value (records without a definition are skipped).
    void reset();
    // Holds HP within 0 and Max HP and re-checks the single instance id. With sharedDone, a record the type
    // shares (the count, the single instance) is adjusted only when it is not in the set yet, and goes in:
    // adjusting every object of a scene then asks the scene for each type's instances once, not once for each
    // object.
    void adjustData(std::set<const PlayVariableData*>* sharedDone = nullptr);
    void adjustVariableData(PlayVariableData* record);
    // One frame of the delayed writes: switches, then variables.
    void update(float dt);
    // Values of source's records go to this record's (ids below 2000 by id, user ids by name).
    void takeOverSwitchList(PlayObjectData* source);
    void takeOverVariableList(PlayObjectData* source);
    // The save entry: {"id", "switchList", "variableList"} with this record's own entries.
    JsonValue json(JsonAllocator& allocator) const;

protected:
    PlayObjectData();
    virtual bool init(ObjectData* definition);
    virtual bool init(const JsonValue& json);

private:
    PlayVariableData* ownVariable(int id) const;
    // The shared record for variables 20 and 21 of an instance record, or null.
    PlayVariableData* sharedVariable(int id) const;
    void adjustSingleInstanceId(PlayVariableData* record);

    // The built-in records by id, remembered from the lists' lookups while the list (and its stamp) is the
    // one they came from: objects read several of them every frame.
    template <typename Record, int Size> struct BuiltInCache {
        const cocos2d::__Dictionary* list = nullptr;
        uint64_t stamp = 0;
        uint64_t known = 0; // bit n: records[n] holds the lookup of id n
        Record* records[Size] = {};
        Record* find(cocos2d::__Dictionary* from, int id);
    };
    mutable BuiltInCache<PlaySwitchData, DisplayAfterimageId + 1> _switchCache;
    mutable BuiltInCache<PlayVariableData, DamageVariationValueId + 1> _variableCache;
};

} // namespace rimo::data
