// An effect animation or a particle shown with an object of the type while its switch is on. The switch is
// the object's own switch objectSwitchId when objectSwitch is set, else the common switch systemSwitchId;
// an id of -1 means always on.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectEffectSettingData : public cocos2d::Ref {
public:
    // Whether effectId or particleId is shown.
    enum EnumAnimationType : int {};
    enum EnumPositionType : int {};

    static ObjectEffectSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(EnumAnimationType, animationType, AnimationType)
    RIMO_PROPERTY(int, effectId, EffectId)
    RIMO_PROPERTY(int, particleId, ParticleId)
    RIMO_PROPERTY(bool, objectSwitch, ObjectSwitch)
    RIMO_PROPERTY(int, objectSwitchId, ObjectSwitchId)
    RIMO_PROPERTY(int, systemSwitchId, SystemSwitchId)
    RIMO_PROPERTY(EnumPositionType, positionType, PositionType)
    // Connection point of the object's animation.
    RIMO_PROPERTY(int, connectionId, ConnectionId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_PROPERTY(int, dispDuration300, DispDuration300)
    RIMO_PROPERTY(bool, dispDurationUnlimited, DispDurationUnlimited)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectEffectSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
