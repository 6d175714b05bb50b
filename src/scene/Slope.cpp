/*
 * Builds a slope from two scene points, gives one placed by data a static physics edge, and tests
 * moving rectangles against it. Both init methods go through setGeometry, which puts the left end
 * first and settles angle and type; links, side tests and record choice lean on that order. The
 * queries work on _worldStart and _worldEnd, which updateWorldSpaceRect derives from _rect, _type
 * and the parent's transform, so a moved parent needs it run again.
 */
#include "scene/Slope.h"

#include <algorithm>
#include <cmath>

#include "collision/WallHitInfo.h"
#include "data/project/OthersData.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"

using cocos2d::Rect;
using cocos2d::Vec2;

namespace rimo {

namespace {

// Static slope bodies form their own physics group.
constexpr int kSlopeGroup = -3;
constexpr int kContactTestAll = 0x7fffffff;
constexpr float kRadToDeg = 57.29578f;

float cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Crossing of segments s..s+d and a..b by parameters; both must lie in [0, 1]. Parallel segments never
// cross, even when they overlap.
bool crossSegments(const Vec2& s, const Vec2& d, const Vec2& a, const Vec2& b, Vec2& hit) {
    const Vec2 l = b - a;
    const float den = cross(d, l);
    if (den == 0.0f) return false;
    const Vec2 as = a - s;
    // Solves s + d * t = a + l * u. For s (0, 0), d (10, 10) and a line from (4, 0) to (4, 10),
    // den is 100 and t and u are both 0.4, so the hit is (4, 4).
    const float t = cross(as, l) / den;
    const float u = cross(as, d) / den;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    hit = s + d * t;
    return true;
}

} // namespace

// A failed init deletes the slope and gives null. A good one is autoreleased, so the caller must
// add it to a parent or retain it.
Slope* Slope::create(data::OthersSlopeData* data, int layerId, data::SceneData* sceneData) {
    auto* slope = new (std::nothrow) Slope();
    if (slope && slope->init(data, layerId, sceneData)) {
        slope->autorelease();
        return slope;
    }
    delete slope;
    return nullptr;
}

Slope* Slope::create(Vec2 start, Vec2 end, bool passableFromUpper, bool passableFromLower) {
    auto* slope = new (std::nothrow) Slope();
    if (slope && slope->init(start, end, passableFromUpper, passableFromLower)) {
        slope->autorelease();
        return slope;
    }
    delete slope;
    return nullptr;
}

Slope::~Slope() {
    _connectStartSlope = nullptr;
    _connectEndSlope = nullptr;
}

void Slope::setGeometry(const Vec2& start, const Vec2& end) {
    _rect = Rect(std::min(start.x, end.x), std::min(start.y, end.y), std::fabs(end.x - start.x),
                 std::fabs(end.y - start.y));
    Vec2 d = end - start;
    d.normalize();
    // Rounding can leave d.x a hair beyond 1, where acos gives NaN, hence the clamp. The sign
    // comes from d.y below.
    const float a = std::acos(std::max(-1.0f, std::min(1.0f, d.x))) * kRadToDeg;
    if (d.x >= 0.0f) {
        _startPoint = start;
        _endPoint = end;
        _degree = d.y < 0.0f ? a : -a;
    } else {
        // Drawn leftwards, so the ends swap and the angle is taken from the new left end. From
        // (100, 0) to (0, 100) a is 135, so _degree is 45 and _startPoint is (0, 100).
        _startPoint = end;
        _endPoint = start;
        _degree = d.y >= 0.0f ? 180.0f - a : -(180.0f - a);
    }
    _type = _degree < 0.0f ? kTypeFalling : kTypeRising;
}

bool Slope::init(Vec2 start, Vec2 end, bool passableFromUpper, bool passableFromLower) {
    if (!Node::init()) return false;
    _move = false;
    setGeometry(start, end);
    _passableFromUpper = passableFromUpper;
    _passableFromLower = passableFromLower;
    return true;
}

bool Slope::init(data::OthersSlopeData* data, int layerId, data::SceneData* sceneData) {
    if (!Node::init() || !data) return false;
    _layerId = layerId;
    _move = true;
    const Vec2 start(static_cast<float>(data->getStartX()), static_cast<float>(data->getStartY()));
    const Vec2 end(static_cast<float>(data->getEndX()), static_cast<float>(data->getEndY()));
    setSlopeData(data);
    setGeometry(start, end);
    _passableFromUpper = data->getPassableFromUpper();
    _passableFromLower = data->getPassableFromLower();

    cocos2d::PhysicsMaterial material(0.1f, static_cast<float>(data->getPhysicsRepulsion()),
                                      static_cast<float>(data->getPhysicsFriction()));
    // The edge lies one pixel inside the drawn segment: each end moves a pixel towards the other on each axis
    // on which they differ (half their distance when that is less), so that a level or upright slope keeps a
    // level or upright edge (scene coordinates, y down). A level edge lies a pixel below the drawn line,
    // whichever way it was drawn, as one drawn rightwards always has.
    auto inset = [](float from, float to) {
        // Ends at x 10 and 11 each move 0.5 and meet at 10.5, so they can't pass each other; equal
        // coordinates give 0.
        return std::copysign(std::min(1.0f, std::fabs(to - from) * 0.5f), to - from);
    };
    const bool level = _startPoint.y == _endPoint.y;
    const Vec2 startInset(inset(_startPoint.x, _endPoint.x), level ? 1.0f : inset(_startPoint.y, _endPoint.y));
    const Vec2 endInset(inset(_endPoint.x, _startPoint.x), level ? 1.0f : inset(_endPoint.y, _startPoint.y));
    if (sceneData) {
        const Vec2 a = Scene::getPositionCocos2dFromScene(_startPoint + startInset, sceneData);
        const Vec2 b = Scene::getPositionCocos2dFromScene(_endPoint + endInset, sceneData);
        if (cocos2d::PhysicsBody* body = cocos2d::PhysicsBody::createEdgeSegment(a, b, material, 1.0f)) {
            body->setDynamic(false);
            // In cocos2d-x, bodies that share a negative group never collide with each other,
            // whatever their masks say.
            body->setGroup(kSlopeGroup);
            body->setContactTestBitmask(kContactTestAll);
            // Layer 1 gets bit 0 and layer 3 bit 2, value 4. The & 31 keeps the shift in range, so
            // layer 33 shares its bit with layer 1.
            const int layerBit = 1 << ((layerId - 1) & 31);
            body->setCategoryBitmask(layerBit);
            body->setCollisionBitmask(layerBit);
            setPhysicsBody(body);
        }
    }
    return true;
}

void Slope::setConnectStartSlope(Slope* slope, bool canMove) {
    _connectStartSlope = slope;
    _canMoveStartSlope = canMove;
}

void Slope::setConnectEndSlope(Slope* slope, bool canMove) {
    _connectEndSlope = slope;
    _canMoveEndSlope = canMove;
}

void Slope::checkConnect(cocos2d::__Array* slopes) {
    if (!slopes || !slopes->containsObject(this)) return;
    for (ssize_t i = 0; i < slopes->count(); ++i) {
        auto* other = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i));
        if (!other || other == this) continue;
        // An end that already has a link is skipped, so the first match in list order wins.
        if (!_connectStartSlope) {
            if (_startPoint == other->_startPoint) {
                // Two left ends meet, so both slopes run off to the right and neither carries on
                // from the other: canMove is false. It is true where a left end meets a right one.
                setConnectStartSlope(other, false);
                other->setConnectStartSlope(this, false);
            } else if (_startPoint == other->_endPoint) {
                setConnectStartSlope(other, true);
                other->setConnectEndSlope(this, true);
            }
        }
        if (!_connectEndSlope) {
            if (_endPoint == other->_startPoint) {
                setConnectEndSlope(other, true);
                other->setConnectStartSlope(this, true);
            } else if (_endPoint == other->_endPoint) {
                setConnectEndSlope(other, false);
                other->setConnectEndSlope(this, false);
            }
        }
    }
}

