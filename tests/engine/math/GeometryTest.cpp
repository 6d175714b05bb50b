/*
 * Pins down the edge rules of Rect and the arithmetic of Size with small tables of cases. Borders
 * count as part of a rect in the overlap, point and circle tests, and a rect of zero size still
 * has a position that can touch or stretch another. The rows on either side of a limit belong
 * together: one lies exactly on it, the other just past it.
 */
#include <gtest/gtest.h>

#include "math/Geometry.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

} // namespace

TEST(Rect, IntersectsCountsTouchingEdgesAndCorners) {
    const Rect base(0, 0, 10, 10);
    // A hundredth of a unit past the edge is enough to separate two rects, while sharing a single
    // corner point still counts as meeting.
    struct Case {
        const char* name;
        Rect other;
        bool expected;
    } cases[] = {
        {"overlapping", Rect(5, 5, 10, 10), true},
        {"inside", Rect(2, 2, 1, 1), true},
        {"touching right edge", Rect(10, 0, 5, 10), true},
        {"touching top edge", Rect(0, 10, 10, 5), true},
        {"touching corner", Rect(10, 10, 5, 5), true},
        {"touching left edge", Rect(-5, 3, 5, 2), true},
        {"zero size on the edge", Rect(10, 5, 0, 0), true},
        {"gap to the right", Rect(10.01f, 0, 5, 10), false},
        {"gap above", Rect(0, 10.01f, 10, 5), false},
        {"diagonal gap", Rect(-6, -6, 5, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.intersectsRect(c.other), c.expected) << c.name;
        // The relation must be symmetric, so each row is also asked from the other rect's side.
        EXPECT_EQ(c.other.intersectsRect(base), c.expected) << c.name << " (swapped)";
    }
}

TEST(Rect, ContainsPointIncludesEdges) {
    // The rect covers x -2..2 and y 1..4, so the points that miss lie 0.01 beyond one of these
    // limits.
    const Rect r(-2, 1, 4, 3);
    struct Case {
        Vec2 p;
        bool expected;
    } cases[] = {
        {Vec2(-2, 1), true},     {Vec2(2, 4), true},      {Vec2(-2, 4), true},      {Vec2(0, 1), true},
        {Vec2(2, 2.5f), true},   {Vec2(0, 2), true},      {Vec2(-2.01f, 2), false}, {Vec2(0, 4.01f), false},
        {Vec2(2.01f, 1), false}, {Vec2(0, 0.99f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST(Rect, MergeIsMinMaxUnionAndZeroRectsAddTheirOrigin) {
    // Expected sizes come from the outermost edges. In the negative row x runs from -4 to 2 and y
    // from -3 to 2, which gives 6 by 5. A zero-size rect is not skipped as empty: the one at (-5,
    // 3) moves the left edge to -5 and widens the result from 10 to 15.
    struct Case {
        const char* name;
        Rect a, b;
        Rect expected;
    } cases[] = {
        {"disjoint", Rect(0, 0, 2, 2), Rect(5, 6, 1, 1), Rect(0, 0, 6, 7)},
        {"contained", Rect(0, 0, 10, 10), Rect(2, 2, 1, 1), Rect(0, 0, 10, 10)},
        {"zero rect starts the union at the origin", Rect::ZERO, Rect(5, 5, 2, 2), Rect(0, 0, 7, 7)},
        {"zero-size rect outside pulls the union", Rect(0, 0, 10, 10), Rect(-5, 3, 0, 0),
         Rect(-5, 0, 15, 10)},
        {"negative coordinates", Rect(-4, -3, 2, 2), Rect(1, 1, 1, 1), Rect(-4, -3, 6, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // merge() changes the rect it is called on, so it works on a copy and the table stays
        // const.
        Rect r = c.a;
        r.merge(c.b);
        expectRect(r, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST(Rect, UnionWithRectReadsNegativeSizesAsExtendingBack) {
    // Size (-2, -1) at (5, 5) covers x 3..5 and y 4..5, so the union ends at 5, not beyond it.
    expectRect(Rect(0, 0, 2, 2).unionWithRect(Rect(5, 5, -2, -1)), 0, 0, 5, 5);
    expectRect(Rect(1, 1, 1, 1).unionWithRect(Rect(4, 4, 1, 1)), 1, 1, 4, 4);
}

TEST(Rect, IntersectsCircle) {
    const Rect r(0, 0, 10, 10);
    // What counts is the distance from the centre to the nearest point of the rect. From (13, 14)
    // the corner (10, 10) is 3 and 4 away, exactly 5, so radius 5 touches. From (12, 12) it is
    // about 2.83 away, so radius 2.5 misses, although the circle's bounding square overlaps the
    // rect.
    struct Case {
        const char* name;
        Vec2 centre;
        float radius;
        bool expected;
    } cases[] = {
        {"centre inside", Vec2(5, 5), 1, true},
        {"touches the right edge", Vec2(12, 5), 2, true},
        {"short of the right edge", Vec2(12.5f, 5), 2, false},
        {"reaches the corner diagonally", Vec2(13, 14), 5, true},
        {"beside the corner but short of it", Vec2(12, 12), 2.5f, false},
        {"below the rect", Vec2(5, -3), 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.intersectsCircle(c.centre, c.radius), c.expected) << c.name;
}

TEST(Size, ArithmeticAndEquality) {
    const Size s(4, 6);
    EXPECT_EQ(s * 0.5f, Size(2, 3));
    EXPECT_EQ(s / 2.0f, Size(2, 3));
    // The sum is (5, 7), so taking (5, 7) away must leave exactly zero.
    EXPECT_EQ(s + Size(1, 1) - Size(5, 7), Size::ZERO);
    EXPECT_NE(s, Size(4, 6.5f));
    EXPECT_TRUE(Size(0.1f + 0.2f, 1).equals(Size(0.3f, 1)));
}
