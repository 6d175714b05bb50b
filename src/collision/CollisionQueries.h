// The tile query of the collision code: the tiles a moving box may meet, with the object's own fence of
// limit tiles. Layer kind 0 is the scene layers,
// 1 the menu layers; boxes and moves are in the layer's engine coordinates.
#pragma once

#include <vector>

#include "base/Array.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class Scene;
class SceneLayer;
class Tile;

// The layer of a kind with an id, in the owner's scene when it has one, else in the current scene.
SceneLayer* findCollisionLayer(int kind, int layerId, Object* owner);

// The tiles of the layer near the box from min to max moved by move, then the tiles of the owner's
// enabled limit-tile set that meet the swept box. Layer id 0 or below: the tiles of every layer of the
// kind, each followed by the limit tiles. Null when the layer is missing.
cocos2d::__Array* getSweptCollisionTileList(int kind, int layerId, Object* owner, cocos2d::Vec2 min,
                                            cocos2d::Vec2 max, cocos2d::Vec2 move);
// The same tiles, in the same order, appended to out (a buffer the caller keeps); false when the layer is
// missing (out is left as it was).
bool collectSweptCollisionTiles(int kind, int layerId, Object* owner, cocos2d::Vec2 min, cocos2d::Vec2 max,
                                cocos2d::Vec2 move, std::vector<Tile*>& out);

// Appends to tiles the limit tiles of the object's enabled set (moved with the scene's camera first)
// whose layer rectangle meets the box.
void appendEnabledLimitTiles(Object* object, Scene* scene, const cocos2d::Rect& box, cocos2d::__Array* tiles);
void appendEnabledLimitTiles(Object* object, Scene* scene, const cocos2d::Rect& box, std::vector<Tile*>& tiles);

} // namespace rimo
