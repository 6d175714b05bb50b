#include "scene/LoopCourse.h"

#include <algorithm>
#include <cmath>

#include "geometry/CubicSpline.h"
#include "object/Object.h"
#include "object/ObjectLoopMove.h"
#include "scene/Scene.h"
#include "scene/Slope.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

constexpr int kKnots = 7;
constexpr int kSamples = (kKnots - 1) * OthersCourse::CURVE_DIVS + 1; // 49
// How far the wall pass lowers an object that met the track from below.
constexpr float kBelowTrack = 7.0f;

// Whether two rectangles overlap or touch.
bool meets(const Rect& a, const Rect& b) {
    return !(a.getMaxX() < b.getMinX() || b.getMaxX() < a.getMinX() || a.getMaxY() < b.getMinY() ||
             b.getMaxY() < a.getMinY());
}

Rect rectFromCorners(const Vec2& a, const Vec2& b) {
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

} // namespace

OthersLoopCourse* OthersLoopCourse::create(int id, data::OthersLoopData* data, data::SceneData* sceneData) {
    auto* course = new OthersLoopCourse();
    if (course->init(id, data, sceneData)) {
        course->autorelease();
        return course;
    }
    delete course;
    return nullptr;
}

OthersLoopCourse::~OthersLoopCourse() {
    setLoopData(nullptr);
    setSlopeList(nullptr);
}

bool OthersLoopCourse::init(int id, data::OthersLoopData* data, data::SceneData* sceneData) {
    if (!Node::init() || !data) return false;
    _id = id;
    setCoursePointList(cocos2d::__Array::create());
    setSlopeList(cocos2d::__Array::create());
    setLoopData(data);
    const float theta = static_cast<float>(data->getRotation()) * 3.14159265f / 180.0f;
    const float s = std::sin(theta), c = std::cos(theta);
    const float X = static_cast<float>(data->getX()), Y = static_cast<float>(data->getY());
    const float R = static_cast<float>(data->getRadius());
    const Vec2 knots[kKnots] = {
        Vec2(static_cast<float>(data->getStartX()), static_cast<float>(data->getStartY())),
        Vec2(X - R * s, Y + R * c), Vec2(X + R * c, Y + R * s), Vec2(X + R * s, Y - R * c),
        Vec2(X - R * c, Y - R * s), Vec2(X - R * s, Y + R * c),
        Vec2(static_cast<float>(data->getEndX()), static_cast<float>(data->getEndY())),
    };
    CubicSpline xs, ys;
    for (int k = 0; k < kKnots; ++k) {
        xs.addPoint(k, knots[k].x);
        ys.addPoint(k, knots[k].y);
    }
    Vec2 scenePoints[kSamples];
    Vec2 lo, hi;
    for (int i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / CURVE_DIVS;
        scenePoints[i] = Vec2(xs.evaluate(t), ys.evaluate(t));
        if (i == 0) lo = hi = scenePoints[i];
        lo = Vec2(std::min(lo.x, scenePoints[i].x), std::min(lo.y, scenePoints[i].y));
        hi = Vec2(std::max(hi.x, scenePoints[i].x), std::max(hi.y, scenePoints[i].y));
        addSample(scenePoints[i], i, i + 1, sceneData);
    }
    _loopCount = 1;
    _loopUnlimited = false;
    _reverseMove = false;
    _connectEndStart = false;
    CalcLength();
    _rect = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    for (int j = 0; j < kSlopeCount; ++j) {
        // The upper half of the circle can be passed from above.
        Slope* slope = Slope::create(scenePoints[4 * j], scenePoints[4 * j + 4], j >= 4 && j <= 7, false);
        if (!slope) continue;
        if (j == 0 || j == kSlopeCount - 1) slope->setMove(true);
        addChild(slope);
        getSlopeList()->addObject(slope);
    }
    return true;
}

Slope* OthersLoopCourse::slopeAt(int j) const {
    cocos2d::__Array* list = getSlopeList();
    if (!list || j < 0 || j >= list->count()) return nullptr;
    return dynamic_cast<Slope*>(list->getObjectAtIndex(j));
}

bool OthersLoopCourse::checkHitEnd(Object* object, const Vec2& lowerLeft, const Vec2& upperRight, int from,
                                   int next, int boxFar, bool& moveToRight) {
    if (!object || !getLoopData() || getCoursePointList()->count() < kSamples) return false;
    const Vec2 now = Scene::getPositionCocos2dFromScene(object->getPosition());
    const Vec2 before = Scene::getPositionCocos2dFromScene(object->getOldPosition());
    const Vec2 mv = now - before;
    if (mv.x == 0.0f) return false;
    const Vec2 a = pointAt(from)->position;
    const Vec2 entry = pointAt(next)->position - a;
    moveToRight = entry.x > 0.0f;
    data::OthersLoopData* d = getLoopData();
    if ((d->getDisabledFromLeft() && moveToRight) || (d->getDisabledFromRight() && !moveToRight)) return false;
    if (mv.getNormalized().dot(entry.getNormalized()) <= 0.0f) return false;
    const Rect rect = rectFromCorners(lowerLeft, upperRight);
    const Rect previous(rect.origin - mv, rect.size);
    const Rect box = rectFromCorners(a, pointAt(boxFar)->position);
    if (!meets(box, rect) && !meets(box, previous)) return false;
    if (d->getNeedMoveFlag()) {
        const float need = static_cast<float>(d->getNeedMove());
        if (need * need > mv.x * mv.x) return false;
    }
    return true;
}

