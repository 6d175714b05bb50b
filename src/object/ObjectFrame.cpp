// The object's frame: update(dt) in its fixed order, the late update after the camera has moved, and the
// position model (scene coordinates, y down; the animation player holds the engine position).
#include <cmath>

#include "collision/ObjectCollision.h"
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "effects/EffectManager.h"
#include "effects/ObjectEffect.h"
#include "effects/ParticleManager.h"
#include "geometry/Helpers.h"
#include "physics/PhysicsBody.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "scene/Portal.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

// Runs one frame: wait, time scale, first task, input, action links, action commands, player, then
// the helpers and system variables. Once the scene's factor has been multiplied into the time
// scale, each way out must put ownTimeScale back; a return added without that would multiply the
// factor in again on the next frame.
void Object::update(float dt) {
    if (getDisabled()) return;
    // A negative wait lasts until it is cleared; the frame in which a wait runs out already runs.
    if (getWaitDuration300() < 0) return;
    if (getWaitDuration300() > 0) {
        // Waits count in 1/300 s, so a frame of 1/60 s takes off 5. A wait of 10 returns at 5 on
        // the first frame and reaches 0 on the second, which then runs the rest of the update.
        const int left = getWaitDuration300() - static_cast<int>(std::trunc(dt * 300.0f));
        if (left > 0) {
            setWaitDuration300(left);
            return;
        }
        setWaitDuration300(0);
    }
    // These are taken before the first task, the input and the links can change them. The
    // directions later show whether the object turned in this frame, and the display position
    // gives its velocity.
    const Vec2 rememberedDisp = getDispPosition();
    const int rememberedMove = _moveDirection;
    const int rememberedDisplay = _dispDirection;

    // The scene's factor applies only inside this update; the property keeps the object's own scale.
    const float ownTimeScale = getTimeScale();
    // The object's time scale stays with its own update: handing it to the engine's scheduler would run
    // every later update of the game at the speed of whichever object updated last.
    float g = 1.0f;
    if (Scene* scene = getScene()) {
        const bool menu = _sceneLayer && _sceneLayer->getType() == SceneLayer::kTypeMenu;
        g = menu ? scene->getGameSpeedTimeScale(SceneGameSpeed::kTypeMenu, nullptr)
                 : scene->getGameSpeedTimeScale(SceneGameSpeed::kTypeObject, this);
    }
    // Until it is put back, whatever asks for the time scale sees the product. An own scale of 2
    // in a scene running at 0.5 gives 1, so scaledDt equals dt.
    setTimeScale(g * ownTimeScale);
    const float scaledDt = getTimeScale() * dt;
    setDuration(getDuration() + scaledDt);

    bool firstFrame = false;
    if (_firstUpdateTask) {
        // The task is moved out and the member cleared before the call, so a task that sets a new
        // one leaves it in place for the next frame instead of having it wiped.
        auto task = std::move(_firstUpdateTask);
        _firstUpdateTask = nullptr;
        task();
        firstFrame = true;
    }
    updateInputPlayer();
    updateInputPlayerDirection();
    updateAsChildBefore(scaledDt);

    // Without a current action nothing else happens.
    if (!getCurrentObjectAction()) {
        setTimeScale(ownTimeScale);
        return;
    }
    {
        if (_deferredWallCorrection) {
            // Cleared whether or not there is a player, so the correction is tried in one frame
            // only.
            _deferredWallCorrection = false;
            // A correction without a move: an object placed in a wall leaves it before its first action.
            if (getPlayer()) wallCollisionCorrection(Vec2::ZERO);
        }
        bool actionChanged = false;
        Scene* scene = getScene();
        const bool ignoreLinks = scene && scene->getIgnoredUpdateActionFlag();
        // Links are not checked in the frame of the first task, after a switch made elsewhere, or
        // while the scene holds them back; an action just entered thus gets to run before a link
        // can leave it.
        if (!firstFrame && !_actionSwitched && !ignoreLinks) {
            ObjectAction* current = getCurrentObjectAction();
            // An action held by pauseAction, or one with hold commands, follows no link, but the
            // -1 does not stop the turn check below.
            const int next = current->getIgnored() || current->getHasHoldCommandList()
                                 ? -1
                                 : current->checkActionLinkCondition();
            // Only a turn to a real direction counts. When the move direction falls back to 0 as
            // the object stops, the action is not set up again for it.
            const bool moveTurned = _moveDirection != rememberedMove && _moveDirection > 0;
            const bool dispTurned = _dispDirection != rememberedDisplay && _dispDirection > 0;
            // A turn alone is enough to call setup, with -1 in place of a linked action, so that
            // the picture can follow the new direction.
            if (next >= 0 || moveTurned || dispTurned) {
                ObjectAction* before = getCurrentObjectAction();
                setup(next, _moveDirection, -1, false);
                // setup may end in the same action, so the pointers are compared rather than
                // taking the call itself as a change.
                actionChanged = getCurrentObjectAction() != before;
            }
        }
        _actionChangedByLinks = actionChanged;
        // Copied because the flag is cleared just below, while the action's time step still
        // depends on it.
        const bool switched = _actionSwitched;
        if (_actionSwitched) {
            _actionSwitched = false;
            if (isCollision()) setKeepCollision(true);
        }
        // An action entered in this frame gets a step of 0 and so begins at its start, not already
        // scaledDt into its commands.
        const float actionDt = actionChanged || switched ? 0.0f : scaledDt;
        // The action and the object stay alive while the commands run, even when one of them switches the
        // action or removes the object.
        RefPtr<Object> keepAlive = this;
        RefPtr<ObjectAction> running = getCurrentObjectAction();
        running->update(actionDt);
        // A command may have removed the object. The reference above keeps its memory valid, but
        // the player and the helpers must no longer be updated.
        if (_removed) {
            setTimeScale(ownTimeScale);
            return;
        }
        // Asked for again, since the commands may have switched to another action than the one
        // held in running.
        ObjectAction* current = getCurrentObjectAction();
        // A disappearing object stays until its current action has no commands left in the list,
        // so these can still finish.
        if (getDisappearFlag() && (!current || current->getObjCommandList()->count() == 0)) {
            removeSelf(false, false);
            setTimeScale(ownTimeScale);
            return;
        }
        if (Player* player = getPlayer()) updatePlayer(player, dt, scaledDt);
    }

    // From here on the helpers and timers get the plain dt, not scaledDt, so the length of a pause
    // does not stretch when the object is slowed down.
    updateAsChild(dt);
    updateVisible(dt);
    getTimerPauseAction()->update(dt);
    getTimerPauseAnimation()->update(dt);
    if (ObjectAfterImage* afterImage = getObjectAfterImage()) afterImage->update(dt);
    if (ObjectSilhouetteImage* silhouette = getSilhouetteNode()) silhouette->update(dt);
    if (ObjectTemplateMove* templateMove = getObjectTemplateMove()) templateMove->update(dt);
    if (ObjectLoopMove* loopMove = getObjectLoopMove()) loopMove->update(dt);
    setTimeScale(ownTimeScale);
    if (getObjectData()->getFixedInCamera() && _sceneLayer && _sceneLayer->getType() != SceneLayer::kTypeMenu) {
        // Remembers where the object stands relative to the camera, for lateUpdate to add the
        // moved camera again. With offset and anchor at 0, an object at x 500 under a camera at
        // 400 keeps 100; when the camera has moved to 410, lateUpdate puts it at 510.
        _lateAnchor = getPosition() - _cameraOffset + _updateAnchor - getConvertedCameraPosition();
    }
    updateSystemVariables(rememberedDisp);
}

