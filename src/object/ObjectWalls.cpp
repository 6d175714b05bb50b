// The object's wall correction: after the object has moved, each of its wall areas is taken back along its
// move to the first walls it meets (tile walls, limit tiles, slopes and other objects' wall areas, which
// may give way), the object is moved by the correction, and what it now touches is recorded for the
// movement and the link conditions: the tile-wall sides, the slope sides, the objects on each side.
//
// Space: wall areas, records and tiles are in the layer's engine coordinates (y up); the object's
// position and move are in scene coordinates (y down).
#include <algorithm>
#include <cmath>
#include <string>

#include "collision/CollisionQueries.h"
#include "collision/GimmickTouch.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "collision/WallLimits.h"
#include "collision/WallResolution.h"
#include "data/project/ProjectData.h"
#include "data/project/TilesetData.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/TileWallTarget.h"
#include "scene/LimitTile.h"
#include "scene/Tile.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

WallTile::Limit limitOf(const Tile* tile) {
    const std::string& name = tile->getName();
    if (name == "limitTileLeft") return WallTile::Limit::Left;
    if (name == "limitTileRight") return WallTile::Limit::Right;
    if (name == "limitTileUp") return WallTile::Limit::Up;
    if (name == "limitTileDown") return WallTile::Limit::Down;
    return WallTile::Limit::Other;
}

// Empties a list; an empty one is left alone (emptying it still costs a swap of its storage).
void clearList(cocos2d::__Array* list) {
    if (list->count() > 0) list->removeAllObjects();
}

// The buffer the tile queries below fill and read at once (nothing queries again in between).
std::vector<Tile*>& tileBuffer() {
    static thread_local std::vector<Tile*> buffer;
    buffer.clear();
    return buffer;
}

// The layer's tiles near the box from min to max swept by move, as wall tiles for the object.
void layerWallTiles(SceneLayer* layer, const Object* object, const Vec2& min, const Vec2& max, const Vec2& move,
                    WallTileList& out, bool allTiles) {
    std::vector<Tile*>& tiles = tileBuffer();
    layer->getCollisionQueries().collectCollisionTiles(min, max, move, tiles);
    collectWallTiles(tiles, object, out, allTiles);
}

// getSweptCollisionTileList's tiles as wall tiles for the object.
void sweptWallTiles(SceneLayer* layer, Object* object, const Vec2& min, const Vec2& max, const Vec2& move,
                    WallTileList& out, bool allTiles = false) {
    std::vector<Tile*>& tiles = tileBuffer();
    if (!collectSweptCollisionTiles(layer->getType(), layer->getLayerId(), object, min, max, move, tiles)) {
        out.clear();
        return;
    }
    collectWallTiles(tiles, object, out, allTiles);
}

// Whether the layer has a walled tile in the cell next to the hit one, looked up around the rectangle:
// along y (before = the row above, after = the row below) or along x (left, right).
NeighborTileTest neighborTest(SceneLayer* layer, bool alongY) {
    return [layer, alongY](const WallTile& hit, const Rect& r, bool& before, bool& after) {
        before = after = false;
        const Vec2 grow = alongY ? Vec2(0, r.size.height) : Vec2(r.size.width, 0);
        std::vector<Tile*>& near = tileBuffer();
        layer->getCollisionQueries().collectCollisionTiles(r.origin - grow, Vec2(r.getMaxX(), r.getMaxY()) + grow,
                                                           Vec2::ZERO, near);
        if (near.size() < 2) return;
        for (const Tile* tile : near) {
            if (tile->getType() != Tile::EnumType::Placed) continue;
            const int along = alongY ? tile->getTileX() - hit.tileX : tile->getTileY() - hit.tileY;
            const int across = alongY ? tile->getTileY() - hit.tileY : tile->getTileX() - hit.tileX;
            if (along != 0) continue;
            if (across == -1) before = true;
            if (across == 1) after = true;
        }
    };
}

// The tile group the link conditions compare: -1 for a tile without settings.
int tileGroupOf(const Tile* tile) { return tile && tile->getTileData() ? tile->getTileData()->getGroup() : -1; }

