/*
 * Builds one layer's tiles with their wall bodies, then updates, looks up and draws them. init()
 * turns placed tiles into children, hands fully walled ones to mergeTilePhysicsBox(), adds the
 * limit tiles and ends with buildDrawIndex(), which needs the finished child list. The lookup
 * grids stay empty until initTileMap() runs after init(); before that getTile() and getTile2()
 * return null. Each frame update() walks _updated, while visit() finds the visible area, lets
 * collectQuads() fill the batches through appendTile() and appendSprite(), and queues them for the
 * renderer.
 */
#include "scene/TileMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_map>

#include "2d/Camera.h"
#include "base/Director.h"
#include "data/DataLog.h"
#include "data/project/ProjectData.h"
#include "data/project/SceneData.h"
#include "physics/PhysicsBody.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Tileset.h"

namespace rimo {

using cocos2d::Mat4;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

// Shapes that share a negative group do not collide with each other, so wall boxes ignore their
// neighbours.
constexpr int kTileWallGroup = -2;
constexpr int kContactTestAll = 0x7fffffff;

// The physics material of a fully walled tile: (restitution, friction).
std::pair<double, double> materialOf(const Tile* tile) {
    const data::TileData* settings = tile->getTileData();
    // A tile without settings still needs a definite value here, because merging compares
    // materials for exact equality.
    if (!settings) return {1.0, 0.5};
    return {settings->getPhysicsRepulsion(), settings->getPhysicsFriction()};
}

// The cell index v / cell held to 0 .. count - 1 (computed in floats so that no value overflows an int).
int cellOf(float v, float cell, int count) {
    const float c = std::floor(v / cell);
    // The negated test also sends NaN to cell 0. With cells of 32 and a count of 20, v = 70 gives
    // 2, v = -5 gives 0 and v = 700 (cell 21) is held to 19.
    if (!(c > 0.0f)) return 0;
    if (c >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(c);
}

long long cellKey(int column, int row) {
    // The column fills the upper 32 bits and the row the lower ones. The row goes through unsigned
    // int so that a negative row does not spread its sign bits over the column.
    return (static_cast<long long>(column) << 32) ^ static_cast<unsigned int>(row);
}

} // namespace

// ---- building

TileMap* TileMap::create(cocos2d::__Array* tiles, const TileLayerInfo& layer) {
    return data::finishCreate(new (std::nothrow) TileMap(), [&](TileMap* m) { return m->init(tiles, layer); });
}

TileMap::~TileMap() = default;

// A grid above kMaxGridCells also comes out as (0, 0), so callers must cope with an empty grid. A
// scene of 960 by 540 with tiles of 32 by 32 gives 30 columns and, from 16.875, 17 rows.
void TileMap::gridSize(const Size& sceneSize, const Size& tileSize, int& columns, int& rows) {
    columns = rows = 0;
    if (!(tileSize.width > 0.0f) || !(tileSize.height > 0.0f)) return;
    const double c = std::ceil(static_cast<double>(sceneSize.width) / tileSize.width);
    const double r = std::ceil(static_cast<double>(sceneSize.height) / tileSize.height);
    // The product is checked as a double, before the casts, so a huge scene can't overflow an int.
    if (!(c > 0.0) || !(r > 0.0) || c * r > static_cast<double>(kMaxGridCells)) return;
    columns = static_cast<int>(c);
    rows = static_cast<int>(r);
}

// Relies on the tiles arriving sorted by column and then row, since mergeList keeps that order and
// the merging depends on it. Without a project the sizes stay zero and no placed tile is made.
bool TileMap::init(cocos2d::__Array* tiles, const TileLayerInfo& layer) {
    if (!Node::init()) return false;
    _layer = layer;
    const data::ProjectData* project = layer.projectData;
    _tileSize = project ? project->getTileSize() : Size::ZERO;
    _sceneSize = project ? project->getSceneSize(layer.sceneData) : Size::ZERO;
    const float tw = _tileSize.width;
    const float th = _tileSize.height;
    const float W = _sceneSize.width;
    const float H = _sceneSize.height;
    std::vector<Tile*> mergeList;
    // When the layer brings a set of failed tileset ids, failures are remembered in that shared
    // set; otherwise the local one lasts for this call only.
    const std::shared_ptr<std::set<int>> unusable =
        layer.unusableTilesets ? layer.unusableTilesets : std::make_shared<std::set<int>>();

    const ssize_t count = tiles ? tiles->count() : 0;
    for (ssize_t i = 0; i < count && project && tw > 0 && th > 0; ++i) {
        auto* placed = dynamic_cast<data::Tile*>(tiles->getObjectAtIndex(i));
        if (!placed) continue;
        const std::string name = "tileset" + std::to_string(placed->getTilesetId());
        // The child's name serves as the lookup key, so the first tile of a tileset creates the
        // node and later ones find it again.
        auto* tileset = dynamic_cast<Tileset*>(getChildByName(name));
        if (!tileset) {
            // One try per tileset: a tileset that can't be made leaves out its tiles with one line.
            if (unusable->count(placed->getTilesetId())) continue;
            data::TilesetData* data = project->getTilesetData(placed->getTilesetId());
            std::string why = "it does not exist";
            tileset = data ? Tileset::create(data, layer, &why) : nullptr;
            if (!tileset) {
                unusable->insert(placed->getTilesetId());
                data::logLine("Layer %d: tileset %d can't be used (%s); its tiles are left out", layer.layerId,
                              placed->getTilesetId(), why.c_str());
                continue;
            }
            // Nearest-pixel sampling keeps the neighbouring pictures of the tileset texture from
            // bleeding into a tile's edges.
            if (tileset->getTexture()) tileset->getTexture()->setAliasTexParameters();
            addChild(tileset, 0, name);
            // update() drives the node through _updated with scaled time; a scheduled update of
            // its own would advance it a second time in the frame.
            tileset->unscheduleUpdate();
            _updated.pushBack(tileset);
        }
        // The tile's lower edge in engine coordinates; a tile cut by the scene's edge shows its part inside.
        const float x = placed->getPosition().x * tw;
        // Rows count down from the top while engine y counts up. With H = 540 and th = 32, row 0
        // lies at y = 508; row 16 would lie at -4, so it keeps 28 / 32 = 0.875 of its height and
        // moves up to y = 0.
        float y = H - placed->getPosition().y * th - th;
        Size span(std::clamp((W - x) / tw, 0.0f, 1.0f), 1.0f);
        if (y < 0) {
            span.height = std::clamp((th + y) / th, 0.0f, 1.0f);
            y = 0;
        }
        Tile* tile = Tile::create(placed, tileset->getTexture(), layer, span);
        if (!tile) continue;
        tile->setPosition(x, y);

        const data::TilesetData* set = tileset->getTilesetData();
        const int index = tile->getPictureIndex();
        cocos2d::__Array* wallSetting = set ? set->getWallSetting() : nullptr;
        // A picture index outside the wall setting leaves the tile without a body.
        if (wallSetting && index >= 0 && index < wallSetting->count()) {
            const int bits = set->getWallSetting(index);
            const data::TileData* settings = tile->getTileData();
            // A merged box belongs to the first tile of its block, so only fully walled tiles that
            // pass this settings test wait for merging. Other tiles with any wall bit get a body
            // of their own at once.
            if (bits == Tile::kAllWalls && (!settings || settings->getChangeTileType() == 1)) {
                mergeList.push_back(tile);
            } else if (bits != 0) {
                tile->setupPhysicsBody(bits);
            }
        }
        addChild(tile, 0, _tileCount);
        tile->unscheduleUpdate();
        // Tiles without settings are left out here; addTileReference() enters them later if they
        // gain some.
        if (tile->getTileData()) _updated.pushBack(tile);
        ++_tileCount;
    }

    // The limit area: one screen wide for the menu scene.
    Rect area;
    if (layer.sceneId == kMenuSceneId) {
        // With neither the menu scene nor scene data the area stays an empty rectangle.
        area = Rect(0, 0, project ? static_cast<float>(project->getScreenWidth()) : 0.0f, H);
    } else if (layer.sceneData) {
        const data::SceneData* scene = layer.sceneData;
        area = Rect(scene->getLimitAreaX(), scene->getLimitAreaY(), scene->getLimitAreaWidth(),
                    scene->getLimitAreaHeight());
    }
    _limitTileSet = LimitTileSet::create(layer.layerId, area, Size(tw, th), layer.sceneData, H);
    if (cocos2d::__Array* limits = _limitTileSet->getLimitTileList()) {
        for (ssize_t i = 0; i < limits->count(); ++i) {
            auto* tile = static_cast<LimitTile*>(limits->getObjectAtIndex(i));
            addChild(tile);
            tile->unscheduleUpdate();
        }
    }

    int columns = 0, rows = 0;
    gridSize(_sceneSize, _tileSize, columns, rows);
    // Merging looks tiles up among the children, so it must come after the loop that adds them.
    if (!mergeList.empty()) mergeTilePhysicsBox(mergeList, columns, rows);
    buildDrawIndex();
    return true;
}

// Grows a rectangle column by column from the sorted list and closes it at the first tile that
// doesn't fit. A 2 by 2 block arrives as (0,0), (0,1), (1,0), (1,1): the first two set the column
// height, the next two match it, and one box covers all four. Tiles join only with an equal
// material, since a body has a single one.
void TileMap::mergeTilePhysicsBox(const std::vector<Tile*>& list, int /*columns*/, int rows) {
    // The first child tile of each cell, for marking the tiles a box covers.
    std::unordered_map<long long, Tile*> firstInCell;
    for (cocos2d::Node* child : getChildren()) {
        auto* tile = dynamic_cast<Tile*>(child);
        if (tile && tile->getType() != Tile::EnumType::Limit)
            firstInCell.emplace(cellKey(tile->getTileX(), tile->getTileY()), tile);
    }

    const size_t size = list.size();
    size_t i = 0;
    bool grouping = false;
    Tile* start = nullptr;
    // sx and sy are the block's first cell, k the offset of the column being filled and n the row
    // offset expected next. previous is the last row offset of the column before, or -1 while the
    // first column is still growing.
    int sx = 0, sy = 0, k = 0, n = 0, previous = -1;
    std::pair<double, double> material;
    // Holds indices into list, not tiles, so that finish() can set i back to the start of a
    // rejected column.
    std::vector<std::vector<size_t>> columns;

    // Closes the current block: gives it a body and clears grouping, so the next pass starts a new
    // block at i.
    auto finish = [&]() {
        grouping = false;
        const size_t lastLength = columns.back().size();
        // The last column is empty when it was opened for a tile that then failed to join; that
        // tile is still at i and starts the next block.
        if (columns.back().empty()) columns.pop_back();
        size_t total = 0;
        for (const auto& column : columns)
            total += column.size();
        if (total == 1) {
            start->setupPhysicsBody(Tile::kAllWalls);
            return;
        }
        if (total == 0) return;
        // A last column shorter or longer than the one before is grouped again on its own.
        if (columns.size() >= 2 && lastLength != columns[columns.size() - 2].size() && lastLength > 0) {
            // The columns before this one all have equal height, so they form a true rectangle.
            // With heights 3, 3, 2 the box covers two columns and i returns to the first tile of
            // the third. That index lies beyond the block's start, so the loop still moves
            // forward.
            i = columns.back().front();
            columns.pop_back();
        }
        const int cols = static_cast<int>(columns.size());
        const int rowCount = static_cast<int>(columns.front().size());
        const Size tileSize = start->getContentSize();
        const float w = tileSize.width;
        const float h = tileSize.height;
        cocos2d::PhysicsMaterial physics(0.1f, static_cast<float>(material.first), static_cast<float>(material.second));
        // The shape's offset leads from the first tile's centre to the block's centre, with y
        // negative because further rows lie below. For 2 columns by 3 rows of 32 the box is 64 by
        // 96 and the offset (16, -32).
        cocos2d::PhysicsBody* body = cocos2d::PhysicsBody::createBox(
            Size(static_cast<float>(cols) * w, static_cast<float>(rowCount) * h), physics,
            Vec2(static_cast<float>(cols - 1) * w / 2, -static_cast<float>(rowCount - 1) * h / 2));
        if (body) {
            body->setDynamic(false);
            // The box is laid out from the first tile's centre; the tile's anchor is its lower-left corner.
            body->setPositionOffset(Vec2(w * 0.5f, h * 0.5f));
            body->setGravityEnable(false);
            body->setRotationEnable(false);
            body->setGroup(kTileWallGroup);
            body->setContactTestBitmask(kContactTestAll);
            // Each layer id picks one of 32 bits, so walls meet bodies of matching layers. Layer 3
            // gives 4; ids wrap round, so layer 33 shares bit 0 with layer 1.
            const int layerBit = 1 << ((start->getLayerId() - 1) & 31);
            body->setCategoryBitmask(layerBit);
            body->setCollisionBitmask(layerBit);
            start->setPhysicsBody(body);
            start->unscheduleUpdate();
        }
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rowCount; ++r) {
                auto found = firstInCell.find(cellKey(sx + c, sy + r));
                if (found == firstInCell.end()) continue;
                // Every covered tile records the block's first cell, which leads back to the tile
                // that holds the shared body.
                found->second->setPhysicsMargedTileX(sx);
                found->second->setPhysicsMargedTileY(sy);
            }
        }
    };

    while (i < size) {
        if (!grouping) {
            grouping = true;
            start = list[i];
            sx = start->getTileX();
            sy = start->getTileY();
            material = materialOf(start);
            k = 0;
            n = 1;
            previous = -1;
            columns.assign(1, std::vector<size_t>{i});
            ++i;
            if (i >= size) finish();
            continue;
        }
        Tile* tile = list[i];
        // A new column opens only once the current one is as tall as the one before. If it is
        // still shorter, k stays put, the tile fails to join below, and the block is closed.
        if (tile->getTileX() != sx + k && (previous < 0 || n >= rows || n > previous)) {
            ++k;
            previous = n - 1;
            n = 0;
            columns.emplace_back();
        }
        bool joined = false;
        if (tile->getTileX() == sx + k && tile->getTileY() == sy + n && materialOf(tile) == material) {
            columns.back().push_back(i);
            ++n;
            ++i;
            joined = true;
        }
        // Three things close a block: a column that outgrew the one before, a tile that did not
        // join, and the end of the list. After heights of 3, a fourth tile gives previous = 2 and
        // n = 4, so 2 < 3 holds.
        if ((previous >= 0 && previous < n - 1) || !joined || i >= size) finish();
    }
}

