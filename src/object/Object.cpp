// The object's creation: the creator hooks, init, creation from a placed part and from a reappear record,
// the first-update task, and the queries on its play record.
#include "collision/PhysicsBase.h"
#include "object/Object.h"

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/object/ObjectCommonActionSettingData.h"
#include "effects/ObjectEffect.h"
#include "geometry/Helpers.h"
#include "input/InputManager.h"
#include "object/ObjectTemplateMove.h"
#include "scene/LimitTile.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

// Builds a runtime object in stages and registers it with its layer. The creation routes all end
// in init, which resolves the type record by id, fills in the play record and the actions, then
// makes the player and the components that depend on them. A placed part has to be stored before
// init runs, because init reads it. A later call to initialize gives the object its number and its
// instance counts, so it needs an object whose init succeeded. Work that depends on the final
// position waits in a task for the first update.
int Object::_objectCount = 0;
// Both hooks start at the default functions. Their addresses are compile-time constants, so the
// hooks are set before any dynamic initialisation runs.
Object::CreateFunc Object::create = &Object::_create;
Object::CreateWithPartFunc Object::createWithSceneDataAndScenePartObjectData =
    &Object::_createWithSceneDataAndScenePartObjectData;

// ------------------------------------------------------------------------------------------------ inner records

Object::ConnectObjectDispPriority* Object::ConnectObjectDispPriority::create(Object* object, bool behind) {
    return data::finishCreate(new (std::nothrow) ConnectObjectDispPriority(),
                              [&](ConnectObjectDispPriority* record) { return record->init(object, behind); });
}

// Turning an Object pointer into a Node pointer needs the complete class, so the body stands here
// and not in the nested class. getObject casts back without a check, so nothing but an Object may
// be stored.
void Object::ConnectObjectDispPriority::setObject(Object* object) {
    _object.set(object);
}

bool Object::ConnectObjectDispPriority::init(Object* object, bool behind) {
    setObject(object);
    setBehind(behind);
    return true;
}

// ------------------------------------------------------------------------------------------------ creation

Object::Object() {
    // Counted from construction, not from a successful init: an object whose init fails still
    // counts until its destructor runs.
    ++_objectCount;
    _scenePartsId.set(0);
    _layerId.set(-1);
    _sceneIdOfFirstCreated.set(-1);
    // -1 stands for no action, since init treats 0 and above as usable action ids.
    _initialActionId.set(-1);
    _prevObjectActionId.set(-1);
    _timeScale.set(1.0f);
    _parentFollowConnectId.set(-1);
}

Object::~Object() {
    --_objectCount;
}

Object* Object::_create(SceneLayer* layer, int objectId, int actionId, Vec2 position, Vec2 scale, float rotation,
                        int moveDirectionId, int courseId, int coursePointId, int motionId) {
    return data::finishCreate(new (std::nothrow) Object(), [&](Object* object) {
        return object->init(layer, objectId, actionId, position, scale, rotation, moveDirectionId, courseId,
                            coursePointId, motionId);
    });
}

Object* Object::_createWithSceneDataAndScenePartObjectData(SceneLayer* layer, data::ScenePartObjectData* part,
                                                           int objectId) {
    return data::finishCreate(new (std::nothrow) Object(), [&](Object* object) {
        return object->initWithSceneDataAndScenePartObjectData(layer, part, objectId);
    });
}

// The new object starts from the recorded initial values, not from its state when it left. The
// three -1 arguments give no course, no course point and no motion of its own, so the action
// chooses the motion.
Object* Object::createReappearData(SceneLayer* layer, data::ObjectReappearData* record) {
    return data::finishCreate(new (std::nothrow) Object(), [&](Object* object) {
        // The part is set before init so that its initial display direction applies again. The
        // layer and its scene data are read here, ahead of init's own null test, so both must
        // exist.
        object->setScenePartObjectData(layer->getSceneData()->getScenePartObjectData(
            static_cast<int>(record->getScenePartsId())));
        return object->init(layer, record->getObjectId(), record->getInitialActionId(), record->getInitialPosition(),
                            record->getInitialScale(), record->getInitialRotation(),
                            record->getInitialMoveDirectionId(), -1, -1, -1);
    });
}

