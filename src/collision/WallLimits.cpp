#include "collision/WallLimits.h"

#include <algorithm>

#include "collision/OneWayEdge.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

int getWallSideBits(const WallHitInfo& r) {
    int bits = 0;
    if (r.boundMax.y >= r.hitUp) bits |= 1;
    if (r.hitDown >= r.boundMin.y) bits |= 8;
    if (r.boundMax.x >= r.hitRight) bits |= 4;
    if (r.hitLeft >= r.boundMin.x) bits |= 2;
    return bits;
}

void updateWallHitInfoBounds(WallHitInfo& record, const Vec2& sceneMove, const Rect& old, const WallTileList& tiles) {
    const float engineMoveY = -sceneMove.y;
    for (const WallTile& tile : tiles) {
        auto narrow = [&](const Rect& r) {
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
            return (tile.wallBits & side) && towards && isOutsideOneWayEdge(side, r, old);
        };
        if (stops(1, engineMoveY <= 0.0f)) narrow(Rect(x0, y1 - 1.0f, x1 - x0, 1.0f));
        if (stops(2, sceneMove.x >= 0.0f)) narrow(Rect(x0, y0, 1.0f, y1 - y0));
        if (stops(4, sceneMove.x <= 0.0f)) narrow(Rect(x1 - 1.0f, y0, 1.0f, y1 - y0));
        if (stops(8, engineMoveY >= 0.0f)) narrow(Rect(x0, y0, x1 - x0, 1.0f));
    }
    record.hitLeft = std::min(record.hitLeft, record.center.x);
    record.hitRight = std::max(record.hitRight, record.center.x);
    record.hitDown = std::min(record.hitDown, record.center.y);
    record.hitUp = std::max(record.hitUp, record.center.y);
}

} // namespace rimo
