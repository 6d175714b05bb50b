// When placed objects appear, disappear and come back. Placed parts that wait for their appear condition
// stay in uncreateObjectList; records of removed objects that wait to reappear stay in deleteObjectList;
// the records that outlive the scene wait in the game manager's lists (not-reappear, command-reappear,
// scene-change) and its scene-end take-over list.
#include <cmath>

#include "collision/PhysicsBase.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;
using rimo::data::ObjectData;
using rimo::data::ObjectReappearData;
using rimo::data::ScenePartObjectData;

namespace rimo {

namespace {

// One more running instance of the object's type: the play state's count, which the object and every other
// instance of the type take.
void countNewInstance(Scene* scene, Object* object) {
    const int typeId = static_cast<int>(object->getObjectData()->getId());
    // The increment returns the new count for this object; the update that follows gives it to the
    // type's other instances.
    object->getPlayObjectData()->setInstanceCount(scene->incrementObjectInstanceCount(typeId));
    scene->updateObjectInstanceCount(typeId);
}


// The type's single instance becomes the copy that arrived through a portal. The type's instance count
// has already been raised for the copy, so it is not raised again here.
void takeOverSingleInstance(int typeId, data::PlayObjectData* copy) {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    data::PlayObjectData* type = play ? play->getObjectData(typeId) : nullptr;
    data::PlayVariableData* single = type ? type->getVariableData(data::SingleInstanceIDId) : nullptr;
    data::PlayVariableData* instance = copy->getVariableData(data::InstanceIDId);
    // Variable values may carry a fraction, and an id is a whole number: 7.9 would be stored as 7.
    // Nothing is written if either variable is missing.
    if (single && instance) single->setValue(std::trunc(instance->getValue()));
}

// Null when there is no current project or the id names no type. Callers treat that as nothing to
// make.
ObjectData* objectType(int objectId) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    return project ? project->getObjectData(objectId) : nullptr;
}

// A widening of the camera range by n tiles, in pixels.
Vec2 tileMargin(int tiles) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    if (!project) return Vec2::ZERO;
    // Two tiles of 32 by 48 pixels give a margin of 64 by 96. Without a project the range is not
    // widened.
    return Vec2(static_cast<float>(tiles) * static_cast<float>(project->getTileWidth()),
                static_cast<float>(tiles) * static_cast<float>(project->getTileHeight()));
}

// Whether a scene rectangle lies in the camera range of the scene widened by n tiles.
bool inCameraRange(Scene* scene, const Rect& rect, int tiles) {
    Camera* camera = scene ? scene->getCamera() : nullptr;
    // A missing scene or camera counts as out of range. That holds back an appearance, but it
    // would make an object disappear, so checkObjectDisappearCondition looks for the camera itself
    // first.
    return camera && camera->isPositionScreenWithinCamera(rect, tileMargin(tiles));
}

// Whether a record of a game-manager list names this part of this scene (the layer is not compared).
bool namesPart(Ref* item, int sceneId, const ScenePartObjectData* part) {
    // The lists are shared by all scenes, so the part id alone would not do; the scene id must
    // match as well.
    auto* record = static_cast<ObjectReappearData*>(item);
    return record->getSceneId() == sceneId && record->getScenePartsId() == part->getId();
}

} // namespace

// ------------------------------------------------------------------------------------------------ the cap

bool SceneLayer::isObjectCapReached() const {
    // The cap is reached at exactly kMaxObjectCount. A layer without an object list is never full.
    const __Array* objects = getObjectList();
    return objects && objects->count() >= kMaxObjectCount;
}

// To be asked before an object is made. The flag keeps the log to one line, however often a full
// layer refuses.
bool SceneLayer::canCreateObject() {
    if (!isObjectCapReached()) return true;
    if (!_objectCapLogged) {
        _objectCapLogged = true;
        GameManager::actionLog(true, "Scene %d, layer %d holds %d objects, the most a layer can hold: no more "
                               "objects are made in it.", getSceneId(), getLayerId(), kMaxObjectCount);
    }
    return false;
}

// ------------------------------------------------------------------------------------------------ look-ups

bool SceneLayer::checkNotReappearObject(ScenePartObjectData* part) const {
    // A match means that removeObject recorded the part as not returning in this scene, and
    // decideAppearance then makes nothing for it.
    Ref* item = nullptr;
    CCARRAY_FOREACH(GameManager::getInstance()->getNotReappearObjectList(), item) {
        if (namesPart(item, getSceneId(), part)) return true;
    }
    return false;
}

