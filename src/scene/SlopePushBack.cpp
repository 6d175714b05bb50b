// Pushing an object back from a slope it runs into sideways: into the foot of a rising slope (or the top of
// a falling one, mirrored), into its underside, or, while walking up it, into wall tiles resting on the
// slope that leave less head room than the object's height. Everything is in the layer's engine
// coordinates; the slope's segment is the one its last checkHit or simpleCheckHit computed.
//
// The rising case is written once: a falling slope is its mirror, with left and right swapped.
#include <algorithm>
#include <string>

#include "scene/LimitTile.h"
#include "scene/Slope.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

bool isEmpty(const Rect& r) {
    return r.size.width == 0.0f && r.size.height == 0.0f;
}

Vec2 centreOf(const Rect& r) {
    return Vec2(r.getMidX(), r.getMidY());
}

// Where an object whose side the slope crosses at crossX is held: a slope end that lies within the object's
// width stands for a wall face there, so the object is put back out past the end (the crossing itself lies
// on the object's side and would only push it by the margin, letting it creep on into the slope frame by
// frame). Without the end inside, the crossing.
float wallFace(float endX, float x0, float x1, float crossX) {
    return x0 <= endX && endX <= x1 ? endX : crossX;
}

constexpr int kWallLeft = 2;
constexpr int kWallRight = 4;
constexpr int kWallDown = 8;
// A tile wall counts only where something reaches more than this far into it.
constexpr float kWallTolerance = 0.6f;

} // namespace

// The wall tiles over the slope an object walks up: the largest push back, or at once the push of the first
// limit tile that pushes. rising: walking right up a rising slope; else left up a falling one.
static bool scanTiles(const Slope& slope, bool rising, bool checkLimitTiles, const Rect& wallRect,
                      cocos2d::__Array* tiles, float headRoom, float margin, float& pushX) {
    const Vec2& start = slope.getWorldStart();
    const Vec2& end = slope.getWorldEnd();
    const float foot = rising ? start.y : end.y;
    const auto crossAt = [&](float x, Vec2& p) {
        return slope.checkHitLine(Vec2(x, start.y), Vec2(x, end.y), p);
    };
    bool found = false;
    for (ssize_t i = 0; tiles && i < tiles->count(); ++i) {
        auto* tile = dynamic_cast<Tile*>(tiles->getObjectAtIndex(i));
        if (!tile) break;
        const Rect tr = tile->convertToLayerSpaceRect();
        if (foot >= tr.getMaxY()) continue;
        if (tile->getType() == Tile::EnumType::Limit) {
            if (!checkLimitTiles) continue;
            const std::string& name = tile->getName();
            float f = 0.0f;
            if (name == "limitTileUp") {
                const float h = wallRect.getMaxY() - tr.getMinY();
                if (h <= 0.0f) continue;
                Vec2 p;
                if (!slope.checkHitLine(Vec2(start.x, wallRect.getMinY() - h),
                                        Vec2(end.x, wallRect.getMinY() - h), p))
                    continue;
                f = rising ? wallRect.getMaxX() - p.x : p.x - wallRect.getMinX();
            } else if (rising && name == "limitTileRight") {
                f = wallRect.getMaxX() - tr.getMinX();
            } else if (!rising && name == "limitTileLeft") {
                f = tr.getMaxX() - wallRect.getMinX();
            } else {
                continue;
            }
            if (f <= 0.0f) continue;
            // A limit tile decides alone, without the margin.
            pushX = rising ? -f : f;
            return true;
        }
        if (wallRect.getMinY() >= tr.getMinY()) continue;

        // The tile's edge away from the object, then the one it meets first.
        const float farX = rising ? tr.getMaxX() : tr.getMinX();
        const float nearX = rising ? tr.getMinX() : tr.getMaxX();
        const bool farInRange = rising ? start.x <= farX && farX <= end.x : start.x < farX && farX <= end.x;
        bool farFound = false;
        Vec2 p;
        // The room under the tile is measured to its wall, as the tile sweep measures it: an object whose
        // top reaches no more than the tolerance into the tile fits under it (otherwise an object exactly
        // as high as the gap would be held back on the slope though the same gap lets it pass on flat ground).
        const float ceiling = tr.getMinY() + kWallTolerance;
        if (farInRange && crossAt(farX, p)) {
            if (ceiling - p.y > headRoom) continue;
            farFound = true;
        }
        float room = 0.0f;
        if (start.x <= nearX && nearX <= end.x && crossAt(nearX, p)) {
            const float d = ceiling - p.y;
            const int walls = tile->getWallBit();
            const int sideWall = rising ? kWallLeft : kWallRight;
            if (walls != Tile::kAllWalls) {
                if (!(walls & sideWall) && !(walls & kWallDown)) continue;
                if ((walls & kWallDown) && !(d >= headRoom)) continue;
                if (!(walls & kWallDown) && !(d <= headRoom)) continue;
            }
            room = d;
        } else if (!farFound) {
            continue;
        }

        float push = 0.0f;
        if (room < headRoom) {
            // Back out of the tile's column.
            push = rising ? wallRect.getMaxX() - tr.getMinX() + margin
                          : tr.getMaxX() - wallRect.getMinX() + margin;
        } else {
            // Where the object's bottom would meet the slope with its top at the tile's bottom.
            const float y = ceiling - headRoom;
            if (!slope.checkHitLine(Vec2(wallRect.getMinX(), y), Vec2(wallRect.getMaxX(), y), p)) continue;
            if (ceiling - p.y - margin > wallRect.size.height + margin) continue;
            push = rising ? wallRect.getMaxX() - p.x + margin : p.x - wallRect.getMinX() + margin;
        }
        found = true;
        pushX = rising ? std::min(pushX, -push) : std::max(pushX, push);
    }
    return found;
}

