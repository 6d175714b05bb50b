// Execute Object Action (40), Wait (34), Timer Function (42) and End Scene (35).
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "object/Object.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

// Returns true when the acting object is itself among those told to switch: -2 addresses it
// directly, and otherwise its instance id is looked for among the targets. Other negative ids
// switch nothing and give false.
bool ObjectAction::execActionActionExec(data::ObjectCommandActionExecData* command) {
    if (!command || !_object) return false;
    const int objectId = command->getObjectId();
    const int actionId = command->getActionId();
    if (objectId == -2) {
        // The reference keeps the object alive until the last call here, even if switching the
        // action releases it elsewhere.
        RefPtr<Object> owner = _object;
        owner->setup(actionId, getDispDirection(), -1, false);
        // Fetched after setup, so the jump flag follows the action now current rather than the one
        // running this command.
        ObjectAction* current = owner->getCurrentObjectAction();
        if (current && current->getObjectActionData()->getJumpable()) owner->setJumpAction(true);
        owner->playActionSwitched();
        return true;
    }
    if (objectId < 0) return false;
    const int qualifier = command->getQualifierId();
    const int own = _object->getInstanceId();
    // Taken once before the loop: a target may be the acting object itself, and later targets must
    // still get the direction it had at the start.
    const int direction = getDispDirection();
    RefPtr<__Array> targets = getTargetObjects(objectId, qualifier, -1);
    bool self = false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(targets.get(), item) {
        auto* target = static_cast<Object*>(item);
        // Read before the switch: playing the action may remove the object.
        if (target->getInstanceId() == own) self = true;
        target->playAction(actionId, direction, -1);
    }
    return self;
}

void ObjectAction::execActionWait(data::ObjectCommandWaitData* command) {
    if (!command || !_object) return;
    // The wait goes to the scene or to the acting object alone, never to both.
    if (command->getStopGame()) {
        if (Scene* scene = getScene()) scene->setWaitDuration300(command->getDuration300());
    } else {
        _object->setWaitDuration300(command->getDuration300());
    }
}

void ObjectAction::execActionSceneTerminate(data::ObjectCommandSceneTerminateData*) {
    GameManager::getInstance()->setNeedTerminateScene(true);
}

void ObjectAction::execActionTimer(data::ObjectCommandTimerData* command) {
    if (!command || !_object) return;
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    // The variable of the common records (0), the acting object (-2) or a type's single instance (n >= 1).
    auto variableOf = [&](int objectId, int id, bool& missingInstance) -> data::PlayVariableData* {
        // Reset on each call, so the flag tells a type without a running instance from a variable
        // that was not found; both return null.
        missingInstance = false;
        if (objectId == 0) return play ? play->getCommonVariableData(id) : nullptr;
        if (objectId == -2) return _object->getPlayObjectData()->getVariableData(id);
        if (objectId >= 1) {
            Object* single = getSingleInstance(objectId, -1);
            missingInstance = !single;
            return single ? single->getPlayObjectData()->getVariableData(id) : nullptr;
        }
        return nullptr;
    };
    bool missing = false;
    data::PlayVariableData* timer = variableOf(command->getTimerVariableObjectId(), command->getTimerVariableId(), missing);
    if (!timer) return;
    Scene* scene = _object->getScene();
    if (!scene) return;
    // Stopping needs only the timer variable, so the seconds are not resolved.
    if (!command->getStart()) {
        scene->endVariableTimer(timer);
        return;
    }
    double seconds = 0.0;
    if (command->getSecondType() == 0) {
        // Stored in 300ths of a second: 450 gives 1.5.
        seconds = command->getSecond300() / 300.0;
    } else if (command->getSecondType() == 1) {
        data::PlayVariableData* source =
            variableOf(command->getSecondVariableObjectId(), command->getSecondVariableId(), missing);
        // Without the source's instance the timer does not start; if only the variable is absent,
        // it starts with 0 seconds.
        if (missing) return;
        seconds = source ? source->getValue() : 0.0;
    }
    scene->startVariableTimer(timer, command->getCountUp(), seconds);
}

} // namespace rimo
