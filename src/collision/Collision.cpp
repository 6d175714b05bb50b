/*
 * Reads keyed shapes from JSON and turns them into standalone shapes, either a copy of one key or
 * a blend of two. The base create picks the key class from the "type" word, then init fills the
 * shared flags before the shape's own fields. The static shape functions see a key's shape only
 * through heldShape, so a key class that does not override it yields none. Each shape they return
 * is allocated with new and belongs to the caller.
 */
#include "collision/Collision.h"

#include <new>
#include <typeinfo>

namespace rimo {

using data::JsonReader;
using data::JsonValue;

namespace {

// A word's position is cast to Shape::Type, so the order here must follow that enum.
const char* const kTypeWords[] = {"none", "rect", "circle", "ellipse"};

// from + (to - from) * b / a, written as the weighted mean; an equal field is taken as it is.
float blend(float from, float to, float a, float b) {
    // Returning early keeps an equal field free of rounding. Otherwise 10 to 20 with a = 4 and b =
    // 1 gives (3 * 10 + 1 * 20) / 4 = 12.5.
    if (from == to) return to;
    return ((a - b) * from + b * to) / a;
}

} // namespace

Shape::Type Collision::getType(const JsonReader& json) {
    const JsonReader word = json["type"];
    if (!word.isString()) return Shape::TypeNone;
    const std::string text = word.toString();
    for (int i = 0; i < 4; ++i) {
        if (text == kTypeWords[i]) return static_cast<Shape::Type>(i);
    }
    return Shape::TypeNone;
}

Collision* Collision::create(const JsonValue& json) {
    const std::string word = JsonReader(json)["type"].toString();
    if (word == "circle") return CollisionCircle::create(json);
    if (word == "ellipse") return CollisionEllipse::create(json);
    // "none" and unknown words also end up here; init then marks the key TypeNone, so getShape
    // returns null for it.
    return CollisionRectangle::create(json);
}

bool Collision::init(const JsonValue& json) {
    const JsonReader in(json);
    if (in.has("ignored")) setIgnored(in["ignored"].toBool());
    if (in.has("samePrevFrame")) setSamePrevFrame(in["samePrevFrame"].toBool());
    // Rect is the default only when "type" is absent. A "type" that is present but unknown
    // replaces it with TypeNone.
    setType(Shape::TypeRect);
    if (in.has("type")) setType(getType(in));
    return true;
}

Shape* Collision::getShape(const Collision* key) {
    if (!key || key->getIgnored() || key->getSamePrevFrame()) return nullptr;
    switch (key->getType()) {
    case Shape::TypeRect:
    case Shape::TypeCircle:
    case Shape::TypeEllipse:
        break;
    default:
        return nullptr;
    }
    // CollisionRect keeps the base heldShape, so its keys stop here even though their type may be
    // rect.
    const Shape* held = key->heldShape();
    if (!held) return nullptr;
    if (auto* r = dynamic_cast<const Rectangle*>(held)) return new (std::nothrow) Rectangle(*r);
    if (auto* c = dynamic_cast<const Circle*>(held)) return new (std::nothrow) Circle(*c);
    if (auto* e = dynamic_cast<const Ellipse*>(held)) return new (std::nothrow) Ellipse(*e);
    return nullptr;
}

Shape* Collision::interpolate(const Collision* key1, const Collision* key2, float a, float b, bool reversed) {
    if (!key1 || !key2) return nullptr;
    const Shape::Type type = key1->getType();
    if (type != Shape::TypeRect && type != Shape::TypeCircle && type != Shape::TypeEllipse) return nullptr;
    if (key1->getIgnored() || key1->getSamePrevFrame()) return nullptr;
    const Shape* s1 = key1->heldShape();
    const Shape* s2 = key2->heldShape();
    // Comparing the exact classes is what allows the static casts of s2 below.
    if (!s1 || !s2 || typeid(*s1) != typeid(*s2)) return nullptr;
    if (key2->getIgnored() || key2->getSamePrevFrame()) return getShape(key1);
    // Over no distance the way has not begun: the starting key as it is.
    if (a == 0.0f) {
        // With a = 1 and b = 0 the blend is (1 * from + 0 * to) / 1, which also avoids dividing by
        // zero. When reversed, the starting key is key2.
        a = 1.0f;
        b = 0.0f;
    }
    // Going backwards swaps the ends, not the weights: fields 10 and 20 with a = 4 and b = 1 give
    // 17.5 instead of 12.5.
    auto mix = [&](float f1, float f2) { return reversed ? blend(f2, f1, a, b) : blend(f1, f2, a, b); };
    if (auto* r1 = dynamic_cast<const Rectangle*>(s1)) {
        auto* r2 = static_cast<const Rectangle*>(s2);
        const cocos2d::Rect& p = r1->getRectValue();
        const cocos2d::Rect& q = r2->getRectValue();
        return new (std::nothrow) Rectangle(mix(p.origin.x, q.origin.x), mix(p.origin.y, q.origin.y),
                                            mix(p.size.width, q.size.width), mix(p.size.height, q.size.height),
                                            mix(r1->getAngle(), r2->getAngle()));
    }
    if (auto* c1 = dynamic_cast<const Circle*>(s1)) {
        auto* c2 = static_cast<const Circle*>(s2);
        return new (std::nothrow) Circle(mix(c1->getCentre().x, c2->getCentre().x),
                                         mix(c1->getCentre().y, c2->getCentre().y),
                                         mix(c1->getRadius(), c2->getRadius()));
    }
    // Whatever is neither a rectangle nor a circle is taken for an ellipse, so a new shape class
    // needs its own branch before this cast.
    auto* e1 = static_cast<const Ellipse*>(s1);
    auto* e2 = static_cast<const Ellipse*>(s2);
    return new (std::nothrow) Ellipse(mix(e1->getCentre().x, e2->getCentre().x), mix(e1->getCentre().y, e2->getCentre().y),
                                      mix(e1->getRadii().x, e2->getRadii().x), mix(e1->getRadii().y, e2->getRadii().y),
                                      mix(e1->getAngle(), e2->getAngle()));
}

Shape* Collision::getLinear(const Collision* key1, const Collision* key2, float a, float b) {
    return interpolate(key1, key2, a, b, false);
}

Shape* Collision::getReLinear(const Collision* key1, const Collision* key2, float a, float b) {
    return interpolate(key1, key2, a, b, true);
}

// ---- the key classes

CollisionRect* CollisionRect::create(const JsonValue& json) {
    return data::finishCreate(new (std::nothrow) CollisionRect(), [&](CollisionRect* key) { return key->init(json); });
}

bool CollisionRect::init(const JsonValue& json) {
    if (!Collision::init(json)) return false;
    const JsonReader in(json);
    // All four fields must be present; a partial rect is ignored as a whole and the property keeps
    // its initial value.
    if (in.has("x") && in.has("y") && in.has("width") && in.has("height")) {
        setRect(cocos2d::Rect(static_cast<float>(in.readInt("x")), static_cast<float>(in.readInt("y")),
                              static_cast<float>(in.readInt("width")), static_cast<float>(in.readInt("height"))));
    }
    return true;
}

namespace {
// For a size of 200 x 100, the rect (10, 20, 30, 40) becomes x = 20, y = 100 * 60 / 100 - 100 =
// -40, width 60 and height 40. The y therefore depends on the height as well.
cocos2d::Rect percentRect(const cocos2d::Rect& r, const cocos2d::Size& size) {
    const float w = size.width;
    const float h = size.height;
    return cocos2d::Rect(w * r.origin.x / 100.0f, h * (r.origin.y + r.size.height) / 100.0f - h,
                         w * r.size.width / 100.0f, h * r.size.height / 100.0f);
}
} // namespace

cocos2d::Rect CollisionRect::GetCollisionRect(const cocos2d::Size& size) const {
    return percentRect(getRect(), size);
}

CollisionRectangle* CollisionRectangle::create(const JsonValue& json) {
    return data::finishCreate(new (std::nothrow) CollisionRectangle(), [&](CollisionRectangle* key) { return key->init(json); });
}

bool CollisionRectangle::init(const JsonValue& json) {
    if (!Collision::init(json)) return false;
    const JsonReader in(json);
    // The JSON carries no angle, so a rectangle key starts unturned.
    setRectangle(Rectangle(static_cast<float>(in.readInt("x")), static_cast<float>(in.readInt("y")),
                           static_cast<float>(in.readInt("width")), static_cast<float>(in.readInt("height")),
                           0.0f));
    return true;
}

cocos2d::Rect CollisionRectangle::getRect() const {
    return _rectangle.get().getRect();
}

cocos2d::Rect CollisionRectangle::getRect(const cocos2d::Size& size) const {
    // Works on the plain rect value and leaves the angle out, unlike the overload without a size.
    return percentRect(_rectangle.get().getRectValue(), size);
}

CollisionCircle* CollisionCircle::create(const JsonValue& json) {
    return data::finishCreate(new (std::nothrow) CollisionCircle(), [&](CollisionCircle* key) { return key->init(json); });
}

bool CollisionCircle::init(const JsonValue& json) {
    if (!Collision::init(json)) return false;
    const JsonReader in(json);
    // The centre stays at (0, 0) unless both x and y are present, and the radius stays 0 without a
    // width.
    cocos2d::Vec2 centre;
    float radius = 0.0f;
    if (in.has("x") && in.has("y"))
        centre = cocos2d::Vec2(static_cast<float>(in.readInt("x")), static_cast<float>(in.readInt("y")));
    if (in.has("width")) radius = static_cast<float>(in.readInt("width"));
    setCircle(Circle(centre, radius));
    return true;
}

CollisionEllipse* CollisionEllipse::create(const JsonValue& json) {
    return data::finishCreate(new (std::nothrow) CollisionEllipse(), [&](CollisionEllipse* key) { return key->init(json); });
}

bool CollisionEllipse::init(const JsonValue& json) {
    if (!Collision::init(json)) return false;
    const JsonReader in(json);
    cocos2d::Vec2 centre;
    cocos2d::Vec2 radii;
    if (in.has("x") && in.has("y"))
        centre = cocos2d::Vec2(static_cast<float>(in.readInt("x")), static_cast<float>(in.readInt("y")));
    // Radii are taken as a pair: with only one of the two given, both stay 0.
    if (in.has("width") && in.has("height"))
        radii = cocos2d::Vec2(static_cast<float>(in.readInt("width")), static_cast<float>(in.readInt("height")));
    setEllipse(Ellipse(centre, radii, 0.0f));
    return true;
}

} // namespace rimo
