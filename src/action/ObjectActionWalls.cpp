// Link conditions on what stopped or shows the owner: another object's wall touched (4) or not (23), objects
// out of the camera's view (13), and an object found in one of the owner's viewport lights (10).
//
// The wall conditions walk the owner's wall-object lists of its last wall correction, side by side in the
// order up (bit 1), left (2), right (4), down (8). Object ids: -1 none, -2 the owner, -3 every object other
// than the owner, otherwise an object type id. The filters matchWallTouchedObject and matchNoWallTouchedObject
// are the lambdas that the two wall conditions hand to anyWallObject.
#include "action/ObjectAction.h"
#include "object/Object.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Calls accept on the objects of the sides in bits, in side order, until it answers true.
template <typename F> bool anyWallObject(Object* owner, int bits, F&& accept) {
    const std::pair<int, __Array*> sides[] = {{1, owner->getUpWallObjectList()},
                                              {2, owner->getLeftWallObjectList()},
                                              {4, owner->getRightWallObjectList()},
                                              {8, owner->getDownWallObjectList()}};
    for (const auto& side : sides) {
        if (!(bits & side.first) || !side.second) continue;
        Ref* item = nullptr;
        CCARRAY_FOREACH(side.second, item) {
            auto* object = dynamic_cast<Object*>(item);
            if (!object) break;
            if (accept(object)) return true;
        }
    }
    return false;
}

int groupOf(const Object* object) {
    return object->getObjectData() ? object->getObjectData()->getGroup() : -1;
}

int typeOf(const Object* object) {
    return object->getObjectData() ? object->getObjectData()->getId() : -1;
}

} // namespace

bool ObjectAction::checkLinkConditionObjectWallTouched(data::ObjectActionLinkConditionObjectWallTouchedData* c) {
    if (!c || !_object) return false;
    return anyWallObject(_object, c->getWallBit(), [&](Object* x) {
        switch (c->getObjectType()) {
        case 0: return c->getObjectGroup() == -1 || groupOf(x) == c->getObjectGroup();
        case 1:
            if (c->getObjectId() == -2) return x == _object;
            if (c->getObjectId() == -3) return x != _object;
            return typeOf(x) == c->getObjectId();
        default: return false;
        }
    });
}

bool ObjectAction::checkLinkConditionNoObjectWallTouched(data::ObjectActionLinkConditionNoObjectWallTouchedData* c) {
    if (!c || !_object) return false;
    return !anyWallObject(_object, c->getWallBit(), [&](Object* x) {
        switch (c->getObjectType()) {
        case 0:
            switch (c->getObjectTypeByType()) {
            case 0: return true;
            case 1: return groupOf(x) == 0;
            case 2: return groupOf(x) == 1;
            default: return false;
            }
        case 1:
            if (c->getObjectId() == -2) return false;
            if (c->getObjectId() == -3) return true;
            return typeOf(x) == c->getObjectId();
        case 2: return true;
        default: return false;
        }
    });
}

bool ObjectAction::checkLinkConditionCameraOutOfRange(data::ObjectActionLinkConditionCameraOutOfRangeData* c) {
    Scene* scene = getScene();
    SceneLayer* layer = getSceneLayer();
    Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!c || !_object || !camera || !layer) return false;
    const float margin = c->getDistanceFlag() ? static_cast<float>(c->getDistance()) : 0.0f;
    auto inView = [&](Object* object) {
        return camera->isPositionScreenWithinCamera(Rect(object->getPosition(), object->getContentSize()),
                                                    Vec2(margin, margin));
    };
    const int id = c->getObjectId();
    if (id == -2) return !inView(_object);
    // Type id 0 and ids below -3 name nothing: the condition fails, like -1.
    if (id != -3 && id <= 0) return false;
    bool any = false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layer->getType()), item) {
        auto* object = dynamic_cast<Object*>(item);
        if (!object) break;
        if (object == _object || (id > 0 && typeOf(object) != id)) continue;
        if (inView(object)) return false;
        any = true;
    }
    return any;
}

bool ObjectAction::checkLinkConditionObjectFound(data::ObjectActionLinkConditionObjectFoundData* c) {
    Scene* scene = getScene();
    SceneLayer* layer = getSceneLayer();
    if (!c || !_object || !scene || !layer || c->getViewportId() < 0) return false;
    ViewportLightSprite* light = ViewportLight::findSprite(_object, c->getViewportId());
    data::ObjectViewportLightSettingData* setting = light ? light->getObjectViewportLightSettingData() : nullptr;
    if (!setting || !setting->getViewport()) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layer->getType()), item) {
        auto* x = dynamic_cast<Object*>(item);
        if (!x) break;
        bool candidate = false;
        switch (c->getObjectType()) {
        case 0: candidate = x != _object && (c->getObjectGroup() == -1 || groupOf(x) == c->getObjectGroup()); break;
        case 1:
            if (c->getObjectId() == -3) candidate = x != _object;
            else if (c->getObjectId() == -2) candidate = x == _object;
            else candidate = c->getObjectId() >= 0 && typeOf(x) == c->getObjectId();
            break;
        default: break;
        }
        if (candidate && light->intersects(x)) return true;
    }
    return false;
}

} // namespace rimo