// Moves the player in one of three ways: a following object takes its place from the physics body,
// an affected one hands its movement to the body as velocity, and any other is moved directly. The
// player's update and the wall correction come after that, because the correction needs the
// distance covered in this frame.
void Object::updatePlayer(Player* player, float dt, float scaledDt) {
    const bool following = isPhysicsFollowing();
    const bool affected = isPhysicsAffected();
    ObjectMovement* movement = getObjectMovement();
    // A copy taken before the movement's update, which may turn the heading;
    // updateTankCarDirections needs the old value to notice the turn.
    const Vec2 d0 = movement->getDirection();
    // The body leads a following object, so its own movement is not advanced.
    if (!following) movement->update(scaledDt);
    data::ObjectData* type = getObjectData();
    const bool tankOrCar = type->getMoveType() == 1 || type->getMoveType() == 2;
    if (tankOrCar) updateTankCarDirections(d0);
    BasePlayer* base = player->getBasePlayer();
    // The variable is cut to a whole number before the comparison, so a change from 3.2 to 3.7
    // does not set the frame again.
    data::PlayVariableData* fixedFrame = getPlayObjectData()->getVariableData(data::FixedAnimationFrameId);
    if (base && fixedFrame && static_cast<int>(fixedFrame->getValue()) != base->getFixedFrame())
        base->setFixedFrame(static_cast<int>(fixedFrame->getValue()));
    Node* physicsNode = getphysicsNode();
    if (!following) {
        if (!affected) {
            player->setRotation(getRotation());
            // A picture turned from one drawing faces the way a tank or car heads; other groups' drawn
            // directions stand upright.
            if (isAutoGeneration()) {
                if (tankOrCar) player->setCenterRotation(getDegreeFromVector(movement->getDirection()));
            } else if (!type->isGroupPlayer()) {
                player->setCenterRotation(0.0f);
            }
        } else if (physicsNode) {
            // For an affected object the rotation goes from the object to the body, while its
            // position comes from the body.
            physicsNode->setRotation(getRotation());
        }
    }
    player->setWallAreaAttackFlag(getObjectVisible()->isWallAreaAttackWhenInvincible());
    player->setScale(getScaleX(), getScaleY());
    // This has to be a copy: getPosition returns a reference to a member that the next call
    // overwrites, and the difference taken below would then be zero.
    const Vec2 sceneBefore = getPosition();
    // The new position, snapped to 1/10000 pixel so that repeated small moves do not drift.
    const Vec2 p = player->getPosition();
    if (!following) {
        const Vec2 n(snapPosition(movement->getMoveX() + p.x), snapPosition(movement->getMoveY() + p.y));
        if (!affected) {
            player->setPosition(n, false);
        } else if (PhysicsBody* body = physicsNode ? physicsNode->getPhysicsBody() : nullptr) {
            // The movement is not added to the position here; the body receives it as velocity, so
            // a move of (2, 0) becomes (96, 0), and the physics step does the moving.
            body->setVelocity(Vec2(movement->getMoveX(), movement->getMoveY()) * 48.0f);
            // The walls are met where the world's step has taken the body since the last frame, so that
            // the push the body is handed brings it back to the wall it went into.
            player->setPosition(physicsNode->getPosition(), false);
        }
    } else if (physicsNode) {
        player->setPosition(physicsNode->getPosition(), true);
        if (type->getGroup() != 0 || !type->getMoveDispDirectionSettingFlag())
            player->setCenterRotation(physicsNode->getRotation());
    }
    player->update(dt);
    // The player's update may have exchanged its base player, so the object takes the pointer over
    // again before later code asks for it.
    setBasePlayer(player->getBasePlayer());
    // Read before the correction, which can overwrite it.
    const int sameLayerWallBit = getObjectSameLayerWallBit();
    wallCollisionCorrection(getPosition() - sceneBefore);
    // An action entered this frame keeps the sides of the last correction until it finds walls itself.
    if (_actionChangedByLinks && getObjectSameLayerWallBit() == 0) setObjectSameLayerWallBit(sameLayerWallBit);
    setupPhysicsBody(false);
}

