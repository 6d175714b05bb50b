/*
 * Pushes bodies by casting a bundle of rays through the physics world on every active frame.
 * update first moves the part to its connected target, then settles whether it is switched on,
 * fills one PhysicsForceRay and casts along each entry of rays(). The static callbacks get that
 * struct back, look up the hit body's owner and layer, and apply a share of the strength at the
 * contact point. Explosions give impulses and stop at the bodies they hit; attraction gives
 * continuous forces and passes through them.
 */
#include "collision/PhysicsForces.h"

#include <algorithm>
#include <cmath>

#include "2d/Scene.h"
#include "base/Director.h"
#include "data/object/PlaySwitchData.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

using namespace cocos2d;

namespace rimo {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

Vec2 unit(float degrees) {
    return Vec2(std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree));
}

// The body an owner is compared through (the connected target), the owner's layer, and whether it is an
// object whose physics follows its connected parts.
struct Owner {
    Node* compared = nullptr;
    int layerId = 0;
    bool followsConnected = false;
};

// An object's body sits on a child node, so the layer is asked of the parent while the carrier
// test compares the child itself. Without a control source the layer stays 0, which matches no
// valid layer id, so such objects are not pushed.
Owner ownerOf(PhysicsShape* shape, const PhysicsForceRay* ray) {
    Owner owner;
    PhysicsBody* body = shape->getBody();
    Node* node = body ? body->getNode() : nullptr;
    const int group = shape->getGroup();
    if (group == kPhysicsGroupObject || group == kPhysicsGroupFollowObject) {
        owner.compared = node;
        Node* object = node ? node->getParent() : nullptr;
        if (object && ray->control) {
            owner.layerId = ray->control->getObjectLayerId(object);
            owner.followsConnected = ray->control->getFollowConnectedPhysics(object);
        }
    } else if (auto* part = dynamic_cast<PhysicsBase*>(node)) {
        owner.compared = part;
        owner.layerId = part->getLayerId();
    }
    return owner;
}

// A push in world axes at a world point, handed to the body in its own axes.
void push(PhysicsBody* body, const Vec2& worldPush, const Vec2& worldPoint, bool impulse) {
    // Subtracting two converted points cancels the body's position and leaves its rotation: for a
    // body turned 90 degrees counterclockwise, a world push of (10, 0) becomes (0, -10).
    const Vec2 local = body->world2Local(worldPoint);
    const Vec2 localPush = body->world2Local(worldPoint + worldPush) - local;
    if (impulse)
        body->applyImpulse(localPush, local);
    else
        body->applyForce(localPush, local);
}

// An exact comparison: a contact at the very end of the ray counts as no hit, and both callbacks
// let the ray go on.
bool atRayEnd(const PhysicsRayCastInfo& info) {
    return info.contact == info.end;
}

// The layer a static body's node is on: tiles and slopes keep their layer's bit as their category.
bool onLayer(PhysicsShape* shape, int layerId) {
    return layerId >= 1 && layerId <= 31 && (shape->getCategoryBitmask() & PhysicsBase::layerBit(layerId)) != 0;
}

} // namespace

// ------------------------------------------------------------------------------------------------ shared

PhysicsForcePart::PhysicsForcePart() {
    _isFan.set(false);
    _connectedInitAngle.set(0.0f);
    _forceDistance.set(0.0f);
}

bool PhysicsForcePart::initForce(data::PhysicsPartData* part, data::PhysicsForceBaseData* force,
                                 data::SceneData* sceneData, int layerId, const char* name, double distance,
                                 bool infinite) {
    if (!force || !initPart(part, layerId, name)) return false;
    _force = force;
    // A parallel band needs both a nonzero range type and a limited direction. Without the limit
    // the part is a fan, which rays() opens to the full 360 degrees.
    setIsFan(!(static_cast<int>(force->getrangeType()) != 0 && force->getLimitDirectionRange()));
    float reach = static_cast<float>(distance);
    if (infinite) {
        // The larger scene side replaces the given distance: a 1280 x 720 view with 2 x 3 screens
        // gives max(2560, 2160) = 2560. Without scene data one screen is assumed.
        const Size visible = Director::getInstance()->getVisibleSize();
        const float horz = sceneData ? static_cast<float>(sceneData->getHorzScreenCount()) : 1.0f;
        const float vert = sceneData ? static_cast<float>(sceneData->getVertScreenCount()) : 1.0f;
        reach = std::max(visible.width * horz, visible.height * vert);
    }
    setForceDistance(reach);
    return true;
}

