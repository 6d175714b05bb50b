// Taking a moved rectangle back out of the tile walls it ran into, and the small tile tests around it.
//
// Space: the layer's engine coordinates (x right, y up). A tile's full rectangle is where it is drawn; its
// wall rectangle is that shrunk by 0.6 on every side, so a rectangle must reach more than 0.6 into a tile
// before it counts as inside. Wall bits: 1 upper face, 2 left, 4 right, 8 lower; 15 a wall on every side.
//
// The sweep goes axis by axis: along x with the rectangle at its new x and its old y, then along y with the
// corrected x and the new y. A face that is a wall on one side only blocks only what came from that side
// (judged against the reference rectangle, where the object was before its move, by the one-way edge rule
// of collision/OneWayEdge.h). A rectangle that went right through a tile in one go is put back at its
// reference edge. A walking object may climb (or duck under) a step no higher than its step height instead
// of stopping.
#pragma once

#include <functional>
#include <vector>

#include "base/Array.h"
#include "collision/WallHitInfo.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
}

namespace rimo {

class Object;
class Slope;
class Tile;

// A candidate wall tile as the sweep sees it. The caller has already dropped the tiles that do not
// apply to the moving object (limit tiles of other objects, tile groups it does not collide with).
struct WallTile {
    enum class Limit { None, Left, Right, Up, Down, Other };

    cocos2d::Rect full;
    int wallBits = 15;
    // A limit tile stops the object at its face whatever the move; None for an ordinary tile.
    Limit limit = Limit::None;
    // Column and row in the layer (rows count downwards).
    int tileX = 0;
    int tileY = 0;
    // The tile itself, for the lists of touched tile walls; never used by the sweep.
    Tile* tile = nullptr;

    cocos2d::Rect wallRect() const;
};

using WallTileList = std::vector<WallTile>;

// Whether the tile's layer has another wall tile next to it: (above, below) for the y test, (left,
// right) for the x test. The rectangle is the tile's wall rectangle.
using NeighborTileTest = std::function<void(const WallTile& tile, const cocos2d::Rect& rect, bool& before, bool& after)>;

struct TileSweep {
    // Bounds a climbing step's lift per call (x) and a sideways step's shift (y).
    cocos2d::Vec2 limit;
    // Where the object was before the move.
    cocos2d::Rect referenceRect;
    const WallTileList* tiles = nullptr;
    // The largest step that may be climbed; 0 or less: no steps.
    int stepHeight = 0;
    // No sideways step in the y pass.
    bool noVerticalAxisStep = false;
    NeighborTileTest neighborsY;
    NeighborTileTest neighborsX;
    // The candidate slopes (null: none): a tile a slope runs onto at its upper end is walked onto, and
    // after the tiles each slope not excluded pushes the rectangle back sideways (x pass) or lifts it out
    // (y pass). The moving object and the excluded slopes (those it is passing through) must be given
    // whenever there are slopes.
    cocos2d::__Array* slopes = nullptr;
    cocos2d::__Array* excludedSlopes = nullptr;
    Object* object = nullptr;
    // The object's slope-check rectangle placed relative to this rectangle (its origin the offset of the
    // rectangle within it); zero when the object has no point for this area, which turns the side push off.
    cocos2d::Rect areaRect;

    // Out: the x pass moved the rectangle along x, or the y pass stepped sideways.
    bool horizontalCorrection = false;
    // Out: the y pass moved the rectangle along y, or the x pass stepped up or down.
    bool verticalCorrection = false;
};

// The two-axis sweep: corrects rect (at its new position, having moved by move) in place. A step taken
// along x sets move.y to 0.
void pushBackRectFromTiles(cocos2d::Rect& rect, cocos2d::Vec2& move, TileSweep& sweep);
// Sweeps the record's rectangle (boundMin, size) and moves its bounds by the correction; the centre and
// the limits stay.
void pushBackWallHitInfoFromTiles(WallHitInfo& info, cocos2d::Vec2& move, TileSweep& sweep);

// Adds to touched every slope of the list (up to its first null entry) that the record's box grown by 0.6
// on every side meets, each slope once.
void collectTouchedSlopes(const WallHitInfo& record, cocos2d::__Array* slopes, cocos2d::__Array* touched);

// Whether rect meets the wall rectangle of any tile.
bool checkHitTileList(const cocos2d::Rect& rect, const WallTileList& tiles);
// Whether rect meets any tile's full rectangle grown by 1 in width and height.
bool checkHitTileListWide(const cocos2d::Rect& rect, const WallTileList& tiles);
// Whether rect moved down by amount meets the wall rectangle of any tile.
bool checkHitTileListLowered(const cocos2d::Rect& rect, const WallTileList& tiles, float amount);
// How far rect must go back along one axis to leave the tiles it moved into; 0 for none.
float getTileListPushBackX(const cocos2d::Rect& rect, const WallTileList& tiles, float moveX);
float getTileListPushBackY(const cocos2d::Rect& rect, const WallTileList& tiles, float moveY);
// A surface less than 0.6 away: the offset to subtract from rect to put its bottom on a floor or its side
// against a wall. No vertical snap in a top-view game or with noVertical. False when none was found.
bool getTileSnapOffset(const cocos2d::Rect& rect, cocos2d::Vec2& offset, const WallTileList& tiles,
                       const cocos2d::Rect& reference, bool topView, bool noVertical);
// The node's bounds offset by its parent's position; the centre is floored.
void getObjectWallBounds(const cocos2d::Node* node, cocos2d::Vec2& center, cocos2d::Vec2& boundMin,
                         cocos2d::Vec2& boundMax);

// A record of the rectangle: bounds, size, unfloored centre, limits as initHit leaves them.
WallHitInfo makeWallHitInfo(const cocos2d::Rect& r, Object* object);
// The same made in place (the quad stays; the tile-wall list keeps its storage), for a record used again.
void resetWallHitInfo(WallHitInfo& info, const cocos2d::Rect& r, Object* object);

// Frees a rectangle buried in full-wall tiles on the side its free quarters face. False, with rect
// unchanged, when it cannot be freed; true (rect unchanged) when no quarter is buried.
bool pushOutRectFromBuriedTiles(cocos2d::Rect& rect, const WallTileList& tiles);

// Which quarters of r a wall rectangle (already shrunk) meets: bit 1 upper left, 2 upper right, 4 lower
// left, 8 lower right.
int getBuriedQuarters(const cocos2d::Rect& r, const cocos2d::Rect& wall);
// The direction the buried rectangle is treated as having moved in (it is pushed back the other way),
// from its buried quarters. False when there is no way out. groupForm: the form used against other
// objects' walls, where one upper quarter alone goes sideways unless moveYNonZero, and four buried
// quarters are left to the caller (false here).
bool getEscapeDirection(int quarters, bool groupForm, bool moveYNonZero, cocos2d::Vec2& d);

} // namespace rimo
