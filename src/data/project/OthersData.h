// The records of a scene's camera, course, slope and loop parts. Each is read from the member of the part
// entry that the part's type names ("camera", "lineCourse", "curveCourse", "circleCourse", "slope",
// "loop"); none of them rejects its content.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/SwitchVariableAssignData.h"

namespace rimo::data {

class OthersData : public cocos2d::Ref {
public:
    // A point of a course, at (course x + offsetX, course y + offsetY) in scene coordinates.
    class Point : public cocos2d::Ref {
    public:
        static Point* create(const JsonValue& json);

        RIMO_PROPERTY(int, id, Id)
        // The move speed of the leg that starts here.
        RIMO_PROPERTY(double, move, Move)
        RIMO_PROPERTY(int, offsetX, OffsetX)
        RIMO_PROPERTY(int, offsetY, OffsetY)
        // SwitchVariableAssignData made when a moving object reaches the point.
        RIMO_PROPERTY(cocos2d::__Array*, switchVariableAssignList, SwitchVariableAssignList)

    protected:
        Point() = default;
        virtual bool init(const JsonReader& json);
    };

protected:
    OthersData() = default;
    virtual bool init(const JsonReader& json);
};

class OthersCameraData : public OthersData {
public:
    // 0 the player object, 1 the first instance of objectId, 2 the course courseScenePartId from point
    // startPointId (as 3 when either id is negative), 3 nothing.
    enum class EnumFollowTargetType : int { Player = 0, Object = 1, Course = 2, None = 3 };

    static OthersCameraData* create(const JsonValue& json);

    // The camera starts centred on the player instead of on its own rectangle.
    RIMO_PROPERTY(bool, initialPlayerPosition, InitialPlayerPosition)
    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    RIMO_PROPERTY(EnumFollowTargetType, followTargetType, FollowTargetType)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(int, courseScenePartId, CourseScenePartId)
    RIMO_PROPERTY(int, startPointId, StartPointId)
    RIMO_PROPERTY(bool, scrollToShowAllPlayers, ScrollToShowAllPlayers)
    RIMO_PROPERTY(bool, scaleToShowAllPlayers, ScaleToShowAllPlayers)
    RIMO_PROPERTY(double, maxScaling, MaxScaling)
    // The switch that turns the camera on: object id below 0 always on, 0 a common switch, above 0 a switch
    // of the instance that the qualifier picks.
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(int, switchId, SwitchId)

protected:
    OthersCameraData() = default;
    bool init(const JsonReader& json) override;
};

// What every course has: its display colour, origin, looping and points.
class OthersCourseData : public OthersData {
public:
    // The display colour (the low 8 bits of each number).
    RIMO_PROPERTY(unsigned char, r, R)
    RIMO_PROPERTY(unsigned char, g, G)
    RIMO_PROPERTY(unsigned char, b, B)
    RIMO_PROPERTY(unsigned char, a, A)
    RIMO_PROPERTY(double, x, X)
    RIMO_PROPERTY(double, y, Y)
    RIMO_PROPERTY(int, loopCount, LoopCount)
    RIMO_PROPERTY(bool, loopUnlimited, LoopUnlimited)
    RIMO_PROPERTY(bool, endReverseMove, EndReverseMove)
    // Point, in file order.
    RIMO_PROPERTY(cocos2d::__Array*, pointList, PointList)

protected:
    OthersCourseData() = default;
    bool init(const JsonReader& json) override;
};

// A course through its points in list order; the curve course reads the same.
class OthersLineCourseData : public OthersCourseData {
public:
    static OthersLineCourseData* create(const JsonValue& json);

    // A last leg runs from the last point back to the first.
    RIMO_PROPERTY(bool, connectEndAndStart, ConnectEndAndStart)

protected:
    OthersLineCourseData() = default;
    bool init(const JsonReader& json) override;
};

class OthersCurveCourseData : public OthersLineCourseData {
public:
    static OthersCurveCourseData* create(const JsonValue& json);

protected:
    OthersCurveCourseData() = default;
};

class OthersCircleCourseData : public OthersCourseData {
public:
    static OthersCircleCourseData* create(const JsonValue& json);

