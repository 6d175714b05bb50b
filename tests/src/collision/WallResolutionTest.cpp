/*
 * Moves boxes against lists of wall tiles and checks where they end and which hit flags are
 * raised. Each test goes through resolve, which turns a scene move into an engine rectangle, runs
 * the resolution and gathers the results. Hand-computed cases pin exact landings, buried starts
 * and very long moves, and a seeded random run then checks the general rule that a box starting
 * clear of the walls does not end inside one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision/WallResolution.h"
#include "system/Random.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::TileWallResolution;
using rimo::WallHitInfo;
using rimo::WallTile;
using rimo::WallTileList;

namespace {

// Only the full rectangle is set; the tests count on such a tile being solid over all of it.
WallTile tile(const Rect& full) {
    WallTile t;
    t.full = full;
    return t;
}

// Position is the box's lower-left corner, since it is read from the record's boundMin.
struct Resolved {
    Vec2 position;
    bool buried;
    bool horizontal;
    bool vertical;
};

// Resolves a box that was at old and moved by the scene move (y down) against the tiles.
Resolved resolve(const Rect& old, const Vec2& sceneMove, const WallTileList& tiles, bool buried = false) {
    // The scene's y points down and the engine's up, so y is negated: a box at y 40 with a scene
    // move of 20 is placed at 20.
    const Rect moved(old.origin + Vec2(sceneMove.x, -sceneMove.y), old.size);
    // The record starts at the already moved place; the old rectangle goes in separately so that
    // the path between them can be checked.
    WallHitInfo record = rimo::makeWallHitInfo(moved, nullptr);
    TileWallResolution res;
    res.tiles = &tiles;
    res.oldGroupRect = old;
    // This flag works both ways: it says whether the box was already marked as buried, and
    // afterwards holds the new answer.
    res.buriedInWall = buried;
    rimo::resolveWallHitInfoOnTiles(record, sceneMove, res);
    return {record.boundMin, res.buriedInWall, res.horizontalHit, res.verticalHit};
}

} // namespace

// A hit flag means the move was cut short. Falling 8 from y 40 ends exactly on the floor at 32
// with no flag, while falling 20 would reach 20, is held at 32 and raises the vertical one.
TEST(WallResolution, HandComputedMovesAgainstTiles) {
    const WallTileList floor{tile(Rect(0, 0, 32, 32))};
    const WallTileList wall{tile(Rect(32, 0, 32, 64))};
    const WallTileList corner{tile(Rect(0, 0, 64, 32)), tile(Rect(64, 0, 32, 96))};
    const WallTileList gap{tile(Rect(0, 0, 32, 32)), tile(Rect(64, 0, 32, 32))};
    struct Case {
        const char* name;
        const WallTileList* tiles;
        Rect old;
        Vec2 sceneMove;
        Vec2 expected;
        bool horizontal, vertical;
    } cases[] = {
        {"dropped onto a floor: lands on its top edge", &floor, Rect(4, 40, 8, 8), Vec2(0, 20), Vec2(4, 32), false,
         true},
        {"landing exactly on the floor edge", &floor, Rect(4, 40, 8, 8), Vec2(0, 8), Vec2(4, 32), false, false},
        {"walking into a wall: stops at its face", &wall, Rect(20, 8, 8, 8), Vec2(10, 0), Vec2(24, 8), true, false},
        {"walking away from a wall", &wall, Rect(24, 8, 8, 8), Vec2(-10, 0), Vec2(14, 8), false, false},
        {"into the corner of floor and wall", &corner, Rect(50, 40, 8, 8), Vec2(10, 10), Vec2(56, 32), true, true},
        {"passing just over the wall's top", &corner, Rect(70, 96, 8, 8), Vec2(-10, 0), Vec2(60, 96), false,
         false},
        {"a narrow box falls through a one-tile gap", &gap, Rect(44, 40, 8, 8), Vec2(0, 30), Vec2(44, 10), false,
         false},
        {"a wide box lands across the gap", &gap, Rect(28, 40, 40, 8), Vec2(0, 30), Vec2(28, 32), false, true},
        {"very fast fall: no tunnelling", &floor, Rect(4, 40, 8, 8), Vec2(0, 5000), Vec2(4, 32), false, true},
        {"very fast walk: no tunnelling", &wall, Rect(20, 8, 8, 8), Vec2(5000, 0), Vec2(24, 8), true, false},
        {"buried in a floor's top: freed upwards", &floor, Rect(4, 28, 8, 8), Vec2(0, 0), Vec2(4, 32), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Resolved r = resolve(c.old, c.sceneMove, *c.tiles);
        EXPECT_NEAR(r.position.x, c.expected.x, 1e-3);
        EXPECT_NEAR(r.position.y, c.expected.y, 1e-3);
        EXPECT_EQ(r.horizontal, c.horizontal);
        EXPECT_EQ(r.vertical, c.vertical);
        // This holds for the last row too: it starts 4 deep in the floor but gets out at the top.
        EXPECT_FALSE(r.buried);
    }
}

TEST(WallResolution, BuriedStartsThatCannotBeFreed) {
    const WallTileList solid{tile(Rect(0, 0, 64, 64))};
    // Not yet marked: the old box plus the per-axis push-back (none without a move); then marked.
    Resolved first = resolve(Rect(20, 20, 8, 8), Vec2(0, 0), solid);
    EXPECT_EQ(first.position, Vec2(20, 20));
    EXPECT_TRUE(first.buried);
    // Already marked: back to the old box whatever the move.
    Resolved again = resolve(Rect(20, 20, 8, 8), Vec2(3, 0), solid, true);
    // The move of 3 would have given x 23, so staying at 20 shows that it was dropped.
    EXPECT_EQ(again.position, Vec2(20, 20));
    EXPECT_TRUE(again.buried);
}

TEST(WallResolution, ASpeckWithAHugeMoveEndsInBoundedTime) {
    const WallTileList wall{tile(Rect(32, -1000, 32, 2000))};
    // 256 sub-steps of under a tile each: stopped at the wall.
    const Resolved stopped = resolve(Rect(0, 0, 0.01f, 0.01f), Vec2(5000, 0), wall);
    // 5000 pixels over 256 sub-steps is about 19.5 each, less than the 32-pixel wall, so no step
    // can jump over it.
    EXPECT_NEAR(stopped.position.x, 32.0f - 0.01f, 1e-3);
    // Ten million pixels in one frame still takes only 256 sub-steps (this once hung the frame).
    const Resolved far = resolve(Rect(0, 0, 0.01f, 0.01f), Vec2(1e7f, 0), wall);
    // Here a sub-step is about 39000 pixels, far longer than the wall is thick, so the end
    // position is not pinned, only that it is finite.
    EXPECT_TRUE(std::isfinite(far.position.x));
}

// Random boxes with random moves against a random tile map never end inside a full-wall tile.
TEST(WallResolution, RandomMovesNeverEndInsideAWall) {
    // A fixed seed repeats the same maps and boxes; adding or removing a draw changes all later
    // cases.
    rimo::srand(24);
    const int kColumns = 16, kRows = 12;
    const float kTile = 32.0f;
    auto uniform = [](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(rimo::rand()) / static_cast<float>(rimo::RandMax);
    };
    int cases = 0;
    for (int map = 0; map < 40; ++map) {
        WallTileList tiles;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                if (rimo::rand() % 4 == 0) tiles.push_back(tile(Rect(x * kTile, y * kTile, kTile, kTile)));
        for (int n = 0; n < 100; ++n) {
            const Size size(uniform(2, 40), uniform(2, 40));
            const Rect old(Vec2(uniform(0, kColumns * kTile), uniform(0, kRows * kTile)), size);
            // A box that starts in a wall may rightly stay there, as the buried cases show, so it
            // is left out.
            if (rimo::checkHitTileList(old, tiles)) continue;
            // Up to 3000 pixels a frame: 256 sub-steps of any box stay shorter than a tile.
            const float reach = n % 2 ? 300.0f : 3000.0f;
            const Vec2 move(uniform(-reach, reach), uniform(-reach, reach));
            const Resolved r = resolve(old, move, tiles);
            const Rect end(r.position, size);
            ++cases;
            for (const WallTile& t : tiles) {
                const Rect w = t.wallRect();
                // The comparisons are strict and have no tolerance: a box ending at x 32 may touch
                // a tile that begins there, but any real overlap fails.
                const bool overlaps = end.getMaxX() > w.getMinX() && w.getMaxX() > end.getMinX() &&
                                      end.getMaxY() > w.getMinY() && w.getMaxY() > end.getMinY();
                ASSERT_FALSE(overlaps) << "map " << map << " box " << old.origin.x << "," << old.origin.y << " "
                                       << size.width << "x" << size.height << " move " << move.x << ","
                                       << move.y << " ended at " << end.origin.x << "," << end.origin.y
                                       << " inside tile " << t.full.origin.x << "," << t.full.origin.y;
            }
        }
    }
    // Skipped starts are not counted, so this makes sure that enough of the 4000 tries were really
    // resolved.
    EXPECT_GT(cases, 1000);
}
