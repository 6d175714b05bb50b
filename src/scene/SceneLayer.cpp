// The scene layer's creation, its life cycle and its frame.
#include "collision/PhysicsBase.h"
#include "scene/SceneLayer.h"

#include "scene/Portal.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>

#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "effects/Particle.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/TileMap.h"
#include "system/Random.h"

using namespace cocos2d;

namespace rimo {

namespace {

// A start-point candidate: the part, the object id to make there, the player (1 to 4) and the part's
// position in the layer's list of placed objects.
class StartPointObjectData : public Ref {
public:
    // The record is autoreleased, so it lasts beyond the current frame only if an array takes it;
    // pickStartPoints adds it to a candidate list at once.
    static StartPointObjectData* create(data::ScenePartObjectData* part, int objectId) {
        auto* record = new StartPointObjectData();
        record->_part.set(part);
        record->objectId = objectId;
        record->autorelease();
        return record;
    }
    data::ScenePartObjectData* getPart() const { return _part.get(); }

    int objectId = -1;
    int playerId = -1;
    // Serves as the key of the chosen dictionary, so it must be counted the same way in
    // pickStartPoints and createPlacedObjects.
    int index = 0;

private:
    data::PropertyValue<data::ScenePartObjectData*> _part;
};

} // namespace

// A new layer counts as active, otherwise update would stop after the slopes. The type is a
// starting value that the init methods set again.
SceneLayer::SceneLayer() {
    _activeFlg.set(1);
    _type.set(kTypeScene);
}

SceneLayer::~SceneLayer() = default;

// Builds a layer with its tile maps, placed objects, slopes, portals and physics parts. The last
// three arguments go to init unchanged; startPointGroupIndex selects which start points count.
SceneLayer* SceneLayer::create(Scene* scene, data::SceneData* sceneData, int layerId, bool skipCarriedPlayers,
                               bool blendAdditive, int startPointGroupIndex) {
    return data::finishCreate(new (std::nothrow) SceneLayer(), [&](SceneLayer* layer) {
        return layer->init(scene, sceneData, layerId, skipCarriedPlayers, blendAdditive, startPointGroupIndex);
    });
}

// Builds a layer with empty lists: no tile maps are made and no placed parts are read, and the
// size comes from the caller instead of the scene.
SceneLayer* SceneLayer::createSimple(Scene* scene, data::SceneData* sceneData, int layerId, Size size,
                                     bool blendAdditive) {
    return data::finishCreate(new (std::nothrow) SceneLayer(), [&](SceneLayer* layer) {
        return layer->initSimple(scene, sceneData, layerId, size, blendAdditive);
    });
}

// Builds a layer of the menu type, which places its parts like a scene layer but without start
// points, and whose children are given to the menu camera.
SceneLayer* SceneLayer::createMenu(Scene* scene, data::SceneData* sceneData, int layerId, Size size,
                                   bool blendAdditive) {
    return data::finishCreate(new (std::nothrow) SceneLayer(), [&](SceneLayer* layer) {
        return layer->initMenu(scene, sceneData, layerId, size, blendAdditive);
    });
}

// ------------------------------------------------------------------------------------------------ creation

bool SceneLayer::init(Scene* scene, data::SceneData* sceneData, int layerId, bool skipCarriedPlayers,
                      bool blendAdditive, int startPointGroupIndex) {
    // Null arguments fail here, before any member is set, so the steps below can use both pointers
    // freely.
    if (!Node::init() || !scene || !sceneData) return false;
    _scene = scene;
    setType(kTypeScene);
    setSceneData(sceneData);
    setContentSize(Size(scene->getSceneSize().x, scene->getSceneSize().y));
    setLayerId(layerId);
    setLayerData(sceneData->getLayer(layerId));
    setBlendAdditive(blendAdditive);
    setIsVisible(true);
    setPhysicsObjectList(__Array::create());
    createTileMaps(Size(getScene()->getSceneSize().x, getScene()->getSceneSize().y), true);

    // Comes before the collision and physics steps because they walk the object list that this
    // call fills; an object missing from it then would get no detection or physics part from them.
    createPlacedObjects(skipCarriedPlayers, startPointGroupIndex, false);

    setPortalObjectList(__Array::create());
    setSlopeList(__Array::create());
    setLoopCourseList(__Array::create());
    createSlopes();
    createLoopCourses();
    createGroupCollisionDetections(true);
    addCollisionDetection();
    createPortals();
    // The objects' own physics parts are made first, then the scene's in createPhysicsObject.
    if (getObjectList())
        for (Ref* entry : *getObjectList())
            createPhysicsObjectWithObject(static_cast<Object*>(entry));
    createPhysicsObject(sceneData);
    setSceneSpriteList(__Array::create());
    // A layer without its render texture is not usable, so the whole init fails with it.
    if (!createRenderTexture(blendAdditive, getRenderTextureOrder(false))) return false;
    setRemoveShaderList(__Array::create());
    setAlphaValue(TimerFloat::create(255.0f));
    setPositionValue(TimerVec2::create(Vec2::ZERO));
    // Makes the first update run a collision pass ahead of the objects.
    _firstUpdate = true;
    return true;
}

bool SceneLayer::initSimple(Scene* scene, data::SceneData* sceneData, int layerId, Size size,
                            bool blendAdditive) {
    if (!Node::init() || !scene || !sceneData) return false;
    _scene = scene;
    setType(kTypeScene);
    setSceneData(sceneData);
    setContentSize(size);
    setLayerId(layerId);
    setLayerData(sceneData->getLayer(layerId));
    _objectId = 0;
    // Empty arrays rather than null: addObject writes to the object list and the create list
    // without testing them.
    setObjectList(__Array::create());
    setCreateObjectList(__Array::create());
    setUncreateObjectList(__Array::create());
    setDeleteObjectList(__Array::create());
    setSceneSpriteList(__Array::create());
    setSlopeList(__Array::create());
    setPhysicsObjectList(__Array::create());
    setBlendAdditive(blendAdditive);
    if (!createRenderTexture(blendAdditive, getRenderTextureOrder(true))) return false;
    setRemoveShaderList(__Array::create());
    setAlphaValue(TimerFloat::create(255.0f));
    setPositionValue(TimerVec2::create(Vec2::ZERO));
    return true;
}

bool SceneLayer::initMenu(Scene* scene, data::SceneData* sceneData, int layerId, Size size, bool blendAdditive) {
    if (!Node::init() || !scene || !sceneData) return false;
    _scene = scene;
    setType(kTypeMenu);
    setSceneData(sceneData);
    setContentSize(size);
    setLayerId(layerId);
    setLayerData(sceneData->getLayer(layerId));
    setBlendAdditive(blendAdditive);
    setIsVisible(true);
    setPhysicsObjectList(__Array::create());
    createTileMaps(size, false);
    // With menu true no start points are picked, so the first two arguments have no effect.
    // Start-point parts in a menu layer then produce nothing.
    createPlacedObjects(false, -1, true);
    setPortalObjectList(__Array::create());
    setSlopeList(__Array::create());
    setLoopCourseList(__Array::create());
    // The menu's physics parts (joints, ropes, bodies of its own); its objects get no physics parts.
    createPhysicsObject(sceneData);
    createGroupCollisionDetections(false);
    addCollisionDetection();
    setSceneSpriteList(__Array::create());
    if (!createRenderTexture(blendAdditive, getRenderTextureOrder(false))) return false;
    setRemoveShaderList(__Array::create());
    setAlphaValue(TimerFloat::create(255.0f));
    setPositionValue(TimerVec2::create(Vec2::ZERO));
    return true;
}

// Turns the layer's placed parts into objects in three steps: start points are drawn for the
// players, the parts are walked in order to make or postpone their objects, and the records of
// objects due to reappear here are collected. The four lists are replaced, so this belongs to the
// building of a layer, not to a running one.
void SceneLayer::createPlacedObjects(bool skipCarriedPlayers, int startPointGroupIndex, bool menu) {
    // Layer ids count from 1 and the part lists from 0, so layer 1 reads list 0.
    __Array* parts = getSceneData()->getScenePartObjectList(getLayerId() - 1);
    _objectId = 0;
    auto* created = __Array::create();
    auto* waiting = __Array::create();
    auto* reappear = __Array::create();
    // Set early: appear checks and object set-up made while the layer is built read them.
    setObjectList(created);
    setCreateObjectList(__Array::create());
    setUncreateObjectList(waiting);
    setDeleteObjectList(reappear);
    GameManager* manager = GameManager::getInstance();

    if (parts->count() > 0) {
        // Maps the index of a start-point part to the array of records for the players who start
        // there. It stays empty on menu layers.
        auto* chosen = __Dictionary::create();
        if (!menu) pickStartPoints(parts, skipCarriedPlayers, startPointGroupIndex, chosen);

        int index = 0;
        Ref* item = nullptr;
        CCARRAY_FOREACH(parts, item) {
            auto* part = static_cast<data::ScenePartObjectData*>(item);
            // Counted before the skip below, so that it agrees with the index in pickStartPoints,
            // which counts each part too. For parts A, start point, B the start point is 1 in
            // both, even when A is skipped.
            const int partIndex = index++;
            // The player object coming through the portal was made from this part; making it again
            // would give two of them.
            if (isCarriedByPortal(part)) continue;
            if (auto* records = static_cast<__Array*>(chosen->objectForKey(partIndex))) {
                // One object for each player who starts here, in the order of the players.
                Ref* entry = nullptr;
                CCARRAY_FOREACH(records, entry) {
                    auto* record = static_cast<StartPointObjectData*>(entry);
                    if (isTestplayOnly(record->objectId)) continue;
                    if (Object* object = createStartPointObject(part, record->objectId, record->playerId))
                        created->addObject(object);
                }
            } else if (part->getObjectId() != START_POINT_OBJECT_ID) {
                // What lands in waiting is tested again by updateAppearance on later frames.
                decideAppearance(part, created, waiting, menu);
            }
        }
    }

    manager->removeTakeoverStatesObject(getSceneId(), getLayerId());
    Ref* item = nullptr;
    // Runs after the parts because the match is given the objects created so far.
    CCARRAY_FOREACH(manager->getSceneChangeReappearObjectList(), item) {
        auto* record = static_cast<data::ObjectReappearData*>(item);
        if (matchObjectReappearData(record, getSceneId(), getLayerId(), created)) reappear->addObject(record);
    }
    // A copy, not the same array: addObject appends to both lists, and a shared one would receive
    // each new object twice.
    setCreateObjectList(__Array::createWithArray(created));
}

// Fills chosen in two rounds. The first gathers, for each player, the start points of the right
// group that admit the player and the object id to make there. The second goes through the players
// in shuffled order and draws one start point for each who has candidates. A player without any
// gets no entry and so no object.
void SceneLayer::pickStartPoints(__Array* parts, bool skipCarriedPlayers, int startPointGroupIndex,
                                 __Dictionary* chosen) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager->getProjectData();
    data::PlayData* play = manager->getPlayData();
    // The bound keeps the bit tests and the candidate lists within the supported players. A count
    // of 0 makes no lists, and both rounds then do nothing.
    const int playerCount =
        std::clamp(project->getPlayerCount(), 0, static_cast<int>(data::PlayerCharacterData::PlayerMax));
    std::vector<RefPtr<__Array>> candidates;
    for (int i = 0; i < playerCount; ++i) candidates.emplace_back(__Array::create());

