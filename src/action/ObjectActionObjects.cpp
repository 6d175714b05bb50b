// Commands that make, move or change objects: generate and change object, move object, attack settings,
// destroy, restore destroyed objects, disable and enable disabled objects.
//
// The chance of generate and change is drawn from the project's 15-bit generator: r = rand() / 32767 x 100,
// and the command does nothing when r exceeds the probability.
//
// Positions of the move command are the targets' centres in engine coordinates (y upwards); (posX, posY)
// and the destination object's centre are scene coordinates and are converted first. A time move given
// no time (moveDuration300 0 or less) moves its target at once instead of dividing by zero.
#include <cmath>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/project/LayerIndex.h"
#include "effects/ParticleManager.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/ObjectVisible.h"
#include "object/ObjectInvincible.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "system/Random.h"
#include "timing/EventTimer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Degrees clockwise from up of an engine-space direction, in [0, 360).
double degreeOfDirection(const Vec2& direction) {
    const double turned = std::atan2(-direction.x, direction.y) * 180.0 / M_PI;
    const double degree = -turned;
    return degree < 0.0 ? degree + 360.0 : degree;
}

// The object that move type 2 heads for, or null.
Object* moveDestination(const ObjectAction& action, data::ObjectCommandObjectMoveData* command) {
    const int id = command->getCenterObjectId();
    const int qualifier = command->getCenterQualifierId();
    Object* owner = action.getObject();
    if (id == -2) return owner ? action.getTargetObjectInstanceId(owner->getInstanceId(), -1) : nullptr;
    if (qualifier == -1) return action.getSingleInstance(id, -1);
    if (qualifier < 0) return nullptr;
    __Array* instances = action.getTargetObjects(id, qualifier, -1);
    return instances->count() > 0 ? static_cast<Object*>(instances->getObjectAtIndex(0)) : nullptr;
}

void setSystemVariable(data::PlayObjectData* play, data::EnumObjectSystemVariable id, double value) {
    if (play) play->setSystemVariableData(id, value);
}

bool chancePasses(double probability) {
    const double r = static_cast<double>(rimo::rand()) / static_cast<double>(RandMax) * 100.0;
    return !(r > probability);
}

// A runnable object type, or null for a missing or test-play-only one.
data::ObjectData* creatableType(int objectId) {
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::ObjectData* type = project && objectId >= 0 ? project->getObjectData(objectId) : nullptr;
    return type && !type->getTestplayOnly() ? type : nullptr;
}

// Makes an object of the type at a scene position on the layer, as the layer's own objects are made.
Object* makeObject(SceneLayer* layer, int objectId, const Vec2& position, int moveDirection) {
    if (!layer || !layer->canCreateObject()) return nullptr;
    Object* made = Object::create(layer, objectId, -1, position, Vec2(1, 1), 0.0f, moveDirection, -1, -1, -1);
    if (!made) return nullptr;
    made->initialize(layer->getScene(), layer);
    layer->addObject(made);
    ViewportLight::addObject(made);
    layer->createPhysicsObjectWithObject(made);
    return made;
}

} // namespace

Vec2 ObjectAction::calcObjectCreatePosition(data::ObjectCommandObjectCreateData* command, Object* base) const {
    Vertex4 connection;
    if (command->getUseConnect() && command->getCreatePosition() == 0 && command->getConnectId() >= 0 &&
        base->getTimeline(3, command->getConnectId(), connection)) {
        return Scene::getPositionSceneFromCocos2d(connection[0], base->getScene());
    }
    return base->getCenterPosition();
}

bool ObjectAction::calcObjectChangePosition(data::ObjectCommandObjectChangeData* command, Object* base,
                                            Vec2& out) const {
    if (!command->getUseConnect() || command->getCreatePosition() != 0 || command->getConnectId() < 0) {
        out = base->getCenterPosition();
        return true;
    }
    Vertex4 connection;
    if (!base->getTimeline(3, command->getConnectId(), connection)) return false;
    out = Scene::getPositionSceneFromCocos2d(connection[0], base->getScene());
    return true;
}

