/*
 * Looks through the project's tilesets for a tile record whose set is of type 1 or whose own
 * condition type is 1, and caches the answer in _overlapTileSettings.
 */
#include "app/GameManager.h"
#include "data/FolderTree.h"
#include "data/project/ProjectData.h"
#include "data/project/TileData.h"
#include "data/project/TilesetData.h"
#include "scene/Scene.h"

namespace rimo {

bool Scene::hasOverlapTileSettings() {
    // A negative value means not worked out yet. Once 0 or 1 is stored, the tile data isn't read
    // again.
    if (_overlapTileSettings >= 0) return _overlapTileSettings != 0;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    bool any = false;
    if (project) {
        auto* sets = cocos2d::__Array::create();
        data::collectTreeLeaves<data::TilesetData>(project->getTilesetList(), sets);
        for (ssize_t i = 0; !any && i < sets->count(); ++i) {
            auto* set = static_cast<data::TilesetData*>(sets->getObjectAtIndex(i));
            cocos2d::__Dictionary* tiles = set->getTileDataList();
            cocos2d::DictElement* element = nullptr;
            CCDICT_FOREACH(tiles, element) {
                auto* settings = dynamic_cast<data::TileData*>(element->getObject());
                if (settings && (set->getTilesetType() == 1 || settings->getConditionType() == 1)) {
                    any = true;
                    break;
                }
            }
        }
    }
    // Finding no project also stores 0, so the first call should come after the project is loaded.
    _overlapTileSettings = any ? 1 : 0;
    return any;
}

} // namespace rimo
