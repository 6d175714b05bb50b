// Shapes shared by the wall tests.
#pragma once

#include <initializer_list>

#include "collision/WallHitInfo.h"

namespace rimo::test {

// The rectangle's quad clockwise from the top left, as object areas are stored.
inline Vertex4 quadOf(const cocos2d::Rect& r) {
    Vertex4 q;
    q[0] = cocos2d::Vec2(r.getMinX(), r.getMaxY());
    q[1] = cocos2d::Vec2(r.getMaxX(), r.getMaxY());
    q[2] = cocos2d::Vec2(r.getMaxX(), r.getMinY());
    q[3] = cocos2d::Vec2(r.getMinX(), r.getMinY());
    return q;
}

// An autoreleased group of one record per rectangle.
inline WallHitInfoGroup* groupOf(std::initializer_list<cocos2d::Rect> rects) {
    auto* group = WallHitInfoGroup::create(nullptr);
    for (const cocos2d::Rect& r : rects)
        group->addWallHitInfo(quadOf(r));
    return group;
}

} // namespace rimo::test