void ObjectAction::execActionObjectCreate(data::ObjectCommandObjectCreateData* command) {
    if (!command || !_object || !_object->getSceneLayer()) return;
    if (!chancePasses(command->getProbability()) || command->getObjectId() < 0) return;
    if (!creatableType(command->getObjectId())) return;
    SceneLayer* layer = _object->getSceneLayer();
    RefPtr<__Array> bases = __Array::create();
    if (command->getCreatePosition() == 0) bases->addObject(_object);
    else if (command->getCreatePosition() == 1 && getScene())
        bases = getScene()->getObjectAllLocked(_object->getInstanceId(), layer->getType());
    Ref* item = nullptr;
    CCARRAY_FOREACH(bases.get(), item) {
        auto* base = static_cast<Object*>(item);
        const Vec2 position = calcObjectCreatePosition(command, base) + Vec2(command->getAdjustX(), command->getAdjustY());
        const int moveDirection = command->getUseRotation() ? _object->getDispDirection() : -1;
        Object* made = makeObject(layer, command->getObjectId(), position, moveDirection);
        if (!made) continue;
        if (command->getUseRotation() && made->getObjectMovement()) made->getObjectMovement()->setDirection(Vec2::ZERO);
        if (command->getChildObject()) {
            const bool atOwner = command->getCreatePosition() == 0;
            const Vec2 offset = atOwner ? Vec2(command->getAdjustX(), command->getAdjustY())
                                        : made->getPosition() - _object->getPosition();
            _object->addChildObject(made, offset, atOwner && command->getUseConnect() ? command->getConnectId() : -1);
        }
        if (command->getLowerPriority()) _object->addConnectObjectDispPriority(made, true);
        if (command->getGridMagnet()) made->setNeedAbsorbToTileCorners(true);
    }
}

int ObjectAction::execActionObjectCreateForScript(int objectId, int x, int y, int layerId) {
    Scene* scene = GameManager::getInstance()->getCurrentScene();
    SceneLayer* layer = scene ? scene->getSceneLayer(layerId) : nullptr;
    if (!layer || !creatableType(objectId)) return -1;
    Object* made = makeObject(layer, objectId, Vec2(static_cast<float>(x), static_cast<float>(y)), -1);
    return made ? made->getInstanceId() : -1;
}

void ObjectAction::execActionObjectChange(data::ObjectCommandObjectChangeData* command) {
    if (!command || !_object || !_object->getSceneLayer()) return;
    if (command->getObjectId() == -1) {
        _object->setLateRemove(true);
        return;
    }
    if (!chancePasses(command->getProbability())) return;
    Vec2 position = Vec2::ZERO;
    if (command->getCreatePosition() == 0 || command->getCreatePosition() == 1) {
        Object* base = _object;
        if (command->getCreatePosition() == 1 && getScene()) {
            if (Object* locked = getScene()->getObjectLocked(_object->getInstanceId())) base = locked;
        }
        if (!calcObjectChangePosition(command, base, position)) return;
    }
    position += Vec2(command->getAdjustX(), command->getAdjustY());
    if (!creatableType(command->getObjectId())) return;
    // The acting object is removed below while its command loop still runs: it stays alive until then.
    RefPtr<Object> self = _object;
    RefPtr<ObjectAction> action = this;
    Object* made = makeObject(_object->getSceneLayer(), command->getObjectId(), position, -1);
    if (!made) return;
    data::PlayObjectData* from = _object->getPlayObjectData();
    data::PlayObjectData* to = made->getPlayObjectData();
    if (from && to && command->getTakeOverVariables()) {
        to->takeOverVariableList(from);
        if (data::PlayVariableData* x = to->getVariableData(data::XId)) x->setExternalValue(position.x);
        if (data::PlayVariableData* y = to->getVariableData(data::YId)) y->setExternalValue(position.y);
    }
    if (from && to && command->getTakeOverSwitches()) to->takeOverSwitchList(from);
    // An information window of the acting object moves to the new one, at the same place.
    if (DebugMenu* menu = DebugMenu::getIfMade()) menu->moveObjectInfoWindow(_object, made);
    getObjCommandList()->removeAllObjects();
    _object->removeSelf(false, true);
}

