// The tiles of one scene layer. The map makes one tileset node per tileset in use and one tile per placed
// tile, gives walled tiles static physics bodies (merging blocks of fully walled tiles into shared boxes),
// makes the limit tiles around the scene's limit area, and keeps two grids of tile references by column and
// row for the layer's collision queries: the wall tile grid (tiles with walls) and the tile grid (every
// tile). Rows count from the top of the scene.
//
// Drawing: the map draws its tiles itself instead of visiting them one by one. It looks up the grid cells
// in view and submits their quads in one batch per tileset texture, so a layer costs a draw call or two
// however many tiles it has. Tiles of one cell keep their creation order; tiles of different tilesets
// never share a cell's area in a well-formed map, so batching by texture changes no visible overlap.
#pragma once

#include <memory>
#include <vector>

#include "2d/Node.h"
#include "base/Array.h"
#include "base/Vector.h"
#include "renderer/QuadCommand.h"
#include "scene/LimitTile.h"
#include "scene/Tile.h"

namespace rimo {

class TileMap : public cocos2d::Node {
public:
    // The scene id whose limit area is one screen wide.
    static constexpr int kMenuSceneId = 99999999;
    // Grids larger than this many cells are not made (a project asking for more is logged).
    static constexpr long long kMaxGridCells = 1LL << 22;

    // tiles: the layer's placed tiles (data::Tile), sorted by column, then row.
    static TileMap* create(cocos2d::__Array* tiles, const TileLayerInfo& layer);
    // The grid size of a scene: columns by the tile width, rows by the tile height, both rounded up;
    // (0, 0) for a tile size that is not positive.
    static void gridSize(const cocos2d::Size& sceneSize, const cocos2d::Size& tileSize, int& columns, int& rows);

    virtual bool init(cocos2d::__Array* tiles, const TileLayerInfo& layer);
    // Sizes and fills both grids.
    void initTileMap(int columns, int rows);

    // The wall tile grid's and the tile grid's entries; null outside the grid.
    Tile* getTile(int column, int row) const;
    Tile* getTile2(int column, int row) const;
    void removeTileReference(int column, int row, const cocos2d::Size* unused = nullptr);
    void removeTile2Reference(int column, int row, const cocos2d::Size* unused = nullptr);
    // Enters the tile at its cell: the wall grid always, the tile grid when it has tile data; a tile of this
    // map with tile data is updated from then on.
    void addTileReference(Tile* tile);
    // Whether the tile grid holds a tile with settings (tile data); counted again after the grid changes.
    bool hasTileWithSettings() const;
    int getLayerId() const { return _layer.layerId; }
    cocos2d::__Array* getLimitTileList() const;
    const LimitTileSet* getLimitTileSet() const { return _limitTileSet.get(); }
    int getTileCount() const { return _tileCount; }

    // Animation and gimmicks of the tiles, GIF frames of the tilesets; dt is scaled by the game speed.
    void update(float dt) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

    // Fills the batches with the quads of the tiles whose cells meet the view (in map space); returns how
    // many quads it took. visit() calls it with the part of the map on screen.
    int collectQuads(const cocos2d::Rect& view);
    // Batches of the last collection: one per texture, program and blend function.
    int getBatchCount() const;

    virtual int getTileMapWidth() const { return _tileMapWidth; }
    virtual void setTileMapWidth(int width) { _tileMapWidth = width; }
    virtual int getTileMapHeiht() const { return _tileMapHeiht; }
    virtual void setTileMapHeiht(int height) { _tileMapHeiht = height; }

    ~TileMap() override;

protected:
    TileMap() = default;

private:
    struct Batch {
        cocos2d::Texture2D* texture = nullptr;
        cocos2d::GLProgramState* programState = nullptr;
        cocos2d::BlendFunc blend;
        std::vector<cocos2d::V3F_C4B_T2F_Quad> quads;
        std::vector<std::unique_ptr<cocos2d::QuadCommand>> commands;
    };

    void mergeTilePhysicsBox(const std::vector<Tile*>& list, int columns, int rows);
    void buildDrawIndex();
    void appendTile(Tile* tile);
    void appendSprite(cocos2d::Sprite* sprite, const cocos2d::Mat4& toMap);
    // The map-space part of what the projection in force shows (the screen under the default camera, a
    // render texture being captured outside a camera's visit), or false when everything may be seen.
    bool viewInMapSpace(cocos2d::Rect& view) const;

    int _tileMapWidth = 0;
    int _tileMapHeiht = 0;
    std::vector<Tile*> _wallTiles;
    std::vector<Tile*> _tiles;
    std::unique_ptr<LimitTileSet> _limitTileSet;
    TileLayerInfo _layer;
    // hasTileWithSettings's answer: 1 or 0, -1 until the tile grid is looked over again.
    mutable int _withSettings = -1;
    cocos2d::Size _sceneSize;
    cocos2d::Size _tileSize;
    int _tileCount = 0;

    // Tiles by cell for drawing (cells of the scene's grid, rows from the top): _drawStart[cell] to
    // _drawStart[cell + 1] index _drawTiles. Tiles outside the grid are in _strayTiles.
    int _drawColumns = 0;
    int _drawRows = 0;
    std::vector<int> _drawStart;
    cocos2d::Vector<Tile*> _drawTiles;
    cocos2d::Vector<Tile*> _strayTiles;
    std::vector<Batch> _batches;
    int _usedBatches = 0;
    // What the frame updates, in creation order: the tilesets and the tiles with settings (a tile without
    // settings has nothing to animate, and limit tiles do nothing), so a frame does not walk every tile.
    cocos2d::Vector<cocos2d::Node*> _updated;
};

} // namespace rimo
