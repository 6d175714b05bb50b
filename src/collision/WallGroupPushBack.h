// Keeping one object's wall areas out of another object's: escaping a rectangle buried in another
// object's wall-hit group, pushing a record back out of it axis by axis, and the vector by which a pushed
// object's group must move to clear its pusher.
//
// Space: the layer's engine coordinates (x right, y up). Walls are shrunk by 0.6 per side before they are
// compared, and pushes out of them add the 0.6 back.
#pragma once

#include "collision/WallHitInfo.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

// The most sub-steps any sweep takes in one call, however small the area and however large its move.
constexpr int kMaxWallSubSteps = 256;

// The sub-step count of a sweep: the integer part of the ratio of squared diagonals (the swept box's to
// the area's), at least 2, 2 when the area has none, and at most kMaxWallSubSteps.
int getWallSubStepCount(const cocos2d::Rect& swept, const cocos2d::Rect& area);

// a with its y raised by 0.6 and its height reduced by 1.2, intersected with b.
bool checkHitRectInsetY(const cocos2d::Rect& a, const cocos2d::Rect& b);

// Moves the record out of the group's records along x and y, first along the move's main axis. The side
// it goes to is the side of the wall's centre its own centre lies on; the step only has to be non-zero on
// that axis.
void pushBackWallHitInfoFromGroup(WallHitInfo& info, bool& pushedX, bool& pushedY, const WallHitInfoGroup& group,
                                  const cocos2d::Vec2& step, const cocos2d::Vec2& move);

// Frees r from the group's wall areas, sub-step by sub-step from where it came. other: the rectangle at
// the other end of the step. False, r unchanged, when no way out was found.
bool escapeRectFromWallHitInfoGroup(cocos2d::Rect& r, const cocos2d::Rect& other, const cocos2d::Vec2& move,
                                    const WallHitInfoGroup& group);

// The vector by which the pushed group must move to clear the pusher's rectangle (after its move); the
// pusher's move settles contacts it already had before moving.
cocos2d::Vec2 getPushBackFromWallHitInfoGroup(const cocos2d::Rect& pusher, const WallHitInfoGroup& group,
                                              cocos2d::Vec2 move);

} // namespace rimo
