// Side push-back from slopes: an object meeting the foot of a slope, walking up it under wall tiles with too
// little head room, fenced by limit tiles, or caught under it; and the lift out of a slope near its higher
// end. Rectangles are in the layer's engine coordinates of the sample's stage (360 pixels high).
//
// The rising slope runs from engine (100, 60) to (200, 160) (y = x - 40), the falling one from (100, 160)
// to (200, 60) (y = 260 - x), its mirror image about x = 150.
#include "SceneFixture.h"

#include <string>
#include <vector>

#include "FixedWallTile.h"
#include "scene/LimitTile.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Slope;

namespace slope_push_back_test {

constexpr float kMargin = 1.0f;

using WallTile = FixedWallTile;

rimo::Tile* limitTile(const char* name, const Rect& rect) {
    rimo::LimitTile* tile = rimo::LimitTile::create(1, rect.size);
    tile->setPosition(rect.origin);
    tile->setName(name);
    return tile;
}

class SlopePushBack : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startSample(), nullptr);
        rising = make(Vec2(100, 300), Vec2(200, 200));
        falling = make(Vec2(100, 200), Vec2(200, 300));
    }
    static Slope* make(Vec2 a, Vec2 b) {
        Slope* slope = Slope::create(a, b, false, false);
        slope->updateWorldSpaceRect();
        return slope;
    }
    static cocos2d::__Array* listOf(const std::vector<rimo::Tile*>& tiles) {
        auto* list = cocos2d::__Array::create();
        for (rimo::Tile* tile : tiles) list->addObject(tile);
        return list;
    }

    Slope* rising = nullptr;
    Slope* falling = nullptr;
};

struct PushCase {
    const char* name;
    bool onRising;
    Rect wall;
    Rect reference; // the wall rectangle when empty
    std::vector<rimo::Tile*> tiles;
    float moveX;
    bool checkLimitTiles;
    bool pushes;
    float pushX;
};

} // namespace slope_push_back_test
using namespace slope_push_back_test;

TEST_F(SlopePushBack, PushesSideways) {
    // Walking right up the rising slope: the object's lower left corner is on the slope at (160, 120),
    // head room L = 30 + 1; tiles over it at x 170..202, their near edge over the slope at y 130.
    const Rect up(160, 120, 20, 30);
    const Rect tooLow(170, 160, 32, 32); // 30.6 of room
    // Room is measured to the tile's wall, 0.6 inside its bottom. 40.6 of room: with its top at the wall,
    // the object's bottom meets the slope at (179.6, 139.6).
    const Rect roomy(170, 170, 32, 32);
    const Rect exact(170, 160.4f, 32, 32); // exactly L
    // The mirror image on the falling slope, walking left.
    const Rect upLeft(120, 120, 20, 30);
    const Rect tooLowLeft(98, 160, 32, 32);
    const PushCase cases[] = {
        // Below the foot, touching the slope with the leading side: the foot holds it as a wall would, the
        // push taking it back out past the foot by the margin.
        {"rising, below the foot", true, Rect(80, 40, 30, 40), {}, {}, 0, false, true, -11},
        {"falling, below the foot", false, Rect(190, 40, 30, 40), {}, {}, 0, false, true, 11},
        {"fully walled tile, too little room", true, up, {}, {WallTile::make(tooLow, 15)}, 2, false, true, -11},
        {"moving left in the scan case", true, up, {}, {WallTile::make(tooLow, 15)}, -2, false, false, 0},
        {"down wall, too little room", true, up, {}, {WallTile::make(tooLow, 8)}, 2, false, false, 0},
        {"left wall, too little room", true, up, {}, {WallTile::make(tooLow, 2)}, 2, false, true, -11},
        {"upper wall only", true, up, {}, {WallTile::make(tooLow, 1)}, 2, false, false, 0},
        {"fully walled tile, room enough", true, up, {}, {WallTile::make(roomy, 15)}, 2, false, true, -1.4f},
        {"down wall, room enough", true, up, {}, {WallTile::make(roomy, 8)}, 2, false, true, -1.4f},
        {"left wall, more room than L", true, up, {}, {WallTile::make(roomy, 2)}, 2, false, false, 0},
        {"left wall, exactly L", true, up, {}, {WallTile::make(exact, 2)}, 2, false, true, -11},
        {"the largest push wins", true, up, {}, {WallTile::make(roomy, 15), WallTile::make(tooLow, 15)}, 2, false,
         true, -11},
        {"falling, fully walled tile", false, upLeft, {}, {WallTile::make(tooLowLeft, 15)}, -2, false, true, 11},
        {"falling, moving right", false, upLeft, {}, {WallTile::make(tooLowLeft, 15)}, 2, false, false, 0},
        // Limit tiles: ignored unless asked for; then the first that pushes decides, without the margin.
        {"limit tile not checked", true, up, {}, {limitTile("limitTileRight", Rect(175, 0, 32, 360))}, 2, false,
         false, 0},
        {"limit tile decides", true, up, {},
         {WallTile::make(tooLow, 15), limitTile("limitTileRight", Rect(175, 0, 32, 360))}, 2, true, true, -5},
        {"lower limit tile", true, up, {}, {limitTile("limitTileDown", Rect(175, 0, 32, 360))}, 2, true, false, 0},
        {"falling, left limit tile", false, upLeft, {}, {limitTile("limitTileLeft", Rect(93, 0, 32, 360))}, -2, true,
         true, 5},
        // Under the slope: the top edge meets it at (150, 110).
        {"under the rising slope", true, Rect(140, 70, 20, 40), {}, {}, 0, false, true, 11},
        {"under the falling slope", false, Rect(140, 70, 20, 40), {}, {}, 0, false, true, -11},
        // The reference lies left of the rising slope's foot: back out to the left of it.
        {"under, reference left of the foot", true, Rect(75, 20, 30, 40), Rect(60, 0, 30, 40), {}, 0, false, true,
         -7},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        Slope* slope = c.onRising ? rising : falling;
        Rect wall = c.wall;
        Rect reference = c.reference.size.width > 0 ? c.reference : c.wall;
        float pushX = 99.0f;
        EXPECT_EQ(slope->checkPushBackX(c.checkLimitTiles, wall, reference, listOf(c.tiles), c.moveX, pushX, kMargin),
                  c.pushes);
        // The tile's wall lies 0.6 inside it: a few float steps of rounding.
        EXPECT_NEAR(pushX, c.pushX, 1e-4f);
    }
}

