// Loop moves on a loop of the sample's stage: an object that ran into the entrance (or backwards into the
// exit) is carried along the track frame by frame at its entry speed, turned along the track, and let go at
// the far end, or, on a loop it runs through itself, as soon as it stops holding its direction. The track is
// a spline through the circle's key points, so it is only nearly round.
//
// The loop: centre (200, 200), radius 100, entrance (0, 300), exit (400, 300) (scene coordinates).
#include "../scene/SceneFixture.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <list>
#include <string>

#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "object/ObjectLoopMove.h"
#include "object/ObjectMovement.h"
#include "scene/LoopCourse.h"

using cocos2d::Vec2;
using rimo::ObjectLoopMove;
using rimo::OthersLoopCourse;
using rimo::Scene;

namespace object_loop_move_test {

constexpr float kFrame = 1.0f / 60;

class LoopMove : public SceneFixture {
protected:
    void SetUp() override {
        scene = startSample();
        ASSERT_NE(scene, nullptr);
    }
    OthersLoopCourse* loop(bool automatic) {
        const std::string text =
            R"({"x": 200, "y": 200, "radius": 100, "rotation": 0, "startX": 0, "startY": 300,
            "endX": 400, "endY": 300, "moveToEnd": )" +
            std::string(automatic ? "true" : "false") + "}";
        rimo::data::JsonDocument& doc = docs.emplace_back();
        EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc));
        return OthersLoopCourse::create(1, rimo::data::OthersLoopData::create(doc), scene->getSceneData());
    }
    // An object of the type (1 the sample's player, with normal acceleration; 2 the walker, without) that
    // moved from `before` to `now` (scene coordinates), standing on the track there.
    rimo::Object* runner(int type, Vec2 before, Vec2 now) {
        rimo::Object* o =
            rimo::Object::create(scene->getSceneLayer(1), type, -1, now, Vec2(1, 1), 0.0f, -1, -1, -1, -1);
        EXPECT_NE(o, nullptr);
        if (!o) return nullptr;
        o->setPosition(now);
        o->setOldPosition(before);
        return o;
    }
    // Whether the object enters at the entrance (or the exit) with its 16 x 24 box standing on its position.
    static bool enters(OthersLoopCourse* course, rimo::Object* o, bool atExit) {
        const Vec2 feet = Scene::getPositionCocos2dFromScene(o->getPosition());
        const Vec2 lowerLeft = feet - Vec2(8, 0), upperRight = feet + Vec2(8, 24);
        return atExit ? course->checkHitExit(o, lowerLeft, upperRight)
                      : course->checkHitEnter(o, lowerLeft, upperRight);
    }
    // The scene position of the sample of the track.
    static Vec2 sample(OthersLoopCourse* course, int i) {
        auto* p =
            static_cast<rimo::OthersCourse::CoursePoint*>(course->getCoursePointList()->getObjectAtIndex(i));
        return Scene::getPositionSceneFromCocos2d(p->position);
    }
    // The distance of a scene point from the track's stretch between samples i and i + 1.
    static float offTrack(OthersLoopCourse* course, int i, Vec2 p) {
        const Vec2 a = sample(course, i), b = sample(course, std::min(i + 1, 48));
        const Vec2 ab = b - a;
        const float t =
            ab.lengthSquared() > 0 ? std::max(0.0f, std::min(1.0f, (p - a).dot(ab) / ab.lengthSquared())) : 0;
        return p.distance(a + ab * t);
    }
    static bool near(Vec2 a, Vec2 b, float tolerance = 0.05f) { return a.distance(b) <= tolerance; }

    Scene* scene = nullptr;
    std::list<rimo::data::JsonDocument> docs;
};

} // namespace object_loop_move_test
using namespace object_loop_move_test;

