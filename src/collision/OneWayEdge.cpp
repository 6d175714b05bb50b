#include "collision/OneWayEdge.h"

namespace rimo {

bool isOutsideOneWayEdge(int side, const cocos2d::Rect& edges, const cocos2d::Rect& reference,
                         OneWayEdgeReach reach) {
    // The reference's near side, moved by the margin into the tile, against the edge's line, in floats and
    // in this form for every caller: a reference exactly at the margin counts as the comparison says, not
    // as a difference of the two would round.
    auto beyond = [&](float outer, float inner) { return reach.inclusive ? outer >= inner : outer > inner; };
    switch (side) {
    case 1: return beyond(reference.getMinY() + reach.margin, edges.getMaxY());
    case 2: return beyond(edges.getMinX(), reference.getMaxX() - reach.margin);
    case 4: return beyond(reference.getMinX() + reach.margin, edges.getMaxX());
    case 8: return beyond(edges.getMinY(), reference.getMaxY() - reach.margin);
    default: return false;
    }
}

} // namespace rimo
