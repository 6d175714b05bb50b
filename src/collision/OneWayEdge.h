// The one rule for a tile's one-way wall edges. A tile walled on some of its sides only (a platform walled
// on top, a wall that stops from the left only) makes each walled side an edge that stops only what lies
// on its outer side. The tile wall sweep, the wall limits, the snap onto surfaces and the physics contacts
// all judge an edge here, so an object the sweep holds on a platform is also the one that reads as standing
// on it, and a body lands on it by the same measure.
//
// What is judged is a reference: where the thing was before this move (an object's wall rectangle of the
// previous frame) or, for a physics body, the centre of its touching shape (a rectangle of size 0). It is
// outside while its part nearest the tile reaches no more than kOneWayEdgeReach past the edge's line into
// the tile: an object that has sunk a little into the platform it stands on is still held, one that was
// half-way through it when it began to fall passes on.
//
// Space: engine coordinates (y up). Sides: 1 up, 2 left, 4 right, 8 down.
#pragma once

#include "math/Geometry.h"

namespace rimo {

// How far past an edge's line, into the tile, a reference may reach and still count as outside.
constexpr float kOneWayEdgeReach = 2.2f;

// How far the reference lies outside the side's line of the tile's rectangle; negative: inside by that much.
float getOneWayEdgeClearance(int side, const cocos2d::Rect& tile, const cocos2d::Rect& reference);

// Whether the side of the tile stops what was at the reference.
bool isOutsideOneWayEdge(int side, const cocos2d::Rect& tile, const cocos2d::Rect& reference);

} // namespace rimo
