// The broad-phase detections of one scene layer: one common detection that pairs objects with portals
// ("CollisionDetection:common"), and for every object group of the project, in the project's group order,
// a hit detection ("CollisionDetection:" + group name), a rough-wall detection
// ("groupRoughWallCollisionDetection:" + name) and a wall detection ("groupWallCollisionDetection:" + name).
// All are level 3 over the layer's content size, with no exit hook. Entry g of each list belongs to group g;
// a group outside the list has no detection.
//
// The layer gives the pair callbacks of the common, hit and rough-wall detections (they work on its objects
// and portals); the wall detections report to the running wall test (updateWallCollision).
#pragma once

#include <functional>
#include <string>

#include "base/Array.h"
#include "base/Vector.h"
#include "collision/CollisionDetaction.h"

namespace rimo {

class LayerCollisionDetections {
public:
    using PairCallback = CollisionDetaction::HitCallback;
    using WallCallback = std::function<void(CollisionNode*)>;

    // The space's subdivision level.
    static constexpr int kLevel = 3;
    // Areas grow by this on every side before the rough candidate tests.
    static constexpr float kAreaMargin = 0.6f;

    LayerCollisionDetections() = default;
    ~LayerCollisionDetections() { clear(); }
    LayerCollisionDetections(const LayerCollisionDetections&) = delete;
    LayerCollisionDetections& operator=(const LayerCollisionDetections&) = delete;

    // Makes the detections over the layer; groupNames holds the project's group names (engine strings).
    // The common detection only withCommon (scene layers; menu layers have none).
    void create(cocos2d::Node* layer, cocos2d::__Array* groupNames, bool withCommon, const PairCallback& portalTouch,
                const PairCallback& hitCandidate, const PairCallback& wallCandidate);
    // Every detection lets go of the layer, its nodes and its cells.
    void clear();

    // The common detection for g = -1, else hit detection g; null for a group that has none.
    CollisionDetaction* getGroupCollisionDetection(int g) const;
    CollisionDetaction* getGroupRoughWallCollisionDetection(int g) const;
    CollisionDetaction* getGroupWallCollisionDetection(int g) const;
    CollisionDetaction* getCommonCollisionDetection() const { return _common.get(); }
    int getGroupCount() const { return static_cast<int>(_groups.size()); }

    // Registers an object of group g: a wall node (type 0) with the group's wall detection, a hit node
    // (type 2) with its hit detection (the common one for group -1), and when it collides with objects
    // of any group a rough-wall node (type 1). The nodes enter the detections when the object enters the
    // running scene. The layer drives the object's update, so it is unscheduled.
    void addObject(cocos2d::Node* object, int group, int collideWithObjectGroupBits);
    // Registers a portal (a type 4 node) with the common detection.
    void addPortal(cocos2d::Node* portal);

    // The wall test of one object: its wall node is filed again in its own group's wall detection, then
    // every wall detection of a group in collideWithObjectGroupBits reports the nodes that share a cell
    // path with it to callback (the object's own node excepted). Nothing for an object without a wall node
    // or without bits.
    void updateWallCollision(cocos2d::Node* object, int group, int collideWithObjectGroupBits,
                             const WallCallback& callback);
    // Rebuilds the cells of every wall detection (pairs only: a lone node is not filed).
    void rebuildWallDetections();
    // Rebuilds the cells of the hit and rough-wall detections, and of the common one withCommon.
    void rebuildDetections(bool withCommon);
    cocos2d::Node* getWallCollisionObject() const { return _wallCollisionObject.get(); }

    // Whether an object collects another as a candidate: the other's group bit is in groupBits, both have
    // areas, and the object's rect grown by 0.6 on every side meets the other's (touching counts). The hit
    // test passes the attack rect and the other's hit rect, the rough-wall test both wall rects.
    static bool isCandidate(int otherGroup, int groupBits, bool hasAreas, const cocos2d::Rect& rect,
                            bool otherHasAreas, const cocos2d::Rect& otherRect);

private:
    void callbackDetectionWallCollision(CollisionNode* first, CollisionNode* second);
    static CollisionDetaction* makeDetection(cocos2d::Node* layer, const std::string& name,
                                             const PairCallback& callback);
    static CollisionDetaction* entry(const cocos2d::Vector<CollisionDetaction*>& list, int g);

    data::PropertyValue<CollisionDetaction*> _common;
    cocos2d::Vector<CollisionDetaction*> _groups;
    cocos2d::Vector<CollisionDetaction*> _roughWalls;
    cocos2d::Vector<CollisionDetaction*> _walls;
    data::PropertyValue<cocos2d::Node*> _wallCollisionObject;
    WallCallback _detectWallCollisionFunc;
};

} // namespace rimo