void PhysicsForcePart::clear() {
    PhysicsBase::clear();
    setConnectedTarget(nullptr);
    _control = nullptr;
}

PhysicsWorld* PhysicsForcePart::getPhysicsWorldOfScene() {
    // A world set on the part takes precedence; otherwise the result is null while the node is in
    // no scene.
    if (_world) return _world;
    Scene* scene = getScene();
    return scene ? scene->getPhysicsWorld() : nullptr;
}

void PhysicsForcePart::followConnectedTarget() {
    Node* target = getConnectedTarget();
    if (!target) return;
    // Node rotation is clockwise, the formula counterclockwise, hence the minus: anchor (10, 0) on
    // a target turned by 90 lands at (0, -10) from it.
    const float radians = -target->getRotation() * kRadiansPerDegree;
    const Vec2 a = getConnectedAnchor();
    setPosition(target->getPosition() + Vec2(a.x * std::cos(radians) - a.y * std::sin(radians),
                                             a.x * std::sin(radians) + a.y * std::cos(radians)));
}

int PhysicsForcePart::forceAngle() const {
    // Converts clockwise from up to counterclockwise from the x axis: direction 0 gives 90,
    // direction 90 gives 0. A target turned 30 degrees since it was connected changes 90 to 60.
    // The result may be negative, which the sine and cosine accept.
    int a = (450 - static_cast<int>(std::trunc(_force->getDirection()))) % 360;
    if (Node* target = getConnectedTarget(); target && _force->getRotateAccordingToConnectedObject())
        a = (a - static_cast<int>(std::trunc(target->getRotation() - getConnectedInitAngle()))) % 360;
    return a;
}

int PhysicsForcePart::divideCount() const {
    // Divides the strength among the rays; the minimum of 1 keeps a zero width or angle from
    // dividing by 0.
    if (!getIsFan()) return std::max(static_cast<int>(std::trunc(_force->getBandWidth())), 1);
    const int n = _force->getLimitDirectionRange() ? std::abs(static_cast<int>(std::trunc(_force->getFanAngle()))) : 360;
    return std::max(n, 1);
}

std::vector<PhysicsForcePart::Ray> PhysicsForcePart::rays() const {
    std::vector<Ray> out;
    const int a = forceAngle();
    if (!getIsFan()) {
        const int w = static_cast<int>(std::trunc(_force->getBandWidth()));
        if (w < 0) return out;
        const Vec2 d = unit(static_cast<float>(a));
        const Vec2 p(-d.y, d.x);
        // Parallel rays one unit apart, from the left of the direction to the right: width 4 gives
        // offsets 2 to -2, width 5 gives 2 to -3. Width 0 still gives one ray.
        for (int i = 0, k = w / 2; i <= w; ++i, --k)
            out.push_back({p * static_cast<float>(k), d});
        return out;
    }
    // A fan no wider than a full turn.
    const int n = std::min(_force->getLimitDirectionRange() ? std::abs(static_cast<int>(std::trunc(_force->getFanAngle()))) : 360, 360);
    // One ray per degree, both edges included: angle 90 around direction 90 covers 45 to 135.
    for (int j = 0; j <= n; ++j)
        out.push_back({Vec2::ZERO, unit(static_cast<float>(a - n / 2 + j))});
    return out;
}

bool PhysicsForcePart::isAnySwitchOn(int switchId, int objectId, int qualifierId) {
    if (switchId <= 0 || !_control) return false;
    __Array* switches = _control->getSwitches(switchId, objectId, qualifierId, getRootObject());
    if (!switches) return false;
    for (Ref* entry : *switches) {
        // A null entry ends the search; entries of another class are skipped.
        if (!entry) break;
        auto* play = dynamic_cast<data::PlaySwitchData*>(entry);
        if (play && play->getValue()) return true;
    }
    return false;
}

// ------------------------------------------------------------------------------------------------ explosion

PhysicsExprosion::PhysicsExprosion() {
    _isActive.set(false);
    _isActiveOnce.set(false);
    _duration300.set(0.0f);
}

PhysicsExprosion* PhysicsExprosion::create(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId) {
    return data::finishCreate(new (std::nothrow) PhysicsExprosion(), [&](PhysicsExprosion* node) {
        auto* data = part ? dynamic_cast<data::PhysicsExplosionData*>(part->getPhysicsData()) : nullptr;
        if (!data || !node->initForce(part, data, sceneData, layerId, "explosion", data->getEffectiveDistance(),
                                      data->getEffectiveInfinite()))
            return false;
        node->setPhysicsData(data);
        return true;
    });
}

