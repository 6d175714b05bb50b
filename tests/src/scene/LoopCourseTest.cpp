// Loop courses: the track through its knots, the entry tests at both ends, and the touch test that tells
// the wall pass where to keep the object.
#include "SceneFixture.h"

#include <list>

#include "data/JsonReader.h"
#include "object/Object.h"
#include "scene/LoopCourse.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::OthersLoopCourse;
using rimo::Scene;

namespace loop_course_test {

// Each test builds a course from JSON text, an object with a known last move, and that object's
// box. Points are written in scene coordinates (y down), while the box corners and the course's
// samples are in engine coordinates (y up), so the helpers convert between the two.
class LoopCourse : public SceneFixture {
protected:
    void SetUp() override {
        scene = startSample();
        ASSERT_NE(scene, nullptr);
    }
    // A loop at centre (200, 200), radius 100, entrance (0, 300), exit (400, 300), with extra fields.
    OthersLoopCourse* make(const std::string& extra = "") {
        // The extra text goes in just before the closing brace, so it must begin with a comma, as
        // in , "needMove": 5.
        const std::string text = R"({"x": 200, "y": 200, "radius": 100, "rotation": 0, "startX": 0, "startY": 300,
            "endX": 400, "endY": 300)" + extra + "}";
        rimo::data::JsonDocument& doc = docs.emplace_back();
        std::string error;
        EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc, &error)) << error;
        rimo::data::OthersLoopData* data = rimo::data::OthersLoopData::create(doc);
        EXPECT_NE(data, nullptr);
        return OthersLoopCourse::create(1, data, scene->getSceneData());
    }
    // An object whose position went from `before` to `now` (scene coordinates).
    rimo::Object* mover(Vec2 before, Vec2 now) {
        rimo::Object* o =
            rimo::Object::create(scene->getSceneLayer(1), 1, -1, now, Vec2(1, 1), 0.0f, -1, -1, -1, -1);
        EXPECT_NE(o, nullptr);
        if (o) {
            // The entry tests depend on the step from the old position to the present one, so both
            // are set here: {6, 300} to {10, 300} is a move of 4 to the right.
            o->setPosition(now);
            o->setOldPosition(before);
        }
        return o;
    }
    // The engine corners of a 16 x 24 box whose bottom centre is at a scene point.
    void corners(Vec2 sceneFeet, Vec2& lowerLeft, Vec2& upperRight) const {
        // The y axis turns over in the conversion, so the feet become the box's lower edge and the
        // height is added upwards. Feet at scene (10, 300) give a box over x 2 to 18 and scene y
        // 276 to 300.
        const Vec2 e = Scene::getPositionCocos2dFromScene(sceneFeet);
        lowerLeft = e - Vec2(8, 0);
        upperRight = e + Vec2(8, 24);
    }
    Vec2 sceneSample(OthersLoopCourse* c, int i) const {
        auto* p = dynamic_cast<rimo::OthersCourse::CoursePoint*>(c->getCoursePointList()->getObjectAtIndex(i));
        return Scene::getPositionSceneFromCocos2d(p->position);
    }

    Scene* scene = nullptr;
    // A list keeps its elements in place as it grows, so a reference to an earlier document stays
    // valid when a test calls make again.
    std::list<rimo::data::JsonDocument> docs;
};

} // namespace loop_course_test
using namespace loop_course_test;

TEST_F(LoopCourse, TheTrackRunsThroughTheCircleFromEntranceToExit) {
    OthersLoopCourse* c = make();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCourseType(), rimo::OthersCourse::EnumCourseType::Loop);
    // Six spans between seven knots, eight steps each, plus the closing point: 6 x 8 + 1 = 49.
    // Knot k is therefore sample k * 8.
    ASSERT_EQ(c->getCoursePointList()->count(), 49);
    // With y down, the track meets the circle at its bottom (200, 300), climbs the right side to
    // the top at (200, 100), comes down the left side and passes the bottom a second time before
    // the exit.
    const Vec2 knots[] = {{0, 300}, {200, 300}, {300, 200}, {200, 100}, {100, 200}, {200, 300}, {400, 300}};
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const Vec2 p = sceneSample(c, k * 8);
        EXPECT_NEAR(p.x, knots[k].x, 1e-2);
        EXPECT_NEAR(p.y, knots[k].y, 1e-2);
    }
    const Rect r = c->getRect();
    EXPECT_LE(r.getMinX(), 0.0f);
    EXPECT_GE(r.getMaxX(), 400.0f);
    EXPECT_LE(r.getMinY(), 100.0f);
    EXPECT_GE(r.getMaxY(), 300.0f);
    ASSERT_EQ(c->getSlopeList()->count(), OthersLoopCourse::kSlopeCount);
    for (int j = 0; j < OthersLoopCourse::kSlopeCount; ++j) {
        SCOPED_TRACE(j);
        auto* s = dynamic_cast<rimo::Slope*>(c->getSlopeList()->getObjectAtIndex(j));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPassableFromUpper(), j >= 4 && j <= 7);
        EXPECT_FALSE(s->getPassableFromLower());
        EXPECT_EQ(s->getMove(), j == 0 || j == 11);
    }
    // Straight lines between the knots already add up to 200 + 4 x 141.4 + 200, about 966, so 600
    // is a loose lower bound.
    EXPECT_GT(c->getLength(), 600.0f);
}

