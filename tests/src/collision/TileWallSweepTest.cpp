/*
 * Exercises the tile collision functions on hand-built tiles, without a scene: the sweep that
 * pushes a moved rectangle back out of walls, the one-axis push-back and snap probes, the way out
 * for buried rectangles, and the record of which sides of a box are blocked. A sweep test moves
 * the rectangle first and then hands it over together with its old position, which decides the
 * face it came from. Tiles collide with a wall rectangle 0.6 inside their full one, yet a stopped
 * box ends flush with the full face. Many expected numbers follow from that difference.
 */
#include <gtest/gtest.h>

#include <limits>

#include "collision/TileWallSweep.h"
#include "collision/WallLimits.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::TileSweep;
using rimo::WallTile;
using rimo::WallTileList;

namespace {

// The bits name the faces that act as walls: 1 top, 2 left, 4 right, 8 bottom, and 15 for a full
// wall.
WallTile tile(const Rect& full, int bits = 15, WallTile::Limit limit = WallTile::Limit::None) {
    WallTile t;
    t.full = full;
    t.wallBits = bits;
    t.limit = limit;
    return t;
}

// What the sweep left behind. The move is returned too, so that tests can show that a lift or a
// sideways shift changes the rectangle and not the move.
struct SweepResult {
    Rect rect;
    Vec2 move;
    bool horizontal;
    bool vertical;
};

// Sweeps a rectangle from old to old + move against the tiles.
SweepResult sweep(const Rect& old, Vec2 move, const WallTileList& tiles, int stepHeight = 0,
                  Vec2 limit = Vec2::ZERO, rimo::NeighborTileTest neighborsY = nullptr) {
    TileSweep s;
    // Only a pointer is kept, so the list must outlive the sweep; a list written in the call lives
    // until that full expression ends.
    s.tiles = &tiles;
    s.referenceRect = old;
    // With the default of 0 the box climbs no steps, so plain wall tests see only the push-back.
    s.stepHeight = stepHeight;
    s.limit = limit;
    s.neighborsY = neighborsY;
    // The rectangle goes in already moved; the sweep only corrects it against the reference.
    Rect rect(old.origin + move, old.size);
    rimo::pushBackRectFromTiles(rect, move, s);
    return {rect, move, s.horizontalCorrection, s.verticalCorrection};
}

} // namespace

