#include "collision/WallResolution.h"

#include "collision/ObjectWallContacts.h"
#include "collision/SlopePass.h"
#include "data/object/ObjectData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "collision/ObjectCollision.h"
#include "collision/WallGroupPushBack.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

float lerp(float a, float b, float t) { return a == b ? b : a + (b - a) * t; }

// Whether the object's walls are resolved against tiles: its type collides with some tile group and
// neither its template move ignores tile walls nor a course move carries it. An empty candidate list
// does not make it so: the tile sweep also holds the object off the slopes.
bool checksTiles(const Object* owner) {
    const data::ObjectData* data = owner->getObjectData();
    const ObjectTemplateMove* templateMove = owner->getObjectTemplateMove();
    return data && data->getCollideWithTileGroupBit() != 0 && !(templateMove && templateMove->isIgnoredTileWall()) &&
           !isCourseMoving(owner);
}

} // namespace

void resolveWallHitInfoOnTiles(WallHitInfo& record, const Vec2& sceneMove, TileWallResolution& res) {
    res.horizontalHit = res.verticalHit = false;
    Rect n(record.boundMin, Size(record.boundMax - record.boundMin));
    Rect b(n.origin + Vec2(-sceneMove.x, sceneMove.y), n.size);
    static const WallTileList kNoTiles;
    const WallTileList& candidates = res.tiles ? *res.tiles : kNoTiles;
    const bool tileCheck = res.owner ? checksTiles(res.owner) : !candidates.empty();
    const Rect startBox = b;

    if (tileCheck && checkHitTileListWide(b, candidates)) {
        const Vec2 start = b.origin;
        if (pushOutRectFromBuriedTiles(b, candidates)) {
            n.origin += b.origin - start;
        } else {
            if (res.buriedInWall) {
                record.boundMin = b.origin;
            } else {
                const float dx = getTileListPushBackX(b, candidates, sceneMove.x);
                const float dy = getTileListPushBackY(b, candidates, -sceneMove.y);
                record.boundMin = b.origin + Vec2(dx, dy);
            }
            res.buriedInWall = true;
            return;
        }
    }

    // Slopes: the new box moved by the correction the slopes answer.
    bool slopeHit = false;
    if (res.owner && res.slopeStep) {
        if (res.slopes && res.slopes->count() > 0) {
            Vec2 d = n.origin - b.origin;
            bool below = false, landed = false;
            if (checkSlopeListHitObject(res.owner, below, landed, res.slopes, d, slipsOnSlopes(res.owner))) {
                if (below) res.slopeBits |= 1;
                if (landed) res.slopeBits |= 8;
                if (!below && !landed) {
                    if (ObjectMovement* movement = res.owner->getObjectMovement()) movement->resetX();
                } else {
                    slopeHit = true;
                }
                n.origin += d;
            }
        } else if (res.owner->getPassableSlopeTouchedList()->count() > 0) {
            res.owner->getPassableSlopeTouchedList()->removeAllObjects();
        }
    }

    const float diagonal = n.size.width * n.size.width + n.size.height * n.size.height;
    int steps = 2;
    if (sceneMove != Vec2::ZERO && diagonal > 0.0f) {
        Rect swept = b;
        swept.merge(n);
        steps = getWallSubStepCount(swept, n);
    }
    // The candidate tiles of the sub-steps: the caller's, until a sub-step takes them afresh.
    const WallTileList* tiles = &candidates;
    WallTileList freshTiles;
    const bool sweepSlopes = res.owner && res.slopes && res.slopes->count() > 0;
    for (int i = 1; i <= steps; ++i) {
        const float t0 = static_cast<float>(i - 1) / static_cast<float>(steps);
        const float t1 = static_cast<float>(i) / static_cast<float>(steps);
        const Vec2 prev(lerp(b.origin.x, n.origin.x, t0), lerp(b.origin.y, n.origin.y, t0));
        const Vec2 cur(lerp(b.origin.x, n.origin.x, t1), lerp(b.origin.y, n.origin.y, t1));
        Vec2 delta = cur - prev;
        record.boundMin = cur;
        record.boundMax = cur + Vec2(n.size.width, n.size.height);
        record.center = cur + Vec2(n.size.width, n.size.height) * 0.5f;

        if (res.owner) resolveAgainstObjectWalls(res.owner, record, n, b, cur, delta, res.objects);

        if (!tileCheck) {
            record.adjustHit();
            continue;
        }
        const Vec2 limit = res.oldGroupRect.origin - n.origin;
        if (res.tilesAt && res.owner && !res.owner->getJumping() && !res.falling && delta != Vec2::ZERO) {
            res.tilesAt(cur - b.origin + limit, freshTiles);
            tiles = &freshTiles;
        }
        // With neither tiles nor slopes to meet, the sweep would leave the record as it is.
        if (tiles->empty() && !sweepSlopes) continue;
        TileSweep sweep;
        sweep.limit = limit;
        sweep.referenceRect = res.oldGroupRect;
        sweep.tiles = tiles;
        sweep.stepHeight = res.stepHeight;
        sweep.noVerticalAxisStep = res.falling;
        sweep.neighborsY = res.neighborsY;
        sweep.neighborsX = res.neighborsX;
        if (sweepSlopes) {
            sweep.slopes = res.slopes;
            sweep.excludedSlopes = res.owner->getPassableSlopeTouchedList();
            sweep.object = res.owner;
        }
        pushBackWallHitInfoFromTiles(record, delta, sweep);
        if (sweep.horizontalCorrection) {
            n.origin.x = b.origin.x = record.boundMin.x;
            // On a slope the horizontal motion goes on.
            if (!slopeHit) res.horizontalHit = true;
        }
        if (sweep.verticalCorrection) {
            n.origin.y = b.origin.y = record.boundMin.y;
            res.verticalHit = true;
        }
    }

    // An object whose course move stands still settles onto the tiles within the tolerance, or, when it
    // checks no tiles, onto a slope it landed on.
    if (res.owner && !isCourseMoving(res.owner)) {
        const ObjectTemplateMove* templateMove = res.owner->getObjectTemplateMove();
        // With no tile near there is nothing to settle onto.
        if (tileCheck && res.tiles && !res.tiles->empty()) {
            const int moveType = templateMove ? templateMove->getMoveType() : 7;
            const bool noVertical = moveType == 1 || res.owner->getJumping();
            const ObjectCollision* collision = res.owner->getObjectCollision();
            const Rect reference = collision && collision->getOldWallHitInfoGroup()
                                       ? collision->getOldWallHitInfoGroup()->getRect()
                                       : res.oldGroupRect;
            Vec2 v;
            if (getTileSnapOffset(n, v, *res.tiles, reference, noVertical, noVertical)) {
                n.origin -= v;
                record.boundMin -= v;
                record.boundMax -= v;
                record.center -= v;
            }
        } else if (!tileCheck && res.slopeStep && (res.slopeBits & 8) != 0) {
            float d = 0.0f;
            if (getDistToUpperSlope(n, d, res.slopes)) {
                n.origin.y -= d;
                record.boundMin.y -= d;
            }
        }
    }
    if (res.owner) carryRiders(res.owner, record, startBox, res.objects, res.tiles, res.oldGroupRect, sceneMove);
    res.buriedInWall = false;
}

} // namespace rimo
