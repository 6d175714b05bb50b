// The game's side of the physics world: the frame's step with air resistance, gravity, and the contact
// rules that decide which pairs of bodies touch.
//
// Every body carries its kind in its group (rimo::EnumPhysicsGroup): 1 an object's body, 4 an object's
// body that follows connected parts, 2 a disk or rectangle part, 3 a rope segment, -1 a static anchor,
// -2 a tile wall, -3 a slope. The begin callback applies these rules in order; the first that answers
// decides:
//   1. two object bodies collide when they are on the same layer;
//   2. two positive kinds on different layers, or whose non-collision groups (the body tags) share a
//      bit, or one of which follows connected parts, don't collide;
//   3. segments of one rope don't collide; a segment touching anything else is marked as contacting and
//      never collides with a body it ignores;
//   4. a slope stops a body unless the body is on a side the slope lets through;
//   5. a tile's box always stops a body; a tile's edge only stops a body outside the tile on its side
//      (the one-way edge rule of collision/OneWayEdge.h, judged at the touching shape's centre);
//   6. an object touching a disk or rectangle records the contact, its normal pointing from the object to
//      the part (removed when they separate);
//   7. anything else collides.
// Positions are engine coordinates; one physics unit is 48 pixels.
#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "collision/OneWayEdge.h"
#include "collision/PhysicsBase.h"
#include "collision/PhysicsRopeParts.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/Slope.h"

using namespace cocos2d;
using rimo::Object;
using rimo::PhysicsBase;
using rimo::PhysicsRopeParts;

namespace {

constexpr float kUnit = 48.0f;
constexpr float kAirDensity = 1.225f;
constexpr float kDragCoefficient = 0.05f;
// The air resistance of the rules is a decrement per frame of 1/60 s.
constexpr float kFrameTime = 1.0f / 60.0f;

bool isObjectGroup(int group) {
    return group == rimo::kPhysicsGroupObject || group == rimo::kPhysicsGroupFollowObject;
}

// The object whose physics node carries the body.
Object* objectOf(PhysicsBody* body) {
    Node* node = body ? body->getNode() : nullptr;
    return node ? dynamic_cast<Object*>(node->getParent()) : nullptr;
}

// The layer of the object or part that owns the body; 0 when it has none.
int getPhysicsBodyLayerId(int group, PhysicsBody* body) {
    if (isObjectGroup(group)) {
        Object* object = objectOf(body);
        return object ? object->getLayerId() : 0;
    }
    auto* part = body ? dynamic_cast<PhysicsBase*>(body->getNode()) : nullptr;
    return part ? part->getLayerId() : 0;
}

// The object's record of touching a part's body, with the normal from the object to the part.
void addHitPhysicsObjData(Object* object, PhysicsBody* body, const Vec2& normal) {
    __Array* list = object->getHitPhysicsObjList();
    if (!list) return;
    auto* hit = Object::HitPhysicsObjData::create();
    hit->setNormal(normal);
    hit->setPhysicsBody(body);
    list->addObject(hit);
}

// Drops every record of the object touching the body.
void removeHitPhysicsObjData(Object* object, PhysicsBody* body) {
    __Array* list = object ? object->getHitPhysicsObjList() : nullptr;
    if (!list) return;
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        auto* hit = dynamic_cast<Object::HitPhysicsObjData*>(list->getObjectAtIndex(i));
        if (hit && hit->getPhysicsBody() == body) list->removeObjectAtIndex(i);
    }
}

// Of a pair, the shape of the group and the other one; false when neither has the group.
bool pick(PhysicsShape* a, PhysicsShape* b, int group, PhysicsShape*& mine, PhysicsShape*& other) {
    if (a->getGroup() == group) {
        mine = a;
        other = b;
        return true;
    }
    if (b->getGroup() == group) {
        mine = b;
        other = a;
        return true;
    }
    return false;
}

// One velocity component after drag: reduced by the decrement, never past 0.
float dragged(float v, double decrement) {
    const double after = v - decrement;
    if ((v > 0.0f && after < 0.0) || (v < 0.0f && after > 0.0)) return 0.0f;
    return static_cast<float>(after);
}

