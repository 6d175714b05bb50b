// Collision areas as geometric shapes: a turned rectangle, a circle, an ellipse. Each gives its bounding
// rect and its polygon. Shapes are plain values and may be copied field by field. Rectangles turn by
// degrees and ellipses by radians, both counter-clockwise (y up), as their polygons do.
#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class PolygonShape;
class Rectangle;
class Circle;
class Ellipse;

class Shape : public cocos2d::Ref {
public:
    // The values of a shape key's "type", in order: "none", "rect", "circle", "ellipse".
    enum Type : int { TypeNone = 0, TypeRect = 1, TypeCircle = 2, TypeEllipse = 3 };

    // New shapes owned by the caller (not autoreleased).
    static Rectangle* createWithRectangle(float x, float y, float width, float height, float angle);
    static Circle* createWithCircle(float x, float y, float radius);
    static Ellipse* createWithEllipse(float x, float y, float radiusX, float radiusY, float angle);

    Shape(const Shape& other) : cocos2d::Ref(), _type(other._type) {}
    Shape& operator=(const Shape& other) {
        _type = other._type;
        return *this;
    }

    virtual cocos2d::Rect getRect() const { return cocos2d::Rect::ZERO; }
    // A new autoreleased polygon; null for the bare base.
    virtual PolygonShape* getPolygonShape() const { return nullptr; }
    virtual Type getType() const { return _type; }
    virtual void setType(Type type) { _type = type; }

protected:
    explicit Shape(Type type = TypeNone) : _type(type) {}

    Type _type;
};

class Rectangle : public Shape {
public:
    Rectangle() : Shape(TypeRect) {}
    Rectangle(const cocos2d::Rect& rect, float angle) : Shape(TypeRect), _rect(rect), _angle(angle) {}
    Rectangle(float x, float y, float width, float height, float angle)
        : Rectangle(cocos2d::Rect(x, y, width, height), angle) {}
    Rectangle(const cocos2d::Vec2& origin, const cocos2d::Size& size, float angle)
        : Rectangle(cocos2d::Rect(origin, size), angle) {}

    // The bounding rect of the turned polygon.
    cocos2d::Rect getRect() const override;
    // Turned about the rect's middle.
    PolygonShape* getPolygonShape() const override;

    const cocos2d::Rect& getRectValue() const { return _rect; }
    float getAngle() const { return _angle; }

private:
    cocos2d::Rect _rect;
    float _angle = 0.0f;
};

class Circle : public Shape {
public:
    // Points of the polygon that stands for the circle.
    static constexpr unsigned kPolygonPoints = 32;

    Circle() : Shape(TypeCircle) {}
    Circle(const cocos2d::Vec2& centre, float radius) : Shape(TypeCircle), _centre(centre), _radius(radius) {}
    Circle(float x, float y, float radius) : Circle(cocos2d::Vec2(x, y), radius) {}

    cocos2d::Rect getRect() const override;
    PolygonShape* getPolygonShape() const override;

    const cocos2d::Vec2& getCentre() const { return _centre; }
    float getRadius() const { return _radius; }

private:
    cocos2d::Vec2 _centre;
    float _radius = 0.0f;
};

class Ellipse : public Shape {
public:
    Ellipse() : Shape(TypeEllipse) {}
    Ellipse(const cocos2d::Vec2& centre, const cocos2d::Vec2& radii, float angle)
        : Shape(TypeEllipse), _centre(centre), _radii(radii), _angle(angle) {}
    Ellipse(float x, float y, float radiusX, float radiusY, float angle)
        : Ellipse(cocos2d::Vec2(x, y), cocos2d::Vec2(radiusX, radiusY), angle) {}

    cocos2d::Rect getRect() const override;
    PolygonShape* getPolygonShape() const override;

    const cocos2d::Vec2& getCentre() const { return _centre; }
    const cocos2d::Vec2& getRadii() const { return _radii; }
    float getAngle() const { return _angle; }

private:
    cocos2d::Vec2 _centre;
    cocos2d::Vec2 _radii;
    float _angle = 0.0f;
};

} // namespace rimo
