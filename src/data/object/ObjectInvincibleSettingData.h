// One way an object of the type becomes invincible: for how long, with which filter effect, blinking and
// music, while its switch is on (the object's own switch objectSwitchId when objectSwitch is set, else the
// common switch systemSwitchId; -1 always on). Times whose names end in 300 are in 1/300 s.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/FilterEffect.h"

namespace rimo::data {

class ObjectInvincibleSettingData : public cocos2d::Ref {
public:
    static ObjectInvincibleSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, infinite, Infinite)
    RIMO_PROPERTY(bool, filterEffectFlag, FilterEffectFlag)
    // Always read, whether or not the flag is set.
    RIMO_PROPERTY(FilterEffect*, filterEffect, FilterEffect)
    RIMO_PROPERTY(bool, wink, Wink)
    RIMO_PROPERTY(int, winkInterval300, WinkInterval300)
    RIMO_PROPERTY(bool, finishWink, FinishWink)
    RIMO_PROPERTY(int, finishWinkInterval300, FinishWinkInterval300)
    RIMO_PROPERTY(int, finishWinkDuration300, FinishWinkDuration300)
    RIMO_PROPERTY(bool, wallAreaAttack, WallAreaAttack)
    RIMO_PROPERTY(bool, playBgm, PlayBgm)
    RIMO_PROPERTY(int, bgmId, BgmId)
    RIMO_PROPERTY(bool, objectSwitch, ObjectSwitch)
    RIMO_PROPERTY(int, objectSwitchId, ObjectSwitchId)
    RIMO_PROPERTY(int, systemSwitchId, SystemSwitchId)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectInvincibleSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
