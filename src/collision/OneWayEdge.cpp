#include "collision/OneWayEdge.h"

namespace rimo {

float getOneWayEdgeClearance(int side, const cocos2d::Rect& tile, const cocos2d::Rect& reference) {
    switch (side) {
    case 1: return reference.getMinY() - tile.getMaxY();
    case 2: return tile.getMinX() - reference.getMaxX();
    case 4: return reference.getMinX() - tile.getMaxX();
    case 8: return tile.getMinY() - reference.getMaxY();
    default: return 0.0f;
    }
}

bool isOutsideOneWayEdge(int side, const cocos2d::Rect& tile, const cocos2d::Rect& reference,
                         OneWayEdgeReach reach) {
    const float beyond = getOneWayEdgeClearance(side, tile, reference) + reach.distance;
    return reach.inclusive ? beyond >= 0.0f : beyond > 0.0f;
}

} // namespace rimo
