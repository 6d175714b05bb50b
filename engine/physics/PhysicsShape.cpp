/*
 * Wraps native collision shapes for circles, polygons, boxes and edge segments, and keeps area,
 * mass and moment in step with the material. A create call allocates the object, and its init
 * checks the input and stores the geometry before handing a native shape to initShape. That order
 * matters, because initShape ends in the virtual area and moment calculations, which read the
 * stored geometry. Later material changes go through setMaterial, which tells the owning body when
 * mass or moment differ.
 */
#include "physics/PhysicsShape.h"

#include <algorithm>
#include <cmath>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"

NS_CC_BEGIN

using namespace PhysicsHelper;

// Takes the member defaults of PhysicsMaterial. The extern declaration in the header gives this
// const external linkage; without it the name would be local to this file.
const PhysicsMaterial PHYSICSSHAPE_MATERIAL_DEFAULT;

namespace {

// A negative density passes here and ends as zero mass in updateMassAndMoment.
bool isUsableMaterial(const PhysicsMaterial& m) {
    // Infinite density is allowed (an immovable body); NaN never is.
    return !std::isnan(m.density) && isFinite(m.restitution) && isFinite(m.friction);
}

// On success the creation reference goes to the autorelease pool, so a caller that keeps the shape
// must retain it.
template <class T> T* finishCreate(T* shape, bool ok) {
    if (ok) {
        shape->autorelease();
        return shape;
    }
    delete shape;
    return nullptr;
}

} // namespace

PhysicsShape::~PhysicsShape() {
    // Null when init refused its input before a native shape was made.
    if (_cpShape) cpShapeFree(_cpShape);
}

// Type and native shape are set before setMaterial, which branches on the first and writes to the
// second. The user data lets the world get back from a native shape to this object.
bool PhysicsShape::initShape(Type type, cpShape* shape, const PhysicsMaterial& material) {
    if (!shape) return false;
    _type = type;
    _cpShape = shape;
    cpShapeSetUserData(shape, this);
    setMaterial(material);
    return true;
}

void PhysicsShape::updateMassAndMoment() {
    _area = calculateArea();
    // Density times an edge's zero area would give no mass, so infinity is set directly.
    if (_type == Type::EDGESEGMENT) {
        _mass = PHYSICS_INFINITY;
        _moment = PHYSICS_INFINITY;
        return;
    }
    float mass = _material.density * _area;
    if (std::isnan(mass) || mass < 0.0f) mass = 0.0f; // infinite density on a zero area
    _mass = mass;
    // Handled apart because the finite check below would turn an infinite moment into 0.
    if (std::isinf(mass)) {
        _moment = PHYSICS_INFINITY;
    } else {
        float moment = calculateMoment(mass);
        _moment = std::isfinite(moment) && moment > 0.0f ? moment : 0.0f;
    }
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    // Read before the update overwrites them, since the body is told both old and new figures.
    // Infinities compare equal, so a new material on an edge segment reports nothing.
    float oldMass = _mass;
    float oldMoment = _moment;
    _material = material;
    setNativeSurface();
    updateMassAndMoment();
    if (_body && (oldMass != _mass || oldMoment != _moment))
        _body->onShapeMassChanged(oldMass, oldMoment, _mass, _moment);
}

void PhysicsShape::setRestitution(float restitution) {
    if (!isFinite(restitution)) return;
    // The material keeps the value as given: after -0.5, getRestitution returns -0.5 while the
    // native shape has 0. Mass does not depend on it, so setMaterial is not needed.
    _material.restitution = restitution;
    setNativeSurface();
}

void PhysicsShape::setFriction(float friction) {
    if (!isFinite(friction)) return;
    _material.friction = friction;
    setNativeSurface();
}

void PhysicsShape::setNativeSurface() {
    // The native library stops the program on a negative value: below zero counts as zero.
    cpShapeSetElasticity(_cpShape, std::max(0.0f, _material.restitution));
    cpShapeSetFriction(_cpShape, std::max(0.0f, _material.friction));
}

// Infinity is accepted. Going through setMaterial recomputes the mass: a 10 by 20 box has area
// 200, so density 0.1 to 0.2 takes it from 20 to 40.
void PhysicsShape::setDensity(float density) {
    if (std::isnan(density) || density < 0.0f) return;
    PhysicsMaterial m = _material;
    m.density = density;
    setMaterial(m);
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    // Equal negative groups never meet: the native filter drops those pairs before any callback.
    // Positive groups are decided by the world's contact rules.
    cpGroup nativeGroup = group < 0 ? static_cast<cpGroup>(static_cast<intptr_t>(group)) : CP_NO_GROUP;
    // Categories stay fully open here because the world tests the shapes' own bitmasks when a
    // contact begins.
    cpShapeSetFilter(_cpShape, cpShapeFilterNew(nativeGroup, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
}

void PhysicsShape::setSensor(bool sensor) {
    _sensor = sensor;
    cpShapeSetSensor(_cpShape, sensor ? cpTrue : cpFalse);
}

bool PhysicsShape::containsPoint(const Vec2& point) const {
    if (!_body || _type == Type::EDGESEGMENT) return false;
    cpPointQueryInfo info;
    // The query returns a signed distance, negative inside, so a point exactly on the outline does
    // not count.
    return cpShapePointQuery(_cpShape, toCp(point), &info) < 0.0;
}

// ---------------------------------------------------------------- circle

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    auto* shape = new PhysicsShapeCircle();
    return finishCreate(shape, shape->init(radius, material, offset));
}

bool PhysicsShapeCircle::init(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    if (!isFinite(radius) || radius < 0.0f || !isFinite(offset) || !isUsableMaterial(material)) return false;
    _radius = radius;
    _offset = offset;
    return initShape(Type::CIRCLE, cpCircleShapeNew(nullptr, radius, toCp(offset)), material);
}

float PhysicsShapeCircle::calculateArea() const {
    return static_cast<float>(cpAreaForCircle(0.0, _radius));
}

float PhysicsShapeCircle::calculateMoment(float mass) const {
    // The offset counts, so the moment is about the body's origin: mass 2, radius 4 and offset (3,
    // 0) give 2 * (16 / 2 + 9) = 34.
    return static_cast<float>(cpMomentForCircle(mass, 0.0, _radius, toCp(_offset)));
}

// ---------------------------------------------------------------- polygon and box

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material, const Vec2& offset,
                                                 float radius) {
    auto* shape = new PhysicsShapePolygon();
    return finishCreate(shape, shape->init(Type::POLYGON, points, count, material, offset, radius));
}

