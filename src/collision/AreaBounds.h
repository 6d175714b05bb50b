// The whole-pixel bounds of a list of area nodes or wall quads: the first corner (truncated towards zero),
// the far corner one pixel inside the far edges (truncated), and the floored centre between them. The
// bounds cover every area of the list. An empty list leaves the corners at -FLT_MAX and FLT_MAX and the
// centre at (0, 0).
#pragma once

#include <vector>

#include "geometry/Vertex4.h"
#include "math/Vec2.h"

namespace cocos2d {
class __Array;
}

namespace rimo {

// Nodes by their position and content size; a null entry ends the list.
void calcAreaNodeBounds(cocos2d::__Array* nodes, cocos2d::Vec2& center, cocos2d::Vec2& first, cocos2d::Vec2& far);
// Quads from corner 0 to corner 2.
void calcWallVertexBounds(const std::vector<Vertex4>& quads, cocos2d::Vec2& center, cocos2d::Vec2& first,
                          cocos2d::Vec2& far);

} // namespace rimo
