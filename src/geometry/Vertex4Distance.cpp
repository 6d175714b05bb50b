/*
 * Measures how far apart two quads are. Overlap is settled first; after that the result starts
 * from the corner pairs and is only lowered by corner-to-edge distances. Which edge pairs are
 * tried depends on whether the first edges of both quads are parallel.
 */
#include "geometry/Vertex4Distance.h"

using cocos2d::Vec2;

namespace rimo {

namespace {

// Takes r when it improves on d (or d is unset).
void takeSmaller(float& d, float r) {
    // A negative d means unset, so the first distance is taken whatever its size.
    if (r < d || d < 0.0f) d = r;
}

// Whether the foot lies strictly between the segment's ends, seen from x.
bool footInside(const Vec2& x, const Vec2& e0, const Vec2& e1, const Vec2& foot) {
    // For x = (5, 3) over the segment (0, 0)-(10, 0) the foot is (5, 0), giving -15 and 15:
    // opposite signs, so inside. A foot on an end gives 0 and is refused.
    const float c0 = (x - e0).cross(foot - e0);
    const float c1 = (x - e1).cross(foot - e1);
    return c0 != 0.0f && c1 != 0.0f && ((c0 < 0.0f) != (c1 < 0.0f));
}

// The point-to-edge distance, taken only when its foot lies strictly inside the edge.
void takeInsideFoot(float& d, const Vec2& x, const Vec2& e0, const Vec2& e1) {
    Vec2 foot;
    const float r = calcNearestPointOnSegment(x, e0, e1, foot);
    if ((r < d || d < 0.0f) && footInside(x, e0, e1, foot)) d = r;
}

} // namespace

float calcNearestPointOnSegment(const Vec2& x, const Vec2& a, const Vec2& b, Vec2& foot) {
    const Vec2 n = (b - a).getNormalized();
    foot = a + n * n.dot(x - a);
    // With the segment (0, 0)-(10, 0), x = (5, 3) gives 3; x = (13, 4) has its foot at (13, 0),
    // off the segment, and gives 5, the distance to the nearer end.
    if (Vec2::isSegmentIntersect(x, foot, a, b)) return x.distance(foot);
    return std::min(x.distance(a), x.distance(b));
}

float calcVertex4Distance(const Vertex4& a, const Vertex4& b, bool& intersects) {
    intersects = false;
    if (Vertex4::intersectsVertex4(a, b)) {
        intersects = true;
        return 0.0f;
    }
    float d = -1.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            takeSmaller(d, a[i].distance(b[j]));
    auto edge = [](const Vertex4& q, int i) { return std::make_pair(q[i], q[(i + 1) % 4]); };
    if (Vec2::isLineParallel(a[0], a[1], b[0], b[1])) {
        for (int i = 0; i < 4; ++i) {
            const auto [p0, p1] = edge(a, i);
            for (int j = 0; j < 4; ++j) {
                const auto [q0, q1] = edge(b, j);
                if (!Vec2::isLineParallel(p0, p1, q0, q1)) continue;
                takeInsideFoot(d, q0, p0, p1);
                takeInsideFoot(d, q1, p0, p1);
                takeInsideFoot(d, p0, q0, q1);
                takeInsideFoot(d, p1, q0, q1);
            }
        }
        return d;
    }
    // p0 is a[i] and q0 is b[j], so the index pairs cover each corner of one quad against each
    // edge of the other.
    for (int i = 0; i < 4; ++i) {
        const auto [p0, p1] = edge(a, i);
        for (int j = 0; j < 4; ++j) {
            const auto [q0, q1] = edge(b, j);
            Vec2 foot;
            takeSmaller(d, calcNearestPointOnSegment(b[j], p0, p1, foot));
            takeSmaller(d, calcNearestPointOnSegment(a[i], q0, q1, foot));
        }
    }
    return d;
}

} // namespace rimo
