/*
 * Turns fire commands into delayed bullets and keeps count of them. BulletManager::createBullet
 * only queues one record per bullet; the manager's update later advances each record, which makes
 * its bullet through the creation pointer once its delay has passed. Records move from waiting to
 * fired, or straight to the end state when the bullet cannot be made, and the sweep after the
 * updates drops the ended ones. The record list is also what the display limit is counted from, so
 * a record taken out of it frees a slot at once.
 */
#include "object/BulletManager.h"

#include <cmath>
#include <new>

#include "data/object/ObjectData.h"
#include "object/Bullet.h"
#include "data/object/PlayObjectData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using cocos2d::__Array;
using cocos2d::Ref;

namespace rimo {

namespace {

Object* createBullet(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId, int count,
                     int maxCount) {
    return Bullet::create(shooter, setting, connectId, count, maxCount);
}

} // namespace

// The default creator; start() makes no bullet while this pointer is null.
FireBullet::BulletCreateFunc FireBullet::createBulletObject = &createBullet;

FireBullet* FireBullet::create(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId,
                               int delay300) {
    return data::finishCreate(new (std::nothrow) FireBullet(),
                              [&](FireBullet* r) { return r->init(shooter, setting, connectId, delay300); });
}

bool FireBullet::init(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId,
                      int delay300) {
    setState(kStateWait);
    setObject(shooter);
    setFireBulletSettingData(setting);
    setConnectId(connectId);
    setDuration300(delay300);
    setLayerId(shooter ? shooter->getLayerId() : 0);
    // Placeholder for a lone shot: createBullet overwrites it, and the index, before the record is
    // first updated.
    setMaxCount(1);
    return true;
}

void FireBullet::update(float dt) {
    // Time is added before the test, and the comparison is strict on whole ticks: a delay of 30
    // fires when the truncated time reaches 31, and a delay of 0 as soon as one full tick has
    // passed.
    setDuration(getDuration() + dt);
    if (getState() == kStateWait) {
        // Bullet i of a burst goes at the first update that has passed its delay.
        if (static_cast<double>(getDuration300()) < std::trunc(static_cast<double>(getDuration() * 300.0f)))
            setState(start() ? kStateFired : kStateEnd);
    } else if (getState() == kStateRemove) {
        if (Object* bullet = getBullet()) bullet->removeSelf(true, false);
        setState(kStateEnd);
    }
    // A waiting record must keep its shooter, because start() fails without one. Once the shooter
    // is dropped, the position and direction below keep their last values.
    if (getRemoveParentObjectFlag() && getState() != kStateNone && getState() != kStateWait && getObject())
        setObject(nullptr);
    if (Object* shooter = getObject()) {
        setPosition(shooter->getPosition());
        setDispDirection(shooter->getDispDirection());
    }
}

// A failure is final: update() puts the record in the end state and does not try again.
bool FireBullet::start() {
    Object* shooter = getObject();
    if (!shooter || !createBulletObject) return false;
    SceneLayer* layer = shooter->getSceneLayer();
    Scene* scene = layer ? layer->getScene() : nullptr;
    if (!scene || !layer->canCreateObject()) return false;
    Object* bullet =
        createBulletObject(shooter, getFireBulletSettingData(), getConnectId(), getCount(), getMaxCount());
    if (!bullet) return false;
    // From here on removeBullet can find this record by its bullet.
    setBullet(bullet);
    // Its course starts: first direction and start point.
    if (auto* own = dynamic_cast<Bullet*>(bullet); own && !own->getBulletIgnored())
        own->startLocus(getCount(), getMaxCount());
    // Broad phase, object id, instance id and the type's instance count, as for any object a layer takes in.
    bullet->initialize(scene, layer);
    layer->addObject(bullet);
    ViewportLight::addObject(bullet);
    return true;
}

} // namespace rimo

BulletManager* BulletManager::_bulletManager = nullptr;

// Created on first use. The static pointer holds the reference that came with new until purge()
// releases it.
BulletManager* BulletManager::getInstance() {
    if (!_bulletManager) {
        _bulletManager = new (std::nothrow) BulletManager();
        _bulletManager->init();
    }
    return _bulletManager;
}

void BulletManager::purge() {
    BulletManager* manager = _bulletManager;
    // Cleared before the release, so a getInstance() call made during teardown builds a new
    // manager instead of returning the dying one.
    _bulletManager = nullptr;
    CC_SAFE_RELEASE(manager);
}

