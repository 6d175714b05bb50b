#include "collision/PhysicsBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "2d/DrawNode.h"
#include "base/Boxes.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"

using namespace cocos2d;

namespace rimo {

int PhysicsBase::layerBit(int layerId) {
    return layerId >= 1 && layerId <= 31 ? 1 << (layerId - 1) : 0;
}

int PhysicsBase::nonCollisionBits(__Array* groups) {
    int bits = 0;
    if (!groups) return bits;
    for (Ref* entry : *groups)
        if (auto* value = dynamic_cast<__Integer*>(entry)) bits |= 1 << (value->getValue() & 31);
    return bits;
}

float PhysicsBase::rotationFromTwoVec(const Vec2& a, const Vec2& b) {
    float theta = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
    theta = theta < 0.0f ? theta - 180.0f : theta + 180.0f;
    return 90.0f - theta;
}

void PhysicsBase::setBodyKind(PhysicsBody* body, int group, int layerId, __Array* nonCollisionGroups) {
    body->setGroup(group);
    body->setContactTestBitmask(kPhysicsContactTestAll);
    body->setCategoryBitmask(layerBit(layerId));
    body->setCollisionBitmask(layerBit(layerId));
    body->setTag(nonCollisionBits(nonCollisionGroups));
}

PhysicsBase::PhysicsBase() {
    _scenePartsId.set(0);
    _isContacting.set(false);
    _layerId.set(0);
    _priority.set(0);
}

void PhysicsBase::clear() {
    setRootObject(nullptr);
    setFollowObject(nullptr);
    setFollowerPhysicsBody(nullptr);
}

void PhysicsBase::forceFollowPhysics() {
    Node* object = getFollowObject();
    PhysicsBody* follower = getFollowerPhysicsBody();
    if (!object || !follower || !_control) return;
    Node* objectNode = _control->getPhysicsNode(object);
    if (!objectNode) {
        setFollowObject(nullptr);
        setFollowerPhysicsBody(nullptr);
        return;
    }
    // Physics moves an object that follows its connected parts, not the other way round.
    if (_control->getFollowConnectedPhysics(object)) return;
    const Vec2 velocity = _control->getVelocityVariables(object);
    const Vec2 offset(velocity.x, -velocity.y);
    follower->resetForces();
    if (Node* node = follower->getNode()) node->setPosition(node->getPosition() + offset);

    // Depth first through the joints, springs left out; each body is moved once.
    std::vector<PhysicsBody*> visited{follower, objectNode->getPhysicsBody()};
    auto seen = [&visited](PhysicsBody* body) {
        return std::find(visited.begin(), visited.end(), body) != visited.end();
    };
    struct Walk {
        PhysicsBody* body;
        size_t next;
    };
    std::vector<Walk> stack{{follower, 0}};
    while (!stack.empty()) {
        Walk& top = stack.back();
        const std::vector<PhysicsJoint*>& joints = top.body->getJoints();
        if (top.next >= joints.size()) {
            stack.pop_back();
            continue;
        }
        PhysicsJoint* joint = joints[top.next++];
        if (dynamic_cast<PhysicsJointSpring*>(joint)) continue;
        PhysicsBody* a = joint->getBodyA();
        PhysicsBody* b = joint->getBodyB();
        if (seen(a) && seen(b)) continue;
        PhysicsBody* taken = seen(a) ? b : a;
        visited.push_back(taken);
        taken->applyImpulse(-offset * taken->getMass());
        if (Node* node = taken->getNode()) node->setPosition(node->getPosition() + offset);
        stack.push_back({taken, 0});
    }
}

void PhysicsBase::setRotationFromTwoVec(const Vec2& a, const Vec2& b) {
    setRotation(rotationFromTwoVec(a, b));
}

void PhysicsBase::update(float /*dt*/) {}

bool PhysicsBase::initPart(data::PhysicsPartData* part, int layerId, const std::string& name) {
    if (!part || !Node::init()) return false;
    setName(name);
    setScenePartsId(part->getId());
    setPriority(part->getPriority());
    setLayerId(layerId);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void PhysicsBase::drawBoxOutline(const data::PhysicsBaseData* look, float w, float h) {
    drawOutline({Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}, look->getColoring(), look->getColorR(),
                look->getColorG(), look->getColorB(), look->getColorA(), look->getInvisible());
}

void PhysicsBase::drawOutline(const std::vector<Vec2>& points, bool coloring, int r, int g, int b, int a,
                              bool invisible) {
    if (invisible || !coloring || points.size() < 3) return;
    // Later (presentation): uncoloured parts show their picture clipped to this outline.
    DrawNode* draw = DrawNode::create(2.0f);
    draw->drawPolygon(points.data(), static_cast<int>(points.size()),
                      Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f), 0.0f, Color4F(0, 0, 0, 0));
    addChild(draw);
}

} // namespace rimo
