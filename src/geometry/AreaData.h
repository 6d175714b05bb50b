// A rectangle of a given size placed at an offset from a position and turned clockwise by an angle in
// degrees about that position; calcArea() computes its corners and bounding rect.
#pragma once

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

struct AreaData : public cocos2d::Ref {
public:
    static AreaData* create(const cocos2d::Vec2& position, const cocos2d::Size& size,
                            const cocos2d::Vec2& offset, float angle);

    // A copy owns its own corners.
    AreaData(const AreaData& other) = default;
    AreaData& operator=(const AreaData& other) = default;
    ~AreaData() override = default;

    // Corners, in order: position + R(offset + c) for c = (0, 0), (0, h), (w, h), (w, 0), R the clockwise
    // turn by the angle; then the bounding rect. Returns the corners.
    cocos2d::Vec2* calcArea();

    // The polygon tests of Vertex4 over the area's corners.
    static bool intersectsPoint(const AreaData* area, const cocos2d::Vec2& point);
    static bool intersectsLine(const AreaData* area, const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // Rect precheck, then the area with the shorter rect diagonal (b when equal) is tested corner by
    // corner and edge by edge against the other, then the other way round.
    static bool intersectsArea(const AreaData* a, const AreaData* b);

    cocos2d::Vec2* getVertices() { return _vertices; }
    const cocos2d::Vec2* getVertices() const { return _vertices; }
    cocos2d::Vec2 getVertice1() const { return _vertices[0]; }
    cocos2d::Vec2 getVertice2() const { return _vertices[1]; }
    cocos2d::Vec2 getVertice3() const { return _vertices[2]; }
    cocos2d::Vec2 getVertice4() const { return _vertices[3]; }
    const cocos2d::Rect& getRect() const { return _rect; }
    const cocos2d::Size& getSize() const { return _size; }
    const cocos2d::Vec2& getPosition() const { return _position; }
    const cocos2d::Vec2& getOffset() const { return _offset; }
    float getAngle() const { return _angle; }
    unsigned getSegments() const { return _segments; }

protected:
    AreaData() = default;

    static constexpr unsigned kCorners = 4;

    cocos2d::Vec2 _offset;
    cocos2d::Vec2 _position;
    cocos2d::Size _size;
    float _angle = 0.0f;
    cocos2d::Vec2 _vertices[kCorners];
    unsigned _segments = kCorners;
    cocos2d::Rect _rect;
};

} // namespace rimo
