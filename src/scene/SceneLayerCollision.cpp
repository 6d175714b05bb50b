/*
 * Finds which of a layer's objects may touch one another, a wall or a portal. The collision
 * detections are created with three callbacks, and portals and objects are then filed in them. A
 * pass searches the detections for the listed objects; pairs found there reach the callbacks,
 * which test them more closely and note the result in the object's collision component. When the
 * searches are done the layer clears its collision lists, and then the components update. One-line
 * methods at the end pass rebuilds and look-ups on to the same detections.
 */
#include "scene/SceneLayer.h"

#include <algorithm>

#include "app/GameManager.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "data/project/TransitionPortalData.h"
#include "object/Object.h"
#include "scene/Portal.h"
#include "scene/Scene.h"

USING_NS_CC;

namespace rimo {

// Without a game manager or project the detections are still created, with a null object group.
// The callbacks capture this layer, so they may run only while it lives.
void SceneLayer::createGroupCollisionDetections(bool withCommon) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    _collisionDetections.create(
        this, project ? project->getObjectGroup() : nullptr, withCommon,
        [this](CollisionNode* a, CollisionNode* b) { onPortalTouchPair(a, b); },
        [this](CollisionNode* a, CollisionNode* b) { onHitCandidatePair(a, b); },
        [this](CollisionNode* a, CollisionNode* b) { onWallCandidatePair(a, b); });
}

// Makes a node for each portal end that lies in this layer. It does nothing without a project,
// scene data or portal list.
void SceneLayer::createPortals() {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    data::SceneData* sceneData = getSceneData();
    if (!project || !sceneData || !getPortalObjectList()) return;
    auto* portals = __Array::create();
    // A portal in this list may still have one end elsewhere, so the loop below compares the scene
    // and layer of each end again.
    data::ProjectData::getPortalDataList(project->getTransitionPortalList(), sceneData->getId(), getLayerId(),
                                         portals);
    // Numbers the nodes made, not the portals. If the first portal has both ends here they get 0
    // and 1, and a second portal with one end here gets 2. Skipped ends and failed creations use
    // up no number.
    int number = 0;
    Ref* item = nullptr;
    CCARRAY_FOREACH(portals, item) {
        auto* portal = static_cast<data::TransitionPortalData*>(item);
        __Array* areas = portal->getAreaSettingList();
        __Array* settings = portal->getMoveSettingList();
        for (int end = 0; end < data::TransitionPortalData::EndCount; ++end) {
            // A missing or wrongly typed area leaves null, and the end is skipped. Areas count
            // layers from 0 while layer ids start one higher, so index 0 belongs to layer 1.
            auto* area = areas && areas->count() > end
                             ? dynamic_cast<data::AreaSettingData*>(areas->getObjectAtIndex(end))
                             : nullptr;
            // Both ends of a portal inside one layer make two nodes.
            if (!area || area->getSceneId() != sceneData->getId() || area->getLayerIndex() != getLayerId() - 1)
                continue;
            // Unlike the area, a missing move setting does not skip the end: the node is created
            // with a null setting.
            auto* setting = settings && settings->count() > end
                                ? dynamic_cast<data::MoveSettingData*>(settings->getObjectAtIndex(end))
                                : nullptr;
            Portal* node =
                Portal::create(number, end, areas, portal->getMovableList(), setting, sceneData);
            if (!node) continue;
            ++number;
            // The node is needed in three places: this list for updatePortals, the child list for
            // the scene graph, and the detections for the touch callback.
            getPortalObjectList()->addObject(node);
            addChild(node);
            _collisionDetections.addPortal(node);
        }
    }
}

namespace {

// Gives null for a null node and for a node whose owner is not an Object. The callbacks rely on
// this to tell objects from portals.
Object* objectOf(CollisionNode* node) { return node ? dynamic_cast<Object*>(node->getNode()) : nullptr; }

// The object must not be null. A null result means it has no component of this type, and the
// search then skips it.
CollisionNode* nodeOf(Object* object, int type) {
    // Components under these names are the detections' own (nothing else is added to a node).
    auto* component = static_cast<CollisionComponent*>(object->getComponent(getCollisionComponentName(type)));
    return component ? component->getNode() : nullptr;
}

} // namespace

