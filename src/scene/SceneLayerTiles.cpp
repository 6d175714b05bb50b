/*
 * Builds a layer's tile maps, steps them each frame and answers its tile collision queries.
 * createTileMaps fills one array with the map and any loop copies, then hands that array with the
 * scene and tile sizes to the layer's collision queries object. The collision methods only forward
 * to that object, so they depend on createTileMaps having run to the end. updateTileMaps works on
 * the layer's own tile map list instead.
 */
#include "scene/SceneLayer.h"

#include "app/GameManager.h"
#include "scene/Scene.h"
#include "scene/TileMap.h"

namespace rimo {

using cocos2d::__Array;
using cocos2d::Size;
using cocos2d::Vec2;

void SceneLayer::createTileMaps(const Size& size, bool loops) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    data::SceneData* sceneData = getSceneData();
    data::LayerData* layerData = getLayerData();
    __Array* maps = __Array::create();
    // Set while still empty, ahead of the checks, so the early return leaves the layer with a list
    // of no maps.
    setTileMapList(maps);
    if (!project || !sceneData) return;

    TileLayerInfo info;
    info.sceneId = sceneData->getId();
    info.layerId = getLayerId();
    info.menu = getType() == kTypeMenu;
    info.sceneData = sceneData;
    info.projectData = project;
    if (Scene* scene = getScene()) info.unusableTilesets = scene->getUnusableTilesets();
    // Tiles run at the tiles' game speed, or the menus' on a menu layer.
    info.timeScale = [this]() {
        // Scene and speed are looked up at each call, so a later change of game speed reaches the
        // maps without rebuilding them. The function holds the bare layer pointer and must not be
        // called once the layer is gone.
        Scene* scene = getScene();
        const int kind = getType() == kTypeMenu ? SceneGameSpeed::kTypeMenu : SceneGameSpeed::kTypeTile;
        return scene ? scene->getGameSpeedTimeScale(kind, nullptr) : 1.0f;
    };

    __Array* tiles = layerData ? layerData->getTileList() : nullptr;
    const float w = size.width;
    const float h = size.height;
    // The map itself, then for a looping scene its copies one scene size away, hidden.
    std::vector<Vec2> places = {Vec2::ZERO};
    const bool vertical = loops && sceneData->getVerticalLoop();
    const bool horizontal = loops && sceneData->getHorizontalLoop();
    if (vertical && horizontal) {
        // With both loops the map gets its eight neighbours, corners included, as a view at a
        // corner can show four copies at once. For a 960 x 640 scene the last place is (960,
        // -640).
        places.insert(places.end(), {Vec2(0, h), Vec2(0, -h), Vec2(-w, 0), Vec2(w, 0), Vec2(-w, h), Vec2(-w, -h),
                                     Vec2(w, h), Vec2(w, -h)});
    } else if (vertical) {
        places.insert(places.end(), {Vec2(0, h), Vec2(0, -h)});
    } else if (horizontal) {
        places.insert(places.end(), {Vec2(-w, 0), Vec2(w, 0)});
    }
    // Index 0 is the map itself and the only one left visible. A map that can't be created is
    // skipped without moving the others, as each takes its place by its own index.
    for (size_t i = 0; i < places.size(); ++i) {
        TileMap* map = TileMap::create(tiles, info);
        if (!map) continue;
        map->setPosition(places[i]);
        addChild(map, 0, "tileMap");
        if (i > 0) map->setVisible(false);
        maps->addObject(map);
    }
    // Rows count by the tile height (the tile width would misplace the walls of tiles that are not square).
    int columns = 0, rows = 0;
    TileMap::gridSize(Size(w, h), project->getTileSize(), columns, rows);
    // Copies get the same grid as the map itself, since each covers one whole scene size.
    for (ssize_t i = 0; i < maps->count(); ++i)
        static_cast<TileMap*>(maps->getObjectAtIndex(i))->initTileMap(columns, rows);

    _collisionQueries.setTileMaps(maps);
    _collisionQueries.setSceneSize(Size(w, h));
    _collisionQueries.setTileSize(project->getTileSize());
    _collisionQueries.setLimitAreaDisabled(sceneData->getDisableLimitArea());
}

void SceneLayer::updateTileMaps(float dt) {
    __Array* maps = getTileMapList();
    for (ssize_t i = 0; maps && i < maps->count(); ++i) {
        if (auto* map = dynamic_cast<TileMap*>(maps->getObjectAtIndex(i))) map->update(dt);
    }
}

__Array* SceneLayer::getCollisionTileList(Vec2 lowerLeft, Vec2 upperRight, Vec2 move) {
    return _collisionQueries.getCollisionTileList(lowerLeft, upperRight, move);
}

__Array* SceneLayer::getCollisionTile2List(Vec2 lowerLeft, Vec2 upperRight) {
    return _collisionQueries.getCollisionTile2List(lowerLeft, upperRight);
}

void SceneLayer::collectCollisionTile2(Vec2 lowerLeft, Vec2 upperRight,
                                       const std::function<bool(const Tile*)>& keep,
                                       std::vector<Tile*>& out) {
    _collisionQueries.collectCollisionTile2(lowerLeft, upperRight, keep, out);
}

} // namespace rimo
