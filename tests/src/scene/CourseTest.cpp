// Movement courses: sampling of line, curve and circle courses, and travel by arc length with loops,
// turning back and closed courses. No scene data: engine positions are the scene positions with y negated.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "data/JsonReader.h"
#include "object/ObjectCourseMove.h"
#include "scene/Course.h"

using cocos2d::Vec2;
using rimo::ObjectCourseMove;
using rimo::OthersCourse;

namespace {

// A traveller with no object, the state a camera part keeps.
class Traveller : public ObjectCourseMove {
public:
    explicit Traveller(OthersCourse* course, int startPointId) {
        setCourse(course);
        setCurrentPointId(startPointId);
        autorelease();
    }
    Vec2 step(float scale = 1.0f) {
        bool finished = false;
        Vec2 at = getCourse()->moveCourse(this, scale, finished);
        lastFinished = finished;
        return at;
    }
    bool lastFinished = false;
};

std::string pointsJson(const std::vector<std::array<float, 3>>& points) {
    std::string out = "[";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i) out += ",";
        out += "{\"id\":" + std::to_string(i) + ",\"offsetX\":" + std::to_string(int(points[i][0])) +
               ",\"offsetY\":" + std::to_string(int(points[i][1])) + ",\"move\":" + std::to_string(points[i][2]) +
               "}";
    }
    return out + "]";
}

template <typename Data>
Data* parse(const std::string& text) {
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc)) << text;
    return Data::create(doc);
}

OthersCourse* line(const std::string& points, const std::string& extra) {
    auto* data = parse<rimo::data::OthersLineCourseData>("{\"x\":0,\"y\":0,\"pointList\":" + points + extra + "}");
    return rimo::OthersLineCourse::create(7, data, nullptr);
}

void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

} // namespace

TEST(Course, LineCourseTravelsAtThePointSpeedScaledByTime) {
    OthersCourse* course = line(pointsJson({{0, 0, 10}, {100, 0, 10}}), "");
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->getCoursePointList()->count(), 2);
    EXPECT_FLOAT_EQ(course->getLength(), 100.0f);
    Traveller* full = new Traveller(course, 0);
    Traveller* half = new Traveller(course, 0);
    expectNear(full->step(), Vec2(0, 0));
    half->step(0.5f);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        expectNear(full->step(), Vec2(10.0f * frame, 0));
        expectNear(half->step(0.5f), Vec2(5.0f * frame, 0));
    }
}

