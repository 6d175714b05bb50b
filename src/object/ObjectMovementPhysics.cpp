// The object's move against the physics parts it touches: it pushes them, and stands on those below it.
#include <cmath>

#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "physics/PhysicsBody.h"

using namespace cocos2d;

namespace rimo {

namespace {

bool sameWay(float a, float b) {
    return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f);
}

} // namespace

void ObjectMovement::pushPhysicsBodies(const Vec2& s, MovementFlags& flags) {
    PhysicsBody* own = _host->getMovementPhysicsBody();
    if (!own) return;
    _physicsTouches.clear();
    _host->getMovementPhysicsTouches(_physicsTouches);
    for (const MovementPhysicsTouch& touch : _physicsTouches) {
        PhysicsBody* body = touch.body;
        if (!body || body == own) continue;
        // The normal points from the object to the part (the contact record turns it so). The bodies'
        // positions can't tell: an object's body sits on its player's position, which can lie well
        // apart from its wall boxes.
        const Vec2 d = touch.normal;
        if (d.y < 0.0f && s.y < 0.0f) {
            flags.falling = false;
            flags.floor = true;
        }
        if (!sameWay(d.y, s.y) && !sameWay(d.x, s.x)) continue;
        const PhysicsShape* shape = body->getFirstShape();
        const float m1 = body->getMass(), m2 = own->getMass();
        if (!shape || !(m1 > 0.0f) || !(m2 > 0.0f)) continue;
        // m1·m2 / (m1 + m2), which is the finite mass when the other is infinite.
        const float reduced = std::isinf(m1) ? (std::isinf(m2) ? 0.0f : m2) : std::isinf(m2) ? m1 : m1 * m2 / (m1 + m2);
        const Vec2 impulse = (s - body->getVelocity()) * shape->getDensity() * reduced;
        if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y) || impulse == Vec2::ZERO) continue;
        // The push is in scene axes; the engine takes impulses in the body's own, which turn with it.
        const Vec2 at = body->getPosition();
        body->applyImpulse(body->world2Local(at + impulse) - body->world2Local(at));
    }
}

PhysicsBody* Object::getMovementPhysicsBody() const {
    Node* node = getphysicsNode();
    return node ? node->getPhysicsBody() : nullptr;
}

void Object::getMovementPhysicsTouches(std::vector<MovementPhysicsTouch>& touches) const {
    __Array* list = getHitPhysicsObjList();
    if (!list) return;
    for (Ref* entry : *list) {
        auto* hit = dynamic_cast<HitPhysicsObjData*>(entry);
        if (hit && hit->getPhysicsBody()) touches.push_back({hit->getNormal(), hit->getPhysicsBody()});
    }
}

} // namespace rimo
