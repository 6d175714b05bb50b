/*
 * Keeps a list of timed speed changes and answers which factor applies to an object or another
 * kind of target. Setting a change removes the entry with an equal target and appends the new one,
 * so list order is age order and the lookup walks it backwards. The frame step advances the
 * entries' clocks and drops those that ran out, after which an older entry that still lasts takes
 * effect again.
 */
#include "scene/SceneGameSpeed.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "object/Object.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

namespace {

int elapsedOf(float dt) {
    // Fractions are dropped on each call, not carried over: a frame of 0.016 s gives 4.8 and
    // counts as 4. A dt of 0 leaves the clock standing.
    return static_cast<int>(std::trunc(dt * 300.0f));
}

// A duration that no int holds (or not a number) counts as unlimited.
int durationOf(float duration300) {
    // As a float, 2147483647 rounds up to 2147483648, the first value outside int, hence the >=;
    // the cast below would be undefined for it.
    if (!std::isfinite(duration300) || duration300 >= 2147483647.0f || duration300 < -2147483647.0f) return -1;
    return static_cast<int>(duration300);
}

} // namespace

bool GameSpeed::update(float dt) {
    if (_duration300 == -1) return true;
    _duration += elapsedOf(dt);
    if (_duration >= _duration300) {
        _timeScale = 1.0f;
        _duration300 = -1;
        _duration = 0;
        return false;
    }
    return true;
}

void GameSpeed::set(float percent) {
    _timeScale = percent * 0.01f;
    // The duration limit stays as it was but its clock restarts, so a timed change gets its full
    // time again.
    _duration = 0;
}

void GameSpeed::set(float percent, float duration300) {
    _timeScale = percent * 0.01f;
    _duration300 = durationOf(duration300);
    _duration = 0;
}

bool SceneGameSpeed::Target::operator==(const Target& other) const {
    if (type != other.type || targettingType != other.targettingType || objectGroup != other.objectGroup ||
        objectId != other.objectId)
        return false;
    if (!objectList || !other.objectList) return !objectList && !other.objectList;
    return objectList->isEqualToArray(other.objectList.get());
}

bool SceneGameSpeed::Target::matches(const Object* object) const {
    // Tested before the null check, so this kind applies even when no object is given.
    if (targettingType == 4) return true;
    if (!object || !object->getObjectData()) return false;
    switch (targettingType) {
    case 0:
        return static_cast<int>(object->getObjectData()->getGroup()) == objectGroup;
    case 1:
        return static_cast<int>(object->getObjectData()->getId()) == objectId;
    case 2:
    case 3: {
        if (!objectList) return false;
        Ref* item = nullptr;
        CCARRAY_FOREACH(objectList.get(), item) {
            if (static_cast<Object*>(item)->getId() == object->getId()) return true;
        }
        return false;
    }
    default:
        return false;
    }
}

SceneGameSpeed* SceneGameSpeed::create(data::SceneData* sceneData) {
    auto* ret = new (std::nothrow) SceneGameSpeed();
    if (ret && ret->init(sceneData)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool SceneGameSpeed::init(data::SceneData* /*sceneData*/) {
    _entries.reserve(10);
    return true;
}

void SceneGameSpeed::set(Type type, int targettingType, int objectGroup, int objectId, RefPtr<__Array> objectList,
                         float percent, float duration300) {
    Target target;
    target.type = type;
    target.targettingType = targettingType;
    target.objectGroup = objectGroup;
    target.objectId = objectId;
    target.objectList = objectList;
    GameSpeed speed;
    speed.set(percent, duration300);
    set(target, speed);
}

void SceneGameSpeed::set(const Target& target, const GameSpeed& speed) {
    auto found = find(target);
    if (found != _entries.end()) _entries.erase(found);
    _entries.push_back(Data{target, speed});
}

void SceneGameSpeed::set(Type type, float percent, float duration300) {
    set(type, -1, -1, -1, nullptr, percent, duration300);
}

std::vector<SceneGameSpeed::Data>::iterator SceneGameSpeed::find(const Target& target) {
    return std::find_if(_entries.begin(), _entries.end(), [&](const Data& d) { return d.target == target; });
}

float SceneGameSpeed::getTimeScale(Type type, const Object* object) const {
    // Objects stand still while a GUI item stops them.
    if (type == kTypeObject && TextWindows::objectsStopped()) return 0.0f;
    // Example: all objects are set to 50 percent, then group 2 to 200. Group 2 gets 2.0 and the
    // others 0.5. Setting all objects again makes that entry the newest, and it then decides for
    // group 2 as well.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->target.type != type) continue;
        if (type == kTypeObject && !it->target.matches(object)) continue;
        return it->speed.getTimeScale();
    }
    return 1.0f;
}

void SceneGameSpeed::removeObject(Object* object) {
    for (Data& d : _entries) {
        // An entry whose list becomes empty stays until its time is up, but matches nothing.
        if (d.target.objectList) d.target.objectList->removeObject(object);
    }
}

void SceneGameSpeed::update(float dt) {
    std::vector<bool> ended;
    ended.reserve(_entries.size());
    // Each clock is advanced once and its answer kept: a finished change resets itself to
    // unlimited, so asking it again would say that it still lasts.
    for (Data& d : _entries) ended.push_back(!d.speed.update(dt));
    size_t kept = 0;
    for (size_t k = 0; k < _entries.size(); ++k) {
        // Survivors move down in their old order, which getTimeScale relies on to find the newest.
        if (!ended[k]) _entries[kept++] = _entries[k];
    }
    _entries.resize(kept);
}

} // namespace rimo
