// The lock command: the acting object selects the objects it touches, sees on screen or hit with its
// attack (all objects of its layer kind when no source is chosen), filters them by group or type and by
// a switch or variable of their own, and locks them. A locked object keeps the locker's instance id in
// its play data, once per lock.
#include <cmath>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/object/SwitchVariableCompare.h"
#include "base/RefPtr.h"
#include "collision/PolygonShape.h"
#include "scene/Camera.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

void appendAll(std::vector<Object*>& out, __Array* list) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        if (auto* o = dynamic_cast<Object*>(item)) out.push_back(o);
    }
}

bool contains(const std::vector<Object*>& list, Object* o) {
    for (Object* x : list)
        if (x == o) return true;
    return false;
}

} // namespace

void ObjectAction::appendInViewportLights(std::vector<Object*>& chosen, __Array* all) const {
    data::ObjectData* type = _object->getObjectData();
    data::PlayData* common = GameManager::getInstance()->getPlayData();
    Scene* scene = _object->getScene();
    DictElement* element = nullptr;
    CCDICT_FOREACH(type->getViewportLightSettingList(), element) {
        auto* light = dynamic_cast<data::ObjectViewportLightSettingData*>(element->getObject());
        if (!light) continue;
        data::PlaySwitchData* gate = nullptr;
        bool holds = false;
        if (light->getObjectSwitch()) {
            holds = light->getObjectSwitchId() < 0;
            if (!holds && _object->getPlayObjectData()) gate = _object->getPlayObjectData()->getSwitchData(light->getObjectSwitchId());
        } else {
            holds = light->getSystemSwitchId() < 0;
            if (!holds && common) gate = common->getCommonSwitchData(light->getSystemSwitchId());
        }
        if (!holds && !(gate && gate->getValue())) continue;
        Vec2 origin = _object->getCenterPosition();
        switch (static_cast<int>(light->getPositionType())) {
        case 1: origin.y += _object->getContentSize().height * 0.5f; break;
        case 2:
            // The connection point, as the light is drawn; without one (none numbered, or none in the
            // current frame) the light stands at the object's position.
            if (light->getConnectionId() > 0 && _object->existsArea(light->getConnectionId()))
                origin = _object->getAreaRect(light->getConnectionId()).origin;
            else
                origin = _object->getPosition();
            break;
        default: break;
        }
        origin += Vec2(static_cast<float>(light->getAdjustX()), static_cast<float>(light->getAdjustY()));
        // The fan the light is drawn with: its rotation is degrees clockwise from up, whichever way the
        // object faces, and the polygon takes degrees counter-clockwise from the x axis (engine y up).
        RefPtr<PolygonShape> fan(PolygonShape::createFan(
            Scene::getPositionCocos2dFromScene(origin, scene), static_cast<float>(light->getRadius()),
            90.0f - static_cast<float>(light->getRotation()), static_cast<float>(light->getAngleRange()),
            light->getScaleX() * 0.01f, light->getScaleY() * 0.01f, 32));
        if (!fan) continue;
        Ref* item = nullptr;
        CCARRAY_FOREACH(all, item) {
            auto* o = static_cast<Object*>(item);
            if (o->getId() == _object->getId() || contains(chosen, o)) continue;
            RefPtr<PolygonShape> box(
                PolygonShape::createRectangle(Scene::getRectCocos2dFromScene(o->getRect(), scene), o->getRotation()));
            if (box && PolygonShape::intersectsFunPolygonShape(fan.get(), box.get())) chosen.push_back(o);
        }
    }
}

