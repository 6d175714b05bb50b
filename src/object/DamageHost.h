// What an object's damage reactions, damage invincibility and invincible settings ask of the object: its
// type and play record, switch gates, its filter effects and sound. rimo::Object implements it; tests
// implement it with plain fields, so these parts run without a director.
#pragma once

namespace cocos2d {
class __Array;
}

namespace rimo {

namespace data {
class FilterEffect;
class ObjectData;
class PlayObjectData;
} // namespace data

class DamageHost {
public:
    virtual ~DamageHost() = default;

    virtual data::ObjectData* getDamageObjectData() const = 0;
    virtual data::PlayObjectData* getDamagePlayObjectData() const = 0;
    // A setting's switch gate: the instance's own switch when objectSwitch is set, else the common switch;
    // -1 always open, a missing switch closed.
    virtual bool isDamageSwitchGateOpen(bool objectSwitch, int objectSwitchId, int systemSwitchId) const = 0;
    // Sets the gate's switch off (unless it is missing or read-only).
    virtual void setDamageSwitchGateOff(bool objectSwitch, int objectSwitchId, int systemSwitchId) = 0;
    // Puts a setting's filter effect on the object's animation node, or takes it off.
    virtual void applyDamageFilterEffect(data::FilterEffect* effect, bool on) = 0;
    virtual void playDamageSe(int seId) = 0;
    // Pauses every BGM that plays and returns their ids (cocos2d::__Integer); resumes such a list.
    virtual cocos2d::__Array* pauseDamageBgms() = 0;
    virtual void resumeDamageBgms(cocos2d::__Array* ids) = 0;
    virtual void playDamageBgm(int bgmId) = 0;
    // Stops the BGM with no fade when it still plays.
    virtual void stopDamageBgm(int bgmId) = 0;
};

} // namespace rimo
