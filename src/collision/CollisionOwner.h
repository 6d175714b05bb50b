// What the broad phase reads of the things it files: which bounds a node stands for, and the owner's
// areas and positions. Game objects implement the object part; portals report themselves as portals (their
// box is their position and content size). Areas and points are in the layer's engine coordinates (y up).
#pragma once

#include "math/Geometry.h"
#include "math/Vec2.h"

// What a node is filed by.
enum EnumCollisionNodeType : int {
    // The object's current wall areas merged with the same rect where it stood one move earlier.
    kCollisionNodeWallSwept = 0,
    // The object's cached wall, hit or attack areas.
    kCollisionNodeWall = 1,
    kCollisionNodeHit = 2,
    kCollisionNodeAttack = 3,
    // A portal's position and content size.
    kCollisionNodePortal = 4,
    // The object's position, as a point.
    kCollisionNodePoint = 5,
};

// The owner of a broad-phase node. A node whose owner is not one has no bounds.
class CollisionOwner {
public:
    virtual ~CollisionOwner() = default;

    virtual bool isCollisionPortal() const { return false; }
    // The union of the object's current wall areas (the zero rect for none).
    virtual cocos2d::Rect getCollisionWallRect() const { return cocos2d::Rect::ZERO; }
    // The object's move since its previous position, in scene coordinates (y down).
    virtual cocos2d::Vec2 getCollisionMove() const { return cocos2d::Vec2::ZERO; }
    // The cached union rect of the wall (1), hit (2) or attack (3) areas; false when that list is empty.
    virtual bool getCollisionCachedRect(int type, cocos2d::Rect& rect) const {
        (void)type;
        (void)rect;
        return false;
    }
    // The object's position in layer engine coordinates.
    virtual cocos2d::Vec2 getCollisionPoint() const { return cocos2d::Vec2::ZERO; }
};

