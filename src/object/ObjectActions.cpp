// The object's actions, directions and input: switching the current action (setup, playAction), the
// three direction values (move, display, input; keypad ids 1-9, 5 none, -1 unset) and the movement keys
// of a player-controlled object.
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "geometry/Helpers.h"
#include "input/InputManager.h"
#include "object/Bullet.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Bit n stands for direction n and the scan runs upward, so the smallest id wins: 68 has bits 2
// and 6 set and gives 2. Bit 0 is not looked at, and a mask with none of the bits 1 to 9 gives 0,
// not the -1 that marks an unset direction.
int lowestDirection(int bits) {
    for (int n = 1; n <= 9; ++n) {
        if (bits & (1 << n)) return n;
    }
    return 0;
}

// The direction of two keys held together first, then of one key alone (keypad layout).
int directionOfKeys(bool up, bool down, bool left, bool right) {
    // The order of the tests settles contradictory keys: up, down and left together give 7, up and
    // down alone give 8, left and right alone give 4. The pairs must come before the single keys,
    // or a diagonal would never be reached.
    if (up && left) return 7;
    if (up && right) return 9;
    if (down && left) return 1;
    if (down && right) return 3;
    if (up) return 8;
    if (down) return 2;
    if (left) return 4;
    if (right) return 6;
    return -1;
}

// What a new action does to the movement: a forced direction ends, tank and car moves keep their heading,
// a running template move stops, the speed timers take the action's rates, and a jumpable or gravity-free
// action clears the vertical velocity (a jump under way keeps it for one more update).
void setupMovementForAction(Object* object, data::ObjectActionData* nd, bool inertia) {
    ObjectMovement* movement = object->getObjectMovement();
    ObjectTemplateMove* templateMove = object->getObjectTemplateMove();
    const bool templateIdle = !templateMove || templateMove->getState() == ObjectTemplateMove::kStateNone;
    // The forced direction survives here when the action takes over the motion, when a template
    // move is running or when a forced move is active.
    if (!nd->getTakeOverMotion() && templateIdle && !movement->getForceMove()->isActive())
        movement->resetDirectionForce();
    data::ObjectData* type = object->getObjectData();
    if (type->isGroupPlayer() && (type->getMoveType() == 1 || type->getMoveType() == 2)) {
        // The heading is read before the reset and put back after it, so whatever the reset does
        // to the direction is undone. This branch resets the forced direction even where the test
        // above left it alone.
        const Vec2 heading = movement->getDirection();
        movement->resetDirectionForce();
        movement->setDirection(heading);
    }
    if (type->isGroupPlayer() && !templateIdle) templateMove->setState(ObjectTemplateMove::kStateEnd);
    if (nd->getJumpable()) object->setJumpAction(true);
    // setupInertia reads the speeds from the object's current action, so the new action must
    // already be installed when this runs; setup calls setCurrentObjectAction first for that
    // reason.
    object->setupInertia(inertia);
    if (nd->getJumpable() || (nd->getIgnoreGravity() && nd->getGravity() == 100)) {
        // The velocity has to be saved before it is zeroed below. An action that only ignores
        // gravity saves nothing, and it reaches this block only if its gravity value is 100.
        if (nd->getJumpable() && object->getJumping()) {
            movement->setKeepJumping(true);
            movement->setKeepVertVelocity(movement->getVertVelocity());
        }
        movement->setVertVelocity(Vec2::ZERO);
    }
}

} // namespace

