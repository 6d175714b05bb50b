// Whether a tile's walls concern an object at all. A limit tile concerns the object it is bound to, or,
// unbound, the objects of group 0; a placed tile concerns an object whose type collides with the tile's
// group (every object when the tile has no settings record, or when the group test is skipped).
#pragma once

namespace rimo {

class Object;
class Tile;

// A placed tile with settings and no object: false.
bool isTileWallTarget(const Object* object, const Tile* tile, bool skipGroupTest);

} // namespace rimo