void Slope::convertToWorldSpaceVertex4(Vertex4& v) const {
    const Rect r = Scene::getRectCocos2dFromScene(_rect);
    // Top left, top right, bottom right, bottom left, with y up.
    const Vec2 corners[4] = {Vec2(r.origin.x, r.origin.y + r.size.height),
                             Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height),
                             Vec2(r.origin.x + r.size.width, r.origin.y), Vec2(r.origin.x, r.origin.y)};
    const cocos2d::Node* parent = getParent();
    if (!parent) {
        for (int i = 0; i < 4; ++i)
            v[i] = corners[i];
        return;
    }
    // Mat4::transformPoint's sums (z = 0, w = 1), in its order, with the transform taken once.
    const float* m = parent->getNodeToParentTransform().m;
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i].x, y = corners[i].y, z = 0.0f;
        v[i] = Vec2(x * m[0] + y * m[4] + z * m[8] + 1.0f * m[12], x * m[1] + y * m[5] + z * m[9] + 1.0f * m[13]);
    }
}

Rect Slope::convertToLayerSpaceRect() {
    Vertex4 v;
    convertToWorldSpaceVertex4(v);
    _layerSpaceRect = v.getRect();
    return _layerSpaceRect;
}

void Slope::updateWorldSpaceRect() {
    const Rect r = convertToLayerSpaceRect();
    // The ends are read back as corners of the bounding rectangle, so _type picks the diagonal:
    // bottom left to top right when rising, top left to bottom right when falling.
    if (_type == kTypeRising) {
        _worldStart = Vec2(r.getMinX(), r.getMinY());
        _worldEnd = Vec2(r.getMaxX(), r.getMaxY());
    } else {
        _worldStart = Vec2(r.getMinX(), r.getMaxY());
        _worldEnd = Vec2(r.getMaxX(), r.getMinY());
    }
}

