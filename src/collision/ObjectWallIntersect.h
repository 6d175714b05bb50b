// Which sides of one area another area touches, found where their sides cross.
//
// Sides: 0 up (larger y in layer coordinates), 1 left, 2 right, 3 down, 4 none; the wall bit of a side is
// 1 << side, so a set of sides is a mask (1 up, 2 left, 4 right, 8 down, 15 all four), the same mask as
// tile walls and wall detection use. A quad's sides run through its corners as stored: up 0-1, left 3-0,
// right 1-2, down 2-3 (object areas go clockwise from the top left).
#pragma once

#include "base/Ref.h"
#include "geometry/Vertex4.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class __Array;
}

namespace rimo {

class AreaData;

class ObjectWallIntersect : public cocos2d::Ref {
public:
    enum EnumWallType { kWallTypeUp = 0, kWallTypeLeft = 1, kWallTypeRight = 2, kWallTypeDown = 3, kWallTypeNone = 4 };

    static ObjectWallIntersect* create(EnumWallType wallType, const cocos2d::Vec2& point);
    virtual bool init(EnumWallType wallType, const cocos2d::Vec2& point);
    virtual EnumWallType getWallType() const { return _wallType; }
    virtual cocos2d::Vec2 getPoint() const { return _point; }

    int getWallBit() const { return 1 << static_cast<int>(_wallType); }
    // The OR of the records' bits up to the first null entry; 0 for a null or empty list.
    static int getWallBit(cocos2d::__Array* list);

    // listA gets the sides of a that b touches, listB the sides of b that a touches; records are appended
    // and a null list is skipped. When neither side crosses but the forms overlap, all four sides count.
    static bool getWallIntersect(const Vertex4& a, const Vertex4& b, cocos2d::__Array* listA, cocos2d::__Array* listB);
    static bool getWallIntersect(const AreaData* a, const AreaData* b, cocos2d::__Array* listA,
                                 cocos2d::__Array* listB);
    // False, lists untouched, when the rectangles do not meet. No containment step: a rectangle wholly
    // inside the other records nothing.
    static bool getWallIntersect(const cocos2d::Rect& a, const cocos2d::Rect& b, cocos2d::__Array* listA,
                                 cocos2d::__Array* listB);

protected:
    ObjectWallIntersect() = default;

private:
    EnumWallType _wallType = kWallTypeNone;
    cocos2d::Vec2 _point;
};

} // namespace rimo
