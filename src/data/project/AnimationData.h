// An animation of the project. For now it holds its place in the project's animation tree (id, name,
// folder, children), which the project's lookups use; motions, directions and frames are read into it as
// their records arrive.
#pragma once

#include "data/FolderTree.h"

namespace rimo::data {

class AnimationData : public FolderTreeRecord<AnimationData> {
public:
    static AnimationData* create(const JsonValue& json);

protected:
    AnimationData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
