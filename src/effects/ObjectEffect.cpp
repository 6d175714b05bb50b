/*
 * Two-step creation of an effect record: create allocates without throwing, then init stores the
 * setting and touches nothing else.
 */
#include "effects/ObjectEffect.h"

#include <new>

namespace rimo {

ObjectEffect* ObjectEffect::create(data::ObjectEffectSettingData* setting) {
    return data::finishCreate(new (std::nothrow) ObjectEffect(), [&](ObjectEffect* e) { return e->init(setting); });
}

bool ObjectEffect::init(data::ObjectEffectSettingData* setting) {
    setEffectSettingData(setting);
    return true;
}

} // namespace rimo
