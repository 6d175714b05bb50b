/*
 * Turns the move restrictions of an object's type into limit tile sets for that object. Each
 * restriction setting gives one set, built for the object's layer and the current screen and tile
 * sizes, and handed to the object's list. The sets get restrictionSwitch as a callback, so the
 * owner and switch id come in as arguments.
 */
#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "object/Object.h"
#include "scene/LimitTile.h"

namespace rimo {

namespace {

// The switch that enables a restriction: the object's own switch or a common one; null when missing.
const data::PlaySwitchData* restrictionSwitch(const Object* owner, bool objectSwitch, int id) {
    if (objectSwitch) {
        data::PlayObjectData* play = owner ? owner->getPlayObjectData() : nullptr;
        return play ? play->getSwitchData(id) : nullptr;
    }
    GameManager* manager = GameManager::getInstance();
    data::PlayData* play = manager ? manager->getPlayData() : nullptr;
    return play ? play->getCommonSwitchData(id) : nullptr;
}

} // namespace

// A type without the restriction flag, or a missing project, leaves _limitTileSetList as it was;
// past those checks a new list replaces it, empty if there are no settings.
void Object::setUpLimitTileSets() {
    data::ObjectData* type = getObjectData();
    if (!type || !type->getMoveRestrictionSettingFlag()) return;
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    if (!project) return;
    _limitTileSetList = LimitTileSetList::create();
    const cocos2d::Size screen = project->getScreenSize();
    const float sceneHeight = project->getSceneSize(getSceneData()).height;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(type->getMoveRestrictionSettingList(), element) {
        auto* setting = dynamic_cast<data::ObjectMoveRestrictionSettingData*>(element->getObject());
        if (!setting) continue;
        // The part of the screen inside the restriction's margins.
        const float left = static_cast<float>(setting->getLeft());
        const float top = static_cast<float>(setting->getTop());
        // Right and bottom are margins, not coordinates: on a screen 800 wide, left 50 and right
        // 30 give a width of 800 - 30 - 50 = 720.
        const cocos2d::Rect area(left, top, screen.width - static_cast<float>(setting->getRight()) - left,
                                 screen.height - static_cast<float>(setting->getBottom()) - top);
        std::unique_ptr<LimitTileSet> set =
            LimitTileSet::create(getLayerId(), area, project->getTileSize(), getSceneData(), sceneHeight);
        set->setSettingData(setting);
        set->setSwitchLookup(restrictionSwitch);
        cocos2d::__Array* tiles = set->getLimitTileList();
        for (ssize_t i = 0; tiles && i < tiles->count(); ++i)
            static_cast<LimitTile*>(tiles->getObjectAtIndex(i))->setObject(this);
        // The move empties the local pointer, so settings, lookup and tile owners must be in place
        // before it.
        _limitTileSetList->add(std::move(set));
    }
}

} // namespace rimo
