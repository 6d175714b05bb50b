/*
 * Runs the two kinds of temporary invincibility an object can have and works out the blinking that
 * goes with them, in units of 1/300 s. The one after damage is begun by a call to start and ends
 * itself in update when its time is up. The other is led by a switch gate that update asks for on
 * every frame, and it brings a filter effect and its own music along. Both reach the object only
 * through the DamageHost given to init, which must outlive them as they keep a plain pointer.
 */
#include "object/ObjectInvincible.h"

#include <new>

#include "data/object/PlayObjectData.h"

namespace rimo {

namespace {

// The shown phase of a blink at time t (1/300 s) with the interval w. An interval of 0 has no phases: the
// object stays shown rather than taking a remainder by 0.
bool blinkShown(int t, int w) {
    if (w == 0) return true;
    // Shown in the first half of each interval: with w = 10, t from 0 to 4 is shown and 5 to 9
    // hidden. An odd interval has the longer hidden part, 2 shown and 3 hidden for w = 5.
    return (t % w) < w / 2;
}

} // namespace

ObjectDamageInvincible* ObjectDamageInvincible::create(DamageHost* host) {
    auto* ret = new (std::nothrow) ObjectDamageInvincible();
    if (ret && ret->init(host)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ObjectDamageInvincible::init(DamageHost* host) {
    if (!host || !host->getDamageObjectData()) return false;
    _host = host;
    setObjectData(host->getDamageObjectData());
    return true;
}

// A start by switch grants invincibility in any case, one by damage only if the object's data says
// so. Calling it again begins the time anew.
bool ObjectDamageInvincible::start(bool bySwitch) {
    _invincible = bySwitch ? true : getObjectData()->getInvincibleOnDamaged();
    _elapsed300 = 0;
    _switchDamageInvincible = bySwitch;
    _active = true;
    // Hidden from the start when blinking is on.
    _blink = !getObjectData()->getWinkWhenInvincible();
    return true;
}

void ObjectDamageInvincible::end() {
    _invincible = false;
    _active = false;
    // Only a run started by the switch turns the switch off again; a run after damage leaves it
    // alone.
    if (_switchDamageInvincible) {
        if (data::PlayObjectData* play = _host->getDamagePlayObjectData())
            play->setSystemSwitchData(data::InvincibleId, false);
        _switchDamageInvincible = false;
    }
}

void ObjectDamageInvincible::update(float dt) {
    if (!_active) return;
    data::ObjectData* type = getObjectData();
    data::PlayObjectData* play = _host->getDamagePlayObjectData();
    data::PlayVariableData* duration = play ? play->getVariableData(data::InvincibleDurationId) : nullptr;
    // The variable holds seconds, so 1 becomes 300; a missing one counts as 0. The comparison is
    // strict: at exactly 300 the invincibility still holds.
    const double limit300 = (duration ? duration->getValue() : 0.0) * 300.0;
    if (!type->getInvincibleOnDamaged() || _elapsed300 > limit300) end();
    if (type->getWinkWhenInvincible() && _invincible) {
        const int w = type->getWinkInterval300();
        // The damage invincibility's own rule: an interval of 0 gives the hidden phase throughout.
        _blink = (w != 0 ? _elapsed300 % w : 0) < w / 2;
    }
    _elapsed300 += static_cast<int>(dt * 300.0f);
}

ObjectInvincible* ObjectInvincible::create(DamageHost* host, data::ObjectInvincibleSettingData* setting) {
    auto* ret = new (std::nothrow) ObjectInvincible();
    if (ret && ret->init(host, setting)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ObjectInvincible::init(DamageHost* host, data::ObjectInvincibleSettingData* setting) {
    if (!host || !setting) return false;
    _host = host;
    setInvincibleSettingData(setting);
    setVisible(true);
    setBgmIdList(nullptr);
    _executing = false;
    _elapsed = 0.0f;
    return true;
}

bool ObjectInvincible::isWallAreaAttack() const {
    return _executing && getInvincibleSettingData()->getWallAreaAttack();
}

// update calls this on each frame with an open gate, so the guard is what keeps the time from
// restarting and the music from being paused again.
void ObjectInvincible::start() {
    if (_executing) return;
    _executing = true;
    _elapsed = 0.0f;
    data::ObjectInvincibleSettingData* s = getInvincibleSettingData();
    if (s->getFilterEffectFlag()) _host->applyDamageFilterEffect(s->getFilterEffect(), true);
    if (s->getPlayBgm() && s->getBgmId() >= 0) {
        // The other music is paused before the own one starts, so that the list kept for end does
        // not include it.
        setBgmIdList(_host->pauseDamageBgms());
        _host->playDamageBgm(s->getBgmId());
    }
}

void ObjectInvincible::end() {
    if (!_executing) return;
    _executing = false;
    setVisible(true);
    data::ObjectInvincibleSettingData* s = getInvincibleSettingData();
    if (s->getFilterEffectFlag()) _host->applyDamageFilterEffect(s->getFilterEffect(), false);
    if (cocos2d::__Array* paused = getBgmIdList()) {
        _host->resumeDamageBgms(paused);
        setBgmIdList(nullptr);
    }
    if (s->getPlayBgm() && s->getBgmId() >= 0) _host->stopDamageBgm(s->getBgmId());
    // Closes the gate as well; if it stayed open after the time ran out, the next update would
    // start everything again.
    _host->setDamageSwitchGateOff(s->getObjectSwitch(), s->getObjectSwitchId(), s->getSystemSwitchId());
}

void ObjectInvincible::update(float dt) {
    data::ObjectInvincibleSettingData* s = getInvincibleSettingData();
    if (_host->isDamageSwitchGateOpen(s->getObjectSwitch(), s->getObjectSwitchId(), s->getSystemSwitchId()))
        start();
    else
        end();
    if (!_executing) return;
    // With a duration of 300 and a finishing blink of 60 the total is 360: the normal blink covers
    // t below 300, the finishing one 300 to 359. An infinite setting has only the normal blink and
    // ends through its gate.
    const double total =
        static_cast<double>(s->getDuration300()) + (s->getFinishWink() ? s->getFinishWinkDuration300() : 0);
    // Float seconds times 300 in float, as every object timer counts: six frames of 1/60 s make exactly 30.
    const float elapsed300 = _elapsed * 300.0f;
    if (elapsed300 > total && !s->getInfinite()) {
        end();
        return;
    }
    bool visible = true;
    const int t = static_cast<int>(elapsed300);
    if (s->getWink() && (t < s->getDuration300() || s->getInfinite())) visible = blinkShown(t, s->getWinkInterval300());
    if (!s->getInfinite() && s->getFinishWink() && s->getDuration300() <= t && t < total)
        visible = blinkShown(t, s->getFinishWinkInterval300());
    setVisible(visible);
    // Added last, so the first frame after start is judged at time 0.
    _elapsed += dt;
}

} // namespace rimo
