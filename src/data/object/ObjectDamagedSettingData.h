// One way an object of the type reacts to damage: a damage rate, a critical rate, the attack attribute it
// applies to, a filter effect, blinking and a sound, while its switch is on (the object's own switch
// objectSwitchId when objectSwitch is set, else the common switch systemSwitchId; -1 always on).
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/FilterEffect.h"

namespace rimo::data {

class ObjectDamagedSettingData : public cocos2d::Ref {
public:
    static ObjectDamagedSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(bool, damagedRateFlag, DamagedRateFlag)
    // Percent.
    RIMO_PROPERTY(int, damagedRate, DamagedRate)
    RIMO_PROPERTY(cocos2d::__String*, damagedScript, DamagedScript)
    RIMO_PROPERTY(bool, critical, Critical)
    // Percent.
    RIMO_PROPERTY(int, criticalRate, CriticalRate)
    // 0 any attribute, 1 a preset, 2 a value.
    RIMO_PROPERTY(int, attributeType, AttributeType)
    RIMO_PROPERTY(int, attributePresetId, AttributePresetId)
    RIMO_PROPERTY(int, attributeValue, AttributeValue)
    RIMO_PROPERTY(bool, attributeEqual, AttributeEqual)
    RIMO_PROPERTY(double, duration300, Duration300)
    RIMO_PROPERTY(bool, filterEffectFlag, FilterEffectFlag)
    // Read only when the flag is set; null otherwise.
    RIMO_PROPERTY(FilterEffect*, filterEffect, FilterEffect)
    RIMO_PROPERTY(bool, wink, Wink)
    RIMO_PROPERTY(int, winkInterval300, WinkInterval300)
    RIMO_PROPERTY(bool, playSe, PlaySe)
    RIMO_PROPERTY(int, seId, SeId)
    RIMO_PROPERTY(bool, objectSwitch, ObjectSwitch)
    RIMO_PROPERTY(int, objectSwitchId, ObjectSwitchId)
    RIMO_PROPERTY(int, systemSwitchId, SystemSwitchId)
    RIMO_TEXT_CHARS(name, Name)
    RIMO_TEXT_CHARS(damagedScript, DamagedScript)

protected:
    ObjectDamagedSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