// The grids hold plain pointers without retaining the tiles, so a tile leaving the map has to be
// taken out of both before it is freed. Where several children share a cell, the later one in the
// child list wins.
void TileMap::initTileMap(int columns, int rows) {
    // Widened to long long because, for instance, 100000 by 100000 cells would overflow an int
    // before the comparison.
    if (columns < 0 || rows < 0 || static_cast<long long>(columns) * rows > kMaxGridCells) {
        data::logLine("Layer %d: a tile grid of %d by %d cells is too large; the layer's tiles are no walls",
                      _layer.layerId, columns, rows);
        columns = rows = 0;
    }
    setTileMapWidth(columns);
    setTileMapHeiht(rows);
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    _wallTiles.assign(cells, nullptr);
    _tiles.assign(cells, nullptr);
    _withSettings = -1;
    for (cocos2d::Node* child : getChildren()) {
        auto* tile = dynamic_cast<Tile*>(child);
        if (!tile) continue;
        const int c = tile->getTileX();
        const int r = tile->getTileY();
        if (c < 0 || c >= columns || r < 0 || r >= rows) continue;
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
        // Limit tiles enter only the tile grid, even where they have walls.
        if (tile->getType() != Tile::EnumType::Limit && tile->getWallBit() != 0) _wallTiles[at] = tile;
        _tiles[at] = tile;
    }
}

