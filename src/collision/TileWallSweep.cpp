/*
 * Pushes a moved rectangle back out of wall tiles and slopes, one axis at a time. The x pass runs
 * first and starts at the old height; the y pass then starts from the x that was settled on.
 * Within a pass the tiles are worked through in list order, each push feeding into the next test,
 * and the slopes follow. The caller's TileSweep carries the inputs and receives the correction
 * flags. Around the sweep stand plain overlap tests, snapping to nearby faces, and pushing out a
 * rectangle already buried in tiles, which reuses the sweep.
 */
#include "collision/TileWallSweep.h"

#include <algorithm>
#include <cmath>

#include "2d/Node.h"
#include "collision/ObjectCollision.h"
#include "collision/OneWayEdge.h"
#include "object/Object.h"
#include "scene/Slope.h"
#include "scene/Tile.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

// Hit tests shrink a tile by this much on each side, while sweep pushes are measured to its full
// edge, so a rectangle pushed to the edge rests 0.6 clear of the tested area. A tile from 100 to
// 148 is tested as 100.6 to 147.4.
constexpr float kInset = 0.6f;

Rect shrink(const Rect& r, float by) {
    return Rect(r.origin.x + by, r.origin.y + by, r.size.width - by * 2.0f, r.size.height - by * 2.0f);
}

// One pass of the sweep along one axis. The y pass is the x pass with the axes exchanged, so both run
// through accessors that pick the axis.
struct Axis {
    bool isX;
    float& pos(Rect& r) const { return isX ? r.origin.x : r.origin.y; }
    float& across(Rect& r) const { return isX ? r.origin.y : r.origin.x; }
    float pos(const Vec2& v) const { return isX ? v.x : v.y; }
    float across(const Vec2& v) const { return isX ? v.y : v.x; }
    float min(const Rect& r) const { return isX ? r.getMinX() : r.getMinY(); }
    float max(const Rect& r) const { return isX ? r.getMaxX() : r.getMaxY(); }
    float crossMin(const Rect& r) const { return isX ? r.getMinY() : r.getMinX(); }
    float crossMax(const Rect& r) const { return isX ? r.getMaxY() : r.getMaxX(); }
    float crossMid(const Rect& r) const { return isX ? r.getMidY() : r.getMidX(); }
    // The face met when moving towards larger values, and towards smaller ones.
    int nearFaceBit() const { return isX ? 2 : 8; }
    // The bits name the face met: 2 moving right, 4 moving left, 8 moving up, 1 moving down. 15
    // sets all four.
    int farFaceBit() const { return isX ? 4 : 1; }
    WallTile::Limit limitAhead() const { return isX ? WallTile::Limit::Right : WallTile::Limit::Up; }
    WallTile::Limit limitBehind() const { return isX ? WallTile::Limit::Left : WallTile::Limit::Down; }
};

