/*
 * Builds wall-hit records from quads and narrows their limits wall by wall. A record needs its
 * bounds and centre first, then initHit, which opens the limits around those bounds, and only then
 * applyWallRect, once for each wall. Limits only ever tighten, and may run past the centre until
 * they are clamped. The group owns its records and derives its own rectangle, centre and bounds
 * from their quads whenever one is added.
 */
#include "collision/WallHitInfo.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

// Reads the current bounds, so these must be set before the call.
void WallHitInfo::initHit(Object* owner) {
    id = 0;
    hitLeft = downHitLeft = upHitLeft = boundMin.x - kNoWall;
    hitRight = downHitRight = upHitRight = boundMax.x + kNoWall;
    hitDown = leftHitDown = rightHitDown = boundMin.y - kNoWall;
    hitUp = leftHitUp = rightHitUp = boundMax.y + kNoWall;
    // The extent of the walls starts inside out, the minimum high and the maximum low, so that the
    // first wall replaces the start values.
    wallMinX = boundMax.x + kNoWall;
    wallMaxX = boundMin.x - kNoWall;
    wallMinY = boundMax.y + kNoWall;
    // Built from the top edge, as stored records expect.
    wallMaxY = boundMax.y - kNoWall;
    object = owner;
    hitTileWallList.clear();
}

// Needed after walls that cover the centre: with the centre at 5, a shrunk wall from 3 to 8 leaves
// hitLeft at 8 and hitRight at 3, and both become 5.
void WallHitInfo::adjustHit() {
    if (center.x < hitLeft) hitLeft = center.x;
    if (center.x > hitRight) hitRight = center.x;
    if (center.y < hitDown) hitDown = center.y;
    if (center.y > hitUp) hitUp = center.y;
}

namespace {

// The limits of one side of the area: the wall spans the centre line (both pinned to the centre), lies
// in the lower half (raise the lower limit) or in the upper half (lower the upper limit).
void narrowSide(float low, float high, float centre, float boundLow, float boundHigh, float& limitLow,
                float& limitHigh) {
    // With the centre at 5, a wall from 2 to 4 raises the lower limit to 4, one from 7 to 9 lowers
    // the upper limit to 7, and one from 4 to 6 sets both to 5. Once pinned, the limits stay so,
    // since no later wall can pass the tests below with a tighter value.
    if (low <= centre && centre <= high) {
        limitLow = limitHigh = centre;
    } else if (boundLow <= high && high <= centre) {
        limitLow = std::max(limitLow, high);
    } else if (centre <= low && low <= boundHigh && low < limitHigh) {
        limitHigh = low;
    }
}

} // namespace

bool applyWallRect(WallHitInfo& info, const Vec2& origin, const Size& size) {
    const float b = origin.x + 0.6f;
    const float d = origin.y + 0.6f;
    const float f = size.width - 0.6f + origin.x;
    const float h = size.height - 0.6f + origin.y;
    if (b > info.boundMax.x || d > info.boundMax.y || f < info.boundMin.x || h < info.boundMin.y) return false;

    const float cx = info.center.x;
    const float cy = info.center.y;
    // A wall across the centre line belongs to both halves, so it narrows the limits of both.
    const bool left = b <= cx;
    const bool right = f >= cx;
    const bool below = d <= cy;
    const bool above = h >= cy;
    if (left) narrowSide(d, h, cy, info.boundMin.y, info.boundMax.y, info.leftHitDown, info.leftHitUp);
    if (right) narrowSide(d, h, cy, info.boundMin.y, info.boundMax.y, info.rightHitDown, info.rightHitUp);
    if (below) narrowSide(b, f, cx, info.boundMin.x, info.boundMax.x, info.downHitLeft, info.downHitRight);
    if (above) narrowSide(b, f, cx, info.boundMin.x, info.boundMax.x, info.upHitLeft, info.upHitRight);

    // The main limits ignore where the wall lies on the other axis: a floor under the whole area
    // also moves hitLeft and hitRight past the centre. The half-side limits above tell such cases
    // apart.
    if (left) info.hitLeft = std::max(info.hitLeft, f);
    if (right) info.hitRight = std::min(info.hitRight, b);
    if (below) info.hitDown = std::max(info.hitDown, h);
    if (above) info.hitUp = std::min(info.hitUp, d);

    info.wallMinX = std::min(info.wallMinX, b);
    info.wallMaxX = std::max(info.wallMaxX, f);
    info.wallMinY = std::min(info.wallMinY, d);
    info.wallMaxY = std::max(info.wallMaxY, h);
    return true;
}

