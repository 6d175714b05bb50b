// The tile wall sweep with a slope among its candidates: a tile the slope runs onto at its upper end is
// walked onto, and after the tiles the slope pushes the rectangle back sideways (margin 0.1).
//
// Engine coordinates of the sample's stage (360 high). The rising slope runs from (100, 60) to (200, 160),
// y = x - 40. The box is 20 x 30 and its slope-check area is the box itself.
#include "../scene/SceneFixture.h"

#include <cmath>
#include <vector>

#include "../scene/FixedWallTile.h"
#include "collision/TileWallSweep.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Slope;

namespace tile_wall_sweep_slopes_test {

// The y of a 32 x 32 tile whose wall rectangle's top is exactly at top (0.6 is not exact in floats).
float tileYForWallTop(float top) {
    float y = top - 32.0f + 0.6f;
    for (int i = 0; i < 16; ++i) {
        rimo::WallTile t;
        t.full = Rect(0, y, 32, 32);
        const float m = t.wallRect().getMaxY();
        if (m == top) break;
        y = std::nextafter(y, m < top ? 1e9f : -1e9f);
    }
    return y;
}

class TileWallSweepSlopes : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startSample(), nullptr);
        // The sample's player, of the player group.
        mover = play->findObject(1);
        ASSERT_NE(mover, nullptr);
        slope = Slope::create(Vec2(100, 300), Vec2(200, 200), false, false);
        slope->updateWorldSpaceRect();
        ASSERT_EQ(slope->getWorldEnd(), Vec2(200, 160));
    }

    struct Result {
        Rect rect;
        bool horizontal;
        bool vertical;
    };
    // Sweeps a box from old by move against the tiles, with the slope or without it.
    Result sweep(const Rect& old, Vec2 move, const std::vector<FixedWallTile*>& tiles, bool withSlope = true) {
        rimo::WallTileList list;
        for (FixedWallTile* tile : tiles) {
            rimo::WallTile wall;
            wall.full = tile->convertToLayerSpaceRect();
            wall.wallBits = tile->getWallBit();
            wall.tile = tile;
            list.push_back(wall);
        }
        auto* slopes = cocos2d::__Array::create();
        slopes->addObject(slope);
        rimo::TileSweep s;
        s.tiles = &list;
        s.referenceRect = old;
        if (withSlope) {
            s.slopes = slopes;
            s.excludedSlopes = cocos2d::__Array::create();
            s.object = mover;
            s.areaRect = Rect(Vec2::ZERO, old.size);
        }
        Rect rect(old.origin + move, old.size);
        rimo::pushBackRectFromTiles(rect, move, s);
        return {rect, s.horizontalCorrection, s.verticalCorrection};
    }

    rimo::Object* mover = nullptr;
    Slope* slope = nullptr;
};

} // namespace tile_wall_sweep_slopes_test
using namespace tile_wall_sweep_slopes_test;

TEST_F(TileWallSweepSlopes, ATileTheSlopeRunsOntoIsWalkedOnto) {
    // The tile's wall rectangle (its rectangle 0.6 in on every side) has its upper left corner on the
    // slope's upper end. A box moving right by 4 from (178, 150) meets it at its old height.
    FixedWallTile* onward = FixedWallTile::make(Rect(200.0f - 0.6f, tileYForWallTop(160), 32, 32), 15);
    rimo::WallTile probe;
    probe.full = onward->convertToLayerSpaceRect();
    ASSERT_EQ(probe.wallRect().getMinX(), 200.0f);
    ASSERT_EQ(probe.wallRect().getMaxY(), 160.0f);
    const Rect old(178, 150, 20, 30);
    // Without the slope the tile stops the box at its face: 199.4 - 20.
    const Result stopped = sweep(old, Vec2(4, 0), {onward}, false);
    EXPECT_NEAR(stopped.rect.origin.x, 179.4f, 1e-4f);
    EXPECT_TRUE(stopped.horizontal);
    // With it the tile continues the slope and is skipped; nothing else moves the box.
    const Result walked = sweep(old, Vec2(4, 0), {onward});
    EXPECT_EQ(walked.rect.origin, Vec2(182, 150));
    EXPECT_FALSE(walked.horizontal);
    EXPECT_FALSE(walked.vertical);
}

TEST_F(TileWallSweepSlopes, ABoxWalksOffTheUpperEndOntoATileUnderALowCeiling) {
    // Standing 0.1 above the upper end, the box walks right by 2 onto the tile beyond it (top 160) under
    // tiles whose bottoms are 30 above the end: as high as the box, which reaches 0.1 into them.
    const std::vector<FixedWallTile*> tiles = {FixedWallTile::make(Rect(200, 128, 32, 32), 15),
                                               FixedWallTile::make(Rect(168, 190, 32, 32), 15),
                                               FixedWallTile::make(Rect(200, 190, 32, 32), 15)};
    const Result r = sweep(Rect(179, 160.1f, 20, 30), Vec2(2, 0), tiles);
    EXPECT_EQ(r.rect.origin, Vec2(181, 160.1f));
    EXPECT_FALSE(r.horizontal);
    EXPECT_FALSE(r.vertical);
}

TEST_F(TileWallSweepSlopes, ABoxMeetingTheSlopesSideIsPushedBack) {
    struct Case {
        const char* name;
        Rect old;
        Vec2 move;
        float x; // where the box ends
    };
    const Case cases[] = {
        // Below the foot, over it: its right edge crosses the slope, whose foot holds it back 0.1 short.
        {"into the foot", Rect(71, 40, 30, 40), Vec2(4, 0), 69.9f},
        // Under the slope, coming from left of the foot: back out to 1 + 0.1 left of the foot.
        {"under the slope", Rect(60, 0, 30, 40), Vec2(15, 0), 68.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = sweep(c.old, c.move, {});
        EXPECT_NEAR(r.rect.origin.x, c.x, 1e-4f);
        EXPECT_EQ(r.rect.origin.y, c.old.origin.y);
        EXPECT_TRUE(r.horizontal);
        EXPECT_FALSE(r.vertical);
    }
}
