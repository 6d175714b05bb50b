// The single-pass wall update of one wall-hit record: instead of sweeping the record along its move, it is
// pushed out of the walls it reaches, in the direction its limits and the owner's travel choose, and then
// its contacts are probed 1 px and 2 px around it.
//
// Space: records, limits and tiles are in the layer's engine coordinates (y up); the frame's move and the
// object's positions are in scene coordinates (y down). "1" in the pushes is the clearance left between
// the box and the wall (which counts 0.6 inside its edges).
#include <algorithm>
#include <cmath>

#include "collision/CollisionQueries.h"
#include "collision/GimmickTouch.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "collision/WallLimits.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/TileWallTarget.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

enum Side { kUp = 1, kLeft = 2, kRight = 4, kDown = 8 };

// The pushes chosen for a record: along x (+1 right, -1 left) and along y (+1 up, -1 down); 0 for none.
struct Push {
    int x = 0;
    int y = 0;
};

// How the owner moved since its last wall correction.
struct Travel {
    float dx = 0.0f;
    float dy = 0.0f;
    bool xFalls() const { return dx < 0.0f; }
    bool xRises() const { return dx > 0.0f; }
    bool yFalls() const { return dy < 0.0f; }
    bool yRises() const { return dy > 0.0f; }
};

// The rectangle the one-way tile edges are judged against: where the owner's wall areas were last frame.
Rect oldWallRect(Object* owner, const WallHitInfo& record, const Vec2& sceneMove) {
    ObjectCollision* hit = owner->getObjectCollision();
    if (hit && hit->getOldWallHitInfoGroup()) return hit->getOldWallHitInfoGroup()->getRect();
    return Rect(record.boundMin - Vec2(sceneMove.x, -sceneMove.y), cocos2d::Size(record.boundMax - record.boundMin));
}

// The number of tiles in the list (a null entry ends it).
int countTiles(cocos2d::__Array* tiles) {
    if (!tiles) return 0;
    int n = 0;
    for (ssize_t i = 0; i < tiles->count() && tiles->getObjectAtIndex(i); ++i) ++n;
    return n;
}

// The push for a record whose two adjacent sides touch (a corner), by the travel.
Push choosePushAtCorner(const WallHitInfo& r, int bits, const Travel& t) {
    const bool left = bits & kLeft;
    const bool down = bits & kDown;
    const Push horizontal{left ? 1 : -1, 0};
    const Push vertical{0, down ? 1 : -1};
    const bool xInto = left ? t.xFalls() : t.xRises();
    const bool yInto = down ? t.yFalls() : t.yRises();
    const bool xMoves = t.dx != 0.0f;
    const bool yMoves = t.dy != 0.0f;
    if ((!xMoves && !yMoves) || (xMoves && yMoves && xInto && yInto)) {
        // Out along the axis it reaches less deep into.
        const float deepY = down ? (left ? r.leftHitDown : r.rightHitDown) - r.boundMin.y
                                 : r.boundMax.y - (left ? r.leftHitUp : r.rightHitUp);
        const float deepX = left ? (down ? r.downHitLeft : r.upHitLeft) - r.boundMin.x
                                 : r.boundMax.x - (down ? r.downHitRight : r.upHitRight);
        return deepY >= deepX ? horizontal : vertical;
    }
    if (!yMoves) return horizontal;
    if (!xMoves) return vertical;
    if (xInto) return horizontal;
    if (yInto) return vertical;
    return Push{horizontal.x, vertical.y};
}