// The group is autoreleased, so a caller that keeps it must retain it. Null when the allocation or
// init fails.
WallHitInfoGroup* WallHitInfoGroup::create(Object* object) {
    auto* group = new (std::nothrow) WallHitInfoGroup();
    if (group && group->init(object)) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

// The base is built afresh, so the copy starts with its own reference count instead of the
// source's.
WallHitInfoGroup::WallHitInfoGroup(const WallHitInfoGroup& other)
    : cocos2d::Ref(),
      _wallHitInfoList(other._wallHitInfoList),
      _rect(other._rect),
      _center(other._center),
      _boundMin(other._boundMin),
      _boundMax(other._boundMax),
      _object(other._object) {}

namespace {

// The centre and bounds of a group whose quads span r.
void mergedBounds(const Rect& r, Vec2& center, Vec2& boundMin, Vec2& boundMax) {
    // One single-precision step inside the far edges.
    const float epsilon = std::ldexp(1.0f, -23);
    const float sx = r.origin.x + r.size.width;
    const float sy = r.origin.y + r.size.height;
    // The step is relative to the coordinate, and max keeps an empty rectangle from ending before
    // its origin. For a rectangle from 0 to 16 the far edge falls just below 16 and the floored
    // centre is 7, not 8.
    const float maxX = std::max(r.origin.x, sx - sx * epsilon);
    const float maxY = std::max(r.origin.y, sy - sy * epsilon);
    center = Vec2(std::floor(r.origin.x * 0.5f + maxX * 0.5f), std::floor(r.origin.y * 0.5f + maxY * 0.5f));
    boundMin = r.origin;
    boundMax = Vec2(maxX, maxY);
}

} // namespace

WallHitInfoGroup& WallHitInfoGroup::operator=(const WallHitInfoGroup& other) {
    _wallHitInfoList = other._wallHitInfoList;
    _rect = other._rect;
    _center = other._center;
    _boundMin = other._boundMin;
    _boundMax = other._boundMax;
    _object = other._object;
    return *this;
}

// Existing records are not dropped here; remove does that.
bool WallHitInfoGroup::init(Object* object) {
    setRect(Rect::ZERO);
    setCenter(Vec2::ZERO);
    setBoundMin(Vec2::ZERO);
    setBoundMax(Vec2::ZERO);
    _object = object;
    return true;
}

// The record keeps the exact far edges and an unfloored centre, unlike the group. Growing the list
// may move the records in memory, so references from getWallHitInfo do not survive an add.
void WallHitInfoGroup::addWallHitInfo(const Vertex4& quad) {
    WallHitInfo info;
    const Rect r = quad.getRect();
    info.boundMin = r.origin;
    info.boundMax = Vec2(r.getMaxX(), r.getMaxY());
    info.center = Vec2(r.getMidX(), r.getMidY());
    info.size = r.size;
    info.quad = quad;
    info.initHit(_object);
    _wallHitInfoList.push_back(std::move(info));
    if (_wallHitInfoList.size() > 1) {
        mergeRect();
        return;
    }
    // The first quad: mergeRect's rectangle is this quad's, r.
    setRect(r);
    mergedBounds(r, _center, _boundMin, _boundMax);
}

void WallHitInfoGroup::addWallHitInfo(const std::vector<Vertex4>& quads) {
    for (const Vertex4& quad : quads)
        addWallHitInfo(quad);
}

void WallHitInfoGroup::remove() {
    setRect(Rect::ZERO);
    setCenter(Vec2::ZERO);
    setBoundMin(Vec2::ZERO);
    setBoundMax(Vec2::ZERO);
    _wallHitInfoList.clear();
}

// Works from the quads, which moveBy leaves alone, so a record pushed elsewhere does not change
// the group's rectangle. The union starts from the first quad because an empty rectangle would
// pull in the layer's origin.
void WallHitInfoGroup::mergeRect() {
    if (_wallHitInfoList.empty()) return;
    Rect r = _wallHitInfoList.front().quad.getRect();
    for (size_t i = 1; i < _wallHitInfoList.size(); ++i)
        r.merge(_wallHitInfoList[i].quad.getRect());
    setRect(r);
    mergedBounds(r, _center, _boundMin, _boundMax);
}

} // namespace rimo