// ---- grids

Tile* TileMap::getTile(int column, int row) const {
    if (column < 0 || row < 0 || column >= _tileMapWidth || row >= _tileMapHeiht) return nullptr;
    return _wallTiles[static_cast<size_t>(row) * static_cast<size_t>(_tileMapWidth) + static_cast<size_t>(column)];
}

Tile* TileMap::getTile2(int column, int row) const {
    if (column < 0 || row < 0 || column >= _tileMapWidth || row >= _tileMapHeiht) return nullptr;
    return _tiles[static_cast<size_t>(row) * static_cast<size_t>(_tileMapWidth) + static_cast<size_t>(column)];
}

// _withSettings stays valid here because it is counted from the tile grid alone.
void TileMap::removeTileReference(int column, int row, const Size*) {
    if (column < 0 || row < 0 || column >= _tileMapWidth || row >= _tileMapHeiht) return;
    _wallTiles[static_cast<size_t>(row) * static_cast<size_t>(_tileMapWidth) + static_cast<size_t>(column)] = nullptr;
}

void TileMap::removeTile2Reference(int column, int row, const Size*) {
    if (column < 0 || row < 0 || column >= _tileMapWidth || row >= _tileMapHeiht) return;
    _tiles[static_cast<size_t>(row) * static_cast<size_t>(_tileMapWidth) + static_cast<size_t>(column)] = nullptr;
    _withSettings = -1;
}

