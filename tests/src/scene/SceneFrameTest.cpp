#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "scene/TextWindows.h"

using cocos2d::Vec2;
using rimo::Scene;

namespace {

std::vector<std::string>* s_calls = nullptr;
// Runs once, inside the next recorded update.
std::function<void()> s_duringUpdate;

// An object that records its frame calls, made through the creator hook for placed parts.
class RecordingObject : public rimo::Object {
public:
    static rimo::Object* create(rimo::SceneLayer* layer, rimo::data::ScenePartObjectData* part, int objectId) {
        auto* object = new RecordingObject();
        if (!object->initWithSceneDataAndScenePartObjectData(layer, part, objectId)) {
            delete object;
            return nullptr;
        }
        object->autorelease();
        return object;
    }
    void update(float dt) override {
        record("update");
        if (auto task = std::move(s_duringUpdate)) {
            s_duringUpdate = nullptr;
            task();
        }
        rimo::Object::update(dt);
    }
    void lateUpdate(float dt) override {
        record("late");
        rimo::Object::lateUpdate(dt);
    }

private:
    void record(const char* what) {
        const char* name = getScenePartObjectData() ? getScenePartObjectData()->getName() : "made";
        if (s_calls) s_calls->push_back(std::string(what) + " " + name);
    }
};

} // namespace

class SceneFrame : public SceneFixture {
protected:
    void SetUp() override {
        s_calls = &calls;
        rimo::Object::setCreateWithSceneDataAndScenePartObjectData(&RecordingObject::create);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        rimo::Object::setCreateWithSceneDataAndScenePartObjectData(
            &rimo::Object::_createWithSceneDataAndScenePartObjectData);
        s_calls = nullptr;
        s_duringUpdate = nullptr;
    }
    std::vector<std::string> calls;
};

// Scene layers from the back, each in its update order, then the menu layers; the late updates after all
// of them, in the same order.
TEST_F(SceneFrame, LayersUpdateFromTheBackThenMenusThenLateUpdates) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    calls.clear();
    play->step();
    const std::vector<std::string> expected = {
        "update Crate B", "update Hero",    "update Crate A", "update Coin A", "update Badge",
        "late Crate B",   "late Hero",      "late Crate A",   "late Coin A",   "late Badge",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(SceneFrame, ASceneWaitPausesTheWorldUntilItRunsOut) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    struct Case {
        int wait300;
        int pausedFrames;
    };
    // 5 per frame: a wait of 300 pauses 59 frames and the 60th runs; 3 runs out in the first frame.
    for (const Case& c : {Case{300, 59}, Case{3, 0}, Case{10, 1}}) {
        SCOPED_TRACE(c.wait300);
        scene->setWaitDuration300(c.wait300);
        int paused = 0;
        for (int i = 0; i < 100; ++i) {
            calls.clear();
            play->step();
            if (!calls.empty()) break;
            ++paused;
        }
        EXPECT_EQ(paused, c.pausedFrames);
        EXPECT_EQ(scene->getWaitDuration300(), 0);
    }
    // A negative wait lasts until it is cleared; the scene's time still runs.
    scene->setWaitDuration300(-1);
    const float elapsed = scene->getElapsedTime();
    calls.clear();
    play->step(20);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), elapsed + 20.0f / 60.0f);
    scene->setWaitDuration300(0);
    play->step();
    EXPECT_FALSE(calls.empty());
}

namespace {

// Text windows holding one window that stops the whole game for its first few updates, as a message shown
// for a while does; they count the frame time they are given.
class StoppingWindows : public rimo::TextWindows {
public:
    bool getObjectStop() const override { return false; }
    bool getGameStop() const override { return updates < stopUpdates; }
    void update(float dt) override {
        seen += dt;
        ++updates;
    }
    void addObjectParameterGui(rimo::Object*) override {}
    void addActionCommandMessageGui(rimo::Object*, rimo::Object*, rimo::data::ObjectCommandMessageShowData*) override {}
    void addActionCommandScrollMessageGui(rimo::Object*, rimo::Object*,
                                          rimo::data::ObjectCommandScrollMessageShowData*) override {}
    void removeGui(rimo::Object*) override {}
    void clearGui(Scene*) override {}

    int stopUpdates = 6;
    int updates = 0;
    float seen = 0.0f;
};

} // namespace

