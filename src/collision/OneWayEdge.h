// The one rule for a tile's one-way wall edges. A tile walled on some of its sides only (a platform walled
// on top, a wall that stops from the left only) makes each walled side an edge that stops only what lies
// on its outer side. The tile wall sweep, the wall limits, the snap onto surfaces and the physics contacts
// all judge an edge here.
//
// What is judged is a reference: where the thing was before this move (an object's wall rectangle of the
// previous frame) or, for a physics body, the centre of its touching shape (a rectangle of size 0). It is
// outside while its side nearest the tile, moved by the caller's margin into the tile, is still on or
// outside the line of the caller's edge. Each caller has its own edge and margin, and games are made
// against each of them:
//   - the sweep takes its wall rectangle 0.6 inside the tile and a margin of 1.6 (2.2 past the face): it
//     holds an object that has sunk into the edge it stands on, and lets one that was deeper in when it
//     began to fall pass on;
//   - the snap onto a surface less than 0.6 away takes the same wall rectangle and a margin of 1;
//   - the wall limits take the tile's face and a margin of 0.001 (touching it or outside);
//   - a physics contact takes the edge's line and collides only with a body whose centre is strictly
//     outside it: on the line or inside, the body passes.
//
// Space: engine coordinates (y up). Sides: 1 up, 2 left, 4 right, 8 down.
#pragma once

#include "math/Geometry.h"

namespace rimo {

// How far into the tile past an edge's line a reference may reach and still count as outside; a reach
// that is not inclusive leaves a reference exactly at the margin inside.
struct OneWayEdgeReach {
    float margin;
    bool inclusive;
};

constexpr OneWayEdgeReach kSweepEdgeReach{1.6f, true};
constexpr OneWayEdgeReach kSnapEdgeReach{1.0f, true};
constexpr OneWayEdgeReach kWallLimitEdgeReach{0.001f, true};
constexpr OneWayEdgeReach kPhysicsContactEdgeReach{0.0f, false};

// Whether the side of edges (the tile's rectangle as the caller takes it) stops what was at the
// reference, by the caller's reach.
bool isOutsideOneWayEdge(int side, const cocos2d::Rect& edges, const cocos2d::Rect& reference,
                         OneWayEdgeReach reach);

} // namespace rimo
