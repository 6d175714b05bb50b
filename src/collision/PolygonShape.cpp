/*
 * Builds lists of corners and answers overlap questions about them. The factories fill a shape
 * through setCorners, which also caches the bounding rect. The polygon and fan tests use that rect
 * to leave early before they look at corners, so it has to be computed again whenever corners
 * move, as setPosition does. Shapes are autoreleased, including the temporary ones that some tests
 * build, so a caller that keeps one must retain it.
 */
#include "collision/PolygonShape.h"

#include <cmath>
#include <new>

#include "geometry/Helpers.h"
#include "geometry/Vertex4.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;

// v turned counter-clockwise about the pivot by degrees.
Vec2 turnAbout(const Vec2& v, const Vec2& pivot, float degrees) {
    const float t = degrees * kDegreesToRadians;
    const float c = std::cos(t);
    const float s = std::sin(t);
    const Vec2 d = v - pivot;
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

} // namespace

// Gives null when the allocation fails, and the factories pass that null on to their callers.
PolygonShape* PolygonShape::make() {
    auto* polygon = new (std::nothrow) PolygonShape();
    if (polygon) polygon->autorelease();
    return polygon;
}

void PolygonShape::setCorners(std::vector<Vec2> corners, const Vec2& position, float angle) {
    _vertices = std::move(corners);
    _position = position;
    _angle = angle;
    _rect = getRectOfPoints(_vertices.data(), static_cast<int>(_vertices.size()));
}

PolygonShape* PolygonShape::createCircle(const Vec2& centre, float radius, unsigned count) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    std::vector<Vec2> corners(count);
    // A count of 4 gives quarter turns, with corners at 0, 90, 180 and 270 degrees. A count of 0
    // skips the division and leaves a polygon without corners.
    const float step = count > 0 ? kTwoPi / static_cast<float>(count) : 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        const float u = static_cast<float>(i) * step;
        corners[i] = centre + Vec2(radius * std::cos(u), radius * std::sin(u));
    }
    polygon->setCorners(std::move(corners), centre, 0.0f);
    return polygon;
}

PolygonShape* PolygonShape::createEllipse(const Vec2& centre, float radiusX, float radiusY, float angle,
                                          unsigned count) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    std::vector<Vec2> corners(count);
    const float step = count > 0 ? kTwoPi / static_cast<float>(count) : 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        const float u = static_cast<float>(i) * step;
        // The corner is taken on the unturned ellipse and then turned in polar form: its distance
        // is kept and the angle added. With radii 2 and 1 and an angle of pi / 2, the corner (2,
        // 0) moves to (0, 2).
        const Vec2 p(radiusX * std::cos(u), radiusY * std::sin(u));
        const float r = p.length();
        const float f = std::atan2(p.y, p.x) + angle;
        corners[i] = centre + Vec2(r * std::cos(f), r * std::sin(f));
    }
    polygon->setCorners(std::move(corners), centre, angle);
    return polygon;
}

PolygonShape* PolygonShape::createRectangle(const Rect& rect, float angle) {
    return createRectangle(Vec2(rect.getMidX(), rect.getMidY()), rect.size, angle);
}

PolygonShape* PolygonShape::createRectangle(const Vec2& centre, const Size& size, float angle) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    const float minX = centre.x - size.width * 0.5f;
    const float minY = centre.y - size.height * 0.5f;
    const float maxX = minX + size.width;
    const float maxY = minY + size.height;
    // Counter-clockwise from the lower left, an order the turn keeps. A 4 by 2 rect about (0, 0)
    // turned by 90 degrees has its first corner go from (-2, -1) to (1, -2).
    std::vector<Vec2> corners = {Vec2(minX, minY), Vec2(maxX, minY), Vec2(maxX, maxY), Vec2(minX, maxY)};
    for (Vec2& v : corners)
        v = turnAbout(v, centre, angle);
    polygon->setCorners(std::move(corners), centre, angle);
    return polygon;
}

