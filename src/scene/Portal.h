// One area of a transition portal, as a node of the layer it lies in. Player objects that enter it are
// collected; when the move setting's condition is met, the portal hands the collected objects and its move
// setting to the game manager, which carries them to the other area.
//
// The node's anchor is its bottom-left corner; its position is the area's bottom-left corner in engine
// coordinates and its content size the area's size. The other area is kept in scene coordinates (y down,
// (x, y) its top-left corner). Times whose names end in 300 are in 1/300 s.
//
// When the move starts (the move setting's condition type): 0 as soon as one object touches (the other
// eligible objects already collected go with it), 1 when every eligible object of the scene has touched,
// 2 and 3 the same after waiting preMoveConditionDuration300.
#pragma once

#include "base/Array.h"
#include "collision/CollisionOwner.h"
#include "data/Record.h"
#include "data/project/MoveSettingData.h"
#include "data/project/SceneData.h"
#include "math/Vec2.h"
#include "object/Object.h"
#include "2d/Node.h"

namespace rimo {

// One object collected by a portal, with where it arrives.
class PortalTouchedData : public cocos2d::Ref {
public:
    static PortalTouchedData* create(Object* object, cocos2d::Vec2 appearPosition, int sceneLayerId,
                                     int visibleDelay300);

    RIMO_PROPERTY(Object*, object, Object)
    // Scene coordinates.
    RIMO_PROPERTY(cocos2d::Vec2, appearPosition, AppearPosition)
    RIMO_PROPERTY(int, sceneLayerId, SceneLayerId)
    RIMO_PROPERTY(int, visibleDelay300, VisibleDelay300)
    // Engine coordinates.
    RIMO_PROPERTY(cocos2d::Vec2, srcPortalCenterPos, SrcPortalCenterPos)
    // Scene coordinates.
    RIMO_PROPERTY(cocos2d::Vec2, dstPortalCenterPos, DstPortalCenterPos)
    // Engine coordinates when the move starts (sliding effects only).
    RIMO_PROPERTY(cocos2d::Vec2, srcObjectPos, SrcObjectPos)
    RIMO_PROPERTY(bool, needObjectMoveEffect, NeedObjectMoveEffect)
    // The object's child objects at the time of the touch.
    RIMO_PROPERTY(cocos2d::__Array*, childrenObjectList, ChildrenObjectList)

protected:
    PortalTouchedData() = default;
    virtual bool init(Object* object, cocos2d::Vec2 appearPosition, int sceneLayerId, int visibleDelay300);
};

// The broad phase files a portal by its box (position and content size).
class Portal : public cocos2d::Node, public CollisionOwner {
public:
    bool isCollisionPortal() const override { return true; }
    // Area areaIndex (0 or 1) of a portal; number is the portal's count in its layer (for the name).
    // Null when the lists lack an entry.
    static Portal* create(int number, int areaIndex, cocos2d::__Array* areaSettingList,
                          cocos2d::__Array* movableList, data::MoveSettingData* moveSetting,
                          const data::SceneData* sceneData);

    // Once a frame, from the layer.
    void update(float dt) override;
    // Every portal an object touches this frame, after the layer's collision pass.
    void addTouchObject(Object* object);

    // Where an object at position (scene coordinates) in the source area (top-left srcTopLeft, size srcSize)
    // arrives in the destination area: the same relative offset on the kept axes, else the centre.
    static cocos2d::Vec2 calcAppearPosition(cocos2d::Vec2 position, cocos2d::Vec2 srcTopLeft,
                                            cocos2d::Size srcSize, bool keepHorz, bool keepVert,
                                            cocos2d::Vec2 dstTopLeft, cocos2d::Size dstSize);
    // The condition type's effect on the flags once touchedCount of eligibleCount objects have touched.
    static void decideMove(data::MoveSettingData::EnumConditionType type, int touchedCount, int eligibleCount,
                           bool* moveFlag, bool* waitingFlag);

    RIMO_PROPERTY(int, portalType, PortalType)
    RIMO_PROPERTY(bool, isMovable, IsMovable)
    RIMO_PROPERTY(bool, keepHorzPosition, KeepHorzPosition)
    RIMO_PROPERTY(bool, keepVertPosition, KeepVertPosition)
    RIMO_PROPERTY(int, sceneLayerId, SceneLayerId)
    RIMO_PROPERTY(bool, isSameScene, IsSameScene)
    RIMO_PROPERTY(int, moveToSceneId, MoveToSceneId)
    RIMO_PROPERTY(int, moveToSceneLayerId, MoveToSceneLayerId)
    // The other area's top-left corner and size, scene coordinates.
    RIMO_PROPERTY(cocos2d::Vec2, moveToPortalPosition, MoveToPortalPosition)
    RIMO_PROPERTY(cocos2d::Size, moveToPortalSize, MoveToPortalSize)
    RIMO_PROPERTY(data::MoveSettingData*, moveSettingData, MoveSettingData)
    // PortalTouchedData of the objects collected for the move.
    RIMO_PROPERTY(cocos2d::__Array*, touchedObjectIdList, TouchedObjectIdList)
    RIMO_PROPERTY(int, rePortalDirectionBit, RePortalDirectionBit)
    // Seconds since the waiting started.
    RIMO_PROPERTY(float, waitElapsed, WaitElapsed)
    RIMO_PROPERTY(bool, waitingFlag, WaitingFlag)
    // The move is handed over at the next update.
    RIMO_PROPERTY(bool, moveFlag, MoveFlag)

protected:
    Portal() = default;
    virtual bool init(int number, int areaIndex, cocos2d::__Array* areaSettingList, cocos2d::__Array* movableList,
                      data::MoveSettingData* moveSetting, const data::SceneData* sceneData);

private:
    void createTouchedData(Object* object, cocos2d::Vec2 position);
    bool isCarried(Object* object) const;
    static bool isEligible(Object* object);
    static bool checkSwichAndVariablesCondision(cocos2d::__Array* conditions);
    void handOver();
    void reset();
};

} // namespace rimo
