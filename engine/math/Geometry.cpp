/*
 * Holds the rectangle operations that need more than a line: a circle test and two ways to join
 * rectangles, which differ in how they read negative sizes.
 */
#include "math/Geometry.h"

#include <algorithm>

NS_CC_BEGIN

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::intersectsCircle(const Vec2& center, float radius) const {
    // Nearest point of the rectangle to the centre.
    const float nx = clampf(center.x, getMinX(), getMaxX());
    const float ny = clampf(center.y, getMinY(), getMaxY());
    const float dx = center.x - nx;
    const float dy = center.y - ny;
    // Compares squares, which needs no root. For a rectangle from 0 to 10 on both axes, centre
    // (13, 14) and radius 5, it is 9 + 16 <= 25, so they touch.
    return dx * dx + dy * dy <= radius * radius;
}

void Rect::merge(const Rect& rect) {
    const float minX = std::min(getMinX(), rect.getMinX());
    const float minY = std::min(getMinY(), rect.getMinY());
    const float maxX = std::max(getMaxX(), rect.getMaxX());
    const float maxY = std::max(getMaxY(), rect.getMaxY());
    // All four edges are computed before this overwrites the rectangle they come from.
    setRect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::unionWithRect(const Rect& rect) const {
    // Both edges of each rectangle take part, so x = 5 with width -3 counts as the span from 2 to
    // 5.
    const float minX = std::min({origin.x, getMaxX(), rect.origin.x, rect.getMaxX()});
    const float minY = std::min({origin.y, getMaxY(), rect.origin.y, rect.getMaxY()});
    const float maxX = std::max({origin.x, getMaxX(), rect.origin.x, rect.getMaxX()});
    const float maxY = std::max({origin.y, getMaxY(), rect.origin.y, rect.getMaxY()});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

NS_CC_END
