// Commands that steer the acting object's own movement: set the move direction and move (a forced
// direction in degrees clockwise from up), and move a distance towards the display direction. Directions
// are keypad directions.
#include "action/ObjectAction.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"

using namespace cocos2d;

namespace rimo {

void ObjectAction::execActionDirectionMove(data::ObjectCommandDirectionMoveData* command) {
    if (!command || !_object) return;
    const int d = getDirectionFromDegree(command->getDirection());
    const int actionId = getId();
    const int directionId = command->getDirectionId();
    if (directionId == -2) {
        if (d != _object->getMoveDirection()) _object->playAction(actionId, d, -1);
    } else if (directionId != -3) {
        _object->playAction(actionId, d, directionId);
        _object->setDispDirection(_object->calcDispDirection(nullptr));
    }
    if (ObjectMovement* movement = _object->getObjectMovement())
        movement->setDirectionForce(getVectorFromDegree(command->getDirection()));
}

void ObjectAction::execActionDisplayDirectionMove(data::ObjectCommandDisplayDirectionMoveData* command) {
    if (!command || !_object) return;
    int d = _object->getDispDirection();
    if (d == 0 || d == -1) d = _object->calcDispDirection(nullptr);
    // Without any direction there is nothing to move towards or to turn round.
    if (d < 1 || d > 9) return;
    if (command->getReverse()) {
        d = 10 - d;
        if (_object->getInputDirectionId() != -1) _object->setInputDirectionId(-1);
    }
    ObjectMovement* movement = _object->getObjectMovement();
    if (!movement) return;
    movement->setDisplayDistanceMove(getVectorFromDirection(d), static_cast<float>(command->getMoveDistance()));
    if (_object->getMovementFlags().jumping) movement->setFixedJumpDirectionId(d);
}

} // namespace rimo