    RIMO_PROPERTY(double, radiusX, RadiusX)
    RIMO_PROPERTY(double, radiusY, RadiusY)

protected:
    OthersCircleCourseData() = default;
    bool init(const JsonReader& json) override;
};

// A slope line between two points in scene coordinates, with what it does to the objects on it.
class OthersSlopeData : public OthersData {
public:
    // The object groups a slope concerns when the file does not say: all of them.
    static constexpr int AllObjectGroups = -1;

    static OthersSlopeData* create(const JsonValue& json);

    RIMO_PROPERTY(double, startX, StartX)
    RIMO_PROPERTY(double, startY, StartY)
    RIMO_PROPERTY(double, endX, EndX)
    RIMO_PROPERTY(double, endY, EndY)
    // Copied from the part that holds the slope.
    RIMO_PROPERTY(int, dispPriority, DispPriority)
    RIMO_PROPERTY(bool, passableFromUpper, PassableFromUpper)
    RIMO_PROPERTY(bool, passableFromLower, PassableFromLower)
    // Bit n for object group n.
    RIMO_PROPERTY(int, objectGroupBit, ObjectGroupBit)
    RIMO_PROPERTY(bool, moveSpeedChanged, MoveSpeedChanged)
    RIMO_PROPERTY(double, moveSpeedChange, MoveSpeedChange)
    RIMO_PROPERTY(bool, jumpChanged, JumpChanged)
    RIMO_PROPERTY(double, jumpChange, JumpChange)
    RIMO_PROPERTY(bool, moveXFlag, MoveXFlag)
    RIMO_PROPERTY(double, moveX, MoveX)
    RIMO_PROPERTY(bool, moveYFlag, MoveYFlag)
    RIMO_PROPERTY(double, moveY, MoveY)
    RIMO_PROPERTY(bool, slipChanged, SlipChanged)
    RIMO_PROPERTY(double, slipChange, SlipChange)
    RIMO_PROPERTY(bool, getDead, GetDead)
    RIMO_PROPERTY(bool, hpChanged, HpChanged)
    RIMO_PROPERTY(double, hpChange, HpChange)
    RIMO_PROPERTY(bool, gravityEffectChanged, GravityEffectChanged)
    RIMO_PROPERTY(int, gravityEffectChange, GravityEffectChange)
    RIMO_PROPERTY(double, physicsFriction, PhysicsFriction)
    RIMO_PROPERTY(double, physicsRepulsion, PhysicsRepulsion)

protected:
    OthersSlopeData();
    bool init(const JsonReader& json) override;
};

// A loop: a circle that objects run through.
class OthersLoopData : public OthersData {
public:
    static OthersLoopData* create(const JsonValue& json);

    RIMO_PROPERTY(double, x, X)
    RIMO_PROPERTY(double, y, Y)
    RIMO_PROPERTY(int, rotation, Rotation)
    RIMO_PROPERTY(double, radius, Radius)
    RIMO_PROPERTY(double, startX, StartX)
    RIMO_PROPERTY(double, startY, StartY)
    RIMO_PROPERTY(double, endX, EndX)
    RIMO_PROPERTY(double, endY, EndY)
    // Copied from the part that holds the loop.
    RIMO_PROPERTY(int, dispPriority, DispPriority)
    RIMO_PROPERTY(bool, needMoveFlag, NeedMoveFlag)
    RIMO_PROPERTY(int, needMove, NeedMove)
    RIMO_PROPERTY(bool, moveToEnd, MoveToEnd)
    RIMO_PROPERTY(bool, disabledFromRight, DisabledFromRight)
    RIMO_PROPERTY(bool, disabledFromLeft, DisabledFromLeft)

protected:
    OthersLoopData() = default;
    bool init(const JsonReader& json) override;
};

} // namespace rimo::data
