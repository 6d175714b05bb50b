// Whether a tile's walls concern an object at all. A limit tile concerns the object it is bound to, or,
// unbound, the objects of group 0; a placed tile concerns an object whose type collides with the tile's
// group (every object when the tile has no settings record, or when the group test is skipped).
#pragma once

#include <vector>

#include "base/Array.h"
#include "collision/TileWallSweep.h"

namespace rimo {

class Object;
class Tile;

// A placed tile with settings and no object: false.
bool isTileWallTarget(const Object* object, const Tile* tile, bool skipGroupTest);

// The candidate tiles (a null entry ends the list) that stop the object, as the sweep sees them; with
// allTiles those of any tile group, as the link conditions see them. An object that collides with no
// tile group meets only limit tiles.
void collectWallTiles(cocos2d::__Array* tiles, const Object* object, WallTileList& out, bool allTiles = false);
// The same from a list of tiles (no null entries).
void collectWallTiles(const std::vector<Tile*>& tiles, const Object* object, WallTileList& out,
                      bool allTiles = false);

} // namespace rimo