    __Array* line = project->getPlayerCharacterData() ? project->getPlayerCharacterData()->getPlayerCharacterLine(0)
                                                       : nullptr;
    int index = 0;
    Ref* item = nullptr;
    CCARRAY_FOREACH(parts, item) {
        auto* part = static_cast<data::ScenePartObjectData*>(item);
        const int partIndex = index++;
        if (part->getObjectId() != START_POINT_OBJECT_ID) continue;
        for (int i = 0; i < playerCount; ++i) {
            // Bit i stands for player i + 1: a value of 5 has bits 0 and 2 set and admits players
            // 1 and 3.
            if (!(part->getStartPointPlayerBit() & (1 << i))) continue;
            // An exact match, so a part with group index -1 is used just when -1 is asked for.
            if (part->getStartPointGroupIndex() != startPointGroupIndex) continue;
            data::PlayVariableData* playerObject =
                play ? play->getCommonVariableData(data::PlayData::_1PObjectId + i) : nullptr;
            int objectId = playerObject ? playerObject->getIntValue() : -1;
            // The id held in the play data comes first. If it is unset or names no object of the
            // project, the entry from the first player character line is used, and -1 remains if
            // that is absent too.
            if (objectId == -1 || !project->getObjectData(objectId)) {
                auto* entry = line ? dynamic_cast<__Integer*>(line->getObjectAtIndex(i)) : nullptr;
                objectId = entry ? entry->getValue() : -1;
            }
            if (objectId == -1) continue;
            bool skip = false;
            Ref* ignored = nullptr;
            // Without skipCarriedPlayers the list is null and the loop body does not run. An entry
            // counts when both the player number and the object id agree.
            CCARRAY_FOREACH(skipCarriedPlayers ? manager->getIgnoreCreatePlayerList() : nullptr, ignored) {
                auto* entry = static_cast<GameManager::IgnoreCreateObjectData*>(ignored);
                if (entry->getPlayerNo() == i + 1 && entry->getObjectId() == objectId) skip = true;
            }
            if (skip) break;
            StartPointObjectData* record = StartPointObjectData::create(part, objectId);
            record->playerId = i + 1;
            record->index = partIndex;
            candidates[i]->addObject(record);
            // Stores the id that was settled on, so that one taken from the character line becomes
            // the player's current object in the play data. This happens before a start point is
            // drawn.
            if (playerObject) playerObject->setValue(objectId);
        }
    }