// The tiles near a box (grown by 1 on every side): those that apply to the object (walls), and those of
// every tile group (all), from one query.
void nearTiles(SceneLayer* layer, Object* object, const Rect& box, WallTileList& walls, WallTileList& all) {
    std::vector<Tile*>& tiles = tileBuffer();
    if (!collectSweptCollisionTiles(layer->getType(), layer->getLayerId(), object, box.origin - Vec2(1, 1),
                                    Vec2(box.getMaxX(), box.getMaxY()) + Vec2(1, 1), Vec2::ZERO, tiles)) {
        walls.clear();
        all.clear();
        return;
    }
    collectWallTiles(tiles, object, walls, false);
    collectWallTiles(tiles, object, all, true);
}

// The four contact probes: the box grown by 1 on one side at a time, narrowed by the tiles. Returns the
// sides that touch; each probe's counted tiles that touch its side go to the list when one is given.
int probeSides(const Rect& box, const Vec2& sceneMove, const Rect& old, const WallTileList& tiles,
               std::vector<Object::LinkWallFinding>* list) {
    struct Probe {
        Rect grown;
        int bit;
    } probes[] = {
        {Rect(box.origin.x - 1, box.origin.y, box.size.width + 1, box.size.height), 2},
        {Rect(box.origin.x, box.origin.y - 1, box.size.width, box.size.height + 1), 8},
        {Rect(box.origin.x, box.origin.y, box.size.width + 1, box.size.height), 4},
        {Rect(box.origin.x, box.origin.y, box.size.width, box.size.height + 1), 1},
    };
    int bits = 0;
    if (tiles.empty()) {
        for (const Probe& probe : probes)
            bits |= getOpenWallSideBits(probe.grown) & probe.bit;
        return bits;
    }
    WallHitInfo record;
    for (const Probe& probe : probes) {
        resetWallHitInfo(record, probe.grown, nullptr);
        updateWallHitInfoBounds(record, sceneMove, old, tiles);
        if (!(getWallSideBits(record) & probe.bit)) continue;
        bits |= probe.bit;
        if (!list) continue;
        for (const HitTileWall& hit : record.hitTileWallList)
            if (hit.wallBit & probe.bit) list->push_back({probe.bit, tileGroupOf(hit.tile)});
    }
    return bits;
}

// The direction (1-9) of the ahead probe: the move, or when still the display direction, turned over in
// y. The scene move points down for a fall, so the probe follows it; a still object's display direction
// is turned over as well: one facing up probes below itself, one facing down above.
int aheadDirection(const Vec2& sceneMove, int dispDirection) {
    Vec2 dir = sceneMove.getNormalized();
    if (dir == Vec2::ZERO) dir = getVectorFromDirection(dispDirection).getNormalized();
    dir.y = -dir.y;
    if (dir == Vec2::ZERO) return 5;
    return getDirectionFromDegree(getDegreeFromVector(dir));
}

// Tiles walled towards a box placed one tile in direction k: appended with the sides of k they reach.
void probeAhead(SceneLayer* layer, const Object* object, int k, const Vec2& position, const Size& size,
                const Vec2& sceneMove, const Rect& old, std::vector<Object::LinkWallFinding>& list) {
    const bool left = k == 1 || k == 4 || k == 7, right = k == 3 || k == 6 || k == 9;
    const bool up = k >= 7 && k <= 9, down = k >= 1 && k <= 3;
    const Vec2 max = position + Vec2(size.width, size.height);
    WallTileList tiles;
    layerWallTiles(layer, object, position, max, Vec2::ZERO, tiles, true);
    // Only the tiles that count are listed: with none there is nothing to find.
    if (tiles.empty()) return;
    WallHitInfo record;
    record.boundMin = position;
    record.boundMax = max;
    record.center = Vec2(std::floor(0.5f * (position.x + max.x)), std::floor(0.5f * (position.y + max.y)));
    record.size = size;
    record.initHit(nullptr);
    updateWallHitInfoBounds(record, sceneMove, old, tiles);
    const int sides = getWallSideBits(record);
    const int bits = (left ? sides & 2 : 0) | (down ? sides & 8 : 0) | (right ? sides & 4 : 0) | (up ? sides & 1 : 0);
    for (const HitTileWall& hit : record.hitTileWallList)
        if (hit.wallBit & bits) list.push_back({bits, tileGroupOf(hit.tile)});
}

} // namespace

bool isTileWallTarget(const Object* object, const Tile* tile, bool skipGroupTest) {
    if (tile->getType() == Tile::EnumType::Limit) {
        const auto* limit = dynamic_cast<const LimitTile*>(tile);
        return limit && object && limit->isNeedCheck(object, object->getObjectData()->getGroup());
    }
    if (skipGroupTest || !tile->getTileData()) return true;
    if (!object) return false;
    return (object->getObjectData()->getCollideWithTileGroupBit() & tile->getTileData()->getGroupBit()) != 0;
}

