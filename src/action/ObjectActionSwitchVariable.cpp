// Change Switch/Variable (31) and Reset Switch/Variable (32). Object designations: 0 the common records,
// -2 the acting object, -5 the objects it has locked, -1 nothing, n >= 1 instances of type n by qualifier.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "system/Random.h"

using namespace cocos2d;

namespace rimo {

namespace {

using Change = data::ObjectCommandSwitchVariableChangeData;

} // namespace

// Both ends can be drawn: 3 to 5 gives a span of 3, so the remainder adds 0, 1 or 2 to the
// minimum. Equal ends give a span of 1 and thus that one value.
double ObjectAction::randomInRange(int min, int max) {
    // A range given upside down is read the right way up.
    if (max < min) std::swap(min, max);
    // Widening before the subtraction matters: the full int range has 2^32 values, which would
    // overflow int. After the swap the span is at least 1, so the remainder below cannot divide by
    // zero.
    const int64_t span = static_cast<int64_t>(max) - min + 1;
    return static_cast<double>(min + rimo::rand() % span);
}

// Common switches and object switches both pass through here, so the command's switch value is
// interpreted the same way for either kind of record.
void ObjectAction::applySwitchChange(data::PlaySwitchData* record, int value) {
    GameManager::assignSwitchData(value, record);
}

// The variable's present value is the left operand and the command's value the right one, so 10
// with Sub and 3 gives 7. NaN stands for a result that cannot be computed, and the caller stores
// it like any other number.
double ObjectAction::calcVariableChange(int op, double current, double source) {
    switch (op) {
    case Change::kAssignOperatorSet: return source;
    case Change::kAssignOperatorAdd: return current + source;
    case Change::kAssignOperatorSub: return current - source;
    case Change::kAssignOperatorMul: return current * source;
    // Plain floating-point division would give infinity for 5 / 0; the test turns a zero divisor
    // into NaN, the same answer Mod gives.
    case Change::kAssignOperatorDiv: return source == 0.0 ? std::nan("") : current / source;
    case Change::kAssignOperatorMod: {
        // Both truncated to integers; values no int64 holds give NaN rather than an undefined conversion.
        const double a = std::trunc(current);
        const double b = std::trunc(source);
        // The zero test comes after truncation, so a divisor of 0.5 counts as zero too. The 9.0e18
        // limit lies just under 2^63 (about 9.22e18), which keeps both casts defined and also
        // rules out the overflowing case of the smallest int64 modulo -1.
        if (b == 0.0 || !std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 9.0e18 || std::fabs(b) > 9.0e18)
            return std::nan("");
        // The sign follows the left operand: 7.9 mod 3.2 becomes 7 % 3 = 1, and -7 mod 3 gives -1.
        return static_cast<double>(static_cast<int64_t>(a) % static_cast<int64_t>(b));
    }
    // An unknown operator yields 0, which the caller writes, so the variable is overwritten rather
    // than left as it was.
    default: return 0.0;
    }
}

// Handles all the value types, not just scripts: it finds the source value, combines it with the
// target's value and stores the result. False means the target was left untouched; true means it
// was written, possibly with NaN. The target must not be null, and _object must be set, which
// execActionSwitchVariableChange checks before calling.
bool ObjectAction::evalVariableScript(Change* command, data::PlayVariableData* target) {
    double source = 0.0;
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    switch (command->getVariableAssignValueType()) {
    case Change::kAssignValueTypeValue: source = command->getAssignValue(); break;
    case Change::kAssignValueTypeVariable: {
        const int objectId = command->getAssignVariableObjectId();
        const int id = command->getAssignVariableId();
        const int qualifier = command->getAssignVariableQualifierId();
        data::PlayVariableData* from = nullptr;
        if (objectId == 0) {
            from = play ? play->getCommonVariableData(id) : nullptr;
        } else if (objectId == -2) {
            from = _object->getPlayObjectData()->getVariableData(id);
        } else if (objectId == -5) {
            // One number is needed, so of several locked objects the first in the list supplies
            // it.
            __Array* locked = getTargetObjectLocked(2);
            if (locked->count() > 0)
                from = static_cast<Object*>(locked->getObjectAtIndex(0))->getPlayObjectData()->getVariableData(id);
        } else if (objectId >= 1 && qualifier != -2) {
            // Qualifier -2 stands for all instances and so names no single source; it is left out
            // above and ends in the null test below. The search stays within the acting object's
            // layer kind.
            __Array* found = getTargetObjects(objectId, qualifier, -1);
            if (found->count() > 0)
                from = static_cast<Object*>(found->getObjectAtIndex(0))->getPlayObjectData()->getVariableData(id);
        }
        // Without a source record the target keeps its value; the missing variable is not read as
        // 0.
        if (!from) return false;
        source = from->getValue();
        break;
    }
    // The draw happens on each call, so when a command changes several objects each gets its own
    // random number.
    case Change::kAssignValueTypeRandom: source = randomInRange(command->getRandomMin(), command->getRandomMax()); break;
    case Change::kAssignValueTypeScript: {
        const char* script = command->getAssignScript();
        // An absent or empty script leaves the variable alone, whereas a script that fails sets it
        // to NaN further down.
        if (!script || !*script) return false;
        const int objectId = static_cast<int>(getObjectData()->getId());
        const int instanceId = _object->getInstanceId();
        const int commandId = static_cast<int>(command->getId());
        // The function wrapper keeps the four ids local to this script; they describe the acting
        // object and command, not the object being changed. The script sits inside return ( ... ),
        // so it has to be an expression. The newline before the closing bracket keeps a trailing
        // // comment in the script from swallowing that bracket.
        std::string text = "(function(){ var objectId = " + std::to_string(objectId) +
                           "; var instanceId = " + std::to_string(instanceId) +
                           "; var actionId = " + std::to_string(getId()) +
                           "; var commandId = " + std::to_string(commandId) + "; return (" + script + "\n); })()";
        double result = 0.0;
        bool isNumber = false;
        char where[160];
        std::snprintf(where, sizeof where,
                      "the assign script of a switch/variable change (objectId: %d, instanceId: %d, actionId: %d, "
                      "commandId: %d)",
                      objectId, instanceId, getId(), commandId);
        bool stopped = false;
        // A failed evaluation stores NaN whether or not stopped was set; the flag just suppresses
        // the runtime error message.
        if (!evalScriptNumber(text, result, isNumber, where, std::string("switchVariableChange:") + script, &stopped)) {
            if (!stopped)
                GameManager::actionLog(true,
                                   "Runtime error in switchVariableChange(objectId: %d, instanceId: %d, actionId: %d, "
                                   "commandId: %d, script: %s).",
                                   objectId, instanceId, getId(), commandId, script);
            target->setValue(std::nan(""));
            return true;
        }
        // The operator does not apply to a script's result.
        target->setValue(isNumber ? result : std::nan(""));
        return true;
    }
    default: return false;
    }
    // The target is read here, after the source has been found, so a variable may serve as its own
    // source: 4 with Add and itself becomes 8.
    target->setValue(calcVariableChange(command->getVariableAssignOperator(), target->getValue(), source));
    return true;
}

// Qualifiers -2 (all instances) and -1 (the single instance) search with type 2, and a real
// instance id searches with -1. For object id -2 the qualifier has no effect, as getTargetObjects
// returns the acting object at once.
__Array* ObjectAction::getChangedObjects(int objectId, int qualifier) const {
    // Every instance and the single instance are sought in scene and menu layers alike; an instance named by
    // its id only among the acting object's layer kind (the two kinds count their instance ids apart).
    return getTargetObjects(objectId, qualifier, qualifier >= 0 ? -1 : 2);
}

// One command changes either a switch or a variable, never both: the switch half returns before
// the variable half begins. The closing updateObjectVariableAndSwitch call comes after all records
// are written, so a change to many objects costs one update.
void ObjectAction::execActionSwitchVariableChange(Change* command) {
    if (!command || !_object) return;
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    GameManager* manager = GameManager::getInstance();
    if (command->getSwtch()) {
        const int objectId = command->getSwitchObjectId();
        const int id = command->getSwitchId();
        if (objectId == 0) {
            data::PlaySwitchData* record = play ? play->getCommonSwitchData(id) : nullptr;
            if (!record) return;
            applySwitchChange(record, command->getSwitchValue());
        } else {
            // RefPtr retains the list while the loop writes to records, so it does not depend on
            // the autorelease pool or on what those calls do.
            RefPtr<__Array> targets = objectId == -5 ? getTargetObjectLocked(2)
                                                     : getChangedObjects(objectId, command->getSwitchQualifierId());
            Ref* item = nullptr;
            CCARRAY_FOREACH(targets.get(), item) {
                // Objects earlier in the list keep their new value when a later one lacks the
                // switch, and the update at the end is then skipped.
                data::PlaySwitchData* record = static_cast<Object*>(item)->getPlayObjectData()->getSwitchData(id);
                // A designated object without the switch ends the command here.
                if (!record) return;
                applySwitchChange(record, command->getSwitchValue());
            }
            // Id -1 yields an empty list, so the loop has done nothing; this line just avoids the
            // update. Other ids with an empty list still reach it.
            if (objectId == -1) return;
        }
        manager->updateObjectVariableAndSwitch();
        return;
    }
    const int objectId = command->getVariableObjectId();
    const int id = command->getVariableId();
    if (objectId == -1) return;
    if (objectId == 0) {
        // Unlike a missing common switch, a missing common variable still leads to the update at
        // the end.
        if (data::PlayVariableData* record = play ? play->getCommonVariableData(id) : nullptr)
            evalVariableScript(command, record);
    } else {
        RefPtr<__Array> targets = objectId == -5 ? getTargetObjectLocked(2)
                                                 : getChangedObjects(objectId, command->getVariableQualifierId());
        Ref* item = nullptr;
        CCARRAY_FOREACH(targets.get(), item) {
            data::PlayObjectData* own = static_cast<Object*>(item)->getPlayObjectData();
            data::PlayVariableData* record = own->getVariableData(id);
            // Here an object without the variable is passed over and the rest are still changed,
            // in contrast to the switch loop above.
            if (!record) continue;
            // The source is worked out anew for each object. If the source is itself among the
            // targets, later objects see its changed value: with Add and a source of 2 that first
            // doubles itself to 4, the following objects gain 4.
            evalVariableScript(command, record);
            // Runs even when evalVariableScript returned false. Common variables have no such
            // step.
            own->adjustVariableData(record);
        }
    }
    manager->updateObjectVariableAndSwitch();
}

// Entries are handled independently: one that names a missing record is skipped and the others
// still take effect. The update follows once, after the whole list, even if nothing was reset.
void ObjectAction::execActionSwitchVariableReset(data::ObjectCommandSwitchVariableResetData* command) {
    if (!command || !_object) return;
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    Ref* item = nullptr;
    CCARRAY_FOREACH(command->getSwitchVariableResetList(), item) {
        auto* entry = dynamic_cast<data::ObjectCommandSwitchVariableResetData::SwitchVariableData*>(item);
        if (!entry) continue;
        const int objectId = entry->getObjectId();
        const int id = entry->getItemId();
        // Captures the entry and id by reference, so it may be used only within the same pass of
        // the loop.
        auto resetIn = [&](data::PlayObjectData* record) {
            if (entry->getSwtch()) {
                if (data::PlaySwitchData* s = record->getSwitchData(id)) s->reset();
            } else if (data::PlayVariableData* v = record->getVariableData(id)) {
                v->reset();
            }
        };
        if (objectId == 0) {
            // Without play data only the common entries are skipped; those of objects can still be
            // reset.
            if (!play) continue;
            if (entry->getSwtch()) {
                if (data::PlaySwitchData* s = play->getCommonSwitchData(id)) s->reset();
            } else if (data::PlayVariableData* v = play->getCommonVariableData(id)) {
                v->reset();
            }
        } else if (objectId == -2) {
            resetIn(_object->getPlayObjectData());
        } else if (objectId >= 1) {
            Ref* o = nullptr;
            // No qualifier is consulted, so all instances of the type are reset, on scene and menu
            // layers alike. Ids -1 and -5 match no branch and reset nothing.
            CCARRAY_FOREACH(getTargetObjectById(objectId, 2), o) {
                resetIn(static_cast<Object*>(o)->getPlayObjectData());
            }
        }
    }
    GameManager::getInstance()->updateObjectVariableAndSwitch();
}

} // namespace rimo