// Notes a portal as touched by an object. The detections pair nodes by cell, so the exact test is
// made here, on the object's position alone and not on its whole box.
void SceneLayer::onPortalTouchPair(CollisionNode* first, CollisionNode* second) {
    Object* object = objectOf(first);
    auto* portal = second ? dynamic_cast<Portal*>(second->getNode()) : nullptr;
    // The pair may arrive in either order; if object and portal are not first and second, the
    // roles are tried the other way round.
    if (!object || !portal) {
        object = objectOf(second);
        portal = first ? dynamic_cast<Portal*>(first->getNode()) : nullptr;
    }
    if (!object || !portal || !object->getObjectCollision()) return;
    __Array* touched = object->getObjectCollision()->getPortalList();
    // Portal boxes are in engine coordinates, object positions in scene coordinates; edges count as inside.
    const Vec2 p = Scene::getPositionCocos2dFromScene(object->getPosition(), getSceneData());
    // Treats the portal's position as the lower left corner of its box.
    const Rect box(portal->getPosition(), portal->getContentSize());
    // The containsObject test keeps a portal in the list once, even if several detections report
    // the same pair.
    if (!box.containsPoint(p) || touched->containsObject(portal) || !portal->getIsMovable()) return;
    touched->addObject(portal);
    // For an object that came through a portal, the first portal noted while the arrival name is
    // empty gives that name. Later ones leave it alone.
    if (object->getIsPortalWarped() && object->getArrivalPortalName().empty())
        object->setArrivalPortalName(portal->getName());
}

// The second node attacks and the first is the target. Roles are not swapped here, so a pair adds
// a hit to the second object's list alone.
void SceneLayer::onHitCandidatePair(CollisionNode* first, CollisionNode* second) {
    Object* other = objectOf(first);
    Object* object = objectOf(second);
    // An object's own attack never counts against itself. The groups it can hit come from its play
    // state, while the target's group comes from its type.
    if (!object || !other || object == other || !other->getObjectData() || !object->getPlayObjectData()) return;
    if (LayerCollisionDetections::isCandidate(static_cast<int>(other->getObjectData()->getGroup()),
                                              object->getPlayObjectData()->getHitObjectGroupBit(),
                                              !object->getAttackVertListCache().empty(), object->getAttackVertRectCache(),
                                              !other->getHitVertListCache().empty(), other->getHitVertRectCache()))
        object->getObjectCollision()->addHitObject(other);
}

// Works like the hit callback, with wall shapes on both sides. The group bits come from the
// object's type here, not from its play state.
void SceneLayer::onWallCandidatePair(CollisionNode* first, CollisionNode* second) {
    Object* other = objectOf(first);
    Object* object = objectOf(second);
    if (!object || !other || object == other || !other->getObjectData() || !object->getObjectData()) return;
    const int groups = object->getObjectData()->getCollideWithObjectGroupBit();
    const bool walls = !object->getWallVertListCache().empty();
    const bool otherWalls = !other->getWallVertListCache().empty();
    if (LayerCollisionDetections::isCandidate(static_cast<int>(other->getObjectData()->getGroup()), groups, walls,
                                              object->getWallVertRectCache(), otherWalls, other->getWallVertRectCache()))
        object->getObjectCollision()->addWallObject(other);
}

// Runs one object's node through the detections that concern it. The node is borrowed: its type
// and index are changed for each query and put back at the end.
void SceneLayer::searchCollisionCandidates(Object* object, bool firstFrame) {
    CollisionNode* node = nodeOf(object, firstFrame ? kCollisionNodeWallSwept : kCollisionNodeHit);
    data::PlayObjectData* play = object->getPlayObjectData();
    data::ObjectData* type = object->getObjectData();
    if (!node || !play || !type) return;
    const int savedIndex = node->getIndex();
    const int savedType = node->getType();
    // Detections over the same area cut the same way file the node in the same cell: worked out once.
    CollisionDetaction* indexedBy = nullptr;
    // The node type is part of the remembered key, because the cell is worked out for the node as
    // that type. A change from point to attack therefore calculates the index anew.
    int indexedAs = 0;
    int index = -1;
    auto query = [&](CollisionDetaction* detection, int as) {
        if (!detection) return;
        // The type has to be set before calcCellIndex, and also when the remembered index is
        // reused, since hitTestNode works on the node as it stands.
        node->setType(as);
        const bool same = indexedBy && indexedAs == as && indexedBy->getOwner() == detection->getOwner() &&
                          indexedBy->getLevel() == detection->getLevel() &&
                          indexedBy->getCellCount() == detection->getCellCount() &&
                          indexedBy->getCellSize().width == detection->getCellSize().width &&
                          indexedBy->getCellSize().height == detection->getCellSize().height;
        // If groups 0, 1 and 2 have the same owner, level, cell count and cell size, the index is
        // calculated for group 0 and reused for the other two.
        if (!same) {
            index = detection->calcCellIndex(node);
            indexedBy = detection;
            indexedAs = as;
        }
        node->setIndex(index);
        detection->hitTestNode(node);
    };
    query(_collisionDetections.getCommonCollisionDetection(), kCollisionNodePoint);
    // Unsigned, so that shifting down a mask with its top bit set brings in zeros. A mask of 5
    // (binary 101) queries groups 0 and 2. The group count is held to 32 below because a larger
    // shift would pass the width of the mask.
    const auto hitGroups = static_cast<unsigned>(play->getHitObjectGroupBit());
    // The first frame looks at the player and enemy groups only.
    const int groups = firstFrame ? std::min(2, _collisionDetections.getGroupCount())
                                  : std::min(32, _collisionDetections.getGroupCount());
    for (int g = 0; g < groups; ++g) {
        if ((hitGroups >> g) & 1u) query(_collisionDetections.getGroupCollisionDetection(g), kCollisionNodeAttack);
    }
    // Walls are left out on the first frame.
    if (!firstFrame) {
        const auto wallGroups = static_cast<unsigned>(type->getCollideWithObjectGroupBit());
        bool indexed = false;
        for (int g = 0; g < std::min(32, _collisionDetections.getGroupCount()); ++g) {
            CollisionDetaction* rough = _collisionDetections.getGroupRoughWallCollisionDetection(g);
            // Groups without a rough wall detection, or outside the mask, are passed over before
            // the index is made, so it comes from a detection that is really queried.
            if (!rough || !((wallGroups >> g) & 1u)) continue;
            // One cell index, from the first of these detections, serves them all.
            if (!indexed) {
                node->setType(kCollisionNodeWall);
                node->setIndex(rough->calcCellIndex(node));
                indexed = true;
            }
            rough->hitTestNode(node);
        }
    }
    // Restores what the node had before the search, so that the borrowed type and cell do not stay
    // on it.
    node->setIndex(savedIndex);
    node->setType(savedType);
    // The switch follows the portal list after every search, so that it goes off once the object has left
    // the portals' cells as well as their boxes. It is written only when it changes, so that "just turned
    // on" and "just turned off" last until the next change.
    ObjectCollision* component = object->getObjectCollision();
    // An object without a collision component counts as touching no portal, which turns the switch
    // off if it was on.
    const bool touching = component && component->getPortalList()->count() > 0;
    const data::PlaySwitchData* portalSwitch = play->getSwitchData(data::PortalTouchedId);
    if (portalSwitch && portalSwitch->getValue() != touching) play->setPortalTouched(touching);
}