bool Slope::checkHitLine(const Vec2& a, const Vec2& b, Vec2& hit) const {
    return crossSegments(_worldStart, _worldEnd - _worldStart, a, b, hit);
}

bool Slope::checkHitRect(const Rect& rect) const {
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    Vec2 hit;
    return checkHitLine(Vec2(x0, y1), Vec2(x1, y1), hit) || checkHitLine(Vec2(x0, y0), Vec2(x1, y0), hit) ||
           checkHitLine(Vec2(x0, y0), Vec2(x0, y1), hit) || checkHitLine(Vec2(x1, y0), Vec2(x1, y1), hit);
}

bool Slope::checkHitRect(const Rect& a, const Rect& b, bool& hitB) const {
    hitB = false;
    // The old box is tested first. A true result with hitB false means the slope was met during
    // the move or at its end.
    if (checkHitRect(b)) {
        hitB = true;
        return true;
    }
    if (checkHitRect(a)) return true;
    const Vec2 bc(b.getMidX(), b.getMidY());
    const Vec2 ac(a.getMidX(), a.getMidY());
    const Vec2 v = ac - bc;
    Vec2 hit;
    auto crosses = [&](const Vec2& from, const Vec2& to) { return checkHitLine(from, to, hit); };
    bool found = false;
    if (v.x > 0 && v.y == 0) {
        // Both boxes are already tested, so only the gap is left, from the old right edge to the
        // new left one. With b over x 0 to 10 and a over 30 to 40, the lines run from 10 to 30.
        found = crosses(Vec2(b.getMaxX(), b.getMaxY()), Vec2(a.getMinX(), a.getMaxY())) ||
                crosses(Vec2(b.getMaxX(), b.getMinY()), Vec2(a.getMinX(), a.getMinY()));
    } else if (v.x < 0 && v.y == 0) {
        // A leftward move sweeps from the old box's horizontal centre.
        found = crosses(Vec2(b.getMidX(), b.getMaxY()), Vec2(a.getMaxX(), a.getMaxY())) ||
                crosses(Vec2(b.getMidX(), b.getMinY()), Vec2(a.getMaxX(), a.getMinY()));
    } else if (v.x == 0 && v.y > 0) {
        found = crosses(Vec2(b.getMaxX(), b.getMaxY()), Vec2(a.getMaxX(), a.getMinY())) ||
                crosses(Vec2(b.getMinX(), b.getMaxY()), Vec2(a.getMinX(), a.getMinY()));
    } else if (v.x == 0 && v.y < 0) {
        found = crosses(Vec2(b.getMaxX(), b.getMinY()), Vec2(a.getMaxX(), a.getMaxY())) ||
                crosses(Vec2(b.getMinX(), b.getMinY()), Vec2(a.getMinX(), a.getMaxY()));
    } else if ((v.x > 0 && v.y > 0) || (v.x < 0 && v.y < 0)) {
        // On a move up right or down left, the top left and bottom right corners trace the outer
        // borders of the swept area; the other diagonals use the other two corners.
        found = crosses(Vec2(b.getMinX(), b.getMaxY()), Vec2(a.getMinX(), a.getMaxY())) ||
                crosses(Vec2(b.getMaxX(), b.getMinY()), Vec2(a.getMaxX(), a.getMinY()));
    } else if (v.x != 0 || v.y != 0) {
        found = crosses(Vec2(b.getMinX(), b.getMinY()), Vec2(a.getMinX(), a.getMinY())) ||
                crosses(Vec2(b.getMaxX(), b.getMaxY()), Vec2(a.getMaxX(), a.getMaxY()));
    }
    // The path of the centres can catch a short slope lying between the border lines. Without a
    // move it has no length and crosses nothing.
    return found || crosses(bc, ac);
}

