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
    if (SceneLayer* own = owner ? owner->getSceneLayer() : nullptr) {
        if (own->getType() == kind && own->getLayerId() == layerId) return own;
    }
    Scene* scene = sceneOf(owner);
    if (!scene) return nullptr;
    if (kind == SceneLayer::kTypeScene) return scene->getSceneLayer(layerId);
    if (kind == SceneLayer::kTypeMenu) return scene->getMenuLayer(layerId);
    return nullptr;
}

void appendEnabledLimitTiles(Object* object, Scene* scene, const Rect& box, __Array* tiles) {
    LimitTileSetList* sets = object ? object->getLimitTileSetList() : nullptr;
    LimitTileSet* set = sets ? sets->getEnableLimitTileSet() : nullptr;
    if (!set || !tiles) return;
    if (Camera* camera = scene ? scene->getCamera() : nullptr) {
        const Vec2 half = camera->getHalfScreenSize();
        set->UpdatePosByCamera(camera->getPosition(), cocos2d::Size(half.x, half.y));
    }
    __Array* limits = set->getLimitTileList();
    for (ssize_t i = 0; limits && i < limits->count(); ++i) {
        auto* tile = dynamic_cast<LimitTile*>(limits->getObjectAtIndex(i));
        if (!tile) break;
        if (tile->convertToLayerSpaceRect().intersectsRect(box)) tiles->addObject(tile);
    }
}

__Array* getSweptCollisionTileList(int kind, int layerId, Object* owner, Vec2 min, Vec2 max, Vec2 move) {
    Rect swept = boxOf(min, max);
    swept.merge(boxOf(min - move, max - move));
    Scene* scene = sceneOf(owner);
    if (layerId > 0) {
        SceneLayer* layer = findCollisionLayer(kind, layerId, owner);
        if (!layer) return nullptr;
        __Array* tiles = layer->getCollisionTileList(min, max, move);
        if (!tiles) tiles = __Array::create();
        appendEnabledLimitTiles(owner, scene, swept, tiles);
        return tiles;
    }
    if (!scene || (kind != SceneLayer::kTypeScene && kind != SceneLayer::kTypeMenu)) return nullptr;
    __Array* tiles = __Array::create();
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(kind == SceneLayer::kTypeScene ? scene->getSceneLayerList() : scene->getMenuLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        if (__Array* found = layer->getCollisionTile2List(min, max)) tiles->addObjectsFromArray(found);
        appendEnabledLimitTiles(owner, scene, swept, tiles);
    }
    return tiles;
}

} // namespace rimo
