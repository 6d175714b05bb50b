#include "collision/GimmickTouch.h"

#include <algorithm>
#include <vector>

#include "app/GameManager.h"
#include "data/object/PlayObjectData.h"
#include "data/project/ProjectData.h"
#include "data/project/TilesetData.h"
#include "object/Object.h"
#include "scene/Slope.h"
#include "scene/Tile.h"

namespace rimo {

void applyTileGimmicks(Object* owner, cocos2d::__Array* tiles, int conditionType, const cocos2d::Vec2* cell) {
    if (!owner || !tiles) return;
    const data::ObjectData* objectData = owner->getObjectData();
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const int group = objectData ? (1 << (objectData->getGroup() & 31)) : 0;
    std::vector<const data::TileData*> applied;
    for (ssize_t i = 0; i < tiles->count(); ++i) {
        auto* tile = dynamic_cast<Tile*>(tiles->getObjectAtIndex(i));
        if (!tile) break;
        // Later (overlap effects): with condition type 1, a tile of a layer in front of the owner sets its
        // overlap flag OVERLAP_EFFECT_TARGET_TILE.
        data::TileData* settings = tile->getTileData();
        if (!settings) continue;
        const data::TilesetData* set = project ? project->getTilesetData(tile->getTilesetId()) : nullptr;
        if (set && set->getTilesetType() == 1 && (settings->getGimmickTargetObjectGroupBit() & group) != 0)
            tile->setTouchTrigger(true);
        if ((settings->getTargetObjectGroupBit() & group) == 0 || settings->getConditionType() != conditionType ||
            std::find(applied.begin(), applied.end(), settings) != applied.end())
            continue;
        // Later (movement): the wall-effect values (move speed, jump, move x/y, slip, gravity effect and the
        // physics friction) go here, before the removal.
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

void applySlopeGimmicks(Object* owner, cocos2d::__Array* slopes) {
    if (!owner || !slopes) return;
    const data::ObjectData* objectData = owner->getObjectData();
    const int group = objectData ? (1 << (objectData->getGroup() & 31)) : 0;
    for (ssize_t i = 0; i < slopes->count(); ++i) {
        auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i));
        if (!slope) break;
        data::OthersSlopeData* settings = slope->getSlopeData();
        if (!settings || (settings->getObjectGroupBit() & group) == 0) continue;
        // Later (movement): the wall-effect values (move speed, jump, move x/y, slip, gravity effect and the
        // physics friction) go here, before the removal.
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