// Mirrors the object's state into its system variables and takes over what the game wrote to them.
// For an object driven by physics the variables are still refreshed, but position and scale are
// not written back, as that would work against the body.
void Object::updateSystemVariables(const Vec2& rememberedDispPosition) {
    data::PlayObjectData* play = getPlayObjectData();
    const Vec2 q = getDispPosition();
    const Vec2 p = getPosition();
    // A value the game wrote since the last refresh is taken as the object's own.
    auto mirror = [play](int id, float shown, float own) {
        data::PlayVariableData* variable = play->getVariableData(id);
        if (!variable) return own;
        // Read before the new value is stored, so that the answer concerns what happened since the
        // last refresh.
        const bool pending = variable->isExternalValue();
        variable->setExternalValue(shown);
        return pending ? static_cast<float>(variable->getValue()) : own;
    };
    // The variable shows the display position, but an unwritten one gives back the real position.
    // With the object at 100 and shown at 103, the variable gets 103 while x stays 100; otherwise
    // a passing display shift would become a real move.
    const float x = mirror(data::XId, q.x, p.x);
    const float y = mirror(data::YId, q.y, p.y);
    const bool driven = isPhysicsFollowing() || isPhysicsAffected();
    if (!driven) setPosition(x, y);
    // The variables hold percentages: a scale of 1.5 is shown as 150, and a written 50 becomes a
    // scale of 0.5.
    const Vec2 s(getScaleX() * 100.0f, getScaleY() * 100.0f);
    const float sx = mirror(data::ScalingXId, s.x, s.x);
    const float sy = mirror(data::ScalingYId, s.y, s.y);
    if (!driven) setScale(Vec2(sx * 0.01f, sy * 0.01f));
    // The velocity is the change of the display position during this update, in pixels per frame
    // and not per second: from 200 to 203 gives 3. With y pointing down, a falling object has a
    // positive y velocity.
    if (auto* vx = play->getVariableData(data::VelocityXId)) vx->setValue(q.x - rememberedDispPosition.x);
    if (auto* vy = play->getVariableData(data::VelocityYId)) vy->setValue(q.y - rememberedDispPosition.y);
    data::ScenePartObjectData* part = getScenePartObjectData();
    data::PlayData* common = GameManager::getInstance()->getPlayData();
    if (part && part->isStartPointObject() && common) {
        // A start point object looks up its controller again on each update, in the common
        // variable numbered 17 plus its player id, so id 1 reads variable 18.
        if (auto* controller = common->getCommonVariableData(17 + getPlayerId()))
            play->setControllerId(static_cast<int>(controller->getValue()));
    }
}