void ObjectAction::execActionObjectMove(data::ObjectCommandObjectMoveData* command) {
    if (!command || !_object) return;
    using D = data::ObjectCommandObjectMoveData;
    // No destination object at all: nothing moves.
    if (command->getMoveType() == D::kMoveTypeObjectCenter && command->getCenterObjectId() == -1) return;
    Scene* scene = getScene();
    RefPtr<__Array> targets = getTargetObjectsByTargetting(
        command->getTargettingType(), command->getTargetObjectGroup(), command->getTargetObjectId(),
        command->getTargetQualifierId(), command->getExcludeObjectGroupBit(), true);
    Ref* item = nullptr;
    CCARRAY_FOREACH(targets.get(), item) {
        auto* target = static_cast<Object*>(item);
        ObjectMovement* movement = target->getObjectMovement();
        if (!movement) continue;
        const Vec2 start = Scene::getPositionCocos2dFromScene(target->getCenterPosition(), scene);
        Vec2 end = start;
        Vec2 direction = Vec2::ZERO;
        switch (command->getMoveType()) {
        case D::kMoveTypeDirection:
            direction = getVectorFromDegree(command->getAngle());
            end = start + direction * static_cast<float>(command->getMoveDistance());
            break;
        case D::kMoveTypePosition:
            end = Scene::getPositionCocos2dFromScene(Vec2(command->getPosX(), command->getPosY()), scene);
            direction = (end - start).getNormalized();
            break;
        case D::kMoveTypeObjectCenter:
            if (Object* destination = moveDestination(*this, command)) {
                const Vec2 centre = destination->getCenterPosition() +
                                    Vec2(command->getCenterAdjustX(), command->getCenterAdjustY());
                end = Scene::getPositionCocos2dFromScene(centre, scene);
                direction = (end - start).getNormalized();
            }
            break;
        default: break;
        }

        float duration = 0.0f;
        if (command->getUseObjectParameter()) {
            movement->startForceMoveParam(start, end, static_cast<float>(command->getChangeMoveSpeed()),
                                          command->getFinalGridMagnet(),
                                          command->getMoveType() != D::kMoveTypeDirection);
            if (movement->getForceMove()) duration = movement->getForceMove()->getTimeLimit();
        } else {
            duration = static_cast<float>(command->getMoveDuration300()) / 300.0f;
            const float distance = start.distance(end);
            // Without time the whole way is one frame's step.
            const float step = duration > 0.0f ? distance / duration / 60.0f : distance;
            movement->startForceMoveTime(start, end, step, command->getFinalGridMagnet());
        }

        ObjectAction* current = target->getCurrentObjectAction();
        const bool holdAction = command->getStopActionWhileMoving() || command->getFitDispDirToMoveDir();
        if (command->getFitDispDirToMoveDir() && current) {
            target->playAction(current->getId(), getDirectionFromDegree(degreeOfDirection(direction)), -1);
            current = target->getCurrentObjectAction();
        }
        if (!command->getDispWhileMoving()) {
            if (ObjectVisible* visible = target->getObjectVisible()) {
                visible->start(false, duration);
                if (ObjectDamageInvincible* invincible = visible->getObjectDamageInvincible()) invincible->start(false);
            }
        }
        // The hold ends on whatever action (and motion) is current then.
        if (holdAction && current) target->pauseAction(duration);
        BasePlayer* base = target->getBasePlayer();
        if (command->getStopAnimWhileMoving() && base && base->getCurrentAnimationMotion())
            target->pauseAnimation(duration);
    }
}

void ObjectAction::execActionLayerMove(data::ObjectCommandLayerMoveData* command) {
    if (!command || !_object) return;
    const int layerId = data::layerIdOfIndex(command->getLayerIndex());
    Scene* scene = getScene();
    if (layerId == data::kNoLayerId || layerId == _object->getLayerId() || !scene) return;
    // The layer is looked up before the object leaves its own: a missing one must not cost the object.
    SceneLayer* target = scene->getSceneLayer(layerId);
    if (!target) return;
    _object->moveToLayer(target);
}

void ObjectAction::execActionAttackSetting(data::ObjectCommandAttackSettingData* command) {
    if (!command || !_object) return;
    data::PlayObjectData* play = _object->getPlayObjectData();
    data::ObjectData* type = _object->getObjectData();
    if (!play || !type) return;
    const double rate = command->getAttackChange() / 100.0;
    setSystemVariable(play, data::MinimumAttackId, type->getMinAttack() * rate);
    setSystemVariable(play, data::MaximumAttackId, type->getMaxAttack() * rate);
    if (command->getHitObjectFlag()) play->setHitObjectGroupBit(command->getObjectGroupBit());
    play->setHitTileGroupBit(command->getHitTileFlag() ? command->getTileGroupBit() : 0);
    switch (command->getAttributeType()) {
    case 0: break;
    case 1: setSystemVariable(play, data::AttackAttributeId, command->getAttributePresetId()); break;
    default: setSystemVariable(play, data::AttackAttributeId, command->getAttributeValue()); break;
    }
}

void ObjectAction::execActionDisappear(data::ObjectCommandDisappearData* command) {
    (void)command;
    // The object goes by its own removal rules after its update; later commands still see it.
    if (_object) _object->setLateRemove(true);
}

void ObjectAction::execActionDisappearObjectRecover(data::ObjectCommandDisappearObjectRecoverData* command) {
    Scene* scene = getScene();
    if (!command || command->getObjectId() == -1 || !scene || !scene->getSceneLayerList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        static_cast<SceneLayer*>(element->getObject())->reappearObjectByAction(command->getObjectId());
    }
}

void ObjectAction::execActionDisable(data::ObjectCommandDisableData* command) {
    (void)command;
    if (!_object) return;
    if (data::PlayObjectData* play = _object->getPlayObjectData()) play->setSystemSwitchData(data::DisabledId, true);
    _object->setVisible(false);
    ParticleManager::getInstance()->removeParticlesOfFollowed(_object, -2);
}

void ObjectAction::execActionDisableObjectEnable(data::ObjectCommandDisableObjectEnableData* command) {
    Scene* scene = getScene();
    if (!command || command->getObjectId() == -1 || !scene || !scene->getSceneLayerList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        static_cast<SceneLayer*>(element->getObject())->enableObjectByAction(command->getObjectId());
    }
}

} // namespace rimo
