// A physics part placed in a scene, or attached to an object type or a placed object: the head fields it
// needs and the settings record that its type selects.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/PhysicsBaseData.h"
#include "data/project/PhysicsForceBaseData.h"

namespace rimo::data {

class PhysicsPartData : public cocos2d::Ref {
public:
    enum class EnumPhysicsType : int {
        Disk = 0,
        Rectangle = 1,
        Pin = 2,
        Rope = 3,
        Spring = 4,
        Axis = 5,
        Explosion = 6,
        Force = 7
    };

    // Null (and a line in the log) when "id", "partType", "layerIndex", "name", "priority" or "type" is
    // missing. A settings record that can't be read leaves physicsData null.
    static PhysicsPartData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(bool, partType, PartType)
    // The layer id minus 1.
    RIMO_PROPERTY(int, layerIndex, LayerIndex)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // Drawing order in the layer; also the key in a placed object's physics part list.
    RIMO_PROPERTY(int, priority, Priority)
    RIMO_PROPERTY(int, dispPriority, DispPriority)
    RIMO_PROPERTY(EnumPhysicsType, type, Type)
    // A PhysicsDiskData, PhysicsRectangleData, PhysicsPinData, PhysicsRopeData, PhysicsSpringData,
    // PhysicsAxisData, PhysicsExplosionData or PhysicsForceData by type; null for another type.
    RIMO_PROPERTY(cocos2d::Ref*, physicsData, PhysicsData)
    RIMO_TEXT_CHARS(name, Name)

protected:
    PhysicsPartData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