// Finishes the frame once the camera has moved. A pending removal goes first and ends the call, so
// nothing below works on an object that is leaving. The camera correction waits for the first
// update, because _lateAnchor is worked out there.
void Object::lateUpdate(float dt) {
    if (getLateRemove()) {
        removeSelf(true, false);
        return;
    }
    getPlayObjectData()->update(dt);
    const cocos2d::__Array* touched = getSlopeTouchedList();
    // Counts how long a slope has been touched, in 1/300 s: a frame of 1/60 s adds 5, and a single
    // frame without contact sets it back to 0.
    setSlopeTouchedFrame(touched && touched->count() > 0 ? getSlopeTouchedFrame() + dt * 300.0f : 0.0f);
    if (_needAbsorbToTileCorners) {
        // Cleared before the call, so one request leads to one absorption.
        _needAbsorbToTileCorners = false;
        absorbToTileCorners();
    }
    updateObjectEffects();
    if (ObjectCollision* component = getObjectCollision()) component->lateUpdateWallHitInfoGroup();
    // An object fixed in the camera moves with the camera between its update and this late update.
    if (getObjectData()->getFixedInCamera() && _sceneLayer && _sceneLayer->getType() != SceneLayer::kTypeMenu &&
        isFirstUpdateDone())
        setPosition(_cameraOffset + (_lateAnchor - _updateAnchor) + getConvertedCameraPosition());
    // Comes last, when the camera correction has settled the position for this frame.
    updateOverlapByObjects();
}

namespace {

// The gate of an effect setting: the object's switch or the common switch; -1 is always on, and a switch
// that doesn't exist leaves the value as it was.
bool readEffectSwitch(Object* object, data::ObjectEffectSettingData* setting, bool current) {
    const int id = setting->getObjectSwitch() ? setting->getObjectSwitchId() : setting->getSystemSwitchId();
    if (id == -1) return true;
    data::PlaySwitchData* value = nullptr;
    if (setting->getObjectSwitch()) {
        value = object->getPlayObjectData() ? object->getPlayObjectData()->getSwitchData(id) : nullptr;
    } else if (data::PlayData* play = GameManager::getInstance()->getPlayData()) {
        value = play->getCommonSwitchData(id);
    }
    return value ? value->getValue() : current;
}

} // namespace

