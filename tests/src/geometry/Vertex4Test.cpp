/*
 * Checks the quad shape Vertex4 and AreaData, which works out such corners from a position, size,
 * offset and angle. The Vertex4 tests use quads written out by hand and cover copying, shifting,
 * bounding rects and the point, segment and quad queries. The AreaData tests first settle where
 * the corners fall, then ask the same kinds of questions of calculated areas. An area has its
 * shape only after calcArea, so the tests that depend on the shape call it first.
 */
#include <gtest/gtest.h>

#include "geometry/AreaData.h"
#include "geometry/Vertex4.h"
#include "base/AutoreleasePool.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::AreaData;
using rimo::Vertex4;

namespace vertex4_test {

// Keeps the corners in the order given: the first edge and the winding change what intersectsPoint
// says about the border.
Vertex4 quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vertex4 q;
    q[0] = a;
    q[1] = b;
    q[2] = c;
    q[3] = d;
    return q;
}

// Corners clockwise from the bottom-left with y up, as an unturned area gives them.
Vertex4 box(float x, float y, float w, float h) {
    return quad(Vec2(x, y), Vec2(x, y + h), Vec2(x + w, y + h), Vec2(x + w, y));
}

// Reads as many corners from v as the list has, so v must hold at least that many. The tolerance
// takes up the rounding of sine and cosine in turned areas.
void expectCorners(const Vec2* v, std::initializer_list<Vec2> expected) {
    int i = 0;
    for (const Vec2& e : expected) {
        EXPECT_NEAR(v[i].x, e.x, 1e-4) << "corner " << i;
        EXPECT_NEAR(v[i].y, e.y, 1e-4) << "corner " << i;
        ++i;
    }
}

// The areas from AreaData::create belong to this pool, so a test that clears it early must first
// retain those it still needs.
class AreaDataTest : public ::testing::Test {
protected:
    cocos2d::AutoreleasePool pool;
};

} // namespace vertex4_test
using namespace vertex4_test;

TEST(Vertex4, ValueOperations) {
    Vertex4 q = box(1, 2, 3, 4);
    Vertex4 zeroed = q;
    zeroed.Zero();
    // A default quad is therefore all zeros.
    EXPECT_EQ(zeroed, Vertex4());
    EXPECT_FALSE(q != box(1, 2, 3, 4));
    Vertex4 moved = q;
    moved[2].y = 6.5f; // one coordinate differs
    EXPECT_NE(moved, q);

    moved = q;
    moved += Vec2(0.5f, -2.25f);
    // Corner 3 of the box is (4, 2), which moves to (4.5, -0.25). The shift and the sums have
    // exact binary values, so taking it away again restores equal floats.
    EXPECT_EQ(moved[3], Vec2(4.5f, -0.25f));
    moved -= Vec2(0.5f, -2.25f);
    EXPECT_EQ(moved, q);
    // addr() gives the quad's own corners, which lie one after another, and not a copy.
    EXPECT_EQ(q.addr() + 3, &q[3]);
}

TEST(Vertex4, PointInsideDependsOnTheWinding) {
    const Vertex4 fromOrigin = box(0, 0, 10, 10);                                      // first edge x = 0
    const Vertex4 reversed = quad(Vec2(10, 0), Vec2(10, 10), Vec2(0, 10), Vec2(0, 0)); // first edge x = 10
    const Vertex4 topFirst = quad(Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), Vec2(0, 0)); // first edge y = 10
    // Border points tell the quads apart. The two clockwise quads leave out their first edge, x =
    // 0 or y = 10, while the one wound the other way takes in its whole border. So (0, 10), which
    // lies on both of those first edges, is inside the reversed quad alone.
    struct Case {
        Vec2 p;
        bool inFromOrigin, inReversed, inTopFirst;
    } cases[] = {
        {Vec2(5, 5), true, true, true},     {Vec2(0, 5), false, true, true},
        {Vec2(0, 0), false, true, true},    {Vec2(0, 10), false, true, false},
        {Vec2(10, 5), true, true, true},    {Vec2(5, 10), true, true, false},
        {Vec2(5, 0), true, true, true},     {Vec2(10, 10), true, true, false},
        {Vec2(10, 0), true, true, true},    {Vec2(-1, 5), false, false, false},
        {Vec2(5, 11), false, false, false}, {Vec2(11, 11), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vertex4::intersectsPoint(fromOrigin, c.p), c.inFromOrigin) << c.p.x << "," << c.p.y;
        EXPECT_EQ(Vertex4::intersectsPoint(reversed, c.p), c.inReversed) << c.p.x << "," << c.p.y;
        EXPECT_EQ(Vertex4::intersectsPoint(topFirst, c.p), c.inTopFirst) << c.p.x << "," << c.p.y;
    }
    // All four corners in one point: every product is zero, so every point is inside.
    EXPECT_TRUE(Vertex4::intersectsPoint(box(3, 3, 0, 0), Vec2(-50, 80)));
}