// These records come from removed objects whose type never reappears by itself.
// reappearObjectByAction can still bring them back.
bool SceneLayer::checkCommandReappearObject(ScenePartObjectData* part) const {
    Ref* item = nullptr;
    CCARRAY_FOREACH(GameManager::getInstance()->getCommandReappearObjectList(), item) {
        if (namesPart(item, getSceneId(), part)) return true;
    }
    return false;
}

void SceneLayer::removeCommandReappearObject(ScenePartObjectData* part) {
    __Array* list = GameManager::getInstance()->getCommandReappearObjectList();
    // Walks backwards so that a removal does not shift the entries still to be looked at. All
    // matching records go, not just the first.
    for (ssize_t i = list ? static_cast<ssize_t>(list->count()) - 1 : -1; i >= 0; --i) {
        if (namesPart(list->getObjectAtIndex(i), getSceneId(), part)) list->removeObjectAtIndex(i);
    }
}

bool SceneLayer::checkSceneChangeReappearObject(ScenePartObjectData* part) const {
    Ref* item = nullptr;
    CCARRAY_FOREACH(GameManager::getInstance()->getSceneChangeReappearObjectList(), item) {
        if (namesPart(item, getSceneId(), part)) return true;
    }
    return false;
}

void SceneLayer::removeSceneChangeReappearObject(ScenePartObjectData* part) {
    __Array* list = GameManager::getInstance()->getSceneChangeReappearObjectList();
    for (ssize_t i = 0; list && i < static_cast<ssize_t>(list->count()); ++i) {
        if (!namesPart(list->getObjectAtIndex(i), getSceneId(), part)) continue;
        // Ends after the first match, so the forward walk never goes on over indexes that the
        // removal has shifted.
        list->removeObjectAtIndex(i);
        return;
    }
}

// Stricter than namesPart: the layer and the object type must match too, so a state saved for
// another type is not given to this part. The list still holds the result, and a caller that
// removes it there must keep its own reference.
ObjectTakeoverStatesData* SceneLayer::getObjectTakeoverStatesAsScene(ScenePartObjectData* part) const {
    Ref* item = nullptr;
    CCARRAY_FOREACH(GameManager::getInstance()->getSceneEndTakeoverStatesObjectList(), item) {
        auto* states = static_cast<ObjectTakeoverStatesData*>(item);
        if (states->getSceneId() == getSceneId() && states->getSceneLayerId() == getLayerId() &&
            states->getScenePartsId() == part->getId() && states->getObjectId() == part->getObjectId())
            return states;
    }
    return nullptr;
}

bool SceneLayer::checkObjectTakeoverStatesAsScene(ScenePartObjectData* part) const {
    return getObjectTakeoverStatesAsScene(part) != nullptr;
}

