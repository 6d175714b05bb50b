// Shape keys: one keyed collision shape read from a JSON object, and the shape between two keys of the
// same kind. Keys are handed around by pointer and never copied.
//
// JSON: "type" ("none", "rect", "circle" or "ellipse"), "ignored", "samePrevFrame", and integers "x", "y"
// (rect origin or centre), "width" (rect width, circle radius, ellipse radius x), "height" (rect height,
// ellipse radius y).
#pragma once

#include "collision/Shape.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo {

class Collision : public cocos2d::Ref {
public:
    // A key of the class "type" names: "circle", "ellipse", otherwise a rectangle key.
    static Collision* create(const data::JsonValue& json);

    // A new shape (owned by the caller) copied from the key; null for a key of no shape, ignored or
    // repeating the previous frame.
    static Shape* getShape(const Collision* key);
    // The shape b of the way from key1 to key2 over a distance a; getReLinear goes from key2 to key1. A
    // field equal in both keys is taken as it is. Null when key1 has no shape, or key2 is of another class;
    // key1's shape when key2 is ignored or repeats. A distance of 0 gives the starting key's shape.
    static Shape* getLinear(const Collision* key1, const Collision* key2, float a, float b);
    static Shape* getReLinear(const Collision* key1, const Collision* key2, float a, float b);

    virtual bool init(const data::JsonValue& json);

    RIMO_PROPERTY(bool, ignored, Ignored)
    RIMO_PROPERTY(bool, samePrevFrame, SamePrevFrame)
    RIMO_PROPERTY(Shape::Type, type, Type)

protected:
    Collision() = default;
    // The index of the "type" word; 0 when missing or unknown.
    static Shape::Type getType(const data::JsonReader& json);
    // The held shape of a key of types 1 to 3.
    virtual const Shape* heldShape() const { return nullptr; }

private:
    static Shape* interpolate(const Collision* key1, const Collision* key2, float a, float b, bool reversed);
};

// A rect in percent of a size.
class CollisionRect : public Collision {
public:
    static CollisionRect* create(const data::JsonValue& json);
    bool init(const data::JsonValue& json) override;

    RIMO_PROPERTY(cocos2d::Rect, rect, Rect)

public:
    // The percent rect mapped onto a size: origin (W x / 100, H (y + h) / 100 - H), size (W w / 100, H h / 100).
    cocos2d::Rect GetCollisionRect(const cocos2d::Size& size) const;
};

class CollisionRectangle : public Collision {
public:
    static CollisionRectangle* create(const data::JsonValue& json);
    bool init(const data::JsonValue& json) override;

    RIMO_PROPERTY(Rectangle, rectangle, Rectangle)
    RIMO_PROPERTY(Shape*, shape, Shape)

public:
    // The bounding rect of the turned rectangle.
    cocos2d::Rect getRect() const;
    // The rectangle's rect taken in percent of the size, as CollisionRect does.
    cocos2d::Rect getRect(const cocos2d::Size& size) const;

protected:
    const Shape* heldShape() const override { return &_rectangle.get(); }
};

class CollisionCircle : public Collision {
public:
    static CollisionCircle* create(const data::JsonValue& json);
    bool init(const data::JsonValue& json) override;

    RIMO_PROPERTY(Circle, circle, Circle)

public:
    cocos2d::Rect getRect() const { return _circle.get().getRect(); }

protected:
    const Shape* heldShape() const override { return &_circle.get(); }
};

class CollisionEllipse : public Collision {
public:
    static CollisionEllipse* create(const data::JsonValue& json);
    bool init(const data::JsonValue& json) override;

    RIMO_PROPERTY(Ellipse, ellipse, Ellipse)

public:
    cocos2d::Rect getRect() const { return _ellipse.get().getRect(); }

protected:
    const Shape* heldShape() const override { return &_ellipse.get(); }
};

} // namespace rimo
