#include "scene/LayerCollisionQueries.h"

#include <cmath>

#include "geometry/Vertex4.h"
#include "scene/TileMap.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

// The maps of the list up to the first empty entry (the layer fills the list with its maps only).
template <typename Visit> void forEachMap(cocos2d::__Array* maps, Visit&& visit) {
    for (ssize_t i = 0; maps && i < maps->count(); ++i) {
        auto* map = static_cast<TileMap*>(maps->getObjectAtIndex(i));
        if (!map) return;
        visit(map);
    }
}

} // namespace

int LayerCollisionQueries::columnOf(float x) const {
    if (!(_tileSize.width > 0.0f)) return 0;
    return static_cast<int>(std::floor(x / _tileSize.width));
}

int LayerCollisionQueries::rowOf(float y) const {
    if (!(_tileSize.height > 0.0f)) return 0;
    return static_cast<int>(std::floor((_sceneSize.height - y) / _tileSize.height));
}

bool LayerCollisionQueries::cellRange(float a, float b, int count, int& first, int& last) {
    // Computed in floats and held to the grid before any conversion, so no box can overflow or make a
    // long walk over cells that do not exist.
    if (!(a <= b) || count <= 0) return false;
    if (b < 0.0f || a > static_cast<float>(count - 1)) return false;
    first = a < 0.0f ? 0 : static_cast<int>(a);
    last = b > static_cast<float>(count - 1) ? count - 1 : static_cast<int>(b);
    return true;
}

bool LayerCollisionQueries::columnRange(float minX, float maxX, int columns, int margin, int& first, int& last) const {
    if (!(_tileSize.width > 0.0f)) return false;
    const float m = static_cast<float>(margin);
    return cellRange(std::floor(minX / _tileSize.width) - m, std::floor(maxX / _tileSize.width) + m, columns, first,
                     last);
}

bool LayerCollisionQueries::rowRange(float minY, float maxY, int rows, int margin, int& first, int& last) const {
    if (!(_tileSize.height > 0.0f)) return false;
    const float h = _sceneSize.height;
    const float m = static_cast<float>(margin);
    // The top edge gives the first row.
    return cellRange(std::floor((h - maxY) / _tileSize.height) - m, std::floor((h - minY) / _tileSize.height) + m, rows,
                     first, last);
}

Rect LayerCollisionQueries::sweptBox(const Vec2& lowerLeft, const Vec2& upperRight, const Vec2& move) {
    const Vec2 size = upperRight - lowerLeft;
    Rect box(lowerLeft.x, lowerLeft.y, size.x, size.y);
    box.merge(Rect(lowerLeft.x - move.x, lowerLeft.y - move.y, size.x, size.y));
    return box;
}

cocos2d::__Array* LayerCollisionQueries::getCollisionTileList(const Vec2& lowerLeft, const Vec2& upperRight,
                                                              const Vec2& move) const {
    std::vector<Tile*> tiles;
    collectCollisionTiles(lowerLeft, upperRight, move, tiles);
    auto* found = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(tiles.size()));
    for (Tile* tile : tiles) found->addObject(tile);
    return found;
}

void LayerCollisionQueries::collectCollisionTiles(const Vec2& lowerLeft, const Vec2& upperRight, const Vec2& move,
                                                  std::vector<Tile*>& out) const {
    const Rect box = sweptBox(lowerLeft, upperRight, move);
    // columnRange's and rowRange's cell spans (no margin), the same for every map (the maps share the
    // layer's tile size): worked out once, each map holds them to its own grid.
    const bool grid = _tileSize.width > 0.0f && _tileSize.height > 0.0f;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    if (grid) {
        const float h = _sceneSize.height;
        left = std::floor(box.getMinX() / _tileSize.width) - 0.0f;
        right = std::floor(box.getMaxX() / _tileSize.width) + 0.0f;
        top = std::floor((h - box.getMaxY()) / _tileSize.height) - 0.0f;
        bottom = std::floor((h - box.getMinY()) / _tileSize.height) + 0.0f;
    }
    forEachMap(_tileMaps.get(), [&](TileMap* map) {
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        if (grid && cellRange(left, right, map->getTileMapWidth(), c0, c1) &&
            cellRange(top, bottom, map->getTileMapHeiht(), r0, r1)) {
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    if (Tile* tile = map->getTile(c, r)) out.push_back(tile);
                }
            }
        }
        if (_limitAreaDisabled) return;
        cocos2d::__Array* limits = map->getLimitTileList();
        if (!limits) return;
        // The set holds limit tiles only (it makes them).
        for (cocos2d::Ref* item : limits->data) {
            auto* tile = static_cast<Tile*>(item);
            if (!tile) break;
            if (tile->convertToLayerSpaceRect().intersectsRect(box)) out.push_back(tile);
        }
    });
}

cocos2d::__Array* LayerCollisionQueries::getCollisionTile2List(const Vec2& lowerLeft, const Vec2& upperRight) const {
    std::vector<Tile*> tiles;
    collectCollisionTile2(lowerLeft, upperRight, nullptr, tiles);
    auto* found = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(tiles.size()));
    for (Tile* tile : tiles) found->addObject(tile);
    return found;
}

void LayerCollisionQueries::collectCollisionTile2(const Vec2& lowerLeft, const Vec2& upperRight,
                                                  const std::function<bool(const Tile*)>& keep,
                                                  std::vector<Tile*>& out) const {
    const Vec2 size = upperRight - lowerLeft;
    const Rect box(lowerLeft.x, lowerLeft.y, size.x, size.y);
    forEachMap(_tileMaps.get(), [&](TileMap* map) {
        // A layer moved inside the scene moves its tiles with it: look at the cells under the box taken
        // back into the map's space.
        const Vec2 offset = map->getParent() ? map->getParent()->getPosition() : Vec2::ZERO;
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        if (!columnRange(box.getMinX() - offset.x, box.getMaxX() - offset.x, map->getTileMapWidth(), 1, c0, c1) ||
            !rowRange(box.getMinY() - offset.y, box.getMaxY() - offset.y, map->getTileMapHeiht(), 1, r0, r1))
            return;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                Tile* tile = map->getTile2(c, r);
                if (!tile || (keep && !keep(tile))) continue;
                Vertex4 quad;
                tile->convertToWorldSpaceVertex4(quad);
                quad += offset;
                if (quad.getRect().intersectsRect(box)) out.push_back(tile);
            }
        }
    });
}

} // namespace rimo
