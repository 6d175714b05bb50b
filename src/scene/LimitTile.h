// Limit tiles: invisible wall tiles that fence an area in. A set is four of them lying just outside a
// rectangle's sides, named "limitTileLeft", "limitTileRight", "limitTileUp" and "limitTileDown" and kept in
// that order. A tile map makes one set around the scene's limit area (a wall for the objects of group 0);
// an object with move restrictions has one set per restriction (a wall for that object only, following the
// camera, enabled by a switch). Every limit tile is walled on all four sides.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/Array.h"
#include "base/RefPtr.h"
#include "scene/Tile.h"

namespace rimo {

class Object;

namespace data {
class ObjectMoveRestrictionSettingData;
class PlaySwitchData;
} // namespace data

class LimitTile : public Tile {
public:
    static LimitTile* create(int layerId, cocos2d::Size size);
    virtual bool init(int layerId, cocos2d::Size size);

    // A tile of no object fences in the objects of group 0; an object's own tile only that object.
    bool isNeedCheck(const Object* object, int objectGroup) const;

    void update(float) override {}
    // Never seen.
    void draw(cocos2d::Renderer*, const cocos2d::Mat4&, uint32_t) override {}

    RIMO_PROPERTY(cocos2d::Vec2, initPos, InitPos)

public:
    // The object the tile belongs to (not retained); null for a scene's limit tile.
    virtual const Object* getObject() const { return _object; }
    virtual void setObject(const Object* object) { _object = object; }

protected:
    LimitTile() = default;

    const Object* _object = nullptr;
};

class LimitTileSet {
public:
    // The enabling switch of a set: the object switch of the set's object, or a common switch; null when
    // there is no such switch.
    using SwitchLookup = std::function<const data::PlaySwitchData*(const Object* owner, bool objectSwitch, int id)>;

    // area is in scene coordinates (y down); thickness is the side walls' width and the upper and lower
    // walls' height. sceneHeight turns scene coordinates into the layer's engine coordinates.
    static std::unique_ptr<LimitTileSet> create(int layerId, cocos2d::Rect area, cocos2d::Size thickness,
                                                const data::SceneData* sceneData, float sceneHeight);

    LimitTileSet() = default;
    virtual ~LimitTileSet() = default;
    LimitTileSet(const LimitTileSet&) = default;
    LimitTileSet& operator=(const LimitTileSet&) = default;
    LimitTileSet(LimitTileSet&&) = default;
    LimitTileSet& operator=(LimitTileSet&&) = default;

    // The four tiles: left, right, up, down.
    cocos2d::__Array* getLimitTileList() const { return _tiles.get(); }
    // Moves the tiles by the camera's displacement from the scene's top-left screen. Both arguments are in
    // the layer's engine coordinates.
    void UpdatePosByCamera(const cocos2d::Vec2& cameraPosition, const cocos2d::Size& halfScreenSize);
    // Whether the set applies; *found tells whether its switch exists (a set whose switch is missing is
    // enabled).
    bool isSwitchEnable(bool* found) const;

    virtual const data::SceneData* getSceneData() const { return _sceneData; }
    virtual void setSceneData(const data::SceneData* sceneData) { _sceneData = sceneData; }
    virtual const data::ObjectMoveRestrictionSettingData* getSettingData() const { return _settingData; }
    virtual void setSettingData(const data::ObjectMoveRestrictionSettingData* settingData) { _settingData = settingData; }
    void setSwitchLookup(SwitchLookup lookup) { _switchLookup = std::move(lookup); }
    void setSceneHeight(float sceneHeight) { _sceneHeight = sceneHeight; }

private:
    cocos2d::RefPtr<cocos2d::__Array> _tiles;
    const data::SceneData* _sceneData = nullptr;
    const data::ObjectMoveRestrictionSettingData* _settingData = nullptr;
    SwitchLookup _switchLookup;
    float _sceneHeight = 0.0f;
};

class LimitTileSetList {
public:
    static std::unique_ptr<LimitTileSetList> create() { return std::make_unique<LimitTileSetList>(); }

    void add(std::unique_ptr<LimitTileSet> set) {
        if (set) _sets.push_back(std::move(set));
    }
    // The first set enabled by an existing switch; else the first enabled because its switch is missing;
    // else null.
    LimitTileSet* getEnableLimitTileSet() const;
    const std::vector<std::unique_ptr<LimitTileSet>>& getSets() const { return _sets; }

private:
    std::vector<std::unique_ptr<LimitTileSet>> _sets;
};

} // namespace rimo