namespace {

void addWallTile(Tile* tile, const Object* object, WallTileList& out, bool allTiles) {
    if (!isTileWallTarget(object, tile, allTiles)) return;
        // An object that collides with no tile group meets only limit tiles.
    if (!allTiles && tile->getType() != Tile::EnumType::Limit &&
        object->getObjectData()->getCollideWithTileGroupBit() == 0)
        return;
    WallTile wall;
    if (tile->getType() == Tile::EnumType::Limit) wall.limit = limitOf(tile);
    wall.full = tile->convertToLayerSpaceRect();
    wall.wallBits = tile->getWallBit();
    wall.tileX = tile->getTileX();
    wall.tileY = tile->getTileY();
    wall.tile = tile;
    out.push_back(wall);
}

} // namespace

void collectWallTiles(cocos2d::__Array* tiles, const Object* object, WallTileList& out, bool allTiles) {
    out.clear();
    if (!tiles) return;
    for (ssize_t i = 0; i < tiles->count(); ++i) {
        auto* tile = dynamic_cast<Tile*>(tiles->getObjectAtIndex(i));
        if (!tile) break;
        addWallTile(tile, object, out, allTiles);
    }
}

void collectWallTiles(const std::vector<Tile*>& tiles, const Object* object, WallTileList& out, bool allTiles) {
    out.clear();
    for (Tile* tile : tiles)
        addWallTile(tile, object, out, allTiles);
}

void Object::wallCollisionCorrection(const Vec2& rawMove) {
    // Snapped like every position: the round trip of a still object's position through the animation
    // node leaves a move of a float step, which would read as rising off a slope.
    const Vec2 sceneMove(snapPosition(rawMove.x), snapPosition(rawMove.y));
    forgetCentreLook();
    resetWallFindings();
    if (!getSceneLayer()) return;
    // The list's storage is kept for the next object (taken while in use: a correction started from
    // inside this one makes its own).
    static std::vector<Vertex4> spare;
    std::vector<Vertex4> quads;
    quads.swap(spare);
    quads.clear();
    collectWallAreasAndNearObjects(quads);
    if (quads.empty()) {
        applyCentreGimmicksOnly();
    } else {
        const Vec2 correction = resolveWallAreas(quads, sceneMove);
        placeByWallCorrection(correction);
        getObjectWallCollision()->updateLoopCourse();
    }
    updateTileGimmickHitCenterPos();
    markAttackedTiles();
    // The next frame's move starts where the object now is (the broad phase sweeps the wall areas over it).
    setOldPosition(getPosition());
    quads.clear();
    spare.swap(quads);
}

void Object::resetWallFindings() {
    _tileWallBit = 0;
    setObjectSameLayerWallBit(0);
    _linkConditionTileWall.clear();
    _aheadTileWall.clear();
    _slopeBit = 0;
    // A correction without wall areas puts nothing back.
    _returnedPos = Vec2::ZERO;
    // What covers the object is found again every frame: the overlap settings of the tiles at its centre
    // set the tile bit below, the late update the object bit.
    setOverlapFlags(0);
    resetWallEffectValues();
    // The area attribute holds only while the wall search finds the object in an area.
    if (data::PlayObjectData* play = getPlayObjectData()) play->setSystemVariableData(data::AreaAttributeId, -1);
    // The riders this correction carries; the list holds only this frame's.
    if (ObjectMovement* movement = getObjectMovement()) clearList(movement->getObjectMoveLiftList());
    clearList(getSlopeTouchedList());
}

void Object::collectWallAreasAndNearObjects(std::vector<Vertex4>& quads) {
    // The wall areas, computed once for the search and the correction (nothing moves in between).
    const data::ObjectData* data = getObjectData();
    const bool searches = data->getCollideWithObjectGroupBit() != 0;
    if (searches || data->getGroup() == 0 || data->getCollideWithTileGroupBit() > 0) getTimelineList(0, quads);
    // The objects whose wall areas are near; the component is emptied again when the correction ends.
    const Rect wallRect = Vertex4::getRectMerge(quads);
    _knownCollisionWallRect = &wallRect;
    detectNearWallObjects(this);
    _knownCollisionWallRect = nullptr;
    if (!(getObjectWallCollision()->getObjectList()->count() > 0 || data->getGroup() == 0 ||
          data->getCollideWithTileGroupBit() > 0))
        quads.clear();
}