// Switches to an action and returns the one in force afterwards. A negative action id restarts the
// current action, and a move direction of -1 means the previous direction, not the present one:
// with 6 current and 4 previous, the object turns to 4 and 6 becomes the previous one.
ObjectAction* Object::setup(int actionId, int moveDirectionId, int animDirectionId, bool inertia) {
    (void)inertia;
    ObjectAction* prev = getCurrentObjectAction();
    if (actionId < 0 && prev) actionId = prev->getId();
    if (moveDirectionId == -1) moveDirectionId = _prevMoveDirection;
    if (moveDirectionId != _moveDirection) setMoveDirection(moveDirectionId);
    ObjectAction* next = getObjectAction(actionId);
    // An unknown id leaves the old action running, but the move direction has already been changed
    // by this point.
    if (!next) return prev;
    data::ObjectActionData* nd = next->getObjectActionData();
    // Taken before the animation is played, so the new action is told the direction shown before
    // the switch. Zero or a negative value does not count as one, and the value at the time of the
    // call further down is used instead.
    const int rememberedDisp = _dispDirection;
    // An action that takes over the motion leaves the player and its animation untouched, and the
    // picture of the earlier action goes on.
    if (!nd->getTakeOverMotion()) {
        data::ProjectData* project = GameManager::getInstance()->getProjectData();
        data::AnimationData* animation = project ? project->getAnimationData(getObjectData()->getAnimationId()) : nullptr;
        data::MotionData* motion = animation ? animation->getMotionData(nd->getAnimMotionId()) : nullptr;
        // A missing project, animation or motion all end here. The player is detached before the
        // pointers are cleared, and with no player the wall correction further down is skipped.
        if (!motion) {
            if (Player* player = getPlayer()) {
                player->setVisible(false);
                player->removeFromParentAndCleanup(true);
            }
            setPlayer(nullptr);
            setBasePlayer(nullptr);
            // Without a picture the object stands still.
            getObjectMovement()->reset();
        } else {
            const Vec2 position = getPosition();
            // A player is created only if an earlier action left the object without one; position,
            // scale and rotation are then applied again so that the new player takes them on.
            if (!getPlayer()) {
                createPlayer(animation);
                setPosition(position);
                setScale(Vec2(_scale));
                setRotation(_objectRotation);
            }
            Player* player = getPlayer();
            BasePlayer* base = player->getBasePlayer();
            // The fixed frame is read before play and handed to the base player that is current
            // afterwards, so it carries over the switch; -1 is passed on when there was no base
            // player.
            const int fixedFrame = base ? base->getFixedFrame() : -1;
            if (animDirectionId < 0) animDirectionId = getAnimDirectionId(getObjectData(), nd, -1);
            // Restarting the same action asks play to keep the running animation. After an action
            // that took over the motion, the picture still belongs to an earlier one, so the
            // remembered id is compared instead: from 3 to a common take-over action 8 and back to
            // 3, the remembered id is still 3 and the animation is kept.
            bool keep = prev && nd->getId() == prev->getObjectActionData()->getId();
            if (prev && prev->getObjectActionData()->getTakeOverMotion())
                keep = static_cast<int>(nd->getId()) == getPrevObjectActionId();
            player->play(nd->getAnimMotionId(), animDirectionId, keep, false);
            setBasePlayer(player->getBasePlayer());
            if (getBasePlayer()) getBasePlayer()->setFixedFrame(fixedFrame);
        }
    }
    // Compared before the current action is replaced. A restart of the same action therefore
    // leaves the movement, its speeds and the jump direction request as they are.
    const bool changed = next != prev;
    if (changed && nd->getJumpable() &&
        (getObjectData()->getMovableWhenJumping() || getObjectData()->getMovableWhenFalling()))
        _takeJumpDirection = true;
    next->setup(changed);
    setCurrentObjectAction(next);
    // Neither a common action nor the action directly after one is recorded, so the remembered id
    // outlasts an interruption by a common action.
    if (!next->getIsCommon() && !(prev && prev->getIsCommon())) setPrevObjectActionId(actionId);
    next->setPreActionID(getPrevObjectActionId());
    next->setDispDirection(rememberedDisp > 0 ? rememberedDisp : _dispDirection);
    // The new action's wall areas are corrected where the object stands.
    if (getPlayer()) wallCollisionCorrection(cocos2d::Vec2::ZERO);
    if (changed) setupMovementForAction(this, nd, inertia);
    // A bullet's own action program takes over from its course for good.
    if (isBullet()) {
        static_cast<Bullet*>(this)->setBulletIgnored(true);
        getObjectMovement()->setIgnoredGravity(false);
        getObjectMovement()->setIgnoredJump(false);
    }
    if (!getphysicsNode()) setupPhysicsBody(true);
    setPosition(getPosition());
    return getCurrentObjectAction();
}

// setup starts a jump only when the action really changes; the call here also starts it again for
// a jumpable action that is replayed. The switched flag is set even when setup found no such
// action.
void Object::playAction(int actionId, int moveDirectionId, int animDirectionId) {
    ObjectAction* action = setup(actionId, moveDirectionId, animDirectionId, false);
    if (action && action->getObjectActionData()->getJumpable()) setJumpAction(true);
    _actionSwitched = true;
}

