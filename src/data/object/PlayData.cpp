/*
 * Holds the project-wide switches and variables and one play record per object type, in
 * dictionaries keyed by id. Creation makes the built-in records from two tables, binds the
 * project's definitions to the records by id and resets them. While the game runs, lookups by
 * object id and by switch or variable id reach a record, update steps the records, and adjustData
 * has the object types bring their values into range. Saving writes the three lists as JSON.
 * Loading replaces records by id and hands each new one the definition of the record it replaces,
 * so the project has to be bound before a save is loaded.
 */
#include "data/object/PlayData.h"

#include <cmath>
#include <limits>

#include "data/DataLog.h"
#include "data/project/ProjectData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

PlayData* s_current = nullptr;
SceneInstanceSource* s_sceneInstanceSource = nullptr;

// The columns are id, name, initial value, to be saved, read-only and memo. init turns the initial
// value into on or off, so the 1 of the initial camera starts that switch on.
const SystemValueRow kCommonSwitchRows[] = {
    {PlayData::InitId, "Init", 0, false, false, "Resets the switches and variables."},
    {PlayData::SaveFileId, "Save file", 0, false, false, "Saves to the file slot."},
    {PlayData::LoadFileId, "Load file", 0, false, false, "Loads from the file slot."},
    {PlayData::CopyFileId, "Copy file", 0, false, false, "Copies the file slot to the copy destination."},
    {PlayData::DeleteFileId, "Delete file", 0, false, false, "Deletes the file slot."},
    {PlayData::InitialCameraId, "Initial camera", 1, true, false, "Enables the scene's initial camera."},
    {PlayData::LoadingSceneId, "Loading scene", 1, true, false, "Shows the loading screen."},
    {PlayData::QuitTheGameId, "Quit the game", 0, false, false, "Ends the game."},
};

const SystemValueRow kCommonVariableRows[] = {
    {PlayData::PlayerCountId, "Player count", 0, true, true, "Number of players."},
    {PlayData::_1PObjectId, "1P character", -1, true, false, "Object type of player 1."},
    {PlayData::_2PObjectId, "2P character", -1, true, false, "Object type of player 2."},
    {PlayData::_3PObjectId, "3P character", -1, true, false, "Object type of player 3."},
    {PlayData::_4PObjectId, "4P character", -1, true, false, "Object type of player 4."},
    {PlayData::_1PInstanceId, "1P instance", -1, false, false, "Instance of player 1."},
    {PlayData::_2PInstanceId, "2P instance", -1, false, false, "Instance of player 2."},
    {PlayData::_3PInstanceId, "3P instance", -1, false, false, "Instance of player 3."},
    {PlayData::_4PInstanceId, "4P instance", -1, false, false, "Instance of player 4."},
    {PlayData::_1PControllerId, "1P controller", -1, false, false, "Controller of player 1."},
    {PlayData::_2PControllerId, "2P controller", -1, false, false, "Controller of player 2."},
    {PlayData::_3PControllerId, "3P controller", -1, false, false, "Controller of player 3."},
    {PlayData::_4PControllerId, "4P controller", -1, false, false, "Controller of player 4."},
    {PlayData::PortalMoveStartTimeId, "Portal move start time", 0, true, false,
     "Initial value of the portal move start time."},
    {PlayData::FileSlotId, "File slot", 0, true, false, "Slot to save, load, copy or delete."},
    {PlayData::CopyDestinationFileSlotId, "Copy destination file slot", 0, true, false,
     "Slot a copy goes to."},
    {PlayData::MouseXId, "Mouse X", -1, true, false, "Mouse x on the game screen; -1 outside."},
    {PlayData::MouseYId, "Mouse Y", -1, true, false, "Mouse y on the game screen; -1 outside."},
};

// The players' instance and controller ids belong to the running session, never to a save.
bool isSessionVariable(unsigned int id) {
    // The test relies on the instance ids (14 to 17) and the controller ids (18 to 21) being
    // consecutive: 13 and 22 are outside, and a new id placed between them would be skipped on
    // loading too.
    return id >= PlayData::_1PInstanceId && id <= PlayData::_4PControllerId;
}

