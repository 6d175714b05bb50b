// A movie resource: its file, volume and frame size.
#pragma once

#include <string>

#include "data/project/FileResourceRecord.h"

namespace rimo::data {

class MovieData : public FileResourceRecord<MovieData> {
public:
    static MovieData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(int, volume, Volume)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)

protected:
    MovieData();
    virtual bool init(const JsonReader& json, const std::string& directory);
};

} // namespace rimo::data
