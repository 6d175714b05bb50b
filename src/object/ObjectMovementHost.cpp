// The object as its movement's host: what the movement reads of the type, the action, the variables, the
// scene and the keys, and what happens when a forced move ends.
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "geometry/Helpers.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

// Seeds a fresh movement from the move direction and the current action. If creation fails, the
// method returns before touching the object, so whatever movement it had stays in place.
void Object::initMovement(int moveDirectionId) {
    ObjectMovement* movement = ObjectMovement::create(this);
    if (!movement) return;
    data::ObjectData* type = getObjectData();
    int direction = moveDirectionId;
    // Tank and car steer relative to a heading, so a negative id falls back to the displayed
    // direction. The normal move passes the id on unchanged.
    if (type->getMoveType() == 1 || type->getMoveType() == 2) {
        if (direction < 0) direction = _dispDirection;
    }
    movement->setDirection(getVectorFromDirection(direction));
    setObjectMovement(movement);
    // Reads the direction back from the movement, so it has to come after setDirection().
    if (isAutoGeneration()) getPlayer()->setCenterRotation(getDegreeFromVector(movement->getDirection()));
    if (ObjectAction* action = getCurrentObjectAction()) {
        data::ObjectActionData* data = action->getObjectActionData();
        // Duration 0 makes the percentages apply at once instead of sliding from their initial
        // values.
        movement->getMoveSpeed()->setValue(static_cast<float>(data->getMoveSpeed()), 0.0f);
        movement->getUpDownMoveSpeed()->setValue(static_cast<float>(data->getUpDownMoveSpeed()), 0.0f);
        movement->getTurnSpeed()->setValue(static_cast<float>(data->getTurnSpeed()), 0.0f);
        // Restarting the held time lets jump() measure the affect duration from the start of this
        // action.
        if (data->getJumpable()) {
            setJumpActionFlag(true);
            movement->setJumpDuration(0.0f);
        }
    }
}

// Null without a current action; jump() then gives no impulse strength and the tank and car code
// counts it as 0 percent.
data::ObjectActionData* Object::getMovementActionData() const {
    ObjectAction* action = getCurrentObjectAction();
    return action ? action->getObjectActionData() : nullptr;
}

// A missing variable reads as 0, which leaves only the wall's share in the speeds built from it.
double Object::getMovementVariable(int id) const {
    data::PlayObjectData* play = getPlayObjectData();
    data::PlayVariableData* variable = play ? play->getVariableData(id) : nullptr;
    return variable ? variable->getValue() : 0.0;
}

// Without a scene gravity still points straight down with length 1, and gravity() scales it by the
// type's percentage.
Vec2 Object::getMovementSceneGravity() const {
    Scene* scene = _sceneLayer ? _sceneLayer->getScene() : nullptr;
    return scene ? scene->getGravityVector() : Vec2(0.0f, -1.0f);
}

float Object::getMovementSceneWater() const {
    Scene* scene = _sceneLayer ? _sceneLayer->getScene() : nullptr;
    return scene ? scene->getWaterValue() : 0.0f;
}

// The width of the whole scene, not of one screen: 3 screens of 640 pixels give 1920.
float Object::getMovementSceneWidth() const {
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::SceneData* scene = getSceneData();
    if (!project || !scene) return 0.0f;
    return project->getScreenSize().width * static_cast<float>(scene->getHorzScreenCount());
}

bool Object::isMovementBouncing() const {
    ObjectTemplateMove* templateMove = getObjectTemplateMove();
    return templateMove && templateMove->isBoundMove();
}

bool Object::isMovementJumpKeyPressed() const {
    return InputManager::getInstance()->isPressed(getObjectData()->getJumpInputOperationKeyId(), getControllerId());
}

bool Object::isMovementFreeMoving() const {
    DebugMenu* menu = DebugMenu::get();
    return menu && menu->getFreeMovement();
}

// Converted because forced moves take their start and target in engine coordinates.
Vec2 Object::getMovementCenter() const {
    return Scene::getPositionCocos2dFromScene(getCenterPosition(), getSceneData());
}

// Only timers that are starting or running are ended; one in another state is left as it is.
void Object::onForceMoveEnded(bool snap) {
    for (EventTimer* timer : {getTimerPauseAction(), getTimerPauseAnimation()}) {
        const EventTimer::EnumState state = timer->getState();
        if (state == EventTimer::kStateStart || state == EventTimer::kStateProcessing) timer->end();
    }
    if (isInvincible()) getObjectVisible()->end();
    if (snap) _needAbsorbToTileCorners = true;
}

// The Values are only marked here and keep their effect until the end of an update, where a held
// one is passed over. The conveyor move is a plain pair of floats without a base, so it is cleared
// at once.
void Object::resetWallEffectValues() {
    ObjectMovement* m = getObjectMovement();
    if (!m) return;
    m->getWallMoveSpeed()->setRestore(true);
    m->setWallMoveX(0.0f);
    m->setWallMoveY(0.0f);
    for (ObjectMovement::Value* value :
         {m->getWallJump(), m->getWallSlip(), m->getWallGravityEffect(), m->getWallFriction()})
        value->setRestore(true);
}

} // namespace rimo
