/*
 * Builds a scene's camera part in two steps: create sets its id and data, and initCourse later
 * gives it a course move.
 */
#include "scene/CameraObject.h"

namespace rimo {

CameraObject* CameraObject::create(int id, data::OthersCameraData* data) {
    return data::finishCreate(new (std::nothrow) CameraObject(),
                              [&](CameraObject* object) { return object->init(id, data); });
}

bool CameraObject::init(int id, data::OthersCameraData* data) {
    if (!Node::init()) return false;
    setCameraData(data);
    _id = id;
    return true;
}

void CameraObject::initCourse(int courseScenePartId, int startPointId, Scene* scene) {
    // An existing move is kept, so the arguments count only on the first call.
    if (!getCourseMove()) setCourseMove(ObjectCourseMove::create(this, courseScenePartId, startPointId, scene));
    if (ObjectCourseMove* move = getCourseMove()) move->reset();
}

} // namespace rimo
