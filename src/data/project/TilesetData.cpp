#include "data/project/TilesetData.h"

namespace rimo::data {

TilesetData* TilesetData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TilesetData(),
                        [&](TilesetData* r) { return r->init(JsonReader(json)); });
}

bool TilesetData::init(const JsonReader& json) {
    if (readTreeFields(json)) {
        if (!getChildren()) setChildren(cocos2d::__Dictionary::create());
    }
    return true;
}

} // namespace rimo::data
