// A pin: the picture at a point where the scene layer fixes two bodies together (or makes one static). It
// has no body of its own; the layer places it on the body it holds.
#pragma once

#include "collision/PhysicsBase.h"
#include "data/project/PhysicsPartData.h"
#include "physics/PhysicsBody.h"

namespace rimo {

class PhysicsPin : public PhysicsBase {
public:
    // Null when the part's record is not a pin record.
    static PhysicsPin* create(data::PhysicsPartData* part, int layerId);

    RIMO_PROPERTY(data::PhysicsPinData*, physicsData, PhysicsData)

public:
    void clear() override;
    void update(float dt) override;

protected:
    PhysicsPin() = default;
    bool init(data::PhysicsPartData* part, int layerId);
};

} // namespace rimo
