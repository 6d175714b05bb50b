// The gimmick settings of tiles an object touches (condition type 0) or lies over (condition type 1).
#pragma once

#include "base/Array.h"
#include "math/Vec2.h"

namespace rimo {

class Object;

// Marks the touched gimmick tiles and applies the settings of each tile record once. A tile that kills
// the owner marks it for removal after its update (the wall step still holds it) and ends the walk.
// cell: the tile the area attribute comes from; null for any tile of the list.
void applyTileGimmicks(Object* owner, cocos2d::__Array* tiles, int conditionType, const cocos2d::Vec2* cell);

// The overlap gimmicks (condition type 1) of the tiles of every layer of the owner's kind under its centre,
// moved by correction (engine axes); with withCell the area attribute comes only from the centre's cell.
void applyOverlapTileGimmicks(Object* owner, const cocos2d::Vec2& correction, bool withCell);

// The settings of the slopes the owner touches (a null entry ends the list), for the slopes whose object
// groups include the owner's: an HP change truncates and is not capped at the maximum HP; a slope that
// kills marks the owner for removal after its update and ends the walk.
void applySlopeGimmicks(Object* owner, cocos2d::__Array* slopes);

} // namespace rimo
