// A segment: a start point and an end point.
#pragma once

#include "math/Vec2.h"

namespace rimo {

class Line {
public:
    Line(const cocos2d::Vec2& startPoint, const cocos2d::Vec2& endPoint) : start(startPoint), end(endPoint) {}

    cocos2d::Vec2 start;
    cocos2d::Vec2 end;
};

} // namespace rimo