// Effects start and stop on a change of their switch, not on its state. Each entry keeps the
// previous and the present value: off to on creates the effect or particles, on to off stops them,
// and an unchanged value does nothing, so an effect that has run out does not start again while
// its switch stays on.
void Object::updateObjectEffects() {
    data::ObjectData* type = getObjectData();
    if (!type->getEffectSettingFlag()) return;
    EffectManager* effects = EffectManager::getInstance();
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectEffectList(), item) {
        auto* entry = static_cast<ObjectEffect*>(item);
        data::ObjectEffectSettingData* setting = entry->getEffectSettingData();
        // The old value must be saved before the new one is read, or no change would ever be seen.
        entry->setSwitchValueOld(entry->getSwitchValue());
        entry->setSwitchValue(readEffectSwitch(this, setting, entry->getSwitchValue()));
        const bool effectKind = setting->getAnimationType() == 0;
        // A connection point counts only for position type 2; the other types pass -1.
        const int connectId = setting->getPositionType() == 2 ? setting->getConnectionId() : -1;
        const Vec2 adjust(static_cast<float>(setting->getAdjustX()), static_cast<float>(setting->getAdjustY()));
        if (!entry->getSwitchValueOld() && entry->getSwitchValue()) {
            if (effectKind && setting->getEffectId() >= 0) {
                data::ProjectData* project = GameManager::getInstance()->getProjectData();
                // The offset of an effect is measured from the object's centre, so only position
                // type 1, the foot, needs one here. The particles below measure theirs from the
                // object's position and therefore need an offset for the centre as well.
                Vec2 offset = setting->getPositionType() == 1 ? getFootPosition() - getCenterPosition() : Vec2::ZERO;
                // An unlimited effect is passed as a duration of -1, whereas the particles take a
                // separate flag for it.
                const int duration = setting->getDispDurationUnlimited() ? -1 : setting->getDispDuration300();
                entry->setEffectAnimation(effects->addEffectAnimation(
                    this, offset + adjust, connectId, duration,
                    project ? project->getAnimationData(setting->getEffectId()) : nullptr));
            }
            if (!effectKind && setting->getParticleId() >= 0) {
                data::ProjectData* project = GameManager::getInstance()->getProjectData();
                data::AnimationData* particles = project ? project->getAnimationData(setting->getParticleId()) : nullptr;
                Vec2 offset;
                if (setting->getPositionType() == 0) offset = getCenterPosition() - getPosition();
                else if (setting->getPositionType() == 1) offset = getFootPosition() - getPosition();
                if (particles) {
                    entry->setParticleGroup(ParticleManager::getInstance()->addParticle(
                        this, getSceneIdOfFirstCreated(), getLayerId(), particles->getId(), offset + adjust, connectId,
                        static_cast<float>(setting->getDispDuration300()), setting->getDispDurationUnlimited(),
                        particles->getParticleList()));
                }
            }
        } else if (entry->getSwitchValueOld() && !entry->getSwitchValue()) {
            // The entry may still point to an effect that ended by itself, so the manager is asked
            // whether it exists before the pointer is used.
            if (effectKind && effects->existsEffect(entry->getEffectAnimation())) entry->getEffectAnimation()->stopEffect();
            if (!effectKind && ParticleManager::getInstance()->existsParticleGroup(entry->getParticleGroup()))
                entry->getParticleGroup()->changeProccess(ParticleGroup::STOP, false);
        }
    }
}

// ------------------------------------------------------------------------------------------------ visibility

void Object::updateVisible(float dt) {
    // The object is shown only if the visibility component and all damage entries agree. The loop
    // goes on after the first hidden entry because the others must be advanced as well.
    bool visible = true;
    Ref* item = nullptr;
    CCARRAY_FOREACH(getDamagedList(), item) {
        auto* damaged = static_cast<ObjectDamaged*>(item);
        damaged->update(dt);
        visible = visible && damaged->getVisible();
    }
    ObjectVisible* component = getObjectVisible();
    if (!component) return;
    component->update(dt);
    // Calls the node's version on purpose: the object's own setVisible calls this method and would
    // recurse without end.
    Node::setVisible(visible && component->getVisible());
}

void Object::setVisible(bool visible) {
    // Before init has made the visibility component the node takes the value as it is.
    if (!getObjectVisible()) {
        Node::setVisible(visible);
        return;
    }
    // The step of 0 applies the new value at once without advancing a blink or fade. isVisible can
    // still be false after setVisible(true) while a damage entry hides the object.
    getObjectVisible()->start(visible, 0.0f);
    updateVisible(0.0f);
}

bool Object::isVisible() const {
    return Node::isVisible();
}