void Object::setupInertia(bool inertia) {
    ObjectAction* action = getCurrentObjectAction();
    if (!action) return;
    data::ObjectActionData* data = action->getObjectActionData();
    ObjectMovement* movement = getObjectMovement();
    // Object variable 31: the seconds over which the speeds change to the new action's.
    const float t = static_cast<float>(getMovementVariable(data::DurationToTakeOverAccelerationMoveSpeedId));
    // With inertia false and variable 31 at 0, the new speeds apply immediately and the floor,
    // falling and jump-top states are cleared. At 0.5 the speeds change over half a second and
    // those states stay, as they do whenever inertia is true.
    const bool atOnce = !inertia && t <= 0.0f;
    const float duration = atOnce ? 0.0f : t;
    movement->getMoveSpeed()->setValue(static_cast<float>(data->getMoveSpeed()), duration);
    movement->getUpDownMoveSpeed()->setValue(static_cast<float>(data->getUpDownMoveSpeed()), duration);
    movement->getTurnSpeed()->setValue(static_cast<float>(data->getTurnSpeed()), duration);
    if (atOnce) {
        setFloor(false);
        setFalling(false);
        setJumpTop(false);
    }
}

// The jump duration goes back to 0 whether the flag is set or cleared.
void Object::setJumpAction(bool jump) {
    setJumpActionFlag(jump);
    if (ObjectMovement* movement = getObjectMovement()) movement->setJumpDuration(0.0f);
}

void Object::setMoveDirection(int direction) {
    // Repeating the same value must not touch the previous one, so the pair holds two different
    // directions: 4, 6, 6 leaves 4 as the previous direction.
    if (direction == _moveDirection) return;
    _prevMoveDirection = _moveDirection;
    _moveDirection = direction;
}

void Object::setInputDirectionId(int direction) {
    if (direction == _inputDirectionId) return;
    _prevInputDirectionId = _inputDirectionId;
    _inputDirectionId = direction;
}

int Object::calcDispDirection(data::DirectionData* record) const {
    // Without a record, the direction now playing is used; if nothing is playing the result is 0.
    if (!record) {
        BasePlayer* base = getBasePlayer();
        AnimationMotion* motion = base ? base->getCurrentAnimationMotion() : nullptr;
        AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
        record = direction ? direction->getDirectionData() : nullptr;
        if (!record) return 0;
    }
    int bits = record->getDirectionBit();
    // An automatically generated direction ignores its own bits: game type 1 gives 2, and any
    // other type, or no project, gives 6.
    if (record->getAutoGeneration()) {
        data::ProjectData* project = GameManager::getInstance()->getProjectData();
        const int gameType = project ? static_cast<int>(project->getGameType()) : 0;
        bits = gameType == 1 ? 1 << 2 : 1 << 6;
    }
    return lowestDirection(bits);
}

// ------------------------------------------------------------------------------------------------ input

bool Object::isFallingForInput() const {
    // A jump whose top velocity is exactly 0 is neither rising nor falling in the frame after its top; it
    // counts as falling, so that the keys of that one frame do not replace the direction of the jump.
    return getFalling() || getJumpTop();
}

void Object::updateInputPlayer() {
    data::ObjectData* type = getObjectData();
    // An object that has a parent object of its own takes no movement keys, and its directions
    // stay as they were.
    if (!type->isGroupPlayer() || !type->getOperatable() || getOwnParentObject()) return;
    if (type->getMoveType() == data::ObjectData::kMoveTypeNormal) updateInputPlayerMoveNormal();
    else updateInputPlayerMoveTankCar();
}

int Object::getTileWallBit(const std::vector<LinkWallFinding>& findings) {
    int bits = 0;
    // The sides of all findings are merged into one mask; an empty list gives 0.
    for (const LinkWallFinding& finding : findings) bits |= finding.sides;
    return bits;
}