void PhysicsExprosion::update(float dt) {
    const data::PhysicsExplosionData* data = getPhysicsData();
    if (!data) return;
    followConnectedTarget();
    // Counts down 300 units per second. It runs before activation, so the first active frame still
    // sees the full duration.
    if (getDuration300() > 0.0f) setDuration300(std::max(getDuration300() - dt * 300.0f, 0.0f));
    if (!getIsActive()) {
        // Asked again once a blast has ended, so a switch that stays on starts the next one.
        if (data->getEnableBySwitch() && data->getSwitchId() > 0 &&
            isAnySwitchOn(data->getSwitchId(), data->getSwitchObjectId(), data->getSwitchQualifierId()))
            setIsActive(true);
        if (data->getUseVerificationKey() && _control && _control->isKeyTriggered(data->getKeyId())) setIsActive(true);
        // With neither switch nor key the blast starts by itself, and the once flag keeps it from
        // starting again.
        if (!getIsActiveOnce() && !data->getEnableBySwitch() && !data->getUseVerificationKey()) {
            setIsActive(true);
            setIsActiveOnce(true);
        }
        if (!getIsActive()) return;
        setDuration300(static_cast<float>(data->getDuration300()));
    }
    const double duration = data->getDuration300();
    // The blast grows from 0 to full strength: with duration 300 at 60 frames per second the
    // countdown drops by 5 a frame, giving 0, 5/300, 10/300 and finally 1. Durations below 1 use
    // full strength and avoid dividing by 0.
    const double factor = duration < 1.0 ? 1.0 : (duration - getDuration300()) / duration;

    PhysicsWorld* world = getPhysicsWorldOfScene();
    if (world) {
        PhysicsForceRay ray;
        ray.layerId = getLayerId();
        ray.force = static_cast<float>(data->getStrength() * factor);
        ray.distance = getForceDistance();
        ray.divideCount = divideCount();
        ray.connectedTarget = getConnectedTarget();
        ray.control = _control;
        const Vec2 position = getPosition();
        for (const Ray& r : rays()) {
            ray.direction = r.direction;
            const Vec2 start = position + r.offset;
            world->rayCast(explosionRayCastCallback, start, start + r.direction * ray.distance, &ray);
        }
    }
    // The exact test works because the countdown is clamped to 0. A duration of 0 therefore fires
    // for a single frame.
    if (getDuration300() == 0.0f) setIsActive(false);
}

bool PhysicsExprosion::explosionRayCastCallback(PhysicsWorld& /*world*/, const PhysicsRayCastInfo& info, void* data) {
    auto* ray = static_cast<PhysicsForceRay*>(data);
    PhysicsShape* shape = info.shape;
    if (!ray || !shape || atRayEnd(info)) return true;
    const int group = shape->getGroup();
    // Returning true lets the ray go on, false ends it. The carrier is passed through; another
    // body ends the ray even when its layer differs and it gets no push.
    if (group > 0) {
        const Owner owner = ownerOf(shape, ray);
        if (owner.compared && owner.compared == ray->connectedTarget) return true;
        if (owner.layerId == ray->layerId)
            push(shape->getBody(), ray->direction * (ray->force / static_cast<float>(std::max(ray->divideCount, 1))),
                 info.contact, true);
        return false;
    }
    if (group == kPhysicsGroupTileWall) {
        auto* edge = dynamic_cast<PhysicsShapeEdgeSegment*>(shape);
        if (!edge) return true;
        // Walls block from one side. An edge from (0, 0) to (10, 0) has outside (0, 1): a hit
        // normal of (0, 1) gives -1 and stops the ray on the same layer, while (0, -1) gives 1 and
        // lets it through.
        Vec2 e = edge->getPointB() - edge->getPointA();
        e.normalize();
        const Vec2 outside(-e.y, e.x);
        return !((-info.normal).dot(outside) < 0.0f && onLayer(shape, ray->layerId));
    }
    // Slopes block from either side, but only on the part's own layer.
    if (group == kPhysicsGroupSlope) return !onLayer(shape, ray->layerId);
    return true;
}

void PhysicsExprosion::clear() {
    PhysicsForcePart::clear();
    setPhysicsData(nullptr);
}

// ------------------------------------------------------------------------------------------------ attraction

PhysicsAttraction::PhysicsAttraction() {
    _isActiveAttract.set(false);
    _isActiveRepulsive.set(false);
}

