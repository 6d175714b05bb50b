// Four corners of an area (a wall, hit, attack or connection area of an animation frame), in boundary
// order: corner i and corner (i + 1) mod 4 form an edge. The tests never reorder the corners, so their
// winding is part of the input.
#pragma once

#include <vector>

#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

struct Vertex4 {
    cocos2d::Vec2 v[4];

    cocos2d::Vec2& operator[](int i) { return v[i]; }
    const cocos2d::Vec2& operator[](int i) const { return v[i]; }
    cocos2d::Vec2* addr() { return v; }
    const cocos2d::Vec2* addr() const { return v; }
    static constexpr int length() { return 4; }

    Vertex4& operator+=(const cocos2d::Vec2& d) {
        for (cocos2d::Vec2& p : v)
            p += d;
        return *this;
    }
    Vertex4& operator-=(const cocos2d::Vec2& d) {
        for (cocos2d::Vec2& p : v)
            p -= d;
        return *this;
    }
    void Zero() {
        for (cocos2d::Vec2& p : v)
            p.setZero();
    }
    bool operator==(const Vertex4& o) const {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
    }
    bool operator!=(const Vertex4& o) const { return !(*this == o); }

    // The bounding rect of the four corners.
    cocos2d::Rect getRect() const;

    // Whether the point lies inside the quad. The first edge fixes the side the point must be on; a
    // product of zero never puts it outside by itself, so which boundary points count as inside depends
    // on the winding.
    static bool intersectsPoint(const Vertex4& quad, const cocos2d::Vec2& point);
    // Whether segment a-b meets one of the quad's edges; a segment wholly inside meets none.
    static bool intersectsLine(const Vertex4& quad, const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // Whether two quads overlap or touch.
    static bool intersectsVertex4(const Vertex4& a, const Vertex4& b);
    // The union of the quads' bounding rects; the zero rect for an empty list.
    static cocos2d::Rect getRectMerge(const std::vector<Vertex4>& quads);
};

// The polygon tests behind Vertex4 and AreaData, over n corners with edges from corner i to corner
// (i + 1) mod n. A polygon of no corners contains every point and has no edge.
bool polygonContainsPoint(const cocos2d::Vec2* corners, unsigned n, const cocos2d::Vec2& point);
bool polygonCrossesSegment(const cocos2d::Vec2* corners, unsigned n, const cocos2d::Vec2& a,
                           const cocos2d::Vec2& b);
// Whether a corner of `first` lies in `second` or an edge of `first` crosses it, corner by corner.
bool polygonTouchesPolygon(const cocos2d::Vec2* first, unsigned n1, const cocos2d::Vec2* second, unsigned n2);

} // namespace rimo