int Object::updateInputPlayerMoveNormal() {
    ObjectAction* action = getCurrentObjectAction();
    if (!action) return -1;
    data::ObjectData* type = getObjectData();
    InputManager* input = InputManager::getInstance();
    const Vec2 centre = getCenterPosition();
    const int controller = getControllerId();
    auto held = [&](InputController::EnumMove move, int key) {
        return key >= 0 && input->isPressed(move, centre, key, controller);
    };
    // Stays -1 while text windows stop the objects, the action ignores movement input or the
    // movement loop runs by itself. The rest of the method still runs and passes that on as the
    // input direction.
    int d = -1;
    if (!TextWindows::objectsStopped() && !action->getObjectActionData()->getIgnoreMoveInput() && !isMovementLoopAuto()) {
        const int up = type->getUpMoveKeyId();
        const int down = type->getDownMoveKeyId();
        const int left = type->getLeftMoveKeyId();
        const int right = type->getRightMoveKeyId();
        // A diagonal is tested by holding its two keys, each tested with the diagonal as direction.
        if (held(InputController::kMoveUpLeft, up) && held(InputController::kMoveUpLeft, left)) d = 7;
        else if (held(InputController::kMoveUpRight, up) && held(InputController::kMoveUpRight, right)) d = 9;
        else if (held(InputController::kMoveDownLeft, down) && held(InputController::kMoveDownLeft, left)) d = 1;
        else if (held(InputController::kMoveDownRight, down) && held(InputController::kMoveDownRight, right)) d = 3;
        else if (held(InputController::kMoveUp, up)) d = 8;
        else if (held(InputController::kMoveDown, down)) d = 2;
        else if (held(InputController::kMoveLeft, left)) d = 4;
        else if (held(InputController::kMoveRight, right)) d = 6;
    }
    ObjectMovement* movement = getObjectMovement();
    const bool jumpHold = type->getMovableWhenJumping() && getJumping();
    const bool fallHold = type->getMovableWhenFalling() && isFallingForInput();
    // The request made by setup is used up on the first update in the air, and the keys of that
    // moment are stored even if none is held. Taking off with right held fixes 6; pressing left
    // later still turns the move direction to 4, while the travel stays at 6.
    if (_takeJumpDirection && (jumpHold || fallHold)) {
        _takeJumpDirection = false;
        movement->setFixedJumpDirectionId(d);
    }
    // Releasing all keys leaves the move direction alone, so the object goes on facing the way it
    // last moved.
    if (!action->getObjectActionData()->getKeepDirection() && d != -1) setMoveDirection(d);
    // In the air the object keeps to the direction it took off with (jump) or had when the fall began.
    // The fall keeps the direction it has: taking the previous one instead flips between the last two
    // directions every frame.
    if (jumpHold) d = movement->getFixedJumpDirectionId();
    // Tested after the jump, so a fall wins when both apply. Storing the same value again below
    // changes nothing, which keeps the direction steady through the fall.
    if (fallHold) d = _inputDirectionId;
    setInputDirectionId(d);
    const Vec2 step = getVectorFromDirection(d);
    movement->setDirection(step);
    // A forced direction ends only when the keys or a held air direction really move the object.
    if (step != Vec2::ZERO) movement->resetDirectionForce();
    return d;
}

int Object::updateInputPlayerMoveTankCar() {
    ObjectAction* action = getCurrentObjectAction();
    data::ObjectData* type = getObjectData();
    InputManager* input = InputManager::getInstance();
    const int controller = getControllerId();
    auto held = [&](int key) { return key >= 0 && input->isPressed(key, controller); };
    int d = -1;
    // Jump and fall both hold the last input direction here; no separate take-off direction is
    // stored as in the normal movement.
    if ((type->getMovableWhenJumping() && getJumping()) || (type->getMovableWhenFalling() && isFallingForInput()))
        d = _inputDirectionId;
    else if (action && !TextWindows::objectsStopped() && !action->getObjectActionData()->getIgnoreMoveInput() &&
             !isMovementLoopAuto())
        d = directionOfKeys(held(type->getForwardMoveKeyId()), held(type->getBackwardMoveKeyId()),
                            held(type->getLeftTurnKeyId()), held(type->getRightTurnKeyId()));
    setInputDirectionId(d);
    // Forward and backward count as up and down, the turn keys as left and right, so forward with
    // a left turn gives 7. The move direction is not changed here; the movement gets the vector as
    // input and not as its direction.
    getObjectMovement()->setInputDirection(getVectorFromDirection(d));
    return d;
}

// Turns the displayed direction with its own set of keys, apart from the movement keys, and only
// during actions listed in the setting. With no key held the display direction stays as it is.
void Object::updateInputPlayerDirection() {
    data::ObjectData* type = getObjectData();
    ObjectAction* action = getCurrentObjectAction();
    data::ObjectMoveDispDirectionSettingData* setting = type ? type->getMoveDispDirectionSetting() : nullptr;
    if (!type || !type->isGroupPlayer() || !type->getMoveDispDirectionSettingFlag() || !setting || !action ||
        isBullet() || !setting->checkExistsActionInfo(static_cast<int>(action->getObjectActionData()->getId())))
        return;
    InputManager* input = InputManager::getInstance();
    const int controller = getControllerId();
    auto held = [&](int key) { return key >= 0 && input->isPressed(key, controller); };
    const bool up = held(setting->getUpOperationKeyId());
    const bool down = held(setting->getDownOperationKeyId());
    const bool left = held(setting->getLeftOperationKeyId());
    const bool right = held(setting->getRightOperationKeyId());
    const int d = directionOfKeys(up, down, left, right);
    if (d != -1 && d != getDispDirection() && isAutoGeneration()) setDispDirection(d);
}

} // namespace rimo