TEST_F(LoopCourse, ObjectsEnterAtTheEntranceAndBackwardsAtTheExit) {
    struct Case {
        const char* what;
        std::string extra;
        Vec2 before, now;
        bool enter, exit;
    } cases[] = {
        {"running right into the entrance", "", {6, 300}, {10, 300}, true, false},
        {"running left into the entrance", "", {14, 300}, {10, 300}, false, false},
        {"standing still", "", {10, 300}, {10, 300}, false, false},
        {"moving straight down", "", {10, 290}, {10, 300}, false, false},
        {"running left into the exit", "", {394, 300}, {390, 300}, false, true},
        {"needMove 5, moving 4", R"(, "needMoveFlag": true, "needMove": 5)", {6, 300}, {10, 300}, false, false},
        {"needMove 5, moving 5", R"(, "needMoveFlag": true, "needMove": 5)", {5, 300}, {10, 300}, true, false},
        {"disabledFromLeft, right into the entrance", R"(, "disabledFromLeft": true)", {6, 300}, {10, 300}, false,
         false},
        {"disabledFromLeft, left into the exit", R"(, "disabledFromLeft": true)", {394, 300}, {390, 300}, false,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new course for each case, because the extra fields differ and a course keeps the
        // direction of an entry, which is read back below.
        OthersLoopCourse* c = make(k.extra);
        ASSERT_NE(c, nullptr);
        rimo::Object* o = mover(k.before, k.now);
        ASSERT_NE(o, nullptr);
        Vec2 lowerLeft, upperRight;
        corners(k.now, lowerLeft, upperRight);
        EXPECT_EQ(c->checkHitEnter(o, lowerLeft, upperRight), k.enter);
        EXPECT_EQ(c->checkHitExit(o, lowerLeft, upperRight), k.exit);
    }
    OthersLoopCourse* c = make();
    rimo::Object* o = mover({6, 300}, {10, 300});
    Vec2 lowerLeft, upperRight;
    corners({10, 300}, lowerLeft, upperRight);
    c->checkHitEnter(o, lowerLeft, upperRight);
    EXPECT_TRUE(c->getMoveToRightEnter());
    // The corners are filled again for the exit; the box still lies at the entrance.
    corners({390, 300}, lowerLeft, upperRight);
    c->checkHitExit(mover({394, 300}, {390, 300}), lowerLeft, upperRight);
    EXPECT_FALSE(c->getMoveToRightExit());
}

TEST_F(LoopCourse, AnObjectTouchingTheTrackIsKeptOnItsOwnSide) {
    OthersLoopCourse* c = make();
    ASSERT_NE(c, nullptr);
    // The caller moves the object to the returned point, 7 lower when the flag is clear.
    struct Case {
        const char* what;
        Vec2 feetBefore, feetNow;
        bool hit, onTop;
    } cases[] = {
        {"standing across the entrance ramp", {40, 310}, {40, 310}, true, true},
        {"rising into the ramp from below", {40, 328}, {40, 322}, true, false},
        {"falling through the top, passable from above", {200, 96}, {200, 104}, false, false},
        {"far above the loop", {200, -200}, {200, -200}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rimo::Object* o = mover(k.feetBefore, k.feetNow);
        Vec2 lowerLeft, upperRight;
        corners(k.feetNow, lowerLeft, upperRight);
        Vec2 position(-1, -1);
        // Starts as the opposite of the expected value, so a hit that leaves the flag unset fails
        // the check below.
        bool flag = !k.onTop;
        ASSERT_EQ(c->checkHit(o, position, lowerLeft, upperRight, flag), k.hit);
        if (!k.hit) {
            // A miss must leave the caller's position untouched.
            EXPECT_EQ(position, Vec2(-1, -1));
            continue;
        }
        EXPECT_EQ(flag, k.onTop);
        if (!flag) position.y -= 7;
        // How far the caller would move the object. The correction is purely vertical, so x must
        // not change.
        const Vec2 shift = position - Scene::getPositionCocos2dFromScene(o->getPosition());
        EXPECT_EQ(shift.x, 0.0f);
        // The rectangle's edge that met the track ends on the line of the ramp's first slope.
        auto* ramp = static_cast<rimo::Slope*>(c->getSlopeList()->getObjectAtIndex(0));
        const Vec2 a = ramp->getWorldStart(), b = ramp->getWorldEnd();
        // The slope's height at the middle of the box, lowerLeft.x + 8, which is x 40 in both hit
        // cases. The corners date from before the move, so the shift is added to the edge
        // compared: the lower one for an object on top, the upper one for an object below.
        const float line = a.y + (b.y - a.y) * (lowerLeft.x + 8 - a.x) / (b.x - a.x);
        EXPECT_NEAR((k.onTop ? lowerLeft.y : upperRight.y) + shift.y, line, 1e-3f);
    }
}

TEST_F(LoopCourse, InTheCircleTheLastRunsDirectionChoosesTheHalfOfTheTrack) {
    OthersLoopCourse* c = make();
    ASSERT_NE(c, nullptr);
    // Across the circle's right-hand side, on the first half of the track (entrance to top).
    rimo::Object* o = mover({300, 210}, {300, 210});
    Vec2 lowerLeft, upperRight;
    corners({300, 210}, lowerLeft, upperRight);
    Vec2 position;
    bool flag = false;
    EXPECT_TRUE(c->checkHit(o, position, lowerLeft, upperRight, flag));
    // After a run backwards the circle is the second half's (top to exit), which does not pass there.
    o->getObjectLoopMove()->setReverseMove(true);
    // Same course, object and box as before: only the reverse flag has changed, so it alone turns
    // the hit into a miss.
    EXPECT_FALSE(c->checkHit(o, position, lowerLeft, upperRight, flag));
}
