// A spring: the picture stretched and turned every frame between the two ends of the engine spring joint the
// scene layer made; it leaves the node tree once that joint is destroyed. It has no body of its own.
#pragma once

#include "base/RefPtr.h"
#include "collision/PhysicsBase.h"
#include "physics/PhysicsJoint.h"

namespace rimo {

class PhysicsSpring : public PhysicsBase {
public:
    // Null when the part's record is not a spring record.
    static PhysicsSpring* create(data::PhysicsPartData* part, int layerId, cocos2d::PhysicsJointSpring* joint);

    RIMO_PROPERTY(data::PhysicsSpringData*, physicsData, PhysicsData)

public:
    cocos2d::PhysicsJointSpring* getJoint() const { return _joint.get(); }
    // The spring's length along its local height.
    void setUp(float length);
    void update(float dt) override;
    void clear() override;

protected:
    PhysicsSpring() = default;
    bool init(data::PhysicsPartData* part, int layerId, cocos2d::PhysicsJointSpring* joint);

private:
    // Held so that a joint the world has destroyed is seen as destroyed, never read after it is freed.
    cocos2d::RefPtr<cocos2d::PhysicsJointSpring> _joint;
    float _drawnLength = 0.0f;
};

} // namespace rimo
