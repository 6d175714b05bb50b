/*
 * Turns the tiles around a record into limits on its four sides, and those limits into side bits.
 * The update only narrows, so the record must come freshly initialised; every wall that counts is
 * also noted in its tile list. The side bits can then be read from the record, or worked out
 * directly for a box that met no wall.
 */
#include "collision/WallLimits.h"

#include <algorithm>

#include "collision/OneWayEdge.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

int sideBits(const Vec2& boundMin, const Vec2& boundMax, float hitLeft, float hitRight, float hitDown, float hitUp) {
    int bits = 0;
    // A side counts once its limit reaches the area's edge, equality included: with the top at 20,
    // hitUp = 18 sets bit 1 and the untouched 10020 does not.
    if (boundMax.y >= hitUp) bits |= 1;
    if (hitDown >= boundMin.y) bits |= 8;
    if (boundMax.x >= hitRight) bits |= 4;
    if (hitLeft >= boundMin.x) bits |= 2;
    return bits;
}

} // namespace

int getWallSideBits(const WallHitInfo& r) {
    return sideBits(r.boundMin, r.boundMax, r.hitLeft, r.hitRight, r.hitDown, r.hitUp);
}

// For ordinary boxes the result is 0. It is computed because at huge coordinates adding 10000 is
// lost to rounding, and a limit then equals the edge and sets its bit.
int getOpenWallSideBits(const Rect& box) {
    // The same floats as resetWallHitInfo, initHit and the clamps at the end of updateWallHitInfoBounds.
    const Vec2 boundMin = box.origin;
    const Vec2 boundMax = box.origin + Vec2(box.size.width, box.size.height);
    const Vec2 center = box.origin + Vec2(box.size.width, box.size.height) * 0.5f;
    const float hitLeft = std::min(boundMin.x - WallHitInfo::kNoWall, center.x);
    const float hitRight = std::max(boundMax.x + WallHitInfo::kNoWall, center.x);
    const float hitDown = std::min(boundMin.y - WallHitInfo::kNoWall, center.y);
    const float hitUp = std::max(boundMax.y + WallHitInfo::kNoWall, center.y);
    return sideBits(boundMin, boundMax, hitLeft, hitRight, hitDown, hitUp);
}

void updateWallHitInfoBounds(WallHitInfo& record, const Vec2& sceneMove, const Rect& old, const WallTileList& tiles) {
    // Scene y runs downwards, engine y upwards.
    const float engineMoveY = -sceneMove.y;
    for (const WallTile& tile : tiles) {
        auto narrow = [&](const Rect& r) {
            // The bits are read after narrowing, so they include sides reached by earlier walls. A
            // tile with several walled sides can be listed more than once.
            if (applyWallRect(record, r.origin, r.size))
                record.hitTileWallList.push_back({getWallSideBits(record), tile.tile});
        };
        const Rect& r = tile.full;
        const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
        if (tile.wallBits == 15 || tile.limit != WallTile::Limit::None) {
            narrow(r);
            continue;
        }
        // Each walled side stops only what comes from its outer side and moves towards it.
        auto stops = [&](int side, bool towards) {
            return (tile.wallBits & side) && towards && isOutsideOneWayEdge(side, r, old, kWallLimitEdgeReach);
        };
        // A strip 1 thick gives the same limit as the full tile: with the top at 100, 99 + 1 - 0.6
        // = 99.4. A move of zero counts as towards every side.
        if (stops(1, engineMoveY <= 0.0f)) narrow(Rect(x0, y1 - 1.0f, x1 - x0, 1.0f));
        if (stops(2, sceneMove.x >= 0.0f)) narrow(Rect(x0, y0, 1.0f, y1 - y0));
        if (stops(4, sceneMove.x <= 0.0f)) narrow(Rect(x1 - 1.0f, y0, 1.0f, y1 - y0));
        if (stops(8, engineMoveY >= 0.0f)) narrow(Rect(x0, y0, x1 - x0, 1.0f));
    }
    // A wall across the centre leaves limits beyond it; these are brought back to the centre.
    record.hitLeft = std::min(record.hitLeft, record.center.x);
    record.hitRight = std::max(record.hitRight, record.center.x);
    record.hitDown = std::min(record.hitDown, record.center.y);
    record.hitUp = std::max(record.hitUp, record.center.y);
}

} // namespace rimo