bool Slope::checkPushBackX(bool checkLimitTiles, Rect& wallRect, Rect& referenceRect, cocos2d::__Array* tiles,
                           float moveX, float& pushX, float margin) {
    if (isEmpty(wallRect)) return false;
    pushX = 0.0f;
    const bool refUp = checkUpSide(centreOf(referenceRect));
    const bool wallUp = checkUpSide(centreOf(wallRect));
    bool upper = false;
    if (!_passableFromUpper && !_passableFromLower)
        upper = refUp;
    else if (_passableFromUpper && !_passableFromLower)
        upper = refUp && wallUp;
    else if (!_passableFromUpper)
        upper = refUp || wallUp;
    else
        upper = wallUp;

    const bool rising = _type == kTypeRising;
    const float x0 = wallRect.getMinX(), x1 = wallRect.getMaxX();
    const float y0 = wallRect.getMinY(), y1 = wallRect.getMaxY();
    Vec2 p;
    if (upper) {
        // A link at the end the object walks into carries it on to the next slope instead.
        if (rising ? _connectStartSlope != nullptr : _connectEndSlope != nullptr) return false;
        const float foot = rising ? _worldStart.y : _worldEnd.y;
        if (foot > y0) {
            // The object's bottom is below the slope's foot: its leading side meets the slope, and the foot
            // holds it as a wall would.
            const float edge = rising ? x1 : x0;
            if (!checkHitLine(Vec2(edge, y0), Vec2(edge, y1), p)) return false;
            pushX = rising ? -(x1 - wallFace(rising ? _worldStart.x : _worldEnd.x, x0, x1, p.x) + margin)
                           : wallFace(rising ? _worldStart.x : _worldEnd.x, x0, x1, p.x) - x0 + margin;
            return true;
        }
        if (rising ? !(moveX > 0.0f) : !(moveX < 0.0f)) return false;
        return scanTiles(*this, rising, checkLimitTiles, wallRect, tiles, wallRect.size.height + margin,
                         margin, pushX);
    }

    // The object is under the slope.
    if (checkHitLine(Vec2(x0, y1), Vec2(x1, y1), p)) {
        if (rising)
            pushX = _worldStart.x > referenceRect.getMaxX() - 1 ? -(x1 - _worldStart.x + 1 + margin)
                                                                : p.x - x0 + margin;
        else
            pushX = referenceRect.getMinX() + 1 > _worldEnd.x ? _worldEnd.x - x0 + 1 + margin
                                                              : -(x1 - p.x + margin);
        return true;
    }
    if (rising) {
        if (_worldStart.x > referenceRect.getMaxX() - 1) {
            if (_connectStartSlope) return false;
            if (!crossVertical(x1, p)) return false;
            pushX = -(x1 - _worldStart.x + 1 + margin);
            return true;
        }
        if (!checkHitLine(Vec2(x0, y0), Vec2(x0, y1), p)) return false;
        pushX = wallFace(_worldEnd.x, x0, x1, p.x) - x0 + margin;
        return true;
    }
    if (referenceRect.getMinX() + 1 > _worldEnd.x) {
        if (_connectEndSlope) return false;
        if (!crossVertical(x0, p)) return false;
        pushX = _worldEnd.x - x0 + 1 + margin;
        return true;
    }
    if (!checkHitLine(Vec2(x1, y0), Vec2(x1, y1), p)) return false;
    pushX = -(x1 - wallFace(_worldStart.x, x0, x1, p.x) + margin);
    return true;
}

bool Slope::checkPushBackY(Rect& wallRect, float, float& pushY, float margin) {
    if (isEmpty(wallRect)) return false;
    pushY = 0.0f;
    if (!checkUpSide(centreOf(wallRect))) return false;
    const float x0 = wallRect.getMinX(), x1 = wallRect.getMaxX();
    const float y0 = wallRect.getMinY(), y1 = wallRect.getMaxY();
    Vec2 p;
    if (!checkHitLine(Vec2(x0, y0), Vec2(x1, y0), p)) return false;
    // The side over the slope's higher end must reach it too.
    const float edge = _type == kTypeRising ? x1 : x0;
    if (!checkHitLine(Vec2(edge, y0), Vec2(edge, y1), p)) return false;
    pushY = p.y - y0 + margin;
    return true;
}

} // namespace rimo