    // The players' order is shuffled, then each player draws among the candidates still free. Games rely
    // on which start point is drawn: trunc(rand / 32768 * (count - 1)), which never draws the last of two
    // or more candidates. A player whose start points are all taken shares one with the players already
    // there (a single start point for two players starts both), rather than not appearing at all.
    for (size_t i = 1; i < candidates.size(); ++i)
        std::swap(candidates[i], candidates[static_cast<size_t>(rimo::rand()) % (i + 1)]);
    // chosen gains an entry with the draws below, so the answer for the same record can change
    // from one player to the next.
    auto isTaken = [chosen](const StartPointObjectData* record) {
        return chosen->objectForKey(record->index) != nullptr;
    };
    for (auto& list : candidates) {
        // Counted before the taken entries are removed; 0 means that no start point admits this
        // player.
        const ssize_t all = list->count();
        if (all == 0) continue;
        ssize_t freeCount = 0;
        for (ssize_t i = 0; i < all; ++i)
            if (!isTaken(static_cast<StartPointObjectData*>(list->getObjectAtIndex(i)))) ++freeCount;
        // Taken entries are removed just when a free one remains, otherwise the list stays whole
        // and a shared start point is drawn. Going backwards keeps the indices still to be visited
        // valid.
        if (freeCount > 0) {
            for (ssize_t i = all - 1; i >= 0; --i)
                if (isTaken(static_cast<StartPointObjectData*>(list->getObjectAtIndex(i)))) list->removeObjectAtIndex(i);
        }
        const ssize_t count = list->count();
        // With 3 candidates and a random value of 20000 this is 0.61 * 2 = 1.22, so index 1. With
        // a single candidate the factor is 0 and index 0 is drawn.
        const auto pick = static_cast<ssize_t>(
            std::trunc(static_cast<double>(rimo::rand()) / 32768.0 * static_cast<double>(count - 1)));
        auto* record = static_cast<StartPointObjectData*>(list->getObjectAtIndex(pick));
        auto* here = static_cast<__Array*>(chosen->objectForKey(record->index));
        if (!here) {
            here = __Array::create();
            chosen->setObject(here, record->index);
        }
        // Kept in the order of the players, so that player 1 is made first whatever the shuffle.
        ssize_t at = 0;
        while (at < here->count() && static_cast<StartPointObjectData*>(here->getObjectAtIndex(at))->playerId <
                                         record->playerId)
            ++at;
        // If players 1 and 3 are already here, player 2 stops at index 1 and goes between them.
        here->insertObject(record, at);
    }
}

