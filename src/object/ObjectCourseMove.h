// The traveller's side of a movement course: one object's or one camera part's progress along it. Each
// frame it asks the course for the next position (engine coordinates) and, for an object, turns it into
// the object's move for the frame (x right, y up, pixels), placing the object directly only on the first
// frame and when an open course sends it back to its start.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "math/Vec2.h"
#include "scene/Course.h"

namespace rimo {

class CameraObject;
class Object;
class Scene;

class ObjectCourseMove : public cocos2d::Ref {
public:
    // Null when the scene is null; a course id no course has leaves the move without a course.
    static ObjectCourseMove* create(Object* object, int courseId, int startPointId, Scene* scene);
    static ObjectCourseMove* create(CameraObject* camera, int courseId, int startPointId, Scene* scene);

    virtual bool init(CameraObject* camera, int courseId, int startPointId, Scene* scene);
    virtual bool init(Object* object, int courseId, int startPointId, Scene* scene);
    // One frame of travel; the distance comes from the course point's speed, not from dt.
    virtual void update(float dt);
    // Back to the start of the course for a fresh run; the start point stays.
    void reset();
    bool isMoving() const { return _moving; }

    RIMO_PROPERTY(OthersCourse*, course, Course)
    RIMO_PROPERTY(bool, isFirst, IsFirst)
    RIMO_PROPERTY(float, moveDist, MoveDist)
    RIMO_PROPERTY(int, currentPointId, CurrentPointId)
    RIMO_PROPERTY(int, currentPointIdx, CurrentPointIdx)
    RIMO_PROPERTY(int, loopCount, LoopCount)
    RIMO_PROPERTY(bool, reverseMove, ReverseMove)
    RIMO_PROPERTY(cocos2d::Vec2, move, Move)
    RIMO_PROPERTY(cocos2d::Vec2, currentPos, CurrentPos)

protected:
    ObjectCourseMove();
    bool initCourse(int courseId, int startPointId, Scene* scene);

private:
    Object* _object = nullptr;
    bool _moving = false;
};

} // namespace rimo
