// The holder of one tileset's texture for one tile map. It has no children: the map's tiles are cut from
// its texture. A GIF tileset animates: each new picture of the GIF is written into the same texture, so
// the tiles cut from it show it.
#pragma once

#include <string>

#include "2d/SpriteBatchNode.h"
#include "data/Record.h"
#include "animation/GifAnimation.h"
#include "data/project/TilesetData.h"
#include "scene/Tile.h"

namespace rimo {

class Tileset : public cocos2d::SpriteBatchNode {
public:
    // Null when the tileset's image cannot be loaded; *why (when given) then says why.
    static Tileset* create(data::TilesetData* tilesetData, const TileLayerInfo& layer, std::string* why = nullptr);

    virtual bool init(data::TilesetData* tilesetData, const TileLayerInfo& layer, std::string* why);
    void update(float dt) override;

    RIMO_PROPERTY(data::TilesetData*, tilesetData, TilesetData)
    // Null unless the image is a GIF.
    RIMO_PROPERTY(GifAnimation*, gifAnimation, GifAnimation)

protected:
    Tileset() = default;
};

} // namespace rimo