// The step of a pass: for x a climb or duck, for y a sideways shift. Returns whether it was taken.
bool takeStep(const Axis& axis, const WallTile& tile, const Rect& tileRect, float d, Rect& testRect, Rect& rect,
              TileSweep& sweep) {
    const NeighborTileTest& neighbors = axis.isX ? sweep.neighborsY : sweep.neighborsX;
    // x pass: before/after = above/below; y pass: left/right.
    bool before = false, after = false;
    if (neighbors) neighbors(tile, tileRect, before, after);
    // Starts one above the limit, so a step that no branch sets is refused below.
    float step = static_cast<float>(sweep.stepHeight) + 1.0f;
    float sign = 0.0f;
    if (axis.isX) {
        if (testRect.getMidY() > tileRect.getMidY() && !before) {
            // Climbing onto a tile tested up to 47.4 from a bottom at 44 needs a step of 3.4. A
            // neighbour above rules the climb out, as it would stand in the way.
            step = tileRect.getMaxY() - testRect.getMinY();
            sign = 1.0f;
        } else if (tileRect.getMidY() > testRect.getMidY() && !after) {
            step = testRect.getMaxY() - tileRect.getMinY();
            sign = -1.0f;
        }
    } else {
        if (testRect.getMidX() > tileRect.getMidX() && !after) {
            step = tileRect.getMaxX() - testRect.getMinX();
            sign = 1.0f;
        } else if (tileRect.getMidX() > testRect.getMidX() && !before) {
            step = testRect.getMaxX() - tileRect.getMinX();
            sign = -1.0f;
        }
    }
    if (sign == 0.0f || static_cast<float>(sweep.stepHeight) < step) return false;
    Rect trial = testRect;
    // The trial includes the push back as well as the step, so a step is taken only into a place
    // free of every tile in the list.
    axis.pos(trial) += d;
    axis.across(trial) += sign * step;
    if (checkHitTileList(trial, *sweep.tiles)) return false;
    const float bound = std::fabs(axis.isX ? sweep.limit.x : sweep.limit.y);
    // The inset takes the rectangle to the tile's full edge: 3.4 becomes 4.0 and the bottom lands
    // on 48, unless the limit is smaller. Both rectangles shift so that the later tiles of this
    // pass are tested from the new position.
    const float shift = sign * std::min(bound, step + kInset);
    axis.across(testRect) += shift;
    axis.across(rect) += shift;
    return true;
}

// The slopes of the sweep in list order, up to the first null entry.
template <typename F>
void forEachSlope(const TileSweep& sweep, F f) {
    if (!sweep.slopes) return;
    for (ssize_t i = 0; i < sweep.slopes->count(); ++i) {
        auto* slope = dynamic_cast<Slope*>(sweep.slopes->getObjectAtIndex(i));
        if (!slope) break;
        if (!f(slope)) return;
    }
}

// Whether some slope's upper end sits on the walked-onto corner of the tile: the tile continues the slope.
bool continuesSlope(const TileSweep& sweep, const Rect& tileRect, const Rect& testRect, const Vec2& move) {
    bool found = false;
    forEachSlope(sweep, [&](Slope* slope) {
        found = slope->checkConnectTileUp(tileRect, testRect, move);
        return !found;
    });
    return found;
}

// After the tiles: each slope not excluded pushes the rectangle back along x, or lifts it out along y.
void slopePass(const Axis& axis, Rect& rect, const Vec2& move, TileSweep& sweep) {
    if (!sweep.slopes || sweep.slopes->count() == 0 || !sweep.object) return;
    constexpr float kMargin = 0.1f;
    cocos2d::__Array* tiles = nullptr;
    if (axis.isX && sweep.tiles) {
        tiles = cocos2d::__Array::create();
        for (const WallTile& tile : *sweep.tiles)
            if (tile.tile) tiles->addObject(tile.tile);
    }
    const bool playerGroup = sweep.object->getObjectData()->getGroup() == 0;
    forEachSlope(sweep, [&](Slope* slope) {
        if (sweep.excludedSlopes && sweep.excludedSlopes->containsObject(slope)) return true;
        float d = 0.0f;
        if (axis.isX) {
            // The x check uses the area's size, placed by taking the area's origin off that of
            // rect: rect at (100, 50) and an area origin of (10, 0) give (90, 50). It is rebuilt
            // for each slope, so it includes earlier pushes.
            Rect r(rect.origin - sweep.areaRect.origin, sweep.areaRect.size);
            Rect reference = sweep.referenceRect;
            if (slope->checkPushBackX(playerGroup, r, reference, tiles, move.x, d, kMargin)) {
                sweep.horizontalCorrection = true;
                rect.origin.x += d;
            }
        } else {
            Rect r = rect;
            if (slope->checkPushBackY(r, move.y, d, kMargin)) {
                sweep.verticalCorrection = true;
                rect.origin.y += d;
            }
        }
        return true;
    });
}

