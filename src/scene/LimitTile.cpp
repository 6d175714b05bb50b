/*
 * Builds four wall tiles around a rectangle, shifts them with the camera and picks which set of
 * them applies. LimitTileSet::create turns a y-down area into engine positions and stores each one
 * as the tile's initial position. UpdatePosByCamera later works from those stored positions, while
 * isSwitchEnable asks the set's switch whether it counts. LimitTileSetList uses that answer to
 * choose one set.
 */
#include "scene/LimitTile.h"

#include <new>

#include "data/object/ObjectMoveRestrictionSettingData.h"
#include "data/object/PlaySwitchData.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

LimitTile* LimitTile::create(int layerId, Size size) {
    return data::finishCreate(new (std::nothrow) LimitTile(), [&](LimitTile* t) { return t->init(layerId, size); });
}

bool LimitTile::init(int layerId, Size size) {
    if (!cocos2d::Sprite::init()) return false;
    setType(EnumType::Limit);
    setLayerId(layerId);
    setAnchorPoint(Vec2::ZERO);
    setContentSize(size);
    return true;
}

// An owned tile ignores the group and compares pointers only; an unowned one rejects a null object
// even for group 0.
bool LimitTile::isNeedCheck(const Object* object, int objectGroup) const {
    if (!getObject()) return object && objectGroup == 0;
    return object == getObject();
}

std::unique_ptr<LimitTileSet> LimitTileSet::create(int layerId, Rect area, Size thickness,
                                                   const data::SceneData* sceneData, float sceneHeight) {
    const float x = area.origin.x, y = area.origin.y, w = area.size.width, h = area.size.height;
    const float tw = thickness.width, th = thickness.height;
    struct Wall {
        const char* name;
        Vec2 position;
        Size size;
    };
    // Positions are lower-left corners in y-down coordinates, so the side walls start at y + h.
    // With area (0, 0, 480, 320), thickness 32 and scene height 320, the lower wall lands at
    // engine (0, -32) and the upper one at (0, 320).
    const Wall walls[] = {
        {"limitTileLeft", Vec2(x - tw, y + h), Size(tw, h)},
        {"limitTileRight", Vec2(x + w, y + h), Size(tw, h)},
        {"limitTileUp", Vec2(x, y), Size(w, th)},
        {"limitTileDown", Vec2(x, y + h + th), Size(w, th)},
    };
    auto set = std::make_unique<LimitTileSet>();
    cocos2d::__Array* tiles = cocos2d::__Array::create();
    for (const Wall& wall : walls) {
        LimitTile* tile = LimitTile::create(layerId, wall.size);
        if (!tile) continue;
        // With the anchor at (0, 0) the converted point is the wall's lower-left corner.
        const Vec2 engine(wall.position.x, sceneHeight - wall.position.y);
        tile->setInitPos(engine);
        tile->setPosition(engine);
        tile->setName(wall.name);
        tiles->addObject(tile);
    }
    set->_tiles = tiles;
    set->_sceneData = sceneData;
    set->_sceneHeight = sceneHeight;
    return set;
}

void LimitTileSet::UpdatePosByCamera(const Vec2& cameraPosition, const Size& halfScreenSize) {
    if (!_tiles) return;
    // The camera's position when it shows the scene's top-left screen.
    const Vec2 home(halfScreenSize.width, _sceneHeight - halfScreenSize.height);
    // Added to the initial position, not the current one, so repeated calls don't accumulate. With
    // half screen 240 x 160 and scene height 640, home is (240, 480), and a camera at (340, 480)
    // shifts every tile by 100 to the right.
    const Vec2 offset = cameraPosition - home;
    for (ssize_t i = 0; i < _tiles->count(); ++i) {
        auto* tile = static_cast<LimitTile*>(_tiles->getObjectAtIndex(i));
        if (tile) tile->setPosition(tile->getInitPos() + offset);
    }
}

bool LimitTileSet::isSwitchEnable(bool* found) const {
    if (found) *found = false;
    if (!_tiles || _tiles->count() == 0) return false;
    const data::PlaySwitchData* sw = nullptr;
    if (_settingData && _switchLookup) {
        // The first tile's owner stands for the whole set.
        const auto* first = static_cast<LimitTile*>(_tiles->getObjectAtIndex(0));
        const bool objectSwitch = _settingData->getObjectSwitch();
        const int id = objectSwitch ? _settingData->getObjectSwitchId() : _settingData->getSystemSwitchId();
        sw = _switchLookup(first ? first->getObject() : nullptr, objectSwitch, id);
    }
    if (!sw) return true;
    if (found) *found = true;
    return sw->getValue();
}

LimitTileSet* LimitTileSetList::getEnableLimitTileSet() const {
    LimitTileSet* fallback = nullptr;
    for (const auto& set : _sets) {
        bool found = false;
        // A set turned off by its switch can't become the fallback either.
        if (!set->isSwitchEnable(&found)) continue;
        if (found) return set.get();
        if (!fallback) fallback = set.get();
    }
    return fallback;
}

} // namespace rimo
