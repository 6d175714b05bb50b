// A tile placed in a layer: which tile of which tileset, where it stands in the layer (column, row, from
// its member name "column,row"), and optionally four quarters taken from anywhere in the tileset.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "math/Vec2.h"

namespace rimo::data {

class Tile : public cocos2d::Ref {
public:
    // Null (and a line in the log) when name does not start, before and after its comma, with a decimal
    // integer.
    static Tile* create(const JsonValue& json, const char* name);

    RIMO_PROPERTY(int, tilesetId, TilesetId)
    // Column and row of the tile in its tileset.
    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    // Column and row of the tile in the layer.
    RIMO_PROPERTY(cocos2d::Vec2, position, Position)
    // The member name itself.
    RIMO_PROPERTY(cocos2d::__String*, id, Id)

public:
    // The source of a quarter in the tileset image, in half tiles: column 0 left and 1 right, row 0 top and 1
    // bottom. -1 when the tile has no quarters, and for a quarter outside those.
    int getSubtileX(int column, int row) const;
    int getSubtileY(int column, int row) const;

    // The order of a layer's tiles: by column, then by row.
    static bool compareTilesByPosition(const Tile* a, const Tile* b);

protected:
    Tile();
    virtual bool init(const JsonReader& json, const char* name);

private:
    int _subtileX[2][2];
    int _subtileY[2][2];
};

} // namespace rimo::data
