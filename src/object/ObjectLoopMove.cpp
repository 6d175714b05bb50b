#include "object/ObjectLoopMove.h"

#include <cmath>
#include <new>

#include "data/object/ObjectData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/LoopCourse.h"
#include "scene/Scene.h"

namespace rimo {

using cocos2d::Vec2;

namespace {

// Keypad directions that keep a run going: to the right, to the left.
bool holdsDirection(int direction, bool toRight) {
    return toRight ? direction == 3 || direction == 6 || direction == 9
                   : direction == 1 || direction == 4 || direction == 7;
}

} // namespace

ObjectLoopMove* ObjectLoopMove::create(Object* object) {
    return data::finishCreate(new (std::nothrow) ObjectLoopMove(),
                              [&](ObjectLoopMove* m) { return m->init(object); });
}

bool ObjectLoopMove::init(Object* object) {
    _object = object;
    return true;
}

bool ObjectLoopMove::getMovingAuto() const {
    return _course && _course->getLoopData() && _course->getLoopData()->getMoveToEnd();
}

void ObjectLoopMove::startMove(OthersLoopCourse* course, bool fromExit) {
    if (!course || !_object) return;
    setReverseMove(fromExit);
    _course = course;
    _startRotation = _object->getRotation();
    _speed = _object->getPosition().distance(_object->getOldPosition());
    setMoveDist(fromExit ? course->getLength() : 0.0f);
    _moveToRight = fromExit ? course->getMoveToRightExit() : course->getMoveToRightEnter();
    // Through an automatic loop the picture keeps its motion; motions asked for meanwhile wait for the end.
    if (getMovingAuto() && _object->getPlayer()) _object->getPlayer()->continuePlayCurrentAnime();
    if (ObjectMovement* movement = _object->getObjectMovement()) setMoveVelocity(movement->getMoveVelocity());
}

void ObjectLoopMove::update(float) {
    if (!_course || !_object) return;
    const bool automatic = getMovingAuto();
    const data::ObjectData* type = _object->getObjectData();
    const bool normalAccel = type && type->getNormalAccelMove();
    ObjectMovement* movement = _object->getObjectMovement();
    float speed = _speed;
    // On a loop the player runs through, the object speeds up and slows down with its own movement.
    if (!automatic && normalAccel && movement && getMoveVelocity().x != 0.0f)
        speed *= std::fabs(movement->getMoveVelocity().x) / std::fabs(getMoveVelocity().x);
    float angle = 0.0f;
    bool finished = false;
    _currentPos = _course->moveCourse(this, _object->getTimeScale(), speed, angle, finished);
    _object->setRotation(_startRotation + angle);
    _object->setPosition(Scene::getPositionSceneFromCocos2d(_currentPos, _object->getScene()));
    if (automatic) {
        // The object leaves the loop with the velocity it came in with.
        if (movement) movement->setMoveVelocity(getMoveVelocity());
        if (finished) finishMove();
        return;
    }
    if (holdsDirection(_object->getInputDirectionId(), _moveToRight)) {
        if (finished) finishMove();
        return;
    }
    if (normalAccel && movement) movement->setMoveVelocity(Vec2::ZERO);
    finishMove();
}

void ObjectLoopMove::finishMove() {
    if (!_course) return;
    if (_object) _object->setRotation(_startRotation);
    const bool automatic = getMovingAuto();
    _course = nullptr;
    if (automatic && _object && _object->getPlayer()) _object->getPlayer()->stopAnimeContinuePlaying();
}

bool Object::isMovementLoopAuto() const {
    return getObjectLoopMove() && getObjectLoopMove()->getMovingAuto();
}

} // namespace rimo
