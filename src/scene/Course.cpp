/*
 * Turns line, curve and circle course definitions into samples and walks travellers along them.
 * Each create goes through createCourse to the class's init, which places samples with addSample
 * and then calls CalcLength, because the searches rest on the stored distances. moveCourse is
 * shared: it finds the place with sampleAhead or sampleBehind and calls back into the class for a
 * point's speed and assignments, looked up by id. It writes to the ObjectCourseMove and not to the
 * course, so several travellers can share one.
 */
#include "scene/Course.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "geometry/CubicSpline.h"
#include "object/ObjectCourseMove.h"
#include "scene/Scene.h"

using cocos2d::__Array;
using cocos2d::Vec2;

namespace rimo {

namespace {

// Must stay 1 / CURVE_DIVS. As 0.125 is exact in binary, every eighth sample falls exactly on a
// course point's key.
constexpr float kCurveStep = 0.125f;

data::OthersData::Point* definitionPoint(__Array* points, ssize_t i) {
    return static_cast<data::OthersData::Point*>(points->getObjectAtIndex(i));
}

// Hands the course over autoreleased, so a caller that keeps it must retain it. A course whose
// init fails is deleted at once and the caller gets null.
template <typename Course, typename Data>
Course* createCourse(int id, Data* data, data::SceneData* sceneData) {
    auto* course = new (std::nothrow) Course();
    if (course && course->init(id, data, sceneData)) {
        course->autorelease();
        return course;
    }
    delete course;
    return nullptr;
}

} // namespace

OthersCourse::CoursePoint* OthersCourse::CoursePoint::create() {
    auto* point = new (std::nothrow) CoursePoint();
    if (point) point->autorelease();
    return point;
}

OthersCourse::CoursePoint* OthersCourse::pointAt(ssize_t i) const {
    return static_cast<CoursePoint*>(getCoursePointList()->getObjectAtIndex(i));
}

// The distances of the new sample stay 0 until CalcLength runs.
void OthersCourse::addSample(const Vec2& scenePosition, int id, int nextId, const data::SceneData* sceneData) {
    CoursePoint* point = CoursePoint::create();
    point->id = id;
    point->nextId = nextId;
    // Without scene data the scene is taken as 0 pixels high.
    point->position = sceneData ? Scene::getPositionCocos2dFromScene(scenePosition, sceneData)
                                : Vec2(scenePosition.x, -scenePosition.y);
    getCoursePointList()->addObject(point);
}

// Stores each stretch in both of its samples, so either search can read it. Samples at 0, 30 and
// 70 on a line give stretches 30 and 40 and length 70; the last sample's lengthToNext keeps its 0.
void OthersCourse::CalcLength() {
    _length = 0.0f;
    __Array* points = getCoursePointList();
    if (!points || points->count() < 2) return;
    for (ssize_t i = 0; i + 1 < points->count(); ++i) {
        CoursePoint* a = pointAt(i);
        CoursePoint* b = pointAt(i + 1);
        const float d = a->position.distance(b->position);
        a->lengthToNext = d;
        b->lengthFromPrev = d;
        _length += d;
    }
}

// The first point with the id decides; an unknown id gives 0, which holds the traveller in place
// for that frame.
float OthersCourse::pointMoveSpeed(__Array* points, int pointId) {
    for (ssize_t i = 0; points && i < points->count(); ++i)
        if (definitionPoint(points, i)->getId() == pointId)
            return static_cast<float>(definitionPoint(points, i)->getMove());
    return 0.0f;
}

// Unlike the speed lookup this does not stop at the first match. Without a game manager nothing
// runs.
void OthersCourse::runPointAssignments(__Array* points, int pointId) {
    GameManager* manager = GameManager::peekInstance();
    for (ssize_t i = 0; manager && points && i < points->count(); ++i)
        if (definitionPoint(points, i)->getId() == pointId)
            manager->calcSwichVariableChange(definitionPoint(points, i)->getSwitchVariableAssignList());
}

Vec2 OthersCourse::blend(const Vec2& a, const Vec2& b, float t) {
    return Vec2(a.x == b.x ? b.x : (1.0f - t) * a.x + t * b.x, a.y == b.y ? b.y : (1.0f - t) * a.y + t * b.y);
}

// A distance on the border of two stretches goes to the earlier one. With stretches 30 and 40, d =
// 30 gives sample 0 with t = 1, so the next point counts as passed only beyond 30.
ssize_t OthersCourse::sampleAhead(float d, Vec2& position, Vec2& direction) const {
    __Array* points = getCoursePointList();
    const ssize_t count = points ? points->count() : 0;
    float at = 0.0f;
    for (ssize_t i = 0; i < count; ++i) {
        CoursePoint* p = pointAt(i);
        if (at <= d && d <= at + p->lengthToNext) {
            CoursePoint* q = i + 1 < count ? pointAt(i + 1) : p;
            const float t = p->lengthToNext > 0.0f ? (d - at) / p->lengthToNext : 0.0f;
            position = blend(p->position, q->position, t);
            direction = q->position - p->position;
            return i;
        }
        at += p->lengthToNext;
    }
    return -1;
}

// A border goes to the later stretch here: with stretches 30 and 40, d = 30 gives sample 1 with t
// = 0. Going backward, the point counts as passed only below 30.
ssize_t OthersCourse::sampleBehind(float d, Vec2& position, Vec2& direction) const {
    __Array* points = getCoursePointList();
    const ssize_t count = points ? points->count() : 0;
    // The last sample, from the end, whose stretch [distance of the one before, its distance] holds d; the
    // first sample's stretch is the distance 0 alone. Distances are summed from the start as in the forward
    // search so the two agree to the bit.
    ssize_t found = -1;
    float before = 0.0f, at = 0.0f, foundFrom = 0.0f;
    for (ssize_t i = 0; i < count; ++i) {
        if (i > 0) at += pointAt(i - 1)->lengthToNext;
        if (before <= d && d <= at) {
            found = i;
            foundFrom = before;
        }
        before = at;
    }
    if (found < 0) return -1;
    CoursePoint* p = pointAt(found);
    const ssize_t k = found > 0 ? found - 1 : 0;
    CoursePoint* q = pointAt(k);
    const float t = found > 0 && p->lengthFromPrev > 0.0f ? (d - foundFrom) / p->lengthFromPrev : 0.0f;
    position = blend(q->position, p->position, t);
    // The course's forward direction, whichever way the traveller goes.
    direction = p->position - q->position;
    return k;
}

// The speed is read once, from the point held at the start of the frame, and becomes a budget r
// that the loop spends. A point passed on the way therefore changes the speed from the next frame
// on. A null traveller or a course without samples yields the zero position.
Vec2 OthersCourse::moveCourse(ObjectCourseMove* move, float scale, bool& finished) {
    Vec2 result;
    finished = false;
    __Array* points = getCoursePointList();
    const ssize_t count = points ? points->count() : 0;
    if (!move || count == 0) return result;

    // The first call only places the traveller: no distance is spent and no assignments run.
    if (move->getIsFirst()) {
        // The traveller is placed on its start point; a start point the course lacks puts it on the first.
        float d = 0.0f;
        ssize_t index = 0;
        for (ssize_t i = 0; i < count; ++i) {
            if (pointAt(i)->id == move->getCurrentPointId()) {
                index = i;
                break;
            }
            d += pointAt(i)->lengthToNext;
            // Reached with the last sample only if no id matched, so the summed distance is
            // dropped to agree with index 0.
            if (i == count - 1) d = 0.0f;
        }
        result = pointAt(index)->position;
        move->setCurrentPointIdx(static_cast<int>(index));
        move->setMoveDist(d);
        move->setIsFirst(false);
        return result;
    }

    // A negative speed stops the traveller like 0 instead of walking it off the course.
    float r = std::max(0.0f, getMoveSpeed(move->getCurrentPointId()) * scale);
    float d = move->getMoveDist();
    const bool closed = getConnectEndStart();
    CoursePoint* first = pointAt(0);
    CoursePoint* last = pointAt(count - 1);
    int idleSteps = 0;
    // The body has to run even with a budget of 0, since the position is computed in it.
    do {
        const int oldId = move->getCurrentPointId();
        int newId = oldId;
        bool endReached = false;
        bool startReached = false;
        float step;
        if (!move->getReverseMove()) {
            // Arriving exactly at the end is not yet the end. With length 70, d = 65 and r = 10,
            // the step is 5 and the other 5 stay in r for the way back or the next pass.
            endReached = d + r > _length;
            step = endReached ? _length - d : r;
            r -= step;
            d += step;
            Vec2 direction;
            const ssize_t i = sampleAhead(d, result, direction);
            if (i >= 0) {
                move->setCurrentPointId(pointAt(i)->id);
                move->setCurrentPointIdx(static_cast<int>(i));
                newId = pointAt(i)->id;
            }
        } else {
            startReached = d - r <= 0.0f;
            step = startReached ? d : r;
            d -= step;
            r -= step;
            Vec2 direction;
            const ssize_t k = sampleBehind(d, result, direction);
            if (k >= 0) {
                // On the way back the point last passed is the one at the far end of the stretch,
                // hence nextId and not id.
                move->setCurrentPointId(pointAt(k)->nextId);
                move->setCurrentPointIdx(static_cast<int>(k));
                newId = pointAt(k)->nextId;
            }
        }

        if (endReached) {
            // A course that reverses counts no loop here; a trip there and back counts once, at
            // the start.
            if (getReverseMove()) {
                move->setReverseMove(true);
                newId = closed ? first->id : last->id;
                move->setCurrentPointId(newId);
                move->setCurrentPointIdx(static_cast<int>(count - 1));
            } else {
                // The cap keeps the count from growing while a traveller rests at the end and
                // comes here again in later frames. Loop counts of 0 and 1 both mean one pass.
                if (!getLoopUnlimited()) move->setLoopCount(std::min(move->getLoopCount() + 1, getLoopCount()));
                if (!getLoopUnlimited() && move->getLoopCount() >= getLoopCount()) {
                    newId = closed ? first->id : last->id;
                    move->setCurrentPointId(newId);
                    r = 0.0f;
                } else if (!closed) {
                    finished = true;
                    // With two or more samples the search gives the end to the sample before the
                    // last, so the last point's id does not come up there and its assignments are
                    // run here.
                    changeSwitchVariable(last->id);
                    d = 0.0f;
                } else {
                    newId = first->id;
                    move->setCurrentPointId(newId);
                    move->setCurrentPointIdx(0);
                    d = 0.0f;
                }
            }
        } else if (startReached) {
            if (!getLoopUnlimited()) move->setLoopCount(std::min(move->getLoopCount() + 1, getLoopCount()));
            newId = first->id;
            move->setCurrentPointId(newId);
            // After the last loop the move stays reversed and rests at distance 0.
            if (getLoopUnlimited() || move->getLoopCount() < getLoopCount())
                move->setReverseMove(false);
            else
                r = 0.0f;
        }
        // Compared with the id held when the step began, so ids set in between count only by their
        // outcome.
        if (newId != oldId) changeSwitchVariable(newId);
        // A course of no length never uses up the budget: two steps in a row that advanced nothing end
        // the frame (one may, when a pass ends exactly at the course's end).
        idleSteps = step > 0.0f ? 0 : idleSteps + 1;
        if (idleSteps >= 2) break;
    } while (r > 0.0f);
    move->setMoveDist(d);
    return result;
}

// ---- line course

OthersLineCourse* OthersLineCourse::create(int id, data::OthersLineCourseData* data, data::SceneData* sceneData) {
    return createCourse<OthersLineCourse>(id, data, sceneData);
}

bool OthersLineCourse::init(int id, data::OthersLineCourseData* data, data::SceneData* sceneData) {
    if (!Node::init() || !data) return false;
    _id = id;
    setCoursePointList(__Array::create());
    setCourseData(data);
    __Array* points = data->getPointList();
    const ssize_t n = points ? points->count() : 0;
    // A closed course repeats its first point as an extra sample, which gives the closing stretch
    // a length: 4 points make 5 samples and 4 stretches.
    const ssize_t samples = n == 0 ? 0 : (data->getConnectEndAndStart() ? n + 1 : n);
    for (ssize_t i = 0; i < samples; ++i) {
        data::OthersData::Point* p = definitionPoint(points, i % n);
        const Vec2 at(static_cast<float>(data->getX() + p->getOffsetX()),
                      static_cast<float>(data->getY() + p->getOffsetY()));
        addSample(at, p->getId(), definitionPoint(points, (i + 1) % n)->getId(), sceneData);
    }
    _loopCount = data->getLoopCount();
    _loopUnlimited = data->getLoopUnlimited();
    _reverseMove = data->getEndReverseMove();
    _connectEndStart = data->getConnectEndAndStart();
    CalcLength();
    return true;
}

void OthersLineCourse::changeSwitchVariable(int pointId) {
    if (getCourseData()) runPointAssignments(getCourseData()->getPointList(), pointId);
}

float OthersLineCourse::getMoveSpeed(int pointId) {
    return getCourseData() ? pointMoveSpeed(getCourseData()->getPointList(), pointId) : 0.0f;
}

// ---- curve course

OthersCurveCourse* OthersCurveCourse::create(int id, data::OthersCurveCourseData* data,
                                             data::SceneData* sceneData) {
    return createCourse<OthersCurveCourse>(id, data, sceneData);
}

bool OthersCurveCourse::init(int id, data::OthersCurveCourseData* data, data::SceneData* sceneData) {
    if (!Node::init() || !data) return false;
    _id = id;
    setCoursePointList(__Array::create());
    setCourseData(data);
    __Array* points = data->getPointList();
    const int n = points ? static_cast<int>(points->count()) : 0;
    // A closed curve needs two points to join smoothly; with one it stays open.
    const bool closed = data->getConnectEndAndStart() && n >= 2;
    if (n > 0) {
        CubicSpline xs, ys;
        auto knot = [&](int key, int k) {
            data::OthersData::Point* p = definitionPoint(points, k);
            xs.addPoint(key, static_cast<float>(data->getX() + p->getOffsetX()));
            ys.addPoint(key, static_cast<float>(data->getY() + p->getOffsetY()));
        };
        if (closed) {
            // Two points from the far end are repeated before key 0 and two from the start after
            // key n - 1, so the curve runs smoothly through the join. With 5 points, key -2 is
            // point 8 % 5 = 3.
            knot(-2, (2 * n - 2) % n);
            knot(-1, n - 1);
        }
        for (int k = 0; k < n; ++k)
            knot(k, k);
        if (closed) {
            knot(n, 0);
            knot(n + 1, 1);
        }
        // 3 points give 25 samples when closed, up to key 3 where point 0 lies again, and 17 when
        // open, ending on key 2.
        const int samples = closed ? CURVE_DIVS * n + 1 : CURVE_DIVS * n - (CURVE_DIVS - 1);
        for (int c = 0; c < samples; ++c) {
            const float t = c * kCurveStep;
            // The cap matters for the closing sample: with 3 points, 24 / 8 = 3 is brought back to
            // point 2.
            const int k = std::min(c / CURVE_DIVS, n - 1);
            addSample(Vec2(xs.evaluate(t), ys.evaluate(t)), definitionPoint(points, k)->getId(),
                      definitionPoint(points, (k + 1) % n)->getId(), sceneData);
        }
    }
    _loopCount = data->getLoopCount();
    _loopUnlimited = data->getLoopUnlimited();
    _reverseMove = data->getEndReverseMove();
    // Takes the local flag rather than the definition's, so moveCourse too treats a one-point
    // curve as open.
    _connectEndStart = closed;
    CalcLength();
    return true;
}

void OthersCurveCourse::changeSwitchVariable(int pointId) {
    if (getCourseData()) runPointAssignments(getCourseData()->getPointList(), pointId);
}

float OthersCurveCourse::getMoveSpeed(int pointId) {
    return getCourseData() ? pointMoveSpeed(getCourseData()->getPointList(), pointId) : 0.0f;
}

// ---- circle course

OthersCircleCourse* OthersCircleCourse::create(int id, data::OthersCircleCourseData* data,
                                               data::SceneData* sceneData) {
    return createCourse<OthersCircleCourse>(id, data, sceneData);
}

bool OthersCircleCourse::init(int id, data::OthersCircleCourseData* data, data::SceneData* sceneData) {
    if (!Node::init() || !data) return false;
    _id = id;
    setCoursePointList(__Array::create());
    setCourseData(data);
    __Array* points = data->getPointList();
    const int n = points ? static_cast<int>(points->count()) : 0;
    if (n > 0) {
        // The loop runs to j = divisions inclusive, so the last sample comes back to the place of
        // the first. 2 points give 17 divisions and 18 samples.
        const int divisions = CURVE_DIVS * n + 1;
        for (int j = 0; j <= divisions; ++j) {
            const float a = static_cast<float>(2.0 * M_PI * j / divisions);
            // Sine drives x and cosine y, so the first sample lies at Y + RadiusY. The points'
            // offsets are not read: a point only owns a run of samples.
            const Vec2 at(static_cast<float>(data->getX() + std::sin(a) * data->getRadiusX()),
                          static_cast<float>(data->getY() + std::cos(a) * data->getRadiusY()));
            // With 2 points, samples 0 to 7 belong to point 0 and 8 to 17 to point 1.
            const int k = std::min(j / CURVE_DIVS, n - 1);
            addSample(at, definitionPoint(points, k)->getId(), definitionPoint(points, (k + 1) % n)->getId(),
                      sceneData);
        }
    }
    _loopCount = data->getLoopCount();
    _loopUnlimited = data->getLoopUnlimited();
    _reverseMove = data->getEndReverseMove();
    _connectEndStart = true;
    CalcLength();
    return true;
}

void OthersCircleCourse::changeSwitchVariable(int pointId) {
    if (getCourseData()) runPointAssignments(getCourseData()->getPointList(), pointId);
}

float OthersCircleCourse::getMoveSpeed(int pointId) {
    return getCourseData() ? pointMoveSpeed(getCourseData()->getPointList(), pointId) : 0.0f;
}

} // namespace rimo
