// Commands on the acting object's scene: its gravity, its game speeds, and its layers' display and motion. Durations stay in 1/300 s;
// an unlimited game speed has the duration -1.
#include "action/ObjectAction.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneGravity.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

void ObjectAction::execActionSceneGravityChange(data::ObjectCommandSceneGravityChangeData* command) {
    Scene* scene = getScene();
    if (!command || !scene || !scene->getSceneGravity()) return;
    // The unlimited flag is passed beside the duration here, whereas execActionGameSpeedChange
    // folds it into the duration.
    scene->getSceneGravity()->set(static_cast<float>(command->getGravity()), static_cast<float>(command->getDirection()),
                                  command->getDuration300(), command->getDurationUnlimited(), true);
}

// The object, effect, tile and menu speeds are set independently, so one command can change
// several of them with the same percentage and duration.
void ObjectAction::execActionGameSpeedChange(data::ObjectCommandGameSpeedChangeData* command) {
    Scene* scene = getScene();
    if (!command || !scene || !scene->getSceneGameSpeed()) return;
    SceneGameSpeed* speed = scene->getSceneGameSpeed();
    const float percent = static_cast<float>(command->getGameSpeed());
    const float duration300 = command->getDurationUnlimited() ? -1.0f : static_cast<float>(command->getDuration300());
    if (command->getTargetObject()) {
        const int targetting = command->getTargettingType();
        // Autoreleased and built afresh for each command. It may stay empty, for example with an
        // unknown targetting type, and the object speed is still set with it.
        auto* list = __Array::create();
        Ref* item = nullptr;
        switch (targetting) {
        case 0:
        case 1: {
            // The candidates are the scene layers' objects whatever the acting object's layer.
            const int objectId = command->getTargetObjectId();
            const int qualifier = command->getTargetQualifierId();
            // Looked up once before the loop, as only qualifier -1 needs it. If there is no such
            // instance, the loop keeps nothing.
            Object* single = targetting == 1 && qualifier == -1 ? getSingleInstance(objectId, 0) : nullptr;
            CCARRAY_FOREACH(scene->getObjectAll(SceneLayer::kTypeScene), item) {
                auto* object = static_cast<Object*>(item);
                bool keep = false;
                if (targetting == 0) {
                    // Here group 0 means every group, unlike the link conditions, where -1 does.
                    keep = command->getTargetObjectGroup() == 0 ||
                           static_cast<int>(object->getObjectData()->getGroup()) == command->getTargetObjectGroup();
                } else if (objectId != -1) {
                    // Qualifier -2 keeps every object of the type, and one of 0 or more keeps
                    // those of the type with that instance id: object id 12 with qualifier 3 keeps
                    // type 12, instance 3. Values below -2 keep nothing.
                    const bool ofType = static_cast<int>(object->getObjectData()->getId()) == objectId;
                    if (qualifier == -2) keep = ofType;
                    // Every object sharing the single instance's instance id, whatever its type.
                    else if (qualifier == -1) keep = single && object->getInstanceId() == single->getInstanceId();
                    else if (qualifier >= 0) keep = ofType && object->getInstanceId() == qualifier;
                }
                if (keep) list->addObject(object);
            }
            break;
        }
        case 2:
        case 3: {
            // Fixed values replace the command's group and ids, so only the excluded groups narrow
            // these two targetting types. The RefPtr holds the result until it has been copied
            // into list.
            RefPtr<__Array> chosen = getTargetObjectsByTargetting(targetting, -1, -1, -2,
                                                                  command->getExcludeObjectGroupBit(), false);
            list->addObjectsFromArray(chosen.get());
            break;
        }
        default: break;
        }
        speed->set(SceneGameSpeed::kTypeObject, targetting, command->getTargetObjectGroup(),
                   command->getTargetObjectId(), list, percent, duration300);
    }
    if (command->getTargetEffect()) speed->set(SceneGameSpeed::kTypeEffect, percent, duration300);
    if (command->getTargetTile()) speed->set(SceneGameSpeed::kTypeTile, percent, duration300);
    if (command->getTargetMenu()) speed->set(SceneGameSpeed::kTypeMenu, percent, duration300);
}

// layerIndex counts from 0 and layer ids from 1, so index 2 means the layer with id 3. With except
// set, the choice is turned round and every layer but that one changes.
void ObjectAction::setLayerVisible(int layerIndex, bool except, bool visible) {
    Scene* scene = getScene();
    if (!scene || !scene->getSceneLayerList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        if ((layer->getLayerId() == layerIndex + 1) != except) layer->setIsVisible(visible);
    }
}

// Switches the chosen layers on or off together with their physics bodies, then brings the
// particle manager's list into line. Unlike setLayerVisible, it ignores a negative index, even
// with except set.
void ObjectAction::setLayerActive(int layerIndex, bool except, bool active) {
    Scene* scene = getScene();
    if (layerIndex < 0 || !scene || !scene->getSceneLayerList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        // The same choice as in setLayerVisible, written as the test for skipping a layer.
        if ((layer->getLayerId() == layerIndex + 1) == except) continue;
        layer->setActiveFlg(active ? 1 : 0);
        // The bodies must follow the flag, or the parts of an inactive layer would still collide.
        // Entries that are no nodes or have no body are passed over.
        if (__Array* parts = layer->getPhysicsObjectList()) {
            for (Ref* entry : *parts) {
                auto* part = dynamic_cast<Node*>(entry);
                if (PhysicsBody* body = part ? part->getPhysicsBody() : nullptr) body->setEnabled(active);
            }
        }
    }
    // Later (effect manager): the effect manager's disabled-layer id list is rebuilt alike.
    __Array* disabled = ParticleManager::getInstance()->getDisabledLayerIdList();
    // Rebuilt from the flags of all layers, not just those changed now, so it has to come after
    // the loop above. If layer 2 was already off and this call turns off layer 3, the list holds 2
    // and 3; a layer turned on again drops out.
    disabled->removeAllObjects();
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        // The list holds layer ids, which count from 1, not layer indexes.
        if (layer->getActiveFlg() == 0) disabled->addObject(__Integer::create(layer->getLayerId()));
    }
}

} // namespace rimo
