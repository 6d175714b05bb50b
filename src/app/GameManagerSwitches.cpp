// Switch and variable conditions and changes shared by scene links, portals, courses and action commands:
// how a (qualifier, object id, id) triple selects play records, how a condition is tested and how a list
// of assignments is applied.
#include <cmath>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/object/SwitchVariableCompare.h"
#include "data/project/ObjectActionExcecData.h"
#include "data/project/SwitchVariableAssignData.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "system/Random.h"

using namespace cocos2d;

namespace {

// The instance id that qualifier -1 names: the type's single instance.
int singleInstanceId(rimo::data::PlayData* play, int objectId) {
    // Without play data the answer is -1, the same number as the qualifier itself, so callers go
    // on to search for an instance with id -1.
    return play ? play->getSingleInstanceId(objectId) : -1;
}

} // namespace

// Walks the current scene's objects over all layers and returns the first with this instance id.
// Null means that no scene is running or that none of its objects has the id, so callers must test
// the result.
rimo::Object* GameManager::getTargetObjectByInstanceId(int instanceId) const {
    rimo::Scene* scene = getCurrentScene();
    if (!scene) return nullptr;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeAll), item) {
        if (static_cast<rimo::Object*>(item)->getInstanceId() == instanceId) return static_cast<rimo::Object*>(item);
    }
    return nullptr;
}

// Null means no scene is running, while a running scene without objects of this type gives an
// empty list. The list is a fresh autoreleased array in the scene's own order; a caller that keeps
// it beyond the current frame must retain it.
__Array* GameManager::getTargetObjectListByObjectId(int objectId) const {
    rimo::Scene* scene = getCurrentScene();
    if (!scene) return nullptr;
    auto* result = __Array::create();
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeAll), item) {
        if (static_cast<int>(static_cast<rimo::Object*>(item)->getObjectData()->getId()) == objectId)
            result->addObject(item);
    }
    return result;
}

// Appends the selected records to out and leaves out as it was when nothing matches. Object id 0
// means the common records, whatever the qualifier; a negative one selects nothing. For an object
// type, qualifier -2 takes every running object of the type, -1 its single instance, and 1 or more
// is itself an instance id. For example, (-2, 7, 3) gives record 3 of each running object of type
// 7 that has one.
void GameManager::getSwitchVariableDataList(int qualifier, int objectId, int id, bool isSwitch, __Array* out) const {
    rimo::data::PlayData* play = getPlayData();
    auto add = [&](rimo::data::PlayObjectData* record) {
        // The cast gives both branches of the conditional one type, since switch and variable
        // records are different classes.
        Ref* found = isSwitch ? static_cast<Ref*>(record->getSwitchData(id)) : record->getVariableData(id);
        if (found) out->addObject(found);
    };
    if (objectId == 0) {
        Ref* found = !play ? nullptr
                     : isSwitch ? static_cast<Ref*>(play->getCommonSwitchData(id))
                                : play->getCommonVariableData(id);
        if (found) out->addObject(found);
        return;
    }
    if (objectId < 0) return;
    if (qualifier == -2) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(getTargetObjectListByObjectId(objectId), item) {
            add(static_cast<rimo::Object*>(item)->getPlayObjectData());
        }
        return;
    }
    // Qualifier 0 and those below -2 name no object.
    if (qualifier != -1 && qualifier < 1) return;
    const int instance = qualifier == -1 ? singleInstanceId(play, objectId) : qualifier;
    // The instance is looked up among objects of every type; objectId is not compared here, unlike
    // in calcSwichVariableChange, which searches only within the type.
    if (rimo::Object* object = getTargetObjectByInstanceId(instance)) add(object->getPlayObjectData());
}

bool GameManager::checkSwitchCondition(int type, bool value, int state) {
    return rimo::compareSwitchByTest(type, value, state);
}

bool GameManager::checkVariableCondition(int compareValueType, double value, int op, double comparedValue,
                                         int qualifier, int objectId, int variableId) const {
    // Stays NaN when the compare type is neither 0 nor 1, or when the variable to compare with has
    // no record. In C++ NaN is neither equal to, less than nor greater than any number, so
    // compareValueByOperator must be read with that operand in mind.
    double other = std::nan("");
    if (compareValueType == 0) {
        other = comparedValue;
    } else if (compareValueType == 1) {
        auto* found = __Array::create();
        getSwitchVariableDataList(qualifier, objectId, variableId, false, found);
        // Qualifier -2 can find several records; just the first, in scene order, is compared.
        if (found->count() > 0) other = static_cast<rimo::data::PlayVariableData*>(found->getObjectAtIndex(0))->getValue();
    }
    return rimo::compareValueByOperator(value, other, op);
}