// Returns false for a null layer, an unknown type or a required component that could not be made.
// The object is then only partly built and must not be used. The steps depend on each other:
// actions before the current action, direction and action before the motion, the player before
// placement.
bool Object::init(SceneLayer* layer, int objectId, int actionId, Vec2 position, Vec2 scale, float rotation,
                  int moveDirectionId, int courseId, int coursePointId, int motionId) {
    if (!Node::init() || !layer) return false;
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::ObjectData* objectData = project ? project->getObjectData(objectId) : nullptr;
    if (!objectData) {
        GameManager::actionLog(true, "Scene layer %d: there is no object type %d to make.", layer->getLayerId(),
                               objectId);
        return false;
    }
    _sceneLayer = layer;
    setSceneData(layer->getSceneData());
    setLayerId(layer->getLayerId());

    data::PlayObjectData* play = data::PlayObjectData::create(objectData);
    if (!play) return false;
    setPlayObjectData(play);
    setObjectData(objectData);
    // The id stored here is what getControllerId later hands to the InputManager to find the
    // player.
    play->setControllerId(objectData->getOperatable() ? -2 : -1);
    play->setObjectId(objectData->getId());

    // The action table must be filled before getObjectAction is called below.
    if (!initObjectActionList(objectData)) return false;
    setInitialActionId(actionId);
    _givenMoveDirectionId = moveDirectionId;

    // Three sources set the starting direction, and the last one present wins: the type, then the
    // placed part, then the argument. An argument of 0 or -1 leaves the earlier choice; with none
    // of them the direction stays -1.
    if (objectData->getInitialDisplayDirectionFlag())
        _moveDirection = _prevMoveDirection = getDirectionFromDegree(objectData->getInitialDisplayDirection());
    data::ScenePartObjectData* part = getScenePartObjectData();
    if (part && part->getInitialDisplayDirectionFlag())
        _moveDirection = _prevMoveDirection = getDirectionFromDegree(part->getInitialDisplayDirection());
    if (moveDirectionId > 0) _moveDirection = _prevMoveDirection = moveDirectionId;

    // A negative request falls back to the type's initial action. With a request of -1 and a type
    // value of 4, action 4 is used and recorded; a request of 2 stays 2.
    if (actionId < 0 && objectData->getInitialActionId() >= 0) actionId = objectData->getInitialActionId();
    setInitialActionId(actionId);
    // For an unknown id getObjectAction returns an existing action, so the current action's id can
    // differ from actionId. Without any actions no current action is set.
    if (ObjectAction* action = getObjectAction(actionId)) {
        setCurrentObjectAction(action);
        action->setPreActionID(actionId);
    }
    setPrevObjectActionId(actionId);

    // The project cannot be null here, because objectData was found through it.
    data::AnimationData* animation = project->getAnimationData(objectData->getAnimationId());
    ObjectAction* current = getCurrentObjectAction();
    // The motion argument wins if it is 0 or more, otherwise the current action's motion is taken.
    // With an argument of -1 and an action motion of 3, motion 3 plays; without an action the
    // result is -1.
    const int motion = motionId >= 0 ? motionId : current ? current->getObjectActionData()->getAnimMotionId() : -1;
    data::MotionData* motionData = animation ? animation->getMotionData(motion) : nullptr;
    int directionId = -1;
    // No player is made when the animation or the motion is missing, so later code must cope with
    // a null player.
    if (motionData) {
        directionId = getAnimDirectionId(objectData, current ? current->getObjectActionData() : nullptr, motion);
        if (_moveDirection < 0 && objectData->isGroupPlayer())
            setDispDirection(calcDispDirection(motionData->getDirectionData(directionId)));
        createPlayer(animation);
    }
    setPosition(position);
    setScale(scale);
    setRotation(rotation);
    if (Player* player = getPlayer()) {
        player->play(motion, directionId, false, false);
        // createPlayer cleared this pointer, so it is taken again from the new player once the
        // motion has been started.
        setBasePlayer(player->getBasePlayer());
    }
    // Old and current position start equal, so the first frame sees no move from the origin to the
    // starting place.
    setOldPosition(getPosition());

    auto* reappear = data::ObjectReappearData::create();
    reappear->setObjectId(static_cast<int>(objectData->getId()));
    reappear->setSceneId(getSceneData() ? getSceneData()->getId() : -1);
    reappear->setSceneLayerId(layer->getLayerId());
    // The record gets the resolved action id, but the move direction exactly as passed, so a
    // recreated object chooses its direction by the same precedence.
    reappear->setInitialActionId(actionId);
    reappear->setInitialPosition(position);
    reappear->setInitialScale(scale);
    reappear->setInitialRotation(rotation);
    reappear->setInitialMoveDirectionId(moveDirectionId);
    setObjectReappearData(reappear);

    setObjectCollision(ObjectCollision::create(this));
    setObjectWallCollision(ObjectCollision::create(this));
    setLeftWallObjectList(cocos2d::__Array::create());
    setRightWallObjectList(cocos2d::__Array::create());
    setUpWallObjectList(cocos2d::__Array::create());
    setDownWallObjectList(cocos2d::__Array::create());
    setPassableSlopeTouchedList(cocos2d::__Array::create());
    setSlopeTouchedList(cocos2d::__Array::create());
    if (!getObjectCollision() || !getObjectWallCollision()) return false;
    setCollisionAttackHitList(__Array::create());
    setCollisionHitAttackList(__Array::create());
    setCollisionWallWallChecked(false);
    setCollisionWallWallList(__Array::create());
    setCollisionPortalHitList(__Array::create());
    setAttackObjectList(__Array::create());
    initMovement(moveDirectionId);
    if (!getObjectMovement()) return false;
    setupDebugDisplayArea();
    if (!initDamage()) return false;
    setTimerPauseAction(EventTimer::create());
    setTimerPauseAnimation(EventTimer::create());
    if (TextWindows* windows = TextWindows::getCurrent()) windows->addObjectParameterGui(this);
    setChildrenObjectList(__Array::create());
    setConnectObjectList(__Array::create());
    // Each layer step is worth 1000, and the layer's object number orders objects within it: layer
    // 2 with number 5 gives 2006.
    setLocalZOrder(layer->getLayerId() * 1000 + layer->getObjectId() + 1);
    setObjectTemplateMove(ObjectTemplateMove::create(this));
    if (!getObjectTemplateMove()) return false;
    setObjectAfterImage(ObjectAfterImage::create(this));
    setObjectLoopMove(ObjectLoopMove::create(this));
    setConnectObjectDispPriorityList(__Array::create());
    setObjectEffectList(__Array::create());
    // A setting of another record type, or one whose effect cannot be made, is passed over without
    // failing init.
    if (objectData->getEffectSettingFlag()) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(objectData->getEffectSettingList(), element) {
            auto* setting = dynamic_cast<data::ObjectEffectSettingData*>(element->getObject());
            if (ObjectEffect* effect = setting ? ObjectEffect::create(setting) : nullptr)
                getObjectEffectList()->addObject(effect);
        }
    }
    // The course ids are captured by value because they are needed after init has returned. The
    // task is a member of the object it captures, and isFirstUpdateDone reads its presence as not
    // yet run.
    _firstUpdateTask = [this, courseId, coursePointId]() { setupOnFirstUpdate(courseId, coursePointId); };
    setIsPortalWarped(false);
    setHitPhysicsObjList(__Array::create());
    setPhysicsPartsList(__Array::create());
    setDrawBackPhysicsPartsList(__Array::create());
    setDrawFrontPhysicsPartsList(__Array::create());
    // Comes after the player and the parts lists, which the body setup works with.
    setupPhysicsBody(true);
    _takeJumpDirection = false;
    if (objectData->getFixedInCamera() && layer->getType() == SceneLayer::kTypeMenu) {
        getObjectMovement()->setIgnoredGravity(true);
        getObjectMovement()->setIgnoredJump(true);
    }
    setUpArroundCharacterView();
    setUpLimitTileSets();
    (void)motionId;
    return true;
}