void Object::applyCentreGimmicksOnly() {
    // Without wall areas only the overlap gimmicks of the tiles at the centre apply.
    applyOverlapTileGimmicks(this, Vec2::ZERO, false);
    for (cocos2d::__Array* list :
         {getLeftWallObjectList(), getRightWallObjectList(), getUpWallObjectList(), getDownWallObjectList()})
        list->removeAllObjects();
    getObjectWallCollision()->reset();
}

namespace {

// What the wall areas of one wall update share: the resolution against tiles, slopes and near objects
// (the near objects are the wall component's list, which each area may find afresh), and where all the
// wall areas were swept by the move.
struct WallAreaUpdate {
    SceneLayer* layer = nullptr;
    TileWallResolution* resolution = nullptr;
    // The candidate slopes (null: none) and the owner's list of the slopes its areas touch.
    cocos2d::__Array* slopes = nullptr;
    cocos2d::__Array* touchedSlopes = nullptr;
    // The wall areas from where they were before the move to where it took them, merged.
    Rect sweptGroup;
    // The owner follows connected physics: it meets no other object's wall area after its own move.
    bool followsPhysics = false;
};

// One wall area's part of the wall update: the record (its box at the new position, moved by the
// corrections of the areas before it) is resolved in place; its contacts are recorded on the owner (side
// wall objects, touched slopes, the ahead tile walls, the link-condition tile walls) and the sides at
// which it touches tile walls are written to tileWallBit. Returns how far the resolution moved the box.
Vec2 updateWallHitInfo(Object* owner, WallHitInfo& record, int& tileWallBit, const Vec2& sceneMove,
                       WallAreaUpdate& update) {
    SceneLayer* layer = update.layer;
    ObjectCollision* wall = owner->getObjectWallCollision();
    TileWallResolution& resolution = *update.resolution;

    // Keep where the box was and its size.
    const Vec2 before = record.boundMin;
    const Vec2 size = record.boundMax - record.boundMin;

    // Resolve the move against tiles, slopes and the near objects' wall areas.
    resolveWallHitInfoOnTiles(record, sceneMove, resolution);

    // The displacement, and the box where the resolution left it.
    const Vec2 d = record.boundMin - before;
    const Rect resolved(record.boundMin, Size(size));
    record.boundMax = record.boundMin + size;
    record.center = record.boundMin + size * 0.5f;

    // The near objects found again where the record now is: the layer's search with the owner moved by d
    // (a body that follows connected physics meets no other object's wall area, and its list is emptied).
    // Two cases skip the search and keep the list as it stands:
    //   - the record did not move (d = 0): the list is the last search's, the first one (made with the
    //     wall areas where the move took them) or that of an earlier area that moved;
    //   - the record was put back within the sweep of the wall areas (from where they were before the move
    //     to where it took them): the first search covered that whole sweep, so what lies near the record
    //     now was found then. The list may hold more than a search from here would find, and what uses it
    //     (the side lists below, the next areas' resolution) tests exactly what touches.
    // A kept list can still differ from a fresh search: a search moves the whole group by d, so for an
    // object with several wall areas it looks around where the other areas would be (and a d = 0 area
    // after one that moved keeps the list found around the group moved by that one's d); and an object
    // that a push of this move carried into reach since the list was made is not added. The next areas'
    // resolution meets the list as it is.
    const bool withinSweep = resolved.getMinX() >= update.sweptGroup.getMinX() &&
                             resolved.getMaxX() <= update.sweptGroup.getMaxX() &&
                             resolved.getMinY() >= update.sweptGroup.getMinY() &&
                             resolved.getMaxY() <= update.sweptGroup.getMaxY();
    if (d != Vec2::ZERO && !update.followsPhysics && !withinSweep) {
        const Vec2 p0 = owner->getPosition();
        owner->setPosition(p0 + Vec2(d.x, -d.y));
        detectNearWallObjects(owner);
        owner->setPosition(p0);
    } else if (update.followsPhysics) {
        wall->getObjectList()->removeAllObjects();
    }

    // The objects whose wall areas touch each side of the box.
    if (!ignoresObjectWalls(owner)) updateSideWallObjectLists(record, owner, wall->getObjectList());

    // The tiles around the box: those that apply to the owner, and those of every tile group.
    WallTileList nearWalls, near;
    nearTiles(layer, owner, resolved, nearWalls, near);

    // Contact probes: the sides at which the box touches a tile wall; the touched tiles' gimmicks apply.
    tileWallBit = probeSides(resolved, sceneMove, resolution.oldGroupRect, nearWalls, nullptr);
    if (tileWallBit != 0) {
        auto* touched = cocos2d::__Array::create();
        for (const WallTile& tile : near)
            if (tile.tile) touched->addObject(tile.tile);
        applyTileGimmicks(owner, touched, 0, nullptr);
    }

    // Link-condition probes: the same sides against the tiles of every group, listing the tiles touched.
    // (With none near, they find nothing.)
    if (!near.empty())
        probeSides(resolved, sceneMove, resolution.oldGroupRect, near, &owner->getLinkConditionTileWall());

    // Ahead probe: the tiles one tile ahead, along the move or the display direction when still; with a
    // floor under the owner, also the box just below that one in the direction of gravity.
    const int k = aheadDirection(sceneMove, owner->getDispDirection());
    const Size tile = layer->getCollisionQueries().getTileSize();
    const Vec2 offsets[10] = {{0, 0},          {-tile.width, -tile.height}, {0, -tile.height},
                              {tile.width, -tile.height}, {-tile.width, 0}, {0, 0}, {tile.width, 0},
                              {-tile.width, tile.height}, {0, tile.height}, {tile.width, tile.height}};
    if (k >= 1 && k <= 9 && k != 5) {
        const Vec2 ahead = resolved.origin + offsets[k];
        probeAhead(layer, owner, k, ahead, resolved.size, sceneMove, resolution.oldGroupRect,
                   owner->getAheadTileWall());
        const ObjectMovement* movement = owner->getObjectMovement();
        if (owner->getFloor() && movement && movement->getGravity() != Vec2::ZERO)
            probeAhead(layer, owner, 2, ahead + movement->getGravity().getNormalized() * 0.6f, resolved.size,
                       sceneMove, resolution.oldGroupRect, owner->getAheadTileWall());
    }

    // Touched slopes: those the box grown by 0.6 touches join the owner's list, each once, and the
    // gimmicks of all listed so far apply (to the movement's wall settings of the next frames and the
    // hit points; nothing the probes above read).
    if (update.slopes) {
        collectTouchedSlopes(record, update.slopes, update.touchedSlopes);
        applySlopeGimmicks(owner, update.touchedSlopes);
    }

    return d;
}

} // namespace

