#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"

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
