/*
 * Turns angles, vectors and keypad directions into one another and does the plane geometry of
 * boxes, segments and circles. The functions keep no state. For a bounce the corners come first:
 * getNodeCorners() or getBoxCorners() fills an array, getNodeEdges() makes edges that point into
 * that array, and reflectCircleOnEdges() walks them and stops at the first that counts, so the
 * edge order decides between two hits.
 */
#include "geometry/Helpers.h"

#include <algorithm>
#include <cmath>

#include "2d/Node.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

constexpr double kRadiansPerDegree = 0.01745329238474369;

// Each component cut toward zero to a multiple of 1/10000, then the vector normalised.
Vec2 truncateAndNormalize(const Vec2& v) {
    // Truncation clears rounding residue such as the -0.00000004 left by a quarter turn, so axis
    // directions come out exact.
    Vec2 r(static_cast<float>(std::trunc(static_cast<double>(v.x) * 10000.0) / 10000.0),
           static_cast<float>(std::trunc(static_cast<double>(v.y) * 10000.0) / 10000.0));
    r.normalize();
    return r;
}

} // namespace

Rect getRectOfPoints(const Vec2* points, int count) {
    if (!points || count <= 0) return Rect::ZERO;
    float minX = points[0].x, maxX = points[0].x;
    float minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 getSegmentIntersection(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2) {
    float s = 0.0f, t = 0.0f;
    // isLineIntersect() treats both pairs as endless lines; the ranges of s and t limit the hit to
    // the segments.
    if (Vec2::isLineIntersect(a1, a2, b1, b2, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)
        return a1 + (a2 - a1) * s;
    return Vec2::ZERO;
}

bool getSegmentIntersectionPoint(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2, Vec2& out) {
    const Vec2 d1 = a2 - a1;
    const Vec2 d2 = b2 - b1;
    // g is the cross product of the two directions, 0 when they are parallel; t1 and t2 are the
    // fractions along each segment. For (0, 0)-(10, 0) and (4, -2)-(4, 6), g = 80, t1 = 32 / 80 =
    // 0.4 and t2 = 20 / 80 = 0.25, so the point is (4, 0).
    const float g = d2.y * d1.x - d2.x * d1.y;
    if (g == 0.0f) return false;
    const float t1 = ((b1.x - a1.x) * d2.y - (b1.y - a1.y) * d2.x) / g;
    const float t2 = ((b1.x - a1.x) * d1.y - (b1.y - a1.y) * d1.x) / g;
    if (t1 < 0.0f || t1 > 1.0f || t2 < 0.0f || t2 > 1.0f) return false;
    out = a1 + d1 * t1;
    return true;
}

int getDirectionFromDegree(double degree) {
    // Reduced with fmod: stepping by whole turns would never end for huge or infinite angles. 360 stays
    // 360, which is "up" like 0.
    float angle = static_cast<float>(degree);
    if (angle > 360.0f || angle < 0.0f) {
        angle = std::fmod(angle, 360.0f);
        if (angle < 0.0f) angle += 360.0f;
    }
    const double a = angle;
    // Each direction owns 45 degrees, lower bound included: 765 reduces to 45 and gives 9, -90
    // becomes 270 and gives 4. NaN fails every comparison and falls through to -1.
    if (a >= 22.5 && a < 67.5) return 9;
    if (a >= 67.5 && a < 112.5) return 6;
    if (a >= 112.5 && a < 157.5) return 3;
    if (a >= 157.5 && a < 202.5) return 2;
    if (a >= 202.5 && a < 247.5) return 1;
    if (a >= 247.5 && a < 292.5) return 4;
    if (a >= 292.5 && a < 337.5) return 7;
    if ((a >= 337.5 && a <= 360.0) || (a >= 0.0 && a < 22.5)) return 8;
    return -1;
}

Vec2 getVectorFromDegree(double degree) {
    if (!std::isfinite(degree)) return Vec2::ZERO;
    // Negated because rotateByAngle() turns counter-clockwise while the degrees grow clockwise: 90
    // gives (1, 0).
    const float radians = static_cast<float>(-(degree * kRadiansPerDegree));
    return truncateAndNormalize(Vec2(0.0f, 1.0f).rotateByAngle(Vec2::ZERO, radians));
}

Vec2 rotateVectorNormalized(const Vec2& v, double radians) {
    if (!std::isfinite(radians)) return Vec2::ZERO;
    return truncateAndNormalize(v.rotateByAngle(Vec2::ZERO, static_cast<float>(radians)));
}

Vec2 getVectorFromDirection(int direction) {
    float x = 0.0f, y = 0.0f;
    switch (direction) {
    case 1:
        x = -1.0f, y = -1.0f;
        break;
    case 2:
        y = -1.0f;
        break;
    case 3:
        x = 1.0f, y = -1.0f;
        break;
    case 4:
        x = -1.0f;
        break;
    case 6:
        x = 1.0f;
        break;
    case 7:
        x = -1.0f, y = 1.0f;
        break;
    case 8:
        y = 1.0f;
        break;
    case 9:
        x = 1.0f, y = 1.0f;
        break;
    default:
        break;
    }
    return Vec2(x, y);
}

float getDegreeFromVector(const Vec2& v) {
    // getAngle() measures counter-clockwise from up, within half a turn either way, hence the sign
    // change and the added turn: left measures 90, becomes -90, then 270.
    const float a = Vec2(0.0f, 1.0f).getAngle(v) * 57.29578f;
    float degree = -a;
    if (degree < 0.0f) degree += 360.0f;
    // A hair left of up can round up to a whole turn.
    if (degree >= 360.0f) degree = 0.0f;
    return degree;
}

namespace {

NodeCorners cornersOf(const cocos2d::Vec2& position, const cocos2d::Size& size, float scaleX, float scaleY,
                      float rotation, const Vec2& anchor) {
    NodeCorners corners{};
    const float w = size.width * scaleX;
    const float h = size.height * scaleY;
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    // a1 and a2 are the angles from the centre to the top-right and top-left corners; their
    // negatives give the two lower ones. A 100 x 40 box has half sizes 50 and 20: unturned, corner
    // 0 is the centre plus (50, 20); turned by 90 degrees, it is the centre plus (20, -50).
    const float a1 = std::atan2(hh, hw);
    const float a2 = std::atan2(hh, -hw);
    const float r = std::sqrt(hw * hw + hh * hh);
    // The node turns clockwise in degrees; the corners are placed counter-clockwise in radians.
    const float rot = static_cast<float>(rotation * -kRadiansPerDegree);
    const Vec2 c = position + Vec2((0.5f - anchor.x) * w, (0.5f - anchor.y) * h);
    corners[0] = c + Vec2(std::cos(rot + a1), std::sin(rot + a1)) * r;
    corners[1] = c + Vec2(std::cos(rot + a2), std::sin(rot + a2)) * r;
    corners[2] = c + Vec2(std::cos(rot - a1), std::sin(rot - a1)) * r;
    corners[3] = c + Vec2(std::cos(rot - a2), std::sin(rot - a2)) * r;
    corners[4] = c;
    return corners;
}

} // namespace

NodeCorners getNodeCorners(const cocos2d::Node* node) {
    if (!node) return NodeCorners{};
    return cornersOf(node->getPosition(), node->getContentSize(), node->getScaleX(), node->getScaleY(),
                     node->getRotation(), node->getAnchorPoint());
}

NodeCorners getBoxCorners(const cocos2d::Rect& rect, float rotation) {
    return cornersOf(rect.origin, rect.size, 1.0f, 1.0f, rotation, Vec2::ZERO);
}

std::vector<NodeEdge> getNodeEdges(const NodeCorners& c) {
    std::vector<NodeEdge> edges;
    getNodeEdges(c, edges);
    return edges;
}

void getNodeEdges(const NodeCorners& c, std::vector<NodeEdge>& out) {
    // Corners: 0 top-right, 1 top-left, 2 bottom-right, 3 bottom-left.
    out.assign({
        {&c[1], &c[0], kSideUp},
        {&c[0], &c[2], kSideRight},
        {&c[2], &c[3], kSideDown},
        {&c[3], &c[1], kSideLeft},
    });
}

bool reflectCircleOnEdges(const std::vector<NodeEdge>& edges, const Vec2& from, const Vec2& to,
                          float diameter, int sideMask, float bounce, const Vec2& velocity, Vec2& outPosition,
                          Vec2& outVelocity, bool checkDirection) {
    const float radius = diameter * 0.5f;
    const float radiusSq = radius * radius;
    const Vec2 move = to - from;
    Vec2 q = to;
    for (const NodeEdge& edge : edges) {
        if (!(edge.side & sideMask) || !edge.start || !edge.end) continue;
        const Vec2 a = *edge.start;
        const Vec2 b = *edge.end;
        const Vec2 e = b - a;
        const float lenSq = e.lengthSquared();
        if (lenSq == 0.0f) continue; // a point has no side to bounce off

        // Strict crossing of the movement and the edge: the test point moves to the crossing.
        const float sideFrom = e.cross(from - a);
        const float sideTo = e.cross(to - a);
        const float sideA = move.cross(a - from);
        const float sideB = move.cross(b - from);
        const float denom = move.cross(e);
        // A product of 0 means an end only touches a line, which is no crossing, so q stays.
        // Moving from (0, 10) to (0, -10) over the edge (-5, 0)-(5, 0) gives the fraction 100 /
        // 200 and q = (0, 0).
        if (sideFrom * sideTo < 0.0f && sideA * sideB < 0.0f && denom != 0.0f)
            q = from + move * ((a - from).cross(e) / denom);

        const float c = (q.x - a.x) * e.y - (q.y - a.y) * e.x;
        const float distSq = c * c / lenSq;
        if (distSq > radiusSq) continue;
        // The two dot products differ in sign when q lies between the ends along the edge; beyond
        // an end, only the distance to the ends counts.
        const bool projects = (q - a).dot(e) * (q - b).dot(e) <= 0.0f;
        if (!projects && q.distanceSquared(a) > radiusSq && q.distanceSquared(b) > radiusSq) continue;

        const Vec2 n = Vec2(-e.y, e.x).getNormalized();
        const float vn = velocity.dot(n);
        if (checkDirection && !(vn < 0.0f)) continue;

        // Velocity (3, -4) on a top edge with normal (0, 1) has vn = -4: bounce 0.5 gives (1.5,
        // 2), bounce 0 gives (3, 0). velocity is not read after this write, so both may be the
        // same variable.
        if (bounce > 0.0f)
            outVelocity = (velocity + n * (2.0f * -vn)) * bounce;
        else
            outVelocity = velocity + n * -vn;
        outPosition = q + n * (radius - std::sqrt(distSq));
        return true;
    }
    return false;
}

std::string utf8ToAnsi(const std::string& text) {
    return std::string(text.c_str());
}

// Worked in double so that the scaled value keeps its digits: 12.34567 becomes 123456.7, rounds to
// 123457 and returns as 12.3457. Halves round away from zero.
float snapPosition(float v) { return static_cast<float>(std::round(static_cast<double>(v) * 10000.0) * 0.0001); }

} // namespace rimo
