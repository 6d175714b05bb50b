// Distances between areas, for the link condition on an attack area near the owner's hit area. Single
// precision throughout; corners and edges as in Vertex4 (edge i runs from corner i to corner (i + 1) mod 4).
#pragma once

#include "geometry/Vertex4.h"

namespace rimo {

// The distance between two quads: 0 (and intersects set) when they overlap or touch, otherwise the
// smallest corner-to-corner distance, improved by the point-to-edge distances whose foot lies strictly
// inside the edge (between parallel edges only when the first edges are parallel, else between all).
float calcVertex4Distance(const Vertex4& a, const Vertex4& b, bool& intersects);
// The distance from x to the segment a-b, with the foot of the perpendicular through foot: the length of
// the perpendicular when it meets the segment, otherwise the distance to the nearer end.
float calcNearestPointOnSegment(const cocos2d::Vec2& x, const cocos2d::Vec2& a, const cocos2d::Vec2& b,
                                cocos2d::Vec2& foot);

} // namespace rimo
