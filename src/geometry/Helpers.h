// Helpers shared by the runtime: direction numbers, angles and vectors; bounding rects of points;
// segment crossings; the rotated box of a node and a moving circle bouncing off its edges; text for the
// log writers.
//
// Direction numbers are laid out like a numeric keypad: 8 up, 2 down, 4 left, 6 right, 7 up-left,
// 9 up-right, 1 down-left, 3 down-right, 5 none. Angles in degrees grow clockwise from up. Vectors are in
// engine orientation (y up).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "math/Geometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

namespace rimo {

// Wall and box side bits.
enum : int {
    kSideUp = 1,
    kSideLeft = 2,
    kSideRight = 4,
    kSideDown = 8,
};

// The bounding rect of the first count points: origin (min x, min y), size (max - min). The zero rect for
// no points; a single point gives a zero-size rect at it.
cocos2d::Rect getRectOfPoints(const cocos2d::Vec2* points, int count);

// The crossing point of segments a1-a2 and b1-b2 (ends included), or (0, 0) when they do not cross;
// parallel and zero-length segments never cross. A crossing at (0, 0) cannot be told from none.
cocos2d::Vec2 getSegmentIntersection(const cocos2d::Vec2& a1, const cocos2d::Vec2& a2,
                                     const cocos2d::Vec2& b1, const cocos2d::Vec2& b2);
// Whether segments a1-a2 and b1-b2 cross (ends included); the crossing point goes to out, which is left
// untouched when they do not. Parallel segments never cross.
bool getSegmentIntersectionPoint(const cocos2d::Vec2& a1, const cocos2d::Vec2& a2, const cocos2d::Vec2& b1,
                                 const cocos2d::Vec2& b2, cocos2d::Vec2& out);

// The direction number (1-9, never 5) of an angle in degrees, any number of turns either way; -1 for an
// angle that is not a finite number.
int getDirectionFromDegree(double degree);
// The unit vector pointing at the angle (clockwise from up), its components first truncated to
// multiples of 1/10000. The zero vector for an angle that is not a finite number.
cocos2d::Vec2 getVectorFromDegree(double degree);
// v turned counter-clockwise by the radians, truncated to 1/10000 like getVectorFromDegree, normalised.
cocos2d::Vec2 rotateVectorNormalized(const cocos2d::Vec2& v, double radians);
// The step vector of a direction number: components -1, 0 or 1, diagonals not normalised; (0, 0) for 5
// and for anything that is not a direction.
cocos2d::Vec2 getVectorFromDirection(int direction);
// The angle of v in degrees in [0, 360), clockwise from up: up 0, right 90, down 180, left 270.
float getDegreeFromVector(const cocos2d::Vec2& v);
// A coordinate rounded to the nearest 1/10000 pixel, as every position is kept, so that repeated small
// moves do not drift.
float snapPosition(float v);

// The four corners and the centre of a node's rotated box (content size times scale, placed by the
// anchor, turned by the rotation) in its parent's space, in the order: top-right, top-left,
// bottom-right, bottom-left (named before rotation), centre.
using NodeCorners = std::array<cocos2d::Vec2, 5>;
NodeCorners getNodeCorners(const cocos2d::Node* node);
// The same corners of an unscaled box with the anchor at its lower-left corner (a plain node's), placed at
// rect's origin with rect's size and turned by rotation (degrees, clockwise).
NodeCorners getBoxCorners(const cocos2d::Rect& rect, float rotation);

// One edge of a node's box: it runs from start to end (both pointing into the corners it was made from)
// clockwise round the box, so its left-hand normal points out of the box.
struct NodeEdge {
    const cocos2d::Vec2* start;
    const cocos2d::Vec2* end;
    int side;
};
// The edges top (side 1), right (4), bottom (8), left (2), in this order. The corners must outlive them.
std::vector<NodeEdge> getNodeEdges(const NodeCorners& corners);
std::vector<NodeEdge> getNodeEdges(NodeCorners&& corners) = delete;
// The same edges written into out, whose storage is kept (for callers that reuse one list).
void getNodeEdges(const NodeCorners& corners, std::vector<NodeEdge>& out);
void getNodeEdges(NodeCorners&& corners, std::vector<NodeEdge>& out) = delete;

// Tests a circle of the given diameter moved from `from` to `to` against the edges whose side is in
// sideMask, in list order. When the movement crosses an edge the test point becomes the crossing point
// (for that edge and the ones after it). An edge is hit when the test point lies within the radius of
// its line and projects onto it, or lies within the radius of an end. With checkDirection an edge only
// counts when the velocity points into it. On the first edge that counts: outVelocity is the velocity
// mirrored at the edge and scaled by bounce (bounce > 0), or with its normal part removed (the circle
// slides); outPosition is the test point pushed out to one radius from the edge's line; the result is
// true. Otherwise false and the outs are untouched. Edges of zero length are never hit.
bool reflectCircleOnEdges(const std::vector<NodeEdge>& edges, const cocos2d::Vec2& from,
                          const cocos2d::Vec2& to, float diameter, int sideMask, float bounce,
                          const cocos2d::Vec2& velocity, cocos2d::Vec2& outPosition,
                          cocos2d::Vec2& outVelocity, bool checkDirection);

// The text in the system's narrow code page, up to its first zero byte. On Linux that code page is
// UTF-8, so the text passes through.
std::string utf8ToAnsi(const std::string& text);

} // namespace rimo

// The rest of the player names these helpers without a namespace.
using rimo::getDegreeFromVector;
using rimo::getDirectionFromDegree;
using rimo::getNodeCorners;
using rimo::getNodeEdges;
using rimo::getRectOfPoints;
using rimo::getSegmentIntersection;
using rimo::getSegmentIntersectionPoint;
using rimo::getVectorFromDegree;
using rimo::getVectorFromDirection;
using rimo::reflectCircleOnEdges;
using rimo::rotateVectorNormalized;
using rimo::utf8ToAnsi;