// Makes and sets up the object and adds it as a child, but not to the object list: the caller does
// that. Returns null if the object could not be made.
Object* SceneLayer::createStartPointObject(data::ScenePartObjectData* part, int objectId, int playerId) {
    Object* object = Object::createWithSceneDataAndScenePartObjectData(this, part, objectId);
    if (!object) return nullptr;
    setUpObject(object, part->getId());
    object->getPlayObjectData()->setPlayerId(playerId);
    addChild(object);
    // The range keeps the variable index below between 14 and 17. The object's instance id is
    // stored there, which lets other code find the object from the player number.
    if (playerId >= 1 && playerId <= 4) {
        data::PlayData* play = GameManager::getInstance()->getPlayData();
        if (data::PlayVariableData* instance = play ? play->getCommonVariableData(playerId + 13) : nullptr)
            instance->setValue(object->getPlayObjectData()->getVariableData(data::InstanceIDId)->getValue());
    }
    return object;
}

// Gives an object its identity within the layer: a freshly published id, the layer it belongs to
// with the matching physics bit, and the id of the part it came from.
void SceneLayer::setUpObject(Object* object, unsigned int scenePartsId) {
    object->setId(static_cast<unsigned int>(publishObjectId()));
    object->setLayerId(getLayerId());
    object->setPhyiscBitMask(PhysicsBase::layerBit(getLayerId()));
    object->setScenePartsId(scenePartsId);
}