void sweepAxis(const Axis& axis, Rect& rect, Vec2& move, Rect& testRect, TileSweep& sweep) {
    if (!sweep.tiles) {
        slopePass(axis, rect, move, sweep);
        return;
    }
    const Rect& ref = sweep.referenceRect;
    const float m = axis.pos(move);
    for (const WallTile& tile : *sweep.tiles) {
        // Picks up the push from the previous tile. Without it each tile would be measured against
        // the unresolved position and the pushes would add up.
        axis.pos(testRect) = axis.pos(rect.origin);
        const Rect tileRect = tile.wallRect();
        // Skipped so that the side of a tile at the top of a slope doesn't stop the rectangle
        // walking up onto it.
        if (continuesSlope(sweep, tileRect, testRect, move)) continue;
        if (!tileRect.intersectsRect(testRect)) continue;
        bool hit = false;
        float d = 0.0f;
        // A limit tile pushes towards its one side whatever the direction of movement, even with
        // no move along this axis. A limit belonging to the other axis gives no hit here.
        if (tile.limit != WallTile::Limit::None) {
            if (tile.limit == axis.limitAhead()) {
                hit = true;
                d = axis.min(tile.full) - axis.max(testRect);
            } else if (tile.limit == axis.limitBehind()) {
                hit = true;
                d = axis.max(tile.full) - axis.min(testRect);
            }
        } else if (m > 0.0f && axis.max(testRect) >= axis.min(tileRect)) {
            // A tile with all four faces stops the rectangle outright; otherwise the face met must
            // be set and the reference rectangle must pass the one-way test. For a tile from 100
            // to 148, a leading edge at 105 gives d = -5, and one at 150 with the reference edge
            // at 98 gives -52.
            hit = tile.wallBits == 15 || ((tile.wallBits & axis.nearFaceBit()) &&
                                          isOutsideOneWayEdge(axis.nearFaceBit(), tileRect, ref, kSweepEdgeReach));
            // Passed right through the tile: back to where the reference edge was.
            d = axis.max(testRect) >= axis.max(tileRect) ? axis.max(ref) - axis.max(testRect)
                                                         : axis.min(tile.full) - axis.max(testRect);
        } else if (m < 0.0f && axis.max(tileRect) >= axis.min(testRect)) {
            hit = tile.wallBits == 15 || ((tile.wallBits & axis.farFaceBit()) &&
                                          isOutsideOneWayEdge(axis.farFaceBit(), tileRect, ref, kSweepEdgeReach));
            d = axis.min(tileRect) >= axis.min(testRect) ? axis.min(ref) - axis.min(testRect)
                                                         : axis.max(tile.full) - axis.min(testRect);
        }
        if (!hit) continue;
        const float along = std::fabs(m);
        const float other = std::fabs(axis.across(move));
        if (axis.isX) {
            // A step needs the move along this axis to be the larger part: (5, -2) may step in the
            // x pass, (2, -5) only in the y pass.
            if (sweep.stepHeight > 0 && along > other && takeStep(axis, tile, tileRect, d, testRect, rect, sweep)) {
                // The y pass reads move.y, so after a climb it runs with no move, and of the tiles
                // only those with a limit can still push there.
                move.y = 0.0f;
                sweep.verticalCorrection = true;
            }
            sweep.horizontalCorrection = true;
        } else {
            if (!sweep.noVerticalAxisStep && sweep.stepHeight > 0 && along > other &&
                takeStep(axis, tile, tileRect, d, testRect, rect, sweep))
                sweep.horizontalCorrection = true;
            sweep.verticalCorrection = true;
        }
        axis.pos(rect) += d;
    }
    slopePass(axis, rect, move, sweep);
}

} // namespace

Rect WallTile::wallRect() const { return shrink(full, kInset); }

void pushBackRectFromTiles(Rect& rect, Vec2& move, TileSweep& sweep) {
    sweep.horizontalCorrection = false;
    sweep.verticalCorrection = false;
    // rect already stands at the end of the move, so this is the starting position. The x pass
    // overwrites x but keeps the old y, so a floor that the fall would reach isn't taken for a
    // side wall.
    Rect testRect(rect.origin - move, rect.size);
    sweepAxis(Axis{true}, rect, move, testRect, sweep);
    testRect.origin.x = rect.origin.x;
    sweepAxis(Axis{false}, rect, move, testRect, sweep);
}

