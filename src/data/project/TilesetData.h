// A tileset: an image cut into a grid of tiles, each with its wall sides and, for some, settings of their
// own. Tilesets form a folder tree in the project. A tile's index is column + row * horzTileCount.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/FolderTree.h"
#include "data/project/TileData.h"

namespace rimo::data {

class TilesetData : public FolderTreeRecord<TilesetData, int> {
public:
    // The bit numbers of a tile's wall mask.
    enum WallSet : int { WallUp = 0, WallLeft = 1, WallRight = 2, WallDown = 3 };

    static TilesetData* create(const JsonValue& json);

    RIMO_PROPERTY(int, tilesetType, TilesetType)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    // Tiles per row, and rows.
    RIMO_PROPERTY(int, horzTileCount, HorzTileCount)
    RIMO_PROPERTY(int, vertTileCount, VertTileCount)
    // Engine integers: the wall mask of each tile by index.
    RIMO_PROPERTY(cocos2d::__Array*, wallSetting, WallSetting)
    // TileData by tile index, for the tiles that have settings.
    RIMO_PROPERTY(cocos2d::__Dictionary*, tileDataList, TileDataList)
    RIMO_TEXT_CHARS(memo, Memo)

public:
    // The wall mask of a tile; 0 for an index outside the list.
    int getWallSetting(int index) const;
    // Whether bit side (modulo 32) of the tile's wall mask is set; false for an index outside the list.
    bool getWallSetting(int index, WallSet side) const;
    // The settings of a tile by index, or by column and row; null when it has none.
    TileData* getTileData(int index) const;
    TileData* getTileData(int x, int y) const;

protected:
    TilesetData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