// True while a portal move is under way and one of the touched players was made from this very
// part. The records are compared by address, so an equal copy of the part would not match.
bool SceneLayer::isCarriedByPortal(data::ScenePartObjectData* part) {
    GameManager* manager = GameManager::getInstance();
    if (!manager || !manager->getIsPortalMoving()) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(manager->getPortalTouchedPlayerList(), item) {
        Object* object = static_cast<PortalTouchedData*>(item)->getObject();
        if (object && object->getScenePartObjectData() == part) return true;
    }
    return false;
}

// Gives -1 when the layer has no scene data.
int SceneLayer::getSceneId() const {
    return getSceneData() ? getSceneData()->getId() : -1;
}

// An id without an object type, or no current project, answers false, so such an id is not held
// back by this test.
bool SceneLayer::isTestplayOnly(int objectId) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::ObjectData* type = project ? project->getObjectData(objectId) : nullptr;
    return type && type->getTestplayOnly();
}

// ------------------------------------------------------------------------------------------------ life cycle

void SceneLayer::end() {
    // Empties the list from the front. The count is read again on each pass because removing one
    // object may take others with it.
    __Array* objects = getObjectList();
    while (objects && objects->count() > 0) {
        // Kept to tell afterwards whether the removal shortened the list; without that check an
        // object that stayed would make the loop endless.
        const ssize_t before = objects->count();
        auto* object = static_cast<Object*>(objects->getObjectAtIndex(0));
        // Its parts hold it as their carrier: they go first, or the two would keep each other alive.
        object->removeAllPhysicsParts();
        removeObject(object, true);
        // Each pass takes one object away, whatever its removal did.
        if (objects->count() >= before) objects->removeObject(object);
    }
}

// Adds an object to a running layer, as a child and in both lists. During updateObjects it also
// notes how far the object is from those present at the start: one made by a generation 0 object
// gets 1, one made by that object gets 2. Outside that loop nothing is noted.
void SceneLayer::addObject(Object* object) {
    if (_updatingGeneration >= 0) _madeInUpdate[object] = _updatingGeneration + 1;
    addChild(object, 0);
    getObjectList()->addObject(object);
    getCreateObjectList()->addObject(object);
}

void SceneLayer::addCollisionDetection() {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectList(), item) {
        addCollisionDetaction(static_cast<Object*>(item));
    }
}

// True as soon as one tile map holds a tile or the object list is not empty, so a layer with empty
// maps alone does not count.
bool SceneLayer::isExist() const {
    __Array* maps = getTileMapList();
    for (ssize_t i = 0; maps && i < maps->count(); ++i) {
        auto* map = dynamic_cast<TileMap*>(maps->getObjectAtIndex(i));
        if (map && map->getTileCount() > 0) return true;
    }
    return getObjectList() && getObjectList()->count() > 0;
}

// The sub scene layer has to be switched along because it holds the additive particles. The
// particle manager is told separately, by layer type and id.
void SceneLayer::setIsVisible(bool visible) {
    _isVisible = visible;
    setVisible(visible);
    if (SceneLayer* sub = getSubSceneLayer()) sub->setIsVisible(visible);
    ParticleManager::getInstance()->setVisible(getType() == kTypeMenu, getLayerId(), visible);
}

void SceneLayer::setScale(float x, float y) {
    // The sub layer gets the same scale, or the additive particles in it would no longer fit the
    // rest of the layer.
    if (SceneLayer* sub = getSubSceneLayer()) sub->setScale(x, y);
    Node::setScale(x, y);
}

void SceneLayer::addChild(Node* child, int localZOrder, int tag) {
    SceneLayer* layer = layerForChild(child);
    // Camera mask 2 moves the child and its present descendants from the default camera to the
    // menu camera. It is set before the child enters the tree.
    if (getType() == kTypeMenu) child->setCameraMask(2, true);
    // The qualified call goes straight to the base class. A plain addChild would come back into
    // this override and choose a layer again.
    layer->Node::addChild(child, localZOrder, tag);
}

