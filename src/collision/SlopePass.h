// The slope pass of the wall resolution: the candidate slopes in the order a moving rectangle reaches
// them, the full landing test until one slope answers and the contact-only test after it, and the list
// of slopes the object is passing through kept up to date.
#pragma once

#include <vector>

#include "base/Array.h"
#include "collision/WallHitInfo.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class Slope;

// The slopes of `slopes` (a null entry ends the list) in the order a rectangle at `reference` moving by
// `move` meets them; slopes it is not heading for keep their list order after the others.
std::vector<Slope*> orderSlopesForMove(cocos2d::__Array* slopes, const cocos2d::Rect& reference,
                                       const cocos2d::Vec2& move);

// The pass for one record (its rectangle at the new position) and the rectangle before the move. True
// when a slope's full test answered; `move` is then the corrected move.
bool checkSlopeListHitRect(const WallHitInfo& record, const cocos2d::Rect& previous, bool& hitFromBelow,
                           bool& landed, cocos2d::__Array* slopes, cocos2d::__Array* passableSlopes,
                           cocos2d::Vec2& move, bool slip, float slopeTouchedTime);

// The pass for an object: its records of the previous frame (its hit/attack component's current group,
// refilled at the end of the last frame) moved by `move`, against those of the previous group, each slope
// on the record it acts on. The object's passable-slope list is kept up to date; slopes that left the
// candidate list leave it first. True when a slope's full test answered; `move` is then the corrected move.
bool checkSlopeListHitObject(Object* object, bool& hitFromBelow, bool& landed, cocos2d::__Array* slopes,
                             cocos2d::Vec2& move, bool slip);

// How far the rectangle's bottom lies above the slopes that can't be passed from above (the last such
// slope of the list that answers). False when none answers.
bool getDistToUpperSlope(const cocos2d::Rect& rect, float& distance, cocos2d::__Array* slopes);

} // namespace rimo