TEST_F(LoopMove, AnAutomaticLoopCarriesTheObjectThroughFromEitherEnd) {
    struct Case {
        const char* name;
        bool fromExit;
        Vec2 before, now;
        Vec2 leaves;
    };
    const Case cases[] = {
        {"entrance", false, Vec2(4, 300), Vec2(10, 300), Vec2(400, 300)},
        {"exit, backwards", true, Vec2(396, 300), Vec2(390, 300), Vec2(0, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OthersLoopCourse* course = loop(true);
        rimo::Object* o = runner(2, c.before, c.now);
        ASSERT_NE(course, nullptr);
        ASSERT_NE(o, nullptr);
        o->getObjectMovement()->setMoveVelocity(Vec2(c.fromExit ? -6 : 6, 0));
        ASSERT_TRUE(enters(course, o, c.fromExit));
        ObjectLoopMove* move = o->getObjectLoopMove();
        move->startMove(course, c.fromExit);
        EXPECT_TRUE(move->getMovingAuto());
        EXPECT_TRUE(o->isMovementLoopAuto());

        // 6 pixels of track a frame, whatever the curvature, until the far end.
        const float length = course->getLength();
        const int frames = static_cast<int>(std::ceil(length / 6.0f));
        bool sawUpsideDown = false;
        for (int f = 1; f <= frames; ++f) {
            SCOPED_TRACE(f);
            const bool last = f == frames;
            // The object's own movement meanwhile changes its velocity; the loop keeps the entry velocity.
            o->getObjectMovement()->setMoveVelocity(Vec2(1, 1));
            move->update(kFrame);
            const float travelled = c.fromExit ? length - move->getMoveDist() : move->getMoveDist();
            EXPECT_NEAR(travelled, last ? length : 6.0f * f, 1e-3);
            EXPECT_LT(offTrack(course, move->getCurrentPointIdx(), o->getPosition()), 0.05f);
            EXPECT_EQ(o->getObjectMovement()->getMoveVelocity(), Vec2(c.fromExit ? -6 : 6, 0));
            EXPECT_EQ(move->getMoving(), !last);
            // Turned clockwise from upright by the angle of the track's stretch (engine space, y up).
            if (!last) {
                const Vec2 a = sample(course, move->getCurrentPointIdx());
                const Vec2 b = sample(course, move->getCurrentPointIdx() + 1);
                const float along = std::atan2(-(b.y - a.y), b.x - a.x) * 180.0f / static_cast<float>(M_PI);
                EXPECT_NEAR(o->getRotation(), -along, 0.01f);
            }
            // Over the top the object hangs head down, whichever way it runs.
            if (!last && std::fabs(sample(course, 24).x - o->getPosition().x) < 3 &&
                o->getPosition().y < 150) {
                sawUpsideDown = true;
                EXPECT_NEAR(std::fabs(o->getRotation()), 180.0f, 10.0f);
            }
        }
        EXPECT_TRUE(sawUpsideDown);
        EXPECT_TRUE(near(o->getPosition(), c.leaves)) << o->getPosition().x << "," << o->getPosition().y;
        EXPECT_EQ(o->getRotation(), 0.0f);
        EXPECT_FALSE(o->isMovementLoopAuto());
        EXPECT_EQ(move->getReverseMove(), c.fromExit);
        // Once let go, the move does nothing more.
        const Vec2 left = o->getPosition();
        move->update(kFrame);
        EXPECT_EQ(o->getPosition(), left);
    }
}

TEST_F(LoopMove, RunningThroughItselfTheObjectMustHoldItsDirection) {
    OthersLoopCourse* course = loop(false);
    rimo::Object* o = runner(1, Vec2(4, 300), Vec2(10, 300));
    ASSERT_NE(o, nullptr);
    o->getObjectMovement()->setMoveVelocity(Vec2(6, 0));
    ASSERT_TRUE(enters(course, o, false));
    ObjectLoopMove* move = o->getObjectLoopMove();
    move->startMove(course, false);
    EXPECT_FALSE(move->getMovingAuto());
    EXPECT_FALSE(o->isMovementLoopAuto());

    // Holding right (6, or 3 and 9) the run goes on; with the movement at half its entry speed, so is the
    // run.
    const int held[] = {6, 3, 9, 6};
    for (int f = 0; f < 4; ++f) {
        o->setInputDirectionId(held[f]);
        o->getObjectMovement()->setMoveVelocity(Vec2(f < 2 ? 6 : 3, 0));
        move->update(kFrame);
        EXPECT_TRUE(move->getMoving());
    }
    EXPECT_NEAR(move->getMoveDist(), 6 + 6 + 3 + 3, 1e-3);
    // Run on into the circle, then let go of the key: the object drops where it is, upright again, and
    // (with normal acceleration) stopped.
    o->getObjectMovement()->setMoveVelocity(Vec2(6, 0));
    o->setInputDirectionId(6);
    while (move->getMoveDist() < course->getLength() / 2)
        move->update(kFrame);
    o->setInputDirectionId(-1);
    move->update(kFrame);
    const Vec2 dropped = o->getPosition();
    EXPECT_FALSE(move->getMoving());
    EXPECT_EQ(o->getRotation(), 0.0f);
    EXPECT_EQ(o->getObjectMovement()->getMoveVelocity(), Vec2::ZERO);
    EXPECT_LT(offTrack(course, move->getCurrentPointIdx(), dropped), 0.05f);
    EXPECT_LT(dropped.y, 250.0f); // up in the circle, not at either end

    // Holding the other way lets go as well.
    rimo::Object* other = runner(1, Vec2(4, 300), Vec2(10, 300));
    other->getObjectMovement()->setMoveVelocity(Vec2(6, 0));
    ASSERT_TRUE(enters(course, other, false));
    other->getObjectLoopMove()->startMove(course, false);
    other->setInputDirectionId(4);
    other->getObjectLoopMove()->update(kFrame);
    EXPECT_FALSE(other->getObjectLoopMove()->getMoving());
}

TEST_F(LoopMove, AnAutomaticLoopStopsTheObjectsOwnMovement) {
    OthersLoopCourse* course = loop(true);
    rimo::Object* o = runner(2, Vec2(4, 300), Vec2(10, 300));
    ASSERT_TRUE(enters(course, o, false));
    o->getObjectLoopMove()->startMove(course, false);
    rimo::ObjectMovement* movement = o->getObjectMovement();
    movement->setMoveVelocity(Vec2(5, 0));
    movement->update(kFrame);
    EXPECT_EQ(movement->getMoveX(), 0.0f);
    EXPECT_EQ(movement->getMoveY(), 0.0f);
    EXPECT_EQ(movement->getVertVelocity(), Vec2::ZERO);
}

TEST_F(LoopMove, AnAutomaticLoopKeepsThePictureAndPlaysTheLastMotionAskedForAtTheEnd) {
    OthersLoopCourse* course = loop(true);
    rimo::Object* o = runner(2, Vec2(4, 300), Vec2(10, 300));
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->getPlayer(), nullptr);
    o->getObjectMovement()->setMoveVelocity(Vec2(6, 0));
    const int walking = o->getShownMotionId();
    ASSERT_EQ(walking, 2);
    ObjectLoopMove* move = o->getObjectLoopMove();
    move->startMove(course, false);
    // The walker's turn shows its stand motion (1): asked for on the loop, it waits.
    o->playAction(2, -1, -1);
    EXPECT_EQ(o->getShownMotionId(), walking);
    for (int f = 0; f < 1000 && move->getMoving(); ++f) move->update(kFrame);
    ASSERT_FALSE(move->getMoving());
    EXPECT_EQ(o->getShownMotionId(), 1);
}

TEST_F(LoopMove, AnAutomaticLoopHoldsTheMoveKeysOfEveryMoveType) {
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    // The first key press hands the keyboard to the player.
    play->pressKey(play->frame() + 1, GLFW_KEY_DOWN);
    play->releaseKey(play->frame() + 2, GLFW_KEY_DOWN);
    play->step(20);
    const Vec2 ground = play->position(player);
    for (int moveType : {0, 1, 2}) {
        SCOPED_TRACE(moveType);
        player->getObjectData()->setMoveType(rimo::data::ObjectData::EnumMoveType(moveType));
        // Down and left: down and left for the normal move, backward and a left turn for tank and car.
        play->pressKey(play->frame() + 1, GLFW_KEY_DOWN);
        play->pressKey(play->frame() + 1, GLFW_KEY_LEFT);
        play->step();
        EXPECT_EQ(player->getInputDirectionId(), 1);
        // The layer would keep its loop for as long as the run.
        cocos2d::RefPtr<OthersLoopCourse> course = loop(true);
        player->getObjectLoopMove()->startMove(course.get(), false);
        play->step();
        EXPECT_EQ(player->getInputDirectionId(), -1);
        player->getObjectLoopMove()->finishMove();
        play->releaseKey(play->frame() + 1, GLFW_KEY_DOWN);
        play->releaseKey(play->frame() + 1, GLFW_KEY_LEFT);
        player->setPosition(ground);
        play->step(20);
    }
}
