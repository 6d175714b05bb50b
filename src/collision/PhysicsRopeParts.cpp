/*
 * Gives a rope segment its body and softens its motion. init sets only the width; the body comes
 * with addContentSizeH, and reArangeMass does nothing until that has run. update works on node
 * positions, not on velocities: it damps the segment's own move, narrows the gaps at its limit
 * joints, and keeps the result as the starting point of the next damping. Ignored bodies stay
 * retained until clear or destruction.
 */
#include "collision/PhysicsRopeParts.h"

#include <algorithm>
#include <cmath>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Floor for the computed masses; the whole-number factor in reArangeMass can be 0, which would
// otherwise give a mass of 0.
constexpr float kMinMass = 0.01f;

// Turns v by a node's rotation. Node rotation is in degrees clockwise while the matrix turns
// counter-clockwise, hence the minus: (1, 0) at 90 degrees becomes (0, -1).
Vec2 rotated(const Vec2& v, float degrees) {
    const float radians = -degrees * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    return Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Objects that physics doesn't drive carry a body of mass 2^31 or more (infinite when they don't push).
constexpr float kUndrivenObjectMass = 2147483648.0f;

// A side of a limit joint moves with the rope when it is dynamic, except an object's body that physics
// doesn't drive.
bool isMovable(PhysicsBody* body) {
    if (!body || !body->isDynamic() || !body->getNode()) return false;
    // Dynamic physics parts count as movable whatever their mass; the mass limit below is only for
    // the bodies of other nodes.
    if (dynamic_cast<PhysicsBase*>(body->getNode())) return true;
    return body->getMass() < kUndrivenObjectMass;
}

} // namespace

