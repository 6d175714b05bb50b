// A layer of a scene: its name, its number (layer 1 is in front) and its placed tiles, sorted by column
// and then by row.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/Tile.h"

namespace rimo::data {

class LayerData : public cocos2d::Ref {
public:
    static LayerData* create(const JsonValue& json, int layerId);

    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // Tile, by column and then by row.
    RIMO_PROPERTY(cocos2d::__Array*, tileList, TileList)
    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_TEXT_CHARS(name, Name)

protected:
    LayerData() = default;
    virtual bool init(const JsonReader& json, int layerId);
};

} // namespace rimo::data
