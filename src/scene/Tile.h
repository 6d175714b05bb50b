// One placed tile of a layer: a sprite cut from its tileset's texture (or built from four quarter
// pictures), with the tileset's settings record for its picture, its animation, its wall sides and an
// optional static physics body.
//
// Space: a tile lives in its tile map's space, the layer's engine space (y up, origin at the scene's lower
// left). Columns and rows (tileX, tileY) count from the scene's top left, rows growing downwards, as in the
// project file. Wall bits: 1 upper side, 2 left, 4 right, 8 lower; 15 walls on every side.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "2d/Sprite.h"
#include "data/Record.h"
#include "data/project/Tile.h"
#include "data/project/TileData.h"
#include "geometry/Vertex4.h"

namespace rimo {

class SceneLayer;

namespace data {
class ProjectData;
class SceneData;
class TilesetData;
} // namespace data

// What tiles and tile maps need of the layer they belong to.
struct TileLayerInfo {
    int sceneId = 0;
    int layerId = 1;
    // A menu layer runs at the menus' game speed.
    bool menu = false;
    const data::SceneData* sceneData = nullptr;
    const data::ProjectData* projectData = nullptr;
    // The game speed's time scale for the layer's tiles; 1 when not given.
    std::function<float()> timeScale;
    // The tilesets found unusable while the scene is built, shared by all its maps: their tiles are left out
    // with no further try and no further line. Each map keeps a set of its own when none is given.
    std::shared_ptr<std::set<int>> unusableTilesets;
};

class Tile : public cocos2d::Sprite {
public:
    enum class EnumType : int { Placed = 0, Limit = 1 };

    static constexpr int kAllWalls = 15;

    // span: the part of the tile inside the scene, in fractions of a tile (1 x 1 for a whole tile).
    static Tile* create(data::Tile* tile, cocos2d::Texture2D* texture, const TileLayerInfo& layer,
                        cocos2d::Size span);

    virtual bool init(data::Tile* tile, cocos2d::Texture2D* texture, const TileLayerInfo& layer,
                      cocos2d::Size span);

    // The animation step, with dt already scaled by the game speed.
    void update(float dt) override;

    // A static body with one edge per wall bit (inset by a pixel) and, for all four walls, a box.
    void setupPhysicsBody(int wallBits);
    // 15 for a limit tile; else the tileset's wall bits for the current picture (0 beyond its list).
    virtual int getWallBit() const;
    // The tile's centre in layer space.
    cocos2d::Vec2 getAnchoredPosition() const;
    // The tile's quad in layer space: (x, y + h), (x + w, y + h), (x + w, y), (x, y).
    void convertToLayerSpaceVertex4(Vertex4& quad) const;
    void convertToWorldSpaceVertex4(Vertex4& quad) const { convertToLayerSpaceVertex4(quad); }
    // The bounds of convertToLayerSpaceVertex4's corners (inline: the tile queries take it for every limit
    // tile they pass).
    cocos2d::Rect convertToLayerSpaceRect() const;
    cocos2d::Rect convertToWorldSpaceRect() const { return convertToLayerSpaceRect(); }
    // Whether the tile is built from four quarter pictures (and draws only them).
    bool isQuarterBuilt() const { return _quarterBuilt; }
    // The picture's index in the tileset: y * the tileset's tiles per row + x; -1 outside the int range.
    int getPictureIndex() const;

    // Gimmicks (TileGimmick.cpp). True when the tile has settings and none of them needs the update.
    bool isNoUpdate() const;
    // True when every condition (TileSwitchVariableConditionData) holds; true for a null or empty list.
    bool checkSwitchVariableCondition(cocos2d::__Array* conditions);
    // Applies the TileSwitchVariableAssignData entries in order.
    void changeSwitchVariableAssign(cocos2d::__Array* assignments);
    // The variable change of a gimmick: 0 =, 1 +, 2 -, 3 *, 4 / (NaN for 0), 5 remainder of the integer parts
    // (NaN for 0; a value whose integer part is 0 leaves the current value); other operators give NaN.
    static double calcGimmickVariableChange(int op, double current, double value);
    // A whole number from min to max; min when the range is empty.
    static double gimmickRandom(int min, int max);
    // The tile's layer: the parent of its map; null for a tile outside a layer.
    SceneLayer* getGimmickLayer() const;

