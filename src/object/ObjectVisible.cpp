/*
 * Joins several independent reasons to hide an object into one visible flag and answers questions
 * about its invincibility from the same parts. init() builds these parts and must succeed before
 * anything else is called, since the other methods use them without a null check. After that
 * update() is meant to run once per step: it advances the parts and then writes the flag. start()
 * and end() change only the parts, so their effect shows in the flag at the next update().
 */
#include "object/ObjectVisible.h"

#include <new>

#include "base/Dictionary.h"
#include "data/object/ObjectData.h"

using namespace cocos2d;

namespace rimo {

ObjectVisible::VisibleTimer* ObjectVisible::VisibleTimer::create() {
    auto* ret = new (std::nothrow) VisibleTimer();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ObjectVisible::VisibleTimer::init() {
    if (!EventTimer::init()) return false;
    _value = _savedVisible = true;
    return true;
}

// If the timer was never started, the saved value is still the one given at setup, so ending it
// then brings back the initial visibility.
void ObjectVisible::VisibleTimer::end() {
    _state = kStateEnd;
    _value = _savedVisible;
}

ObjectVisible* ObjectVisible::create(bool visible, DamageHost* host) {
    auto* ret = new (std::nothrow) ObjectVisible();
    if (ret && ret->init(visible, host)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ObjectVisible::init(bool visible, DamageHost* host) {
    if (!host) return false;
    setVisible(visible);
    setVisibleTimer(VisibleTimer::create());
    setObjectDamageInvincible(ObjectDamageInvincible::create(host));
    setObjectInvincibleList(__Array::create());
    // This replaces the true that the timer's own init() put in both values; otherwise an object
    // created hidden would appear at the first update().
    if (!getVisibleTimer() || !getObjectDamageInvincible()) return false;
    // The timer's value starts as the node's visibility, so that an untouched object keeps it.
    getVisibleTimer()->setValue(visible);
    getVisibleTimer()->setSavedVisible(visible);
    data::ObjectData* type = host->getDamageObjectData();
    __Dictionary* settings = type->getInvincibleSettingList();
    if (type->getInvincibleSettingFlag() && settings) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(settings, element) {
            auto* setting = dynamic_cast<data::ObjectInvincibleSettingData*>(element->getObject());
            ObjectInvincible* invincible = setting ? ObjectInvincible::create(host, setting) : nullptr;
            // One entry of another type, or one that cannot be created, fails the whole init(),
            // and create() then returns null.
            if (!invincible) return false;
            getObjectInvincibleList()->addObject(invincible);
        }
    }
    return true;
}

void ObjectVisible::start(bool value, float seconds) {
    VisibleTimer* timer = getVisibleTimer();
    timer->setSavedVisible(getVisible());
    timer->start(seconds, nullptr);
    timer->setValue(value);
}

void ObjectVisible::update(float dt) {
    VisibleTimer* timer = getVisibleTimer();
    // Each part is advanced before its value is read, so a change in this step already counts in
    // the flag written below.
    timer->update(dt);
    const bool a = timer->getValue();
    ObjectDamageInvincible* damage = getObjectDamageInvincible();
    damage->update(dt);
    // True counts as shown here: a false from isBlink() hides the object.
    const bool b = damage->isBlink();
    bool c = true;
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectInvincibleList(), item) {
        // The cast is unchecked, so the list may hold nothing but ObjectInvincible; init() adds no
        // other type.
        auto* invincible = static_cast<ObjectInvincible*>(item);
        invincible->update(dt);
        // update() stands outside this condition so that the later settings keep running after an
        // earlier one has hidden the object. With an empty list c stays true and hides nothing.
        c = c && invincible->getVisible();
    }
    setVisible(a && b && c);
}

// One running setting is enough; the damage invincibility decides only when none runs or the list
// is empty.
bool ObjectVisible::isInvincible() const {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectInvincibleList(), item) {
        if (static_cast<ObjectInvincible*>(item)->isExecuting()) return true;
    }
    return getObjectDamageInvincible()->isInvincible();
}

// The damage invincibility has no say here, so without invincible settings the answer is false.
bool ObjectVisible::isWallAreaAttackWhenInvincible() const {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectInvincibleList(), item) {
        if (static_cast<ObjectInvincible*>(item)->isWallAreaAttack()) return true;
    }
    return false;
}

void ObjectVisible::end() {
    getVisibleTimer()->end();
    getObjectDamageInvincible()->end();
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectInvincibleList(), item) {
        static_cast<ObjectInvincible*>(item)->end();
    }
}

} // namespace rimo
