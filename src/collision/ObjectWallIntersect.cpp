/*
 * Finds which sides of one shape another shape touches and records each finding as a side with a
 * point. Quads, areas and rectangles are first turned into a Form, so that classify can treat them
 * alike: it crosses the sides, then applies the corner rules, then the overlap rule, in that order
 * because the later rules depend on which sides were crossed. getWallIntersect runs it with the
 * forms swapped to fill the second list, and getWallBit reduces a list to a mask.
 */
#include "collision/ObjectWallIntersect.h"

#include <functional>
#include <new>

#include "base/Array.h"
#include "geometry/AreaData.h"
#include "geometry/Helpers.h"

namespace rimo {

using cocos2d::__Array;
using cocos2d::Rect;
using cocos2d::Vec2;

ObjectWallIntersect* ObjectWallIntersect::create(EnumWallType wallType, const Vec2& point) {
    auto* record = new (std::nothrow) ObjectWallIntersect();
    if (record && record->init(wallType, point)) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool ObjectWallIntersect::init(EnumWallType wallType, const Vec2& point) {
    _wallType = wallType;
    _point = point;
    return true;
}

int ObjectWallIntersect::getWallBit(__Array* list) {
    if (!list) return 0;
    int bits = 0;
    for (ssize_t i = 0; i < list->count(); ++i) {
        // An entry of another type ends the loop just as a null one does, so records behind it add
        // no bits.
        auto* record = dynamic_cast<ObjectWallIntersect*>(list->getObjectAtIndex(i));
        if (!record) break;
        bits |= record->getWallBit();
    }
    return bits;
}

namespace {

using Segment = std::pair<Vec2, Vec2>;

// One form's sides (indexed by side) and the corner pairs its corner rules test.
struct Form {
    Segment side[4];
    // Left and right both crossed: side 0 when both cornersUp lie in the other form, side 3 for cornersDown.
    Segment cornersUp;
    Segment cornersDown;
    // Up and down both crossed: side 1 for cornersLeft, side 2 for cornersRight.
    Segment cornersLeft;
    Segment cornersRight;
    std::function<bool(const Vec2&)> contains;
};

// The containment test holds q by reference, so the quad must outlive the form.
Form quadForm(const Vertex4& q) {
    return Form{{{q[0], q[1]}, {q[3], q[0]}, {q[1], q[2]}, {q[2], q[3]}},
                {q[0], q[1]},
                {q[3], q[2]},
                {q[0], q[3]},
                {q[1], q[2]},
                [&q](const Vec2& p) { return Vertex4::intersectsPoint(q, p); }};
}

// The first vertice is the lower end of the left side, where a quad's first corner is the upper
// end, so up runs from the second to the third. The containment test holds the bare pointer, and
// the area must stay alive as long as the form.
Form areaForm(const AreaData* area) {
    const Vec2 c0 = area->getVertice1(), c1 = area->getVertice2(), c2 = area->getVertice3(), c3 = area->getVertice4();
    return Form{{{c1, c2}, {c0, c1}, {c2, c3}, {c3, c0}},
                {c1, c3},
                {c0, c2},
                {c1, c3},
                {c2, c0},
                [area](const Vec2& p) { return AreaData::intersectsPoint(area, p); }};
}

Form rectForm(const Rect& r) {
    const Vec2 bl(r.getMinX(), r.getMinY()), br(r.getMaxX(), r.getMinY());
    const Vec2 tl(r.getMinX(), r.getMaxY()), tr(r.getMaxX(), r.getMaxY());
    return Form{{{tl, tr}, {bl, tl}, {br, tr}, {bl, br}},
                {tl, tr},
                {bl, br},
                {tl, bl},
                {tr, br},
                [r](const Vec2& p) { return r.containsPoint(p); }};
}

void append(__Array* list, int side, const Vec2& point) {
    list->addObject(ObjectWallIntersect::create(static_cast<ObjectWallIntersect::EnumWallType>(side), point));
}

// The sides of a that b touches. A crossing at (0, 0) is a crossing like any other.
void classify(const Form& a, const Form& b, bool overlap, __Array* list) {
    if (!list) return;
    // Each side of a is crossed with the two sides of b across it: up and down with b's left and right,
    // left and right with b's up and down.
    static const int kOrder[4] = {0, 1, 2, 3};
    static const int kAcross[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
    bool crossed[4] = {false, false, false, false};
    for (int side : kOrder) {
        for (int other : kAcross[side]) {
            Vec2 point;
            if (getSegmentIntersectionPoint(a.side[side].first, a.side[side].second, b.side[other].first,
                                            b.side[other].second, point)) {
                // A side crossed twice is recorded twice, once per point; the mask hides this, but
                // code that counts records sees it. With a spanning 0 to 10 on both axes and b 5
                // to 15, up is crossed at (5, 10) and right at (10, 5), giving mask 1 | 4 = 5.
                append(list, side, point);
                crossed[side] = true;
            }
        }
    }
    auto holds = [&b](const Segment& corners) { return b.contains(corners.first) && b.contains(corners.second); };
    auto middle = [](const Segment& s) { return (s.first + s.second) * 0.5f; };
    // Catches a side that b covers without crossing it. With a spanning 0 to 10 on both axes and b
    // spanning -5 to 15 by 5 to 20, left and right are crossed at y = 5; both upper corners lie in
    // b, so up is added at its middle, (5, 10).
    if (crossed[1] && crossed[2]) {
        if (holds(a.cornersUp)) append(list, 0, middle(a.cornersUp));
        if (holds(a.cornersDown)) append(list, 3, middle(a.cornersDown));
    }
    if (crossed[0] && crossed[3]) {
        if (holds(a.cornersLeft)) append(list, 1, middle(a.cornersLeft));
        if (holds(a.cornersRight)) append(list, 2, middle(a.cornersRight));
    }
    // One form lies inside the other, so no crossing supplies a position: the zero point of these
    // four records is only a filler.
    if (overlap && !crossed[0] && !crossed[1] && !crossed[2] && !crossed[3]) {
        for (int side : {0, 3, 1, 2})
            append(list, side, Vec2::ZERO);
    }
}

} // namespace

// The result is true even when nothing was recorded, so callers have to look at the lists.
bool ObjectWallIntersect::getWallIntersect(const Vertex4& a, const Vertex4& b, __Array* listA, __Array* listB) {
    const Form fa = quadForm(a);
    const Form fb = quadForm(b);
    if (listA) classify(fa, fb, Vertex4::intersectsVertex4(b, a), listA);
    if (listB) classify(fb, fa, Vertex4::intersectsVertex4(a, b), listB);
    return true;
}

bool ObjectWallIntersect::getWallIntersect(const AreaData* a, const AreaData* b, __Array* listA, __Array* listB) {
    if (!a || !b) return true;
    const Form fa = areaForm(a);
    const Form fb = areaForm(b);
    if (listA) classify(fa, fb, AreaData::intersectsArea(b, a), listA);
    if (listB) classify(fb, fa, AreaData::intersectsArea(a, b), listB);
    return true;
}

bool ObjectWallIntersect::getWallIntersect(const Rect& a, const Rect& b, __Array* listA, __Array* listB) {
    if (!a.intersectsRect(b) && !b.intersectsRect(a)) return false;
    // Passing false for overlap keeps the four-side rule from running for rectangles. Null lists
    // need no check here because classify returns on them.
    classify(rectForm(a), rectForm(b), false, listA);
    classify(rectForm(b), rectForm(a), false, listB);
    return true;
}

} // namespace rimo
