// Push-out between objects: an object that is pushed back by objects moves out of its pusher's way,
// corrected against slopes and tile walls, and passes the push on to the objects it then runs into.
//
// Space: boxes and pushes are in the layer's engine coordinates (y up); positions are in scene
// coordinates (y down), so an object pushed by v moves to (x + v.x, y - v.y).
#include <algorithm>
#include <cmath>

#include "collision/CollisionQueries.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "collision/SlopePass.h"
#include "collision/WallGroupPushBack.h"
#include "object/Object.h"
#include "object/TileWallTarget.h"
#include "scene/SceneLayer.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

constexpr float kTolerance = 0.6f;

bool checksTiles(const Object* object) {
    const ObjectTemplateMove* move = object->getObjectTemplateMove();
    return object->getObjectData()->getCollideWithTileGroupBit() != 0 && !(move && move->isIgnoredTileWall());
}


Rect oldGroupRect(const Object* object) { return object->getObjectCollision()->getOldWallHitInfoGroup()->getRect(); }

Rect moved(const Rect& r, const Vec2& by) { return Rect(r.origin + by, r.size); }

// The slopes of the object's own layer (a scene or a menu layer) around a box.
cocos2d::__Array* slopesAround(Object* object, const Vec2& lo, const Vec2& hi, const Vec2& move) {
    SceneLayer* layer = object->getSceneLayer();
    if (!layer || object->getLayerId() < 1) return nullptr;
    cocos2d::__Array* slopes = layer->getCollisionSlopeList(lo, hi, move);
    return slopes && slopes->count() > 0 ? slopes : nullptr;
}

void tilesAround(Object* object, const Vec2& lo, const Vec2& hi, const Vec2& move, WallTileList& out) {
    out.clear();
    if (SceneLayer* layer = object->getSceneLayer())
        collectWallTiles(getSweptCollisionTileList(layer->getType(), layer->getLayerId(), object, lo, hi, move),
                         object, out);
}

// The push corrected by the slopes under the box: the box at box + push against the box where it was. The
// pushed object meets the slopes as in its own pass: the slopes it is passing through let it pass (and the
// list is kept up to date), and it slips by its own setting and the time it has been touching slopes.
void slopeCorrect(Object* object, const Rect& box, Vec2& push, cocos2d::__Array* slopes) {
    if (!slopes) return;
    WallHitInfo w = makeWallHitInfo(moved(box, push), object);
    Rect t = moved(box, push);
    Vec2 change = push;
    bool below = false, landed = false;
    if (checkSlopeListHitRect(w, oldGroupRect(object), below, landed, slopes, object->getPassableSlopeTouchedList(),
                              change, slipsOnSlopes(object), object->getSlopeTouchedFrame())) {
        t.origin += change;
        push = t.origin - box.origin;
    }
}

// The sweep's slope pass: the slopes around the box, minus those the object is passing through.
void withSlopes(TileSweep& sweep, Object* object, cocos2d::__Array* slopes) {
    if (!slopes) return;
    sweep.slopes = slopes;
    sweep.excludedSlopes = object->getPassableSlopeTouchedList();
    sweep.object = object;
}

void moveObject(Object* object, const Vec2& by) {
    const Vec2 p = object->getPosition();
    object->setPosition(p.x + by.x, p.y - by.y);
    object->setOldPosition(object->getPosition());
}

std::vector<Object*> layerObjects(Object* object) {
    std::vector<Object*> list;
    // The object's own layer: an object on a menu layer passes its push on to its menu layer's objects.
    SceneLayer* layer = object->getSceneLayer();
    if (!layer || !layer->getObjectList()) return list;
    cocos2d::__Array* objects = layer->getObjectList();
    for (ssize_t i = 0; i < objects->count(); ++i) {
        auto* other = dynamic_cast<Object*>(objects->getObjectAtIndex(i));
        if (!other) break;
        list.push_back(other);
    }
    return list;
}

} // namespace

float ObjectCollision::checkPushRect(float m, bool horizontal, bool pushable, const Rect& a, Rect& o,
                                     const Rect& w, Object* other, cocos2d::__Array* visited) {
    if (!o.intersectsRect(w) || m == 0.0f) return 0.0f;
    float amount;
    if (m > 0.0f)
        amount = (horizontal ? a.getMaxX() - o.getMinX() : a.getMaxY() - o.getMinY()) + kTolerance;
    else
        amount = (horizontal ? a.getMinX() - o.getMaxX() : a.getMinY() - o.getMaxY()) - kTolerance;
    if (!pushable) {
        // Touching the swept box's lower or left edge within the tolerance does not hold the mover.
        const Rect inset(w.origin.x + kTolerance, w.origin.y + kTolerance, w.size.width - kTolerance,
                         w.size.height - kTolerance);
        return o.intersectsRect(inset) ? -amount : 0.0f;
    }
    Vec2 pv = horizontal ? Vec2(amount, 0.0f) : Vec2(0.0f, amount);
    other->getObjectCollision()->pushRect(pv, o, visited);
    const float p = horizontal ? pv.x : pv.y;
    if ((m < 0.0f && m > p) || (m > 0.0f && p > m)) return 0.0f;
    return p - amount;
}

