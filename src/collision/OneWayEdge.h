// The one rule for a tile's one-way wall edges. A tile walled on some of its sides only (a platform walled
// on top, a wall that stops from the left only) makes each walled side an edge that stops only what lies
// on its outer side. The tile wall sweep, the wall limits, the snap onto surfaces and the physics contacts
// all judge an edge here.
//
// What is judged is a reference: where the thing was before this move (an object's wall rectangle of the
// previous frame) or, for a physics body, the centre of its touching shape (a rectangle of size 0). It is
// outside while its part nearest the tile reaches no further than the caller's reach past the edge's line
// into the tile. Each caller has its own reach, and games are made against each of them:
//   - the sweep holds an object that has sunk up to 2.2 into the edge it stands on (its wall rectangle is
//     taken 0.6 inside the tile, and a face blocks what reached 1.6 past it), and lets one that was deeper
//     in when it began to fall pass on;
//   - the snap onto a surface less than 0.6 away takes 1.6;
//   - the wall limits count an edge only for a reference within 0.001 of its line (touching it or outside);
//   - a physics contact collides only with a body whose centre is strictly outside the line: on the line
//     or inside, the body passes.
//
// Space: engine coordinates (y up). Sides: 1 up, 2 left, 4 right, 8 down.
#pragma once

#include "math/Geometry.h"

namespace rimo {

// How far past an edge's line, into the tile, a reference may reach and still count as outside; a reach
// that is not inclusive leaves a reference exactly at that distance inside.
struct OneWayEdgeReach {
    float distance;
    bool inclusive;
};

constexpr OneWayEdgeReach kSweepEdgeReach{2.2f, true};
constexpr OneWayEdgeReach kSnapEdgeReach{1.6f, true};
constexpr OneWayEdgeReach kWallLimitEdgeReach{0.001f, true};
constexpr OneWayEdgeReach kPhysicsContactEdgeReach{0.0f, false};

// How far the reference lies outside the side's line of the tile's rectangle; negative: inside by that much.
float getOneWayEdgeClearance(int side, const cocos2d::Rect& tile, const cocos2d::Rect& reference);

// Whether the side of the tile stops what was at the reference, by the caller's reach.
bool isOutsideOneWayEdge(int side, const cocos2d::Rect& tile, const cocos2d::Rect& reference,
                         OneWayEdgeReach reach);

} // namespace rimo