void pushBackWallHitInfoFromTiles(WallHitInfo& info, Vec2& move, TileSweep& sweep) {
    Rect rect(info.boundMin, info.size);
    sweep.areaRect = Rect::ZERO;
    const ObjectCollision* collision = info.object ? info.object->getObjectCollision() : nullptr;
    if (collision && collision->getSlopeCheckRect()) {
        const ObjectCollision::SlopeCheckRect* check = collision->getSlopeCheckRect();
        const std::vector<Vec2> points = check->getPointList();
        if (info.id >= 0 && static_cast<size_t>(info.id) < points.size())
            sweep.areaRect = Rect(points[info.id], check->getRect().size);
    }
    const Vec2 before = rect.origin;
    pushBackRectFromTiles(rect, move, sweep);
    // The same correction goes to both corners, which keeps the extent of the record.
    const Vec2 correction = rect.origin - before;
    info.boundMin += correction;
    info.boundMax += correction;
}

// Ignores face bits and limits, so a one-way tile counts like a solid one.
bool checkHitTileList(const Rect& rect, const WallTileList& tiles) {
    for (const WallTile& tile : tiles)
        if (rect.intersectsRect(tile.wallRect())) return true;
    return false;
}

bool checkHitTileListWide(const Rect& rect, const WallTileList& tiles) {
    for (const WallTile& tile : tiles) {
        const Rect wide(tile.full.origin, cocos2d::Size(tile.full.size.width + 1.0f, tile.full.size.height + 1.0f));
        if (rect.intersectsRect(wide)) return true;
    }
    return false;
}

bool checkHitTileListLowered(const Rect& rect, const WallTileList& tiles, float amount) {
    Rect lowered = rect;
    lowered.origin.y -= amount;
    return checkHitTileList(lowered, tiles);
}

namespace {

float pushBackAlong(const Axis& axis, const Rect& r, const WallTileList& tiles, float move) {
    // With no tile the starting edges 10000 away would read as a push of 10000.
    if (move == 0.0f || tiles.empty()) return 0.0f;
    float nearestLow = axis.min(r) - WallHitInfo::kNoWall;
    float nearestHigh = axis.max(r) + WallHitInfo::kNoWall;
    for (const WallTile& tile : tiles) {
        const Rect tileRect = tile.wallRect();
        // Keeps the highest lower edge and the lowest upper edge of the list. Overlap across the
        // axis isn't checked, so the list must hold only tiles that matter for r.
        nearestLow = std::max(nearestLow, axis.min(tileRect));
        nearestHigh = std::min(nearestHigh, axis.max(tileRect));
    }
    // With a tested upper edge at 147.4 and r starting at 145, the push is 147.4 - 145 + 0.6 = 3,
    // which reaches the full edge at 148.
    if (move < 0.0f && nearestHigh >= axis.min(r)) return nearestHigh - axis.min(r) + kInset;
    if (move > 0.0f && axis.max(r) >= nearestLow) return axis.max(r) - nearestLow - kInset;
    return 0.0f;
}

} // namespace

float getTileListPushBackX(const Rect& rect, const WallTileList& tiles, float moveX) {
    return pushBackAlong(Axis{true}, rect, tiles, moveX);
}

float getTileListPushBackY(const Rect& rect, const WallTileList& tiles, float moveY) {
    return pushBackAlong(Axis{false}, rect, tiles, moveY);
}