// Step 2: the push for the record R, growing c (a copy of R) in its direction.
Push choosePush(const WallHitInfo& r, int bits, const Travel& t, WallHitInfo& c) {
    Push push;
    if (r.leftHitUp > r.boundMax.y && r.rightHitUp > r.boundMax.y && r.leftHitDown >= r.boundMin.y &&
        r.rightHitDown >= r.boundMin.y && r.leftHitDown == r.rightHitDown) {
        // A floor across the whole bottom.
        push.y = 1;
        c.boundMax.y += r.rightHitDown - r.boundMin.y + 1.0f;
        return push;
    }
    if (r.boundMin.y > r.leftHitDown && r.boundMin.y > r.rightHitDown && r.boundMax.y >= r.leftHitUp &&
        r.boundMax.y >= r.rightHitUp && r.leftHitUp == r.rightHitUp) {
        // A ceiling across the whole top.
        push.y = -1;
        c.boundMin.y -= r.boundMax.y - r.rightHitUp + 1.0f;
        return push;
    }
    if (r.downHitRight > r.boundMax.x && r.upHitRight > r.boundMax.x && r.downHitLeft >= r.boundMin.x &&
        r.upHitLeft >= r.boundMin.x && r.downHitLeft == r.upHitLeft) {
        // A wall along the whole left side.
        push.x = 1;
        c.boundMax.x += r.upHitLeft - r.boundMin.x + 1.0f;
        return push;
    }
    if (r.boundMin.x > r.downHitLeft && r.boundMin.x > r.upHitLeft && r.boundMax.x >= r.downHitRight &&
        r.boundMax.x >= r.upHitRight && r.downHitRight == r.upHitRight) {
        // A wall along the whole right side.
        push.x = -1;
        c.boundMin.x -= r.boundMax.x - r.upHitRight + 1.0f;
        return push;
    }
    const bool corner = bits == (kLeft | kDown) || bits == (kRight | kDown) || bits == (kLeft | kUp) ||
                        bits == (kRight | kUp);
    if (corner) {
        push = choosePushAtCorner(r, bits, t);
        if (push.x > 0) c.boundMax.x += r.hitLeft - r.boundMin.x + 1.0f;
        if (push.x < 0) c.boundMin.x -= r.boundMax.x - r.hitRight + 1.0f;
        if (push.y > 0) c.boundMax.y += r.hitDown - r.boundMin.y + 1.0f;
        // Out of an upper left corner downwards the box is not grown.
        if (push.y < 0 && bits != (kLeft | kUp)) c.boundMin.y -= r.boundMax.y - r.hitUp + 1.0f;
        return push;
    }
    // Any other sides: out against the travel, on both axes, when the way out is open.
    if (t.xFalls() && t.yFalls() && r.rightHitUp > r.boundMax.y && r.upHitRight > r.boundMax.x) {
        push = {1, 1};
        c.boundMax.x += r.upHitLeft >= r.boundMin.x ? r.upHitLeft - r.boundMin.x + 1.0f : -t.dx;
        c.boundMax.y += r.rightHitDown >= r.boundMin.y ? r.rightHitDown - r.boundMin.y + 1.0f : -t.dy;
    } else if (t.xRises() && t.yFalls() && r.leftHitUp > r.boundMax.y && r.boundMin.x > r.upHitLeft) {
        push = {-1, 1};
        c.boundMin.x -= r.boundMax.x >= r.upHitRight ? r.boundMax.x - r.upHitRight + 1.0f : t.dx;
        c.boundMax.y += r.leftHitDown >= r.boundMin.y ? r.leftHitDown - r.boundMin.y + 1.0f : -t.dy;
    } else if (t.xFalls() && t.yRises() && r.boundMin.y > r.rightHitDown && r.downHitRight > r.boundMax.x) {
        push = {1, -1};
        c.boundMax.x += r.downHitLeft >= r.boundMin.x ? r.downHitLeft - r.boundMin.x + 1.0f : -t.dx;
        c.boundMin.y -= r.boundMax.y >= r.rightHitUp ? r.boundMax.y - r.rightHitUp + 1.0f : t.dy;
    } else if (t.xRises() && t.yRises() && r.boundMin.y > r.leftHitDown && r.boundMin.x > r.downHitLeft) {
        push = {-1, -1};
        c.boundMin.x -= r.boundMax.x >= r.downHitRight ? r.boundMax.x - r.downHitRight + 1.0f : t.dx;
        c.boundMin.y -= r.boundMax.y >= r.leftHitUp ? r.boundMax.y - r.leftHitUp + 1.0f : t.dy;
    }
    return push;
}

