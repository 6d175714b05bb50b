// Course moves on the sample stage: an object put on a line course travels it through its own movement,
// and a move whose course does not exist leaves the object alone.
#include "../scene/SceneFixture.h"

#include "data/JsonReader.h"
#include "object/ObjectCourseMove.h"
#include "scene/Course.h"

using cocos2d::Vec2;

namespace object_course_move_test {

class ObjectCourseMoves : public SceneFixture {};

// A line course of the sample's scene from (300, 200) right by 120 pixels then up by 60, 4 pixels a frame.
rimo::OthersCourse* addLift(rimo::Scene* scene, int id) {
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(
        R"({"x": 300, "y": 200, "loopCount": 1, "pointList": [
              {"id": 0, "offsetX": 0, "offsetY": 0, "move": 4},
              {"id": 1, "offsetX": 120, "offsetY": 0, "move": 4},
              {"id": 2, "offsetX": 120, "offsetY": -60, "move": 4}]})",
        doc));
    auto* data = rimo::data::OthersLineCourseData::create(doc);
    rimo::OthersCourse* course = rimo::OthersLineCourse::create(id, data, scene->getSceneData());
    scene->getCourseList()->addObject(course);
    return course;
}

} // namespace object_course_move_test
using namespace object_course_move_test;

TEST_F(ObjectCourseMoves, AnObjectTravelsItsCourseAndStopsAtTheEnd) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    addLift(scene, 50);
    EXPECT_NE(scene->getOthersCourse(50), nullptr);
    EXPECT_EQ(scene->getOthersCourse(-1), nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    walker->setCourseMove(rimo::ObjectCourseMove::create(walker, 50, 0, scene));

    play->step();
    // Placed on the start point on its first frame.
    EXPECT_EQ(play->position(walker), Vec2(300, 200));
    for (int frame = 1; frame <= 10; ++frame) {
        play->step();
        SCOPED_TRACE(frame);
        EXPECT_NEAR(play->position(walker).x, 300 + 4 * frame, 1e-3);
        EXPECT_NEAR(play->position(walker).y, 200, 1e-3);
    }
    play->step(60);
    EXPECT_NEAR(play->position(walker).x, 420, 1e-3);
    EXPECT_NEAR(play->position(walker).y, 140, 1e-3);
    EXPECT_TRUE(walker->getCourseMove()->isMoving());
}

TEST_F(ObjectCourseMoves, AMoveWithoutACourseNeverMoves) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(rimo::ObjectCourseMove::create(static_cast<rimo::Object*>(nullptr), 1, 0, nullptr), nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    // The sample's objects name course 0, which the stage does not have.
    ASSERT_NE(walker->getCourseMove(), nullptr);
    EXPECT_EQ(walker->getCourseMove()->getCourse(), nullptr);
    EXPECT_FALSE(walker->getCourseMove()->isMoving());
}
