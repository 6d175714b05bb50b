/*
 * Builds a tileset record from JSON and answers lookups of wall masks and tile settings. init
 * either finishes as a tree record with a children dictionary or goes on to fill the grid fields,
 * the mask array and the dictionary of tile settings. The lookups by side and by column and row
 * reduce to the ones by plain index.
 */
#include "data/project/TilesetData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

TilesetData* TilesetData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TilesetData(),
                        [&](TilesetData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool TilesetData::init(const JsonReader& json) {
    if (readTreeFields(json)) {
        if (!getChildren()) setChildren(cocos2d::__Dictionary::create());
        return true;
    }
    readAllFields(json, "tilesetType", _tilesetType, "imageId", _imageId, "memo", _memo, "horzTileCount",
                  _horzTileCount, "vertTileCount", _vertTileCount);
    setWallSetting(readIntegerArray(json["wallSetting"]));
    auto* tiles = cocos2d::__Dictionary::create();
    // An entry that yields no TileData is passed over, so it does not fail the tileset.
    forEachMember(json["tileData"], [&](const char* name, const JsonReader& value) {
        TileData* tile = TileData::create(value.get());
        if (tile) tiles->setObject(tile, decimalKey(name));
    });
    setTileDataList(tiles);
    return true;
}

int TilesetData::getWallSetting(int index) const {
    auto* walls = getWallSetting();
    auto* mask = walls ? static_cast<cocos2d::__Integer*>(walls->getObjectAtIndex(index)) : nullptr;
    return mask ? mask->getValue() : 0;
}

bool TilesetData::getWallSetting(int index, WallSet side) const {
    // Mask 6 has bits 1 and 2 set: WallLeft and WallRight give true, WallUp and WallDown false.
    const unsigned int bit = static_cast<unsigned int>(side) % 32u;
    return (static_cast<unsigned int>(getWallSetting(index)) >> bit) & 1u;
}

TileData* TilesetData::getTileData(int index) const {
    return recordForKey<TileData>(getTileDataList(), index);
}

TileData* TilesetData::getTileData(int x, int y) const {
    // With 8 tiles per row, column 3 of row 2 is 3 + 2 * 8 = 19. The 64-bit sum lets the range
    // check run before narrowing to int.
    const long long index = static_cast<long long>(x) + static_cast<long long>(y) * getHorzTileCount();
    if (index < INT_MIN || index > INT_MAX) return nullptr;
    return getTileData(static_cast<int>(index));
}

} // namespace rimo::data
