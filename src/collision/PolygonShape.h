// A convex polygon: rectangles turned about a point, regular polygons standing for circles and ellipses,
// triangles, and fans (circular sectors) for search areas and light cones. The point, segment and polygon
// tests follow the quad rules of Vertex4 over any number of corners (edges from corner i to i + 1 mod n).
//
// Angles: rectangles, triangles and fans take degrees counter-clockwise from the positive x axis (y up);
// callers holding angles clockwise from up pass 90 minus the angle. Ellipses take radians. A polygon
// without corners contains every point and has the zero rect.
#pragma once

#include <vector>

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class PolygonShape : public cocos2d::Ref {
public:
    // count corners on the circle, the first on the positive x axis.
    static PolygonShape* createCircle(const cocos2d::Vec2& centre, float radius, unsigned count);
    static PolygonShape* createEllipse(const cocos2d::Vec2& centre, float radiusX, float radiusY, float angle,
                                       unsigned count);
    // The rect turned about its own middle.
    static PolygonShape* createRectangle(const cocos2d::Rect& rect, float angle);
    // Corners (min x, min y), (max x, min y), (max x, max y), (min x, max y) turned about the centre.
    static PolygonShape* createRectangle(const cocos2d::Vec2& centre, const cocos2d::Size& size, float angle);
    // The four points in the order given, turned about their average.
    static PolygonShape* createRectangle(const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& c,
                                         const cocos2d::Vec2& d, float angle);
    // The rect of origin position - centrePoint, turned about the position.
    static PolygonShape* createRectangleCenterPoint(const cocos2d::Vec2& position, const cocos2d::Size& size,
                                                    const cocos2d::Vec2& centrePoint, float angle);
    // The centre, then count points on the arc from direction - spread / 2 to direction + spread / 2.
    static PolygonShape* createFan(const cocos2d::Vec2& centre, float radius, float direction, float spread,
                                   unsigned count);
    static PolygonShape* createFan(const cocos2d::Vec2& centre, float radius, float direction, float spread,
                                   float scaleX, float scaleY, unsigned count);
    // The three points turned about the first.
    static PolygonShape* createTriangle(const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& c,
                                        float angle);
    static PolygonShape* create(const cocos2d::Vec2& position, const cocos2d::Vec2* points, unsigned count);

    // A copy of the points, angle 0.
    void set(const cocos2d::Vec2& position, const cocos2d::Vec2* points, unsigned count);
    // No corners, position (0, 0), angle 0, zero rect.
    void reset();
    // Moves every corner by the change of position.
    void setPosition(const cocos2d::Vec2& position);
    // Records the angle only: the unit of the angle depends on how the polygon was made.
    void setAngle(float angle) { _angle = angle; }

    const cocos2d::Vec2& getPosition() const { return _position; }
    const cocos2d::Vec2* getVertices() const { return _vertices.data(); }
    unsigned getCount() const { return static_cast<unsigned>(_vertices.size()); }
    const cocos2d::Rect& getRect() const { return _rect; }
    float getAngle() const { return _angle; }

    static bool intersectsPoint(const PolygonShape* polygon, const cocos2d::Vec2& point);
    static bool intersectsLine(const PolygonShape* polygon, const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // Rect precheck, then the polygon with the shorter rect diagonal (b when equal) corner by corner and
    // edge by edge against the other, then the other way round.
    static bool intersectsPolygonShape(const PolygonShape* a, const PolygonShape* b);
    static bool intersectsRect(const PolygonShape* polygon, const cocos2d::Rect& rect);
    static bool intersectsTriangle(const PolygonShape* polygon, const cocos2d::Vec2& a, const cocos2d::Vec2& b,
                                   const cocos2d::Vec2& c);
    // A fan against a polygon: the fan's corners and edges, then each of its triangles.
    static bool intersectsFunPolygonShape(const PolygonShape* fan, const PolygonShape* other);
    // Whether the point lies in one of the fan's triangles (centre, corner k + 1, corner k + 2).
    static bool intersectsFanPoint(const PolygonShape* fan, const cocos2d::Vec2& point);

protected:
    PolygonShape() = default;

private:
    static PolygonShape* make();
    void setCorners(std::vector<cocos2d::Vec2> corners, const cocos2d::Vec2& position, float angle);

    cocos2d::Vec2 _position;
    std::vector<cocos2d::Vec2> _vertices;
    cocos2d::Rect _rect;
    float _angle = 0.0f;
};

} // namespace rimo
