/*
 * Turns progress along a course into a per-frame move. Object::updateMovementCourseMove calls
 * update, which lets the course advance the state held here and then, for an object, stores the
 * remaining difference as the move to hand back. A camera's run has no object, so it stops at the
 * current position and uses a time scale of 1.
 */
#include "object/ObjectCourseMove.h"

#include "object/Object.h"
#include "scene/Scene.h"

using cocos2d::Vec2;

namespace rimo {

ObjectCourseMove::ObjectCourseMove() {
    setIsFirst(true);
    setCurrentPointId(-1);
    setCurrentPointIdx(-1);
}

ObjectCourseMove* ObjectCourseMove::create(Object* object, int courseId, int startPointId, Scene* scene) {
    auto* move = new (std::nothrow) ObjectCourseMove();
    if (move && move->init(object, courseId, startPointId, scene)) {
        move->autorelease();
        return move;
    }
    delete move;
    return nullptr;
}

ObjectCourseMove* ObjectCourseMove::create(CameraObject* camera, int courseId, int startPointId, Scene* scene) {
    auto* move = new (std::nothrow) ObjectCourseMove();
    if (move && move->init(camera, courseId, startPointId, scene)) {
        move->autorelease();
        return move;
    }
    delete move;
    return nullptr;
}

bool ObjectCourseMove::init(CameraObject*, int courseId, int startPointId, Scene* scene) {
    _object = nullptr;
    return initCourse(courseId, startPointId, scene);
}

bool ObjectCourseMove::init(Object* object, int courseId, int startPointId, Scene* scene) {
    _object = object;
    return initCourse(courseId, startPointId, scene);
}

// An unknown course id still succeeds: the start point stays -1 and update then reports no
// movement.
bool ObjectCourseMove::initCourse(int courseId, int startPointId, Scene* scene) {
    if (!scene) return false;
    if (OthersCourse* course = scene->getOthersCourse(courseId)) {
        setCourse(course);
        setCurrentPointId(startPointId);
    }
    return true;
}

void ObjectCourseMove::reset() {
    setMoveDist(0.0f);
    setCurrentPointIdx(-1);
    setLoopCount(0);
    setReverseMove(false);
    setIsFirst(true);
}

void ObjectCourseMove::update(float) {
    OthersCourse* course = getCourse();
    if (!course) {
        _moving = false;
        return;
    }
    _moving = true;
    const float scale = _object ? _object->getTimeScale() : 1.0f;
    // Taken before moveCourse, which receives this move and can change the flag.
    const bool first = getIsFirst();
    bool finished = false;
    setCurrentPos(course->moveCourse(this, scale, finished));
    if (!_object) return;
    const Vec2 onCourse = Scene::getPositionCocos2dFromScene(getCurrentPos(), static_cast<Scene*>(nullptr));
    // Setting both positions alike keeps the jump out of getCollisionMove, and the move below
    // comes out as zero.
    if (first || finished) {
        _object->setPosition(onCourse);
        _object->setOldPosition(onCourse);
    }
    const Vec2 d = onCourse - _object->getPosition();
    // Position y runs down and the move's y up: from (100, 200) to (103, 196) the move is (3, 4).
    setMove(Vec2(d.x, -d.y));
}

} // namespace rimo

namespace rimo {

bool Object::updateMovementCourseMove(float dt, Vec2& move) {
    ObjectCourseMove* course = getCourseMove();
    if (!course) return false;
    course->update(dt);
    // On false the caller's move stays as it was.
    if (!course->isMoving()) return false;
    move = course->getMove();
    return true;
}

} // namespace rimo
