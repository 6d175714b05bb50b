/*
 * Builds the node, outline and physics body of a disk or rectangle part from its record. create
 * runs init, which checks the part's type, lets initCommon store the record, draws the outline,
 * picks a body shape from the sizes and passes it to attachBody. attachBody reads the record and
 * layer back from the node, so initCommon has to succeed first.
 */
#include "collision/PhysicsDisk.h"

#include <cmath>

#include "physics/PhysicsBody.h"

using namespace cocos2d;

namespace rimo {

namespace {

float partMass(double mass) {
    return mass > 0.0 ? static_cast<float>(mass) : 0.01f;
}

PhysicsMaterial partMaterial(const data::PhysicsDiskData* data) {
    return PhysicsMaterial(static_cast<float>(data->getDensity()), static_cast<float>(data->getRepulsion()),
                           static_cast<float>(data->getFriction()));
}

// Attaches the body and gives it its kind; parts are moved by the world, never by their own schedule.
void attachBody(PhysicsDisk* part, PhysicsBody* body, float mass, float moment) {
    const data::PhysicsDiskData* data = part->getPhysicsData();
    // Replaces the mass the engine worked out from density and area when the shape was added.
    body->setMass(mass);
    body->setMoment(moment);
    body->setLinearDamping(0.0f);
    body->setAngularDamping(0.0f);
    PhysicsBase::setBodyKind(body, kPhysicsGroupPart, part->getLayerId(), data->getNonCollisionGroup());
    part->setPhysicsBody(body);
    // Attaching a body as a component can schedule the node's update, so this has to come after
    // setPhysicsBody.
    part->unscheduleUpdate();
    part->setRotation(static_cast<float>(data->getRotation()));
}

} // namespace

PhysicsDisk* PhysicsDisk::create(data::PhysicsPartData* part, int layerId) {
    auto* node = new PhysicsDisk();
    if (node->init(part, layerId)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool PhysicsDisk::initCommon(data::PhysicsPartData* part, int layerId, const char* name) {
    auto* data = part ? dynamic_cast<data::PhysicsDiskData*>(part->getPhysicsData()) : nullptr;
    if (!data || !initPart(part, layerId, name)) return false;
    setPhysicsData(data);
    return true;
}

bool PhysicsDisk::init(data::PhysicsPartData* part, int layerId) {
    // Rectangles use the same record class, so the cast in initCommon can't tell the two apart;
    // the part's type does.
    if (!part || part->getType() != data::PhysicsPartData::EnumPhysicsType::Disk) return false;
    if (!initCommon(part, layerId, "Disk")) return false;
    const data::PhysicsDiskData* data = getPhysicsData();
    const float a = static_cast<float>(data->getWidth()) * 0.5f;
    const float b = static_cast<float>(data->getHeight()) * 0.5f;
    setContentSize(Size(a * 2.0f, b * 2.0f));

    // Steps of 10 degrees around the centre, as the body needs them; point 9 is (0, b) at scale 1.
    // The copy for drawing is shifted by (a, b), because node coordinates start at the lower left
    // corner.
    std::vector<Vec2> points;
    for (int i = 0; i < CIRCLE_POINT_MAX; ++i) {
        const float angle = 10.0f * i * 0.017453292f;
        points.emplace_back(getScaleX() * a * std::cos(angle), getScaleY() * b * std::sin(angle));
    }
    std::vector<Vec2> drawn;
    for (const Vec2& p : points)
        drawn.push_back(p + Vec2(a, b));
    drawOutline(drawn, data, "");

    const PhysicsMaterial material = partMaterial(data);
    // A disk of no size still gets a body, so that joints have something to hold.
    PhysicsBody* body = a == b && a > 0.0f ? PhysicsBody::createCircle(a, material)
                        : a > 0.0f && b > 0.0f ? PhysicsBody::createPolygon(points.data(), CIRCLE_POINT_MAX, material)
                                               : PhysicsBody::create();
    const float mass = partMass(data->getMass());
    // For a circle this is the solid disk's m * r² / 2: radius 20 and mass 2 give 800 * 2 / 4 =
    // 400.
    attachBody(this, body, mass, (a * a + b * b) * mass / 4.0f);
    return true;
}

void PhysicsDisk::clear() {
    PhysicsBase::clear();
    setPhysicsData(nullptr);
}

PhysicsRectangle* PhysicsRectangle::create(data::PhysicsPartData* part, int layerId) {
    auto* node = new PhysicsRectangle();
    if (node->init(part, layerId)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool PhysicsRectangle::init(data::PhysicsPartData* part, int layerId) {
    if (!part || part->getType() != data::PhysicsPartData::EnumPhysicsType::Rectangle) return false;
    if (!initCommon(part, layerId, "Rectangle")) return false;
    const data::PhysicsDiskData* data = getPhysicsData();
    const float w = static_cast<float>(data->getWidth());
    const float h = static_cast<float>(data->getHeight());
    setContentSize(Size(w, h));
    drawBoxOutline(data, w, h, "");
    PhysicsBody* body = w > 0.0f && h > 0.0f ? PhysicsBody::createBox(Size(w, h), partMaterial(data))
                                             : PhysicsBody::create();
    const float mass = partMass(data->getMass());
    // Takes full sides where the disk takes half-axes: 30 x 40 with mass 3 gives 2500 * 3 / 3 =
    // 2500.
    attachBody(this, body, mass, (w * w + h * h) * mass / 3.0f);
    return true;
}

} // namespace rimo
