// The visibility of an object: the game's wish (Object::setVisible, kept by a timer that can return to the
// earlier wish), the blinking of the damage invincibility and the blinking of each invincible setting,
// joined into one. It owns the damage invincibility and the invincible settings, and answers whether the
// object is invincible and whether its wall areas attack while it is.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "object/DamageHost.h"
#include "object/ObjectInvincible.h"
#include "timing/EventTimer.h"

namespace rimo {

class ObjectVisible : public cocos2d::Ref {
public:
    // A timer that holds the visibility the game asked for; its end returns to the one before the start.
    class VisibleTimer : public EventTimer {
    public:
        static VisibleTimer* create();
        bool init() override;
        // Back to the visibility saved at the last start; the end callbacks are not called.
        void end() override;
        virtual bool getValue() const { return _value; }
        void setValue(bool value) { _value = value; }
        void setSavedVisible(bool visible) { _savedVisible = visible; }

    protected:
        VisibleTimer() = default;
        bool _value = true;
        bool _savedVisible = true;
    };

    static ObjectVisible* create(bool visible, DamageHost* host);
    virtual bool init(bool visible, DamageHost* host);
    RIMO_PROPERTY(bool, visible, Visible)
    RIMO_PROPERTY(VisibleTimer*, visibleTimer, VisibleTimer)
    RIMO_PROPERTY(ObjectDamageInvincible*, objectDamageInvincible, ObjectDamageInvincible)
    // ObjectInvincible, one per invincible setting of the type.
    RIMO_PROPERTY(cocos2d::__Array*, objectInvincibleList, ObjectInvincibleList)

public:
    // The game asks for value; for seconds > 0 it returns to the visibility before after that time.
    void start(bool value, float seconds);
    void update(float dt);
    bool isInvincible() const;
    bool isWallAreaAttackWhenInvincible() const;
    // Ends everything that hides the object or keeps it invincible.
    void end();
};

} // namespace rimo