void collectTouchedSlopes(const WallHitInfo& record, cocos2d::__Array* slopes, cocos2d::__Array* touched) {
    if (!slopes || !touched) return;
    const Rect box(record.boundMin, cocos2d::Size(record.boundMax - record.boundMin));
    // Grown by the inset so that a slope just beside the box counts too. The touched list is added
    // to, not cleared, so several records can share one.
    const Rect grown(box.origin - Vec2(kInset, kInset), box.size + cocos2d::Size(2.0f * kInset, 2.0f * kInset));
    for (ssize_t k = 0; k < slopes->count(); ++k) {
        auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(k));
        if (!slope) break;
        if (!touched->containsObject(slope) && slope->checkHitRect(grown)) touched->addObject(slope);
    }
}

bool getTileSnapOffset(const Rect& r, Vec2& offset, const WallTileList& tiles, const Rect& ref, bool topView,
                       bool noVertical) {
    offset = Vec2::ZERO;
    bool found = false;
    // Has to exceed the inset: a rectangle resting on a full edge is 0.6 away from the tested
    // tile, so a shorter probe would miss it.
    const float kProbe = 1.6f;
    const Rect down(r.origin.x, r.origin.y - kProbe, r.size.width, r.size.height);
    const Rect left(r.origin.x - kProbe, r.origin.y, r.size.width, r.size.height);
    const Rect right(r.origin.x + kProbe, r.origin.y, r.size.width, r.size.height);
    for (const WallTile& tile : tiles) {
        const Rect tileRect = tile.wallRect();
        const int bits = tile.wallBits;
        if (tileRect.intersectsRect(down) && !topView && !noVertical && tileRect.getMaxY() >= down.getMinY() &&
            (bits == 15 || ((bits & 1) && isOutsideOneWayEdge(1, tileRect, ref, kSnapEdgeReach)))) {
            // A bottom at 148.3 over a tile top at 148 gives 0.3; subtracting the offset puts the
            // bottom on the edge. An exact fit still counts as found, with offset 0.
            const float g = r.getMinY() - tile.full.getMaxY();
            if (-kInset < g && g < kInset) {
                found = true;
                if (std::fabs(g) > std::fabs(offset.y)) offset.y = g;
            }
        }
        if (tileRect.intersectsRect(left) && tileRect.getMaxX() >= left.getMinX() &&
            (bits == 15 || ((bits & 4) && isOutsideOneWayEdge(4, tileRect, ref, kSnapEdgeReach)))) {
            const float f = r.getMinX() - tile.full.getMaxX();
            // Sideways only a slight overlap counts, not a gap or an exact fit. Where several
            // tiles answer, the largest offset wins.
            if (-kInset < f && f < 0.0f) {
                found = true;
                if (std::fabs(f) > std::fabs(offset.x)) offset.x = f;
            }
        }
        if (tileRect.intersectsRect(right) && right.getMaxX() >= tileRect.getMinX() &&
            (bits == 15 || ((bits & 2) && isOutsideOneWayEdge(2, tileRect, ref, kSnapEdgeReach)))) {
            const float f = r.getMaxX() - tile.full.getMinX();
            if (0.0f < f && f < kInset) {
                found = true;
                if (std::fabs(f) > std::fabs(offset.x)) offset.x = f;
            }
        }
    }
    return found;
}

void getObjectWallBounds(const cocos2d::Node* node, Vec2& center, Vec2& boundMin, Vec2& boundMax) {
    Vec2 p = node->getPosition();
    // Adds one parent level only, so deeper nesting, scale and anchor aren't taken into account.
    if (node->getParent()) p += node->getParent()->getPosition();
    const cocos2d::Size s = node->getContentSize();
    boundMin = p;
    boundMax = p + Vec2(s.width, s.height);
    center = Vec2(std::floor((p.x + s.width + p.x) * 0.5f), std::floor((p.y + s.height + p.y) * 0.5f));
}