// While the game is stopped the world has no time: a scene wait does not run down and timers stand, but
// the scene's clock and the windows go on with the frame's time, also in the paused frames of a wait (the
// window that stops the game must be able to close, or game and wait would hold each other for good).
TEST_F(SceneFrame, AGameStopHoldsTheWaitAndTheTimersButNotTheClockOrTheWindows) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    rimo::data::PlayVariableData* timed = play->findObject("Hero")->getPlayObjectData()->getVariableData(rimo::data::HPId);
    ASSERT_NE(timed, nullptr);
    scene->startVariableTimer(timed, true, 0.0);
    scene->setWaitDuration300(30);
    StoppingWindows windows;
    struct Installed {
        rimo::TextWindows* kept = rimo::TextWindows::getCurrent();
        ~Installed() { rimo::TextWindows::setCurrent(kept); }
    } installed;
    rimo::TextWindows::setCurrent(&windows);
    const float elapsed = scene->getElapsedTime();
    calls.clear();
    play->step(6);
    EXPECT_EQ(windows.updates, 6);
    EXPECT_NEAR(windows.seen, 6.0f / 60.0f, 1e-5);
    EXPECT_EQ(scene->getWaitDuration300(), 30);
    EXPECT_EQ(timed->getValue(), 0.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_NEAR(scene->getElapsedTime(), elapsed + 6.0f / 60.0f, 1e-5);

    // The window has closed: the wait runs out in six frames (5 a frame), then objects and timers move.
    play->step(5);
    EXPECT_EQ(scene->getWaitDuration300(), 5);
    EXPECT_TRUE(calls.empty());
    play->step();
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_FALSE(calls.empty());
    EXPECT_NEAR(timed->getValue(), 1.0 / 60.0, 1e-6);
}

TEST_F(SceneFrame, AnObjectWaitSkipsOnlyItsOwnUpdate) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* hero = play->findObject("Hero");
    hero->setWaitDuration300(10);
    const double duration = hero->getDuration();
    play->step();
    EXPECT_EQ(hero->getWaitDuration300(), 5);
    EXPECT_EQ(hero->getDuration(), duration);
    play->step();
    EXPECT_EQ(hero->getWaitDuration300(), 0);
    EXPECT_NEAR(hero->getDuration(), duration + 1.0 / 60.0, 1e-6);

    // A disabled object does nothing at all.
    hero->setDisabled(true);
    play->step(3);
    EXPECT_NEAR(hero->getDuration(), duration + 1.0 / 60.0, 1e-6);
}

TEST_F(SceneFrame, PositionAndScaleAreMirroredAndGameWritesTakeOver) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* hero = play->findObject("Hero");
    EXPECT_EQ(play->objectVariable(hero, rimo::data::XId), 50.0);
    EXPECT_EQ(play->objectVariable(hero, rimo::data::YId), 60.0);
    EXPECT_EQ(play->objectVariable(hero, rimo::data::ScalingXId), 100.0);

    // A game write of 100 to variable 9 is the object's x in the same frame.
    hero->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(100.0);
    hero->getPlayObjectData()->getVariableData(rimo::data::ScalingYId)->setValue(50.0);
    play->step();
    EXPECT_EQ(play->position(hero), Vec2(100.0f, 60.0f));
    EXPECT_EQ(play->objectVariable(hero, rimo::data::XId), 100.0);
    EXPECT_EQ(play->objectVariable(hero, rimo::data::ScalingYId), 50.0);
    // Velocity is the display move of the frame, read before the written position is taken.
    EXPECT_EQ(play->objectVariable(hero, rimo::data::VelocityXId), 0.0);
}

TEST_F(SceneFrame, AnObjectMadeDuringTheUpdatesIsUpdatedInTheSameFrame) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* back = scene->getSceneLayer(2);
    // The first update of the frame makes a second crate from the back layer's part, as a command would.
    rimo::data::ScenePartObjectData* part = play->findObject("Crate B")->getScenePartObjectData();
    s_duringUpdate = [scene, back, part]() {
        rimo::Object* made = rimo::Object::createWithSceneDataAndScenePartObjectData(back, part, -1);
        made->initialize(scene, back);
        back->addObject(made);
    };
    calls.clear();
    play->step();
    const std::vector<std::string> expected = {"update Crate B", "update Hero", "update Crate B",
                                               "update Crate A", "update Coin A", "update Badge"};
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6), expected);
    EXPECT_EQ(back->getObjectList()->count(), 3);
}
