// Firing bursts of bullets. A fire command becomes one firing record (rimo::FireBullet) per bullet of the
// burst, each with its own delay; when its delay has run out a record makes its bullet in the shooter's
// layer and keeps it until the bullet leaves the scene, so that a setting's display limit counts the
// bullets that are alive. The one manager runs inside the scene frame, after the layers, and is emptied
// when a scene ends. Times whose names end in 300 are in 1/300 s; others are seconds.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectFireBulletSettingData.h"
#include "math/Vec2.h"
#include "object/Object.h"

namespace rimo {

class FireBullet : public cocos2d::Ref {
public:
    enum EnumState : int {
        kStateNone = 0,
        // Waiting for its delay.
        kStateWait = 1,
        // The bullet exists.
        kStateFired = 2,
        // The bullet is to be removed.
        kStateRemove = 3,
        // Finished: the manager drops the record.
        kStateEnd = 4
    };

    // Makes a bullet of the burst (shooter, setting, connection id, index in the burst, burst size);
    // null when it cannot be made. The record goes through this pointer for every bullet.
    using BulletCreateFunc = Object* (*)(Object* shooter, data::ObjectFireBulletSettingData* setting,
                                         int connectId, int count, int maxCount);
    static BulletCreateFunc createBulletObject;
    static void setCreateBulletObject(BulletCreateFunc fn) { createBulletObject = fn; }

    static FireBullet* create(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId,
                              int delay300);
    virtual bool init(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId,
                      int delay300);

    RIMO_PROPERTY(Object*, bullet, Bullet)
    // The shooter; dropped once it has left the scene and the shot no longer waits.
    RIMO_PROPERTY(Object*, object, Object)
    // Delay of this bullet from the command.
    RIMO_PROPERTY(int, duration300, Duration300)
    // Time the record has been updated for.
    RIMO_PROPERTY(float, duration, Duration)
    RIMO_PROPERTY(data::ObjectFireBulletSettingData*, fireBulletSettingData, FireBulletSettingData)
    // The shooter's connection point the bullet leaves from; below 0 its centre.
    RIMO_PROPERTY(int, connectId, ConnectId)
    RIMO_PROPERTY(EnumState, state, State)
    // Index in the burst, from 0, and the burst size.
    RIMO_PROPERTY(int, count, Count)
    RIMO_PROPERTY(int, maxCount, MaxCount)
    RIMO_PROPERTY(int, layerId, LayerId)
    // The shooter's position (scene coordinates) and display direction while it was held.
    RIMO_PROPERTY(cocos2d::Vec2, position, Position)
    RIMO_PROPERTY(int, dispDirection, DispDirection)
    RIMO_PROPERTY(bool, removeParentObjectFlag, RemoveParentObjectFlag)

public:
    void update(float dt);
    // Makes the bullet and registers it in the shooter's layer; false when it cannot be made.
    bool start();
    void end() { setState(kStateRemove); }

protected:
    FireBullet() = default;
};

} // namespace rimo

class BulletManager : public cocos2d::Ref {
public:
    static BulletManager* getInstance();
    static void purge();
    virtual bool init();
    RIMO_PROPERTY(cocos2d::__Array*, fireBulletList, FireBulletList)

public:
    // Fires a burst of the shooter type's fire-bullet setting from a connection point (below 0: the
    // shooter's centre), cut to the setting's display limit. An unknown setting fires nothing.
    void createBullet(rimo::Object* shooter, int settingId, int connectId);
    // Shots of that shooter and setting still waiting or whose bullets are still in the scene.
    int getBulletCount(rimo::Object* shooter, int settingId) const;
    void update(float dt);
    // The shooter has left the scene; waiting shots still fire from where it was.
    void removeParentObject(rimo::Object* object);
    // The bullet has left the scene: its record goes and its slot in the display limit is free.
    void removeBullet(rimo::Object* bullet);
    // The scene ends: every record goes (waiting shots never fire); the bullets are not touched.
    void removeAllBullet();

private:
    BulletManager() = default;
    void updateRemoveFireBullet();
    static BulletManager* _bulletManager;
};
