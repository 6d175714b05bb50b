// Other objects' wall areas in an object's wall correction: which objects' walls concern each other, the
// near objects the layer's wall detection finds, stopping a moving wall area at other objects' walls (or
// pushing them aside), carrying the objects that ride on a moving one, and the per-side lists of the
// objects whose walls a wall area touches.
//
// Space: wall areas and records are in the layer's engine coordinates (y up); object positions and the
// frame's move are in scene coordinates (y down). Walls count 0.6 inside their edges, as tile walls do.
#pragma once

#include "base/Array.h"
#include "collision/TileWallSweep.h"
#include "collision/WallHitInfo.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class ObjectCollision;

// Each of the two objects' types collides with the other's group.
bool collideWithEachOther(const Object* a, const Object* b);
// The object's template move ignores other objects' wall areas.
bool ignoresObjectWalls(const Object* object);
// The object moves along a course this frame.
bool isCourseMoving(const Object* object);
// The object's "slip on slopes" switch is on.
bool slipsOnSlopes(const Object* object);

// The object's current wall-hit group (its hit/attack component's) refilled from its wall quads.
WallHitInfoGroup* refreshWallHitInfoGroup(Object* object);

// Empties the owner's wall component's object list and refills it with the same-layer objects of a
// colliding group whose wall areas the layer's wall detection finds near the owner's.
void detectNearWallObjects(Object* owner);

// Narrows the record's limits by the wall areas of the candidate objects that concern the owner (an
// owner not pushed back by objects ignores the walls of objects that are).
void narrowByObjectWalls(WallHitInfo& record, const Object* owner, cocos2d::__Array* objects);

// Appends to out (once each) the candidates (a null entry ends the list) one of whose wall areas touches
// the record: overlapping it by more than the tolerance along one axis and reaching to within 0.6 of it
// along the other. Meeting it only within the tolerance at a corner is no touch.
void collectWallWallObjects(const WallHitInfo& record, cocos2d::__Array* candidates, cocos2d::__Array* out);

// Files each candidate whose wall area touches a side of the record into the owner's wall component's
// list of that side, and the owner into the candidate's list of the opposite side (each once).
void updateSideWallObjectLists(const WallHitInfo& record, Object* owner, cocos2d::__Array* objects);

// One sub-step of a wall area's sweep against the candidate objects' walls. record sits at cur; n is the
// area's box at the end of the move and b at its start; delta is the sub-step's move. Objects pushed back
// by objects are pushed out of the way first; the record is then kept out of each wall, and n and delta
// follow the record when it was pushed.
void resolveAgainstObjectWalls(Object* owner, WallHitInfo& record, cocos2d::Rect& n, const cocos2d::Rect& b,
                               const cocos2d::Vec2& cur, cocos2d::Vec2& delta, cocos2d::__Array* objects);

// Carries the objects that ride on the owner by the owner's resolved move (record against its start box),
// stopping them at the tiles; every rider is listed in the owner's movement's lift list. sceneMove: the
// owner's move of the frame, which took it from where it was in the previous frame.
void carryRiders(Object* owner, const WallHitInfo& record, const cocos2d::Rect& start, cocos2d::__Array* objects,
                 const WallTileList* tiles, const cocos2d::Rect& oldGroupRect, const cocos2d::Vec2& sceneMove);

} // namespace rimo
