// Parents, children, connected objects, and the two ways an object leaves the game: the disappear handling
// that first runs the type's disappear commands, and the removal proper (removeSelf, finalize).
#include "animation/Player.h"
#include "animation/PlayerSprite.h"
#include "app/GameManager.h"
#include "effects/Shader.h"
#include "geometry/Helpers.h"
#include "object/BulletManager.h"
#include "base/RefPtr.h"
#include "collision/ObjectCollision.h"
#include "collision/PhysicsBase.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ShownMedia.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

// ------------------------------------------------------------------------------------------------ parents

void Object::addChildObject(Object* child, Vec2 offset, int connectId) {
    // A null child or one already listed changes nothing, so a second call with another offset or
    // connect id doesn't update the first link.
    if (!child || getChildrenObjectList()->containsObject(child)) return;
    // The list retains the child before changeParentObject takes it out of the old parent's list,
    // so that release can't be the last one.
    getChildrenObjectList()->addObject(child);
    child->changeParentObject(this, offset, connectId);
}

void Object::removeChildObject(Object* child) {
    // Drops just the list entry. The child's own parent pointer stays, so callers set it
    // themselves: changeParentObject to the new parent, finalize to null.
    if (getChildrenObjectList()) getChildrenObjectList()->removeObject(child);
}

void Object::changeParentObject(Object* parent, Vec2 offset, int connectId) {
    // The old parent lets go first, so the child isn't left in two lists. The new parent's list
    // isn't filled here; addChildObject does that before it calls this.
    if (Object* old = getOwnParentObject()) old->removeChildObject(this);
    setOwnParentObject(parent);
    setParentFollowPosOffset(offset);
    setParentFollowConnectId(connectId);
}

// Passes on the parent's facing and, for an object with auto generation, the movement direction.
// Without a parent nothing changes.
void Object::updateAsChildBefore(float /*dt*/) {
    Object* parent = getOwnParentObject();
    if (!parent) return;
    if (getObjectData()->getTakeoverDispDirection()) setDispDirection(parent->getDispDirection());
    ObjectMovement* movement = getObjectMovement();
    if (movement && isAutoGeneration()) {
        ObjectMovement* parentMovement = parent->getObjectMovement();
        // The parent's real movement vector is used when it has auto generation and a movement.
        // Otherwise its display direction is turned into a vector.
        movement->setDirection(parent->isAutoGeneration() && parentMovement
                                   ? parentMovement->getDirection()
                                   : getVectorFromDirection(parent->getDispDirection()));
    }
}

// Makes this object's shaders and overlay sprites match the parent's. It mirrors both ways: an
// effect the parent lacks is removed here too, so a listed effect set on the child alone doesn't
// outlast the call. Both objects need a player.
void Object::takeOverParentEffects(Object* parent) {
    Player* mine = getPlayer();
    Player* theirs = parent->getPlayer();
    if (!mine || !theirs) return;
    for (int kind : {Shader::Noisy, Shader::Mosaic, Shader::ColorGray, Shader::ColorSepia, Shader::ColorNega,
                     Shader::Blur, Shader::ColorChromaticAberration, Shader::ColorDark}) {
        if (Shader* shader = theirs->getShader(kind))
            mine->setShader(kind, shader->getIntensity(), 0.0f);
        else
            mine->removeShader(kind, 0.0f);
    }
    // Overlays are matched as a group. A parent without any clears the child's, and otherwise each
    // of the parent's is set on the child by its image id.
    cocos2d::__Array* overlays = theirs->getExecActionSpriteList();
    if (!overlays || overlays->count() == 0) {
        if (mine->getExecActionSpriteList() && mine->getExecActionSpriteList()->count() > 0)
            mine->removeExecActionSprite(0.0f);
    } else {
        for (ssize_t i = 0; i < overlays->count(); ++i) {
            auto* overlay = static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i));
            // An overlay without an opacity timer counts as fully opaque, 255.
            const int opacity = overlay->getOpacityTimer() ? overlay->getOpacityTimer()->getValue() : 255;
            mine->setExecActionSprite(overlay->getImageId(), opacity, 0.0f);
        }
    }
    // The fill shader is kept out of the loop above because it carries a colour besides its
    // intensity, and that has to be copied onto the shader just set.
    if (Shader* fill = theirs->getShader(Shader::ColorRgba)) {
        if (Shader* own = mine->setShader(Shader::ColorRgba, 1.0f, 0.0f)) own->setShaderRgbaColor(fill->getShaderRgbaColor());
    } else {
        mine->removeShader(Shader::ColorRgba, 0.0f);
    }
}