Vec2 Object::resolveWallAreas(const std::vector<Vertex4>& quads, const Vec2& sceneMove) {
    SceneLayer* layer = getSceneLayer();
    const data::ObjectData* data = getObjectData();
    ObjectCollision* wall = getObjectWallCollision();
    cocos2d::__Array* touchedSlopes = getSlopeTouchedList();
    WallHitInfoGroup group;
    group.init(this);
    // The records' storage is kept for the next object (taken while in use).
    static std::vector<WallHitInfo> spareRecords;
    group.getWallHitInfoList().swap(spareRecords);
    group.getWallHitInfoList().clear();
    group.addWallHitInfo(quads);
    const Vec2 engineMove(sceneMove.x, -sceneMove.y);
    // The candidate box is one pixel larger than the group on the top, right and bottom.
    const Vec2 lowerLeft = group.getBoundMin() - Vec2(0, 1);
    const Vec2 upperRight = group.getBoundMax() + Vec2(1, 1);
    WallTileList tiles;
    sweptWallTiles(layer, this, lowerLeft, upperRight, engineMove, tiles);
    // The candidate slopes, as getCollisionSlopeList finds them; the array is kept for the next object (taken
    // while in use, emptied when put back).
    static cocos2d::__Array* spareSlopes = nullptr;
    cocos2d::__Array* slopes = nullptr;
    if (getLayerId() >= 1) {
        slopes = spareSlopes ? spareSlopes : cocos2d::__Array::create();
        if (!spareSlopes) slopes->retain();
        spareSlopes = nullptr;
        LayerCollisionQueries::forEachCollisionSlope<Slope>(layer->getSlopeList(), group.getBoundMin(),
                                                            group.getBoundMax(), engineMove,
                                                            [slopes](Slope* slope) { slopes->addObject(slope); });
    }

    TileWallResolution resolution;
    resolution.tiles = &tiles;
    // Where the wall areas were before the move.
    resolution.oldGroupRect = Rect(group.getRect().origin - engineMove, group.getRect().size);
    resolution.stepHeight = data->getMoveAroundWithinDots() ? data->getDotsToMoveAround() : 0;
    resolution.falling = getFalling();
    resolution.neighborsY = neighborTest(layer, true);
    resolution.neighborsX = neighborTest(layer, false);
    resolution.buriedInWall = getBuriedInWallFlag();
    resolution.owner = this;
    resolution.objects = wall->getObjectList();
    resolution.slopes = slopes;
    // The tiles around the wall areas moved by an offset: 1 larger than them on the right, top and bottom.
    // (The function holds one reference: small enough to be kept without an allocation.)
    const struct {
        Object* owner;
        SceneLayer* layer;
        Rect groupRect;
    } around{this, layer, group.getRect()};
    resolution.tilesAt = [&around](const Vec2& offset, WallTileList& out) {
        const Rect r(around.groupRect.origin + offset, around.groupRect.size);
        sweptWallTiles(around.layer, around.owner, Vec2(r.getMinX(), r.getMinY() - 1),
                       Vec2(r.getMaxX() + 1, r.getMaxY() + 1), Vec2::ZERO, out);
    };

    WallAreaUpdate update;
    update.layer = layer;
    update.resolution = &resolution;
    update.slopes = slopes;
    update.touchedSlopes = touchedSlopes;
    update.sweptGroup = group.getRect();
    update.sweptGroup.merge(resolution.oldGroupRect);
    update.followsPhysics = data->getPhysicsSettingFlag() && data->getPhysicsSetting() &&
                            data->getPhysicsSetting()->getFollowConnectedPhysics();
    Vec2 correction;
    bool horizontalHit = false, verticalHit = false;
    for (int i = 0; i < group.getWallHitInfoListCount(); ++i) {
        WallHitInfo record = group.getWallHitInfo(i);
        record.id = i;
        // Later records start where the earlier ones were pushed.
        record.boundMin += correction;
        record.boundMax += correction;
        resolution.slopeStep = i == 0;
        int sides = 0;
        correction += updateWallHitInfo(this, record, sides, sceneMove, update);
        _tileWallBit |= sides;
        horizontalHit = horizontalHit || resolution.horizontalHit;
        verticalHit = verticalHit || resolution.verticalHit;
    }
    // The tiles where the corrected centre lies give their overlap settings, the area attribute from the
    // centre's own cell.
    applyOverlapTileGimmicks(this, correction, true);
    setBuriedInWallFlag(resolution.buriedInWall);
    _slopeBit = resolution.slopeBits;
    const std::pair<cocos2d::__Array*, cocos2d::__Array*> sides[] = {
        {getLeftWallObjectList(), wall->getLeftWallObjectList()},
        {getRightWallObjectList(), wall->getRightWallObjectList()},
        {getUpWallObjectList(), wall->getUpWallObjectList()},
        {getDownWallObjectList(), wall->getDownWallObjectList()}};
    const int sideBits[] = {2, 4, 1, 8};
    int sameLayer = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& side = sides[i];
        clearList(side.first);
        if (side.second->count() > 0) side.first->addObjectsFromArray(side.second);
        for (ssize_t k = 0; k < side.first->count(); ++k) {
            auto* other = dynamic_cast<Object*>(side.first->getObjectAtIndex(k));
            if (other && other->getLayerId() == getLayerId()) sameLayer |= sideBits[i];
        }
    }
    setObjectSameLayerWallBit(sameLayer);
    setReturnedPos(wall->getReturnedPos());
    wall->reset();
    if (ObjectMovement* movement = getObjectMovement()) {
        if (horizontalHit) movement->resetX();
        if (verticalHit) movement->resetY();
    }
    group.getWallHitInfoList().clear();
    spareRecords.swap(group.getWallHitInfoList());
    if (slopes) {
        slopes->removeAllObjects();
        if (spareSlopes) slopes->release();
        else spareSlopes = slopes;
    }
    return correction;
}

