// A camera part placed in a scene: where the scene camera starts when the part takes over, what it follows,
// how large an area it shows and under which switch the part becomes active. The scene makes one per
// camera part, keeps them as children, and each frame re-evaluates their switches (the switch values
// below are written only by the scene's camera switching).
#pragma once

#include "2d/Node.h"
#include "data/Record.h"
#include "data/project/OthersData.h"
#include "object/ObjectCourseMove.h"

namespace rimo {

class Scene;

class CameraObject : public cocos2d::Node {
public:
    static CameraObject* create(int id, data::OthersCameraData* data);

    virtual bool init(int id, data::OthersCameraData* data);
    RIMO_PROPERTY(data::OthersCameraData*, cameraData, CameraData)

public:
    // The scene part id of the camera part; -1 until init.
    virtual int getId() const { return _id; }

    // The travel of a part that follows a course; made by initCourse.
    RIMO_PROPERTY(ObjectCourseMove*, courseMove, CourseMove)
    // The part's switch at the previous frame and at this one.
    RIMO_PROPERTY(bool, switchValueOld, SwitchValueOld)
    RIMO_PROPERTY(bool, switchValue, SwitchValue)

public:
    // Makes or restarts the course move of a part that follows a course.
    void initCourse(int courseScenePartId, int startPointId, Scene* scene);

protected:
    CameraObject() = default;

    int _id = -1;
};

} // namespace rimo