void TileMap::addTileReference(Tile* tile) {
    if (!tile) return;
    const int c = tile->getTileX();
    const int r = tile->getTileY();
    if (c < 0 || r < 0 || c >= _tileMapWidth || r >= _tileMapHeiht) return;
    const size_t at = static_cast<size_t>(r) * static_cast<size_t>(_tileMapWidth) + static_cast<size_t>(c);
    _wallTiles[at] = tile;
    // (A tile changes its settings with its picture, then comes here.)
    _withSettings = -1;
    if (!tile->getTileData()) return;
    _tiles[at] = tile;
    // A tile of this map that has settings only since its change of picture starts being updated.
    if (tile->getParent() == this && !_updated.contains(tile)) _updated.pushBack(tile);
}

// The answer is cached because a full search costs one step per cell; any code that changes _tiles
// or a tile's settings has to put _withSettings back to -1.
bool TileMap::hasTileWithSettings() const {
    if (_withSettings < 0)
        _withSettings = std::any_of(_tiles.begin(), _tiles.end(), [](const Tile* t) { return t && t->getTileData(); });
    return _withSettings > 0;
}

cocos2d::__Array* TileMap::getLimitTileList() const {
    return _limitTileSet ? _limitTileSet->getLimitTileList() : nullptr;
}

