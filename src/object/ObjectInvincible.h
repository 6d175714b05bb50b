// Invincibility of an object: after damage (ObjectDamageInvincible, from the type's invincibleOnDamaged,
// winkWhenInvincible and winkInterval300 and the object's variable 17, seconds) and while an invincible
// setting's switch is on (ObjectInvincible: for a time or for ever, with blinking, a final blinking phase,
// a filter effect and a replacement BGM). Both blink in halves of their wink interval (1/300 s): shown in
// the first half of each interval, hidden in the second.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectInvincibleSettingData.h"
#include "object/DamageHost.h"

namespace rimo {

class ObjectDamageInvincible : public cocos2d::Ref {
public:
    static ObjectDamageInvincible* create(DamageHost* host);
    virtual bool init(DamageHost* host);
    RIMO_PROPERTY(data::ObjectData*, objectData, ObjectData)

public:
    virtual bool getSwitchDamageInvincible() const { return _switchDamageInvincible; }
    // Starts or restarts; by switch it is invincible whatever the type says. Returns true.
    bool start(bool bySwitch);
    void end();
    void update(float dt);
    bool isInvincible() const { return _active && _invincible; }
    bool isActive() const { return _active; }
    // The shown phase of the blinking while active; true otherwise.
    bool isBlink() const { return _active ? _blink : true; }
    int getElapsed300() const { return _elapsed300; }

protected:
    DamageHost* _host = nullptr;
    int _elapsed300 = 0;
    bool _invincible = false;
    bool _blink = false;
    bool _active = false;
    bool _switchDamageInvincible = false;
};

class ObjectInvincible : public cocos2d::Ref {
public:
    static ObjectInvincible* create(DamageHost* host, data::ObjectInvincibleSettingData* setting);
    virtual void update(float dt);
    virtual bool init(DamageHost* host, data::ObjectInvincibleSettingData* setting);
    RIMO_PROPERTY(data::ObjectInvincibleSettingData*, invincibleSettingData, InvincibleSettingData)
    RIMO_PROPERTY(bool, visible, Visible)
    // The BGMs it paused (cocos2d::__Integer ids); null when none.
    RIMO_PROPERTY(cocos2d::__Array*, bgmIdList, BgmIdList)

public:
    void start();
    void end();
    bool isExecuting() const { return _executing; }
    // Executing, and the setting makes the wall areas attack.
    bool isWallAreaAttack() const;

protected:
    DamageHost* _host = nullptr;
    bool _executing = false;
    float _elapsed = 0.0f;
};

} // namespace rimo