PolygonShape* PolygonShape::createRectangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d,
                                            float angle) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    // The average is also stored as the position, so a later setPosition moves this middle to the
    // new point, not corner a.
    const Vec2 middle((a.x + b.x + c.x + d.x) / 4.0f, (a.y + b.y + c.y + d.y) / 4.0f);
    std::vector<Vec2> corners = {a, b, c, d};
    for (Vec2& v : corners)
        v = turnAbout(v, middle, angle);
    polygon->setCorners(std::move(corners), middle, angle);
    return polygon;
}

PolygonShape* PolygonShape::createRectangleCenterPoint(const Vec2& position, const Size& size,
                                                       const Vec2& centrePoint, float angle) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    // centrePoint is measured from the rect's lower-left corner and ends up on position: position
    // (10, 10) with centrePoint (2, 3) puts the origin at (8, 7).
    const Vec2 origin = position - centrePoint;
    std::vector<Vec2> corners = {origin, origin + Vec2(size.width, 0), origin + Vec2(size.width, size.height),
                                 origin + Vec2(0, size.height)};
    for (Vec2& v : corners)
        v = turnAbout(v, position, angle);
    polygon->setCorners(std::move(corners), position, angle);
    return polygon;
}

PolygonShape* PolygonShape::createFan(const Vec2& centre, float radius, float direction, float spread,
                                      unsigned count) {
    return createFan(centre, radius, direction, spread, 1.0f, 1.0f, count);
}

PolygonShape* PolygonShape::createFan(const Vec2& centre, float radius, float direction, float spread,
                                      float scaleX, float scaleY, unsigned count) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    // A fan needs two arc segments at least; fewer would divide by zero.
    const unsigned n = count >= 2 ? count - 1 : 1;
    // n segments have n + 1 arc points, and the centre makes n + 2 corners. A count of 5 with a
    // spread of 90 gives 4 steps of 22.5 degrees and 6 corners; a count of 0 or 1 still gives one
    // segment, a triangle.
    const float step = (spread / 360.0f * kTwoPi) / static_cast<float>(n);
    // Direction 90 with spread 60 runs from 60 to 120 degrees.
    const float start = (direction - spread * 0.5f) * kPi / 180.0f;
    std::vector<Vec2> corners(n + 2);
    corners[0] = centre;
    for (unsigned i = 0; i <= n; ++i) {
        const float a = start + static_cast<float>(i) * step;
        // The scales apply after the angle is chosen, so unequal ones also bend the directions:
        // with scaleX 2 and scaleY 1, the point at 45 degrees is seen from the centre at about
        // 26.6.
        corners[i + 1] = centre + Vec2(radius * scaleX * std::cos(a), radius * scaleY * std::sin(a));
    }
    polygon->setCorners(std::move(corners), centre, direction);
    return polygon;
}

PolygonShape* PolygonShape::createTriangle(const Vec2& a, const Vec2& b, const Vec2& c, float angle) {
    PolygonShape* polygon = make();
    if (!polygon) return nullptr;
    // The first point is the pivot and stays where it is; it also becomes the position.
    std::vector<Vec2> corners = {a, turnAbout(b, a, angle), turnAbout(c, a, angle)};
    polygon->setCorners(std::move(corners), a, angle);
    return polygon;
}

PolygonShape* PolygonShape::create(const Vec2& position, const Vec2* points, unsigned count) {
    PolygonShape* polygon = make();
    if (polygon) polygon->set(position, points, count);
    return polygon;
}

// points must refer to storage outside this shape, because reset empties the corners before the
// copy is made. Null points give a polygon without corners, whatever the count.
void PolygonShape::set(const Vec2& position, const Vec2* points, unsigned count) {
    reset();
    if (points) setCorners(std::vector<Vec2>(points, points + count), position, 0.0f);
    else setCorners({}, position, 0.0f);
}

void PolygonShape::reset() {
    _vertices.clear();
    _position = Vec2::ZERO;
    _angle = 0.0f;
    _rect = Rect::ZERO;
}

// Moves by the difference from the stored position, so the point that lands on the new position
// depends on the factory: the middle of a circle, the tip of a fan, the first corner of a
// triangle.
void PolygonShape::setPosition(const Vec2& position) {
    const Vec2 d = position - _position;
    for (Vec2& v : _vertices)
        v += d;
    _position = position;
    _rect = getRectOfPoints(_vertices.data(), static_cast<int>(_vertices.size()));
}

