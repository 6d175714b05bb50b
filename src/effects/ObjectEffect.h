// What an object keeps for one effect setting of its type: the setting, its switch's value this frame and
// the frame before (the edges start and stop the show), and the effect animation or particle group it
// shows for it.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectEffectSettingData.h"
#include "effects/EffectAnimation.h"
#include "effects/ParticleGroup.h"

namespace rimo {

class ObjectEffect : public cocos2d::Ref {
public:
    static ObjectEffect* create(data::ObjectEffectSettingData* setting);
    virtual bool init(data::ObjectEffectSettingData* setting);

    RIMO_PROPERTY(data::ObjectEffectSettingData*, effectSettingData, EffectSettingData)
    RIMO_PROPERTY(bool, switchValueOld, SwitchValueOld)
    RIMO_PROPERTY(bool, switchValue, SwitchValue)
    RIMO_PROPERTY(EffectAnimation*, effectAnimation, EffectAnimation)
    RIMO_PROPERTY(ParticleGroup*, particleGroup, ParticleGroup)

protected:
    ObjectEffect() = default;
};

} // namespace rimo