// ---- frame

void TileMap::update(float dt) {
    // Without a timeScale function the game runs at normal speed; a scale of 0.5 turns a step of
    // 0.016 s into 0.008 s.
    const float scale = _layer.timeScale ? _layer.timeScale() : 1.0f;
    const float scaled = dt * scale;
    // A snapshot: a tile that removes itself stays valid until the walk is over.
    const cocos2d::Vector<cocos2d::Node*> updated = _updated;
    for (cocos2d::Node* node : updated) {
        // A tile that left the map is no longer updated.
        if (node->getParent() != this) continue;
        auto* tile = dynamic_cast<Tile*>(node);
        // This applies to tiles only: for a tileset the cast gives null and the node is updated
        // regardless.
        if (tile && tile->isNoUpdate()) continue;
        node->update(scaled);
    }
}

// ---- drawing

void TileMap::buildDrawIndex() {
    // Runs once, from init(). Children added later are not drawn, and a tile is looked up under
    // the cell it had here even if it moves afterwards.
    gridSize(_sceneSize, _tileSize, _drawColumns, _drawRows);
    const size_t cells = static_cast<size_t>(_drawColumns) * static_cast<size_t>(_drawRows);
    // One entry more than there are cells, so that the last cell has an end too and an empty grid
    // still has a valid entry.
    _drawStart.assign(cells + 1, 0);
    _drawTiles.clear();
    _strayTiles.clear();
    std::vector<Tile*> placed;
    for (cocos2d::Node* child : getChildren()) {
        auto* tile = dynamic_cast<Tile*>(child);
        if (!tile || tile->getType() == Tile::EnumType::Limit) continue;
        const int c = tile->getTileX();
        const int r = tile->getTileY();
        if (c < 0 || r < 0 || c >= _drawColumns || r >= _drawRows) {
            _strayTiles.pushBack(tile);
            continue;
        }
        placed.push_back(tile);
        // Counted one place ahead, so that the running sum below turns counts into start
        // positions.
        ++_drawStart[static_cast<size_t>(r) * _drawColumns + c + 1];
    }
    // Three cells with 2, 0 and 1 tiles hold 0, 2, 0, 1 before this loop and 0, 2, 2, 3 after it:
    // cell 0 owns places 0 and 1, cell 1 none, cell 2 place 2.
    for (size_t i = 1; i <= cells; ++i)
        _drawStart[i] += _drawStart[i - 1];
    // Counting sort by cell, keeping creation order within a cell.
    std::vector<int> next(_drawStart.begin(), _drawStart.end() - (cells > 0 ? 1 : 0));
    std::vector<Tile*> ordered(placed.size());
    for (Tile* tile : placed) {
        const size_t cell = static_cast<size_t>(tile->getTileY()) * _drawColumns + tile->getTileX();
        ordered[static_cast<size_t>(next[cell]++)] = tile;
    }
    for (Tile* tile : ordered)
        _drawTiles.pushBack(tile);
}

