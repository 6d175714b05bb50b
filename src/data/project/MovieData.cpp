/*
 * Builds a movie record from JSON, setting defaults first and replacing them only for an entry
 * that readTreeFields does not take.
 */
#include "data/project/MovieData.h"

namespace rimo::data {

MovieData::MovieData() {
    _volume.set(100);
    _width.set(1);
    _height.set(1);
}

MovieData* MovieData::create(const JsonValue& json, const std::string& directory) {
    return finishCreate(new (std::nothrow) MovieData(),
                        [&](MovieData* r) { return r->init(JsonReader(json), directory); });
}

bool MovieData::init(const JsonReader& json, const std::string& directory) {
    // When this answers true the reading is over: no file fields are read, and volume, width and
    // height keep 100, 1 and 1.
    if (readTreeFields(json, directory)) return true;
    readFileFields(json, directory);
    setVolume(json.readInt("volume"));
    setWidth(json.readInt("width"));
    setHeight(json.readInt("height"));
    return true;
}

} // namespace rimo::data
