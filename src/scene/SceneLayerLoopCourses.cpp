// The layer's loop courses: one per loop part, made when the layer is built.
#include "data/project/OthersData.h"
#include "data/project/SceneData.h"
#include "data/project/ScenePartData.h"
#include "scene/LayerCollisionQueries.h"
#include "scene/LoopCourse.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using cocos2d::__Array;
using cocos2d::Vec2;

namespace rimo {

// Makes courses from this layer's loop parts and skips parts of another kind. A null part list
// makes none.
void SceneLayer::createLoopCourses() {
    __Array* courses = getLoopCourseList();
    data::SceneData* sceneData = getSceneData();
    if (!courses || !sceneData) return;
    // Scene data counts layers from 0, so layer 1 reads list 0.
    __Array* parts = sceneData->getScenePartOthersList(getLayerId() - 1);
    for (ssize_t i = 0; parts && i < parts->count(); ++i) {
        auto* part = dynamic_cast<data::ScenePartOthersData*>(parts->getObjectAtIndex(i));
        if (!part || part->getOthersType() != data::ScenePartOthersData::OthersType::Loop) continue;
        auto* loopData = dynamic_cast<data::OthersLoopData*>(part->getPart());
        if (!loopData) continue;
        // The course's number is the list's count before it is added, so number and list index
        // agree. A failed creation leaves no gap.
        if (OthersLoopCourse* course =
                OthersLoopCourse::create(static_cast<int>(courses->count()), loopData, sceneData)) {
            addChild(course);
            courses->addObject(course);
        }
    }
}

// Passes the two corners and the layer's height on to the shared query, which searches the courses
// made above.
__Array* SceneLayer::getCollisionLoopCourseList(Vec2 lowerLeft, Vec2 upperRight) {
    return LayerCollisionQueries::getCollisionLoopCourseList<OthersLoopCourse>(getLoopCourseList(), lowerLeft,
                                                                                upperRight, getContentSize().height);
}

} // namespace rimo
