// Damage: the varied damage rate of a victim, the plain attack-and-defence roll of the object types, and
// one damaged setting of an object type (ObjectDamaged): which attacks it applies to (switch gate and attack
// attribute), the damage it computes and the reaction it plays (filter effect, sound, blinking).
//
// Random draws use the project's 15-bit generator: r = rand() / 32768, in [0, 1). Percentages are whole
// numbers taken times 0.01. Times ending in 300 are in 1/300 s; elapsed times are seconds.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectDamagedSettingData.h"
#include "data/object/PlayObjectData.h"
#include "object/DamageHost.h"

namespace rimo {

// The victim's damage rate with its variation: a draw in [max(rate - variation, 0), rate + variation), from
// object variables 6 and 36.
double getVariedDamageRate(const data::PlayObjectData* victim);

// One blow: the damage and whether it was critical.
struct DamageRoll {
    double damage = 0.0;
    bool critical = false;
};

// The plain formula of the object types: an attack between the attacker's variables 4 and 5, a critical
// hit by the attacker type's incidence and ratio, times the victim's varied damage rate.
DamageRoll rollPlainDamage(const data::PlayObjectData* attacker, const data::PlayObjectData* victim);

// Takes a blow off the victim: HP (by the setValue rule, or by addHp) and the damage value (variable 14);
// a critical hit turns switch 5 on for two frames (frameInterval seconds each); the variables are clamped.
void applyDamage(data::PlayObjectData* victim, const DamageRoll& roll, float frameInterval, bool addHp);

class ObjectDamaged : public cocos2d::Ref {
public:
    static ObjectDamaged* create(DamageHost* host, data::ObjectDamagedSettingData* setting);
    virtual bool init(DamageHost* host, data::ObjectDamagedSettingData* setting);
    RIMO_PROPERTY(data::ObjectDamagedSettingData*, damagedSettingData, DamagedSettingData)
    RIMO_PROPERTY(bool, visible, Visible)

public:
    // Whether the setting does not apply to an attack of this attacker.
    bool checkIgnored(const data::PlayObjectData* attacker) const;
    bool checkAttribute(int attribute) const;
    // False when ignored; otherwise the damage of the blow (0 without a damage rate).
    bool getDamage(const data::PlayObjectData* attacker, double& damage, bool& critical) const;
    void start(const data::PlayObjectData* attacker);
    void end();
    void update(float dt);
    bool isRunning() const { return _running; }

protected:
    DamageHost* _host = nullptr;
    bool _running = false;
    float _elapsed = 0.0f;
};

} // namespace rimo
