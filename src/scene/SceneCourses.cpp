// The scene's placed movement courses.
#include "data/project/OthersData.h"
#include "data/project/SceneData.h"
#include "data/project/ScenePartData.h"
#include "scene/Course.h"
#include "scene/Scene.h"

using cocos2d::__Dictionary;
using cocos2d::DictElement;

namespace rimo {

// A course is made when the part's declared type and the actual class of its data agree; a
// mismatch or another type leaves course null and the part is passed over. The course list must
// exist before this runs, since it is used without a check.
void Scene::createCourses() {
    using Type = data::ScenePartOthersData::OthersType;
    __Dictionary* others = getSceneData()->getScenePartOthersList();
    DictElement* element = nullptr;
    CCDICT_FOREACH(others, element) {
        auto* part = dynamic_cast<data::ScenePartOthersData*>(element->getObject());
        if (!part) continue;
        const int id = static_cast<int>(part->getId());
        OthersCourse* course = nullptr;
        if (part->getOthersType() == Type::LineCourse) {
            if (auto* d = dynamic_cast<data::OthersLineCourseData*>(part->getPart()))
                course = OthersLineCourse::create(id, d, getSceneData());
        } else if (part->getOthersType() == Type::CurveCourse) {
            if (auto* d = dynamic_cast<data::OthersCurveCourseData*>(part->getPart()))
                course = OthersCurveCourse::create(id, d, getSceneData());
        } else if (part->getOthersType() == Type::CircleCourse) {
            if (auto* d = dynamic_cast<data::OthersCircleCourseData*>(part->getPart()))
                course = OthersCircleCourse::create(id, d, getSceneData());
        }
        if (!course) continue;
        // The list is what getOthersCourse searches, while addChild puts the course in the node
        // tree; a course needs both.
        getCourseList()->addObject(course);
        addChild(course);
    }
}

OthersCourse* Scene::getOthersCourse(int id) const {
    cocos2d::__Array* courses = getCourseList();
    // A negative id is refused outright, and a scene without a course list finds nothing.
    if (id < 0 || !courses) return nullptr;
    for (ssize_t i = 0; i < courses->count(); ++i) {
        // The cast holds because createCourses adds OthersCourse objects to this list. With equal
        // ids the earliest added is returned.
        auto* course = static_cast<OthersCourse*>(courses->getObjectAtIndex(i));
        if (course->getId() == id) return course;
    }
    return nullptr;
}

} // namespace rimo