// The codes run against the usual reading of 0 and 1: 0 turns the switch on, 1 turns it off, 2
// flips it. Other codes, a null record and a read-only record change nothing.
void GameManager::assignSwitchData(int value, rimo::data::PlaySwitchData* record) {
    if (!record || record->getReadOnly()) return;
    if (value == 0) record->setValue(true);
    else if (value == 1) record->setValue(false);
    else if (value == 2) record->setValue(!record->getValue());
}

// The new value is worked out from the record's present value, the operator and x. Operators
// outside 0 to 5 are dropped before they reach calcVariableChange; x is passed on unchecked, NaN
// included.
void GameManager::assignVariableData(int op, rimo::data::PlayVariableData* record, double x) {
    if (!record || op < 0 || op > 5) return;
    record->setValue(rimo::ObjectAction::calcVariableChange(op, record->getValue(), x));
}

// Applies the entries in list order, each written before the next is read, so an entry that copies
// a variable sees what earlier entries did to it. Entries of another class are skipped.
void GameManager::calcSwichVariableChange(__Array* list) {
    rimo::data::PlayData* play = getPlayData();
    // The targets of an assignment: the common record, or records of running objects of the type.
    auto targets = [&](int qualifier, int objectId, int id, bool isSwitch) {
        auto* out = __Array::create();
        if (objectId == 0) {
            getSwitchVariableDataList(qualifier, 0, id, isSwitch, out);
            return out;
        }
        if (objectId < 0 || (qualifier != -2 && qualifier != -1 && qualifier < 1)) return out;
        const int instance = qualifier == -1 ? singleInstanceId(play, objectId) : qualifier;
        Ref* item = nullptr;
        CCARRAY_FOREACH(getTargetObjectListByObjectId(objectId), item) {
            auto* object = static_cast<rimo::Object*>(item);
            // For qualifier -2 each object of the type passes; otherwise just the one with the
            // wanted instance id, and the loop ends there even if that object has no such record.
            if (qualifier != -2 && object->getInstanceId() != instance) continue;
            Ref* found = isSwitch ? static_cast<Ref*>(object->getPlayObjectData()->getSwitchData(id))
                                  : object->getPlayObjectData()->getVariableData(id);
            if (found) out->addObject(found);
            if (qualifier != -2) break;
        }
        return out;
    };
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        auto* assign = dynamic_cast<rimo::data::SwitchVariableAssignData*>(item);
        if (!assign) continue;
        // An entry changes either a switch or a variable: the continue below keeps a switch entry
        // away from the variable part.
        if (assign->getSwtch()) {
            Ref* record = nullptr;
            CCARRAY_FOREACH(targets(assign->getSwitchQualifierId(), assign->getSwitchObjectId(), assign->getSwitchId(),
                                    true),
                            record) {
                assignSwitchData(static_cast<int>(assign->getSwitchValue()), static_cast<rimo::data::PlaySwitchData*>(record));
            }
            continue;
        }
        // The operand is worked out once per entry, before the targets are visited. It stays NaN
        // when the source variable is not found, the script is empty or fails, or the value type
        // is unknown, and the assignment is still carried out with it.
        double value = std::nan("");
        switch (static_cast<int>(assign->getVariableAssignValueType())) {
        case 0: value = assign->getAssignValue(); break;
        case 1: {
            const int objectId = assign->getAssignVariableObjectId();
            const int qualifier = assign->getAssignVariableQualifierId();
            // A source must be one record, so for an object type qualifier -2 is refused here
            // although it is valid for targets: object 7 with qualifier -2 gives an empty list and
            // a NaN operand.
            __Array* source = objectId > 0 && qualifier != -1 && qualifier < 1
                                  ? __Array::create()
                                  : targets(qualifier, objectId, assign->getAssignVariableId(), false);
            if (source->count() > 0)
                value = static_cast<rimo::data::PlayVariableData*>(source->getObjectAtIndex(0))->getValue();
            break;
        }
        // Drawn once, so with qualifier -2 all the targets receive the same random number.
        case 2: value = rimo::ObjectAction::randomInRange(assign->getRandomMin(), assign->getRandomMax()); break;
        case 3: {
            const char* script = assign->getAssignScript();
            if (!*script) break;
            double result = 0.0;
            bool isNumber = false;
            bool stopped = false;
            // The line break before the closing bracket ends a trailing // comment in the script,
            // which would otherwise swallow the rest of the wrapper: "1+2 // sum" still returns 3.
            // The bracket right after return lets the script begin on a new line without
            // JavaScript ending the statement early.
            if (rimo::ObjectAction::evalScriptNumber(std::string("(function(){ return (") + script + "\n); })()", result,
                                                     isNumber, "the assign script of a switch/variable change",
                                                     std::string("switchVariableAssign:") + script, &stopped)) {
                // A script that ran but gave something other than a number counts as NaN, without
                // a log line.
                value = isNumber ? result : std::nan("");
            } else if (!stopped) {
                // The script goes into the line as a value, never as a format.
                actionLog(true, "Runtime error in switchVariableChange(script: %s).", script);
            }
            break;
        }
        default: break;
        }
        Ref* record = nullptr;
        CCARRAY_FOREACH(targets(assign->getVariableQualifierId(), assign->getVariableObjectId(), assign->getVariableId(),
                                false),
                        record) {
            assignVariableData(static_cast<int>(assign->getVariableAssignOperator()),
                               static_cast<rimo::data::PlayVariableData*>(record), value);
        }
    }
}