    RIMO_PROPERTY(int, sceneId, sceneId)
    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(int, tilesetId, TilesetId)
    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    RIMO_PROPERTY(int, tileX, TileX)
    RIMO_PROPERTY(int, tileY, TileY)
    RIMO_PROPERTY(data::TileData*, tileData, TileData)
    RIMO_PROPERTY(cocos2d::Size, tileSize, TileSize)
    RIMO_PROPERTY(bool, changeState, ChangeState)
    RIMO_PROPERTY(float, delta, Delta)
    RIMO_PROPERTY(bool, touchTrigger, TouchTrigger)
    RIMO_PROPERTY(bool, touchAttackBox, TouchAttackBox)
    RIMO_PROPERTY(EnumType, type, Type)
    RIMO_PROPERTY(bool, objectOverlapped, ObjectOverlapped)
    RIMO_PROPERTY(int, physicsMargedTileX, PhysicsMargedTileX)
    RIMO_PROPERTY(int, physicsMargedTileY, PhysicsMargedTileY)

public:
    virtual bool getTouch() const { return _touch; }
    virtual bool getTouchRelease() const { return _touchRelease; }

protected:
    Tile();

    // The touch state, the trigger condition and, when it holds, the gimmick's actions.
    void updateGimmick();
    // The gimmick's actions in order: sound, object, effect, particles, assignments, picture change.
    void runGimmickActions(data::TileData* settings);
    // An object of the type at the tile's centre, made in the tile's layer with the layer's object set-up.
    void appearGimmickObject(int objectId);
    // The effect animation plays once at the tile's centre on its layer.
    void showGimmickEffect(int animationId);
    // The particles of the animation at the tile's centre, on the tile's scene and layer.
    void showGimmickParticles(int particleId);
    // Change type 0: the tile leaves the grids of every map of its layer and its map.
    void vanishFromLayer();
    // Change type 2: picture (x, y) of the tileset, with its settings; the walls follow the new picture.
    void changePicture(int x, int y);

    // The tileset of the tile's picture, or null.
    const data::TilesetData* tileset() const;

    const data::ProjectData* _projectData = nullptr;
    bool _touch = false;
    bool _touchRelease = false;
    bool _quarterBuilt = false;
};

// One quarter picture of a tile, a child of it. x and y are in half tiles.
class Subtile : public cocos2d::Sprite {
public:
    static Subtile* create(data::Tile* tile, cocos2d::Texture2D* texture, int unused);
    virtual bool init(data::Tile* tile, cocos2d::Texture2D* texture, int unused);

    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(int, tilesetId, TilesetId)
    RIMO_PROPERTY(int, x, X)
    RIMO_PROPERTY(int, y, Y)
    RIMO_PROPERTY(data::TileData*, tileData, TileData)
    RIMO_PROPERTY(cocos2d::Size, tileSize, TileSize)

protected:
    Subtile();
};

inline cocos2d::Rect Tile::convertToLayerSpaceRect() const {
    // Taken in the same order as getRectOfPoints takes the quad's corners (the same floats), without making
    // the quad: left-top, right-top, right-bottom, left-bottom, folded in that order.
    const cocos2d::Vec2& p = getPosition();
    const cocos2d::Size& size = getContentSize();
    const float left = p.x, right = p.x + size.width, bottom = p.y, top = p.y + size.height;
    const float minX = std::min(std::min(std::min(left, right), right), left);
    const float maxX = std::max(std::max(std::max(left, right), right), left);
    const float minY = std::min(std::min(std::min(top, top), bottom), bottom);
    const float maxY = std::max(std::max(std::max(top, top), bottom), bottom);
    return cocos2d::Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace rimo