TEST(Course, OpenCourseLoopsReturnToTheStartThenStopAtTheEnd) {
    struct Case {
        const char* name;
        int loopCount;
        int framesToStop; // frames after the first until the traveller stays at the end for good
        int finishedFrames;
    } cases[] = {{"loopCount 2", 2, 10, 1}, {"loopCount 0 acts as 1", 0, 5, 0}, {"loopCount 1", 1, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OthersCourse* course =
            line(pointsJson({{0, 0, 20}, {100, 0, 20}}), ",\"loopCount\":" + std::to_string(c.loopCount));
        Traveller* t = new Traveller(course, 0);
        t->step();
        int finished = 0;
        for (int frame = 1; frame <= c.framesToStop; ++frame) {
            t->step();
            finished += t->lastFinished;
        }
        EXPECT_EQ(finished, c.finishedFrames);
        for (int frame = 0; frame < 5; ++frame)
            expectNear(t->step(), Vec2(100, 0));
        EXPECT_FALSE(t->lastFinished);
    }
}

TEST(Course, ReverseCourseGoesThereAndBackThenStopsAtTheStart) {
    OthersCourse* course =
        line(pointsJson({{0, 0, 30}, {100, 0, 30}}), ",\"loopCount\":1,\"endReverseMove\":true");
    Traveller* t = new Traveller(course, 0);
    t->step();
    const float expected[] = {30, 60, 90, 80, 50, 20, 0, 0, 0};
    for (float x : expected) {
        SCOPED_TRACE(x);
        expectNear(t->step(), Vec2(x, 0));
    }
    EXPECT_TRUE(t->getReverseMove()); // stopped at the start, still facing back
    EXPECT_EQ(t->getLoopCount(), 1);
}

TEST(Course, ClosedCourseJoinsTheLastLegToTheFirstWithoutAJump) {
    OthersCourse* course =
        line(pointsJson({{0, 0, 7}, {90, 0, 7}, {0, 120, 7}}), ",\"connectEndAndStart\":true,\"loopUnlimited\":true");
    ASSERT_EQ(course->getCoursePointList()->count(), 4);
    EXPECT_TRUE(course->getConnectEndStart());
    EXPECT_FLOAT_EQ(course->getLength(), 90.0f + 150.0f + 120.0f);
    Traveller* t = new Traveller(course, 0);
    Vec2 previous = t->step();
    for (int frame = 0; frame < 400; ++frame) {
        Vec2 at = t->step();
        EXPECT_LE(at.distance(previous), 7.0f + 1e-3f);
        EXPECT_FALSE(t->lastFinished);
        previous = at;
    }
}

TEST(Course, HundredLapsDoNotDrift) {
    // 360 pixels a lap at 7 pixels a frame: 100 laps are 36000 / 7 frames; after a whole number of
    // frames the traveller must be where the exact arithmetic puts it.
    OthersCourse* course =
        line(pointsJson({{0, 0, 7}, {90, 0, 7}, {0, 120, 7}}), ",\"connectEndAndStart\":true,\"loopUnlimited\":true");
    Traveller* t = new Traveller(course, 0);
    t->step();
    const int frames = 36000 / 7; // 5142 frames: 35994 pixels, 6 short of the 100th lap's end
    for (int frame = 0; frame < frames; ++frame)
        t->step();
    EXPECT_NEAR(t->getMoveDist(), 360.0f - 6.0f, 0.05f);
    // The last leg runs from (0, -120) to (0, 0) in engine coordinates.
    expectNear(t->step(0.0f), Vec2(0, -6), 0.05f);

    // A circle run for 100 laps comes back to its start within a fraction of a pixel.
    auto* circle = parse<rimo::data::OthersCircleCourseData>(
        "{\"x\":200,\"y\":100,\"radiusX\":80,\"radiusY\":40,\"loopUnlimited\":true,\"pointList\":" +
        pointsJson({{0, 0, 3}, {0, 0, 3}}) + "}");
    OthersCourse* ring = rimo::OthersCircleCourse::create(3, circle, nullptr);
    Traveller* r = new Traveller(ring, 0);
    const Vec2 start = r->step();
    const float lap = ring->getLength();
    double travelled = 0.0;
    for (int frame = 0; frame < 100000 && travelled < 100.0 * lap; ++frame) {
        r->step();
        travelled += 3.0;
    }
    const double over = travelled - 100.0 * lap; // past the start of the 101st lap
    EXPECT_NEAR(r->getMoveDist(), over, 0.05);
    EXPECT_LT(r->step(0.0f).distance(start), 3.5f);
}

TEST(Course, CurveAndCircleSampleCounts) {
    const std::string four = pointsJson({{0, 0, 5}, {100, 50, 5}, {200, 0, 5}, {300, 50, 5}});
    auto* open = parse<rimo::data::OthersCurveCourseData>("{\"x\":0,\"y\":0,\"pointList\":" + four + "}");
    auto* closed = parse<rimo::data::OthersCurveCourseData>(
        "{\"x\":0,\"y\":0,\"connectEndAndStart\":true,\"pointList\":" + four + "}");
    OthersCourse* a = rimo::OthersCurveCourse::create(1, open, nullptr);
    OthersCourse* b = rimo::OthersCurveCourse::create(2, closed, nullptr);
    ASSERT_EQ(a->getCoursePointList()->count(), 25);
    ASSERT_EQ(b->getCoursePointList()->count(), 33);
    auto sample = [](OthersCourse* c, int i) {
        return static_cast<OthersCourse::CoursePoint*>(c->getCoursePointList()->getObjectAtIndex(i));
    };
    // The spline passes through every point, every eighth sample.
    expectNear(sample(a, 8)->position, Vec2(100, -50));
    expectNear(sample(a, 24)->position, Vec2(300, -50));
    EXPECT_EQ(sample(a, 24)->id, 3);
    EXPECT_EQ(sample(a, 9)->id, 1);
    EXPECT_EQ(sample(a, 9)->nextId, 2);
    expectNear(sample(b, 32)->position, sample(b, 0)->position);
    // A traveller reaches the third point after the length of the first two spans.
    Traveller* t = new Traveller(a, 2);
    expectNear(t->step(), Vec2(200, 0));

    auto* circleData = parse<rimo::data::OthersCircleCourseData>(
        "{\"x\":200,\"y\":100,\"radiusX\":80,\"radiusY\":40,\"pointList\":" + pointsJson({{0, 0, 3}, {0, 0, 3}}) + "}");
    OthersCourse* circle = rimo::OthersCircleCourse::create(3, circleData, nullptr);
    ASSERT_EQ(circle->getCoursePointList()->count(), 18);
    EXPECT_TRUE(circle->getConnectEndStart());
    // Sample 0 is the lowest point on screen (scene y 140), the last closes on it.
    expectNear(sample(circle, 0)->position, Vec2(200, -140));
    expectNear(sample(circle, 17)->position, Vec2(200, -140));
    EXPECT_EQ(sample(circle, 16)->id, 1);
    EXPECT_EQ(sample(circle, 17)->id, 1);
    EXPECT_EQ(sample(circle, 15)->id, 1);
    EXPECT_EQ(sample(circle, 7)->id, 0);
}

TEST(Course, StartsOnItsStartPointWithoutMoving) {
    OthersCourse* course = line(pointsJson({{0, 0, 10}, {50, 0, 10}, {50, 80, 4}}), "");
    Traveller* t = new Traveller(course, 1);
    expectNear(t->step(), Vec2(50, 0));
    EXPECT_FLOAT_EQ(t->getMoveDist(), 50.0f);
    // The stretch after point 1 runs at point 1's speed (10), on downward in scene space.
    expectNear(t->step(), Vec2(50, -10));
}

TEST(Course, ACourseOfNoLengthEndsTheFrame) {
    struct Case {
        const char* name;
        std::string extra;
    } cases[] = {
        {"closed, unlimited", ",\"connectEndAndStart\":true,\"loopUnlimited\":true"},
        {"open, unlimited", ",\"loopUnlimited\":true"},
        {"turning, unlimited", ",\"loopUnlimited\":true,\"endReverseMove\":true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OthersCourse* course = line(pointsJson({{40, 40, 5}, {40, 40, 5}}), c.extra);
        EXPECT_EQ(course->getLength(), 0.0f);
        Traveller* t = new Traveller(course, 0);
        t->step();
        for (int frame = 0; frame < 3; ++frame)
            expectNear(t->step(), Vec2(40, -40));
    }
}
