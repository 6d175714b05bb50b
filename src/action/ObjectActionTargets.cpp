// Command targets: the running objects a command or condition names, looked up in the acting object's
// scene. A negative layer type means the kind of the acting object's layer; 2 means scene and menu layers.
#include <cmath>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// An object that is null or not on a layer counts as being on a scene layer, so a negative type
// still gives a usable kind.
SceneLayer::EnumType layerTypeOf(Object* object, int type) {
    if (type >= 0) return static_cast<SceneLayer::EnumType>(type);
    return object && object->getSceneLayer() ? object->getSceneLayer()->getType() : SceneLayer::kTypeScene;
}

} // namespace

// Matches on the type id in the object data, not the instance id. The result is a new array, empty
// rather than null when there is no scene, so callers can loop over it directly.
__Array* ObjectAction::getTargetObjectById(int objectId, int type) const {
    auto* result = __Array::create();
    Scene* scene = getScene();
    if (!scene) return result;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layerTypeOf(_object, type)), item) {
        if (static_cast<int>(static_cast<Object*>(item)->getObjectData()->getId()) == objectId) result->addObject(item);
    }
    return result;
}

// The first match wins. Scene and menu layers count instance ids apart, so with type 2 two objects
// may share an id; pass a single layer kind where that matters.
Object* ObjectAction::getTargetObjectInstanceId(int instanceId, int type) const {
    Scene* scene = getScene();
    if (!scene) return nullptr;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layerTypeOf(_object, type)), item) {
        if (static_cast<Object*>(item)->getInstanceId() == instanceId) return static_cast<Object*>(item);
    }
    return nullptr;
}

// A negative id from the play data means no single instance is known, and missing play data is
// treated the same way.
Object* ObjectAction::getSingleInstance(int objectId, int type) const {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    const int single = play ? play->getSingleInstanceId(objectId) : -1;
    return single < 0 ? nullptr : getTargetObjectInstanceId(single, type);
}

// The locks are looked up by the acting object's instance id, so without an acting object the list
// is empty.
__Array* ObjectAction::getTargetObjectLocked(int type) const {
    Scene* scene = getScene();
    if (!scene || !_object) return __Array::create();
    return scene->getObjectAllLocked(_object->getInstanceId(), layerTypeOf(_object, type));
}

// Id -2 is settled first, without needing a scene; other negative ids give an empty list. For a
// type, qualifier -1 picks the single instance, -2 keeps all instances and n >= 0 keeps the
// instance with that id: type 5 with qualifier 3 yields instance 3 if it is of type 5.
__Array* ObjectAction::getTargetObjects(int objectId, int qualifier, int type) const {
    auto* result = __Array::create();
    if (objectId == -2) {
        if (_object) result->addObject(_object);
        return result;
    }
    if (objectId < 0) return result;
    if (qualifier == -1) {
        if (Object* single = getSingleInstance(objectId, type)) result->addObject(single);
        return result;
    }
    Ref* item = nullptr;
    CCARRAY_FOREACH(getTargetObjectById(objectId, type), item) {
        if (qualifier == -2 || static_cast<Object*>(item)->getInstanceId() == qualifier) result->addObject(item);
    }
    return result;
}

// Group -1 accepts objects of any group, so the result is then all objects of the chosen layer
// kind.
__Array* ObjectAction::getTargetObjectByGroup(int group, int type) const {
    auto* result = __Array::create();
    Scene* scene = getScene();
    if (!scene) return result;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layerTypeOf(_object, type)), item) {
        if (group == -1 || static_cast<int>(static_cast<Object*>(item)->getObjectData()->getGroup()) == group) {
            result->addObject(item);
        }
    }
    return result;
}

// The types are 0 by group, 1 by object, 2 by wall contact and 3 by lock; others give an empty
// list. The lookups by group, object and lock stay in the acting object's layer kind.
__Array* ObjectAction::getTargetObjectsByTargetting(int targettingType, int group, int objectId, int qualifier,
                                                    int excludeGroupBits, bool ownInstance) const {
    switch (targettingType) {
    case 0: return getTargetObjectByGroup(group, -1);
    case 1: {
        if (qualifier < -2) return __Array::create();
        // The acting object is looked up again through the scene instead of being added directly,
        // so it is returned only while the scene still lists it.
        if (ownInstance && objectId == -2 && qualifier == -1) {
            auto* result = __Array::create();
            if (_object) {
                if (Object* own = getTargetObjectInstanceId(_object->getInstanceId(), -1)) result->addObject(own);
            }
            return result;
        }
        // The acting object itself is not named by id -2 here: only a type's instances are.
        if (objectId < 0) return __Array::create();
        return getTargetObjects(objectId, qualifier, -1);
    }
    case 2: {
        auto* result = __Array::create();
        if (!_object) return result;
        // The contact list must be brought up to date before it is read, or the loop would work on
        // earlier contacts.
        _object->updateCollisionWallWallList();
        Ref* item = nullptr;
        CCARRAY_FOREACH(_object->getCollisionWallWallList(), item) {
            const int bit = static_cast<Object*>(item)->getObjectData()->getGroupBit();
            // A single shared bit excludes an object: with a mask of 6, group bit 4 is dropped (4
            // & 6 = 4) and group bit 8 is kept.
            if ((bit & excludeGroupBits) == 0) result->addObject(item);
        }
        return result;
    }
    case 3: return getTargetObjectLocked(-1);
    default: return __Array::create();
    }
}

} // namespace rimo