bool PhysicsShapePolygon::init(Type type, const Vec2* points, int count, const PhysicsMaterial& material,
                               const Vec2& offset, float radius) {
    if (!points || count <= 0 || !isFinite(offset) || !isFinite(radius) || radius < 0.0f ||
        !isUsableMaterial(material))
        return false;
    std::vector<cpVect> verts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!isFinite(points[i])) return false;
        // The offset is added to the points themselves, so later steps must not apply it again.
        verts[static_cast<size_t>(i)] = toCp(points[i] + offset);
    }
    std::vector<cpVect> hull(verts.size());
    // Drops inner and repeated points, so getPointsCount can be below count: a square's corners
    // plus its middle go in as 5 and come out as 4.
    int hullCount = cpConvexHull(count, verts.data(), hull.data(), nullptr, 0.0);
    hull.resize(static_cast<size_t>(hullCount));
    _radius = radius;
    _points.clear();
    for (const cpVect& v : hull)
        _points.push_back(toVec2(v));

    cpShape* native = nullptr;
    // The area is taken with radius 0, so that rounding cannot make a flat hull pass as a polygon.
    if (hullCount >= 3 && cpAreaForPoly(hullCount, hull.data(), 0.0) > 0.0) {
        native = cpPolyShapeNewRaw(nullptr, hullCount, hull.data(), radius);
        _centroid = toVec2(cpCentroidForPoly(hullCount, hull.data()));
    } else if (hullCount == 2) {
        // A flat polygon collides as the segment it has become.
        native = cpSegmentShapeNew(nullptr, hull[0], hull[1], radius);
        _centroid = toVec2(cpvlerp(hull[0], hull[1], 0.5));
    } else {
        // All points in one place: a point.
        native = cpCircleShapeNew(nullptr, radius, hull.empty() ? toCp(offset) : hull[0]);
        _centroid = hull.empty() ? offset : toVec2(hull[0]);
    }
    // The type stays POLYGON or BOX even when the native shape is a segment or circle.
    return initShape(type, native, material);
}

Vec2 PhysicsShapePolygon::getPoint(int i) const {
    if (i < 0 || i >= getPointsCount()) return Vec2::ZERO;
    return _points[static_cast<size_t>(i)];
}

std::vector<cpVect> PhysicsShapePolygon::nativePoints() const {
    std::vector<cpVect> verts;
    for (const Vec2& p : _points)
        verts.push_back(toCp(p));
    return verts;
}

float PhysicsShapePolygon::calculateArea() const {
    // A hull reduced to a segment or point has no area, and so no mass, whatever its radius.
    if (_points.size() < 3) return 0.0f;
    std::vector<cpVect> verts = nativePoints();
    // The radius adds a rounded rim: a 10 by 10 box with radius 1 has 100 + 40 + 3.14 = 143.14.
    double area = cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), _radius);
    return area > 0.0 ? static_cast<float>(area) : 0.0f;
}

float PhysicsShapePolygon::calculateMoment(float mass) const {
    if (_points.size() < 3) return 0.0f;
    std::vector<cpVect> verts = nativePoints();
    return static_cast<float>(
        cpMomentForPoly(mass, static_cast<int>(verts.size()), verts.data(), cpvzero, _radius));
}

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset, float radius) {
    auto* shape = new PhysicsShapeBox();
    return finishCreate(shape, shape->initBox(size, material, offset, radius));
}

bool PhysicsShapeBox::initBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset,
                              float radius) {
    if (!isFinite(size.width) || !isFinite(size.height) || size.width < 0.0f || size.height < 0.0f)
        return false;
    _size = size;
    // Kept so that getOffset returns the offset as given, not the computed centroid.
    _boxOffset = offset;
    float hw = size.width * 0.5f;
    float hh = size.height * 0.5f;
    // Centred on the origin; init adds the offset. Size 4 by 2 at (10, 5) spans (8, 4) to (12, 6).
    const Vec2 corners[4] = {Vec2(-hw, -hh), Vec2(hw, -hh), Vec2(hw, hh), Vec2(-hw, hh)};
    return init(Type::BOX, corners, 4, material, offset, radius);
}

// ---------------------------------------------------------------- edge segment

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material, float border) {
    auto* shape = new PhysicsShapeEdgeSegment();
    return finishCreate(shape, shape->init(a, b, material, border));
}

bool PhysicsShapeEdgeSegment::init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                   float border) {
    if (!isFinite(a) || !isFinite(b) || !isFinite(border) || border < 0.0f || !isUsableMaterial(material))
        return false;
    _a = a;
    _b = b;
    _border = border;
    // Density has no effect on an edge's mass; the material matters for its restitution and
    // friction.
    return initShape(Type::EDGESEGMENT, cpSegmentShapeNew(nullptr, toCp(a), toCp(b), border), material);
}

NS_CC_END