bool BulletManager::init() {
    setFireBulletList(__Array::create());
    return true;
}

void BulletManager::createBullet(rimo::Object* shooter, int settingId, int connectId) {
    rimo::data::ObjectData* type = shooter ? shooter->getObjectData() : nullptr;
    rimo::data::ObjectFireBulletSettingData* data =
        type ? type->getFireBulletSettingData(settingId) : nullptr;
    // A setting the type does not have fires nothing.
    if (!data) return;
    const int existing = getBulletCount(shooter, settingId);
    int n = data->getFireBulletCount();
    // Waiting shots count as existing ones. With a limit of 5, 3 existing and a burst of 4, only 2
    // are fired; when the limit is already exceeded n goes below 0 and the loop does not run.
    if (!data->getDispBulletUnlimited() && existing + n > data->getDispBulletCount()) {
        n = data->getDispBulletCount() - existing;
        if (data->getFireBulletCount() < n) n = data->getFireBulletCount();
    }
    for (int i = 0; i < n; ++i) {
        // Delays are multiples of the interval: with an interval of 30, bullets 0, 1 and 2 wait 0,
        // 30 and 60 ticks.
        rimo::FireBullet* record =
            rimo::FireBullet::create(shooter, data, connectId, i * data->getBulletInterval300());
        record->setCount(i);
        // The cut size, not the setting's, so the spread is laid out for the bullets that are
        // really fired.
        record->setMaxCount(n);
        getFireBulletList()->addObject(record);
    }
}

int BulletManager::getBulletCount(rimo::Object* shooter, int settingId) const {
    int count = 0;
    Ref* item = nullptr;
    CCARRAY_FOREACH(getFireBulletList(), item) {
        auto* record = static_cast<rimo::FireBullet*>(item);
        rimo::data::ObjectFireBulletSettingData* data = record->getFireBulletSettingData();
        // Matches by shooter pointer, so a record that has dropped its shooter no longer counts.
        if (record->getObject() == shooter && data && static_cast<int>(data->getId()) == settingId) ++count;
    }
    return count;
}

void BulletManager::update(float dt) {
    // Records added meanwhile wait for the next update; removals happen only through finished states.
    __Array* list = getFireBulletList();
    const ssize_t count = list->count();
    for (ssize_t i = 0; i < count && i < list->count(); ++i) {
        // Holds the record for the length of its update, even if that update causes it to be taken
        // out of the list.
        cocos2d::RefPtr<Ref> held(list->getObjectAtIndex(i));
        static_cast<rimo::FireBullet*>(held.get())->update(dt);
    }
    updateRemoveFireBullet();
}

void BulletManager::updateRemoveFireBullet() {
    __Array* list = getFireBulletList();
    // Runs backwards so that a removal does not shift the entries still to be visited.
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        if (static_cast<rimo::FireBullet*>(list->getObjectAtIndex(i))->getState() ==
            rimo::FireBullet::kStateEnd)
            list->removeObjectAtIndex(i);
    }
}

void BulletManager::removeParentObject(rimo::Object* object) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getFireBulletList(), item) {
        auto* record = static_cast<rimo::FireBullet*>(item);
        // Only marks the record; its own update drops the shooter, after the shot if it is still
        // waiting.
        if (record->getObject() == object && !record->getRemoveParentObjectFlag())
            record->setRemoveParentObjectFlag(true);
    }
}

void BulletManager::removeBullet(rimo::Object* bullet) {
    __Array* list = getFireBulletList();
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        auto* record = static_cast<rimo::FireBullet*>(list->getObjectAtIndex(i));
        // A record already in the remove state is being ended by its own update and is left for
        // the sweep.
        if (record->getBullet() != bullet || record->getState() == rimo::FireBullet::kStateRemove) continue;
        record->setState(rimo::FireBullet::kStateRemove);
        list->removeObjectAtIndex(i);
    }
}

void BulletManager::removeAllBullet() {
    __Array* list = getFireBulletList();
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        auto* record = static_cast<rimo::FireBullet*>(list->getObjectAtIndex(i));
        if (record->getState() == rimo::FireBullet::kStateRemove) continue;
        // Leaving the list at once means the manager no longer updates the record, so the
        // removeSelf call tied to this state is not reached from there.
        record->setState(rimo::FireBullet::kStateRemove);
        list->removeObjectAtIndex(i);
    }
}