// Translates a placed part into init's arguments. An objectId of 0 or less takes the part's own
// type; a positive one puts another type in the same place. Direction and motion are passed as -1,
// so part, type and action decide them.
bool Object::initWithSceneDataAndScenePartObjectData(SceneLayer* layer, data::ScenePartObjectData* part,
                                                     int objectId) {
    if (!part) return false;
    // Must precede init, which reads the part's display direction.
    setScenePartObjectData(part);
    if (objectId <= 0) objectId = part->getObjectId();
    // Part scaling is in percent and init wants a factor: 150 becomes 1.5.
    const bool ok =
        init(layer, objectId, part->getInitialActionId(),
             Vec2(static_cast<float>(part->getX()), static_cast<float>(part->getY())),
             Vec2(static_cast<float>(part->getScalingX() * 0.01), static_cast<float>(part->getScalingY() * 0.01)),
             static_cast<float>(part->getRotation()), -1, part->getCourseScenePartId(),
             part->getCourseStartPointId(), -1);
    if (!ok) return false;
    setSceneIdOfFirstCreated(layer->getSceneData()->getId());
    const bool menu = layer->getSceneData()->getId() == Scene::MENU_SCENE_ID;
    getPlayObjectData()->setInstanceId(static_cast<int>(part->getId()) + (menu ? Scene::MENU_SCENE_ID : 0));
    // init made the record without a part id. Adding it here lets createReappearData find the part
    // again.
    getObjectReappearData()->setScenePartsId(part->getId());
    return true;
}

