/*
 * Gathers the tiles a moving box may meet. A query resolves a scene, then one layer by id or the
 * whole layer list of a kind; each layer appends its own tiles, followed by the limit tiles of the
 * owner's enabled set. Collecting limit tiles also changes state, as it repositions the set to the
 * scene's camera.
 */
#include "collision/CollisionQueries.h"

#include "app/GameManager.h"
#include "object/Object.h"
#include "scene/LimitTile.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace rimo {

using cocos2d::__Array;
using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

// The owner's scene wins over the current one; null when there is neither, so callers must test
// it.
Scene* sceneOf(Object* owner) {
    if (Scene* scene = owner ? owner->getScene() : nullptr) return scene;
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

Rect boxOf(const Vec2& min, const Vec2& max) {
    return Rect(min.x, min.y, max.x - min.x, max.y - min.y);
}

} // namespace

SceneLayer* findCollisionLayer(int kind, int layerId, Object* owner) {
    if (layerId < 1) return nullptr;
    // The owner's own layer needs no scene, so it is found even where sceneOf gives null.
    if (SceneLayer* own = owner ? owner->getSceneLayer() : nullptr) {
        if (own->getType() == kind && own->getLayerId() == layerId) return own;
    }
    Scene* scene = sceneOf(owner);
    if (!scene) return nullptr;
    if (kind == SceneLayer::kTypeScene) return scene->getSceneLayer(layerId);
    if (kind == SceneLayer::kTypeMenu) return scene->getMenuLayer(layerId);
    return nullptr;
}

namespace {

void appendTile(__Array& tiles, Tile* tile) { tiles.addObject(tile); }
void appendTile(std::vector<Tile*>& tiles, Tile* tile) { tiles.push_back(tile); }

template <typename Tiles> void appendLimitTiles(Object* object, Scene* scene, const Rect& box, Tiles& tiles) {
    LimitTileSetList* sets = object ? object->getLimitTileSetList() : nullptr;
    LimitTileSet* set = sets ? sets->getEnableLimitTileSet() : nullptr;
    if (!set) return;
    if (Camera* camera = scene ? scene->getCamera() : nullptr) {
        const Vec2 half = camera->getHalfScreenSize();
        // Must come before the rectangles are read below, since the set is placed by the camera;
        // without a camera the tiles are tested where they stand.
        set->UpdatePosByCamera(camera->getPosition(), cocos2d::Size(half.x, half.y));
    }
    __Array* limits = set->getLimitTileList();
    for (ssize_t i = 0; limits && i < limits->count(); ++i) {
        auto* tile = dynamic_cast<LimitTile*>(limits->getObjectAtIndex(i));
        // The first entry that is not a LimitTile ends the walk.
        if (!tile) break;
        if (tile->convertToLayerSpaceRect().intersectsRect(box)) appendTile(tiles, tile);
    }
}

} // namespace

void appendEnabledLimitTiles(Object* object, Scene* scene, const Rect& box, __Array* tiles) {
    if (tiles) appendLimitTiles(object, scene, box, *tiles);
}

void appendEnabledLimitTiles(Object* object, Scene* scene, const Rect& box, std::vector<Tile*>& tiles) {
    appendLimitTiles(object, scene, box, tiles);
}

bool collectSweptCollisionTiles(int kind, int layerId, Object* owner, Vec2 min, Vec2 max, Vec2 move,
                                std::vector<Tile*>& out) {
    Rect swept = boxOf(min, max);
    // min and max are the box after the move, so subtracting the move gives its start. With x from
    // 10 to 20 and a move of 5, the start is 5 to 15 and the merged box 5 to 20.
    swept.merge(boxOf(min - move, max - move));
    Scene* scene = sceneOf(owner);
    if (layerId > 0) {
        SceneLayer* layer = findCollisionLayer(kind, layerId, owner);
        if (!layer) return false;
        layer->getCollisionQueries().collectCollisionTiles(min, max, move, out);
        appendEnabledLimitTiles(owner, scene, swept, out);
        return true;
    }
    if (!scene || (kind != SceneLayer::kTypeScene && kind != SceneLayer::kTypeMenu)) return false;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(kind == SceneLayer::kTypeScene ? scene->getSceneLayerList() : scene->getMenuLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        layer->collectCollisionTile2(min, max, nullptr, out);
        // Runs once per layer: with three layers, a limit tile that meets the box is in out three
        // times.
        appendEnabledLimitTiles(owner, scene, swept, out);
    }
    return true;
}

__Array* getSweptCollisionTileList(int kind, int layerId, Object* owner, Vec2 min, Vec2 max, Vec2 move) {
    std::vector<Tile*> tiles;
    // Null means no layer was found; a layer without tiles gives an empty array.
    if (!collectSweptCollisionTiles(kind, layerId, owner, min, max, move, tiles)) return nullptr;
    __Array* found = __Array::createWithCapacity(static_cast<ssize_t>(tiles.size()));
    for (Tile* tile : tiles) found->addObject(tile);
    return found;
}

} // namespace rimo
