// The static geometry a scene layer answers questions about: which wall tiles (and limit tiles), which
// tiles of any kind, which slopes and which loop courses a box may touch. Answers are short candidate lists
// (new autoreleased arrays of the layer's own, unretained things); the caller does the exact contact work.
// The tile queries look only at the grid cells under the box.
//
// Coordinates are the layer's engine coordinates (y up) unless said otherwise. Grid cells are addressed by
// column and row, rows counted from the top of the scene: column = floor(x / tile width), row =
// floor((scene height - y) / tile height). Rectangles that only touch meet.
#pragma once

#include <functional>
#include <vector>

#include "base/Array.h"
#include "base/RefPtr.h"
#include "math/Geometry.h"

namespace rimo {

class Tile;
class TileMap;

class LayerCollisionQueries {
public:
    // The layer's maps (the map itself, then the copies of a looping scene); a null entry ends the walk.
    void setTileMaps(cocos2d::__Array* maps) { _tileMaps = maps; }
    cocos2d::__Array* getTileMaps() const { return _tileMaps.get(); }
    void setSceneSize(const cocos2d::Size& size) { _sceneSize = size; }
    void setTileSize(const cocos2d::Size& size) { _tileSize = size; }
    const cocos2d::Size& getTileSize() const { return _tileSize; }
    // While set, no limit tile is a wall candidate.
    void setLimitAreaDisabled(bool disabled) { _limitAreaDisabled = disabled; }

    // The cell of a coordinate (not held to the grid); 0 for a tile size that is not positive.
    int columnOf(float x) const;
    int rowOf(float y) const;

    // The walled tiles of every map in whose cells the box swept back by move lies, then each map's limit
    // tiles whose rectangles meet the swept box. Grid tiles are not tested by rectangle.
    cocos2d::__Array* getCollisionTileList(const cocos2d::Vec2& lowerLeft, const cocos2d::Vec2& upperRight,
                                           const cocos2d::Vec2& move) const;
    // The same tiles, in the same order, appended to out (a buffer the caller keeps: no array is made).
    void collectCollisionTiles(const cocos2d::Vec2& lowerLeft, const cocos2d::Vec2& upperRight,
                               const cocos2d::Vec2& move, std::vector<Tile*>& out) const;
    // Every tile of the tile grids (limit tiles included where the grid holds them) whose quad, moved with
    // the layer, meets the box; looked up with one cell of margin.
    cocos2d::__Array* getCollisionTile2List(const cocos2d::Vec2& lowerLeft, const cocos2d::Vec2& upperRight) const;
    // The same tiles, in the same order, appended to out; with keep, only those it keeps (tested before
    // their quads are made).
    void collectCollisionTile2(const cocos2d::Vec2& lowerLeft, const cocos2d::Vec2& upperRight,
                               const std::function<bool(const Tile*)>& keep, std::vector<Tile*>& out) const;

    // The box from lowerLeft to upperRight merged with the same box moved back by move.
    static cocos2d::Rect sweptBox(const cocos2d::Vec2& lowerLeft, const cocos2d::Vec2& upperRight,
                                  const cocos2d::Vec2& move);

    // The slopes (anything with convertToLayerSpaceRect()) whose rectangle, grown by 0.5 on every side,
    // meets the swept box.
    template <typename Slope>
    static cocos2d::__Array* getCollisionSlopeList(cocos2d::__Array* slopes, const cocos2d::Vec2& lowerLeft,
                                                   const cocos2d::Vec2& upperRight, const cocos2d::Vec2& move) {
        auto* found = cocos2d::__Array::create();
        forEachCollisionSlope<Slope>(slopes, lowerLeft, upperRight, move, [&](Slope* s) { found->addObject(s); });
        return found;
    }
    // The same slopes, in the same order, handed to fn (no array is made).
    template <typename Slope, typename Fn>
    static void forEachCollisionSlope(cocos2d::__Array* slopes, const cocos2d::Vec2& lowerLeft,
                                      const cocos2d::Vec2& upperRight, const cocos2d::Vec2& move, Fn&& fn) {
        const cocos2d::Rect box = sweptBox(lowerLeft, upperRight, move);
        for (ssize_t i = 0; slopes && i < slopes->count(); ++i) {
            auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i));
            if (!slope) continue;
            cocos2d::Rect r = slope->convertToLayerSpaceRect();
            r.origin -= cocos2d::Vec2(0.5f, 0.5f);
            r.size = r.size + cocos2d::Size(1.0f, 1.0f);
            if (box.intersectsRect(r)) fn(slope);
        }
    }

    // The loop courses (anything with getRect() in scene coordinates, y down) whose rectangle meets the box.
    template <typename Course>
    static cocos2d::__Array* getCollisionLoopCourseList(cocos2d::__Array* courses, const cocos2d::Vec2& lowerLeft,
                                                        const cocos2d::Vec2& upperRight, float sceneHeight) {
        auto* found = cocos2d::__Array::create();
        const cocos2d::Vec2 size = upperRight - lowerLeft;
        // The same flip turns the box into scene coordinates.
        const cocos2d::Rect box(lowerLeft.x, sceneHeight - lowerLeft.y - size.y, size.x, size.y);
        for (ssize_t i = 0; courses && i < courses->count(); ++i) {
            auto* course = dynamic_cast<Course*>(courses->getObjectAtIndex(i));
            if (course && box.intersectsRect(course->getRect())) found->addObject(course);
        }
        return found;
    }

private:
    // The range of cells from a to b (either order) held to 0 .. count - 1; false when it misses the grid.
    static bool cellRange(float a, float b, int count, int& first, int& last);
    bool columnRange(float minX, float maxX, int columns, int margin, int& first, int& last) const;
    bool rowRange(float minY, float maxY, int rows, int margin, int& first, int& last) const;

    cocos2d::RefPtr<cocos2d::__Array> _tileMaps;
    cocos2d::Size _sceneSize;
    cocos2d::Size _tileSize;
    bool _limitAreaDisabled = false;
};

} // namespace rimo
