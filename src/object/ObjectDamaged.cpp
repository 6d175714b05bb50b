/*
 * Computes what a blow costs its victim and plays the reaction to it. A random attack, perhaps
 * raised by a critical hit, is scaled by the victim's varied rate, and applyDamage books the
 * result. ObjectDamaged does this for one setting: getDamage computes, start begins the reaction,
 * update times it and end clears it. Its effects reach the object through the DamageHost, a plain
 * pointer whose target must outlive it.
 */
#include "object/ObjectDamaged.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "data/object/ObjectData.h"
#include "system/Random.h"

namespace rimo {

namespace {

double draw() {
    return rimo::rand() / 32768.0;
}

// A missing object or record reads as 0, so a null victim yields a rate of 0.
double variable(const data::PlayObjectData* play, int id) {
    data::PlayVariableData* record = play ? play->getVariableData(id) : nullptr;
    return record ? record->getValue() : 0.0;
}

} // namespace

// Rate 100 with variation 20 draws from 80 up to 120, a draw of 0.5 giving 100; rate 10 with
// variation 30 draws from 0 up to 40, since the low end stops at 0.
double getVariedDamageRate(const data::PlayObjectData* victim) {
    const double rate = variable(victim, data::DamageRatioId);
    const double variation = variable(victim, data::DamageVariationValueId);
    const double low = std::max(rate - variation, 0.0);
    const double high = rate + variation;
    return low + draw() * (high - low);
}

DamageRoll rollPlainDamage(const data::PlayObjectData* attacker, const data::PlayObjectData* victim) {
    DamageRoll roll;
    data::ObjectData* type = attacker ? attacker->getObjectData() : nullptr;
    const double incidence = type && type->getCritical() ? type->getCriticalIncidence() : 0.0;
    const double min = variable(attacker, data::MinimumAttackId);
    const double max = variable(attacker, data::MaximumAttackId);
    double attack = draw() * (max - min) + min;
    // The first test is needed because a draw of exactly 0 would otherwise let an incidence of 0
    // pass. At 100 the hit is certain, as draws stay below 1.
    if (incidence > 0.0 && incidence >= draw() * 100.0) {
        roll.critical = true;
        attack = type->getCriticalRatio() * 0.01 * attack;
    }
    // An attack of 50 with a critical ratio of 150 has become 75; a victim rate of 80 then leaves
    // 60.
    roll.damage = getVariedDamageRate(victim) * 0.01 * attack;
    return roll;
}

void applyDamage(data::PlayObjectData* victim, const DamageRoll& roll, float frameInterval, bool addHp) {
    if (!victim) return;
    if (addHp)
        victim->addHp(-roll.damage);
    else if (data::PlayVariableData* hp = victim->getVariableData(data::HPId))
        hp->setValue(hp->getValue() - roll.damage);
    // Holds the latest blow only, as each call overwrites it.
    if (data::PlayVariableData* value = victim->getVariableData(data::DamageValueId)) value->setValue(roll.damage);
    if (roll.critical) {
        if (data::PlaySwitchData* critical = victim->getSwitchData(data::CriticalDamagedId)) {
            critical->setValue(true);
            critical->requestValue(false, 2.0f * frameInterval);
        }
    }
    victim->adjustData();
}

ObjectDamaged* ObjectDamaged::create(DamageHost* host, data::ObjectDamagedSettingData* setting) {
    auto* ret = new (std::nothrow) ObjectDamaged();
    if (ret && ret->init(host, setting)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ObjectDamaged::init(DamageHost* host, data::ObjectDamagedSettingData* setting) {
    if (!host || !setting) return false;
    _host = host;
    setDamagedSettingData(setting);
    setVisible(true);
    _running = false;
    _elapsed = 0.0f;
    return true;
}

bool ObjectDamaged::checkAttribute(int attribute) const {
    data::ObjectDamagedSettingData* s = getDamagedSettingData();
    switch (s->getAttributeType()) {
    case 0:
        return true;
    case 1:
        return attribute == s->getAttributePresetId();
    case 2:
        return s->getAttributeEqual() ? attribute == s->getAttributeValue() : attribute != s->getAttributeValue();
    default:
        return false;
    }
}

bool ObjectDamaged::checkIgnored(const data::PlayObjectData* attacker) const {
    data::ObjectDamagedSettingData* s = getDamagedSettingData();
    if (!_host->isDamageSwitchGateOpen(s->getObjectSwitch(), s->getObjectSwitchId(), s->getSystemSwitchId()))
        return true;
    const double a = std::trunc(variable(attacker, data::AttackAttributeId));
    // The range test guards the cast, which is undefined for values an int cannot hold; those and
    // NaN count as attribute 0, while 2.9 was already cut to 2.
    const int attribute = std::isfinite(a) && std::fabs(a) < 2147483647.0 ? static_cast<int>(a) : 0;
    return !checkAttribute(attribute);
}

bool ObjectDamaged::getDamage(const data::PlayObjectData* attacker, double& damage, bool& critical) const {
    if (checkIgnored(attacker)) return false;
    damage = 0.0;
    data::ObjectDamagedSettingData* s = getDamagedSettingData();
    if (!s->getDamagedRateFlag()) return true;
    data::ObjectData* type = attacker ? attacker->getObjectData() : nullptr;
    const bool typeCritical = type && type->getCritical();
    double incidence = typeCritical ? type->getCriticalIncidence() : 0.0;
    // The setting's own rate replaces the type's only if the attacker's type can land critical
    // hits at all; the ratio still comes from that type.
    if (s->getCritical() && typeCritical) incidence = s->getCriticalRate();
    incidence = std::min(incidence, 100.0);
    const double min = variable(attacker, data::MinimumAttackId);
    const double max = variable(attacker, data::MaximumAttackId);
    double attack = min + draw() * (max - min);
    if (incidence > 0.0 && incidence >= draw() * 100.0) {
        critical = true;
        attack = attack * type->getCriticalRatio() * 0.01;
    }
    // Attack 50 at a damaged rate of 200 counts as 100, and a victim rate of 80 makes it 80.
    damage = getVariedDamageRate(_host->getDamagePlayObjectData()) * 0.01 * (s->getDamagedRate() * 0.01 * attack);
    return true;
}

void ObjectDamaged::start(const data::PlayObjectData* attacker) {
    // A blow during a running reaction neither restarts its time nor repeats the sound.
    if (_running || checkIgnored(attacker)) return;
    _running = true;
    _elapsed = 0.0f;
    data::ObjectDamagedSettingData* s = getDamagedSettingData();
    if (s->getFilterEffectFlag()) _host->applyDamageFilterEffect(s->getFilterEffect(), true);
    if (s->getPlaySe()) _host->playDamageSe(s->getSeId());
}

void ObjectDamaged::end() {
    if (!_running) return;
    // Blinking may have stopped in a hidden phase.
    setVisible(true);
    _running = false;
    data::ObjectDamagedSettingData* s = getDamagedSettingData();
    if (s->getFilterEffectFlag()) _host->applyDamageFilterEffect(s->getFilterEffect(), false);
}

void ObjectDamaged::update(float dt) {
    if (!_running) return;
    data::ObjectDamagedSettingData* s = getDamagedSettingData();
    // Float seconds times 300 in float, as every object timer counts: six frames of 1/60 s make exactly 30.
    const float t = _elapsed * 300.0f;
    if (t > s->getDuration300()) {
        end();
        return;
    }
    bool visible = true;
    // With 30 the object shows while t is 0 to 14 and hides from 15 to 29; an interval of 1 halves
    // to 0 and hides it until the duration is reached.
    const int w = s->getWinkInterval300();
    // A wink interval of 0 keeps the object shown.
    if (s->getWink() && s->getDuration300() > static_cast<int>(t) && w != 0)
        visible = (static_cast<int>(t) % w) < w / 2;
    setVisible(visible);
    // Added last, so the first update after start works with a time of 0.
    _elapsed += dt;
}

} // namespace rimo