// Takes over scale, angle and effects as the type asks, then moves the object towards its follow
// target. The type's follow type picks the manner: 1 sits on the target, 2 heads for a point
// sampled at intervals, 3 trails at a distance, and other values don't move it.
void Object::updateAsChild(float dt) {
    Object* parent = getOwnParentObject();
    if (!parent) return;
    data::ObjectData* type = getObjectData();
    if (type->getTakeoverScaling()) setScale(Vec2(parent->getScaleX(), parent->getScaleY()));
    if (type->getTakeoverAngle()) {
        Player* mine = getPlayer();
        Player* theirs = parent->getPlayer();
        // The centre rotation is shared when both players have auto generation; the node rotation
        // below is taken over in either case.
        if (mine && theirs && mine->isAutoGeneration() && theirs->isAutoGeneration())
            mine->setCenterRotation(theirs->getCenterRotation());
        setRotation(parent->getRotation());
    }
    if (type->getTakeoverIntensity()) takeOverParentEffects(parent);
    // The follow target: the parent's centre, or the first corner of its connection area, plus the offset.
    Vec2 target = parent->getCenterPosition();
    // A connect id of 0 or less, or an area the parent's timeline doesn't give, leaves the centre
    // as the target.
    Vertex4 area;
    if (getParentFollowConnectId() > 0 && parent->getTimeline(3, getParentFollowConnectId(), area))
        target = Scene::getPositionSceneFromCocos2d(area[0], parent->getScene());
    target += getParentFollowPosOffset();
    // An object that follows its connected physics gets no position from here, though the scale,
    // angle and effects above have already been applied.
    if (isPhysicsFollowing()) return;
    // Cases 2 and 3 measure and move in cocos2d axes, so both ends are converted. Case 1 sets the
    // scene position directly and needs no conversion.
    const Vec2 start = Scene::getPositionCocos2dFromScene(getPosition(), getSceneData());
    ObjectMovement* movement = getObjectMovement();
    switch (static_cast<int>(type->getFollowType())) {
    case 1:
        setPosition(target);
        break;
    case 2: {
        // The countdown runs in 300ths of a second: a dt of 0.1 takes off 30. The cast drops the
        // fraction, so 100 less 0.5 becomes 99.
        _followCountdown300 = static_cast<int>(static_cast<float>(_followCountdown300) - dt * 300.0f);
        // The target is sampled when the countdown runs out. Until the next sample the object
        // keeps heading for the old point, even if the parent has moved on.
        if (_followCountdown300 < 1) {
            _followCountdown300 = static_cast<int>(type->getFollowIntervalByTime300());
            _followPoint = target;
        }
        const Vec2 to = Scene::getPositionCocos2dFromScene(_followPoint, getSceneData());
        // The third argument is a tenth of the distance left: 50 away gives 5. The move is started
        // again at each update from where the object stands.
        movement->startForceMoveTime(start, to, (to - start).length() * 0.1f, false);
        break;
    }
    case 3: {
        const Vec2 to = Scene::getPositionCocos2dFromScene(target, getSceneData());
        const float d = (to - start).length();
        const float trail = static_cast<float>(type->getFollowIntervalByLocusLength());
        // Within the trail length the object stays put. Beyond it, it goes just far enough to keep
        // that length: at distance 100 with a trail of 30, the goal lies 70 along the line.
        if (trail >= d) break;
        const Vec2 goal = start + (to - start).getNormalized() * (d - trail);
        movement->startForceMoveTime(start, goal, (goal - start).length() * 0.1f, false);
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------------------------------------------ connections

void Object::addConnectObjectDispPriority(Object* connected, bool behind) {
    // A record that can't be created is skipped. Existing records aren't looked through, so adding
    // the same object twice gives two.
    if (ConnectObjectDispPriority* record = ConnectObjectDispPriority::create(connected, behind))
        getConnectObjectDispPriorityList()->addObject(record);
}

void Object::removeConnectObjectDispPriority(Object* connected) {
    __Array* list = getConnectObjectDispPriorityList();
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        if (static_cast<ConnectObjectDispPriority*>(item)->getObject() != connected) continue;
        // Returning right after the removal matters, because the array shifts under the running
        // loop. One call therefore takes out one record, the first for that object.
        list->removeObject(item);
        return;
    }
}

void Object::removeAfterimage() {
    if (ObjectAfterImage* afterImage = getObjectAfterImage()) afterImage->stop();
}

// ------------------------------------------------------------------------------------------------ removal

void Object::removeSelf(bool withDisappear, bool noReappear) {
    // Removal can take two calls. With disappear settings, the first call queues their commands,
    // sets the disappear flag and returns; a later call finds the flag and removes the object. The
    // local reference keeps the object alive to the end, since leaving the layer may release the
    // last other one.
    RefPtr<Object> self(this);
    data::ObjectData* type = getObjectData();
    if (type->getDisappearSettingFlag() && withDisappear && !getDisappearFlag()) {
        // The disappear setting's commands (with the placed part's own) run before the object goes.
        data::ObjectDisappearSettingData* setting = type->getDisappearSetting();
        ObjectAction* action = getCurrentObjectAction();
        __Array* pending = action ? action->getObjCommandList() : nullptr;
        // Without a setting or a current action no commands are queued, but the disappear flag is
        // still set below and the removal still waits for the next call.
        if (setting && pending) {
            data::ScenePartObjectData* part = getScenePartObjectData();
            __Dictionary* commands = ObjectAction::getObjCommandListByInstanceConfigurable(
                setting->getObjCommandList(), part ? part->getDisappearActionCommandList() : nullptr, this);
            DictElement* element = nullptr;
            CCDICT_FOREACH(commands, element) pending->addObject(element->getObject());
        }
        decrementOtherObjectsHp();
        // Set once the commands are queued. It stops a later call from queueing them, or lowering
        // the other objects' HP, a second time.
        setDisappearFlag(true);
        return;
    }
    // A second removal, or one without a layer, ends here. The flag is set before the work starts,
    // so a call that comes back in during the removal returns too.
    if (_removed || !_sceneLayer) return;
    _removed = true;
    // Runs while the object still has its layer, because the parts are also taken out of that
    // layer's physics list.
    removeAllPhysicsParts();
    SceneLayer* layer = _sceneLayer;
    Scene* scene = layer->getScene();
    if (scene) scene->removeObjectVariableTimer(this);
    layer->removeObject(this, noReappear);

    const int typeId = static_cast<int>(type->getId());
    const SceneLayer::EnumType kind = layer->getType();
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    if (scene && play) {
        // Read after the layer has removed the object, so the count and the lowest id below
        // describe the state after the removal.
        __Array* others = scene->getObjectAll(typeId, kind);
        data::PlayVariableData* single = play->getVariableData(typeId, data::SingleInstanceIDId);
        // The variable is changed only if it named this very instance and may be written. It then
        // gets the lowest id left: 3 out of 7, 3 and 5, or 0 when none is left.
        if (single && play->getSingleInstanceId(typeId) == getInstanceId() && !single->getReadOnly()) {
            int lowest = 0;
            bool found = false;
            Ref* item = nullptr;
            CCARRAY_FOREACH(others, item) {
                const int id = static_cast<Object*>(item)->getInstanceId();
                // The found flag is needed because lowest starts at 0, which no positive id would
                // undercut.
                if (!found || id < lowest) lowest = id;
                found = true;
            }
            single->setValue(lowest);
        }
        scene->setObjectInstanceCount(typeId, static_cast<int>(others->count()));
        scene->updateObjectInstanceCount(typeId);
    }
    // Done outside the block above, so a camera aimed at this object lets go of it even when the
    // layer has no scene or there is no play data.
    if (Scene* current = GameManager::getInstance()->getCurrentScene()) {
        if (Camera* camera = current->getCamera()) camera->resetTargetObject(this);
    }
    // The layer's removal above has finalized the object: its ties are released once.
}

// Moves the object by a full removal and a fresh add, so its ties, collisions and physics parts go
// as in any removal. Nothing happens without both layers, on the same layer or once the object is
// removed.
void Object::moveToLayer(SceneLayer* target) {
    SceneLayer* from = _sceneLayer;
    if (!target || !from || target == from || _removed) return;
    RefPtr<Object> self(this);
    const Vec2 offset = from->getPosition() - target->getPosition();
    // While this flag is set, finalize leaves the object's text windows alone, so they outlast the
    // change of layer.
    setRemoveLayerMoveFlag(true);
    removeSelf(false, true);
    setRemoveLayerMoveFlag(false);
    // removeSelf has set this. If it stayed set, the object could not be removed or moved again.
    _removed = false;
    _sceneLayer = target;
    setLayerId(target->getLayerId());
    setPhyiscBitMask(PhysicsBase::layerBit(target->getLayerId()));
    // The position below is corrected by the difference between the layers, so the object stays in
    // place on screen: with layers at (100, 50) and (40, 20), x grows by 60 and y shrinks by 30.
    target->addCollisionDetaction(this);
    // Scene positions grow downwards, layer node positions upwards.
    setPosition(getPosition().x + offset.x, getPosition().y - offset.y);
    target->addObject(this);
    // The instance id is taken anew from the target's scene, after the object has joined its
    // layer.
    if (Scene* scene = target->getScene()) getPlayObjectData()->setInstanceId(scene->getObjectInstanceId(this));
}

// Moves the object between layers without removeSelf, so relations, effects and physics parts
// stay. Unlike moveToLayer it neither corrects the position nor takes a new instance id.
void Object::returnToLayer(SceneLayer* target) {
    SceneLayer* from = _sceneLayer;
    if (!target || !from || target == from || _removed) return;
    // Taking the object out of the lists and off its parent node could release the last reference
    // before it is added again.
    RefPtr<Object> self(this);
    from->getObjectList()->removeObject(this);
    // One layer lists it among its made objects, the one it stands on, or a save would write it twice.
    from->getCreateObjectList()->removeObject(this);
    // The node has to leave its old parent first, since cocos2d's addChild expects a child without
    // one.
    if (getParent()) removeFromParentAndCleanup(true);
    removeAllComponents();
    _sceneLayer = target;
    target->getObjectList()->addObject(this);
    // The check keeps the made-objects list free of a second entry for the same object.
    if (!target->getCreateObjectList()->containsObject(this)) target->getCreateObjectList()->addObject(this);
    setLayerId(target->getLayerId());
    setPhyiscBitMask(PhysicsBase::layerBit(target->getLayerId()));
    target->addCollisionDetaction(this);
    target->addChild(this, 0);
}

void Object::removeParticles(int particleId) {
    ParticleManager::getInstance()->removeParticlesOfFollowed(this, particleId);
}

void Object::stopEmitteParticles(int particleId, bool immediately) {
    ParticleManager::getInstance()->stopEmitteParticlesOfFollowed(this, particleId, immediately, false);
}

// Cuts the object's ties to the managers, windows, other objects and node tree. removeSelf reaches
// it through the layer's removal and holds a reference meanwhile, which matters because leaving
// the node tree and the parent's list can each release one.
void Object::finalize() {
    TextWindows* windows = TextWindows::getCurrent();
    // The windows, images, movies and debug menu may not exist at this point, so each is asked for
    // and checked.
    if (windows && !getRemoveLayerMoveFlag()) windows->removeGui(this);
    EffectManager::getInstance()->removeEffectAll(this, true);
    if (ShownImages* images = ShownImages::getCurrent()) images->removeImage(this);
    if (ShownMovies* movies = ShownMovies::getCurrent()) movies->removeMovie(this);
    if (DebugMenu* menu = DebugMenu::getIfMade()) menu->removeObjectInfoWindow(this);
    ParticleManager::getInstance()->detachParticlesOfFollowed(this, -2);
    clearCollision();
    clearCollisionComponents();
    // Needs the scene and the layer, which the object must still have here.
    removeFromOtherObjects();
    // The bullet manager forgets the object as a shooter, and as a bullet frees its slot.
    BulletManager::getInstance()->removeParentObject(this);
    BulletManager::getInstance()->removeBullet(this);
    if (ViewportLight* lights = getScene() ? getScene()->getViewportLight() : nullptr) {
        if (ViewportLightSceneLayer* layer = lights->getViewportLightSceneLayer(getLayerId()))
            layer->removeObject(this);
    }
    if (getParent()) removeFromParentAndCleanup(true);
    // Relations end with the object: its parent forgets it and its children lose their parent.
    if (Object* parent = getOwnParentObject()) parent->removeChildObject(this);
    setOwnParentObject(nullptr);
    Ref* item = nullptr;
    // Children stay in the game and lose just their parent pointer. This has to come before the
    // list is emptied, since the list is the way to reach them.
    CCARRAY_FOREACH(getChildrenObjectList(), item) {
        static_cast<Object*>(item)->setOwnParentObject(nullptr);
    }
    getChildrenObjectList()->removeAllObjects();
    getConnectObjectDispPriorityList()->removeAllObjects();
}

// Makes the other objects on layers of the same type drop this one from their collision records
// and display priorities. The object's own lists are emptied elsewhere, so it skips itself.
void Object::removeFromOtherObjects() {
    Scene* scene = getScene();
    if (!scene || !_sceneLayer) return;
    Ref* item = nullptr;
    __Array* objects = scene->getObjectAll(_sceneLayer->getType());
    CCARRAY_FOREACH(objects, item) {
        auto* other = static_cast<Object*>(item);
        if (other == this) continue;
        other->forgetCollisionObject(this);
        other->removeConnectObjectDispPriority(this);
    }
}

void Object::clearCollision() {
    getCollisionAttackHitList()->removeAllObjects();
    getCollisionHitAttackList()->removeAllObjects();
    // Reset together with the wall list, so the emptied list isn't taken for the result of a
    // finished check.
    setCollisionWallWallChecked(false);
    getCollisionWallWallList()->removeAllObjects();
    getCollisionPortalHitList()->removeAllObjects();
    getAttackObjectList()->removeAllObjects();
}

} // namespace rimo
