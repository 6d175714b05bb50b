// The holder of one tileset's texture for one tile map. It has no children: the map's tiles are cut from
// its texture.
#pragma once

#include "2d/SpriteBatchNode.h"
#include "data/Record.h"
#include "data/project/TilesetData.h"
#include "scene/Tile.h"

namespace rimo {

class Tileset : public cocos2d::SpriteBatchNode {
public:
    // Null (and a line in the log) when the tileset's image cannot be loaded.
    static Tileset* create(data::TilesetData* tilesetData, const TileLayerInfo& layer);

    virtual bool init(data::TilesetData* tilesetData, const TileLayerInfo& layer);
    void update(float dt) override;

    RIMO_PROPERTY(data::TilesetData*, tilesetData, TilesetData)

protected:
    Tileset() = default;
};

} // namespace rimo