void Object::placeByWallCorrection(const Vec2& correction) {
    if (correction == Vec2::ZERO) return;
    // A body driven by physics follows the physics, which is handed the push; one that follows
    // connected parts is not placed.
    if (isPhysicsFollowing()) return;
    if (isPhysicsAffected()) {
        setCollisionPushBackVec(correction);
        return;
    }
    // Snapped to 1/10000 pixel, as every position.
    const Vec2 p = getPosition();
    setPosition(snapPosition(p.x + correction.x), snapPosition(p.y - correction.y));
}

void Object::updateTileGimmickHitCenterPos() {
    SceneLayer* own = getSceneLayer();
    Scene* scene = own ? own->getScene() : nullptr;
    const data::ProjectData* project = data::ProjectData::getCurrent();
    const data::ObjectData* type = getObjectData();
    if (!scene || !project || !type) return;
    const Vec2 c = getPlayer() ? getPlayer()->getCenterNodePosition()
                               : Scene::getPositionCocos2dFromScene(getCenterPosition(), getSceneData());
    // Only the gimmick tiles aimed at the object's group are gathered. Kept between calls: the frame's walk
    // makes no list per object.
    static std::vector<Tile*> tiles;
    tiles.clear();
    cocos2d::__Dictionary* layers =
        own->getType() == SceneLayer::kTypeMenu ? scene->getMenuLayerList() : scene->getSceneLayerList();
    collectAimedCentreTiles(this, c, layers, project, tiles);
    for (Tile* tile : tiles) tile->setObjectOverlapped(true);
    tiles.clear();
}

