/*
 * Keeps a rectangle turned about a point and tests it against points, segments and other such
 * areas. create stores just the inputs; calcArea derives the corners and the rect around them,
 * which the tests read, so it must run before them and again after an input changes.
 */
#include "geometry/AreaData.h"

#include <new>

#include "geometry/Helpers.h"
#include "geometry/Vertex4.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

AreaData* AreaData::create(const Vec2& position, const cocos2d::Size& size, const Vec2& offset, float angle) {
    auto* ret = new (std::nothrow) AreaData();
    if (!ret) return nullptr;
    ret->_position = position;
    ret->_size = size;
    ret->_offset = offset;
    ret->_angle = angle;
    ret->autorelease();
    return ret;
}

Vec2* AreaData::calcArea() {
    // The minus makes positive angles turn clockwise with y up. The offset turns too: at position
    // (100, 50), offset 0, height 4 and angle 90, corner (0, 4) lands on (104, 50).
    const float radians = -(_angle * 0.017453292f);
    const float w = _size.width;
    const float h = _size.height;
    const Vec2 unturned[kCorners] = {_offset, _offset + Vec2(0.0f, h), _offset + Vec2(w, h),
                                     _offset + Vec2(w, 0.0f)};
    for (unsigned i = 0; i < kCorners; ++i)
        _vertices[i] = _position + unturned[i].rotateByAngle(Vec2::ZERO, radians);
    _rect = getRectOfPoints(_vertices, static_cast<int>(_segments));
    return _vertices;
}

bool AreaData::intersectsPoint(const AreaData* area, const Vec2& point) {
    return area && polygonContainsPoint(area->_vertices, area->_segments, point);
}

bool AreaData::intersectsLine(const AreaData* area, const Vec2& a, const Vec2& b) {
    return area && polygonCrossesSegment(area->_vertices, area->_segments, a, b);
}

bool AreaData::intersectsArea(const AreaData* a, const AreaData* b) {
    if (!a || !b) return false;
    if (!a->_rect.intersectsRect(b->_rect)) return false;
    auto diagonalSq = [](const Rect& r) {
        return r.size.width * r.size.width + r.size.height * r.size.height;
    };
    // Squared diagonals suffice for comparing sizes. The choice affects just which test runs
    // first, as both orders are tried before the answer is false.
    const bool aSmaller = diagonalSq(b->_rect) > diagonalSq(a->_rect);
    const AreaData* smaller = aSmaller ? a : b;
    const AreaData* larger = aSmaller ? b : a;
    return polygonTouchesPolygon(smaller->_vertices, smaller->_segments, larger->_vertices,
                                 larger->_segments) ||
           polygonTouchesPolygon(larger->_vertices, larger->_segments, smaller->_vertices,
                                 smaller->_segments);
}

} // namespace rimo
