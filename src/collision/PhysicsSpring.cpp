/*
 * Keeps one picture stretched between the two anchors of a spring joint. setUp draws it at a
 * reference length, and update then places, turns and scales it from the joint's bodies, so the
 * scaling takes effect only after setUp. Once the joint is gone or destroyed, update takes the
 * node out of its parent.
 */
#include "collision/PhysicsSpring.h"

#include "physics/PhysicsBody.h"

using namespace cocos2d;

namespace rimo {

PhysicsSpring* PhysicsSpring::create(data::PhysicsPartData* part, int layerId, PhysicsJointSpring* joint) {
    return data::finishCreate(new (std::nothrow) PhysicsSpring(),
                              [&](PhysicsSpring* spring) { return spring->init(part, layerId, joint); });
}

bool PhysicsSpring::init(data::PhysicsPartData* part, int layerId, PhysicsJointSpring* joint) {
    auto* data = part ? dynamic_cast<data::PhysicsSpringData*>(part->getPhysicsData()) : nullptr;
    if (!data || !initPart(part, layerId, "Spring")) return false;
    setPhysicsData(data);
    _joint = joint;
    setContentSize(Size(static_cast<float>(data->getWidth()), 0.0f));
    return true;
}

void PhysicsSpring::setUp(float length) {
    const data::PhysicsSpringData* data = getPhysicsData();
    if (!data) return;
    setContentSize(Size(getContentSize().width, length));
    // Drops the children of an earlier set-up, so that repeated calls don't pile up pictures.
    removeAllChildren();
    drawBoxOutline(data, getContentSize().width, length, "img/spring_tex.png");
    _drawnLength = length;
}

void PhysicsSpring::update(float /*dt*/) {
    PhysicsJointSpring* joint = _joint.get();
    if (!joint || joint->isDestroyed()) {
        _joint = nullptr;
        // This may drop the last reference to the node, so no member may be used after it.
        if (getParent()) removeFromParent();
        return;
    }
    PhysicsBody* a = joint->getBodyA();
    PhysicsBody* b = joint->getBodyB();
    if (!a || !b) return;
    const Vec2 p1 = a->local2World(joint->getAnchr1());
    const Vec2 p2 = b->local2World(joint->getAnchr2());
    setPosition((p1 + p2) * 0.5f);
    setRotationFromTwoVec(p1, p2);
    // The picture drawn at set-up is stretched to the spring's length, not drawn again.
    const float length = p1.distance(p2);
    setContentSize(Size(getContentSize().width, length));
    // A picture drawn at 40 is scaled by 1.5 when the spring is 60 long. Without a drawn length
    // the scale stays 1, which avoids a division by zero.
    const float stretch = _drawnLength > 0.0f ? length / _drawnLength : 1.0f;
    for (Node* child : getChildren())
        child->setScaleY(stretch);
}

void PhysicsSpring::clear() {
    PhysicsBase::clear();
    setPhysicsData(nullptr);
    _joint = nullptr;
}

} // namespace rimo