// Where the touching shape's centre is in the world. An object's body sits on its player's position,
// which can lie far from its wall boxes, so the one-way tests take the shape's place rather than the
// body's.
Vec2 shapeCenter(PhysicsShape* shape) {
    return shape->getBody()->local2World(shape->getCenter());
}

} // namespace

int GameManager::getPhysicsIterations() const {
    return _physicsWorld ? _physicsWorld->getIterations() : PHYSICS_ITERATIONS;
}

void GameManager::setPhysicsIterations(int iterations) {
    if (_physicsWorld) _physicsWorld->setIterations(iterations);
}

void GameManager::setGravity(float strength, float angle) {
    if (_physicsWorld) _physicsWorld->setGravity(rimo::getVectorFromDegree(angle) * (strength * kUnit));
}

Vec2 GameManager::airDragVelocity(const Vec2& velocity, double shapeArea, float mass, float airResistance,
                                  float dt) {
    // Drag needs a finite positive mass and a frame that passed.
    if (!(mass > 0.0f) || std::isinf(mass) || !(dt > 0.0f) || airResistance == 0.0f) return velocity;
    const Vec2 u = velocity / kUnit;
    const double length = std::sqrt(std::max(shapeArea, 0.0) / M_PI) / kUnit;
    const float k = kAirDensity * 0.5f * kDragCoefficient;
    const double scale = k * length * airResistance / mass * (dt / kFrameTime);
    return Vec2(dragged(velocity.x, u.x * std::fabs(u.x) * scale), dragged(velocity.y, u.y * std::fabs(u.y) * scale));
}

void GameManager::updatePhysics(float dt) {
    if (!_physicsWorld) return;
    bool alive = false;
    for (PhysicsBody* body : _physicsWorld->getAllBodies()) {
        const int group = body->getFirstShape() ? body->getFirstShape()->getGroup() : body->getGroup();
        if (group != rimo::kPhysicsGroupTileWall && group != rimo::kPhysicsGroupSlope) {
            alive = true;
            break;
        }
    }
    if (!alive && !getAlivePhysicsObj()) return;
    // One last step after the last moving body has gone.
    setAlivePhysicsObj(alive);
    // The scene's air resistance, set when the scene starts.
    const float airResistance = getAirResistance();
    if (airResistance == 0.0f) {
        _physicsWorld->step(dt);
        return;
    }
    // The bodies that were stepped, held: the step may add or remove bodies.
    const Vector<PhysicsBody*> bodies = _physicsWorld->getAllBodies();
    _physicsWorld->step(dt);
    for (PhysicsBody* body : bodies) {
        PhysicsShape* shape = body->getFirstShape();
        if (!body->isDynamic() || !shape) continue;
        body->setVelocity(airDragVelocity(body->getVelocity(), shape->getArea(), body->getMass(), airResistance, dt));
    }
}

bool GameManager::checkPassTile(const PhysicsShape* segment, const Vec2& position) {
    auto* edge = dynamic_cast<const PhysicsShapeEdgeSegment*>(segment);
    PhysicsBody* body = segment ? segment->getBody() : nullptr;
    if (!edge || !body) return true;
    // The edge's ends in the world (a tile's shapes are laid around its centre). A tile lays each walled
    // side with the outside on the left of A to B: the top edge runs right, the left edge up, the right
    // edge down, the bottom edge left.
    const Vec2 a = body->local2World(edge->getPointA());
    const Vec2 b = body->local2World(edge->getPointB());
    const Vec2 d = b - a;
    const int side = std::fabs(d.x) >= std::fabs(d.y) ? (d.x > 0.0f ? 1 : 8) : (d.y > 0.0f ? 2 : 4);
    const Rect line(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(d.x), std::fabs(d.y));
    // Strictly outside: a body on the edge's line or inside the tile passes.
    return rimo::isOutsideOneWayEdge(side, line, Rect(position, Size::ZERO), rimo::kPhysicsContactEdgeReach);
}

bool GameManager::checkPassSlope(const rimo::Slope* slope, const Vec2& position) {
    if (!slope) return true;
    // The slope's own end points: the engine-space ones are only as fresh as the last wall pass.
    const Vec2 s = rimo::Scene::getPositionCocos2dFromScene(slope->getStartPoint());
    const Vec2 d = rimo::Scene::getPositionCocos2dFromScene(slope->getEndPoint()) - s, r = position - s;
    const float c = d.x * r.y - d.y * r.x;
    if (c < 0.0f && slope->getPassableFromLower()) return false;
    if (c > 0.0f && slope->getPassableFromUpper()) return false;
    return true;
}

