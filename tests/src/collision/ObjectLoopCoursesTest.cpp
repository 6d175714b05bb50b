// A loop course in the sample stage's ground layer: a circle of radius 100 round (200, 200), entered at
// (0, 300) and left at (400, 300) (scene coordinates). The walker's wall area is 26 x 18, 2 above its
// feet: at y 302 it runs along the ends' level.
#include <list>
#include <vector>

#include "../scene/SceneFixture.h"
#include "collision/ObjectCollision.h"
#include "data/JsonReader.h"
#include "object/ObjectLoopMove.h"
#include "object/ObjectMovement.h"
#include "scene/LoopCourse.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;

TEST(ObjectLoopCourses, RunningIntoAnEndStartsTheRunThroughTheLoop) {
    struct Case {
        const char* what;
        Vec2 before, now;
        float speed;
        bool starts;
        bool fromExit;
    } cases[] = {
        {"into the entrance", {4, 302}, {10, 302}, 6, true, false},
        {"backwards into the exit", {396, 302}, {390, 302}, -6, true, true},
        {"far from the loop", {600, 302}, {606, 302}, 6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rimo::test::PlayHarness play;
        ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.start(1));
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(
            R"({"x": 200, "y": 200, "radius": 100, "rotation": 0, "startX": 0, "startY": 300,
                "endX": 400, "endY": 300, "moveToEnd": true})",
            doc));
        rimo::SceneLayer* ground = play.scene()->getSceneLayer(1);
        auto* course = rimo::OthersLoopCourse::create(1, rimo::data::OthersLoopData::create(doc),
                                                     play.scene()->getSceneData());
        ASSERT_NE(course, nullptr);
        ground->getLoopCourseList()->addObject(course);
        rimo::Object* walker = play.findObject("Walker");
        ASSERT_NE(walker, nullptr);
        walker->setPosition(c.now);
        walker->setOldPosition(c.before);
        walker->getObjectMovement()->setMoveVelocity(Vec2(c.speed, 0));
        walker->getObjectWallCollision()->updateLoopCourse();
        rimo::ObjectLoopMove* run = walker->getObjectLoopMove();
        EXPECT_EQ(run->getMoving(), c.starts);
        if (!c.starts) continue;
        EXPECT_EQ(run->getCourse(), course);
        EXPECT_EQ(run->getReverseMove(), c.fromExit);
        // A run going on starts no other.
        walker->getObjectWallCollision()->updateLoopCourse();
        EXPECT_EQ(run->getCourse(), course);
    }
}

TEST(ObjectLoopCourses, AWalkerTooSlowForTheLoopWalksOnTheGroundBesideIt) {
    // A loop standing on the stage's floor (y 320), needing 5 px a frame: the walker's 0.6 don't take it
    // in, and touching the track (which dips into the floor between the entrance and the circle) must not
    // sink it into the floor: it walks as it does with no loop there.
    bool touched = false;
    auto heights = [&touched](bool withLoop) {
        std::vector<float> ys;
        rimo::test::PlayHarness play;
        EXPECT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.start(1));
        rimo::Object* walker = play.findObject("Walker");
        EXPECT_NE(walker, nullptr);
        if (!walker) return ys;
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(
            R"({"x": 300, "y": 220, "radius": 100, "rotation": 0, "startX": 100, "startY": 320,
                "endX": 500, "endY": 320, "needMoveFlag": true, "needMove": 5})",
            doc));
        if (withLoop)
            play.scene()->getSceneLayer(1)->getLoopCourseList()->addObject(rimo::OthersLoopCourse::create(
                1, rimo::data::OthersLoopData::create(doc), play.scene()->getSceneData()));
        walker->setPosition(Vec2(120, 320));
        walker->setOldPosition(Vec2(120, 320));
        for (int frame = 0; frame < 60; ++frame) {
            play.step();
            ys.push_back(play.position(walker).y);
            EXPECT_FALSE(walker->getObjectLoopMove()->getMoving()) << "frame " << frame;
            touched = touched || walker->getSlopeBit() == 8;
        }
        return ys;
    };
    const std::vector<float> plain = heights(false);
    ASSERT_FALSE(touched);
    const std::vector<float> beside = heights(true);
    EXPECT_TRUE(touched) << "the walker never stood on the track";
    ASSERT_EQ(plain.size(), beside.size());
    for (size_t frame = 0; frame < plain.size(); ++frame)
        ASSERT_NEAR(beside[frame], plain[frame], 1e-3f) << "frame " << frame;
}
