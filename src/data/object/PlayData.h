// The play state of a running project: the project-wide switches and variables (the project's own and
// the built-in ones) and one PlayObjectData per object type. It is reset when the project starts, stepped
// once per frame, and written to and read back from save files.
//
// Save format: {"switchList": [entry...], "variableList": [entry...], "objectList": [object entry...]}, the
// entries as PlayValueData and PlayObjectData write them, each list in the order of its records.
#pragma once

#include "base/Dictionary.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"

namespace rimo::data {

// What the play state needs to know about the object instances of the running scene.
class SceneInstanceSource {
public:
    virtual ~SceneInstanceSource() = default;
    // Whether the scene's layers or menu layers hold an instance of type objectId with that instance id.
    virtual bool hasInstance(int objectId, int instanceId) = 0;
    // The instance-id variable of the instance of type objectId with the lowest instance id, among the
    // instances in layers of the kind of the layer that holds the instance whose play record is record (both
    // kinds when no instance has it). False when there is no such instance.
    virtual bool findLowestInstanceId(int objectId, const PlayObjectData* record, int* instanceIdValue) = 0;
};

class PlayData : public cocos2d::Ref {
public:
    // The object id that addresses the project-wide switches and variables.
    static constexpr int COMMON_PLAY_DATA_ID = 0;

    // Built-in project-wide switches.
    enum EnumCommonSwitch : int {
        InitId = 1,           // request to reset the switches and variables
        SaveFileId = 6,       // request to save to the slot in variable FileSlotId
        LoadFileId = 7,       // request to load from it
        CopyFileId = 8,       // request to copy it to slot CopyDestinationFileSlotId
        DeleteFileId = 9,     // request to delete it
        InitialCameraId = 10, // enables the scene's initial camera
        LoadingSceneId = 11,  // shows the loading screen of the project settings
        QuitTheGameId = 12    // ends the game
    };
    // Built-in project-wide variables.
    enum EnumCommonVariable : int {
        PlayerCountId = 6,
        _1PObjectId = 7,
        _2PObjectId = 8,
        _3PObjectId = 9,
        _4PObjectId = 10,
        PortalMoveStartTimeId = 11,
        FileSlotId = 12,
        CopyDestinationFileSlotId = 13,
        _1PInstanceId = 14,
        _2PInstanceId = 15,
        _3PInstanceId = 16,
        _4PInstanceId = 17,
        _1PControllerId = 18,
        _2PControllerId = 19,
        _3PControllerId = 20,
        _4PControllerId = 21,
        MouseXId = 22,
        MouseYId = 23
    };

    static const SystemValueRow* commonSwitchRows(size_t* count);
    static const SystemValueRow* commonVariableRows(size_t* count);

    // The built-in records, then the project's switches, variables and object types (project may be null:
    // the built-in records alone), all reset to their initial values.
    static PlayData* create(ProjectData* project);

    // The play state of the running game (not owned; cleared when it is destroyed). Instance records find
    // the records they share with their type through it.
    static PlayData* getCurrent();
    static void setCurrent(PlayData* play);
    // Where the single instance id is checked against the running scene (not owned); null: no scene.
    static SceneInstanceSource* getSceneInstanceSource();
    static void setSceneInstanceSource(SceneInstanceSource* source);

    ~PlayData() override;

    // PlaySwitchData and PlayVariableData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, commonSwitchList, CommonSwitchList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, commonVariableList, CommonVariableList)
    // PlayObjectData by object type id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, objectList, ObjectList)
    // Set by the owner; create() leaves it null.
    RIMO_PROPERTY(ProjectData*, projectData, ProjectData)

public:
    // Binds the records to a (possibly reloaded) project: its switches and variables are bound to the
    // records with their ids or added, each object type's record is set up again or made; then reset().
    void setup(ProjectData* project);
    // Every record back to its definition's initial value, with nothing waiting.
    void reset();

    PlaySwitchData* getCommonSwitchData(int id) const;
    PlayVariableData* getCommonVariableData(int id) const;
    PlayObjectData* getObjectData(int objectId) const;
    // Object id 0: the project-wide record; otherwise the record of that object type. Null when absent.
    PlaySwitchData* getSwitchData(int objectId, int switchId) const;
    PlayVariableData* getVariableData(int objectId, int variableId) const;
    // The instance meant when one instance of a type is meant: the instance id in the type's variable 21,
    // truncated; -1 when the type has no record or the value names no int.
    int getSingleInstanceId(int objectId) const;

    // Whether a setting gated by a switch is active: the instance's own switch objectSwitchId when
    // objectSwitch is set, else the project-wide switch systemSwitchId; an id of -1 is always on, a switch
    // that does not exist is off.
    bool isSwitchGateOpen(bool objectSwitch, int objectSwitchId, int systemSwitchId,
                          const PlayObjectData* instance) const;

    // One frame: the object type records, then the delayed writes of the project-wide records.
    void update(float dt);
    void adjustData();
    void adjustVariableData(int objectId, PlayVariableData* record);
    void adjustSwitchData(int objectId, PlaySwitchData* record);

    JsonValue saveData(JsonAllocator& allocator) const;
    // Reads a value written by saveData. Each flag selects a list; a saved record replaces the one with its
    // id (and takes its definition) or is added. Saved variables 14 to 21 (the players' instances and
    // controllers) are skipped; a saved object type the project does not have is ignored.
    void loadData(const JsonValue& json, bool loadSwitches, bool loadVariables, bool loadObjects);

protected:
    PlayData() = default;
    virtual bool init(ProjectData* project);
};

} // namespace rimo::data