PhysicsRopeParts* PhysicsRopeParts::create(data::PhysicsPartData* part, int layerId, int idx) {
    auto* node = new PhysicsRopeParts();
    if (node->init(part, layerId, idx)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

PhysicsRopeParts::PhysicsRopeParts() {
    _idx.set(0);
}

PhysicsRopeParts::~PhysicsRopeParts() {
    // Covers a segment that is destroyed without clear having been called; after clear the list is
    // empty and nothing is released twice.
    releaseIgnoreBodies();
}

bool PhysicsRopeParts::init(data::PhysicsPartData* part, int layerId, int idx) {
    auto* data = part ? dynamic_cast<data::PhysicsRopeData*>(part->getPhysicsData()) : nullptr;
    if (!data || !initPart(part, layerId, "RopeParts_" + std::to_string(idx))) return false;
    setIdx(idx);
    setPhysicsData(data);
    setContentSize(Size(static_cast<float>(data->getWidth()), 0.0f));
    return true;
}

void PhysicsRopeParts::setIgnoreBody(PhysicsBody* body) {
    // Each body is listed and retained once, so handing over the same body again keeps retains and
    // releases in balance.
    if (!body || isIgnoreBody(body)) return;
    body->retain();
    _ignoreBodies.push_back(body);
}

bool PhysicsRopeParts::isIgnoreBody(const PhysicsBody* body) const {
    return body && std::find(_ignoreBodies.begin(), _ignoreBodies.end(), body) != _ignoreBodies.end();
}

void PhysicsRopeParts::releaseIgnoreBodies() {
    for (PhysicsBody* body : _ignoreBodies)
        body->release();
    _ignoreBodies.clear();
}

float PhysicsRopeParts::massWidth() const {
    const float width = getContentSize().width;
    return width >= 1.0f ? width : 1.0f;
}

void PhysicsRopeParts::addContentSizeH(float length) {
    const data::PhysicsRopeData* data = getPhysicsData();
    const float width = getContentSize().width;
    // The length is added to the present height: a first call with 20 gives 0 + 20 + 8 = 28, and a
    // second one would give 56.
    const float height = getContentSize().height + length + 8.0f;
    setContentSize(Size(width, height));
    drawBoxOutline(data, width, height, "img/rope_tex.png");

    const float w = massWidth();
    // A box needs an area, so a rope of width 0 gets a body without shapes. It collides with
    // nothing but still has mass and moment through massWidth.
    PhysicsBody* body = width > 0.0f && height > 0.0f
                            ? PhysicsBody::createBox(Size(width, height), PhysicsMaterial(1.0f, 0.0f, 0.5f))
                            : PhysicsBody::create();
    // Set after createBox, so these values replace those derived from the shape. Width 10 and
    // height 28 give mass 28 and moment (784 + 100) * 28 / 3, about 8251.
    const float mass = std::max(height * w * 1.0f * 0.1f, kMinMass);
    body->setMass(mass);
    body->setMoment((height * height + w * w) * mass / 3.0f);
    body->setAngularVelocityLimit(1.0f);
    setBodyKind(body, kPhysicsGroupRope, getLayerId(), data->getNonCollisionGroup());
    setPhysicsBody(body);
    unscheduleUpdate();
}

void PhysicsRopeParts::reArangeMass() {
    PhysicsBody* body = getPhysicsBody();
    const data::PhysicsRopeData* data = getPhysicsData();
    if (!body || !data) return;
    const int points = data->getPointList() ? static_cast<int>(data->getPointList()->count()) : 0;
    // Whole-number division, so the mass falls in steps along the rope. With 9 points, idx 0 and 1
    // give 10, idx 3 gives 3, and idx 11 gives 0, which leaves the mass at kMinMass.
    const int factor = (points + 1) / std::max(getIdx(), 1);
    const float w = massWidth();
    const float h = getContentSize().height;
    const float mass = std::max(factor * w * h, kMinMass);
    body->setMass(mass);
    body->setMoment((h * h + w * w) * mass / 3.0f);
}

void PhysicsRopeParts::update(float /*dt*/) {
    const Vec2 oldPos = getOldPos();
    // A move from 100 to 108 since the last update ends at 104.
    setPosition(oldPos + (getPosition() - oldPos) * 0.5f);
    PhysicsBody* body = getPhysicsBody();
    if (body) {
        for (PhysicsJoint* joint : body->getJoints()) {
            auto* limit = dynamic_cast<PhysicsJointLimit*>(joint);
            if (!limit) continue;
            PhysicsBody* bodyA = limit->getBodyA();
            PhysicsBody* bodyB = limit->getBodyB();
            Node* nodeA = bodyA ? bodyA->getNode() : nullptr;
            Node* nodeB = bodyB ? bodyB->getNode() : nullptr;
            if (!nodeA || !nodeB) continue;
            const bool movableA = isMovable(bodyA);
            const bool movableB = isMovable(bodyB);
            const Vec2 a1 = movableA ? rotated(limit->getAnchr1(), nodeA->getRotation()) : limit->getAnchr1();
            const Vec2 a2 = movableB ? rotated(limit->getAnchr2(), nodeB->getRotation()) : limit->getAnchr2();
            // Node positions are added to the anchors directly, so both nodes must be placed in
            // the same parent coordinates.
            Vec2 pA = nodeA->getPosition() + a1;
            Vec2 pB = nodeB->getPosition() + a2;
            const Vec2 v = pB - pA;
            // Coinciding anchors end this frame's pull (and keep the old position for the next smoothing).
            if (v.x == 0.0f && v.y == 0.0f) return;
            // With both sides movable the anchors meet in the middle; with one, half of the gap
            // remains, so a gap of 10 becomes 5.
            if (movableA) pA += v * 0.5f;
            if (movableB) pB -= v * 0.5f;
            nodeA->setPosition(pA - a1);
            nodeB->setPosition(pB - a2);
        }
    }
    // Stored after the joints have pulled. A move that a neighbour's update makes later counts as
    // part of the next step and is halved there.
    setOldPos(getPosition());
}

void PhysicsRopeParts::clear() {
    PhysicsBase::clear();
    setPhysicsData(nullptr);
    releaseIgnoreBodies();
}

} // namespace rimo