// Holds the current action by its ignored flag, which also makes update skip its link check, and
// releases it when the timer runs out.
void Object::pauseAction(float duration) {
    getTimerPauseAction()->start(duration, [this]() {
        if (ObjectAction* action = getCurrentObjectAction()) action->setIgnored(false);
        // An action switched away from while held is released too: only a hold ignores an action, and one
        // left ignored would freeze the object when it comes back to it.
        DictElement* element = nullptr;
        CCDICT_FOREACH(getObjectActionList(), element) {
            static_cast<ObjectAction*>(element->getObject())->setIgnored(false);
        }
    });
    if (ObjectAction* action = getCurrentObjectAction()) action->setIgnored(true);
}

void Object::pauseAnimation(float duration) {
    // Looks the motion up at each call, so the timer's callback keeps no pointer to a motion that
    // may be gone when the pause ends.
    auto currentMotion = [this]() -> AnimationMotion* {
        BasePlayer* base = getBasePlayer();
        return base ? base->getCurrentAnimationMotion() : nullptr;
    };
    getTimerPauseAnimation()->start(duration, [currentMotion]() {
        if (AnimationMotion* motion = currentMotion()) motion->setIgnored(false);
    });
    if (AnimationMotion* motion = currentMotion()) motion->setIgnored(true);
}

void Object::updatePortalActivation() {
    // Touching never changes the list, so it is walked directly.
    Ref* item = nullptr;
    CCARRAY_FOREACH(getCollisionPortalHitList(), item) {
        if (auto* portal = dynamic_cast<Portal*>(item)) portal->addTouchObject(this);
    }
}

// ------------------------------------------------------------------------------------------------ looping

void Object::loopVertical(bool /*flag*/) {
    Scene* scene = getScene();
    if (!scene) return;
    const float h = scene->getSceneSize().y;
    const Vec2 p = getPosition();
    // Both edges count as inside, so an object exactly at h is not moved to 0.
    if (h <= 0.0f || (p.y >= 0.0f && p.y <= h)) return;
    const float dy = p.y - getOldPosition().y;
    // floor makes this work on both sides: with h = 480, a y of 500 becomes 20 and -10 becomes
    // 470. The old position is shifted along, so a step from 495 to 500 becomes 15 to 20 and stays
    // 5 long instead of looking like a jump across the scene.
    const float y = p.y - std::floor(p.y / h) * h;
    setPosition(p.x, y);
    setOldPosition(Vec2(p.x, y - dy));
}

void Object::loopHorizontal(bool copy) {
    Scene* scene = getScene();
    if (!scene) return;
    const float w = scene->getSceneSize().x;
    const Vec2 p = getPosition();
    if (w > 0.0f && (p.x < 0.0f || p.x > w)) {
        const float dx = p.x - getOldPosition().x;
        const float x = p.x - std::floor(p.x / w) * w;
        setPosition(x, p.y);
        setOldPosition(Vec2(x - dx, p.y));
    }
    if (!copy) return;
    // Read after the wrap above, so the copy is placed by the object's new position.
    const Rect rect = getRect();
    const bool left = rect.getMinX() < 0.0f;
    const bool right = rect.getMaxX() > w;
    if (left || right) {
        // The copy is created when it is first needed and kept; afterwards it is only hidden or
        // shown.
        if (!getObjectSceneLoop()) setObjectSceneLoop(ObjectSceneLoop::create(this));
        ObjectSceneLoop* loop = getObjectSceneLoop();
        if (!loop) return;
        loop->setVisible(true);
        loop->update(0.0f);
        const Vec2 at = Scene::getPositionCocos2dFromScene(getPosition(), getSceneData());
        // An object sticking out on the left is repeated one scene width to the right, otherwise
        // one to the left. If it sticks out on both sides, the left one decides.
        loop->setPosition(at + Vec2(left ? w : -w, 0.0f));
    } else if (ObjectSceneLoop* loop = getObjectSceneLoop()) {
        loop->setVisible(false);
    }
}

// ------------------------------------------------------------------------------------------------ position

void Object::setPosition(float x, float y) {
    // The stored value serves as the position while there is no player; with one, getPosition
    // replaces it by the player's.
    _scenePosition.set(x, y);
    // The object's own node stays at the origin; the player carries the position.
    if (Player* player = getPlayer())
        player->setPosition(Scene::getPositionCocos2dFromScene(_scenePosition, getSceneData()), false);
}

void Object::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

