// The parts placed in a scene: object instances and start points, and the camera, course, slope and loop
// parts. Physics parts have their own record (PhysicsPartData). The scene reader walks the editor's folders
// itself, so every part record is a non-folder entry.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/OthersData.h"
#include "data/project/PhysicsPartData.h"

namespace rimo::data {

// The head every placed part has.
class ScenePartData : public cocos2d::Ref {
public:
    enum class EnumPartType : int { Object = 0, Physics = 1, Others = 2 };

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(EnumPartType, partType, PartType)
    // The layer id minus 1.
    RIMO_PROPERTY(int, layerIndex, LayerIndex)
    RIMO_PROPERTY(bool, visible, Visible)
    RIMO_PROPERTY(bool, locked, Locked)
    RIMO_PROPERTY(int, priority, Priority)
    RIMO_PROPERTY(int, dispPriority, DispPriority)
    RIMO_PROPERTY(bool, folder, Folder)
    // Kept for the editor's folders; the parts the scene reads leave them null.
    RIMO_PROPERTY(cocos2d::__Dictionary*, objectChildren, ObjectChildren)
    RIMO_PROPERTY(cocos2d::__Dictionary*, physicsChildren, PhysicsChildren)
    RIMO_PROPERTY(cocos2d::__Dictionary*, othersChildren, OthersChildren)
    RIMO_PROPERTY(cocos2d::__Dictionary*, portalChildren, PortalChildren)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ScenePartData() = default;
    virtual bool init(const JsonReader& json);
};

// An object instance placed in a scene, or a start point for the players (objectId StartPointObjectId).
class ScenePartObjectData : public ScenePartData {
public:
    static constexpr int StartPointObjectId = 99999999;

    static ScenePartObjectData* create(const JsonValue& json);

    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(int, initialActionId, InitialActionId)
    // Off, and the direction 0, when the file does not give them.
    RIMO_PROPERTY(bool, initialDisplayDirectionFlag, InitialDisplayDirectionFlag)
    RIMO_PROPERTY(double, initialDisplayDirection, InitialDisplayDirection)
    RIMO_PROPERTY(double, x, X)
    RIMO_PROPERTY(double, y, Y)
    // Percentages.
    RIMO_PROPERTY(double, scalingX, ScalingX)
    RIMO_PROPERTY(double, scalingY, ScalingY)
    RIMO_PROPERTY(double, rotation, Rotation)
    // Action id -> (command id -> the instance's own ObjectCommandData), in file order.
    RIMO_PROPERTY(cocos2d::__Dictionary*, actionCommandListObject, ActionCommandListObject)
    // The same for the object's common actions.
    RIMO_PROPERTY(cocos2d::__Dictionary*, commonActionCommandListObject, CommonActionCommandListObject)
    // Command id -> ObjectCommandData run when the instance disappears.
    RIMO_PROPERTY(cocos2d::__Dictionary*, disappearActionCommandList, DisappearActionCommandList)
    // PhysicsPartData by priority; null when the file gives no list.
    RIMO_PROPERTY(cocos2d::__Dictionary*, physicsPartList, PhysicsPartList)
    RIMO_PROPERTY(int, courseScenePartId, CourseScenePartId)
    RIMO_PROPERTY(int, courseStartPointId, CourseStartPointId)
    // Read for a start point only.
    RIMO_PROPERTY(int, startPointGroupIndex, StartPointGroupIndex)
    RIMO_PROPERTY(int, startPointPlayerBit, StartPointPlayerBit)

public:
    bool isStartPointObject() const { return getObjectId() == StartPointObjectId; }
    bool isStartPointObjectData() const { return isStartPointObject(); }

protected:
    ScenePartObjectData();
    bool init(const JsonReader& json) override;

private:
    // Command id -> command of each element of list; kind names the list in the log.
    static cocos2d::__Dictionary* readCommandList(const JsonReader& list, const char* kind);
    // Action id (the member name) -> the commands of the member, for each member of lists; kind names the
    // actions in the log ("action 7").
    static cocos2d::__Dictionary* readActionCommandLists(const JsonReader& lists, const char* kind);
};

// A camera, course, slope or loop placed in a scene.
class ScenePartOthersData : public ScenePartData {
public:
    enum class OthersType : int {
        Camera = 0,
        LineCourse = 1,
        CurveCourse = 2,
        CircleCourse = 3,
        Slope = 4,
        Loop = 5
    };

    static ScenePartOthersData* create(const JsonValue& json);

    RIMO_PROPERTY(OthersType, othersType, OthersType)
    // The OthersCameraData, OthersLineCourseData, OthersCurveCourseData, OthersCircleCourseData,
    // OthersSlopeData or OthersLoopData that othersType selects; null for another type.
    RIMO_PROPERTY(OthersData*, part, Part)

protected:
    ScenePartOthersData() = default;
    bool init(const JsonReader& json) override;
};

// A portal part of the editor; scenes keep no records of it.
class ScenePartPortalData : public ScenePartData {
public:
    static ScenePartPortalData* create(const JsonValue& json);

protected:
    ScenePartPortalData() = default;
};

} // namespace rimo::data