void ObjectCollision::pushRect(Vec2& v, Rect& r, cocos2d::__Array* visited) {
    Object* self = getOwner();
    if (!self) return;
    visited->addObject(self);
    // The slopes around the box where the push takes it (the query sweeps back to where it was), as for
    // the tiles: around the box before the push the slopes in its way would be missed.
    const Rect pushed = moved(r, v);
    cocos2d::__Array* slopes = slopesAround(self, pushed.origin, Vec2(pushed.getMaxX(), pushed.getMaxY()), v);
    slopeCorrect(self, r, v, slopes);
    if (checksTiles(self)) {
        Rect t = moved(r, v);
        WallTileList tiles;
        tilesAround(self, t.origin, Vec2(t.getMaxX(), t.getMaxY()), v, tiles);
        TileSweep sweep;
        sweep.referenceRect = oldGroupRect(self);
        sweep.tiles = &tiles;
        withSlopes(sweep, self, slopes);
        // The box is its own slope-check area: an area at the box's offset zero, of its size (the box's
        // layer position here would place the side push's test box at the layer's origin).
        sweep.areaRect = Rect(Vec2::ZERO, t.size);
        Vec2 move = v;
        pushBackRectFromTiles(t, move, sweep);
        if (sweep.horizontalCorrection) {
            v.x = t.origin.x - r.origin.x;
            r.origin.x = t.origin.x;
        }
        if (sweep.verticalCorrection) {
            v.y = t.origin.y - r.origin.y;
            r.origin.y = t.origin.y;
        }
    }
    for (Object* other : layerObjects(self)) {
        if (other->getDisabled() || visited->containsObject(other) || other->getLayerId() != self->getLayerId() ||
            !collideWithEachOther(self, other))
            continue;
        const std::vector<WallHitInfo> records = refreshWallHitInfoGroup(other)->getWallHitInfoList();
        const Vec2 before = other->getPosition();
        const bool pushable = other->getObjectData()->getPushedbackByObject();
        for (const WallHitInfo& j : records) {
            Rect o = j.getBoundRect();
            Rect a = moved(r, Vec2(v.x, 0.0f));
            v.x += checkPushRect(v.x, true, pushable, a, o, r.unionWithRect(a), other, visited);
            a = moved(r, v);
            const Vec2 d = other->getPosition() - before;
            o.origin += Vec2(d.x, -d.y);
            v.y += checkPushRect(v.y, false, pushable, a, o, r.unionWithRect(a), other, visited);
        }
    }
    moveObject(self, v);
}

void ObjectCollision::pushObject(Vec2& v, Rect& pusherBox, Object* pusher) {
    Object* self = getOwner();
    if (!self) return;
    updateWallHitInfoGroup();
    const WallHitInfoGroup& group = *getWallHitInfoGroup();
    const std::vector<WallHitInfo> records = group.getWallHitInfoList();
    Vec2 out = getPushBackFromWallHitInfoGroup(pusherBox, group, v);

    cocos2d::__Array* slopes = slopesAround(self, group.getBoundMin() + out, group.getBoundMax() + out, out);
    for (const WallHitInfo& i : records) slopeCorrect(self, i.getBoundRect(), out, slopes);

    if (checksTiles(self)) {
        WallTileList tiles;
        tilesAround(self, group.getBoundMin() + out, group.getBoundMax() + out, out, tiles);
        const float epsilon = std::ldexp(1.0f, -23);
        for (const WallHitInfo& i : records) {
            WallHitInfo w = i;
            const Vec2 m = i.boundMin + out;
            const Vec2 s = m + (i.boundMax - i.boundMin);
            w.boundMin = m;
            w.boundMax = Vec2(std::max(m.x, s.x - s.x * epsilon), std::max(m.y, s.y - s.y * epsilon));
            w.center = Vec2(std::floor(m.x * 0.5f + w.boundMax.x * 0.5f), std::floor(m.y * 0.5f + w.boundMax.y * 0.5f));
            TileSweep sweep;
            sweep.referenceRect = oldGroupRect(self);
            sweep.tiles = &tiles;
            withSlopes(sweep, self, slopes);
            Vec2 move = out;
            pushBackWallHitInfoFromTiles(w, move, sweep);
            if (sweep.horizontalCorrection) out.x = w.boundMin.x - i.boundMin.x;
            if (sweep.verticalCorrection) out.y = w.boundMin.y - i.boundMin.y;
        }
    }
    if (out == Vec2::ZERO) return;

    auto* visited = cocos2d::__Array::create();
    auto restart = [&] {
        visited->removeAllObjects();
        if (pusher) visited->addObject(pusher);
        visited->addObject(self);
    };
    const std::vector<Object*> others = layerObjects(self);
    for (const WallHitInfo& i : records) {
        for (Object* other : others) {
            if (other->getDisabled()) continue;
            restart();
            if (visited->containsObject(other) || other->getLayerId() != self->getLayerId() ||
                !collideWithEachOther(self, other))
                continue;
            const std::vector<WallHitInfo> theirs = refreshWallHitInfoGroup(other)->getWallHitInfoList();
            const Vec2 before = other->getPosition();
            const bool pushable = other->getObjectData()->getPushedbackByObject();
            const Rect r = i.getBoundRect();
            for (const WallHitInfo& j : theirs) {
                restart();
                Rect o = j.getBoundRect();
                Rect a = moved(r, Vec2(out.x, 0.0f));
                out.x += checkPushRect(out.x, true, pushable, a, o, r.unionWithRect(a), other, visited);
                const Vec2 d = other->getPosition() - before;
                o.origin += Vec2(d.x, -d.y);
                restart();
                a = moved(r, out);
                out.y += checkPushRect(out.y, false, pushable, a, o, r.unionWithRect(a), other, visited);
            }
        }
    }
    moveObject(self, out);
}

} // namespace rimo