void SceneLayer::addChild(Node* child, int localZOrder, const std::string& name) {
    SceneLayer* layer = layerForChild(child);
    if (getType() == kTypeMenu) child->setCameraMask(2, true);
    layer->Node::addChild(child, localZOrder, name);
}

SceneLayer* SceneLayer::layerForChild(Node* child) {
    // Additively blended particles are drawn through the sub scene layer's own chain.
    auto* particle = dynamic_cast<Particle*>(child);
    // Without a sub layer an additive particle stays in this layer like other children.
    SceneLayer* sub = getSubSceneLayer();
    return particle && particle->isBlendAdditive() && sub ? sub : this;
}

// The child may sit in either layer, depending on layerForChild, so both are asked. Node ignores a
// child that it does not hold.
void SceneLayer::removeChild(Node* child, bool cleanup) {
    Node::removeChild(child, cleanup);
    if (SceneLayer* sub = getSubSceneLayer()) sub->removeChild(child, cleanup);
}

// The same tag can exist in both layers, in which case one child is removed from each.
void SceneLayer::removeChildByTag(int tag, bool cleanup) {
    Node::removeChildByTag(tag, cleanup);
    if (SceneLayer* sub = getSubSceneLayer()) sub->removeChildByTag(tag, cleanup);
}

void SceneLayer::removeChildByName(const std::string& name, bool cleanup) {
    Node::removeChildByName(name, cleanup);
    if (SceneLayer* sub = getSubSceneLayer()) sub->removeChildByName(name, cleanup);
}

// ------------------------------------------------------------------------------------------------ frame

void SceneLayer::update(float dt) {
    // The slopes follow the layer's place even while it is inactive: particles and bodies read them too.
    updateSlopes();
    // An inactive layer does nothing more, and its sub scene layer is not updated either.
    if (getActiveFlg() == 0) return;
    updateObjectPriority();
    updateShader();
    // Both steps come before updateObjects, so that what they put in the object list is updated in
    // this same frame.
    updateAppearance();
    updateReappearance();
    if (getObjectList()) {
        // The regular collision pass comes after the objects' update. On the first frame one is
        // therefore run ahead, or the objects would start without collision results.
        if (_firstUpdate) {
            Object::updateTimelineListCache(getObjectList());
            rebuildGroupCollisionDetections(true);
            runCollisionPass(true);
            _firstUpdate = false;
        }
        updateObjects(dt);
        // Follows the update so that the conditions see the objects' new state, and precedes the
        // collision rebuild so that removed objects take no part in it.
        updateDisappearance();
    }
    updatePortals(dt);
    updatePhysicsParts(dt);
    updateTileMaps(dt);
    // Refreshed here because objects may have come or gone since the frame began.
    if (getObjectList()) Object::updateTimelineListCache(getObjectList());
    // Built after objects, portals, physics parts and tile maps have had their step, so the pass
    // below works on this frame's places and its results are ready for the next object update.
    rebuildGroupCollisionDetections(false);
    if (getObjectList()) runCollisionPass(false);
    if (getType() == kTypeMenu) updateMenuFadeAndSlide(dt);
    updateSceneSprites(dt);
    updateObjectDispPriority();
    if (SceneLayer* sub = getSubSceneLayer()) sub->update(dt);
}

void SceneLayer::updateAppearance() {
    __Array* waiting = getUncreateObjectList();
    // Goes backwards so that taking a part out does not shift those still to be tested. A missing
    // list starts at -1 and the loop does not run.
    for (ssize_t i = waiting ? static_cast<ssize_t>(waiting->count()) - 1 : -1; i >= 0; --i) {
        auto* part = static_cast<data::ScenePartObjectData*>(waiting->getObjectAtIndex(i));
        if (!checkObjectAppearCondition(part)) continue;
        // Removing the part from the list drops the list's hold on it; this reference keeps it
        // alive for appearObject.
        RefPtr<data::ScenePartObjectData> keep(part);
        // Taken out before the object is made, so the part is no longer waiting while appearObject
        // runs.
        waiting->removeObjectAtIndex(i);
        appearObject(part);
    }
}

