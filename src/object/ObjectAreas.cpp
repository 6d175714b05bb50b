// The object's areas (wall 0, hit 1, attack 2, connection 3) as quads in layer space, as per-frame caches
// with merged rectangles, and as engine nodes. While object switch 6 is on the object has no areas.
#include "object/Object.h"

using namespace cocos2d;

namespace rimo {

void Object::getTimelineList(int /*kind*/, std::vector<Vertex4>& /*out*/) const {
    if (getDisabled()) return;
    // Later (animation): the base player's quads of the kind in layer space
    // (Player::convertToLayerSpaceTimelineVertex4List); for kind 2 under the wall-area attack rule the hit
    // quads follow the attack quads.
}

bool Object::getTimeline(int /*kind*/, int /*id*/, Vertex4& /*out*/) const {
    if (getDisabled()) return false;
    // Later (animation): the quad of the area with that id (Player::convertToLayerSpaceTimelineVertex4).
    return false;
}

void Object::updateTimelineListCache() {
    _wallVertListCache.clear();
    _hitVertListCache.clear();
    _attackVertListCache.clear();
    setWallVertRectCache(Rect::ZERO);
    setHitVertRectCache(Rect::ZERO);
    setAttackVertRectCache(Rect::ZERO);
    if (getObjectData()->getCollideWithObjectGroupBit() != 0) {
        getTimelineList(0, _wallVertListCache);
        if (!_wallVertListCache.empty()) setWallVertRectCache(Vertex4::getRectMerge(_wallVertListCache));
    }
    getTimelineList(1, _hitVertListCache);
    if (!_hitVertListCache.empty()) setHitVertRectCache(Vertex4::getRectMerge(_hitVertListCache));
    getTimelineList(2, _attackVertListCache);
    if (!_attackVertListCache.empty()) setAttackVertRectCache(Vertex4::getRectMerge(_attackVertListCache));
}

void Object::updateTimelineListCache(__Array* objects) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(objects, item) {
        static_cast<Object*>(item)->updateTimelineListCache();
    }
}

__Array* Object::getAreaArray(int /*kind*/) const {
    auto* nodes = __Array::create();
    // Later (animation): one node per area of the kind, placed at the player's position plus the area's
    // rectangle, tagged with the area's id and turned by the object's rotation.
    return nodes;
}

Rect Object::getAreaRect(int /*id*/) const {
    // Later (animation): the area's rectangle of the current frame, moved by the scene position and the
    // base player's origin; Rect::ZERO when the frame has no such area.
    return Rect(getPosition().x, getPosition().y, 0.0f, 0.0f);
}

bool Object::existsArea(int /*id*/) const {
    // Later (animation): whether the current direction has an area with that id whose frame list is not
    // empty.
    return false;
}

} // namespace rimo
