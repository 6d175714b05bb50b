// The object's areas (wall 0, hit 1, attack 2, connection 3) as quads in layer space, as per-frame caches
// with merged rectangles, and as engine nodes. While object switch 6 is on the object has no areas.
#include "object/Object.h"

using namespace cocos2d;

namespace rimo {

void Object::getTimelineList(int kind, std::vector<Vertex4>& out) const {
    if (getDisabled() || !getBasePlayer() || !getPlayer()) return;
    getPlayer()->convertToLayerSpaceTimelineVertex4List(static_cast<Player::EnumTimelineType>(kind), out);
    // Later (visibility): for kind 2 under the wall-area attack rule the hit quads follow the attack quads.
}

bool Object::getTimeline(int /*kind*/, int id, Vertex4& out) const {
    if (getDisabled() || !getBasePlayer() || !getPlayer()) return false;
    return getPlayer()->convertToLayerSpaceTimelineVertex4(id, out);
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

__Array* Object::getAreaArray(int kind) const {
    auto* nodes = __Array::create();
    if (getDisabled() || !getBasePlayer() || !getPlayer()) return nodes;
    // One node per area of the kind, spanning the area in layer space and turned with the object.
    // Later (visibility): for kind 2 under the wall-area attack rule the hit areas count too.
    std::vector<Rect> rects;
    getPlayer()->convertToLayerSpaceTimelineRectList(static_cast<Player::EnumTimelineType>(kind), rects);
    for (const Rect& rect : rects) {
        Node* node = Node::create();
        node->setPosition(rect.origin);
        node->setContentSize(rect.size);
        node->setRotation(getRotation());
        nodes->addObject(node);
    }
    return nodes;
}

Rect Object::getAreaRect(int /*id*/) const {
    // Later (animation): the area's rectangle of the current frame, moved by the scene position and the
    // base player's origin; Rect::ZERO when the frame has no such area.
    return Rect(getPosition().x, getPosition().y, 0.0f, 0.0f);
}

bool Object::existsArea(int id) const {
    if (getDisabled() || !getBasePlayer() || !getPlayer()) return false;
    Rect rect;
    return getPlayer()->convertToLayerSpaceTimelineRect(id, rect);
}

} // namespace rimo
