// The scene's variable timers: one per variable that the timer command turned into a stopwatch, advanced
// once per full frame of the scene (a scene wait or a game stop halts them all).
#include "object/Object.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

namespace {

SceneVariableTimer* findTimer(__Array* timers, const data::PlayVariableData* variable) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(timers, item) {
        auto* timer = static_cast<SceneVariableTimer*>(item);
        if (timer->getVariableData() == variable) return timer;
    }
    return nullptr;
}

} // namespace

void Scene::startVariableTimer(data::PlayVariableData* variable, bool countUp, double value) {
    if (!variable) return;
    const auto type = countUp ? SceneVariableTimer::kCountTypeUp : SceneVariableTimer::kCountTypeDown;
    if (SceneVariableTimer* timer = findTimer(getVariableTimerList(), variable)) {
        if (timer->getCountType() == type) {
            timer->end();
            timer->start(value);
        } else {
            // The timer turns round and goes on from where it stands.
            timer->setCountType(type);
        }
        return;
    }
    SceneVariableTimer* timer = SceneVariableTimer::create(variable, type);
    if (!timer) return;
    getVariableTimerList()->addObject(timer);
    timer->start(value);
}

void Scene::endVariableTimer(data::PlayVariableData* variable) {
    SceneVariableTimer* timer = findTimer(getVariableTimerList(), variable);
    if (!timer) return;
    timer->end();
    getVariableTimerList()->removeObject(timer);
}

void Scene::removeObjectVariableTimer(Object* object) {
    data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    if (!play || !play->getVariableList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(play->getVariableList(), element) {
        auto* variable = static_cast<data::PlayVariableData*>(element->getObject());
        if (SceneVariableTimer* timer = findTimer(getVariableTimerList(), variable))
            getVariableTimerList()->removeObject(timer);
    }
}

void Scene::updateVariableTimer(float dt) {
    // A timer may not add or drop timers, but hold the list for the walk all the same.
    __Array* timers = getVariableTimerList();
    if (!timers) return;
    timers->retain();
    Ref* item = nullptr;
    CCARRAY_FOREACH(timers, item) {
        static_cast<SceneVariableTimer*>(item)->update(dt);
    }
    timers->release();
}

} // namespace rimo