bool Slope::checkUpSide(const Vec2& point) const {
    Vec2 u = _worldEnd - _worldStart;
    u.normalize();
    Vec2 w = point - _worldStart;
    w.normalize();
    // Only the sign matters. For a slope from (0, 0) to (10, 10), the point (0, 5) gives about
    // 0.71, the upper side, and (5, 0) gives -0.71, the lower.
    return cross(u, w) >= 0.0f;
}

bool Slope::calcDistToUpper(float& dist, const Rect& rect) const {
    // The edge nearer the slope's high end is measured. On a slope from (0, 0) to (10, 10), a
    // right edge at 4 hits at height 4: a bottom at 6 gives dist 2 and true, one at 3 gives -1 and
    // false.
    const float x = _type == kTypeRising ? rect.getMaxX() : rect.getMinX();
    Vec2 hit;
    if (!checkHitLine(Vec2(x, _worldStart.y), Vec2(x, _worldEnd.y), hit)) return false;
    dist = rect.getMinY() - hit.y;
    return dist > 0.0f;
}

bool Slope::checkConnectTileUp(const Rect& tileRect, const Rect& wallRect, const Vec2& move) const {
    if (!checkUpSide(Vec2(wallRect.getMidX(), wallRect.getMidY()))) return false;
    if (_type == kTypeRising)
        return move.x > 0 && tileRect.getMinX() == _worldEnd.x && tileRect.getMaxY() == _worldEnd.y;
    // A falling slope is highest at its left end, so the walk goes left and the tile's top right
    // corner must match that end exactly.
    return move.x < 0 && tileRect.getMaxX() == _worldStart.x && tileRect.getMaxY() == _worldStart.y;
}

int Slope::getCheckHitWallHitInfoId(WallHitInfoGroup* group, const Vec2& move) {
    if (!group) return -1;
    std::vector<WallHitInfo>& records = group->getWallHitInfoList();
    // A lone record is returned untested, without refreshing the world points; an empty list falls
    // through to -1.
    if (records.size() == 1) return 0;
    updateWorldSpaceRect();
    std::vector<int> swept;
    for (size_t i = 0; i < records.size(); ++i) {
        Rect now(records[i].boundMin, cocos2d::Size(records[i].boundMax - records[i].boundMin));
        // The bottom reaches 0.2 lower while the top stays, so an object resting just above the
        // slope still crosses it.
        now.origin.y -= 0.2f;
        now.size.height += 0.2f;
        Rect before = now;
        before.origin -= move;
        bool hitBefore = false;
        if (checkHitRect(now, before, hitBefore)) swept.push_back(static_cast<int>(i));
    }
    if (swept.empty()) return -1;
    int low = swept[0], left = swept[0], right = swept[0];
    for (int i : swept) {
        if (records[i].boundMax.y < records[low].boundMax.y) low = i;
        if (records[i].boundMin.x < records[left].boundMin.x) left = i;
        if (records[i].boundMax.x > records[right].boundMax.x) right = i;
    }
    // The record on the slope's higher side wins unless the step down to the lowest record is steeper
    // than the slope.
    const int c = _type == kTypeRising ? right : left;
    if (low == c) return c;
    const float d = std::fabs(records[c].boundMin.y - records[low].boundMin.y);
    if (d == 0.0f) return c;
    if (_type == kTypeRising) {
        // The run is cut off at the slope's end. With d 10 and x 20 the step is about 26.6
        // degrees, so a 45 degree slope keeps c; d 20 over x 10 gives 63.4 and low wins.
        const float x = std::min(records[c].boundMax.x, _worldEnd.x) - records[low].boundMax.x;
        const float angle = std::atan(d / x) * 57.2957763671875f;
        return _degree >= angle ? c : low;
    }
    // Mirrored: with c to the left, x and the angle are negative like _degree. A step of -26.6
    // against a slope of -45 keeps c.
    const float x = std::max(records[c].boundMin.x, _worldStart.x) - records[low].boundMin.x;
    const float angle = std::atan(d / x) * 57.2957763671875f;
    return angle >= _degree ? c : low;
}

// A level slope gives 0, one of 60 degrees 1 and an upright one 1.5, whichever way it leans.
float Slope::getSlipValue() const { return std::fabs(_degree) / 90.0f * 1.5f; }

} // namespace rimo