// The player's position is the true one, and this converts it anew on each call. The returned
// reference points to the shared _scenePosition, so a caller that compares positions or moves the
// object must keep a copy.
const Vec2& Object::getPosition() const {
    if (Player* player = getPlayer())
        _scenePosition = Scene::getPositionSceneFromCocos2d(player->getPosition(), getSceneData());
    return _scenePosition;
}

void Object::addPosition(const Vec2& d) {
    const Vec2 p = getPosition();
    // The offset has y pointing up and the scene has it pointing down, hence the minus: adding (3,
    // 2) at (10, 10) gives (13, 8).
    setPosition(p.x + d.x, p.y - d.y);
}

Vec2 Object::getDispPosition() const {
    if (Player* player = getPlayer()) return Scene::getPositionSceneFromCocos2d(player->getDispPosition(), getSceneData());
    return _scenePosition;
}

float Object::getScaleX() const {
    return getPlayer() ? getPlayer()->getScaleX() : 1.0f;
}

float Object::getScaleY() const {
    return getPlayer() ? getPlayer()->getScaleY() : 1.0f;
}

void Object::setScale(const Vec2& scale) {
    // Kept besides the player's scale because getRect works from _scale, while getScaleX and
    // getScaleY ask the player.
    _scale = scale;
    if (Player* player = getPlayer()) player->setScale(scale.x, scale.y);
}

void Object::setRotation(float rotation) {
    _objectRotation = rotation;
    if (Player* player = getPlayer()) player->setRotation(rotation);
}

float Object::getRotation() const {
    return getPlayer() ? getPlayer()->getRotation() : 0.0f;
}

const Size& Object::getContentSize() const {
    Node* inner = getPlayer() ? getPlayer()->getNodePlayer() : nullptr;
    // The size of the inner picture before scaling, or zero without a player. It is returned
    // through a member that the next call refreshes.
    _objectContentSize = inner ? inner->getContentSize() : Size::ZERO;
    return _objectContentSize;
}

namespace {

// The base player's inner scale and origin; (1, 1) and (0, 0) without one.
void innerScaleAndOrigin(const BasePlayer* base, Vec2* innerScale, Vec2* origin) {
    *innerScale = base ? base->getInnerScale() : Vec2(1.0f, 1.0f);
    *origin = base ? base->getOrigin() : Vec2::ZERO;
}

} // namespace

// The scaled picture in scene coordinates, with its top left corner as origin. The picture's
// origin has y pointing up, so it is subtracted: position (100, 200), origin (-16, 32), size 32 by
// 32 and scale 2 give a corner at (68, 136) and a size of 64 by 64, whose centre is (100, 168).
Rect Object::getRect() const {
    Vec2 inner;
    Vec2 origin;
    innerScaleAndOrigin(getBasePlayer(), &inner, &origin);
    const Vec2 s(_scale.x * inner.x, _scale.y * inner.y);
    const Vec2 o(origin.x * s.x, origin.y * s.y);
    const Vec2 p = getPosition();
    const Size size = getContentSize();
    return Rect(p.x + o.x, p.y - o.y, size.width * s.x, size.height * s.y);
}

Vec2 Object::getCenterPosition() const {
    const Rect rect = getRect();
    return Vec2(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f);
}

Vec2 Object::getConvertedCameraPosition() {
    Scene* scene = getScene();
    Camera* camera = scene ? scene->getCamera() : nullptr;
    return camera ? Scene::getPositionCocos2dFromScene(camera->getPosition(), scene) : Vec2::ZERO;
}

Vec2 Object::getCenterDispPosition() const {
    const Rect rect = getRect();
    // Moves the centre by as much as the display position differs from the real one.
    const Vec2 shift = getDispPosition() - getPosition();
    return Vec2(rect.origin.x + shift.x + rect.size.width * 0.5f, rect.origin.y + shift.y + rect.size.height * 0.5f);
}

Vec2 Object::getFootPosition() const {
    return getCenterPosition() + Vec2(0.0f, getContentSize().height * 0.5f);
}

Vec2 Object::getLeftDownPosition() const {
    Vec2 inner;
    Vec2 origin;
    innerScaleAndOrigin(getBasePlayer(), &inner, &origin);
    const Vec2 p = getPosition();
    return Vec2(p.x + origin.x, p.y - origin.y);
}

} // namespace rimo