void Object::markAttackedTiles() {
    // Where the correction leaves the object, its attacks mark the tiles of the groups they hit.
    const data::PlayObjectData* play = getPlayObjectData();
    if (play && play->getHitTileGroupBit() != 0) getObjectWallCollision()->checkAttackHitWall(play->getHitTileGroupBit());
}

int Object::getObjectWallBit() const {
    int bits = 0;
    if (getUpWallObjectList() && getUpWallObjectList()->count() > 0) bits |= 1;
    if (getLeftWallObjectList() && getLeftWallObjectList()->count() > 0) bits |= 2;
    if (getRightWallObjectList() && getRightWallObjectList()->count() > 0) bits |= 4;
    if (getDownWallObjectList() && getDownWallObjectList()->count() > 0) bits |= 8;
    return bits;
}

void Object::updateCollisionWallWallList() {
    if (getCollisionWallWallChecked()) return;
    setCollisionWallWallChecked(true);
    getCollisionWallWallList()->removeAllObjects();
    SceneLayer* layer = getSceneLayer();
    if (!layer) return;
    auto* candidates = cocos2d::__Array::create();
    layer->updateWallCollision(this, [this, candidates](CollisionNode* node) {
        auto* other = node ? dynamic_cast<Object*>(node->getNode()) : nullptr;
        if (other && other != this && !candidates->containsObject(other)) candidates->addObject(other);
    });
    std::vector<Vertex4> quads;
    getTimelineList(0, quads);
    WallHitInfoGroup group;
    group.init(this);
    group.addWallHitInfo(quads);
    for (const WallHitInfo& record : group.getWallHitInfoList())
        collectWallWallObjects(record, candidates, getCollisionWallWallList());
}

void Object::changePositionInLimitArea(const data::SceneData* sceneData) {
    if (!sceneData || getObjectData()->getGroup() != 0 || sceneData->getDisableLimitArea()) return;
    std::vector<Vertex4> quads;
    getTimelineList(0, quads);
    const Rect r = Vertex4::getRectMerge(quads);
    if (r.size.width == 0.0f || r.size.height == 0.0f) return;
    const Size areaSize(sceneData->getLimitAreaWidth(), sceneData->getLimitAreaHeight());
    const Vec2 areaOrigin = Scene::getPositionCocos2dFromScene(
        Vec2(sceneData->getLimitAreaX(), sceneData->getLimitAreaY() + areaSize.height), sceneData);
    const Rect area(areaOrigin, areaSize);
    if (r.size.width > area.size.width || r.size.height > area.size.height) return;
    Vec2 d;
    if (r.getMinX() < area.getMinX()) d.x = area.getMinX() - r.getMinX();
    else if (r.getMaxX() > area.getMaxX()) d.x = area.getMaxX() - r.getMaxX();
    if (r.getMaxY() > area.getMaxY()) d.y = area.getMaxY() - r.getMaxY();
    else if (r.getMinY() < area.getMinY()) d.y = area.getMinY() - r.getMinY();
    if (d == Vec2::ZERO) return;
    addPosition(d);
    setOldPosition(getPosition());
}

} // namespace rimo
