// Input conditions of a link: operation keys in a state (held, went down, went up, untouched) or a
// direction of the direction keys or a stick, asked of the input manager for the owner's controller.
// Groups are conjunctions, the groups alternatives; every condition is asked every time.
#include "action/ObjectAction.h"
#include "input/InputManager.h"
#include "object/Object.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Operation-key ids of up, down, left and right per direction input type.
constexpr int kDirectionKeys[3][4] = {{9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};

// The keys each direction needs held (in its trigger state); the others of the four must not be.
struct DirectionKeys {
    int direction;
    bool up, down, left, right;
};
constexpr DirectionKeys kDirections[] = {
    {1, false, true, true, false}, {2, false, true, false, false}, {3, false, true, false, true},
    {4, false, false, true, false}, {6, false, false, false, true}, {7, true, false, true, false},
    {8, true, false, false, false}, {9, true, false, false, true},
};

} // namespace

bool ObjectAction::checkInputTrigger(int triggerType, int operationKeyId, int controllerId) {
    InputManager* input = InputManager::getInstance();
    switch (triggerType) {
    case 0: return input->isPressed(operationKeyId, controllerId);
    case 1: return input->isTriggered(operationKeyId, controllerId);
    case 2: return input->isReleased(operationKeyId, controllerId);
    case 3: return input->isReleasing(operationKeyId, controllerId);
    default: return false;
    }
}

bool ObjectAction::checkInputConditionOne(data::ObjectInputConditionData* condition) {
    if (!condition || !_object) return false;
    const int trigger = static_cast<int>(condition->getTriggerType());
    if (condition->getUseKey())
        return checkInputTrigger(trigger, condition->getOperationKeyId(), _object->getControllerId());
    const int type = static_cast<int>(condition->getDirectionInputType());
    if (type < 0 || type > 2) return false;
    const int* keys = kDirectionKeys[type];
    const unsigned int bits = condition->getDirectionBit();
    bool matched = false;
    for (const DirectionKeys& d : kDirections) {
        if (!(bits & (1u << d.direction))) continue;
        // In the order up, down, left, right; the first key with the wrong answer ends this direction.
        const bool wanted[4] = {d.up, d.down, d.left, d.right};
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k)
            ok = checkInputTrigger(trigger, keys[k], _object->getControllerId()) == wanted[k];
        if (ok) matched = true;
    }
    return matched;
}

bool ObjectAction::checkInputCondition(data::ObjectActionLinkData* link) {
    // An automatic loop carries the owner: no input of the player counts.
    if (_object->isMovementLoopAuto()) return false;
    if (link->getNoInput() && InputManager::getInstance()->isNoneInput(_object->getControllerId())) return true;
    if (!link->getUseInput()) return false;
    bool result = false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(link->getInputConditionGroupList(), item) {
        auto* group = static_cast<__Array*>(item);
        ssize_t held = 0;
        Ref* c = nullptr;
        CCARRAY_FOREACH(group, c) {
            if (checkInputConditionOne(static_cast<data::ObjectInputConditionData*>(c))) ++held;
        }
        if (group->count() > 0 && held == static_cast<ssize_t>(group->count())) result = true;
    }
    return result;
}

} // namespace rimo