TEST(Vertex4, SegmentAgainstEdges) {
    const Vertex4 q = box(0, 0, 10, 10);
    // The query is about the edges, not the area: a segment wholly inside gives false, and so does
    // one along an edge, while touching a corner is enough. A caller that also wants enclosed
    // segments has to ask intersectsPoint as well.
    struct Case {
        const char* name;
        Vec2 a, b;
        bool crosses;
    } cases[] = {
        {"through", Vec2(-5, 5), Vec2(15, 5), true},
        {"one end inside", Vec2(5, 5), Vec2(5, 20), true},
        {"touching a corner", Vec2(10, 10), Vec2(20, 20), true},
        {"wholly inside", Vec2(2, 2), Vec2(8, 8), false},
        {"wholly outside", Vec2(11, 0), Vec2(11, 10), false},
        {"along an edge", Vec2(0, 2), Vec2(0, 8), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vertex4::intersectsLine(q, c.a, c.b), c.crosses) << c.name;
}

TEST(Vertex4, QuadAgainstQuad) {
    const Vertex4 base = box(0, 0, 10, 10);
    // The cross covers y 4 to 6 from x = -5 to 15, so a check of corners alone would miss it. The
    // diamond's rect covers (10, 10), but at y = 10 its lower left edge is at x = 11.5, clear of
    // the box.
    struct Case {
        const char* name;
        Vertex4 other;
        bool overlaps;
    } cases[] = {
        {"overlapping", box(5, 5, 10, 10), true},
        {"inside", box(2, 2, 3, 3), true},
        {"around", box(-5, -5, 30, 30), true},
        {"a cross with no corner inside either", box(-5, 4, 20, 2), true},
        {"sharing an edge", box(10, 0, 5, 10), true},
        {"apart", box(11, 0, 5, 5), false},
        // Rects overlap, shapes do not: a diamond whose bounding rect covers the box's corner.
        {"diamond beside the corner", quad(Vec2(9, 15), Vec2(12, 18), Vec2(15, 15), Vec2(12, 9)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vertex4::intersectsVertex4(base, c.other), c.overlaps) << c.name;
        // With one quad inside the other, only one of them has corners within its partner, so both
        // orders are tried.
        EXPECT_EQ(Vertex4::intersectsVertex4(c.other, base), c.overlaps) << c.name << " (swapped)";
    }
}

TEST(Vertex4, BoundingAndMergedRects) {
    const Vertex4 slanted = quad(Vec2(3, 4), Vec2(1, 8), Vec2(2, 2), Vec2(2.5f, 5));
    // The corners span x 1 to 3 and y 2 to 8, which makes the size 2 x 6. An empty list, next,
    // gives the zero rect.
    EXPECT_TRUE(slanted.getRect().equals(Rect(1, 2, 2, 6)));
    EXPECT_TRUE(Vertex4::getRectMerge({}).equals(Rect::ZERO));
    EXPECT_TRUE(Vertex4::getRectMerge({slanted}).equals(Rect(1, 2, 2, 6)));
    EXPECT_TRUE(
        Vertex4::getRectMerge({box(10, 10, 1, 1), slanted, box(-4, 3, 1, 1)}).equals(Rect(-4, 2, 15, 9)));
}

TEST_F(AreaDataTest, CornersTurnClockwiseAboutThePosition) {
    // The offset turns with the box. In the last row, (1, 2) turned by 180 degrees is (-1, -2), so
    // the first corner is (5 - 1, 5 - 2) = (4, 3). In the row of 90 degrees, the corner (4, 2)
    // goes to (2, -4).
    struct Case {
        Vec2 position;
        Size size;
        Vec2 offset;
        float angle;
        std::initializer_list<Vec2> corners;
        Rect rect;
    } cases[] = {
        {Vec2(10, 20),
         Size(4, 2),
         Vec2(0, 0),
         0,
         {Vec2(10, 20), Vec2(10, 22), Vec2(14, 22), Vec2(14, 20)},
         Rect(10, 20, 4, 2)},
        {Vec2(0, 0),
         Size(4, 2),
         Vec2(0, 0),
         90,
         {Vec2(0, 0), Vec2(2, 0), Vec2(2, -4), Vec2(0, -4)},
         Rect(0, -4, 2, 4)},
        {Vec2(5, 5),
         Size(2, 2),
         Vec2(1, 2),
         180,
         {Vec2(4, 3), Vec2(4, 1), Vec2(2, 1), Vec2(2, 3)},
         Rect(2, 1, 2, 2)},
    };
    for (const Case& c : cases) {
        AreaData* area = AreaData::create(c.position, c.size, c.offset, c.angle);
        ASSERT_NE(area, nullptr);
        const Vec2* v = area->calcArea();
        // calcArea returns the area's own corner array, so the pointer is good only as long as the
        // area lives.
        EXPECT_EQ(v, area->getVertices());
        expectCorners(v, c.corners);
        EXPECT_NEAR(area->getRect().origin.x, c.rect.origin.x, 1e-4);
        EXPECT_NEAR(area->getRect().origin.y, c.rect.origin.y, 1e-4);
        EXPECT_NEAR(area->getRect().size.width, c.rect.size.width, 1e-4);
        EXPECT_NEAR(area->getRect().size.height, c.rect.size.height, 1e-4);
        EXPECT_EQ(area->getSegments(), 4u);
    }
}

TEST_F(AreaDataTest, UncomputedAreaContainsEveryPoint) {
    AreaData* area = AreaData::create(Vec2(50, 50), Size(4, 4), Vec2(0, 0), 0);
    // Without calcArea even this far point counts as inside, so code that skips the call gets hits
    // everywhere instead of none.
    EXPECT_TRUE(AreaData::intersectsPoint(area, Vec2(-100, 300)));
    EXPECT_TRUE(area->getRect().equals(Rect::ZERO));
    EXPECT_FALSE(AreaData::intersectsPoint(nullptr, Vec2()));
    EXPECT_FALSE(AreaData::intersectsArea(area, nullptr));
}

TEST_F(AreaDataTest, AreaAgainstArea) {
    // A square of 10 turned by 45 degrees about the origin: a diamond from (0, 0) to (14.14, 0).
    AreaData* diamond = AreaData::create(Vec2(0, 0), Size(10, 10), Vec2(0, 0), 45);
    // The other two corners are (7.07, 7.07) and (7.07, -7.07). The upper right edge is x + y =
    // 14.14, so the box at (12, 5), where the sum is at least 17, stays outside although the rects
    // overlap.
    diamond->calcArea();
    struct Case {
        const char* name;
        Vec2 position;
        Size size;
        bool overlaps;
    } cases[] = {
        {"in the rect, outside the diamond", Vec2(12, 5), Size(1, 1), false},
        {"inside the diamond", Vec2(6, -1), Size(2, 2), true},
        {"around the diamond", Vec2(-1, -8), Size(16, 16), true},
        {"across the diamond's top corner", Vec2(5, 6.5f), Size(4, 4), true},
        {"far away", Vec2(40, 40), Size(2, 2), false},
    };
    for (const Case& c : cases) {
        AreaData* other = AreaData::create(c.position, c.size, Vec2(0, 0), 0);
        other->calcArea();
        EXPECT_EQ(AreaData::intersectsArea(diamond, other), c.overlaps) << c.name;
        EXPECT_EQ(AreaData::intersectsArea(other, diamond), c.overlaps) << c.name << " (swapped)";
    }
    EXPECT_TRUE(AreaData::intersectsLine(diamond, Vec2(7, -10), Vec2(7, 10)));
    // Both ends lie inside the diamond, and as with Vertex4 a segment that crosses no edge gives
    // false.
    EXPECT_FALSE(AreaData::intersectsLine(diamond, Vec2(6, -1), Vec2(8, 1)));
}

TEST_F(AreaDataTest, CopiesOwnTheirCorners) {
    AreaData* area = AreaData::create(Vec2(10, 20), Size(4, 2), Vec2(0, 0), 0);
    // Keeps the area alive beside the pool's reference, until the release below.
    area->retain();
    area->calcArea();
    AreaData* copy = new AreaData(*area);
    EXPECT_NE(copy->getVertices(), area->getVertices());
    AreaData* assigned = AreaData::create(Vec2(), Size(), Vec2(), 0);
    assigned->retain();
    *assigned = *area;
    EXPECT_NE(assigned->getVertices(), area->getVertices());
    // The copy starts a count of its own at 1, although the original's stands at 2 here.
    EXPECT_EQ(copy->getReferenceCount(), 1u);

    area->release(); // the original goes away
    // Drops the original's last reference. The copy never was in the pool and the assigned area
    // has its own retain, so both must still read their corners; a shared array would be gone by
    // now.
    pool.clear();
    for (AreaData* a : {copy, assigned}) {
        expectCorners(a->getVertices(), {Vec2(10, 20), Vec2(10, 22), Vec2(14, 22), Vec2(14, 20)});
        EXPECT_TRUE(a->getRect().equals(Rect(10, 20, 4, 2)));
    }
    copy->release();
    assigned->release();
}
