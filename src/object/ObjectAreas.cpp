// The object's areas (wall 0, hit 1, attack 2, connection 3) as quads in layer space, as per-frame caches
// with merged rectangles, and as engine nodes. While object switch 6 is on the object has no areas.
#include "object/Object.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "geometry/AreaData.h"

using namespace cocos2d;

namespace rimo {

// Asks the player for the quads of one kind in the current frame. The list is not cleared here,
// and it is left untouched when the object has no areas.
void Object::getTimelineList(int kind, std::vector<Vertex4>& out) const {
    if (!hasAreas()) return;
    getPlayer()->convertToLayerSpaceTimelineVertex4List(static_cast<Player::EnumTimelineType>(kind), out);
    // While invincible walls attack, the hit quads follow the attack quads.
    if (kind == 2 && isWallAreaAttack())
        getPlayer()->convertToLayerSpaceTimelineVertex4List(Player::EnumTimelineType(1), out);
}

// The id alone picks the area; the kind is not looked at. A false result without areas leaves out
// unchanged.
bool Object::getTimeline(int /*kind*/, int id, Vertex4& out) const {
    if (!hasAreas()) return false;
    return getPlayer()->convertToLayerSpaceTimelineVertex4(id, out);
}

// Rebuilds the quad lists and their merged rectangles for the current frame. Everything is emptied
// before the check for areas, so an object that has just lost them does not keep the quads of an
// earlier frame.
void Object::updateTimelineListCache() {
    _wallVertListCache.clear();
    _hitVertListCache.clear();
    _attackVertListCache.clear();
    setWallVertRectCache(Rect::ZERO);
    setHitVertRectCache(Rect::ZERO);
    setAttackVertRectCache(Rect::ZERO);
    // Recorded even when there are no areas, so the position always belongs to the latest rebuild.
    _timelineListCachePosition = getPosition();
    if (!hasAreas()) return;
    // The three kinds in one walk of the timelines; what getTimelineList gives for each.
    const bool walls = getObjectData()->getCollideWithObjectGroupBit() != 0;
    // A null wall list is passed when the object collides with no group, and the wall cache then
    // stays empty.
    getPlayer()->convertToLayerSpaceAreaLists(walls ? &_wallVertListCache : nullptr, _hitVertListCache,
                                              _attackVertListCache);
    // While invincible walls attack, the hit quads follow the attack quads.
    if (isWallAreaAttack())
        _attackVertListCache.insert(_attackVertListCache.end(), _hitVertListCache.begin(), _hitVertListCache.end());
    // Merging is done only for lists with quads; an empty one keeps the zero rectangle set at the
    // top.
    if (!_wallVertListCache.empty()) setWallVertRectCache(Vertex4::getRectMerge(_wallVertListCache));
    if (!_hitVertListCache.empty()) setHitVertRectCache(Vertex4::getRectMerge(_hitVertListCache));
    if (!_attackVertListCache.empty()) setAttackVertRectCache(Vertex4::getRectMerge(_attackVertListCache));
}

// Entries are cast without a check, so the array may hold nothing but Object instances.
void Object::updateTimelineListCache(__Array* objects) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(objects, item) {
        static_cast<Object*>(item)->updateTimelineListCache();
    }
}

__Array* Object::getAreaArray(int kind) const {
    return getAreaArray(Vec2::ZERO, kind);
}

// Without areas the result is an empty array rather than null, so callers can loop over it
// directly. The array is autoreleased and its nodes have no parent; a caller that wants to keep
// them must retain or attach them.
__Array* Object::getAreaArray(Vec2 offset, int kind) const {
    auto* nodes = __Array::create();
    if (!hasAreas()) return nodes;
    // One node per area of the kind, spanning the area in layer space and turned with the object.
    std::vector<Rect> rects;
    getPlayer()->convertToLayerSpaceTimelineRectList(static_cast<Player::EnumTimelineType>(kind), rects);
    // The same rule as in getTimelineList, applied to rectangles: the hit areas are added after
    // the attack areas.
    if (kind == 2 && isWallAreaAttack()) {
        std::vector<Rect> hits;
        getPlayer()->convertToLayerSpaceTimelineRectList(Player::EnumTimelineType(1), hits);
        rects.insert(rects.end(), hits.begin(), hits.end());
    }
    for (const Rect& rect : rects) nodes->addObject(makeAreaNode(Rect(rect.origin + offset, rect.size)));
    return nodes;
}

// Gives a single node around all areas of the kind, or null when the frame has none. Asking for
// all kinds leaves the connection areas out, so they do not stretch the result.
Node* Object::getAreaNode(Player::EnumTimelineType kind) const {
    if (!hasAreas()) return nullptr;
    std::vector<Rect> rects;
    getPlayer()->convertToLayerSpaceTimelineRectList(
        kind == Player::kTimelineTypeAll ? Player::kTimelineTypeAllButConnection : kind, rects);
    if (rects.empty()) return nullptr;
    // Starting from the first rectangle keeps the layer's origin out of the union. Areas at (0, 0)
    // and (20, 5), both 10 by 10, merge to origin (0, 0) and size 30 by 15.
    Rect merged = rects.front();
    for (const Rect& rect : rects) merged = merged.unionWithRect(rect);
    return makeAreaNode(merged);
}

Node* Object::getAreaNode(int id) const {
    Rect rect;
    if (!hasAreas() || !getPlayer()->convertToLayerSpaceTimelineRect(id, rect)) return nullptr;
    return makeAreaNode(rect);
}