bool GameManager::onContactBeginCallback(PhysicsContact& contact) {
    PhysicsShape* shapeA = contact.getShapeA();
    PhysicsShape* shapeB = contact.getShapeB();
    if (!shapeA || !shapeB) return true;
    PhysicsBody* bodyA = shapeA->getBody();
    PhysicsBody* bodyB = shapeB->getBody();
    if (!bodyA || !bodyB) return true;
    const int gA = shapeA->getGroup();
    const int gB = shapeB->getGroup();

    if (gA > 0 && gB > 0) {
        // Bodies of different layers never meet, objects included: a shared positive group would
        // otherwise let them through the layer masks.
        if (getPhysicsBodyLayerId(gA, bodyA) != getPhysicsBodyLayerId(gB, bodyB)) return false;
        if (gA == rimo::kPhysicsGroupObject && gB == rimo::kPhysicsGroupObject) {
            // No collision while either object's template move ignores other objects' wall areas.
            for (PhysicsBody* body : {bodyA, bodyB}) {
                Object* object = objectOf(body);
                if (object && object->getObjectTemplateMove() && object->getObjectTemplateMove()->isIgnoredObjectWall())
                    return false;
            }
            return true;
        }
        if (bodyA->getTag() & bodyB->getTag()) return false;
        if (gA == rimo::kPhysicsGroupFollowObject || gB == rimo::kPhysicsGroupFollowObject) return false;
    }

    PhysicsShape* mine = nullptr;
    PhysicsShape* other = nullptr;
    if (gA == rimo::kPhysicsGroupRope && gB == rimo::kPhysicsGroupRope) {
        auto* ropeA = dynamic_cast<PhysicsRopeParts*>(bodyA->getNode());
        auto* ropeB = dynamic_cast<PhysicsRopeParts*>(bodyB->getNode());
        return !ropeA || !ropeB || ropeA->getScenePartsId() != ropeB->getScenePartsId();
    }
    if (pick(shapeA, shapeB, rimo::kPhysicsGroupRope, mine, other)) {
        if (auto* rope = dynamic_cast<PhysicsRopeParts*>(mine->getBody()->getNode())) {
            rope->setIsContacting(true);
            if (rope->isIgnoreBody(other->getBody())) return false;
        }
    }
    if (pick(shapeA, shapeB, rimo::kPhysicsGroupSlope, mine, other) && other->getGroup() > 0) {
        auto* slope = dynamic_cast<rimo::Slope*>(mine->getBody()->getNode());
        return !slope || checkPassSlope(slope, shapeCenter(other));
    }
    if (pick(shapeA, shapeB, rimo::kPhysicsGroupTileWall, mine, other) && other->getGroup() > 0) {
        if (mine->getType() != PhysicsShape::Type::EDGESEGMENT) return true;
        return checkPassTile(mine, shapeCenter(other));
    }
    if (pick(shapeA, shapeB, rimo::kPhysicsGroupObject, mine, other) && other->getGroup() == rimo::kPhysicsGroupPart) {
        if (Object* object = objectOf(mine->getBody())) {
            // The engine's normal points from the pair's first shape to its second: the record keeps it
            // pointing from the object to the part, whichever came first.
            const Vec2 normal = contact.getContactData()->normal;
            addHitPhysicsObjData(object, other->getBody(), mine == shapeA ? normal : -normal);
        }
    }
    return true;
}

bool GameManager::onContactPreSolveCallback(PhysicsContact& /*contact*/, PhysicsContactPreSolve& /*solve*/) {
    return true;
}

void GameManager::onContactSeparateCallback(PhysicsContact& contact) {
    PhysicsShape* shapeA = contact.getShapeA();
    PhysicsShape* shapeB = contact.getShapeB();
    if (!shapeA || !shapeB) return;
    PhysicsShape* mine = nullptr;
    PhysicsShape* other = nullptr;
    if (!pick(shapeA, shapeB, rimo::kPhysicsGroupObject, mine, other) || other->getGroup() != rimo::kPhysicsGroupPart)
        return;
    removeHitPhysicsObjData(objectOf(mine->getBody()), other->getBody());
}