// The cast is unchecked, here and in the two templates below, so the caller must name the very
// class that the dictionary holds.
template <typename Record> void resetAll(cocos2d::__Dictionary* dict) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        static_cast<Record*>(element->getObject())->reset();
    }
}

template <typename Record> void updateAll(cocos2d::__Dictionary* dict, float dt) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        static_cast<Record*>(element->getObject())->update(dt);
    }
}

template <typename Record> JsonValue entries(cocos2d::__Dictionary* dict, JsonAllocator& allocator) {
    JsonValue list(rapidjson::kArrayType);
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        list.PushBack(static_cast<Record*>(element->getObject())->json(allocator), allocator);
    }
    return list;
}

// The project's definitions bound to the records with their ids, or added as new records.
template <typename Record, typename Definition, typename Bind>
void bindDefinitions(cocos2d::__Dictionary* records, cocos2d::__Array* definitions, Bind bind) {
    cocos2d::Ref* object = nullptr;
    CCARRAY_FOREACH(definitions, object) {
        auto* definition = static_cast<Definition*>(object);
        // A definition whose id is already taken binds to that record instead of adding a second
        // one. A project switch with id 6, for example, becomes the definition of the built-in
        // save request, which keeps its place in the dictionary.
        if (auto* record = recordForKey<Record>(records, definition->getId())) {
            bind(record, definition);
        } else if (auto* added = Record::create(definition)) {
            records->setObject(added, definition->getId());
        }
    }
}

// Saved entries of one list: each replaces the record with its id, taking over its definition. skip
// leaves out entries by id.
template <typename Record, typename Bind, typename Skip>
void loadRecords(const JsonReader& list, cocos2d::__Dictionary* records, Bind bind, Skip skip) {
    for (size_t i = 0; i < list.size(); ++i) {
        JsonReader element = list.at(i);
        // The id is tested on the raw entry, so a skipped entry never becomes a record and the
        // current record stays as it is.
        if (skip(element.readUint("id"))) continue;
        Record* loaded = Record::create(element.get());
        if (!loaded) continue;
        // The definition is taken over before setObject, because replacing the entry drops the
        // dictionary's hold on the current record. A loaded record with an id that is not in the
        // dictionary is added without this step.
        if (auto* current = recordForKey<Record>(records, loaded->getId())) bind(loaded, current);
        records->setObject(loaded, loaded->getId());
    }
}

} // namespace

const SystemValueRow* PlayData::commonSwitchRows(size_t* count) {
    *count = sizeof kCommonSwitchRows / sizeof kCommonSwitchRows[0];
    return kCommonSwitchRows;
}

const SystemValueRow* PlayData::commonVariableRows(size_t* count) {
    *count = sizeof kCommonVariableRows / sizeof kCommonVariableRows[0];
    return kCommonVariableRows;
}

PlayData* PlayData::create(ProjectData* project) {
    return finishCreate(new (std::nothrow) PlayData(), [&](PlayData* r) { return r->init(project); });
}

PlayData* PlayData::getCurrent() {
    return s_current;
}

void PlayData::setCurrent(PlayData* play) {
    s_current = play;
}

SceneInstanceSource* PlayData::getSceneInstanceSource() {
    return s_sceneInstanceSource;
}

void PlayData::setSceneInstanceSource(SceneInstanceSource* source) {
    s_sceneInstanceSource = source;
}

PlayData::~PlayData() {
    // The pointer is cleared by its own play state alone: when a new one has already been made
    // current, destroying the old one must not unset it.
    if (s_current == this) s_current = nullptr;
}