// One bit per quarter, with y up: 1 upper left, 2 upper right, 4 lower left, 8 lower right. A wall
// over only the top edge gives 3.
int getBuriedQuarters(const Rect& r, const Rect& wall) {
    const float w = r.size.width * 0.5f;
    const float h = r.size.height * 0.5f;
    const Rect upperLeft(r.getMinX(), r.getMidY(), w, h);
    const Rect upperRight(r.getMidX(), r.getMidY(), w, h);
    const Rect lowerLeft(r.getMinX(), r.getMinY(), w, h);
    const Rect lowerRight(r.getMidX(), r.getMinY(), w, h);
    return (wall.intersectsRect(upperLeft) ? 1 : 0) | (wall.intersectsRect(upperRight) ? 2 : 0) |
           (wall.intersectsRect(lowerLeft) ? 4 : 0) | (wall.intersectsRect(lowerRight) ? 8 : 0);
}

// The vector points towards the buried side, not away from it: it serves as the move that would
// have brought the rectangle in, and the sweep pushes back against it. Three quarters give the
// diagonal to the corner between them.
bool getEscapeDirection(int quarters, bool groupForm, bool moveYNonZero, Vec2& d) {
    enum { UL = 1, UR = 2, LL = 4, LR = 8 };
    switch (quarters) {
    case UL | UR: d = Vec2(0, 1); return true;
    case LL | LR: d = Vec2(0, -1); return true;
    case UL | LL: d = Vec2(-1, 0); return true;
    case UR | LR: d = Vec2(1, 0); return true;
    case UL | UR | LL: d = Vec2(-1, 1); return true;
    case UL | UR | LR: d = Vec2(1, 1); return true;
    case UL | LL | LR: d = Vec2(-1, -1); return true;
    case UR | LL | LR: d = Vec2(1, -1); return true;
    case UL: d = (!groupForm || moveYNonZero) ? Vec2(-1, 1) : Vec2(-1, 0); return true;
    case UR: d = (!groupForm || moveYNonZero) ? Vec2(1, 1) : Vec2(1, 0); return true;
    case LL: d = Vec2(-1, -1); return true;
    case LR: d = Vec2(1, -1); return true;
    // No quarter, two opposite ones or all four give no direction, and d stays as it was.
    default: return false;
    }
}

WallHitInfo makeWallHitInfo(const Rect& r, Object* object) {
    WallHitInfo info;
    resetWallHitInfo(info, r, object);
    return info;
}

void resetWallHitInfo(WallHitInfo& info, const Rect& r, Object* object) {
    info.boundMin = r.origin;
    info.boundMax = r.origin + Vec2(r.size.width, r.size.height);
    info.center = r.origin + Vec2(r.size.width, r.size.height) * 0.5f;
    info.size = r.size;
    info.initHit(object);
}

bool pushOutRectFromBuriedTiles(Rect& r, const WallTileList& tiles) {
    int quarters = 0;
    float lowestBottom = r.getMaxY() + WallHitInfo::kNoWall;
    for (const WallTile& tile : tiles) {
        if (tile.wallBits != 15) continue;
        const Rect tileRect = tile.wallRect();
        const int q = getBuriedQuarters(r, tileRect);
        if (q == 0) continue;
        quarters |= q;
        lowestBottom = std::min(lowestBottom, tileRect.getMinY());
    }
    if (quarters == 0) return true;
    Vec2 d;
    if (!getEscapeDirection(quarters, false, false, d)) return false;
    // Out of a ceiling only when lowering the rectangle below it does not put it into a floor.
    if (quarters == 3 && checkHitTileListLowered(r, tiles, r.getMaxY() - lowestBottom + 0.1f)) return false;
    WallHitInfo info = makeWallHitInfo(r, nullptr);
    // One full size along the direction: 20 by 40 buried at the top gives (0, 40), so the sweep
    // starts from a whole height below.
    Vec2 move(d.x * r.size.width, d.y * r.size.height);
    TileSweep sweep;
    sweep.referenceRect = r;
    sweep.tiles = &tiles;
    pushBackWallHitInfoFromTiles(info, move, sweep);
    r.origin = info.boundMin;
    // The result isn't tested again, so true here means that a push was tried, not that r is free.
    return true;
}

} // namespace rimo
