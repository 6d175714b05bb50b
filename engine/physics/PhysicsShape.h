// Collision shapes of a physics body, and the material they are made of.
#pragma once

#include <limits>
#include <vector>

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

struct cpShape;
struct cpVect;

NS_CC_BEGIN

class PhysicsBody;

// Mass, moment or density too large to move: a body with it is never pushed.
constexpr float PHYSICS_INFINITY = std::numeric_limits<float>::infinity();

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;

    PhysicsMaterial() = default;
    PhysicsMaterial(float aDensity, float aRestitution, float aFriction)
        : density(aDensity), restitution(aRestitution), friction(aFriction) {}
};

extern const PhysicsMaterial PHYSICSSHAPE_MATERIAL_DEFAULT;

// One convex piece of a body. Geometry is in the body's own axes (offsets included).
// New shapes collide with everything and report no contacts: category and collision masks all
// bits, contact-test mask 0, group 0.
class PhysicsShape : public Ref {
public:
    enum class Type { UNKNOWN, CIRCLE, BOX, POLYGON, EDGESEGMENT };

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }

    float getArea() const { return _area; }
    float getMass() const { return _mass; }
    float getMoment() const { return _moment; }
    float getDensity() const { return _material.density; }
    float getRestitution() const { return _material.restitution; }
    float getFriction() const { return _material.friction; }
    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    void setRestitution(float restitution);
    void setFriction(float friction);
    // Changing the density changes the shape's mass; the body's mass follows when the shape is on one.
    void setDensity(float density);

    // Centre of the shape in the body's axes.
    virtual Vec2 getOffset() const { return Vec2::ZERO; }
    virtual Vec2 getCenter() const { return getOffset(); }

    void setGroup(int group);
    int getGroup() const { return _group; }
    void setCategoryBitmask(int bitmask) { _categoryBitmask = bitmask; }
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask) { _collisionBitmask = bitmask; }
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setSensor(bool sensor);
    bool isSensor() const { return _sensor; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // True when the world point lies inside the shape (edges have no inside).
    bool containsPoint(const Vec2& point) const;

    // The native shape; used by the physics module only.
    cpShape* getCPShape() const { return _cpShape; }

    ~PhysicsShape() override;

protected:
    PhysicsShape() = default;
    // Takes ownership of the native shape and works out area, mass and moment.
    bool initShape(Type type, cpShape* shape, const PhysicsMaterial& material);
    virtual float calculateArea() const = 0;
    virtual float calculateMoment(float mass) const = 0;
    void updateMassAndMoment();
    // Passes the material's restitution and friction to the native shape.
    void setNativeSurface();

    Type _type = Type::UNKNOWN;
    cpShape* _cpShape = nullptr;
    PhysicsBody* _body = nullptr;
    PhysicsMaterial _material;
    float _area = 0.0f;
    float _mass = 0.0f;
    float _moment = 0.0f;
    int _group = 0;
    int _categoryBitmask = ~0;
    int _collisionBitmask = ~0;
    int _contactTestBitmask = 0;
    bool _sensor = false;
    int _tag = 0;

    friend class PhysicsBody;
};

class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius,
                                      const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    float getRadius() const { return _radius; }
    Vec2 getOffset() const override { return _offset; }

protected:
    bool init(float radius, const PhysicsMaterial& material, const Vec2& offset);
    float calculateArea() const override;
    float calculateMoment(float mass) const override;

    float _radius = 0.0f;
    Vec2 _offset;
};

class PhysicsShapePolygon : public PhysicsShape {
public:
    // The convex hull of the points, moved by offset.
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       const Vec2& offset = Vec2::ZERO, float radius = 0.0f);
    int getPointsCount() const { return static_cast<int>(_points.size()); }
    Vec2 getPoint(int i) const;
    const std::vector<Vec2>& getPoints() const { return _points; }
    Vec2 getOffset() const override { return _centroid; }

protected:
    bool init(Type type, const Vec2* points, int count, const PhysicsMaterial& material, const Vec2& offset,
              float radius);
    float calculateArea() const override;
    float calculateMoment(float mass) const override;
    std::vector<cpVect> nativePoints() const;

    std::vector<Vec2> _points; // hull in counter-clockwise order, offset applied
    Vec2 _centroid;
    float _radius = 0.0f;
};

class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    static PhysicsShapeBox* create(const Size& size,
                                   const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                   const Vec2& offset = Vec2::ZERO, float radius = 0.0f);
    Size getSize() const { return _size; }
    Vec2 getOffset() const override { return _boxOffset; }

protected:
    bool initBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset, float radius);

    Size _size;
    Vec2 _boxOffset;
};

// A line segment with rounded ends of radius border; it has no area and infinite mass.
class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float border = 1.0f);
    Vec2 getPointA() const { return _a; }
    Vec2 getPointB() const { return _b; }
    Vec2 getOffset() const override { return (_a + _b) * 0.5f; }
    float getBorder() const { return _border; }

protected:
    bool init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border);
    float calculateArea() const override { return 0.0f; }
    float calculateMoment(float) const override { return PHYSICS_INFINITY; }

    Vec2 _a;
    Vec2 _b;
    float _border = 1.0f;
};

NS_CC_END