PhysicsAttraction* PhysicsAttraction::create(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId) {
    return data::finishCreate(new (std::nothrow) PhysicsAttraction(), [&](PhysicsAttraction* node) {
        auto* data = part ? dynamic_cast<data::PhysicsForceData*>(part->getPhysicsData()) : nullptr;
        if (!data || !node->initForce(part, data, sceneData, layerId, "Attraction", data->getDistance(),
                                      data->getInfinite()))
            return false;
        node->setPhysicsData(data);
        // Without switch or key exactly one of the two forces runs from the start; otherwise both
        // wait for update.
        if (!data->getEnableBySwitch() && !data->getUseVerificationKey()) {
            node->setIsActiveAttract(data->getAttractiveForce());
            node->setIsActiveRepulsive(!data->getAttractiveForce());
        }
        return true;
    });
}

void PhysicsAttraction::update(float /*dt*/) {
    const data::PhysicsForceData* data = getPhysicsData();
    if (!data) return;
    followConnectedTarget();
    if (data->getEnableBySwitch()) {
        // Read anew every frame, so the force ends when its switch goes off. An id of 0 or less
        // leaves the flag as it was.
        if (data->getAttractiveForceSwitchId() > 0)
            setIsActiveAttract(isAnySwitchOn(data->getAttractiveForceSwitchId(), data->getAttractiveForceSwitchObjectId(),
                                             data->getAttractiveForceSwitchQualifierId()));
        if (data->getRepulsiveForceSwitchId() > 0)
            setIsActiveRepulsive(isAnySwitchOn(data->getRepulsiveForceSwitchId(), data->getRepulsiveForceSwitchObjectId(),
                                               data->getRepulsiveForceSwitchQualifierId()));
    }
    if (data->getUseVerificationKey() && _control) {
        // A key press only turns its flag on; releasing the key does not clear it here.
        if (_control->isKeyTriggered(data->getAttractiveForceKeyId())) setIsActiveAttract(true);
        if (_control->isKeyTriggered(data->getRepulsiveForceKeyId())) setIsActiveRepulsive(true);
    }
    if (!getIsActiveAttract() && !getIsActiveRepulsive()) return;
    PhysicsWorld* world = getPhysicsWorldOfScene();
    if (!world) return;
    PhysicsForceRay ray;
    ray.layerId = getLayerId();
    ray.force = static_cast<float>(data->getStrength());
    ray.constantForce = data->getConstantForce();
    ray.distance = getForceDistance();
    ray.divideCount = divideCount();
    ray.control = _control;
    // The carrier is never pulled, from the first ray on.
    ray.connectedTarget = getConnectedTarget();
    const Vec2 position = getPosition();
    for (const Ray& r : rays()) {
        const Vec2 start = position + r.offset;
        const Vec2 end = start + r.direction * ray.distance;
        // Both casts follow the same outward line; ray.direction holds the direction of the push,
        // not of the cast. With both flags on, a body receives both pushes.
        if (getIsActiveAttract()) {
            ray.direction = r.direction * static_cast<float>(ATTRACT_DIRECTION);
            world->rayCast(attractionRayCastCallback, start, end, &ray);
        }
        if (getIsActiveRepulsive()) {
            ray.direction = r.direction * static_cast<float>(REPULSIVE_DIRECTION);
            world->rayCast(attractionRayCastCallback, start, end, &ray);
        }
    }
}

bool PhysicsAttraction::attractionRayCastCallback(PhysicsWorld& /*world*/, const PhysicsRayCastInfo& info, void* data) {
    auto* ray = static_cast<PhysicsForceRay*>(data);
    PhysicsShape* shape = info.shape;
    if (!ray || !shape || atRayEnd(info)) return true;
    // Walls, slopes and anchors end the ray whatever their layer or side, unlike in the explosion.
    if (shape->getGroup() <= 0) return false;
    const Owner owner = ownerOf(shape, ray);
    if (owner.compared && owner.compared == ray->connectedTarget) return true;
    if (owner.followsConnected) return true;
    if (owner.layerId == ray->layerId) {
        float factor = 1.0f;
        // Fades linearly with distance unless the force is constant: a contact at 50 of 200 gets
        // 0.75. A distance of 0 skips the division.
        if (!ray->constantForce && ray->distance > 0.0f)
            factor = std::min(1.0f - info.start.distance(info.contact) / ray->distance, 1.0f);
        push(shape->getBody(),
             ray->direction * (ray->force * factor / static_cast<float>(std::max(ray->divideCount, 1))), info.contact,
             false);
    }
    return true;
}

void PhysicsAttraction::clear() {
    PhysicsForcePart::clear();
    // With the record gone update returns at its first test, so no more rays are cast.
    setPhysicsData(nullptr);
}

} // namespace rimo