// Adds one sprite's quad to the batch that matches its texture, program and blend function,
// opening a batch if none does. toMap must lead from the sprite's space to the map's.
void TileMap::appendSprite(cocos2d::Sprite* sprite, const Mat4& toMap) {
    cocos2d::Texture2D* texture = sprite->getTexture();
    const Rect& rect = sprite->getTextureRect();
    if (!sprite->isVisible() || !texture || rect.size.width <= 0 || rect.size.height <= 0) return;
    cocos2d::GLProgramState* program = sprite->getGLProgramState();
    if (!program) return;
    const cocos2d::BlendFunc& blend = sprite->getBlendFunc();
    Batch* batch = nullptr;
    for (int b = 0; b < _usedBatches; ++b) {
        Batch& candidate = _batches[static_cast<size_t>(b)];
        if (candidate.texture == texture && candidate.programState == program && candidate.blend == blend) {
            batch = &candidate;
            break;
        }
    }
    if (!batch) {
        // Batches beyond _usedBatches are left from earlier frames and taken again, which saves
        // allocating their quads and commands anew.
        if (static_cast<size_t>(_usedBatches) == _batches.size()) _batches.emplace_back();
        batch = &_batches[static_cast<size_t>(_usedBatches++)];
        batch->texture = texture;
        batch->programState = program;
        batch->blend = blend;
        batch->quads.clear();
    }
    // A copy, so the sprite's own quad stays in its local space. The corners are moved into map
    // space because a whole batch is drawn with the map's single transform.
    cocos2d::V3F_C4B_T2F_Quad quad = sprite->getQuad();
    const float* m = toMap.m;
    for (cocos2d::V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        const float x = v->vertices.x;
        const float y = v->vertices.y;
        v->vertices.x = m[0] * x + m[4] * y + m[12];
        v->vertices.y = m[1] * x + m[5] * y + m[13];
    }
    batch->quads.push_back(quad);
}

