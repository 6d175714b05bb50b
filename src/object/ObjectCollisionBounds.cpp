/*
 * Answers the collision code's questions about an object's bounds, its move since the old position
 * and its point, from caches where they exist.
 */
#include "object/Object.h"
#include "scene/Scene.h"

namespace rimo {

cocos2d::Rect Object::getCollisionWallRect() const {
    // A known rect wins outright; without one the wall quads are gathered and merged anew on each
    // call.
    if (_knownCollisionWallRect) return *_knownCollisionWallRect;
    std::vector<Vertex4> walls;
    getTimelineList(0, walls);
    return Vertex4::getRectMerge(walls);
}

cocos2d::Vec2 Object::getCollisionMove() const {
    return getPosition() - getOldPosition();
}

// On false, rect keeps what the caller had in it, so read it only after true.
bool Object::getCollisionCachedRect(int type, cocos2d::Rect& rect) const {
    switch (type) {
    case kCollisionNodeWall:
        if (getWallVertListCache().empty()) return false;
        rect = getWallVertRectCache();
        return true;
    case kCollisionNodeHit:
        if (getHitVertListCache().empty()) return false;
        rect = getHitVertRectCache();
        return true;
    case kCollisionNodeAttack:
        if (getAttackVertListCache().empty()) return false;
        rect = getAttackVertRectCache();
        return true;
    default:
        return false;
    }
}

cocos2d::Vec2 Object::getCollisionPoint() const {
    return Scene::getPositionCocos2dFromScene(getPosition(), static_cast<Scene*>(nullptr));
}

} // namespace rimo