TEST(TileWallSweep, WallsStopTheRectangleAtTheirFace) {
    const Rect old(0, 0, 8, 8);
    const Rect wall(10, 0, 32, 32);
    // The wall rectangle spans x 10.6 to 41.4. Moved by 4, the box reaches 12 and is set back to x
    // 2, its right edge at 10. Moved by 36, it reaches 44, beyond the far face, and returns to
    // where it started.
    struct Case {
        const char* name;
        Rect old;
        Vec2 move;
        int bits;
        Vec2 expected;
        bool horizontal;
    } cases[] = {
        {"full wall: right edge snapped to its left face", old, Vec2(4, 0), 15, Vec2(2, 0), true},
        {"passed right through: back to the reference edge", old, Vec2(36, 0), 15, Vec2(0, 0), true},
        {"left face only, from the left", old, Vec2(4, 0), 2, Vec2(2, 0), true},
        {"left face only, from the right", Rect(44, 0, 8, 8), Vec2(-4, 0), 2, Vec2(40, 0), false},
        {"left face only, reference 2.2 past the face", Rect(4.3f, 0, 8, 8), Vec2(2, 0), 2, Vec2(6.3f, 0), false},
        {"right face only, from the right", Rect(44, 0, 8, 8), Vec2(-4, 0), 4, Vec2(42, 0), true},
        {"standing still inside an ordinary wall", Rect(12, 0, 8, 8), Vec2(0, 0), 15, Vec2(12, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SweepResult r = sweep(c.old, c.move, {tile(wall, c.bits)});
        EXPECT_NEAR(r.rect.origin.x, c.expected.x, 1e-4);
        EXPECT_NEAR(r.rect.origin.y, c.expected.y, 1e-4);
        EXPECT_EQ(r.horizontal, c.horizontal);
        EXPECT_FALSE(r.vertical);
    }
}

TEST(TileWallSweep, FloorsAndCeilingsStopTheYPass) {
    // The floor's top is at 0 and the ceiling's bottom at 40. A box 8 high that rises from 30 to
    // 36 therefore ends at 40 - 8 = 32.
    const WallTileList tiles{tile(Rect(0, -32, 64, 32)), tile(Rect(0, 40, 64, 32))};
    // Falling 6 onto the floor from 2 above it; rising 6 into the ceiling from 2 below it.
    SweepResult down = sweep(Rect(4, 2, 8, 8), Vec2(0, -6), tiles);
    EXPECT_EQ(down.rect.origin, Vec2(4, 0));
    EXPECT_TRUE(down.vertical);
    SweepResult up = sweep(Rect(4, 30, 8, 8), Vec2(0, 6), tiles);
    EXPECT_EQ(up.rect.origin, Vec2(4, 32));
    EXPECT_TRUE(up.vertical);
    EXPECT_FALSE(up.horizontal);
    // Bottom face only: landing on it from above passes through it.
    SweepResult onBottomFace = sweep(Rect(4, 2, 8, 8), Vec2(0, -6), {tile(Rect(0, -32, 64, 32), 8)});
    // Nothing stops the box, so it keeps its whole fall: 2 - 6 = -4.
    EXPECT_EQ(onBottomFace.rect.origin, Vec2(4, -4));
}

TEST(TileWallSweep, WalkingObjectsClimbLowSteps) {
    // A tile whose top is 5 above the rectangle's bottom.
    const WallTileList tiles{tile(Rect(10, -27, 32, 32))};
    const Rect old(0, 0, 8, 16);
    // The step of 4.4 is within the step height of 8, but limit.x caps the lift at 3 for one call.
    // The remaining 2 pixels are left for later calls, and until then the wall still holds x back.
    SweepResult climb = sweep(old, Vec2(4, 0), tiles, 8, Vec2(3, 0));
    // step = 4.4, lifted by min(3, 5) this call; x still pushed back to the face.
    EXPECT_NEAR(climb.rect.origin.x, 2, 1e-4);
    EXPECT_NEAR(climb.rect.origin.y, 3, 1e-4);
    EXPECT_TRUE(climb.horizontal);
    EXPECT_TRUE(climb.vertical);
    // The lift goes into the rectangle only; the move keeps its y of 0.
    EXPECT_EQ(climb.move.y, 0);

    // A tile above the hit one: no step.
    auto tileAbove = [](const WallTile&, const Rect&, bool& above, bool& below) {
        above = true;
        below = false;
    };
    // The same sweep as the climb except for the neighbour test, so the tile above is what blocks
    // the step. Without such a test, as in the climb, the step is taken.
    SweepResult blocked = sweep(old, Vec2(4, 0), tiles, 8, Vec2(3, 0), tileAbove);
    EXPECT_EQ(blocked.rect.origin, Vec2(2, 0));
    EXPECT_FALSE(blocked.vertical);

    // Higher than the step height: no step.
    SweepResult tooHigh = sweep(old, Vec2(4, 0), tiles, 4, Vec2(3, 0));
    // The step measures 4.4 from the wall rectangle's top, just over the 4 allowed.
    EXPECT_EQ(tooHigh.rect.origin, Vec2(2, 0));
}

TEST(TileWallSweep, RisingObjectsSlipPastACeilingCorner) {
    // Rising by 4 under a tile whose wall rectangle starts 2.4 left of the box's right edge: the box is
    // pushed down to the tile's bottom and, when nothing lies left of the tile, shifted left by at most
    // limit.y towards clearing the corner (2.4 + 0.6).
    const WallTileList tiles{tile(Rect(5, 10, 32, 32))};
    // Repeats one rise with two switches, so a difference in the results comes from the switch
    // alone. The flag tileLeft is captured by value because the neighbour test is stored in the
    // sweep.
    auto rise = [&tiles](bool noVerticalAxisStep, bool tileLeft) {
        TileSweep s;
        s.tiles = &tiles;
        s.referenceRect = Rect(0, 0, 8, 8);
        s.stepHeight = 8;
        s.limit = Vec2(0, 2);
        s.noVerticalAxisStep = noVerticalAxisStep;
        s.neighborsX = [tileLeft](const WallTile&, const Rect&, bool& left, bool& right) {
            left = tileLeft;
            right = false;
        };
        // Has to equal the reference rectangle plus the move, as in sweep(): the sweep does not
        // apply the move itself.
        Rect rect(0, 4, 8, 8);
        Vec2 move(0, 4);
        rimo::pushBackRectFromTiles(rect, move, s);
        return SweepResult{rect, move, s.horizontalCorrection, s.verticalCorrection};
    };
    const SweepResult slipped = rise(false, false);
    // Clearing the corner takes 2.4 + 0.6 = 3 pixels, but limit.y allows 2 in one call, so the box
    // is still 1 pixel under the tile afterwards.
    EXPECT_NEAR(slipped.rect.origin.x, -2, 1e-4);
    EXPECT_NEAR(slipped.rect.origin.y, 2, 1e-4);
    EXPECT_TRUE(slipped.horizontal);
    EXPECT_TRUE(slipped.vertical);
    EXPECT_EQ(slipped.move, Vec2(0, 4));
    // Sideways steps switched off, or a tile beside the hit one: only the push down.
    for (const SweepResult& r : {rise(true, false), rise(false, true)}) {
        EXPECT_NEAR(r.rect.origin.x, 0, 1e-4);
        EXPECT_NEAR(r.rect.origin.y, 2, 1e-4);
        EXPECT_FALSE(r.horizontal);
        EXPECT_TRUE(r.vertical);
    }
}

TEST(TileWallSweep, LimitTilesStopWhateverTheMove) {
    const WallTileList tiles{tile(Rect(-32, 0, 32, 100), 15, WallTile::Limit::Left)};
    // The old position is chosen so that the moved box is at x -1 each time, 1 pixel into the
    // tile. Moving in, moving out or standing still, it ends at 0, while an ordinary wall leaves a
    // box that stands still inside it alone.
    for (float dx : {-3.0f, 1.0f, 0.0f}) {
        SCOPED_TRACE(dx);
        SweepResult r = sweep(Rect(-1 - dx, 10, 8, 8), Vec2(dx, 0), tiles);
        EXPECT_EQ(r.rect.origin, Vec2(0, 10));
        EXPECT_TRUE(r.horizontal);
    }
}

TEST(TileWallProbes, PushBackAlongOneAxis) {
    const WallTileList tiles{tile(Rect(-22, 0, 32, 32))};
    // The last argument is the sign of the movement along the axis. Moving left into the tile, the
    // box is pushed right by 10 - 8 = 2, up to the full face; without a direction there is no
    // push.
    EXPECT_FLOAT_EQ(rimo::getTileListPushBackX(Rect(8, 0, 8, 8), tiles, -1), 2);
    EXPECT_FLOAT_EQ(rimo::getTileListPushBackX(Rect(8, 0, 8, 8), tiles, 0), 0);
    EXPECT_FLOAT_EQ(rimo::getTileListPushBackX(Rect(8, 0, 8, 8), {}, -1), 0);
    // Written as the function works, from the wall rectangle's top at 31.4 plus the inset, so that
    // float rounding agrees; the sum is 2.
    EXPECT_FLOAT_EQ(rimo::getTileListPushBackY(Rect(-10, 30, 8, 8), tiles, -1), 31.4f - 30 + 0.6f);
}

TEST(TileWallProbes, SnapOntoSurfacesLessThanInsetAway) {
    const WallTileList floor{tile(Rect(0, -32, 32, 32))};
    const WallTileList wall{tile(Rect(20, 0, 32, 32))};
    // The offset is what to subtract to lie flush: 0.3 above the floor gives y 0.3, and a right
    // edge at 20.4 against a wall at 20 gives x 0.4. From 0.6 on there is no snap.
    struct Case {
        const char* name;
        Rect rect;
        const WallTileList* tiles;
        bool topView;
        bool found;
        Vec2 offset;
    } cases[] = {
        {"0.3 above a floor", Rect(4, 0.3f, 8, 8), &floor, false, true, Vec2(0, 0.3f)},
        {"0.7 above a floor", Rect(4, 0.7f, 8, 8), &floor, false, false, Vec2::ZERO},
        {"top view", Rect(4, 0.3f, 8, 8), &floor, true, false, Vec2::ZERO},
        {"0.4 into a wall on the right", Rect(12.4f, 4, 8, 8), &wall, false, true, Vec2(0.4f, 0)},
        {"0.6 into a wall", Rect(12.6f, 4, 8, 8), &wall, false, false, Vec2::ZERO},
        {"not touching", Rect(11, 4, 8, 8), &wall, false, false, Vec2::ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, which shows that the offset is reset to zero when
        // nothing is found.
        Vec2 offset(9, 9);
        EXPECT_EQ(rimo::getTileSnapOffset(c.rect, offset, *c.tiles, c.rect, c.topView, false), c.found);
        EXPECT_NEAR(offset.x, c.offset.x, 1e-5);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-5);
    }
    // A floor with only its top as wall: only when the reference bottom was at most 1.6 below its top.
    const WallTileList topOnly{tile(Rect(0, -32, 32, 32), 1)};
    Vec2 offset;
    // The tested rectangle stays 0.3 above the floor in all three calls; only the reference
    // changes, to 1.5, 1.7 and 2.1 below the floor's top.
    EXPECT_TRUE(rimo::getTileSnapOffset(Rect(4, 0.3f, 8, 8), offset, topOnly, Rect(4, -1.5f, 8, 8), false, false));
    EXPECT_FALSE(rimo::getTileSnapOffset(Rect(4, 0.3f, 8, 8), offset, topOnly, Rect(4, -1.7f, 8, 8), false, false));
    EXPECT_FALSE(rimo::getTileSnapOffset(Rect(4, 0.3f, 8, 8), offset, topOnly, Rect(4, -2.1f, 8, 8), false, false));
}

TEST(TileWallEscape, BuriedRectanglesLeaveOnTheirFreeSide) {
    const WallTile floor = tile(Rect(0, 0, 32, 32));
    // True means that the rectangle is free at the end, which includes one that was never buried.
    // On false it stays where it was. Under the ceiling the box has to go down to 32: a floor with
    // its top at 30 leaves room for that, one at 34 does not.
    struct Case {
        const char* name;
        WallTileList tiles;
        Rect rect;
        bool freed;
        Vec2 expected;
    } cases[] = {
        {"lower half in a floor: up onto it", {floor}, Rect(4, 28, 8, 8), true, Vec2(4, 32)},
        {"nothing buried", {floor}, Rect(4, 40, 8, 8), true, Vec2(4, 40)},
        {"upper half in a ceiling, room below", {tile(Rect(0, 40, 32, 32)), tile(Rect(0, -2, 32, 32))},
         Rect(4, 36, 8, 8), true, Vec2(4, 32)},
        {"upper half in a ceiling, floor too close", {tile(Rect(0, 40, 32, 32)), tile(Rect(0, 2, 32, 32))},
         Rect(4, 36, 8, 8), false, Vec2(4, 36)},
        {"upper left and lower right", {tile(Rect(-32, 20, 40, 32)), tile(Rect(16, -20, 32, 32))},
         Rect(4, 8, 16, 16), false, Vec2(4, 8)},
        {"wholly inside", {tile(Rect(0, 0, 64, 64))}, Rect(20, 20, 8, 8), false, Vec2(20, 20)},
        {"a one-sided tile never buries", {tile(Rect(0, 0, 64, 64), 1)}, Rect(20, 20, 8, 8), true, Vec2(20, 20)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy because the function moves the rectangle it is given.
        Rect r = c.rect;
        EXPECT_EQ(rimo::pushOutRectFromBuriedTiles(r, c.tiles), c.freed);
        EXPECT_NEAR(r.origin.x, c.expected.x, 1e-4);
        EXPECT_NEAR(r.origin.y, c.expected.y, 1e-4);
    }
}

TEST(WallLimits, OneSidedEdgesStopOnlyWhatComesFromOutside) {
    // A platform walled only on its top, its top at y 32.
    const WallTileList platform{tile(Rect(0, 0, 32, 32), 1)};
    // The scene move has y pointing down, unlike the boxes: a fall from 36 to 32 is (0, 4). The
    // expected 8 is the lower side of the box, which meets the tile's top face, bit 1 of the tile.
    struct Case {
        const char* name;
        Rect box;
        Rect old;
        Vec2 sceneMove;
        int sides;
    } cases[] = {
        {"standing on it", Rect(4, 32, 8, 8), Rect(4, 32, 8, 8), Vec2(0, 0), 8},
        {"falling onto it", Rect(4, 32, 8, 8), Rect(4, 36, 8, 8), Vec2(0, 4), 8},
        {"jumping up through it", Rect(4, 28, 8, 8), Rect(4, 24, 8, 8), Vec2(0, -4), 0},
        {"sunk 1 into it the frame before", Rect(4, 31, 8, 8), Rect(4, 31, 8, 8), Vec2(0, 1), 0},
        {"3 into it the frame before", Rect(4, 29, 8, 8), Rect(4, 29, 8, 8), Vec2(0, 1), 0},
    };
    // Growing the box makes contact visible: standing at 32 it does not reach the wall rectangle's
    // top at 31.4, but grown down to 31 it does. The old rectangle is passed ungrown, since it
    // decides whether the box came from above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box grown 1 down, as the down probe sees it.
        rimo::WallHitInfo record =
            rimo::makeWallHitInfo(Rect(c.box.origin.x, c.box.origin.y - 1, c.box.size.width, c.box.size.height + 1),
                                  nullptr);
        rimo::updateWallHitInfoBounds(record, c.sceneMove, c.old, platform);
        EXPECT_EQ(rimo::getWallSideBits(record) & 8, c.sides);
        // A one-sided tile that does not stop the box must not be listed as a hit either.
        EXPECT_EQ(record.hitTileWallList.size(), c.sides ? 1u : 0u);
    }
}

TEST(WallLimits, TheOpenSidesOfABoxAreThoseOfARecordNoTileNarrowed) {
    // The probes that meet no tile skip the record: they must read the same sides, also where the open
    // limits' 10000 pixels vanish in the box's floats or the box is not a number.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floats near 1e12 are 65536 apart, so adding 10000 to one gives the same number back. The
    // negative and zero sizes check that the shortcut does not rely on a box having an area.
    const Rect boxes[] = {
        Rect(4, 32, 8, 8),     Rect(-3.5f, 0.25f, 0, 0),  Rect(10, 10, -6, -2),   Rect(1e12f, 1e12f, 8, 8),
        Rect(-1e12f, 5, 1, 1), Rect(0, -1e12f, 2e12f, 1), Rect(inf, 0, 8, 8),     Rect(0, 0, inf, inf),
        Rect(-inf, -inf, 8, 8), Rect(nan, 0, 8, 8),       Rect(0, 0, 3e38f, 3e38f), Rect(16, 16, 1e9f, 1),
    };
    const WallTileList none;
    for (const Rect& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.origin.x << " " << box.origin.y << " " << box.size.width << " "
                                        << box.size.height);
        rimo::WallHitInfo record;
        // The box goes in through the reset, and the update with an empty list then narrows
        // nothing. This is the long way that the shortcut has to match.
        rimo::resetWallHitInfo(record, box, nullptr);
        rimo::updateWallHitInfoBounds(record, Vec2(2, 0), box, none);
        EXPECT_EQ(rimo::getOpenWallSideBits(box), rimo::getWallSideBits(record));
    }
    // Far out the open limits no longer lie beyond the box: every side reads as touched.
    EXPECT_EQ(rimo::getOpenWallSideBits(Rect(1e12f, 1e12f, 8, 8)), 15);
    EXPECT_EQ(rimo::getOpenWallSideBits(Rect(4, 32, 8, 8)), 0);
}

TEST(TileWallEscape, DirectionByBuriedQuarters) {
    // One bit for each quarter of the rectangle, combined into the mask passed to the function.
    enum { UL = 1, UR = 2, LL = 4, LR = 8 };
    // Left quarters give x -1 and right ones 1; upper quarters give y 1 and lower ones -1. Two
    // diagonal quarters or all four give no direction. In the group form a single upper quarter
    // loses its y part unless the object moves in y, while the lower right one keeps it.
    struct Case {
        int quarters;
        bool groupForm;
        bool moveY;
        bool found;
        Vec2 d;
    } cases[] = {
        {UL | UR, false, false, true, Vec2(0, 1)},    {LL | LR, false, false, true, Vec2(0, -1)},
        {UL | LL, false, false, true, Vec2(-1, 0)},   {UR | LR, false, false, true, Vec2(1, 0)},
        {UL | UR | LL, false, false, true, Vec2(-1, 1)}, {UR | LL | LR, false, false, true, Vec2(1, -1)},
        {UL, false, false, true, Vec2(-1, 1)},        {UL, true, false, true, Vec2(-1, 0)},
        {UL, true, true, true, Vec2(-1, 1)},          {UR, true, false, true, Vec2(1, 0)},
        {LR, true, false, true, Vec2(1, -1)},         {UL | LR, false, false, false, Vec2::ZERO},
        {UR | LL, true, true, false, Vec2::ZERO},     {UL | UR | LL | LR, false, false, false, Vec2::ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quarters << (c.groupForm ? " group" : "") << (c.moveY ? " moving y" : ""));
        Vec2 d;
        EXPECT_EQ(rimo::getEscapeDirection(c.quarters, c.groupForm, c.moveY, d), c.found);
        // Without a direction only the return value counts; what d holds then is left open.
        if (c.found) {
            EXPECT_EQ(d, c.d);
        }
    }
}
