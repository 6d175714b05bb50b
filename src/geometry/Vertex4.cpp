/*
 * Tests polygons given as corner lists for containing a point, meeting a segment and touching each
 * other. The Vertex4 methods pass their four corners to those general tests and add a cheap
 * bounding-rect check before comparing two quads.
 */
#include "geometry/Vertex4.h"

#include "geometry/Helpers.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

bool polygonContainsPoint(const Vec2* corners, unsigned n, const Vec2& p) {
    bool positive = false;
    for (unsigned i = 0; i < n; ++i) {
        const Vec2& a = corners[i];
        const Vec2& b = corners[(i + 1) % n];
        // The sign tells on which side of edge a-b the point lies, so the corners must form a
        // convex outline. For the square (0, 0), (0, 10), (10, 10), (10, 0), the point (15, 5)
        // gives 150 on the first edge and -50 on the third: outside.
        const float c = (a.x - b.x) * (p.y - b.y) - (a.y - b.y) * (p.x - b.x);
        if (i == 0)
            positive = c > 0.0f;
        else if (positive ? c < 0.0f : c > 0.0f)
            return false;
    }
    return true;
}

bool polygonCrossesSegment(const Vec2* corners, unsigned n, const Vec2& a, const Vec2& b) {
    for (unsigned i = 0; i < n; ++i)
        if (Vec2::isSegmentIntersect(corners[i], corners[(i + 1) % n], a, b)) return true;
    return false;
}

bool polygonTouchesPolygon(const Vec2* first, unsigned n1, const Vec2* second, unsigned n2) {
    for (unsigned i = 0; i < n1; ++i) {
        if (polygonContainsPoint(second, n2, first[i])) return true;
        if (polygonCrossesSegment(second, n2, first[i], first[(i + 1) % n1])) return true;
    }
    return false;
}

Rect Vertex4::getRect() const {
    return getRectOfPoints(v, 4);
}

bool Vertex4::intersectsPoint(const Vertex4& quad, const Vec2& point) {
    return polygonContainsPoint(quad.v, 4, point);
}

bool Vertex4::intersectsLine(const Vertex4& quad, const Vec2& a, const Vec2& b) {
    return polygonCrossesSegment(quad.v, 4, a, b);
}

bool Vertex4::intersectsVertex4(const Vertex4& a, const Vertex4& b) {
    if (!a.getRect().intersectsRect(b.getRect())) return false;
    // Both orders are needed: when one quad lies wholly inside the other, only the inner one's
    // corners are contained.
    return polygonTouchesPolygon(a.v, 4, b.v, 4) || polygonTouchesPolygon(b.v, 4, a.v, 4);
}

Rect Vertex4::getRectMerge(const std::vector<Vertex4>& quads) {
    if (quads.empty()) return Rect::ZERO;
    // Starting from the first rect, not the zero rect, keeps the origin out of the union.
    Rect r = quads.front().getRect();
    for (size_t i = 1; i < quads.size(); ++i)
        r.merge(quads[i].getRect());
    return r;
}

} // namespace rimo