// The built-in records come first so that setup finds them by id and binds project definitions to
// them. The three dictionaries must be in place before setup, which looks up and adds records in
// them.
bool PlayData::init(ProjectData* project) {
    auto* switches = cocos2d::__Dictionary::create();
    for (const SystemValueRow& row : kCommonSwitchRows) {
        SwitchData* definition =
            SwitchData::create(row.id, row.name, row.initialValue != 0, row.toBeSaved, row.memo);
        if (auto* record = PlaySwitchData::create(definition)) switches->setObject(record, row.id);
    }
    setCommonSwitchList(switches);
    auto* variables = cocos2d::__Dictionary::create();
    for (const SystemValueRow& row : kCommonVariableRows) {
        VariableData* definition =
            VariableData::create(row.id, row.name, row.initialValue, row.toBeSaved, row.memo);
        auto* record = PlayVariableData::create(definition);
        if (!record) continue;
        // The mark sits on the record, not on the definition, so it stays when setup later binds
        // the record to a definition of the project.
        record->setReadOnly(row.readOnly);
        variables->setObject(record, row.id);
    }
    setCommonVariableList(variables);
    setObjectList(cocos2d::__Dictionary::create());
    setup(project);
    return true;
}

// Nothing is removed here: a record whose id is absent from the new project stays with the
// definition it had. With a null project the bindings are left alone and the values are merely
// reset.
void PlayData::setup(ProjectData* project) {
    if (project) {
        bindDefinitions<PlaySwitchData, SwitchData>(
            getCommonSwitchList(), project->getSwitchArray(),
            [](PlaySwitchData* r, SwitchData* d) { r->setSwitchData(d); });
        bindDefinitions<PlayVariableData, VariableData>(
            getCommonVariableList(), project->getVariableArray(),
            [](PlayVariableData* r, VariableData* d) { r->setVariableData(d); });
        bindDefinitions<PlayObjectData, ObjectData>(getObjectList(), project->getObjectArray(),
                                                    [](PlayObjectData* r, ObjectData* d) { r->setup(d); });
    }
    // The reset comes after the binding, since a newly bound definition may carry another initial
    // value than the one before.
    reset();
}

void PlayData::reset() {
    resetAll<PlaySwitchData>(getCommonSwitchList());
    resetAll<PlayVariableData>(getCommonVariableList());
    resetAll<PlayObjectData>(getObjectList());
}

PlaySwitchData* PlayData::getCommonSwitchData(int id) const {
    return recordForKey<PlaySwitchData>(getCommonSwitchList(), id);
}

PlayVariableData* PlayData::getCommonVariableData(int id) const {
    return recordForKey<PlayVariableData>(getCommonVariableList(), id);
}

PlayObjectData* PlayData::getObjectData(int objectId) const {
    return recordForKey<PlayObjectData>(getObjectList(), objectId);
}

PlaySwitchData* PlayData::getSwitchData(int objectId, int switchId) const {
    if (objectId == COMMON_PLAY_DATA_ID) return getCommonSwitchData(switchId);
    PlayObjectData* object = getObjectData(objectId);
    return object ? object->getSwitchData(switchId) : nullptr;
}

PlayVariableData* PlayData::getVariableData(int objectId, int variableId) const {
    if (objectId == COMMON_PLAY_DATA_ID) return getCommonVariableData(variableId);
    PlayObjectData* object = getObjectData(objectId);
    return object ? object->getVariableData(variableId) : nullptr;
}

int PlayData::getSingleInstanceId(int objectId) const {
    PlayObjectData* type = getObjectData(objectId);
    PlayVariableData* single = type ? type->getVariableData(SingleInstanceIDId) : nullptr;
    // A missing type or variable gives -1. Truncation goes toward zero, so 3.9 means instance 3
    // and -0.5 means 0.
    const double value = single ? std::trunc(single->getValue()) : -1.0;
    // The range is tested while the value is still a double, because converting NaN or a number
    // outside int is undefined in C++.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(value);
}

bool PlayData::isSwitchGateOpen(bool objectSwitch, int objectSwitchId, int systemSwitchId,
                                const PlayObjectData* instance) const {
    // One of the two ids counts and the other is ignored. With objectSwitch set and objectSwitchId
    // 5, a null instance gives false; with objectSwitchId -1 the gate is open even without an
    // instance.
    const int id = objectSwitch ? objectSwitchId : systemSwitchId;
    if (id == -1) return true;
    const PlaySwitchData* record =
        objectSwitch ? (instance ? instance->getSwitchData(id) : nullptr) : getCommonSwitchData(id);
    return record && record->getValue();
}