// A null polygon contains nothing, unlike a polygon without corners.
bool PolygonShape::intersectsPoint(const PolygonShape* polygon, const Vec2& point) {
    if (!polygon) return false;
    return polygonContainsPoint(polygon->getVertices(), polygon->getCount(), point);
}

bool PolygonShape::intersectsLine(const PolygonShape* polygon, const Vec2& a, const Vec2& b) {
    if (!polygon) return false;
    return polygonCrossesSegment(polygon->getVertices(), polygon->getCount(), a, b);
}

bool PolygonShape::intersectsPolygonShape(const PolygonShape* a, const PolygonShape* b) {
    if (!a || !b) return false;
    if (!a->_rect.intersectsRect(b->_rect)) return false;
    // Squared diagonals compare in the same order as the diagonals and need no square root.
    auto diagonalSq = [](const Rect& r) { return r.size.width * r.size.width + r.size.height * r.size.height; };
    const bool aSmaller = diagonalSq(b->_rect) > diagonalSq(a->_rect);
    const PolygonShape* smaller = aSmaller ? a : b;
    const PolygonShape* larger = aSmaller ? b : a;
    // Both directions are tried because a polygon lying wholly inside the other has its corners in
    // the larger one, while the larger has none in it. The size only decides which direction comes
    // first.
    return polygonTouchesPolygon(smaller->getVertices(), smaller->getCount(), larger->getVertices(),
                                 larger->getCount()) ||
           polygonTouchesPolygon(larger->getVertices(), larger->getCount(), smaller->getVertices(),
                                 smaller->getCount());
}

bool PolygonShape::intersectsRect(const PolygonShape* polygon, const Rect& rect) {
    // The rects are compared before the temporary rectangle is built, so a clear miss allocates
    // nothing.
    if (!polygon || !polygon->_rect.intersectsRect(rect)) return false;
    return intersectsPolygonShape(polygon, createRectangle(rect, 0.0f));
}

bool PolygonShape::intersectsTriangle(const PolygonShape* polygon, const Vec2& a, const Vec2& b, const Vec2& c) {
    return intersectsPolygonShape(polygon, createTriangle(a, b, c, 0.0f));
}

bool PolygonShape::intersectsFunPolygonShape(const PolygonShape* fan, const PolygonShape* other) {
    if (!fan || !other || !fan->_rect.intersectsRect(other->_rect)) return false;
    const unsigned count = fan->getCount();
    const Vec2* v = fan->getVertices();
    if (polygonTouchesPolygon(v, count, other->getVertices(), other->getCount())) return true;
    // Written as k + 2 < count because count - 2 would wrap around for an unsigned count below 2.
    // Six corners give four triangles. Each is convex even when a spread above 180 degrees makes
    // the whole fan concave.
    for (unsigned k = 0; k + 2 < count; ++k) {
        if (intersectsPolygonShape(other, createTriangle(fan->_position, v[k + 1], v[k + 2], 0.0f))) return true;
    }
    return false;
}

bool PolygonShape::intersectsFanPoint(const PolygonShape* fan, const Vec2& point) {
    if (!fan || !fan->_rect.containsPoint(point)) return false;
    const unsigned count = fan->getCount();
    // With fewer than three corners there is no triangle, so the answer is false, also for an
    // empty fan.
    if (count == 2) return false;
    const Vec2* v = fan->getVertices();
    for (unsigned k = 0; k + 2 < count; ++k) {
        const Vec2 t[3] = {fan->_position, v[k + 1], v[k + 2]};
        bool inside = true;
        for (int j = 0; j < 3 && inside; ++j) {
            const Vec2 e = t[j] - t[(j + 1) % 3];
            const Vec2 d = point - t[(j + 1) % 3];
            // A positive cross product puts the point outside this edge, and 0 means on its line,
            // so points on the border count as inside. This needs counter-clockwise corners, as a
            // positive spread with positive radius and scales gives. For (0, 0), (1, 0), (0, 1)
            // and the point (0.2, 0.2), the first edge gives -0.2, which is inside.
            if (d.y * e.x - d.x * e.y > 0.0f) inside = false;
        }
        if (inside) return true;
    }
    return false;
}

} // namespace rimo
