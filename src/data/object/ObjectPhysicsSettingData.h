// How an object of the type takes part in physics.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectPhysicsSettingData : public cocos2d::Ref {
public:
    static ObjectPhysicsSettingData* create(const JsonValue& json);

    // The object is moved by physics.
    RIMO_PROPERTY(bool, physicsAffected, PhysicsAffected)
    // The object pushes physics parts.
    RIMO_PROPERTY(bool, affectPhysics, AffectPhysics)
    RIMO_PROPERTY(bool, followConnectedPhysics, FollowConnectedPhysics)
    RIMO_PROPERTY(int, templateId, TemplateId)
    RIMO_PROPERTY(double, density, Density)
    RIMO_PROPERTY(double, mass, Mass)
    RIMO_PROPERTY(double, friction, Friction)
    RIMO_PROPERTY(double, repulsion, Repulsion)
    // Engine integers.
    RIMO_PROPERTY(cocos2d::__Array*, nonCollisionGroup, NonCollisionGroup)

protected:
    ObjectPhysicsSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
