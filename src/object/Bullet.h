// A bullet: a game object of the type a fire-bullet setting names, made by a firing record in the
// shooter's layer. It remembers its setting and shooter and steers by its course: the first part fixes
// where it starts and its first direction (spread over the burst), the next part turns that direction
// frame by frame (free, or a boomerang that flies out, turns and comes back). The course's direction is
// forced onto the bullet's movement every frame until the bullet's own action program takes over
// (BulletIgnored), for good. Positions are scene coordinates; directions are y-up unit vectors; times
// whose names end in 300 are in 1/300 s.
#pragma once

#include "data/object/ObjectFireBulletSettingData.h"
#include "object/Object.h"

namespace rimo {

class Bullet : public Object {
public:
    // Next-course states: made, started, free running, boomerang going out, coming back, following the
    // movement only.
    enum EnumLocusState : int {
        kLocusMade = 0,
        kLocusStarted = 1,
        kLocusRunning = 2,
        kLocusOut = 3,
        kLocusBack = 4,
        kLocusFollow = 5
    };

    using CreateFunc = Bullet* (*)(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId,
                                   int count, int maxCount);
    // The creator hook the firing records go through.
    static CreateFunc create;
    static void setCreate(CreateFunc fn) { create = fn; }
    static Bullet* _create(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId,
                           int count, int maxCount);

    virtual bool init(Object* shooter, data::ObjectFireBulletSettingData* setting, int connectId, int count,
                      int maxCount);
    RIMO_PROPERTY(data::ObjectFireBulletSettingData*, objectFireBulletSettingData,
                  ObjectFireBulletSettingData)
    RIMO_PROPERTY(Object*, parentObject, ParentObject)
    // The course no longer runs; the action program moves the bullet.
    RIMO_PROPERTY(bool, bulletIgnored, BulletIgnored)

public:
    bool isBullet() const override { return true; }
    void update(float dt) override;
    // The course starts when the shot is fired: first direction, start point.
    void startLocus(int count, int maxCount);
    // The course's current direction and its speed factor.
    cocos2d::Vec2 getLocusDirection() const { return _direction; }
    // The movement multiplies a bullet's speed by this factor.
    float getLocusMoveSpeed() const;
    float getMovementBulletRate() const override { return getLocusMoveSpeed(); }
    bool getMovementBulletGravity(double& reduction) const override;
    EnumLocusState getLocusState() const { return _locusState; }
    int getInitialDispDirection() const { return _initialDispDirection; }

protected:
    Bullet() = default;
    // The shooter's connection point in scene coordinates; false when it has none.
    static bool getConnectPosition(Object* shooter, int connectId, cocos2d::Vec2& out);
    bool initialLocus(Object* shooter, data::ObjectFireBulletSettingData* setting, int count, int maxCount);
    // The nearest object of the setting's groups to aim at, not the shooter nor its own bullets.
    static Object* findTowardTarget(Object* shooter, data::ObjectFireBulletSettingData* setting);
    void updateLocus(float dt);
    void followMovement();
    void turnBoomerang();
    // Homing: finds the object to follow and fans the burst out around it; false without one.
    bool innerStart();
    cocos2d::Vec2 getReturnPoint() const;

    int _connectId = -1;
    cocos2d::Vec2 _startPosition;
    cocos2d::Vec2 _initialDirection;
    int _initialDispDirection = -1;
    cocos2d::Vec2 _direction;
    cocos2d::Vec2 _directionOld;
    EnumLocusState _locusState = kLocusMade;
    float _locusDuration = 0.0f;
    float _decelMoveSpeed = 1.0f;
    // Homing: when it starts (delay plus a drawn dispersion), how hard it turns, and the burst.
    int _startDelay300 = 0;
    int _startDelayDispersion300 = 0;
    float _performance = 0.0f;
    int _count = 0;
    int _maxCount = 1;
    data::PropertyValue<Object*> _targetObject;
};

} // namespace rimo