void PlayData::update(float dt) {
    updateAll<PlayObjectData>(getObjectList(), dt);
    updateAll<PlaySwitchData>(getCommonSwitchList(), dt);
    updateAll<PlayVariableData>(getCommonVariableList(), dt);
}

// Goes over the object type records; the project-wide switches and variables are not adjusted in
// this pass.
void PlayData::adjustData() {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getObjectList(), element) {
        static_cast<PlayObjectData*>(element->getObject())->adjustData();
    }
}

// The type's own Max HP serves as the bound for an HP record, so record should belong to that
// type. Nothing happens when the type has no record.
void PlayData::adjustVariableData(int objectId, PlayVariableData* record) {
    if (PlayObjectData* object = getObjectData(objectId)) object->adjustVariableData(record);
}

void PlayData::adjustSwitchData(int, PlaySwitchData*) {}

// Each record of the three lists gets an entry, the session variables included; it is loadData
// that leaves those out when reading.
JsonValue PlayData::saveData(JsonAllocator& allocator) const {
    JsonValue json(rapidjson::kObjectType);
    json.AddMember("switchList", entries<PlaySwitchData>(getCommonSwitchList(), allocator), allocator);
    json.AddMember("variableList", entries<PlayVariableData>(getCommonVariableList(), allocator), allocator);
    json.AddMember("objectList", entries<PlayObjectData>(getObjectList(), allocator), allocator);
    return json;
}

// Records that the save does not mention keep their present values, since loading does not reset
// first. A caller that wants a clean start has to call reset before this.
void PlayData::loadData(const JsonValue& value, bool loadSwitches, bool loadVariables, bool loadObjects) {
    JsonReader json(value);
    if (loadSwitches) {
        loadRecords<PlaySwitchData>(
            json["switchList"], getCommonSwitchList(),
            [](PlaySwitchData* loaded, PlaySwitchData* current) {
                loaded->setSwitchData(current->getSwitchData());
            },
            [](unsigned int) { return false; });
    }
    if (loadVariables) {
        loadRecords<PlayVariableData>(
            json["variableList"], getCommonVariableList(),
            [](PlayVariableData* loaded, PlayVariableData* current) {
                loaded->setVariableData(current->getVariableData());
            },
            isSessionVariable);
    }
    if (loadObjects) {
        JsonReader list = json["objectList"];
        size_t unknown = 0;
        std::string named;
        for (size_t i = 0; i < list.size(); ++i) {
            PlayObjectData* loaded = PlayObjectData::create(list.at(i).get());
            if (!loaded) continue;
            PlayObjectData* current = getObjectData(static_cast<int>(loaded->getId()));
            if (current) {
                // Adopting must come before setup. Here the records missing from the save are
                // supplied from current; setup run first would add fresh ones for the project's
                // definitions, and adopting would then find those ids taken and pass over the
                // current values.
                loaded->adoptRecordsOf(current);
                loaded->setup(current->getObjectData());
            } else {
                // Kept without a definition, as unknown common entries are, so the next save loses nothing.
                if (++unknown <= 5) named += (unknown > 1 ? ", " : "") + std::to_string(loaded->getId());
            }
            // Stored last, because this drops the dictionary's hold on current, from which the
            // records and the definition were just taken. A type kept without a definition is
            // found as current by the next load and is not counted as unknown again.
            getObjectList()->setObject(loaded, loaded->getId());
        }
        // One line covers the whole load. With seven unknown types it gives the count 7, the first
        // five ids and a trailing ellipsis.
        if (unknown > 0)
            logLine("%zu saved object records name object types the project lacks (%s%s); they are kept as saved",
                    unknown, named.c_str(), unknown > 5 ? ", ..." : "");
    }
}

} // namespace rimo::data
