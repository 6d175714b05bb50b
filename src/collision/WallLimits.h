// The walls around one wall-hit record: its limits narrowed by candidate tiles, and the sides of its box
// that a wall then reaches.
//
// Space: the layer's engine coordinates (y up); the move is the scene move of the frame (y down). A tile
// walled on all four sides counts as a whole; any other tile counts only by its walled edges, each a strip
// 1 pixel thick that stops only what comes from its outer side and moves towards it (judged against the
// rectangle of the previous frame by the one-way edge rule, collision/OneWayEdge.h), so a platform walled
// only on top can be jumped through from below.
#pragma once

#include "collision/TileWallSweep.h"
#include "collision/WallHitInfo.h"

namespace rimo {

// The sides of the record's box that a wall reaches: 1 up, 2 left, 4 right, 8 down.
int getWallSideBits(const WallHitInfo& record);

// The sides getWallSideBits finds on a record of the box (as resetWallHitInfo makes it) that
// updateWallHitInfoBounds narrowed by no tile: none, unless the box lies so far out that the open limits'
// 10000 pixels vanish in its coordinates. Made without the record, for the probes that meet no tile.
int getOpenWallSideBits(const cocos2d::Rect& box);

// Narrows the record (reset by initHit beforehand; other objects' walls, when they count, by
// narrowByObjectWalls first) by the tiles, appends each tile that counted to its
// hitTileWallList with the side bits right after it counted, and clamps the four nearest limits at the
// centre. The tiles are those that apply to the owner.
void updateWallHitInfoBounds(WallHitInfo& record, const cocos2d::Vec2& sceneMove, const cocos2d::Rect& oldRect,
                             const WallTileList& tiles);

} // namespace rimo
