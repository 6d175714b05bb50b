// One object's run through a loop course. Idle until the object's collision pass finds it running into a
// loop's entrance (or backwards into its exit) and calls startMove; from then on every frame carries the
// object along the track at the speed it entered with, turned to follow the track, until it leaves at the
// far end or, on a loop that is not automatic, the player stops holding the direction of travel.
//
// The speed is in pixels per frame, distances along the track in pixels; the current position is in
// engine coordinates. The object's input direction uses keypad numbering (3, 6, 9 to the right; 1, 4, 7 to
// the left).
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class OthersLoopCourse;

class ObjectLoopMove : public cocos2d::Ref {
public:
    static ObjectLoopMove* create(Object* object);
    virtual bool init(Object* object);

    // Begins a run from the entrance, or from the exit towards the entrance.
    void startMove(OthersLoopCourse* course, bool fromExit);
    // One frame of the run; dt is not used (the speed is per frame, scaled by the object's time scale).
    virtual void update(float dt);
    // Ends the run where the track left the object, its rotation restored.
    void finishMove();
    // A run is going on.
    bool getMoving() const { return _course != nullptr; }
    // A run is going on through a loop that carries the object to its end by itself.
    bool getMovingAuto() const;
    OthersLoopCourse* getCourse() const { return _course; }

    RIMO_PROPERTY(float, moveDist, MoveDist)
    RIMO_PROPERTY(int, currentPointIdx, CurrentPointIdx)
    // Travelling from the exit towards the entrance; kept after the run for the course's touch test.
    RIMO_PROPERTY(bool, reverseMove, ReverseMove)
    // The object's movement velocity when the run started.
    RIMO_PROPERTY(cocos2d::Vec2, moveVelocity, MoveVelocity)

public:
    virtual cocos2d::Vec2 getCurrentPos() const { return _currentPos; }

protected:
    ObjectLoopMove() = default;

private:
    Object* _object = nullptr;
    // The loop lives as long as its layer, and so longer than the run.
    OthersLoopCourse* _course = nullptr;
    float _speed = 0.0f;
    float _startRotation = 0.0f;
    bool _moveToRight = false;
    cocos2d::Vec2 _currentPos;
};

} // namespace rimo
