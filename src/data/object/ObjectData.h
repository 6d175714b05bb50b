// The definition of an object type. For now it holds its place in the project's object tree (id, name,
// folder, children), which the project's lookups and text tags use; the type's own settings, action
// program, switches and variables are read into it as their records arrive.
#pragma once

#include "data/FolderTree.h"

namespace rimo::data {

class ObjectData : public FolderTreeRecord<ObjectData> {
public:
    static ObjectData* create(const JsonValue& json);

    virtual bool init(const JsonValue& json);

protected:
    ObjectData() = default;
};

} // namespace rimo::data