Vec2 OthersLoopCourse::moveCourse(ObjectLoopMove* move, float timeScale, float speed, float& angle,
                                  bool& finished) {
    Vec2 result;
    finished = false;
    cocos2d::__Array* points = getCoursePointList();
    const ssize_t count = points ? points->count() : 0;
    if (!move || count == 0) return result;
    // A budget that is not a positive number (a stopped or paused object) leaves the object where it is.
    float r = timeScale * speed;
    if (!(r > 0.0f)) r = 0.0f;
    float d = move->getMoveDist();
    // Each pass either spends the whole budget or reaches an end, so this runs once or twice at most.
    do {
        finished = false;
        Vec2 direction;
        int index = 0;
        if (!move->getReverseMove()) {
            finished = d + r > _length;
            const float step = finished ? _length - d : r;
            r -= step;
            d += step;
            index = static_cast<int>(std::max<ssize_t>(0, sampleAhead(d, result, direction)));
        } else {
            finished = d - r <= 0.0f;
            const float step = finished ? d : r;
            r -= step;
            d -= step;
            index = static_cast<int>(std::max<ssize_t>(0, sampleBehind(d, result, direction)));
        }
        const Vec2 n = direction.getNormalized();
        angle = std::acos(std::max(-1.0f, std::min(1.0f, n.x))) * 57.2957763671875f;
        if (direction.y >= 0.0f) angle = -angle;
        move->setCurrentPointIdx(index);
        if (finished) r = 0.0f;
    } while (r > 0.0f);
    move->setMoveDist(d);
    return result;
}

bool OthersLoopCourse::checkHitEnter(Object* object, Vec2 lowerLeft, Vec2 upperRight) {
    return checkHitEnd(object, lowerLeft, upperRight, 0, 1, 4, _moveToRightEnter);
}

bool OthersLoopCourse::checkHitExit(Object* object, Vec2 lowerLeft, Vec2 upperRight) {
    return checkHitEnd(object, lowerLeft, upperRight, kSamples - 1, kSamples - 2, kSamples - 5, _moveToRightExit);
}

bool OthersLoopCourse::checkHit(Object* object, Vec2& position, Vec2 lowerLeft, Vec2 upperRight, bool& flag) {
    if (getSlopeList()->count() < kSlopeCount) return false;
    const Rect engineRect = rectFromCorners(lowerLeft, upperRight);
    const Rect sceneRect = rectFromCorners(Scene::getPositionSceneFromCocos2d(lowerLeft),
                                           Scene::getPositionSceneFromCocos2d(upperRight));
    const Vec2 now = object ? Scene::getPositionCocos2dFromScene(object->getPosition()) : engineRect.origin;
    const Vec2 before = object ? Scene::getPositionCocos2dFromScene(object->getOldPosition()) : now;
    // The side of a slope the object comes from: where its rectangle's centre was a frame ago.
    const Vec2 centreBefore = Vec2(engineRect.getMidX(), engineRect.getMidY()) - (now - before);
    auto zone = [&](int first, int last) {
        Rect r = slopeAt(first)->getRect();
        for (int j = first + 1; j <= last; ++j)
            r.merge(slopeAt(j)->getRect());
        return r;
    };
    // The first slope of the range that the rectangle touches and that holds it back from its side.
    auto blocking = [&](int first, int last) -> Slope* {
        for (int j = first; j <= last; ++j) {
            Slope* slope = slopeAt(j);
            slope->updateWorldSpaceRect();
            if (!slope->checkHitRect(engineRect)) continue;
            const bool fromUpper = slope->checkUpSide(centreBefore);
            if (fromUpper ? slope->getPassableFromUpper() : slope->getPassableFromLower()) continue;
            return slope;
        }
        return nullptr;
    };
    // In the circle, an object whose last run went backwards meets the track's second half.
    const ObjectLoopMove* loopMove = object ? object->getObjectLoopMove() : nullptr;
    const bool backwards = loopMove && loopMove->getReverseMove();
    Slope* slope = nullptr;
    if (meets(zone(0, 1), sceneRect)) slope = blocking(0, 5);
    if (!slope && meets(zone(10, 11), sceneRect)) slope = blocking(6, 11);
    if (!slope && meets(zone(2, 9), sceneRect)) slope = backwards ? blocking(6, 11) : blocking(0, 5);
    if (!slope) return false;
    // The caller moves the object to `position`, 7 pixels lower unless `flag` is set. Keep it on its own
    // side of the track: standing on it from above, below it from underneath, and held back horizontally
    // where the track is steeper than 45 degrees.
    const Vec2 a = slope->getWorldStart(), b = slope->getWorldEnd();
    if (std::fabs(b.x - a.x) < std::fabs(b.y - a.y)) {
        position = Vec2(before.x, now.y + kBelowTrack);
        flag = false;
        return true;
    }
    const float x = std::max(std::min(a.x, b.x), std::min(std::max(a.x, b.x), engineRect.getMidX()));
    const float lineY = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    if (slope->checkUpSide(centreBefore)) {
        // Lifted onto the line, never pulled down to it: where the track dips into the ground under the loop,
        // an object walking on that ground stays on it.
        position = now + Vec2(0.0f, std::max(0.0f, lineY - engineRect.getMinY()));
        flag = true;
    } else {
        position = now + Vec2(0.0f, lineY - engineRect.getMaxY() + kBelowTrack);
        flag = false;
    }
    return true;
}

} // namespace rimo
