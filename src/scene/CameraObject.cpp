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

void CameraObject::initCourse(int /*courseScenePartId*/, int /*startPointId*/, Scene* /*scene*/) {
    // Later (courses): the course move is made once (ObjectCourseMove::create(this, course id, start point
    // id, scene)) and restarted from its start point at every call.
}

} // namespace rimo
