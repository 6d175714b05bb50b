/*
 * Checks how two overlapping shapes report which sides of each take part, one list of
 * ObjectWallIntersect entries per shape. Quads are tested for the exact order of entries, the bit
 * mask folded from them and a crossing at the origin; rectangles for what containment and a null
 * list give.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Array.h"
#include "base/AutoreleasePool.h"
#include "WallTestShapes.h"
#include "collision/ObjectWallIntersect.h"

using cocos2d::__Array;
using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::ObjectWallIntersect;
using rimo::Vertex4;
using rimo::test::quadOf;

namespace {

// Keeps order and repeats, which getWallBit folds away. The cast is unchecked, so the list may
// hold nothing but ObjectWallIntersect entries.
std::vector<int> sides(__Array* list) {
    std::vector<int> out;
    for (ssize_t i = 0; i < list->count(); ++i)
        out.push_back(static_cast<ObjectWallIntersect*>(list->getObjectAtIndex(i))->getWallType());
    return out;
}

} // namespace

// Each mask is the OR of 1 << side over the list: {3, 3} gives 8, {1, 2, 0} gives 2 | 4 | 1 = 7.
TEST(ObjectWallIntersect, QuadSidesByCrossingCornerRuleAndContainment) {
    // Declared before the lists, since __Array::create returns autoreleased arrays that this pool
    // frees when the test ends.
    cocos2d::AutoreleasePool pool;
    struct Case {
        const char* name;
        Rect a, b;
        std::vector<int> sidesA, sidesB;
        int bitsA, bitsB;
    } cases[] = {
        {"b inside a", Rect(0, 0, 20, 20), Rect(5, 5, 5, 5), {0, 3, 1, 2}, {0, 3, 1, 2}, 15, 15},
        // a wider than b, overlapping only b's upper part.
        {"attack over the top", Rect(-5, 10, 30, 20), Rect(0, 0, 20, 15), {3, 3}, {1, 2, 0}, 8, 7},
        // A horizontal band through a's middle.
        {"band", Rect(0, 0, 20, 20), Rect(-5, 8, 30, 4), {1, 1, 2, 2}, {0, 0, 3, 3}, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        __Array* listA = __Array::create();
        __Array* listB = __Array::create();
        EXPECT_TRUE(ObjectWallIntersect::getWallIntersect(quadOf(c.a), quadOf(c.b), listA, listB));
        EXPECT_EQ(sides(listA), c.sidesA);
        EXPECT_EQ(sides(listB), c.sidesB);
        EXPECT_EQ(ObjectWallIntersect::getWallBit(listA), c.bitsA);
        EXPECT_EQ(ObjectWallIntersect::getWallBit(listB), c.bitsB);
    }
}

TEST(ObjectWallIntersect, ACrossingAtTheOriginCounts) {
    cocos2d::AutoreleasePool pool;
    // b's left side runs along x = 0 and a's up side along y = 0: they cross exactly at (0, 0).
    __Array* listA = __Array::create();
    ObjectWallIntersect::getWallIntersect(quadOf(Rect(-10, -10, 20, 10)), quadOf(Rect(0, -5, 20, 20)), listA,
                                          nullptr);
    // Stops the test on an empty list, before entry 0 is read.
    ASSERT_GE(listA->count(), 1);
    auto* first = static_cast<ObjectWallIntersect*>(listA->getObjectAtIndex(0));
    EXPECT_EQ(first->getWallType(), ObjectWallIntersect::kWallTypeUp);
    EXPECT_EQ(first->getPoint(), Vec2(0, 0));
}

TEST(ObjectWallIntersect, RectanglesHaveNoContainmentStep) {
    cocos2d::AutoreleasePool pool;
    __Array* listA = __Array::create();
    __Array* listB = __Array::create();
    EXPECT_FALSE(ObjectWallIntersect::getWallIntersect(Rect(0, 0, 5, 5), Rect(10, 10, 5, 5), listA, listB));
    EXPECT_TRUE(ObjectWallIntersect::getWallIntersect(Rect(0, 0, 20, 20), Rect(5, 5, 5, 5), listA, listB));
    // Both calls above shared these lists, so neither the separate pair nor the contained one
    // added an entry.
    EXPECT_EQ(listA->count(), 0);
    EXPECT_EQ(listB->count(), 0);
    // Only the list given is filled.
    EXPECT_TRUE(ObjectWallIntersect::getWallIntersect(Rect(-5, 10, 30, 20), Rect(0, 0, 20, 15), nullptr, listB));
    // listB was still empty before this call, so 7 comes from it alone, matching the quads of the
    // same shapes.
    EXPECT_EQ(ObjectWallIntersect::getWallBit(listB), 7);
    EXPECT_EQ(ObjectWallIntersect::getWallBit(nullptr), 0);
}
