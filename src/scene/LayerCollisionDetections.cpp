/*
 * Sets up the collision detections of a layer and tests moving objects against walls. create makes
 * an optional common detection and, for each group name, a hit, a rough wall and a wall detection,
 * so an index means the same group in all three lists. addObject and addPortal then join nodes to
 * them through components, so create has to run first. Hits, portals and rough walls report to the
 * callbacks given to create, while wall pairs go through callbackDetectionWallCollision to the
 * callback held during updateWallCollision.
 */
#include "scene/LayerCollisionDetections.h"

#include <algorithm>
#include <new>

#include "base/Boxes.h"

namespace rimo {

using cocos2d::Node;
using cocos2d::Rect;

CollisionDetaction* LayerCollisionDetections::makeDetection(Node* layer, const std::string& name,
                                                            const PairCallback& callback) {
    auto* detection = new (std::nothrow) CollisionDetaction();
    if (!detection) return nullptr;
    detection->init(layer, kLevel, false, callback);
    detection->setName(name);
    detection->autorelease();
    return detection;
}

void LayerCollisionDetections::create(Node* layer, cocos2d::__Array* groupNames, bool withCommon,
                                      const PairCallback& portalTouch, const PairCallback& hitCandidate,
                                      const PairCallback& wallCandidate) {
    // A second create thus replaces the earlier detections instead of adding to them.
    clear();
    if (withCommon) _common.set(makeDetection(layer, "CollisionDetection:common", portalTouch));
    const ssize_t count = groupNames ? groupNames->count() : 0;
    std::vector<std::string> names;
    for (ssize_t g = 0; g < count; ++g) {
        auto* name = dynamic_cast<cocos2d::__String*>(groupNames->getObjectAtIndex(g));
        // An entry that is not a string gets an empty name instead of being skipped, so the later
        // groups keep their numbers.
        names.emplace_back(name ? name->getCString() : "");
    }
    for (const std::string& name : names)
        _groups.pushBack(makeDetection(layer, "CollisionDetection:" + name, hitCandidate));
    for (const std::string& name : names)
        _roughWalls.pushBack(makeDetection(layer, "groupRoughWallCollisionDetection:" + name, wallCandidate));
    for (const std::string& name : names) {
        // The callback captures this, so this object must outlive the tests of these detections.
        _walls.pushBack(makeDetection(layer, "groupWallCollisionDetection:" + name,
                                      [this](CollisionNode* a, CollisionNode* b) { callbackDetectionWallCollision(a, b); }));
    }
}

void LayerCollisionDetections::clear() {
    if (CollisionDetaction* common = _common.get()) common->clear();
    for (auto* list : {&_groups, &_roughWalls, &_walls}) {
        for (CollisionDetaction* detection : *list)
            detection->clear();
        list->clear();
    }
    _common.set(nullptr);
    _wallCollisionObject.set(nullptr);
    _detectWallCollisionFunc = nullptr;
}

CollisionDetaction* LayerCollisionDetections::entry(const cocos2d::Vector<CollisionDetaction*>& list, int g) {
    if (g < 0 || g >= static_cast<int>(list.size())) return nullptr;
    return list.at(g);
}

CollisionDetaction* LayerCollisionDetections::getGroupCollisionDetection(int g) const {
    // -1 means the common detection for hits only; the wall lookups give null for it, so an object
    // of group -1 joins no wall detection.
    if (g == -1) return _common.get();
    return entry(_groups, g);
}

CollisionDetaction* LayerCollisionDetections::getGroupRoughWallCollisionDetection(int g) const {
    return entry(_roughWalls, g);
}

CollisionDetaction* LayerCollisionDetections::getGroupWallCollisionDetection(int g) const {
    return entry(_walls, g);
}

void LayerCollisionDetections::addObject(Node* object, int group, int collideWithObjectGroupBits) {
    if (!object) return;
    if (CollisionDetaction* walls = getGroupWallCollisionDetection(group))
        object->addComponent(CollisionComponent::create(walls, kCollisionNodeWallSwept));
    if (CollisionDetaction* hits = getGroupCollisionDetection(group))
        object->addComponent(CollisionComponent::create(hits, kCollisionNodeHit));
    if (collideWithObjectGroupBits != 0) {
        if (CollisionDetaction* rough = getGroupRoughWallCollisionDetection(group))
            object->addComponent(CollisionComponent::create(rough, kCollisionNodeWall));
    }
    // cocos2d-x schedules a node's update when a component is added; this takes it off again.
    object->unscheduleUpdate();
}

void LayerCollisionDetections::addPortal(Node* portal) {
    CollisionDetaction* common = _common.get();
    if (!portal || !common) return;
    portal->addComponent(CollisionComponent::create(common, kCollisionNodePortal));
    portal->unscheduleUpdate();
}

void LayerCollisionDetections::updateWallCollision(Node* object, int group, int collideWithObjectGroupBits,
                                                   const WallCallback& callback) {
    if (!object) return;
    // Components under these names are the detections' own (nothing else is added to a node).
    auto* component = static_cast<CollisionComponent*>(object->getComponent(getCollisionComponentName(0)));
    CollisionNode* node = component ? component->getNode() : nullptr;
    if (!node || collideWithObjectGroupBits == 0) return;
    // Done before the tests, which can include the object's own group when its bit is set.
    if (CollisionDetaction* own = getGroupWallCollisionDetection(group)) own->moveNode(node);
    _wallCollisionObject.set(object);
    _detectWallCollisionFunc = callback;
    // An int holds 32 group bits, so later groups cannot be asked for. Bits 5 (binary 101) with 2
    // groups tests group 0 alone.
    const int count = std::min(getGroupCount(), 32);
    for (int g = 0; g < count; ++g) {
        if (collideWithObjectGroupBits & (1 << g)) _walls.at(g)->hitTestNode(node);
    }
    // From here on a reported pair finds no object and callbackDetectionWallCollision ignores it.
    _wallCollisionObject.set(nullptr);
    _detectWallCollisionFunc = nullptr;
}

void LayerCollisionDetections::callbackDetectionWallCollision(CollisionNode* first, CollisionNode* second) {
    Node* object = _wallCollisionObject.get();
    if (!object || !_detectWallCollisionFunc) return;
    // The object can be either side of a pair; the callback gets the other side.
    if (first->getNode() == object) {
        _detectWallCollisionFunc(second);
    } else if (second->getNode() == object) {
        _detectWallCollisionFunc(first);
    }
}

void LayerCollisionDetections::rebuildWallDetections() {
    for (CollisionDetaction* detection : _walls)
        detection->rebuildCellsIfPair();
}

// Leaves the wall detections out; those are refreshed by rebuildWallDetections.
void LayerCollisionDetections::rebuildDetections(bool withCommon) {
    if (CollisionDetaction* common = _common.get(); common && withCommon) common->rebuildCells();
    for (CollisionDetaction* detection : _groups)
        detection->rebuildCells();
    for (CollisionDetaction* detection : _roughWalls)
        detection->rebuildCells();
}

bool LayerCollisionDetections::isCandidate(int otherGroup, int groupBits, bool hasAreas, const Rect& rect,
                                           bool otherHasAreas, const Rect& otherRect) {
    // The range test comes first because a shift by a negative or too large count is undefined.
    // Group 2 needs the bit of value 4.
    if (otherGroup < 0 || otherGroup >= 32 || !(groupBits & (1 << otherGroup))) return false;
    if (!hasAreas || !otherHasAreas) return false;
    // The origin moves out by one margin and the size grows by two, so all four sides gain one.
    // Only this rectangle grows, so areas apart by less than kAreaMargin still make a candidate.
    const Rect grown(rect.origin.x - kAreaMargin, rect.origin.y - kAreaMargin, rect.size.width + 2 * kAreaMargin,
                     rect.size.height + 2 * kAreaMargin);
    return grown.intersectsRect(otherRect);
}

} // namespace rimo
