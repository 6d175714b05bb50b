/*
 * Builds a pin's node from its record, gives it its outline picture once, and leaves its placing
 * on each update to forceFollowPhysics.
 */
#include "collision/PhysicsPin.h"

#include "physics/PhysicsBody.h"

using namespace cocos2d;

namespace rimo {

PhysicsPin* PhysicsPin::create(data::PhysicsPartData* part, int layerId) {
    return data::finishCreate(new (std::nothrow) PhysicsPin(), [&](PhysicsPin* pin) { return pin->init(part, layerId); });
}

bool PhysicsPin::init(data::PhysicsPartData* part, int layerId) {
    auto* data = part ? dynamic_cast<data::PhysicsPinData*>(part->getPhysicsData()) : nullptr;
    // The cast gives null for a null part, for missing data and for another kind of record, so in
    // these cases initPart never runs.
    if (!data || !initPart(part, layerId, "Pin")) return false;
    setPhysicsData(data);
    const float w = static_cast<float>(data->getWidth()), h = static_cast<float>(data->getHeight());
    setContentSize(Size(w, h));
    drawBoxOutline(data, w, h, "img/pin_tex.png");
    return true;
}

void PhysicsPin::update(float /*dt*/) {
    forceFollowPhysics();
}

void PhysicsPin::clear() {
    PhysicsBase::clear();
    setPhysicsData(nullptr);
}

} // namespace rimo
