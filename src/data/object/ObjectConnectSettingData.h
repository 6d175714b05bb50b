// An object attached to an object of the type at a connection point of its animation, while its switch is
// on (the object's own switch objectSwitchId when objectSwitch is set, else the common switch
// systemSwitchId; -1 always on).
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectConnectSettingData : public cocos2d::Ref {
public:
    enum EnumPositionType : int {};

    static ObjectConnectSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // The object type attached.
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(bool, objectSwitch, ObjectSwitch)
    RIMO_PROPERTY(int, objectSwitchId, ObjectSwitchId)
    RIMO_PROPERTY(int, systemSwitchId, SystemSwitchId)
    RIMO_PROPERTY(EnumPositionType, positionType, PositionType)
    RIMO_PROPERTY(int, connectionId, ConnectionId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(bool, childObject, ChildObject)
    RIMO_PROPERTY(bool, setDirectionToConnectObjectDirection, SetDirectionToConnectObjectDirection)
    // Drawn below the object.
    RIMO_PROPERTY(bool, lowerPriority, LowerPriority)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectConnectSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