void SceneLayer::updateReappearance() {
    __Array* records = getDeleteObjectList();
    if (!records) return;
    // Every record present at the start of the step is examined once.
    ssize_t remaining = static_cast<ssize_t>(records->count());
    // Records appended during the step wait for the next frame, because remaining counts just
    // those present at the start. With 3 records of which the first reappears, i stays 0 and the
    // other two are tested at 0 and 1.
    for (ssize_t i = 0; remaining > 0 && i < static_cast<ssize_t>(records->count()); --remaining) {
        auto* record = static_cast<data::ObjectReappearData*>(records->getObjectAtIndex(i));
        if (checkObjectReappearCondition(record)) {
            // Keeps the record alive after its removal from the list, as reappearObject still
            // reads it.
            RefPtr<data::ObjectReappearData> keep(record);
            records->removeObjectAtIndex(i);
            reappearObject(record);
        } else {
            ++i;
        }
    }
}

void SceneLayer::updateObjects(float dt) {
    __Array* objects = getObjectList();
    // The keys are plain addresses. An old entry could otherwise be mistaken for a new object that
    // received the same address.
    _madeInUpdate.clear();
    // Objects added meanwhile are updated in the same frame (the count is read at every step), up to the
    // generation bound: past it they wait for the next frame, when they are of the frame's start.
    for (ssize_t i = 0; i < static_cast<ssize_t>(objects->count()); ++i) {
        // An object may remove itself from the list in its own update; the reference keeps it
        // alive until the call returns.
        RefPtr<Object> object(static_cast<Object*>(objects->getObjectAtIndex(i)));
        const auto made = _madeInUpdate.find(object.get());
        // An object without an entry was there when the loop began and counts as generation 0.
        const int generation = made == _madeInUpdate.end() ? 0 : made->second;
        // Without the bound, objects that make further objects in their update could keep this
        // loop running for ever. It skips rather than stops, since objects of a lower generation
        // can still follow.
        if (generation > kMaxCreationGeneration) continue;
        _updatingGeneration = generation;
        object->update(dt);
    }
    // Marks that no object update is running, so that later calls of addObject in the frame note
    // no generation.
    _updatingGeneration = -1;
}

void SceneLayer::updateDisappearance() {
    __Array* objects = getObjectList();
    for (ssize_t i = static_cast<ssize_t>(objects->count()) - 1; i >= 0; --i) {
        // One removal can take several objects away. If the one at index 4 of 5 takes two others
        // along, 2 remain, and indices 3 and 2 are passed over before 1 is tested.
        if (i >= static_cast<ssize_t>(objects->count())) continue;
        auto* object = static_cast<Object*>(objects->getObjectAtIndex(i));
        if (checkObjectDisappearCondition(object)) object->removeSelf(true, false);
    }
}

void SceneLayer::clearCollisionLists() {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectList(), item) {
        auto* object = static_cast<Object*>(item);
        // An object that asked to keep its lists keeps them for this one frame.
        if (object->getKeepCollision()) {
            // The request is used up here, so the next call clears the lists unless the object
            // asks again.
            object->setKeepCollision(false);
        } else {
            object->clearCollision();
        }
    }
}

void SceneLayer::lateUpdate(float dt) {
    // Walks the chain of sub scene layers itself, where update calls its sub layer instead, so
    // lateUpdate must not be called on a sub layer as well. The active flag is not consulted here.
    for (SceneLayer* layer = this; layer; layer = layer->getSubSceneLayer()) {
        __Array* objects = layer->getObjectList();
        for (ssize_t i = 0; objects && i < static_cast<ssize_t>(objects->count()); ++i) {
            // Held during the call because the object's late update may remove it from the list.
            // The count is read again at each step for the same reason.
            RefPtr<Object> object(static_cast<Object*>(objects->getObjectAtIndex(i)));
            object->lateUpdate(dt);
        }
    }
}

// Passes the wrap-around step to the objects of this layer and its sub layers. Scene::procLoop
// calls it after the late updates, with fixed true when the current camera part has no follow
// target.
void SceneLayer::loopVertical(bool fixed) {
    for (SceneLayer* layer = this; layer; layer = layer->getSubSceneLayer()) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getObjectList(), item) {
            static_cast<Object*>(item)->loopVertical(fixed);
        }
    }
}

// The horizontal counterpart, called after the vertical one when the scene loops both ways.
void SceneLayer::loopHorizontal(bool fixed) {
    for (SceneLayer* layer = this; layer; layer = layer->getSubSceneLayer()) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getObjectList(), item) {
            static_cast<Object*>(item)->loopHorizontal(fixed);
        }
    }
}

} // namespace rimo
