/*
 * Starts an object's run through a loop course or places it on a track it touches. The bounds of
 * its wall areas select the nearby courses, and the first course that responds ends the walk, so
 * list order decides between overlapping ones.
 */
#include "collision/AreaBounds.h"
#include "collision/ObjectCollision.h"
#include "object/Object.h"
#include "object/ObjectLoopMove.h"
#include "scene/LoopCourse.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace rimo {

using cocos2d::Vec2;

void ObjectCollision::updateLoopCourse() {
    Object* owner = getOwner();
    if (!owner) return;
    ObjectLoopMove* loopMove = owner->getObjectLoopMove();
    if (!loopMove || loopMove->getMoving()) return;
    SceneLayer* layer = owner->getSceneLayer();
    if (!layer || owner->getLayerId() < 1) return;
    // Nothing to meet: the area nodes are not worth building.
    cocos2d::__Array* all = layer->getLoopCourseList();
    if (!all || all->count() == 0) return;
    cocos2d::__Array* areas = owner->getAreaArray(0);
    if (!areas || areas->count() == 0) return;
    Vec2 centre, first, far;
    calcAreaNodeBounds(areas, centre, first, far);
    cocos2d::__Array* courses = layer->getCollisionLoopCourseList(first, far);
    if (!courses) return;
    for (ssize_t i = 0; i < courses->count(); ++i) {
        auto* course = dynamic_cast<OthersLoopCourse*>(courses->getObjectAtIndex(i));
        if (!course) break;
        // The entrance is tested before the exit, so a course matching both is run forwards.
        if (course->checkHitEnter(owner, first, far)) {
            loopMove->startMove(course, false);
            return;
        }
        if (course->checkHitExit(owner, first, far)) {
            loopMove->startMove(course, true);
            return;
        }
        Vec2 p;
        bool onTrack = false;
        if (course->checkHit(owner, p, first, far, onTrack)) {
            int bit = 8;
            if (!onTrack) {
                // The offset is applied in scene coordinates, before the conversion below: a p.y
                // of 100 becomes 93 with slope bit 1, but stays 100 with bit 8 when onTrack is
                // set.
                p.y -= 7.0f;
                bit = 1;
            }
            owner->setPosition(Scene::getPositionCocos2dFromScene(p));
            owner->setSlopeBit(bit);
            return;
        }
    }
}

} // namespace rimo
