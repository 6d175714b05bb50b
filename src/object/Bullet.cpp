/*
 * Fixes a fired bullet's start point and first direction, then steers it frame by frame. Creation
 * runs through init, where initialLocus works out what Object::init needs; startLocus later places
 * the bullet at its shooter again and sets the course going. From then on update lets updateLocus
 * choose a direction and forces it onto the movement before the base update runs. The steps share
 * _direction, _directionOld, _locusState and _locusDuration, so the order in which they are
 * written matters. Positions have y down and directions y up, so a difference of positions has its
 * y flipped before it serves as a direction.
 */
#include "object/Bullet.h"

#include <cmath>
#include <new>

#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "data/project/TimelineInfoData.h"
#include "geometry/Helpers.h"
#include "object/BulletLocus.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "system/Random.h"

using cocos2d::Vec2;
using Setting = rimo::data::ObjectFireBulletSettingData;

namespace rimo {

Bullet::CreateFunc Bullet::create = &Bullet::_create;

namespace {

// The aim from p to q (scene coordinates, y down) as a y-up vector.
Vec2 aim(const Vec2& p, const Vec2& q) {
    // From (100, 200) to (130, 160) this gives (30, 40): the target is higher on screen, so y
    // comes out positive. The length is kept, so callers that need a unit vector normalize the
    // result.
    return Vec2(q.x - p.x, -(q.y - p.y));
}

// The rectangle from the object's position with its content size is on screen.
bool isOnScreen(Camera* camera, Object* object) {
    const cocos2d::Size size = object->getContentSize();
    return camera->isPositionScreenWithinCamera(
        cocos2d::Rect(object->getPosition().x, object->getPosition().y, size.width, size.height));
}

} // namespace

Bullet* Bullet::_create(Object* shooter, Setting* setting, int connectId, int count, int maxCount) {
    return data::finishCreate(new (std::nothrow) Bullet(), [&](Bullet* bullet) {
        return bullet->init(shooter, setting, connectId, count, maxCount);
    });
}

// Writes out only on success. startLocus and getReturnPoint rely on that: they fill the variable
// with the shooter's centre first and ignore the result, so a missing connection point leaves the
// centre in place. initialLocus checks the result instead and refuses the bullet.
bool Bullet::getConnectPosition(Object* shooter, int connectId, Vec2& out) {
    Vertex4 area;
    if (!shooter->getTimeline(static_cast<int>(data::TimelineInfoData::EnumTimelineType::Connection),
                              connectId, area))
        return false;
    out = Scene::getPositionSceneFromCocos2d(area[0]);
    return true;
}

// The order matters: initialLocus reads _connectId, and Object::init takes the start position and
// display direction that initialLocus leaves in the members. False at any step means there is no
// usable bullet.
bool Bullet::init(Object* shooter, Setting* setting, int connectId, int count, int maxCount) {
    if (!shooter || !setting) return false;
    SceneLayer* layer = shooter->getSceneLayer();
    if (!layer) return false;
    _connectId = connectId;
    if (!initialLocus(shooter, setting, count, maxCount)) return false;
    if (setting->getBulletObjectId() < 0) return false;
    if (!Object::init(layer, setting->getBulletObjectId(), -1, _startPosition, Vec2(1, 1), 0.0f,
                      _initialDispDirection, -1, -1, -1))
        return false;
    setLayerId(shooter->getLayerId());
    // The shooter and the setting must both be stored before the course is used: startLocus
    // returns at once when either is null, and updateLocus does nothing without the setting.
    setParentObject(shooter);
    setObjectFireBulletSettingData(setting);
    setBulletIgnored(false);
    // The homing kinds draw their start dispersion when the bullet is made, from the player's generator.
    const bool locked = setting->getNextBulletLocus() == Setting::kNextBulletLocusFollowLockedObject;
    const bool inCamera = setting->getNextBulletLocus() == Setting::kNextBulletLocusFollowObjectInsideCamera;
    // Only the two homing kinds fill the delay and the turning strength; for the others these
    // members keep their zeros and updateLocus doesn't read them.
    if (locked || inCamera) {
        _startDelay300 = locked ? setting->getFollowLockedObjectStartDelayStart300()
                                : setting->getFollowObjectInsideCameraStartDelayStart300();
        const int end300 = locked ? setting->getFollowLockedObjectStartDelayEnd300()
                                  : setting->getFollowObjectInsideCameraStartDelayEnd300();
        // The draw is scaled to the setting's value and cut to a whole 1/300 s: a draw of 16384
        // with a value of 150 gives 75, a quarter of a second on top of the start delay.
        _startDelayDispersion300 = static_cast<int>(std::trunc(rimo::rand() / 32768.0 * end300));
        _performance = static_cast<float>(locked ? setting->getFollowLockedObjectPerformance()
                                                 : setting->getFollowObjectInsideCameraPerformance());
    }
    layer->createPhysicsObjectWithObject(this);
    // A bullet drawn once and turned points its drawing the way it flies.
    if (isAutoGeneration()) getPlayer()->setCenterRotation(getDegreeFromVector(_initialDirection));
    setScale(Vec2(shooter->getScaleX(), shooter->getScaleY()));
    if (setting->getBulletChild()) shooter->addChildObject(this, Vec2::ZERO, connectId);
    return true;
}

// Runs before the bullet is a complete object, so it works from the shooter and the setting alone
// and leaves its results in members. Both course kinds are compared as plain integers, which turns
// away a value outside the known range before the switch sees it.
bool Bullet::initialLocus(Object* shooter, Setting* setting, int count, int maxCount) {
    const int kind = static_cast<int>(setting->getInitialBulletLocus());
    const int next = static_cast<int>(setting->getNextBulletLocus());
    if (kind < Setting::kInitialBulletLocusFree || kind > Setting::kInitialBulletLocusOneDirection)
        return false;
    if (next < Setting::kNextBulletLocusFree || next > Setting::kNextBulletLocusBoomerang) return false;
    // The start point: the shooter's centre, or its connection point, which must exist.
    if (_connectId < 0) {
        // A negative connection id means the shot doesn't use a connection point.
        _startPosition = shooter->getCenterPosition();
    } else if (!getConnectPosition(shooter, _connectId, _startPosition)) {
        return false;
    }
    float angle = 0.0f;
    int disp = 0;
    bool dispFromDirection = false;
    switch (kind) {
    case Setting::kInitialBulletLocusFree:
        // Without the shooter's direction the bullet (with no player yet) has display direction 0: up.
        if (setting->getSetActionDirectionToFireObjectDirection()) {
            disp = shooter->getDispDirection();
            // A stored display direction of 0 counts as none here, so one is worked out before it
            // is turned into an angle.
            if (disp == 0) disp = shooter->calcDispDirection(nullptr);
            const bool heading = shooter->isAutoGeneration() && shooter->getObjectMovement();
            angle = getDegreeFromVector(heading ? shooter->getObjectMovement()->getDirection()
                                                : getVectorFromDirection(disp));
        }
        break;
    case Setting::kInitialBulletLocusFireObjectDirection:
        disp = shooter->getDispDirection();
        // A shooter whose move type isn't the normal one gives its true heading, which can lie
        // between the display directions; otherwise the angle is that of the display direction.
        if (shooter->getObjectData()->getMoveType() != data::ObjectData::kMoveTypeNormal &&
            shooter->getObjectMovement()) {
            angle = getDegreeFromVector(shooter->getObjectMovement()->getDirection());
        } else {
            if (disp == 0) disp = shooter->calcDispDirection(nullptr);
            angle = getDegreeFromVector(getVectorFromDirection(disp));
        }
        break;
    case Setting::kInitialBulletLocusTowardObject:
        // Without a target the shot is still made, with angle 0. A target found here is kept in
        // _targetObject, where a boomerang on its way out looks for it.
        if (Object* target = findTowardTarget(shooter, setting)) {
            _targetObject.set(target);
            angle = getDegreeFromVector(aim(shooter->getCenterPosition(), target->getCenterPosition()));
        }
        dispFromDirection = true;
        break;
    default:
        angle = static_cast<float>(setting->getOneDirectionAngle());
        dispFromDirection = true;
        break;
    }
    _initialDirection = BulletLocus::calcDirection(setting, angle, count, maxCount);
    // For an aimed or fixed-angle shot the display direction comes from the final direction, after
    // calcDirection has applied count and maxCount, so bullets of one burst may face differently.
    // The other kinds keep the direction taken from the shooter.
    _initialDispDirection =
        dispFromDirection ? getDirectionFromDegree(getDegreeFromVector(_initialDirection)) : disp;
    return true;
}

// Keeps the nearest candidate that passes every filter. The distance to beat starts at the
// screen's diagonal, so an object that far away or farther is never chosen, and of two equally
// near ones the earlier in the list wins.
Object* Bullet::findTowardTarget(Object* shooter, Setting* setting) {
    SceneLayer* layer = shooter->getSceneLayer();
    Camera* camera = layer && layer->getScene() ? layer->getScene()->getCamera() : nullptr;
    if (!camera) return nullptr;
    const cocos2d::Size screen = camera->getScreenSize();
    float best = Vec2(screen.width, screen.height).length();
    const Vec2 centre = shooter->getCenterPosition();
    Object* target = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(layer->getObjectList(), item) {
        auto* candidate = static_cast<Object*>(item);
        if (candidate == shooter) continue;
        const int group = static_cast<int>(candidate->getObjectData()->getGroup());
        // Group n is bit n of the mask, so group 2 needs the bit of value 4. The limits keep the
        // shift within a positive int.
        if (group < 0 || group > 30 || ((1 << group) & setting->getTowardObjectGroupBit()) == 0) continue;
        if (candidate->isBullet() && static_cast<Bullet*>(candidate)->getParentObject() == shooter) continue;
        if (!isOnScreen(camera, candidate)) continue;
        const float distance = centre.distance(candidate->getCenterPosition());
        if (distance < best) {
            best = distance;
            target = candidate;
        }
    }
    return target;
}

// The start point is read again here because the shooter may have moved since init. Only a
// boomerang gets _direction directly; the other kinds pick it up from the movement, through
// followMovement, at their next update. The burst numbers are kept for innerStart, which fans the
// shots out later.
void Bullet::startLocus(int count, int maxCount) {
    Setting* setting = getObjectFireBulletSettingData();
    Object* shooter = getParentObject();
    if (!setting || !shooter) return;
    if (getObjectMovement()) getObjectMovement()->setDirection(_initialDirection);
    if (setting->getNextBulletLocus() == Setting::kNextBulletLocusBoomerang) {
        _direction = _initialDirection;
        _directionOld = _initialDirection;
    }
    Vec2 at = shooter->getCenterPosition();
    if (_connectId >= 0) getConnectPosition(shooter, _connectId, at);
    setPosition(at);
    _locusDuration = 0.0f;
    _locusState = kLocusStarted;
    _count = count;
    _maxCount = maxCount;
}

// The direction is set before Object::update, so the base update already sees this frame's course.
// While the bullet is ignored the course clock stands still too, as only updateLocus advances it.
void Bullet::update(float dt) {
    if (!getBulletIgnored()) {
        updateLocus(dt);
        if (getObjectMovement()) getObjectMovement()->setDirectionForce(_direction);
    }
    Object::update(dt);
}

// With no movement object the direction becomes zero rather than keeping its last value.
void Bullet::followMovement() {
    _directionOld = _direction;
    _direction = getObjectMovement() ? getObjectMovement()->getDirection() : Vec2::ZERO;
}

Vec2 Bullet::getReturnPoint() const {
    Object* shooter = getParentObject();
    if (!shooter) return getCenterPosition();
    Vec2 at = shooter->getCenterPosition();
    if (_connectId > 0) getConnectPosition(shooter, _connectId, at);
    return at;
}

// Restarts the clock, so the slowing on the way back is counted from the turn. Both directions are
// set because the way back rotates from _directionOld; leaving the outbound one there would swing
// the bullet away again.
void Bullet::turnBoomerang() {
    const Vec2 point = getReturnPoint();
    Vec2 v = (point - getCenterPosition()).getNormalized();
    if (v == Vec2::ZERO) v = (point - (getCenterPosition() + _direction)).getNormalized();
    v.y = -v.y;
    _locusState = kLocusBack;
    _locusDuration = 0.0f;
    _directionOld = v;
    _direction = v;
}

void Bullet::updateLocus(float dt) {
    Setting* setting = getObjectFireBulletSettingData();
    if (!setting) return;
    _locusDuration += dt;
    const int next = static_cast<int>(setting->getNextBulletLocus());
    if (next == Setting::kNextBulletLocusFree) {
        if (_locusState == kLocusStarted) _locusState = kLocusRunning;
        // A child bullet of a following type keeps no direction of its own.
        const bool heldByParent =
            setting->getBulletChild() && static_cast<int>(getObjectData()->getFollowType()) != 0;
        if (!heldByParent) followMovement();
        return;
    }
    if (next != Setting::kNextBulletLocusBoomerang) {
        if (_locusState == kLocusRunning) {
            Object* target = _targetObject.get();
            // A target that is gone leaves the current direction as the goal, so the bullet flies
            // on instead of stopping.
            const Vec2 toward =
                target ? aim(getCenterPosition(), target->getCenterPosition()).getNormalized() : _direction;
            // The strength is squared: 5 gives 0.25 and 10 gives 1, so doubling it turns four
            // times as hard. The rotation starts from _directionOld, so it must be computed before
            // that member is overwritten below.
            const Vec2 turned = BulletLocus::rotateDirectionToward(
                _directionOld, toward, _performance * _performance * 100.0f / 10000.0f);
            _directionOld = _direction;
            _direction = turned;
        } else if (_locusState != kLocusOut && _locusState != kLocusBack) {
            // Must come before innerStart, which replaces _direction with the fanned-out one; the
            // other way round the movement's direction would overwrite it.
            followMovement();
            // The clock is in seconds: a delay of 60 plus a dispersion of 30 ends after 0.3 s. The
            // search is made once; if it finds nothing, the state becomes kLocusFollow and homing
            // isn't tried again.
            if (_locusState == kLocusStarted &&
                _locusDuration * 300.0f >= static_cast<float>(_startDelay300 + _startDelayDispersion300))
                _locusState = innerStart() ? kLocusRunning : kLocusFollow;
        }
        return;
    }
    const int turn300 = setting->getBoomerangTurnDuration300();
    const int elapsed300 = static_cast<int>(std::trunc(_locusDuration * 300.0f));
    switch (_locusState) {
    case kLocusMade:
    case kLocusFollow:
        followMovement();
        break;
    case kLocusStarted:
        followMovement();
        _locusState = kLocusOut;
        break;
    case kLocusOut:
        // On the way out the bullet points straight at its target with no limit on turning, unlike
        // the way back; without a target it keeps its direction.
        if (Object* target = _targetObject.get()) {
            _directionOld = _direction;
            _direction = aim(getCenterPosition(), target->getCenterPosition()).getNormalized();
        }
        if (setting->getBoomerangDecelBeforeTurn())
            _decelMoveSpeed = BulletLocus::getBoomerangDecelSpeed(elapsed300, turn300, false);
        // Time turns the bullet whatever the wall option says: a turn duration of 150 is reached
        // 0.5 s after startLocus. Walls are looked at only before that.
        if (_locusDuration * 300.0f >= static_cast<float>(turn300)) {
            turnBoomerang();
        } else if (setting->getBoomerangTurnWhenTouchingWall()) {
            // A wall just ahead turns it as well as one it touches.
            if (getCollisionAttackHitList()->count() > 0 || getTileWallBit() != 0 || getAheadTileWallBit() != 0 ||
                getObjectWallBit() != 0 || getSlopeBit() != 0)
                turnBoomerang();
        }
        break;
    case kLocusBack: {
        if (setting->getBoomerangDecelBeforeTurn())
            _decelMoveSpeed = BulletLocus::getBoomerangDecelSpeed(elapsed300, turn300, true);
        // The return point is read anew each frame, so the bullet follows a shooter that moves.
        const Vec2 toward = aim(getCenterPosition(), getReturnPoint()).getNormalized();
        const float performance = static_cast<float>(setting->getBoomerangComebackPerformance());
        const Vec2 turned = BulletLocus::rotateDirectionToward(_directionOld, toward,
                                                               performance * performance * 100.0f / 10000.0f);
        _directionOld = _direction;
        _direction = turned;
        break;
    }
    default:
        break;
    }
}

// Distance and angle are both measured from the shooter's centre, not the bullet's, so how far the
// bullet has already flown doesn't affect the choice. The locked kind accepts only objects locked
// by this shooter, wherever they are; the other kind needs a matching group and a place on screen.
bool Bullet::innerStart() {
    Setting* setting = getObjectFireBulletSettingData();
    Object* shooter = getParentObject();
    SceneLayer* layer = getSceneLayer();
    Scene* scene = layer ? layer->getScene() : nullptr;
    if (!setting || !shooter || !scene) return false;
    const bool locked = setting->getNextBulletLocus() == Setting::kNextBulletLocusFollowLockedObject;
    const int shooterInstance =
        shooter->getPlayObjectData() ? shooter->getPlayObjectData()->getInstanceId() : -1;
    const Vec2 centre = shooter->getCenterPosition();
    float best = scene->getSceneSize().length();
    Object* target = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layer->getType()), item) {
        auto* candidate = static_cast<Object*>(item);
        if (candidate == shooter || candidate == this) continue;
        if (locked) {
            if (!candidate->getPlayObjectData() || !candidate->getPlayObjectData()->isLocked(shooterInstance))
                continue;
        } else {
            const int group = static_cast<int>(candidate->getObjectData()->getGroup());
            const int bits = setting->getFollowObjectInsideCameraTargetObjectGroupBit();
            if (group < 0 || group > 30 || ((1 << group) & bits) == 0) continue;
            if (!scene->getCamera() || !isOnScreen(scene->getCamera(), candidate)) continue;
        }
        const float distance = centre.distance(candidate->getCenterPosition());
        if (distance < best) {
            best = distance;
            target = candidate;
        }
    }
    if (!target) return false;
    _targetObject.set(target);
    const float angle = getDegreeFromVector(aim(centre, target->getCenterPosition()));
    // The count and maxCount kept by startLocus spread the burst again, now around the line to the
    // target.
    _direction = BulletLocus::calcDirection(setting, angle, _count, _maxCount);
    _directionOld = _direction;
    return true;
}

// The setting's speed is a percentage: 150 gives 1.5, and a boomerang slowed to 0.5 then moves at
// 0.75. Without a setting or any option the factor is 1.
float Bullet::getLocusMoveSpeed() const {
    Setting* setting = getObjectFireBulletSettingData();
    if (!setting) return 1.0f;
    float factor = 1.0f;
    if (setting->getFreeBulletMoveSpeedFlag())
        factor = static_cast<float>(setting->getFreeBulletMoveSpeed()) * 0.01f;
    if (setting->getNextBulletLocus() == Setting::kNextBulletLocusBoomerang) factor *= _decelMoveSpeed;
    return factor;
}

// When this returns false, reduction is left untouched, so the caller must use it only on true.
bool Bullet::getMovementBulletGravity(double& reduction) const {
    Setting* setting = getObjectFireBulletSettingData();
    if (!setting || !setting->getFreeBulletGravityFlag()) return false;
    reduction = setting->getFreeBulletGravity();
    return true;
}

} // namespace rimo