// True when the record belongs to this scene and layer and no object in the given list already
// stands for its part. It guards against making the same part twice.
bool SceneLayer::matchObjectReappearData(ObjectReappearData* record, int sceneId, int layerId, __Array* objects) {
    if (record->getSceneId() != sceneId || record->getSceneLayerId() != layerId) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(objects, item) {
        // Objects that were not placed in the scene have no part and cannot block a record.
        ScenePartObjectData* part = static_cast<Object*>(item)->getScenePartObjectData();
        if (part && part->getId() == record->getScenePartsId()) return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------ appearance

void SceneLayer::decideAppearance(ScenePartObjectData* part, __Array* created, __Array* waiting, bool menu) {
    // Sorts a placed part: an object goes to created, a part that must wait goes to waiting, and
    // otherwise nothing is kept. The order of the checks matters, as records of earlier removals
    // outrank the appear condition.
    ObjectData* type = objectType(part->getObjectId());
    if (!type) {
        GameManager::actionLog(true, "Scene %d, layer %d: the placed part %u names no object type (%d); "
                                     "nothing is made for it.",
                               getSceneId(), getLayerId(), part->getId(), part->getObjectId());
        return;
    }
    const bool appearsInCamera = type->getAppearCondition() == ObjectData::kAppearInCameraRange;
    // Comes before the other lists, so a part recorded here stays away even if its type appears by
    // the camera.
    if (checkNotReappearObject(part)) return;
    if (checkCommandReappearObject(part)) {
        // A type that appears by the camera goes back to waiting and its record is used up. For
        // other types the record stays, and so does the absence.
        if (appearsInCamera) {
            waiting->addObject(part);
            removeCommandReappearObject(part);
        }
        return;
    }
    if (checkSceneChangeReappearObject(part)) {
        // The same choice as for the command list, but here one record is removed and not all that
        // match.
        if (appearsInCamera) {
            waiting->addObject(part);
            removeSceneChangeReappearObject(part);
        }
        return;
    }
    if (!checkObjectAppearCondition(part)) {
        waiting->addObject(part);
        return;
    }
    // Tested after the waiting branches, so a test-play part can still be put in the waiting list.
    // appearObject tests it again when its turn comes.
    if (type->getTestplayOnly()) return;
    Object* object = nullptr;
    if (ObjectTakeoverStatesData* states = getObjectTakeoverStatesAsScene(part)) {
        // Holds the states while they are used, because removing them from the list below may drop
        // the last other reference.
        RefPtr<ObjectTakeoverStatesData> keep(states);
        object = createTakeoverStatesObject(states, part);
        // In the menu a saved state is used once. In other scenes it stays in the list after the
        // object is made.
        if (menu) GameManager::getInstance()->getSceneEndTakeoverStatesObjectList()->removeObject(states);
    } else {
        object = Object::createWithSceneDataAndScenePartObjectData(this, part, -1);
        // The other branch does not need this call, as createTakeoverStatesObject sets ids, layer
        // and part by itself.
        if (object) setUpObject(object, part->getId());
    }
    if (!object) return;
    // The object goes into the caller's list and not through addObject, and it is not counted as
    // an instance here. Compare appearObject, which does both.
    created->addObject(object);
    addChild(object);
}

// Answers whether a part may be made now. An unknown type or another condition gives false, which
// leaves the part waiting.
bool SceneLayer::checkObjectAppearCondition(ScenePartObjectData* part) {
    ObjectData* type = objectType(part->getObjectId());
    if (!type) return false;
    switch (type->getAppearCondition()) {
    case ObjectData::kAppearAtOnce:
        return true;
    case ObjectData::kAppearInCameraRange:
        // The scene being built answers, not the game manager's current one (null, or the previous scene).
        if (!_scene) return false;
        // The part is tested as a point, a rectangle of no size at its position. With a tile count
        // of 1 and tiles of 32 pixels, it appears when it comes within 32 pixels of the view.
        return inCameraRange(_scene,
                             Rect(static_cast<float>(part->getX()), static_cast<float>(part->getY()), 0.0f, 0.0f),
                             type->getAppearConditionTileCount());
    default:
        return false;
    }
}

// Makes a part that was waiting, while the scene runs. Unlike decideAppearance it must do the
// counting, physics, collision filing and lighting itself.
void SceneLayer::appearObject(ScenePartObjectData* part) {
    if (isTestplayOnly(part->getObjectId())) return;
    Object* object = Object::createWithSceneDataAndScenePartObjectData(this, part, -1);
    if (!object) return;
    setUpObject(object, part->getId());
    // Counted as every object made while the scene runs is: a part that appears by the camera does so only
    // once the scene is the game's, after the scene's own count of the objects it made.
    if (_scene) countNewInstance(_scene, object);
    // Physics first, then the detections, then the layer's list, the same order as in
    // reappearObject.
    createPhysicsObjectWithObject(object);
    addCollisionDetaction(object);
    addObject(object);
    ViewportLight::addObject(object);
}

// Brings an object in from another scene by building a copy of it; the source is read and not
// removed. Returns null for a null object, a missing type, a test-play type or a failed creation.
Object* SceneLayer::addOtherSceneObject(Object* object, Vec2 position) {
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    if (!type || isTestplayOnly(static_cast<int>(type->getId()))) return nullptr;
    const int typeId = static_cast<int>(type->getId());
    ObjectAction* action = object->getCurrentObjectAction();
    // An action without a motion of its own passes on the motion the object shows now.
    const int actionMotion =
        action && action->getObjectActionData() ? action->getObjectActionData()->getAnimMotionId() : -1;
    int motion = -1;
    // With an action motion of -1 and motion 4 on show, the copy is created with 4. With an action
    // motion of 2 this stays -1, and the action passed to create brings its own.
    if (actionMotion < 0) motion = object->getPlayer() ? object->getShownMotionId() : actionMotion;
    Object* copy = Object::create(this, typeId, action ? action->getId() : -1, position,
                                  Vec2(object->getScaleX(), object->getScaleX()), object->getRotation(),
                                  object->getDispDirection(), -1, -1, motion);
    if (!copy) return nullptr;
    setUpObject(copy, object->getScenePartsId());
    // The copy keeps the scene of first creation and the placed part of its source, so later
    // look-ups by part still find it.
    copy->setSceneIdOfFirstCreated(object->getSceneIdOfFirstCreated());
    copy->setScenePartObjectData(object->getScenePartObjectData());
    data::PlayObjectData* from = object->getPlayObjectData();
    data::PlayObjectData* to = copy->getPlayObjectData();
    if (from && to) {
        // The disabled switch is carried over before the copy joins the layer; the rest of the
        // switches follow further down.
        if (data::PlaySwitchData* disabled = from->getSwitchData(data::DisabledId))
            to->setSystemSwitchData(data::DisabledId, disabled->getValue());
    }
    copy->setVisible(object->isVisible());
    addObject(copy);
    ViewportLight::addObject(copy);
    // A jump under way goes on in the new scene.
    copy->setJumpActionFlag(object->getJumpActionFlag());
    copy->setJumping(object->getJumping());
    ObjectMovement* fromMove = object->getObjectMovement();
    if (ObjectMovement* toMove = copy->getObjectMovement()) {
        // The remaining jump is carried by the vertical velocity alone, so the duration starts at
        // zero.
        toMove->setJumpDuration(0.0f);
        if (fromMove) toMove->setVertVelocity(fromMove->getVertVelocity());
    }
    if (from && to) {
        to->takeOverVariableList(from);
        to->takeOverSwitchList(from);
        // Set after the variables are taken over, so that the source's values cannot replace the
        // copy's new instance id. The counting on the next line relies on the same order.
        to->setInstanceId(_scene->getObjectInstanceId(typeId, getSceneId() == Scene::MENU_SCENE_ID));
        countNewInstance(_scene, copy);
        // A player made from a start point: the player's instance variable names the arriving copy.
        data::ScenePartObjectData* part = copy->getScenePartObjectData();
        data::PlayVariableData* player = to->getVariableData(data::PlayerIDId);
        // A missing player variable gives 0, which falls outside 1 to 4 and skips the step below.
        const int playerId = player ? static_cast<int>(player->getValue()) : 0;
        data::PlayData* play = GameManager::getInstance()->getPlayData();
        if (play && part && part->getObjectId() == data::ScenePartObjectData::StartPointObjectId && playerId >= 1 &&
            playerId <= 4) {
            // Player 1 uses common variable 14 and player 4 uses 17.
            if (data::PlayVariableData* instance = play->getCommonVariableData(playerId + 13))
                instance->setValue(to->getVariableData(data::InstanceIDId)->getValue());
        }
    }
    addCollisionDetaction(copy);
    copy->setIsPortalWarped(object->getIsPortalWarped());
    // Has to follow setInstanceId, because it reads the copy's instance id. countNewInstance above
    // has already raised the count.
    if (from && to) takeOverSingleInstance(typeId, to);
    return copy;
}

// ------------------------------------------------------------------------------------------------ disappearance

bool SceneLayer::checkObjectDisappearCondition(Object* object) {
    // Two independent reasons to go, out of camera or no health left. An object still in view goes
    // on to the health test.
    ObjectData* type = object->getObjectData();
    Scene* current = GameManager::getInstance()->getCurrentScene();
    // The camera comes from the game's current scene. Until there is one, no object disappears by
    // this rule.
    if (type->getDisappearWhenOutOfCamera() && current && current->getCamera()) {
        const Rect rect(object->getLeftDownPosition(), object->getContentSize());
        if (!inCameraRange(current, rect, type->getDisappearCameraMarginTileCount())) return true;
    }
    if (type->getDisappearWhenHp0()) {
        data::PlayVariableData* hp = object->getPlayObjectData()->getVariableData(data::HPId);
        // Negative health counts as well. An object without the variable is not removed for it.
        if (hp && hp->getValue() <= 0.0) return true;
    }
    return false;
}

void SceneLayer::removeObject(Object* object, bool noReappear) {
    // The lists and the parent may hold the last references. This one keeps the object valid to
    // the end, where its type is still read.
    RefPtr<Object> keep(object);
    GameManager* manager = GameManager::getInstance();
    // The record is what brings the object back. Which list it enters depends on the type's
    // reappear condition; with noReappear set it enters none.
    ObjectReappearData* record = object->getObjectReappearData();
    const bool isMenuScene = getSceneId() == Scene::MENU_SCENE_ID;
    // A connected object comes back with its base, never on its own.
    if (!noReappear && record && !dynamic_cast<ConnectObject*>(object)) {
        switch (object->getObjectData()->getReappearCondition()) {
        case ObjectData::kReappearInCameraRange:
            // The flag starts false so that an object removed in view does not return at once.
            // checkObjectReappearCondition raises it when the place has been out of range.
            record->setReappearFlag(false);
            getDeleteObjectList()->addObject(record);
            break;
        case ObjectData::kReappearAtOnce:
            // The manager's lists serve several scenes, so the record must carry this scene's id
            // to be found again.
            record->setSceneId(getSceneId());
            manager->getSceneChangeReappearObjectList()->addObject(record);
            break;
        case ObjectData::kReappearNever:
            // Objects cleared away by a scene change, menu objects and objects without a placed
            // part leave no record, so they are not taken for ones removed in play.
            if (object->getScenePartObjectData() && !isMenuScene && !manager->isSceneChanging()) {
                record->setSceneId(getSceneId());
                record->setScenePartsId(object->getScenePartsId());
                manager->getCommandReappearObjectList()->addObject(record);
            }
            break;
        case ObjectData::kReappearNeverInScene:
            // Removals after the scene has ended do not count as removals in play. A null scene is
            // treated as not ended.
            if ((!_scene || _scene->getScenePhase() != Scene::kPhaseEnded) && object->getScenePartObjectData() &&
                !isMenuScene) {
                record->setSceneId(getSceneId());
                record->setScenePartsId(object->getScenePartsId());
                manager->getNotReappearObjectList()->addObject(record);
            }
            break;
        default:
            break;
        }
    }
    object->unconnectAllConnectObject();
    object->removeAfterimage();
    object->finalize();
    object->removeAllComponents();
    // The object leaves every object list of the scene's game-speed settings.
    if (Scene* scene = getScene())
        if (SceneGameSpeed* speed = scene->getSceneGameSpeed()) speed->removeObject(object);
    // From here on the layer's walks no longer meet the object. It may be in just one of the two
    // lists, so both are asked.
    getObjectList()->removeObject(object);
    getCreateObjectList()->removeObject(object);
    if (object->getParent()) object->removeFromParentAndCleanup(true);
    // Done last, when the object is out of the layer, and for its own group alone.
    if (data::ObjectData* type = object->getObjectData()) rebuildGroupWallCollisionDetection(type->getGroup());
}

// ------------------------------------------------------------------------------------------------ reappearance

bool SceneLayer::checkObjectReappearCondition(ObjectReappearData* record) {
    // Not a plain test: it may raise the record's flag or take the record off a list, so a call
    // can change the next answer.
    ObjectData* type = objectType(record->getObjectId());
    if (!type) return false;
    switch (type->getReappearCondition()) {
    case ObjectData::kReappearInCameraRange:
        if (!_scene || !_scene->getCamera()) return false;
        // An object removed in view has its flag false, so this gives false. Once the camera has
        // moved away the flag turns true, and when the place comes into range again the answer is
        // true.
        if (inCameraRange(_scene, Rect(record->getInitialPosition(), Size::ZERO), type->getReappearConditionTileCount()))
            return record->getReappearFlag();
        record->setReappearFlag(true);
        return false;
    case ObjectData::kReappearAtOnce:
        // The record may also wait in the manager's list. It is taken off there so that the same
        // object is not held back or made again later.
        GameManager::getInstance()->getSceneChangeReappearObjectList()->removeObject(record);
        return true;
    default:
        return false;
    }
}

// Makes the object anew from its record, but leaves the record in its list; the callers remove it.
// Nothing is made for a test-play type.
void SceneLayer::reappearObject(ObjectReappearData* record) {
    if (isTestplayOnly(record->getObjectId())) return;
    Object* object = Object::createReappearData(this, record);
    if (!object) return;
    setUpObject(object, record->getScenePartsId());
    const int typeId = static_cast<int>(object->getObjectData()->getId());
    // A placed object gets its part's id as instance id, the same each time it returns. Others are
    // given a new one by the scene.
    const int instanceId = object->getScenePartObjectData()
                               ? static_cast<int>(object->getScenePartObjectData()->getId())
                               : _scene->getObjectInstanceId(typeId, getSceneId() == Scene::MENU_SCENE_ID);
    object->getPlayObjectData()->setInstanceId(instanceId);
    countNewInstance(_scene, object);
    createPhysicsObjectWithObject(object);
    // The new object has a record of its own. With the part id copied there, its next removal
    // names the same part.
    object->getObjectReappearData()->setScenePartsId(record->getScenePartsId());
    addCollisionDetaction(object);
    addObject(object);
    ViewportLight::addObject(object);
}

void SceneLayer::createReappearObject() {
    __Array* records = getDeleteObjectList();
    // Each pass makes one record or ends; the list shrinks by one per pass.
    for (bool made = true; made && records;) {
        made = false;
        Ref* item = nullptr;
        // The list changes when a record is used, so the walk stops there and starts over from the
        // beginning.
        CCARRAY_FOREACH(records, item) {
            auto* record = static_cast<ObjectReappearData*>(item);
            if (!checkObjectReappearCondition(record)) continue;
            RefPtr<ObjectReappearData> keep(record);
            reappearObject(record);
            // Removed even if reappearObject made nothing. Otherwise the next pass would find the
            // same record again and the loop would not end.
            records->removeObject(record);
            made = true;
            break;
        }
    }
}

// Brings back all removed objects of a type in this scene and layer, whatever their reappear
// condition says. The not-reappear list is left out, so those stay away.
void SceneLayer::reappearObjectByAction(int objectId) {
    GameManager* manager = GameManager::getInstance();
    for (__Array* list : {getDeleteObjectList(), manager->getSceneChangeReappearObjectList(),
                          manager->getCommandReappearObjectList()}) {
        for (ssize_t i = list ? static_cast<ssize_t>(list->count()) - 1 : -1; i >= 0; --i) {
            // Making an object may shorten the list, so the index is checked again before it is
            // used.
            if (i >= static_cast<ssize_t>(list->count())) continue;
            auto* record = static_cast<ObjectReappearData*>(list->getObjectAtIndex(i));
            if (record->getObjectId() != objectId || record->getSceneId() != getSceneId() ||
                record->getSceneLayerId() != getLayerId())
                continue;
            RefPtr<ObjectReappearData> keep(record);
            record->setReappearFlag(true);
            reappearObject(record);
            // Removed by record and not by index, since its place may have shifted while the
            // object was made.
            list->removeObject(record);
        }
    }
}

// Acts on every object of the type in the layer's list. It undoes both disabling and hiding, and
// makes no new objects.
void SceneLayer::enableObjectByAction(int objectId) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectList(), item) {
        auto* object = static_cast<Object*>(item);
        if (static_cast<int>(object->getObjectData()->getId()) != objectId) continue;
        object->setDisabled(false);
        object->setVisible(true);
    }
}

// Rebuilds an object as it was when its scene ended. Action, position and direction come from the
// saved states, while scale and rotation come from the placed part.
Object* SceneLayer::createTakeoverStatesObject(ObjectTakeoverStatesData* states, ScenePartObjectData* part) {
    Object* object =
        Object::create(this, states->getObjectId(), states->getActionNo(), states->getPosition(),
                       Vec2(static_cast<float>(part->getScalingX() * 0.01), static_cast<float>(part->getScalingY() * 0.01)),
                       static_cast<float>(part->getRotation()), states->getDispDirection(), -1, -1, -1);
    if (!object) return nullptr;
    // The object gets a fresh id, but keeps the saved part id so that records still match it.
    object->setId(static_cast<unsigned int>(publishObjectId()));
    object->setLayerId(getLayerId());
    object->setPhyiscBitMask(PhysicsBase::layerBit(getLayerId()));
    object->setScenePartsId(states->getScenePartsId());
    // With the saved play state the object goes on with its earlier variables and switches.
    object->setPlayObjectData(states->getPlayObjectData());
    object->setScenePartObjectData(part);
    return object;
}

} // namespace rimo
