/*
 * Builds a layer from its JSON object, turning the members of "tile" into a list of tiles sorted
 * by position.
 */
#include "data/project/LayerData.h"

#include <algorithm>
#include <vector>

#include "data/project/RecordFields.h"
#include "data/project/Tile.h"

namespace rimo::data {

LayerData* LayerData::create(const JsonValue& json, int layerId) {
    return finishCreate(new (std::nothrow) LayerData(),
                        [&](LayerData* r) { return r->init(JsonReader::anyNumberAsInt(json), layerId); });
}

bool LayerData::init(const JsonReader& json, int layerId) {
    std::vector<Tile*> tiles;
    forEachMember(json["tile"], [&](const char* name, const JsonReader& value) {
        // A tile is made from both the member's value and its name; one that can't be created is
        // left out.
        if (Tile* tile = Tile::create(value.get(), name)) tiles.push_back(tile);
    });
    // Stable, so tiles that compare equal keep their file order.
    std::stable_sort(tiles.begin(), tiles.end(), Tile::compareTilesByPosition);
    auto* tileList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(tiles.size()));
    for (Tile* tile : tiles)
        tileList->addObject(tile);

    readField(json, "name", _name);
    setTileList(tileList);
    // The id comes from the caller, not from the JSON.
    setLayerId(layerId);
    return true;
}

} // namespace rimo::data