// Searches come first for the whole list, and components update afterwards, so no component
// updates while other objects are still being searched.
void SceneLayer::runCollisionPass(bool firstFrame) {
    __Array* objects = getObjectList();
    if (!objects) return;
    // The callbacks and the passes may remove objects: each walk works on the list as it stood.
    cocos2d::Vector<Object*> walk;
    Ref* item = nullptr;
    // The list holds objects only (addObject and the priority sort put them there).
    CCARRAY_FOREACH(objects, item) {
        // The vector retains its objects. One that is removed from the layer during the pass stays
        // alive until the walks are over.
        if (item) walk.pushBack(static_cast<Object*>(item));
    }
    for (Object* object : walk)
        searchCollisionCandidates(object, firstFrame);
    clearCollisionLists();
    for (Object* object : walk) {
        if (ObjectCollision* component = object->getObjectCollision()) component->update();
    }
    // The first frame fills and updates the components but does not activate portals.
    if (firstFrame) return;
    for (Object* object : walk)
        object->updatePortalActivation();
}

void SceneLayer::updatePortals(float dt) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getPortalObjectList(), item) static_cast<Portal*>(item)->update(dt);
}

// Files the object by its group and the groups it collides with. An object without a type is left
// out.
void SceneLayer::addCollisionDetaction(Object* object) {
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    if (!type) return;
    _collisionDetections.addObject(object, type->getGroup(), type->getCollideWithObjectGroupBit());
}

CollisionDetaction* SceneLayer::getGroupCollisionDetection(int g) const {
    return _collisionDetections.getGroupCollisionDetection(g);
}

CollisionDetaction* SceneLayer::getGroupRoughWallCollisionDetection(int g) const {
    return _collisionDetections.getGroupRoughWallCollisionDetection(g);
}

CollisionDetaction* SceneLayer::getGroupWallCollisionDetection(int g) const {
    return _collisionDetections.getGroupWallCollisionDetection(g);
}

void SceneLayer::updateWallCollision(Object* object, const std::function<void(CollisionNode*)>& callback) {
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    if (!type) return;
    _collisionDetections.updateWallCollision(object, type->getGroup(), type->getCollideWithObjectGroupBit(),
                                             callback);
}

void SceneLayer::rebuildGroupWallCollisionDetections() {
    _collisionDetections.rebuildWallDetections();
}

// Rebuilds one group's walls, which is enough when a single object has gone; removeObject calls it
// last. A group without a wall detection is ignored.
void SceneLayer::rebuildGroupWallCollisionDetection(int group) {
    if (CollisionDetaction* walls = getGroupWallCollisionDetection(group)) walls->rebuildCellsIfPair();
}

void SceneLayer::rebuildGroupCollisionDetections(bool withCommon) {
    _collisionDetections.rebuildDetections(withCommon);
}

void SceneLayer::clearCollisionDetections() {
    _collisionDetections.clear();
}

} // namespace rimo
