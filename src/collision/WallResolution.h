// Wall resolution of one wall area against the tile walls: the area is taken from where it was before
// this frame's move to where the move puts it, in sub-steps short enough that it cannot pass through a
// tile, and stopped at each tile wall on the way. An area that starts the frame buried in full-wall tiles
// is first freed, or left where it was and marked buried.
//
// Space: the record is in the layer's engine coordinates (y up); the move is in scene coordinates (y
// down), so a scene move (mx, my) shifts the area by (mx, -my).
#pragma once

#include <functional>

#include "base/Array.h"
#include "collision/TileWallSweep.h"
#include "collision/WallHitInfo.h"

namespace rimo {

class Object;

struct TileWallResolution {
    // Candidate wall tiles covering the whole move; null or empty: the object does not check tiles.
    const WallTileList* tiles = nullptr;
    // The object's wall-hit group rectangle of the previous frame; one-sided walls are judged against it.
    cocos2d::Rect oldGroupRect;
    // Steps the object walks up instead of stopping at (the object's corner dots); 0: none.
    int stepHeight = 0;
    // The object falls along its gravity: no sideways step when landing.
    bool falling = false;
    NeighborTileTest neighborsY;
    NeighborTileTest neighborsX;
    // The moving object and the objects whose wall areas may stop it (its wall component's list); with
    // no owner only tiles count.
    Object* owner = nullptr;
    cocos2d::__Array* objects = nullptr;
    // The candidate slopes (null: none) and whether this area takes the slope step (the object's first
    // area only); the slope step needs an owner. With an owner every area's tile sweep meets them too (the
    // side push), skipping the slopes the owner is passing through.
    cocos2d::__Array* slopes = nullptr;
    bool slopeStep = false;
    // In and out: wall bits found on slopes are ORed in (1 met from below, 8 landed on).
    int slopeBits = 0;

    // In and out: the object is buried in a wall. Set when the area starts buried and cannot be freed.
    bool buriedInWall = false;
    // Out: some sub-step was corrected along x (the object's horizontal motion stops), along y.
    bool horizontalHit = false;
    bool verticalHit = false;
    // The candidate tiles of the owner's wall areas moved by an offset (from where they are now); when
    // given, a sub-step that moves a walking object (neither jumping nor falling) takes its tiles afresh
    // from there, and they stay the candidates for the sub-steps after it.
    std::function<void(const cocos2d::Vec2& offset, WallTileList& out)> tilesAt;
};

// Moves the record (at its new position, after the scene move) back along its way to the first tile
// walls it meets. On return the record's bounds hold the resolved box and its limits are narrowed to its
// centre when the object does not check tiles.
void resolveWallHitInfoOnTiles(WallHitInfo& record, const cocos2d::Vec2& sceneMove, TileWallResolution& resolution);

} // namespace rimo