void TileMap::appendTile(Tile* tile) {
    // _drawTiles and _strayTiles retain their tiles, so one removed from the map is still a valid
    // object here and is told apart by its parent.
    if (tile->getParent() != this || !tile->isVisible()) return;
    const Mat4& toMap = tile->getNodeToParentTransform();
    // A quarter-built tile is drawn by its Subtile children alone, each placed by its own
    // transform within the tile.
    if (!tile->isQuarterBuilt()) {
        appendSprite(tile, toMap);
        return;
    }
    for (cocos2d::Node* child : tile->getChildren()) {
        if (auto* quarter = dynamic_cast<Subtile*>(child)) appendSprite(quarter, toMap * quarter->getNodeToParentTransform());
    }
}

int TileMap::collectQuads(const Rect& view) {
    for (int b = 0; b < _usedBatches; ++b)
        _batches[static_cast<size_t>(b)].quads.clear();
    _usedBatches = 0;
    const float tw = _tileSize.width;
    const float th = _tileSize.height;
    const float H = _sceneSize.height;
    // cellOf() pulls outside values to the border, so without this test a view beside the map
    // would draw the border cells.
    const bool overGrid = _drawColumns > 0 && _drawRows > 0 && view.getMaxX() >= 0 &&
                          view.getMinX() <= static_cast<float>(_drawColumns) * tw && view.getMinY() <= H &&
                          view.getMaxY() >= H - static_cast<float>(_drawRows) * th;
    if (overGrid) {
        const int c0 = cellOf(view.getMinX(), tw, _drawColumns);
        const int c1 = cellOf(view.getMaxX(), tw, _drawColumns);
        // The y axis is flipped, so the view's upper edge gives the first row. With H = 540, th =
        // 32 and a view from y = 100 to 228, the rows run from 312 / 32 = 9 to 440 / 32 = 13.
        const int r0 = cellOf(H - view.getMaxY(), th, _drawRows);
        const int r1 = cellOf(H - view.getMinY(), th, _drawRows);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = static_cast<size_t>(r) * _drawColumns + c;
                for (int t = _drawStart[cell]; t < _drawStart[cell + 1]; ++t)
                    appendTile(_drawTiles.at(t));
            }
        }
    }
    for (Tile* tile : _strayTiles) {
        // Stray tiles have no cell to look up, so each one is tested by its own rectangle.
        if (tile->convertToLayerSpaceRect().intersectsRect(view)) appendTile(tile);
    }
    int quads = 0;
    for (int b = 0; b < _usedBatches; ++b)
        quads += static_cast<int>(_batches[static_cast<size_t>(b)].quads.size());
    return quads;
}

int TileMap::getBatchCount() const {
    int count = 0;
    for (int b = 0; b < _usedBatches; ++b)
        if (!_batches[static_cast<size_t>(b)].quads.empty()) ++count;
    return count;
}

