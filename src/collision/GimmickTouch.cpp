#include "collision/GimmickTouch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/object/ObjectPhysicsSettingData.h"
#include "data/object/PlayObjectData.h"
#include "geometry/Helpers.h"
#include "data/project/ProjectData.h"
#include "data/project/TilesetData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"
#include "scene/Tile.h"
#include "scene/TileMap.h"

namespace rimo {

namespace {

// The movement values of a tile's or a slope's settings: the walk speed, jump, push x/y, slip (a share of
// the way from the object's own slip to full slip), gravity effect and, for an object that physics moves,
// the friction.
template <typename Settings>
void applyWallEffects(ObjectMovement* m, const Settings* settings, const data::ObjectData* objectData) {
    if (settings->getMoveSpeedChanged())
        m->getWallMoveSpeed()->setValue(static_cast<float>(settings->getMoveSpeedChange()));
    if (settings->getJumpChanged()) m->getWallJump()->setValue(static_cast<float>(settings->getJumpChange()));
    if (settings->getMoveXFlag()) m->setWallMoveX(static_cast<float>(settings->getMoveX()));
    if (settings->getMoveYFlag()) m->setWallMoveY(static_cast<float>(settings->getMoveY()));
    if (settings->getSlipChanged()) {
        const float base = m->getWallSlip()->getBase();
        m->getWallSlip()->setValue(static_cast<float>((100.0f - base) * 0.01 * settings->getSlipChange() + base));
    }
    if (settings->getGravityEffectChanged())
        m->getWallGravityEffect()->setValue(static_cast<float>(settings->getGravityEffectChange()));
    const data::ObjectPhysicsSettingData* physics = objectData ? objectData->getPhysicsSetting() : nullptr;
    if (objectData && objectData->getPhysicsSettingFlag() && physics && physics->getPhysicsAffected())
        m->getWallFriction()->setValue(static_cast<float>(settings->getPhysicsFriction()));
}

// Whether a tile's settings can do anything to an object lying over it: overlap settings, or the touch
// mark of a gimmick tileset. (Any tile of a layer in front covers the object besides.)
bool actsOnOverlap(const Tile* tile) {
    const data::TileData* settings = tile->getTileData();
    if (!settings) return false;
    if (settings->getConditionType() == 1) return true;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const data::TilesetData* set = project ? project->getTilesetData(tile->getTilesetId()) : nullptr;
    return set && set->getTilesetType() == 1;
}

void applyTileGimmickList(Object* owner, const std::vector<Tile*>& tiles, int conditionType,
                          const cocos2d::Vec2* cell) {
    const data::ObjectData* objectData = owner->getObjectData();
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const int group = objectData ? (1 << (objectData->getGroup() & 31)) : 0;
    std::vector<const data::TileData*> applied;
    for (Tile* tile : tiles) {
        // A tile of a layer in front of the owner covers it.
        if (conditionType == 1 && tile->getLayerId() < owner->getLayerId())
            owner->setOverlapFlags(owner->getOverlapFlags() | Object::OVERLAP_EFFECT_TARGET_TILE);
        data::TileData* settings = tile->getTileData();
        if (!settings) continue;
        const data::TilesetData* set = project ? project->getTilesetData(tile->getTilesetId()) : nullptr;
        if (set && set->getTilesetType() == 1 && (settings->getGimmickTargetObjectGroupBit() & group) != 0)
            tile->setTouchTrigger(true);
        if ((settings->getTargetObjectGroupBit() & group) == 0 || settings->getConditionType() != conditionType ||
            std::find(applied.begin(), applied.end(), settings) != applied.end())
            continue;
        if (ObjectMovement* m = owner->getObjectMovement()) applyWallEffects(m, settings, objectData);
        if (settings->getGetDead()) {
            // The wall step still holds the owner: it leaves in its late update.
            owner->setLateRemove(true);
            return;
        }
        data::PlayObjectData* play = owner->getPlayObjectData();
        if (settings->getHpChanged() && play && objectData) {
            const double t = play->getHp() + settings->getHpChange();
            play->setHp(t <= 0 ? 0.0 : std::min(t, static_cast<double>(objectData->getMaxHp())));
            play->adjustData();
        }
        if (settings->getAreaAttributeFlag() && play &&
            (!cell || (static_cast<int>(cell->x) == tile->getTileX() && static_cast<int>(cell->y) == tile->getTileY())))
            play->setSystemVariableData(data::AreaAttributeId, settings->getAreaAttribute());
        applied.push_back(settings);
    }
}

} // namespace

void applyTileGimmicks(Object* owner, cocos2d::__Array* tiles, int conditionType, const cocos2d::Vec2* cell) {
    if (!owner || !tiles) return;
    std::vector<Tile*> list;
    list.reserve(static_cast<size_t>(tiles->count()));
    for (ssize_t i = 0; i < tiles->count(); ++i) {
        auto* tile = dynamic_cast<Tile*>(tiles->getObjectAtIndex(i));
        if (!tile) break;
        list.push_back(tile);
    }
    applyTileGimmickList(owner, list, conditionType, cell);
}

namespace {

// What the last overlap walk found for the aimed look at the same point (collectAimedCentreTiles).
struct CentreLook {
    const Object* owner = nullptr;
    cocos2d::__Dictionary* layers = nullptr;
    cocos2d::Vec2 point;
    std::vector<Tile*> aimed;
};

CentreLook& centreLook() {
    static CentreLook look;
    return look;
}

// A scene's layer lists hold its scene layers only (the scene makes them): no cast is tested.
SceneLayer* layerOf(cocos2d::DictElement* element) { return static_cast<SceneLayer*>(element->getObject()); }

// Whether a layer's tiles can pass the overlap walk's filters, which drop every tile without settings (tile
// data) of the layers from settingsOnlyFrom on: a layer in front of that one, or one whose maps hold a tile
// with settings. The others are passed over without a look at their cells.
bool mayGiveTiles(SceneLayer* layer, int settingsOnlyFrom) {
    if (layer->getLayerId() < settingsOnlyFrom) return true;
    cocos2d::__Array* maps = layer->getTileMapList();
    // The list holds the layer's tile maps only (the layer makes them).
    for (ssize_t i = 0; maps && i < maps->count(); ++i) {
        auto* map = static_cast<TileMap*>(maps->getObjectAtIndex(i));
        if (!map || map->hasTileWithSettings()) return true;
    }
    return false;
}

int groupBitOf(const Object* owner) {
    const data::ObjectData* type = owner->getObjectData();
    return type ? 1 << (type->getGroup() & 31) : 0;
}

} // namespace

bool isGimmickAimedAt(const Tile* tile, int groupBit, const data::ProjectData* project) {
    const data::TileData* settings = tile->getTileData();
    if (!settings || (settings->getGimmickTargetObjectGroupBit() & groupBit) == 0) return false;
    const data::TilesetData* set = project->getTilesetData(tile->getTilesetId());
    return set && set->getTilesetType() == 1;
}

void forgetCentreLook() {
    CentreLook& look = centreLook();
    look.owner = nullptr;
    look.layers = nullptr;
    look.aimed.clear();
}

void collectAimedCentreTiles(Object* owner, const cocos2d::Vec2& point, cocos2d::__Dictionary* layers,
                             const data::ProjectData* project, std::vector<Tile*>& out) {
    CentreLook& look = centreLook();
    const bool seen = look.owner == owner && look.layers == layers && look.point == point;
    if (seen) {
        out.insert(out.end(), look.aimed.begin(), look.aimed.end());
    } else {
        const int group = groupBitOf(owner);
        const auto aimed = [project, group](const Tile* tile) { return isGimmickAimedAt(tile, group, project); };
        cocos2d::DictElement* element = nullptr;
        // Only tiles with settings are aimed at anything, on every layer.
        CCDICT_FOREACH(layers, element) {
            if (auto* layer = layerOf(element); layer && mayGiveTiles(layer, std::numeric_limits<int>::min()))
                layer->collectCollisionTile2(point, point, aimed, out);
        }
    }
    forgetCentreLook();
}

void applyOverlapTileGimmicks(Object* owner, const cocos2d::Vec2& correction, bool withCell) {
    SceneLayer* ownLayer = owner ? owner->getSceneLayer() : nullptr;
    Scene* scene = GameManager::getInstance()->getCurrentScene();
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    if (!ownLayer || !scene || !project) return;
    const cocos2d::Vec2 c = owner->getPlayer() ? owner->getPlayer()->getCenterNodePosition()
                                               : Scene::getPositionCocos2dFromScene(owner->getCenterPosition(),
                                                                                    owner->getSceneData());
    // Snapped to 1/10000 pixel before the cell is taken.
    const cocos2d::Vec2 p(snapPosition(c.x + correction.x), snapPosition(c.y + correction.y));
    cocos2d::__Dictionary* layers =
        ownLayer->getType() == SceneLayer::kTypeMenu ? scene->getMenuLayerList() : scene->getSceneLayerList();
    // Tiles that cannot act on the owner are left out before their quads are made: the walk over the rest
    // does the same. The list's storage is kept for the next object (taken while in use).
    const int ownLayerId = owner->getLayerId();
    const auto keep = [ownLayerId](const Tile* tile) {
        return tile->getLayerId() < ownLayerId || actsOnOverlap(tile);
    };
    // The walk also finds the gimmick tiles aimed at the owner for its look at its centre after the
    // correction (collectAimedCentreTiles), over the same layers: those of the owner's own scene.
    Scene* ownScene = ownLayer->getScene();
    const data::ProjectData* current = data::ProjectData::getCurrent();
    const bool lookAhead =
        current && owner->getObjectData() && ownScene &&
        layers == (ownLayer->getType() == SceneLayer::kTypeMenu ? ownScene->getMenuLayerList()
                                                                 : ownScene->getSceneLayerList());
    const int group = groupBitOf(owner);
    const auto aimed = [current, group](const Tile* tile) { return isGimmickAimedAt(tile, group, current); };
    static std::vector<Tile*> spare;
    std::vector<Tile*> tiles;
    tiles.swap(spare);
    tiles.clear();
    cocos2d::DictElement* element = nullptr;
    forgetCentreLook();
    if (lookAhead) {
        // A tile without settings is neither an overlap nor a gimmick tile: only a layer in front keeps it.
        // (The filter holds one reference and the layer id: small enough to be kept without an allocation.)
        const auto keepOrAimed = [&](const Tile* tile) { return keep(tile) || aimed(tile); };
        const std::function<bool(const Tile*)> either = [&keepOrAimed, ownLayerId](const Tile* tile) {
            if (!tile->getTileData()) return tile->getLayerId() < ownLayerId;
            return keepOrAimed(tile);
        };
        CCDICT_FOREACH(layers, element) {
            if (auto* layer = layerOf(element); layer && mayGiveTiles(layer, ownLayerId))
                layer->collectCollisionTile2(p, p, either, tiles);
        }
        CentreLook& look = centreLook();
        look.owner = owner;
        look.layers = layers;
        look.point = p;
        // Both tests are pure: the found tiles split into the two looks' lists, each in walk order.
        for (Tile* tile : tiles)
            if (aimed(tile)) look.aimed.push_back(tile);
        tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [&](const Tile* tile) { return !keep(tile); }),
                    tiles.end());
    } else {
        const std::function<bool(const Tile*)> kept = keep;
        CCDICT_FOREACH(layers, element) {
            if (auto* layer = layerOf(element); layer && mayGiveTiles(layer, ownLayerId))
                layer->collectCollisionTile2(p, p, kept, tiles);
        }
    }
    const int tw = project->getTileWidth();
    const int th = project->getTileHeight();
    if (!withCell || tw <= 0 || th <= 0) {
        applyTileGimmickList(owner, tiles, 1, nullptr);
    } else {
        const float sceneHeight = project->getSceneSize(owner->getSceneData()).height;
        const cocos2d::Vec2 cell(static_cast<float>(static_cast<int>(p.x / static_cast<float>(tw))),
                                 static_cast<float>(static_cast<int>((sceneHeight - p.y) / static_cast<float>(th))));
        applyTileGimmickList(owner, tiles, 1, &cell);
    }
    tiles.clear();
    spare.swap(tiles);
}

void applySlopeGimmicks(Object* owner, cocos2d::__Array* slopes) {
    if (!owner || !slopes) return;
    const data::ObjectData* objectData = owner->getObjectData();
    const int group = objectData ? (1 << (objectData->getGroup() & 31)) : 0;
    for (ssize_t i = 0; i < slopes->count(); ++i) {
        auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i));
        if (!slope) break;
        data::OthersSlopeData* settings = slope->getSlopeData();
        if (!settings || (settings->getObjectGroupBit() & group) == 0) continue;
        if (ObjectMovement* m = owner->getObjectMovement()) applyWallEffects(m, settings, objectData);
        if (settings->getGetDead()) {
            owner->setLateRemove(true);
            return;
        }
        data::PlayObjectData* play = owner->getPlayObjectData();
        if (settings->getHpChanged() && play) {
            const double t = static_cast<double>(static_cast<long long>(play->getHp())) + settings->getHpChange();
            play->setHp(t <= 0 ? 0.0 : static_cast<double>(static_cast<long long>(t)));
            play->adjustData();
        }
    }
}

} // namespace rimo
