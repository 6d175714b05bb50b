// A tileset of the project. For now it holds its place in the project's tileset tree (id, name, folder,
// children), which the project's lookups use; the tiles themselves are read into it as their records arrive.
#pragma once

#include "data/FolderTree.h"

namespace rimo::data {

class TilesetData : public FolderTreeRecord<TilesetData, int> {
public:
    static TilesetData* create(const JsonValue& json);

protected:
    TilesetData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