// The correction for both pushes, from the grown copy c; false when the way out is not open.
bool correctionForBoth(const WallHitInfo& c, const Push& push, const Travel& t, Vec2& out) {
    if (push.x < 0 && push.y < 0) {
        if (!(c.boundMin.y > c.leftHitDown && c.boundMin.x > c.downHitLeft)) return false;
        out.x = c.boundMax.x >= c.downHitRight ? -(c.boundMax.x - c.downHitRight + 1.0f) : -t.dx;
        out.y = c.boundMax.y >= c.leftHitUp ? -(c.boundMax.y - c.leftHitUp + 1.0f) : -t.dy;
    } else if (push.x < 0 && push.y > 0) {
        if (!(c.leftHitUp > c.boundMax.y && c.boundMin.x > c.upHitLeft)) return false;
        out.x = c.boundMax.x >= c.upHitRight ? -(c.boundMax.x - c.upHitRight + 1.0f) : -t.dx;
        out.y = c.leftHitDown >= c.boundMin.y ? c.leftHitDown - c.boundMin.y + 1.0f : -t.dy;
    } else if (push.x > 0 && push.y < 0) {
        if (!(c.boundMin.y > c.rightHitDown && c.downHitRight > c.boundMax.x)) return false;
        out.x = c.downHitLeft >= c.boundMin.x ? c.downHitLeft - c.boundMin.x + 1.0f : -t.dx;
        out.y = c.boundMax.y >= c.rightHitUp ? -(c.boundMax.y - c.rightHitUp + 1.0f) : -t.dy;
    } else {
        if (!(c.rightHitUp > c.boundMax.y && c.upHitRight > c.boundMax.x)) return false;
        out.x = c.upHitLeft >= c.boundMin.x ? c.upHitLeft - c.boundMin.x + 1.0f : -t.dx;
        out.y = c.rightHitDown >= c.boundMin.y ? c.rightHitDown - c.boundMin.y + 1.0f : -t.dy;
    }
    return true;
}

bool crosses(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2) {
    Vec2 point;
    return getSegmentIntersectionPoint(a1, a2, b1, b2, point);
}

// Which axes the box's leading corner crossed a wall edge on during the scene move (mx, my), from the
// wall extents and bounds of c. Without a crossing, several candidate tiles give r the extents of the
// tiles ahead of the corner instead, and both axes count.
void markCrossedAxes(const WallHitInfo& c, WallHitInfo& r, const Vec2& sceneMove, cocos2d::__Array* tiles,
                     bool& markX, bool& markY) {
    const float mx = sceneMove.x, my = sceneMove.y;
    float ex = 0.0f;
    Vec2 b;
    auto chooseStill = [&]() {
        if (c.wallMaxX - c.wallMinX > c.boundMax.x - c.boundMin.x && c.boundMax.x > c.wallMaxX) {
            ex = c.wallMaxX;
            b.x = c.boundMin.x;
        } else {
            ex = c.wallMinX;
            b.x = c.boundMax.x;
        }
    };
    if (mx > 0.0f) {
        ex = c.wallMinX;
        b.x = c.boundMax.x;
    } else if (mx < 0.0f) {
        ex = c.wallMaxX;
        b.x = c.boundMin.x;
    } else {
        chooseStill();
    }
    const float ey = my < 0.0f ? c.wallMinY : c.wallMaxY;
    b.y = my < 0.0f ? c.boundMax.y : c.boundMin.y;
    Vec2 o(b.x - mx, b.y + my);
    // The horizontal edge spans the walls' whole width whichever vertical edge leads.
    const Vec2 h1(c.wallMinX, ey), h2(c.wallMaxX, ey);
    markX = crosses(b, o, Vec2(ex, c.wallMaxY), Vec2(ex, c.wallMinY));
    markY = crosses(b, o, h1, h2);
    if (markX || markY) return;

    if (countTiles(tiles) > 1) {
        markX = markY = true;
        for (ssize_t i = 0; i < tiles->count(); ++i) {
            auto* tile = dynamic_cast<Tile*>(tiles->getObjectAtIndex(i));
            if (!tile) break;
            const Rect t = tile->convertToLayerSpaceRect();
            if (mx >= 0.0f && t.getMaxX() > b.x) r.wallMinX = t.getMinX();
            if (mx < 0.0f && b.x > t.getMinX()) r.wallMaxX = t.getMaxX();
            if (my < 0.0f && t.getMaxY() > b.y) r.wallMinY = t.getMinY();
            if (my >= 0.0f && b.y > t.getMinY()) r.wallMaxY = t.getMaxY();
        }
        return;
    }
    // Once more from the other corner where the old corner already lay beyond the walls.
    if (mx < 0.0f && c.wallMaxX > o.x) {
        b.x = c.boundMax.x;
        o.x = b.x - mx;
    } else if (mx > 0.0f && o.x > c.wallMinX) {
        b.x = c.boundMin.x;
        o.x = b.x - mx;
    } else {
        chooseStill();
    }
    if (my < 0.0f && o.y > c.wallMinY) {
        b.y = c.boundMin.y;
        o.y = b.y + my;
    } else if (my > 0.0f && c.wallMaxY > o.y) {
        b.y = c.boundMax.y;
        o.y = b.y + my;
    }
    markX = crosses(b, o, Vec2(ex, c.wallMaxY), Vec2(ex, c.wallMinY));
    markY = crosses(b, o, h1, h2);
}

} // namespace

