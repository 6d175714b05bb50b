// The gimmick settings of tiles an object touches (condition type 0) or lies over (condition type 1).
#pragma once

#include <vector>

#include "base/Array.h"
#include "math/Vec2.h"

namespace cocos2d {
class __Dictionary;
} // namespace cocos2d

namespace rimo {

class Object;
class Tile;

namespace data {
class ProjectData;
} // namespace data

// Marks the touched gimmick tiles and applies the settings of each tile record once. A tile that kills
// the owner marks it for removal after its update (the wall step still holds it) and ends the walk.
// cell: the tile the area attribute comes from; null for any tile of the list.
void applyTileGimmicks(Object* owner, cocos2d::__Array* tiles, int conditionType, const cocos2d::Vec2* cell);

// The overlap gimmicks (condition type 1) of the tiles of every layer of the owner's kind under its centre,
// moved by correction (engine axes); with withCell the area attribute comes only from the centre's cell.
void applyOverlapTileGimmicks(Object* owner, const cocos2d::Vec2& correction, bool withCell);

// Whether the tile is a gimmick tile (its tileset of the gimmick kind) aimed at the object groups of
// groupBit.
bool isGimmickAimedAt(const Tile* tile, int groupBit, const data::ProjectData* project);

// The gimmick tiles aimed at the owner's group whose quads hold the point, in every layer of the list in
// order: the tiles the wall correction marks as overlapped at the owner's corrected centre. When the
// owner's overlap walk (applyOverlapTileGimmicks) in the same correction looked at the same point over the
// same layers, its walk found them already and they are taken from it; else the layers are walked.
// forgetCentreLook drops what the overlap walk kept (the correction starts with it).
void collectAimedCentreTiles(Object* owner, const cocos2d::Vec2& point, cocos2d::__Dictionary* layers,
                             const data::ProjectData* project, std::vector<Tile*>& out);
void forgetCentreLook();

// The settings of the slopes the owner touches (a null entry ends the list), for the slopes whose object
// groups include the owner's: an HP change truncates and is not capped at the maximum HP; a slope that
// kills marks the owner for removal after its update and ends the walk.
void applySlopeGimmicks(Object* owner, cocos2d::__Array* slopes);

} // namespace rimo