// Reads the type and play records without a test, so init must have succeeded. With a null scene
// or layer it returns before registering anything.
void Object::initialize(Scene* scene, SceneLayer* layer) {
    if (!scene || !layer) return;
    layer->addCollisionDetaction(this);
    setId(static_cast<unsigned int>(layer->publishObjectId()));
    const int typeId = static_cast<int>(getObjectData()->getId());
    data::ScenePartObjectData* part = getScenePartObjectData();
    const int instanceId = part ? static_cast<int>(part->getId())
                                : scene->getObjectInstanceId(typeId, scene->getSceneData()->getId() == Scene::MENU_SCENE_ID);
    getPlayObjectData()->setInstanceId(instanceId);
    // The scene's count is raised first and then read back, so the newcomer counts itself: with
    // two of the type present, both the scene and the play record show 3.
    scene->setObjectInstanceCount(typeId, scene->getObjectInstanceCount(typeId) + 1);
    getPlayObjectData()->setInstanceCount(scene->getObjectInstanceCount(typeId));
    scene->updateObjectInstanceCount(typeId);
    setLayerId(layer->getLayerId());
    _sceneLayer = layer;
    // init built the body before this registration, so the mask for the layer is applied to it
    // now.
    setPhyiscBitMask(PhysicsBase::layerBit(layer->getLayerId()));
}

// Common actions go in first. An own action with the same id then replaces the common one in the
// dictionary, while the common link stays and leads to the own action. It returns true even if the
// type has no actions.
bool Object::initObjectActionList(data::ObjectData* objectData) {
    auto* actions = __Dictionary::create();
    auto* fromAnyAction = __Array::create();
    if (objectData->getCommonActionSettingFlag()) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(objectData->getCommonActionSettingList(), element) {
            auto* setting = dynamic_cast<data::ObjectCommonActionSettingData*>(element->getObject());
            data::ObjectActionData* actionData = setting ? setting->getObjAction() : nullptr;
            if (!actionData) continue;
            if (ObjectAction* action =
                    ObjectAction::create(actionData, this, true, static_cast<int>(setting->getId())))
                actions->setObject(action, static_cast<intptr_t>(actionData->getId()));
            // The link into the common action leaves from any action.
            if (data::ObjectActionLinkData* link = setting->getObjActionLink()) {
                // The pair is source and target, with -1 as the source for any action: for target
                // action 7 it is (-1, 7). The nullptr ends the variable argument list.
                link->setActionIdPair(__Array::create(__Integer::create(-1),
                                                      __Integer::create(static_cast<int>(actionData->getId())),
                                                      nullptr));
                fromAnyAction->addObject(link);
            }
        }
    }
    DictElement* element = nullptr;
    CCDICT_FOREACH(objectData->getActionList(), element) {
        auto* actionData = dynamic_cast<data::ObjectActionData*>(element->getObject());
        if (!actionData) continue;
        if (ObjectAction* action = ObjectAction::create(actionData, this, false, -1))
            actions->setObject(action, static_cast<intptr_t>(actionData->getId()));
    }
    setObjectActionList(actions);
    // Runs after both loops, so own and common actions alike receive the complete list of links.
    CCDICT_FOREACH(actions, element) {
        static_cast<ObjectAction*>(element->getObject())->registActionLink(fromAnyAction);
    }
    return true;
}

