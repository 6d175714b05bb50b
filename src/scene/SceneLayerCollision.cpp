#include "scene/SceneLayer.h"

#include "app/GameManager.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "data/project/TransitionPortalData.h"
#include "object/Object.h"
#include "scene/Portal.h"
#include "scene/Scene.h"

USING_NS_CC;

namespace rimo {

void SceneLayer::createGroupCollisionDetections(bool withCommon) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    // Later (collision component): the hit candidate (LayerCollisionDetections::isCandidate on the attack
    // and hit rects) appends to the object's hit-object list; the rough-wall candidate (on both wall rects)
    // to its wall-object list.
    _collisionDetections.create(this, project ? project->getObjectGroup() : nullptr, withCommon, nullptr, nullptr,
                                nullptr);
}

void SceneLayer::createPortals() {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    data::SceneData* sceneData = getSceneData();
    if (!project || !sceneData || !getPortalObjectList()) return;
    auto* portals = __Array::create();
    data::ProjectData::getPortalDataList(project->getTransitionPortalList(), sceneData->getId(), getLayerId(),
                                         portals);
    int number = 0;
    Ref* item = nullptr;
    CCARRAY_FOREACH(portals, item) {
        auto* portal = static_cast<data::TransitionPortalData*>(item);
        __Array* areas = portal->getAreaSettingList();
        __Array* settings = portal->getMoveSettingList();
        for (int end = 0; end < data::TransitionPortalData::EndCount; ++end) {
            auto* area = areas && areas->count() > end
                             ? dynamic_cast<data::AreaSettingData*>(areas->getObjectAtIndex(end))
                             : nullptr;
            // Both ends of a portal inside one layer make two nodes.
            if (!area || area->getSceneId() != sceneData->getId() || area->getLayerIndex() + 1 != getLayerId())
                continue;
            auto* setting = settings && settings->count() > end
                                ? dynamic_cast<data::MoveSettingData*>(settings->getObjectAtIndex(end))
                                : nullptr;
            Portal* node =
                Portal::create(number, end, areas, portal->getMovableList(), setting, sceneData);
            if (!node) continue;
            ++number;
            getPortalObjectList()->addObject(node);
            addChild(node);
            _collisionDetections.addPortal(node);
        }
    }
}

void SceneLayer::collectPortalTouches() {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getObjectList(), item) {
        auto* object = static_cast<Object*>(item);
        __Array* hits = object->getCollisionPortalHitList();
        if (!hits) continue;
        // Portal boxes are in engine coordinates, object positions in scene coordinates.
        const Vec2 p = Scene::getPositionCocos2dFromScene(object->getPosition(), getSceneData());
        Ref* entry = nullptr;
        CCARRAY_FOREACH(getPortalObjectList(), entry) {
            auto* portal = static_cast<Portal*>(entry);
            if (!portal->getIsMovable()) continue;
            const Rect box(portal->getPosition(), portal->getContentSize());
            if (box.containsPoint(p) && !hits->containsObject(portal)) hits->addObject(portal);
        }
        if (data::PlayObjectData* play = object->getPlayObjectData())
            play->setPortalTouched(hits->count() > 0);
    }
}

void SceneLayer::updatePortals(float dt) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getPortalObjectList(), item) static_cast<Portal*>(item)->update(dt);
}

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

void SceneLayer::rebuildGroupWallCollisionDetection(int group) {
    if (CollisionDetaction* walls = getGroupWallCollisionDetection(group)) walls->rebuildCellsIfPair();
}

void SceneLayer::rebuildGroupCollisionDetections() {
    _collisionDetections.rebuildDetections();
}

void SceneLayer::clearCollisionDetections() {
    _collisionDetections.clear();
}

} // namespace rimo