// Plays an action on the running objects that each entry selects, by the same qualifier rules as
// the assignments: -2 for all of the type, -1 for the single instance, 1 or more for an instance
// id within the type.
void GameManager::calcObjectActionProgram(__Array* list) {
    rimo::data::PlayData* play = getPlayData();
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        auto* exec = dynamic_cast<rimo::data::ObjectActionExcecData*>(item);
        if (!exec) continue;
        // The action box flag decides which of the entry's two ids is used.
        const int actionId = exec->getActionBox() ? exec->getActionId() : exec->getCommonActionId();
        const int qualifier = exec->getQualifierId();
        if (qualifier != -2 && qualifier != -1 && qualifier < 1) continue;
        const int instance = qualifier == -1 ? singleInstanceId(play, exec->getObjectId()) : qualifier;
        __Array* objects = getTargetObjectListByObjectId(exec->getObjectId());
        if (!objects) continue;
        Ref* o = nullptr;
        CCARRAY_FOREACH(objects, o) {
            auto* object = static_cast<rimo::Object*>(o);
            if (qualifier != -2 && object->getInstanceId() != instance) continue;
            object->playAction(actionId, object->getDispDirection(), -1);
            // The current action is fetched after playAction, so it is the one in force now, and
            // gets an update of zero length at once instead of waiting for the next frame.
            if (rimo::ObjectAction* current = object->getCurrentObjectAction()) current->update(0.0f);
            if (qualifier != -2) break;
        }
    }
}

// The common switch InitId serves as a request: while it is on, a call resets the play data and
// the records of the running scene's objects.
void GameManager::checkRequestVariableAndSwitch() {
    rimo::data::PlayData* play = getPlayData();
    rimo::data::PlaySwitchData* init = play ? play->getCommonSwitchData(rimo::data::PlayData::InitId) : nullptr;
    if (!init || !init->getValue()) return;
    play->reset();
    if (rimo::Scene* scene = getCurrentScene()) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeAll), item) {
            static_cast<rimo::Object*>(item)->getPlayObjectData()->reset();
        }
    }
    // Turned off last, or the next call could reset everything again. The record is used after
    // play->reset(), so that reset must keep the record object alive.
    init->setValue(false);
}

void GameManager::updateObjectVariableAndSwitch() {
    rimo::Scene* scene = getCurrentScene();
    if (!scene) return;
    Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(rimo::SceneLayer::kTypeAll), item) {
        auto* object = static_cast<rimo::Object*>(item);
        object->checkCreateConnectObject();
        const bool disabled = object->getDisabled();
        // Acts only when the disabled state and the visibility disagree, so the particles are
        // removed once on hiding and not on each call.
        if (disabled && object->isVisible()) {
            object->setVisible(false);
            object->removeParticles(-2);
        } else if (!disabled && !object->isVisible()) {
            object->setVisible(true);
        }
        // An on invincibility switch starts the damage invincibility unless one already keeps it invincible.
        rimo::data::PlaySwitchData* invincible =
            object->getPlayObjectData()->getSwitchData(rimo::data::InvincibleId);
        rimo::ObjectVisible* visible = object->getObjectVisible();
        rimo::ObjectDamageInvincible* damage = visible ? visible->getObjectDamageInvincible() : nullptr;
        // The switch may stay on over many calls; without the isInvincible test each of them would
        // start the invincibility afresh. Objects lacking the visible or damage part are passed
        // over.
        if (invincible && invincible->getValue() && damage && !damage->isInvincible()) damage->start(true);
    }
}
