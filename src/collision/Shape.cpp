/*
 * Makes collision shapes and derives their bounds and polygons. A rectangle or ellipse builds a
 * new polygon for each bounds query, while a circle computes its bounds directly from centre and
 * radius.
 */
#include "collision/Shape.h"

#include <new>

#include "collision/PolygonShape.h"

namespace rimo {

// Allocation uses the non-throwing new, so failure yields null.
Rectangle* Shape::createWithRectangle(float x, float y, float width, float height, float angle) {
    return new (std::nothrow) Rectangle(x, y, width, height, angle);
}

Circle* Shape::createWithCircle(float x, float y, float radius) {
    return new (std::nothrow) Circle(x, y, radius);
}

Ellipse* Shape::createWithEllipse(float x, float y, float radiusX, float radiusY, float angle) {
    return new (std::nothrow) Ellipse(x, y, radiusX, radiusY, angle);
}

cocos2d::Rect Rectangle::getRect() const {
    PolygonShape* polygon = getPolygonShape();
    // Falls back to the zero rect when no polygon comes back.
    return polygon ? polygon->getRect() : cocos2d::Rect::ZERO;
}

PolygonShape* Rectangle::getPolygonShape() const {
    return PolygonShape::createRectangle(_rect, _angle);
}

cocos2d::Rect Circle::getRect() const {
    // Centre (10, 5) and radius 3 give origin (7, 2) and size 6 by 6.
    return cocos2d::Rect(_centre.x - _radius, _centre.y - _radius, 2 * _radius, 2 * _radius);
}

PolygonShape* Circle::getPolygonShape() const {
    return PolygonShape::createCircle(_centre, _radius, kPolygonPoints);
}

cocos2d::Rect Ellipse::getRect() const {
    PolygonShape* polygon = getPolygonShape();
    return polygon ? polygon->getRect() : cocos2d::Rect::ZERO;
}

PolygonShape* Ellipse::getPolygonShape() const {
    return PolygonShape::createEllipse(_centre, _radii.x, _radii.y, _angle, Circle::kPolygonPoints);
}

} // namespace rimo