// Unlike the node getters, this takes the area's rectangle before any conversion to layer space
// and passes position and angle along separately. The result is null when the frame has no such
// area.
AreaData* Object::getAreaData(int id) const {
    Rect rect;
    if (!hasAreas() || !getPlayer()->getTimelineRect(id, rect)) return nullptr;
    const Vec2 origin = getBasePlayer()->getOriginOffset();
    Player* player = getPlayer();
    // Only the turn beyond the centre rotation counts: a node rotation of 30 with a centre
    // rotation of 10 gives 20.
    const float angle = player->getAutoGenerationNode()->getRotation() - player->getCenterRotation();
    AreaData* area = AreaData::create(getPosition(), getContentSize(),
                                      Vec2(rect.origin.x + origin.x, rect.origin.y - origin.y), angle);
    if (area) area->calcArea();
    return area;
}

// Unites the bounding boxes of the area nodes, so the total encloses the areas as turned with the
// object. Either output may be null, and both are zero when there are no areas.
void Object::getAreaTotalRect(int kind, Vec2* position, Size* size) const {
    Rect total;
    bool any = false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(getAreaArray(kind), item) {
        const Rect rect = static_cast<Node*>(item)->getBoundingBox();
        // The first box is taken as it is, because a union with the empty starting rectangle would
        // pull in the point (0, 0).
        total = any ? total.unionWithRect(rect) : rect;
        any = true;
    }
    if (position) *position = total.origin;
    if (size) *size = total.size;
}

bool Object::getAreaBackSide(int id) const {
    return hasAreas() && getPlayer()->getTimelineBackside(id);
}

// Finds where a connection area's corner lies in the player's own space. On failure, including a
// missing scene layer, out is not written.
bool Object::getConnectionPoint(int id, Vec2* out) const {
    Rect rect;
    if (!out || !hasAreas() || !_sceneLayer || !getPlayer()->convertToLayerSpaceTimelineRect(id, rect)) return false;
    // The area's top-left corner (y up: its origin plus its height), from layer space into the player's.
    const Vec2 corner(rect.getMinX(), rect.getMaxY());
    *out = getPlayer()->convertToNodeSpace(_sceneLayer->convertToWorldSpace(corner));
    return true;
}

void Object::setVisibleDebugDisplayArea(int kind, bool visible) {
    if (Player* player = getPlayer()) player->setVisibleTimeline(static_cast<Player::EnumTimelineType>(kind), visible);
}

void Object::setVisibleDebugDisplayPlayer(bool visible) {
    Player* player = getPlayer();
    Node* inner = player ? player->getNodePlayer() : nullptr;
    // A null inner node also covers a missing player, so the type is read only when there is one.
    if (!inner || player->getType() == BasePlayer::Type::None) return;
    if (Node* frame = inner->getChildByName(BasePlayer::DebugDisplayName)) frame->setVisible(visible);
}

// Copies the debug menu's four area switches to the player. Without a menu the present visibility
// is left alone.
void Object::setupDebugDisplayArea() {
    if (!getPlayer()) return;
    using T = data::TimelineInfoData::EnumTimelineType;
    DebugMenu* menu = DebugMenu::get();
    if (!menu) return;
    setVisibleDebugDisplayArea(static_cast<int>(T::Wall), menu->getShowWallArea());
    setVisibleDebugDisplayArea(static_cast<int>(T::Attack), menu->getShowAttackArea());
    setVisibleDebugDisplayArea(static_cast<int>(T::Hit), menu->getShowHitArea());
    setVisibleDebugDisplayArea(static_cast<int>(T::Connection), menu->getShowConnectionArea());
}

void Object::setVisibleDebugDisplayAreaAll(bool visible) {
    if (Player* player = getPlayer()) player->setVisibelTimelineAll(visible);
}

// The gate for the area queries. They use getPlayer() and getBasePlayer() without a null check
// after it, so both tests have to stay here.
bool Object::hasAreas() const {
    return !getDisabled() && getBasePlayer() && getPlayer();
}

// A plain node's anchor is its lower-left corner, so the rectangle's origin serves directly as
// position, and the rotation turns the node about that corner.
Node* Object::makeAreaNode(const Rect& rect) const {
    Node* node = Node::create();
    node->setPosition(rect.origin);
    node->setContentSize(rect.size);
    node->setRotation(getRotation());
    return node;
}

Rect Object::getAreaRect(int id) {
    // An object without areas gives an empty rectangle at its own position, not Rect::ZERO, so
    // callers should test the size to find out whether there is an area.
    if (!hasAreas()) return Rect(getPosition().x, getPosition().y, 0.0f, 0.0f);
    // The area's rectangle of the current frame in scene space; zero when the frame has no such area.
    Rect rect;
    if (!getPlayer()->convertToLayerSpaceTimelineRect(id, rect)) return Rect::ZERO;
    return Scene::getRectSceneFromCocos2d(rect, getScene());
}

bool Object::existsArea(int id) const {
    if (!hasAreas()) return false;
    Rect rect;
    // Only the success of the conversion matters; the rectangle itself is thrown away.
    return getPlayer()->convertToLayerSpaceTimelineRect(id, rect);
}

// Decides whether hit areas also count as attack areas. An object without a visible part answers
// false.
bool Object::isWallAreaAttack() const {
    return getObjectVisible() && getObjectVisible()->isWallAreaAttackWhenInvincible();
}

} // namespace rimo