bool ObjectAction::execActionObjectLock(data::ObjectCommandObjectLockData* command) {
    Scene* scene = getScene();
    if (!command || !_object || !scene || !_object->getSceneLayer()) return false;
    __Array* all = scene->getObjectAll(_object->getSceneLayer()->getType());
    std::vector<Object*> chosen;
    // The objects whose walls stopped the owner at its last wall correction join first, duplicates kept.
    if (command->getLockTouchedObject()) {
        for (__Array* side : {_object->getLeftWallObjectList(), _object->getRightWallObjectList(),
                              _object->getUpWallObjectList(), _object->getDownWallObjectList()})
            appendAll(chosen, side);
    }
    if (command->getLockViewportLightObject()) appendInViewportLights(chosen, all);
    if (command->getLockObjectOnScreen()) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(all, item) {
            auto* o = static_cast<Object*>(item);
            Camera* camera = scene->getCamera();
            if (camera && !contains(chosen, o) &&
                camera->isPositionScreenWithinCamera(Rect(o->getPosition(), o->getContentSize()), Vec2::ZERO))
                chosen.push_back(o);
        }
    }
    if (command->getLockObjectTouchedByThisObjectAttack()) appendAll(chosen, _object->getAttackObjectList());
    if (!command->getLockTouchedObject() && !command->getLockViewportLightObject() &&
        !command->getLockObjectOnScreen() && !command->getLockObjectTouchedByThisObjectAttack())
        appendAll(chosen, all);

    // Filter by group or by type.
    if (command->getObjectType() == 1 && command->getObjectId() == -1) return false;
    std::vector<Object*> kept;
    for (Object* o : chosen) {
        const int group = static_cast<int>(o->getObjectData()->getGroup());
        const int type = static_cast<int>(o->getObjectData()->getId());
        if (command->getObjectType() == 0 && command->getObjectGroup() != -1 && group != command->getObjectGroup())
            continue;
        if (command->getObjectType() == 1 && type != command->getObjectId()) continue;
        kept.push_back(o);
    }

    // Filter by a switch or variable of each candidate; a candidate without it drops out.
    const int useType = command->getUseType();
    if (useType == 0 && command->getSwitchId() != -1) {
        std::vector<Object*> pass;
        for (Object* o : kept) {
            data::PlaySwitchData* s = o->getPlayObjectData() ? o->getPlayObjectData()->getSwitchData(command->getSwitchId())
                                                             : nullptr;
            if (!s) continue;
            const int condition = command->getSwitchCondition();
            if (condition < 0 || condition > 3 || checkSwitchCondition(s, condition)) pass.push_back(o);
        }
        kept.swap(pass);
    } else if (useType == 1 && command->getVariableId() != -1) {
        double value = 0.0;
        switch (command->getCompareValueType()) {
        case 0: value = command->getCompareValue(); break;
        case 1: {
            const int from = command->getCompareVariableObjectId();
            data::PlayVariableData* v = nullptr;
            if (from == -2) {
                v = _object->getPlayObjectData() ? _object->getPlayObjectData()->getVariableData(command->getCompareVariableId())
                                                 : nullptr;
            } else if (from == 0) {
                data::PlayData* play = GameManager::getInstance()->getPlayData();
                v = play ? play->getCommonVariableData(command->getCompareVariableId()) : nullptr;
            } else if (from > 0) {
                Object* single = getSingleInstance(from, -1);
                if (!single) return false; // that instance is not running: nothing is locked
                v = single->getPlayObjectData() ? single->getPlayObjectData()->getVariableData(command->getCompareVariableId())
                                                : nullptr;
            }
            value = v ? v->getValue() : 0.0;
            break;
        }
        case 2: value = std::nan(""); break;
        default: break;
        }
        std::vector<Object*> pass;
        for (Object* o : kept) {
            data::PlayVariableData* v =
                o->getPlayObjectData() ? o->getPlayObjectData()->getVariableData(command->getVariableId()) : nullptr;
            if (v && compareValueByOperator(v->getValue(), value, command->getCompareVariableOperator()))
                pass.push_back(o);
        }
        kept.swap(pass);
    }

    for (Object* o : kept) {
        data::PlayObjectData* play = o->getPlayObjectData();
        if (!play) continue;
        play->setLockTarget(true);
        play->getLockingObjectIdList()->addObject(__Integer::create(_object->getInstanceId()));
    }
    return false;
}

} // namespace rimo
