/*
 * Holds the scene's current gravity vector and water value, each with an optional time limit after
 * which the default returns. Scene steps both, together with the game speed, and its getters at
 * the end hand out the current values, or neutral ones when the object behind them is absent. A
 * negative limit marks a change as permanent, and setting a change restarts its elapsed count.
 */
#include "scene/SceneGravity.h"

#include <cmath>
#include <new>

#include "geometry/Helpers.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

namespace {

int elapsedOf(float dt) {
    // Whole units only: a frame of 0.018 s gives 5.4 and counts as 5.
    return static_cast<int>(std::trunc(dt * 300.0f));
}

} // namespace

SceneGravity* SceneGravity::create(data::SceneData* sceneData, PhysicsWorld* world) {
    auto* ret = new (std::nothrow) SceneGravity();
    if (ret && ret->init(sceneData, world)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool SceneGravity::init(data::SceneData* sceneData, PhysicsWorld* world) {
    if (!sceneData) return false;
    _world = world;
    // Stored before the steps below because applyToPhysics reads the strength back from it.
    setSceneData(sceneData);
    setTimerRotation(TimerFloat::create(0.0f));
    setRotation(static_cast<float>(sceneData->getGravityDirection()));
    setGravity(getVectorFromDegree(getRotation()) * static_cast<float>(sceneData->getGravityAccel()));
    setDuration300(-1);
    _elapsed300 = 0;
    applyToPhysics(getRotation());
    return getTimerRotation() != nullptr;
}

void SceneGravity::applyToPhysics(float direction) {
    // A scene strength of 0.5 gives the world a vector of length 24, whatever percent the objects'
    // gravity is set to.
    if (_world)
        _world->setGravity(getVectorFromDegree(direction) * static_cast<float>(getSceneData()->getGravityAccel() * 48.0));
}

void SceneGravity::set(float percent, float direction, int duration300, bool unlimited, bool applyPhysics) {
    setRotation(direction);
    const float factor = percent * 0.01f;
    // With a strength of 0.5, 50 percent gives a vector of length 0.25.
    setGravity(getVectorFromDegree(direction) * static_cast<float>(getSceneData()->getGravityAccel() * factor));
    setDuration300(unlimited ? -1 : duration300);
    _elapsed300 = 0;
    if (applyPhysics) applyToPhysics(direction);
}

void SceneGravity::update(float dt) {
    // Used without a null test because init fails when the timer could not be made.
    TimerFloat* timer = getTimerRotation();
    if (timer->getState() != EventTimer::kStateIdle) {
        timer->update(dt);
        setRotation(timer->getValue());
        setGravity(getVectorFromDegree(getRotation()) * static_cast<float>(getSceneData()->getGravityAccel()));
        // A running rotation takes over from a timed change: with the limit lifted the block below
        // does not run, and the direction reached stays. The strength is the scene's full one, so
        // a percent set earlier no longer counts.
        setDuration300(-1);
        _elapsed300 = 0;
    }
    if (getDuration300() >= 0) {
        _elapsed300 += elapsedOf(dt);
        if (_elapsed300 >= getDuration300())
            set(100.0f, static_cast<float>(getSceneData()->getGravityDirection()), 0, true, true);
    }
}

SceneWater* SceneWater::create(data::SceneData* sceneData) {
    auto* ret = new (std::nothrow) SceneWater();
    if (ret && ret->init(sceneData)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool SceneWater::init(data::SceneData* sceneData) {
    setSecenData(sceneData);
    setWater(0.0f);
    setDuration300(-1);
    _elapsed300 = 0;
    return true;
}

void SceneWater::set(float water, int duration300, bool unlimited) {
    setWater(water);
    // A limited duration of 0 ends at the next update, since 0 elapsed already reaches it.
    setDuration300(unlimited ? -1 : duration300);
    _elapsed300 = 0;
}

void SceneWater::update(float dt) {
    if (getDuration300() < 0) return;
    _elapsed300 += elapsedOf(dt);
    if (_elapsed300 >= getDuration300()) {
        setWater(0.0f);
        setDuration300(-1);
        _elapsed300 = 0;
    }
}

void Scene::updateGravityAndSpeed(float t) {
    // The frame passes a t of 0 while the game is stopped, so the limits stand still then.
    if (SceneGravity* gravity = getSceneGravity()) gravity->update(t);
    if (SceneWater* water = getSceneWater()) water->update(t);
    if (SceneGameSpeed* speed = getSceneGameSpeed()) speed->update(t);
}

Vec2 Scene::getGravityVector() const {
    SceneGravity* gravity = getSceneGravity();
    // Without a gravity object the answer is one unit straight down.
    return gravity ? gravity->getGravity() : Vec2(0.0f, -1.0f);
}

float Scene::getWaterValue() const {
    SceneWater* water = getSceneWater();
    return water ? water->getWater() : 0.0f;
}

float Scene::getGameSpeedTimeScale(int type, const Object* object) const {
    SceneGameSpeed* speed = getSceneGameSpeed();
    // The number is not checked: one that equals no entry's type yields 1.0.
    return speed ? speed->getTimeScale(static_cast<SceneGameSpeed::Type>(type), object) : 1.0f;
}

} // namespace rimo
