// The solid physics parts: a disk (a circle, or a 36-point ellipse when width and height differ) and a
// rectangle, each one dynamic body of group 2 that the world moves. The scene layer places the node.
// Mass at or below 0 becomes 0.01. Moments: a disk (a² + b²) · m / 4 with half-axes a and b; a rectangle
// (w² + h²) · m / 3.
#pragma once

#include "collision/PhysicsBase.h"
#include "data/project/PhysicsPartData.h"

namespace rimo {

class PhysicsDisk : public PhysicsBase {
public:
    static constexpr int CIRCLE_POINT_MAX = 36;
    // Null when the part's record is not a disk record.
    static PhysicsDisk* create(data::PhysicsPartData* part, int layerId);

    RIMO_PROPERTY(data::PhysicsDiskData*, physicsData, PhysicsData)

public:
    void clear() override;

protected:
    PhysicsDisk() = default;
    virtual bool init(data::PhysicsPartData* part, int layerId);
    // Name, part id, priority, layer, anchor and data; false for a record that is not a disk record.
    bool initCommon(data::PhysicsPartData* part, int layerId, const char* name);
};

class PhysicsRectangle : public PhysicsDisk {
public:
    static PhysicsRectangle* create(data::PhysicsPartData* part, int layerId);

protected:
    PhysicsRectangle() = default;
    bool init(data::PhysicsPartData* part, int layerId) override;
};

} // namespace rimo
