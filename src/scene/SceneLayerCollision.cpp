#include "scene/SceneLayer.h"

#include "app/GameManager.h"
#include "data/object/ObjectData.h"
#include "object/Object.h"

namespace rimo {

void SceneLayer::createGroupCollisionDetections(bool withCommon) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    // Later (portals): the common detection's pair callback touches portals (an object's position inside a
    // movable portal's box adds it to the object's portal list and keeps switch 4 in step).
    // Later (collision component): the hit candidate (LayerCollisionDetections::isCandidate on the attack
    // and hit rects) appends to the object's hit-object list; the rough-wall candidate (on both wall rects)
    // to its wall-object list.
    _collisionDetections.create(this, project ? project->getObjectGroup() : nullptr, withCommon, nullptr, nullptr,
                                nullptr);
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