// Needs the map's current model-view transform, so visit() must call processParentFlags() first. A
// false result leaves view untouched and makes visit() take the whole map.
bool TileMap::viewInMapSpace(Rect& view) const {
    // Outside a camera's visit (a layer captured into its render texture during the frame's step) the
    // projection in force is the texture's: the view is what lands in the texture.
    const cocos2d::Camera* camera = cocos2d::Camera::getVisitingCamera();
    // Any camera but the default one gets no culling.
    if (camera && camera != cocos2d::Camera::getDefaultCamera()) return false;
    if (!cocos2d::Director::getInstance()->getRenderer()->isCullingEnabled()) return false;
    const Mat4 mvp =
        cocos2d::Director::getInstance()->getMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) *
        getModelViewTransform();
    const Mat4 inverse = mvp.getInversed();
    auto unproject = [&inverse](float nx, float ny, float nz, cocos2d::Vec3& out) {
        const cocos2d::Vec4 p = inverse * cocos2d::Vec4(nx, ny, nz, 1.0f);
        // A w close to zero has no finite point to divide out; the negated form rejects NaN as
        // well.
        if (!(std::fabs(p.w) > 1e-12f)) return false;
        out = cocos2d::Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
        return true;
    };
    // Each corner of the screen is a ray from the near to the far plane (parallel rays for an
    // orthographic camera); where it crosses the map's plane (z = 0) is a corner of the view.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (float nx : {-1.0f, 1.0f}) {
        for (float ny : {-1.0f, 1.0f}) {
            cocos2d::Vec3 nearPoint, farPoint;
            if (!unproject(nx, ny, -1.0f, nearPoint) || !unproject(nx, ny, 1.0f, farPoint)) return false;
            const float dz = nearPoint.z - farPoint.z;
            // A ray parallel to the map's plane never crosses it at a single point.
            if (!(std::fabs(dz) > 1e-12f)) return false;
            // t is the share of the way from near to far at which z reaches 0: with z = 100 at the
            // near end and -300 at the far end, t = 100 / 400 = 0.25.
            const float t = nearPoint.z / dz;
            // Outside 0 to 1 the crossing lies before the near plane or beyond the far one, so the
            // four corners would not bound the visible part.
            if (!(t >= 0.0f && t <= 1.0f)) return false;
            const float x = nearPoint.x + (farPoint.x - nearPoint.x) * t;
            const float y = nearPoint.y + (farPoint.y - nearPoint.y) * t;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // The rectangle around the four crossings; for a rotated or tilted map it is larger than the
    // visible part, which costs a few extra tiles but loses none.
    view = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// Replaces the node's usual visit, so children are not visited: tilesets and limit tiles draw
// nothing through this path.
void TileMap::visit(cocos2d::Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    Rect view;
    // The fallback reaches from -FLT_MAX / 4 to FLT_MAX / 4, wide enough for all cells while its
    // far edges still fit a float.
    if (!viewInMapSpace(view)) view = Rect(-FLT_MAX / 4, -FLT_MAX / 4, FLT_MAX / 2, FLT_MAX / 2);
    collectQuads(view);
    // VBO_SIZE counts vertices and a quad has four. Larger batches are split: at a limit of 1000,
    // 2500 quads would become commands of 1000, 1000 and 500.
    const ssize_t maxQuads = cocos2d::Renderer::VBO_SIZE / 4;
    for (int b = 0; b < _usedBatches; ++b) {
        Batch& batch = _batches[static_cast<size_t>(b)];
        const ssize_t total = static_cast<ssize_t>(batch.quads.size());
        size_t used = 0;
        for (ssize_t first = 0; first < total; first += maxQuads, ++used) {
            // The renderer keeps the command's address until it draws, so commands are held by
            // pointer and do not move when the vector grows.
            if (used == batch.commands.size()) batch.commands.push_back(std::make_unique<cocos2d::QuadCommand>());
            cocos2d::QuadCommand* command = batch.commands[used].get();
            // The command points into batch.quads instead of copying it, so the batch must stay
            // unchanged until the renderer has drawn it. This is why commands are set up only
            // after collectQuads() has finished.
            command->init(getGlobalZOrder(), batch.texture, batch.programState, batch.blend, batch.quads.data() + first,
                          std::min(maxQuads, total - first), getModelViewTransform(), flags);
            renderer->addCommand(command);
        }
    }
}

} // namespace rimo