Vec2 ObjectCollision::updateWallHitInfo(float x, float y, WallHitInfo& record, int* tileWallBit,
                                        int* secondContactBit, Vec2 sceneMove, cocos2d::__Array* tiles) {
    Object* owner = _owner;
    if (tileWallBit) *tileWallBit = 0;
    if (secondContactBit) *secondContactBit = 0;
    if (!owner || !owner->getObjectData()) return Vec2::ZERO;
    SceneLayer* layer = owner->getSceneLayer();
    const Rect old = oldWallRect(owner, record, sceneMove);
    cocos2d::__Array* objects = getObjectList();

    // Narrows a record by the near objects' wall areas, then by the tiles.
    auto narrow = [&](WallHitInfo& r, cocos2d::__Array* candidates, cocos2d::__Array* tileList, bool allTiles) {
        narrowByObjectWalls(r, owner, candidates);
        WallTileList walls;
        collectWallTiles(tileList, owner, walls, allTiles);
        updateWallHitInfoBounds(r, sceneMove, old, walls);
    };
    // The near objects found again where the owner is (it is not moved for it).
    auto redetect = [&]() {
        objects->removeAllObjects();
        if (!layer || owner->getObjectData()->getCollideWithObjectGroupBit() == 0) return;
        layer->updateWallCollision(owner, [owner, objects](CollisionNode* node) {
            auto* other = node ? dynamic_cast<Object*>(node->getNode()) : nullptr;
            if (!other || other == owner || other->getLayerId() != owner->getLayerId()) return;
            if (!collideWithEachOther(owner, other) || objects->containsObject(other)) return;
            objects->addObject(other);
        });
    };

    // The travel since the last wall correction, in engine coordinates.
    const Vec2 oldWallPosition = Scene::getPositionCocos2dFromScene(owner->getOldPosition());
    const Travel travel{x - oldWallPosition.x, y - oldWallPosition.y};

    Vec2 correction;
    narrow(record, objects, tiles, false);
    const int bits = getWallSideBits(record);
    if (bits != 0) {
        WallHitInfo c = record;
        const Push push = choosePush(record, bits, travel, c);

        // The grown copy narrowed again where the owner is.
        c.initHit(nullptr);
        redetect();
        const Vec2 frameMove = Scene::getPositionCocos2dFromScene(owner->getPosition()) - oldWallPosition;
        cocos2d::__Array* grownTiles = 
            layer ? getSweptCollisionTileList(layer->getType(), layer->getLayerId(), owner, c.boundMin, c.boundMax,
                                              frameMove)
                  : nullptr;
        narrow(c, objects, grownTiles, false);
        const int grownBits = getWallSideBits(c);

        bool general = false;
        if (push.y != 0 && push.x == 0) {
            if ((grownBits & kDown) && (grownBits & kUp)) correction.y = (c.hitUp + c.hitDown) * 0.5f - record.center.y;
            else if (push.y < 0) correction.y = -(c.boundMax.y - c.hitUp + 1.0f);
            else correction.y = c.hitDown - c.boundMin.y + 1.0f;
        } else if (push.x != 0 && push.y == 0) {
            if ((grownBits & kLeft) && (grownBits & kRight)) correction.x = (c.hitRight + c.hitLeft) * 0.5f - record.center.x;
            else if (push.x < 0) correction.x = -(c.boundMax.x - c.hitRight + 1.0f);
            else correction.x = c.hitLeft - c.boundMin.x + 1.0f;
        } else if (push.x != 0 && push.y != 0) {
            general = !correctionForBoth(c, push, travel, correction);
        } else {
            general = true;
        }

        if (general) {
            // Halfway between the nearest walls on each axis. An axis with walls on one side only has no
            // halfway point (the open side's limit lies 10000 beyond the box): the box stays on it.
            const float right = std::min(c.downHitRight, c.upHitRight), left = std::max(c.downHitLeft, c.upHitLeft);
            const float up = std::min(c.leftHitUp, c.rightHitUp), down = std::max(c.leftHitDown, c.rightHitDown);
            constexpr float kOpen = WallHitInfo::kNoWall * 0.5f;
            const bool openX = right > c.boundMax.x + kOpen || left < c.boundMin.x - kOpen;
            const bool openY = up > c.boundMax.y + kOpen || down < c.boundMin.y - kOpen;
            correction.x = openX ? 0.0f : (right + left) * 0.5f - record.center.x;
            correction.y = openY ? 0.0f : (up + down) * 0.5f - record.center.y;
            if (sceneMove != Vec2::ZERO) {
                bool markX = false, markY = false;
                markCrossedAxes(c, record, sceneMove, grownTiles, markX, markY);
                // A box left where it is on an axis it crossed a wall edge on goes back out of that edge.
                constexpr float kStill = 0.00001f;
                ObjectMovement* movement = owner->getObjectMovement();
                if (markX && std::fabs(correction.x) <= kStill) {
                    const float cx = record.center.x;
                    if (sceneMove.x > 0.0f) {
                        correction.x = record.wallMinX > cx - sceneMove.x ? record.wallMinX - record.boundMax.x - 1.0f
                                                                          : record.wallMinX - record.boundMin.x - 1.0f;
                    } else if (sceneMove.x < 0.0f) {
                        correction.x = cx - sceneMove.x > record.wallMaxX ? record.wallMaxX - record.boundMin.x + 1.0f
                                                                          : record.wallMaxX - record.boundMax.x + 1.0f;
                    } else {
                        correction.x = 0.0f;
                        setBuriedInWallFlag(true);
                    }
                    setReturnedPos(Vec2(1.0f, getReturnedPos().y));
                    if (movement) movement->reset();
                }
                if (markY && std::fabs(correction.y) <= kStill) {
                    if (sceneMove.y > 0.0f) {
                        correction.y = record.wallMaxY - record.boundMin.y;
                    } else if (sceneMove.y < 0.0f) {
                        correction.y = record.wallMinY - record.boundMax.y;
                    } else {
                        correction.y = 0.0f;
                        setBuriedInWallFlag(true);
                    }
                    setReturnedPos(Vec2(getReturnedPos().x, 1.0f));
                    if (movement) movement->reset();
                }
            }
        }
        record.moveBy(correction);
    }

    // The objects beside, above and below the record where it now is.
    record.boundMin -= Vec2(1, 1);
    record.boundMax += Vec2(1, 1);
    record.initHit(nullptr);
    redetect();
    record.boundMin += Vec2(1, 1);
    record.boundMax -= Vec2(1, 1);
    if (!ignoresObjectWalls(owner)) updateSideWallObjectLists(record, owner, objects);

    // The sides touched within width px, counting every tile group: probes grown on one side at a time.
    auto probe = [&](float width, cocos2d::__Array*& near) {
        const Vec2 lo = record.boundMin, hi = record.boundMax;
        near = layer ? layer->getCollisionTileList(lo - Vec2(width, width), hi + Vec2(width, width), Vec2::ZERO)
                     : nullptr;
        int found = 0;
        const struct {
            Vec2 growMin, growMax;
            int bit;
        } sides[] = {{{width, 0}, {0, 0}, kLeft}, {{0, width}, {0, 0}, kDown}, {{0, 0}, {width, 0}, kRight},
                     {{0, 0}, {0, width}, kUp}};
        for (const auto& side : sides) {
            record.boundMin = lo - side.growMin;
            record.boundMax = hi + side.growMax;
            record.initHit(nullptr);
            narrow(record, nullptr, near, true);
            if (getWallSideBits(record) & side.bit) found |= side.bit;
        }
        record.boundMin = lo;
        record.boundMax = hi;
        return found;
    };
    cocos2d::__Array* near = nullptr;
    const int touched = probe(1.0f, near);
    if (tileWallBit) *tileWallBit = touched;
    if (touched != 0) applyTileGimmicks(owner, near, 0, nullptr);
    const int second = probe(2.0f, near);
    if (secondContactBit) *secondContactBit = second;
    return correction;
}

} // namespace rimo