TEST_F(SlopePushBack, AnObjectAsHighAsTheGapAtTheUpperEndWalksOn) {
    // With the margin of the wall sweep (0.1): an object 30 high standing 0.1 above the rising slope's upper
    // end (200, 160) walks right past it under tiles whose bottoms are 30 above the end. Its top reaches 0.1
    // into them, which walls tolerate; measured to the tiles' edges the room would be 30 against the 30.1 it
    // asks for, and it would be pushed back by 1.2 every frame, stuck at the end.
    Rect wall(181, 160.1f, 20, 30);
    Rect reference(179, 160.1f, 20, 30);
    float pushX = 99.0f;
    EXPECT_FALSE(rising->checkPushBackX(false, wall, reference,
                                        listOf({WallTile::make(Rect(168, 190, 32, 32), 15),
                                                WallTile::make(Rect(200, 190, 32, 32), 15)}),
                                        2, pushX, 0.1f));
    EXPECT_EQ(pushX, 0.0f);
    // 0.7 lower, the tiles leave 29.9 to their walls: at the end the object's bottom would have to be at
    // 159.8, where the slope is at x 199.8; back by its right edge's overshoot (201 - 199.8) and the margin.
    EXPECT_TRUE(rising->checkPushBackX(false, wall, reference,
                                       listOf({WallTile::make(Rect(168, 189.3f, 32, 32), 15),
                                               WallTile::make(Rect(200, 189.3f, 32, 32), 15)}),
                                       2, pushX, 0.1f));
    EXPECT_NEAR(pushX, -1.3f, 1e-4f);
}

TEST_F(SlopePushBack, ALinkAtTheFootCarriesTheObjectOnInstead) {
    Slope* before = make(Vec2(0, 300), Vec2(100, 300));
    rising->setConnectStartSlope(before, true);
    Rect wall(80, 40, 30, 40);
    Rect up(160, 120, 20, 30);
    float pushX = 0;
    EXPECT_FALSE(rising->checkPushBackX(false, wall, wall, nullptr, 0, pushX, kMargin));
    EXPECT_FALSE(rising->checkPushBackX(false, up, up, listOf({WallTile::make(Rect(170, 160, 32, 32), 15)}), 2,
                                        pushX, kMargin));
}

TEST_F(SlopePushBack, LiftsOutNearTheHigherEnd) {
    struct Case {
        const char* name;
        bool onRising;
        Rect wall;
        bool lifts;
        float pushY;
    };
    const Case cases[] = {
        // The bottom crosses the slope and so does the side over its higher part, at y 130.
        {"rising", true, Rect(150, 120, 20, 40), true, 11},
        {"falling", false, Rect(130, 120, 20, 40), true, 11},
        {"centre below the slope", true, Rect(150, 95, 20, 30), false, 0},
        // The higher side stays above the slope.
        {"only the lower side in the slope", true, Rect(100, 70, 60, 45), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect wall = c.wall;
        float pushY = 99.0f;
        EXPECT_EQ((c.onRising ? rising : falling)->checkPushBackY(wall, 0, pushY, kMargin), c.lifts);
        EXPECT_FLOAT_EQ(pushY, c.pushY);
    }
    Rect none;
    float untouched = 99.0f;
    float pushX = 99.0f;
    EXPECT_FALSE(rising->checkPushBackY(none, 0, untouched, kMargin));
    EXPECT_FALSE(rising->checkPushBackX(false, none, none, nullptr, 2, pushX, kMargin));
    EXPECT_EQ(untouched, 99.0f);
    EXPECT_EQ(pushX, 99.0f);
}
