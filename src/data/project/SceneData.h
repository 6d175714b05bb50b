// A scene of the project. For now it holds its place in the project's scene tree (id, name, folder,
// children), which the project's lookups use; the scene's layers, parts and settings are read into it as
// their records arrive.
#pragma once

#include "data/FolderTree.h"
#include "math/Geometry.h"

namespace rimo::data {

class SceneData : public FolderTreeRecord<SceneData, int> {
public:
    // The id of the menu scene.
    static constexpr int MenuSceneId = 99999999;

    // screenSize is handed on to a folder's children.
    static SceneData* create(const JsonValue& json, const cocos2d::Size& screenSize);

protected:
    SceneData() = default;
    virtual bool init(const JsonReader& json, const cocos2d::Size& screenSize);
};

} // namespace rimo::data
