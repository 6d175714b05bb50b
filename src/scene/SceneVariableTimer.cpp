/*
 * Moves a play variable up or down by frame time. _elapsed is both clock and running flag: start
 * sets it to 0, end makes it negative, and update does nothing while it is negative. start and
 * update need the non-null variable that init asks for.
 */
#include "scene/SceneVariableTimer.h"

namespace rimo {

SceneVariableTimer* SceneVariableTimer::create(data::PlayVariableData* variable, EnumCountType countType) {
    return data::finishCreate(new (std::nothrow) SceneVariableTimer(),
                              [&](SceneVariableTimer* timer) { return timer->init(variable, countType); });
}

bool SceneVariableTimer::init(data::PlayVariableData* variable, EnumCountType countType) {
    setCountType(countType);
    setVariableData(variable);
    return variable != nullptr;
}

void SceneVariableTimer::start(double value) {
    getVariableData()->setValue(value);
    _elapsed = 0.0f;
}

void SceneVariableTimer::end() {
    _elapsed = -1.0f;
}

void SceneVariableTimer::update(float dt) {
    if (_elapsed < 0.0f) return;
    data::PlayVariableData* variable = getVariableData();
    double v = variable->getValue();
    _elapsed += dt;
    switch (getCountType()) {
    case kCountTypeUp:
        v += dt;
        break;
    case kCountTypeDown:
        v -= dt;
        // With 0.01 left, a step of 0.016 lands on 0, not -0.006.
        if (v < 0.0) v = 0.0;
        break;
    default:
        break;
    }
    // A read-only variable keeps its value (setValue refuses it) while the timer goes on.
    variable->setValue(v);
}

} // namespace rimo