// Null only when the object has no actions at all. Asking for -1 or an unknown id gives the
// dictionary's first element, so callers that need an exact match must compare the id.
ObjectAction* Object::getObjectAction(int actionId) const {
    __Dictionary* actions = getObjectActionList();
    // The count test also protects the fallback below, since an empty dictionary has no first
    // element to read.
    if (!actions || actions->count() == 0) return nullptr;
    if (auto* action = static_cast<ObjectAction*>(actions->objectForKey(actionId))) return action;
    return static_cast<ObjectAction*>(actions->firstElement()->getObject());
}

// The limit-area correction can move the object, so the camera offset, both anchors and the course
// are set up after it.
void Object::setupOnFirstUpdate(int courseId, int coursePointId) {
    checkCreateConnectObject();
    changePositionInLimitArea(getSceneData());
    // At position (300, 200) with the camera point at (100, 50), the offset kept is (200, 150).
    _cameraOffset = getPosition() - getConvertedCameraPosition();
    _updateAnchor = _lateAnchor = getPosition();
    setCourseMove(ObjectCourseMove::create(this, courseId, coursePointId, getScene()));
}

// The new player plays nothing yet: the caller has to start a motion and then set the base player
// again, as init does. Returns null if the player cannot be made.
Player* Object::createPlayer(data::AnimationData* animation) {
    if (Player* old = getPlayer()) old->removeFromParentAndCleanup(true);
    // The base player is a plain pointer that belongs with the old player, so it is cleared before
    // it can outlive it.
    setBasePlayer(nullptr);
    Player* player = Player::create(animation);
    setPlayer(player);
    if (player) addChild(player, 0, "player");
    return player;
}

Node* Object::getAreaLayerNode() const {
    return _sceneLayer;
}

// Null until init has stored the layer.
Scene* Object::getScene() {
    return _sceneLayer ? _sceneLayer->getScene() : nullptr;
}

// ------------------------------------------------------------------------------------------------ play record

int Object::getInstanceId() const {
    return getPlayObjectData() ? getPlayObjectData()->getInstanceId() : 0;
}

int Object::getPlayerId() const {
    return getPlayObjectData() ? getPlayObjectData()->getPlayerId() : 0;
}

int Object::getAttackAttribute() const {
    return getPlayObjectData() ? getPlayObjectData()->getAttackAttribute() : 0;
}

int Object::getControllerId() const {
    data::ScenePartObjectData* part = getScenePartObjectData();
    // A start-point object gives its own player id directly, without asking the InputManager.
    if (part && part->isStartPointObject()) return getPlayerId();
    // Any other object answers to the player that uses the controller named in its play record.
    if (!getPlayObjectData()) return -1;
    return InputManager::getInstance()->getPlayControllerId(getPlayObjectData()->getControllerId());
}

// A missing play record or switch counts as not disabled.
bool Object::getDisabled() const {
    data::PlaySwitchData* disabled = getPlayObjectData() ? getPlayObjectData()->getSwitchData(data::DisabledId) : nullptr;
    return disabled && disabled->getValue();
}

// Without a play record nothing is stored and false comes back, which looks the same as a previous
// value of false.
bool Object::setDisabled(bool disabled) {
    return getPlayObjectData() ? getPlayObjectData()->setSystemSwitchData(data::DisabledId, disabled) : false;
}

} // namespace rimo
