// Commands on the menu screens shown over the running scene and on the play-data file: show a menu layer
// (52), hide menu layers (53) and ask for a load from the file slot (55).
//
// Menu layers are layers of the menu scene; the menu area is the screen times the menu scene's screen
// counts. Slides move a layer's position timer (engine coordinates) and fades its alpha timer (0 to 255);
// durations are 1/300 s in the records.
#include <vector>

#include "action/ObjectAction.h"
#include "base/RefPtr.h"
#include "app/GameManager.h"
#include "effects/RenderTextureCtrl.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

float secondsOf(int duration300) {
    return static_cast<float>(duration300) / 300.0f;
}

Size menuAreaSize(data::ProjectData* project, data::SceneData* menu) {
    const Size screen = project->getScreenSize();
    return Size(screen.width * static_cast<float>(menu->getHorzScreenCount()),
                screen.height * static_cast<float>(menu->getVertScreenCount()));
}

// The layer and its sub layer.
template <typename F> void forBoth(SceneLayer* layer, F&& f) {
    f(layer);
    if (SceneLayer* sub = layer->getSubSceneLayer()) f(sub);
}

// Once a menu layer brought new objects: the play state's counts and single instances, and every instance
// of the scene and the menu layers takes its type's count.
void recountInstances(Scene* scene) {
    scene->countObjectInstances();
    for (auto kind : {SceneLayer::kTypeScene, SceneLayer::kTypeMenu}) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(scene->getObjectAll(kind), item) {
            auto* object = static_cast<Object*>(item);
            object->getPlayObjectData()->setInstanceCount(
                scene->getObjectInstanceCount(object->getObjectData()->getId()));
        }
    }
}

} // namespace

void ObjectAction::execActionMenuShow(data::ObjectCommandMenuShowData* command) {
    GameManager* manager = GameManager::getInstance();
    Scene* scene = manager->getCurrentScene();
    data::ProjectData* project = manager->getProjectData();
    data::SceneData* menu = project ? project->getMenuSceneData() : nullptr;
    if (!command || command->getLayerId() < 0 || !scene || !menu || !scene->getMenuLayerList()) return;
    const int layerId = command->getLayerId();
    // A layer the menu scene doesn't have shows nothing.
    if (!menu->getLayer(layerId)) return;
    const Size area = menuAreaSize(project, menu);

    SceneLayer* layer = scene->getMenuLayer(layerId);
    if (layer) {
        // Back in place and fully shown at once.
        forBoth(layer, [](SceneLayer* l) {
            if (TimerVec2* position = l->getPositionValue()) {
                position->setValue(Vec2::ZERO, 0.0f);
                position->update(0.0f);
            }
            TimerFloat* alpha = l->getAlphaValue();
            if (alpha && alpha->getValue() != 255.0f) {
                alpha->setValue(255.0f, 0.0f);
                alpha->update(0.0f);
            }
            l->setRemoveSelfFlag(false);
        });
    } else {
        layer = scene->createMenuLayer(menu, layerId, area);
        if (!layer) return;
        const int order = scene->getTopPrioritySceneLayer() + 1;
        scene->getMenuLayerList()->setObject(layer, layerId);
        if (Layer* host = manager->getCurrentLayer()) host->addChild(layer, order, -1);
        recountInstances(scene);
    }

    const float s = secondsOf(command->getDuration300());
    if (command->getUseEffect()) {
        Vec2 from;
        switch (command->getEffectType()) {
        case 0: from = Vec2(0.0f, -area.height); break;
        case 1: from = Vec2(0.0f, area.height); break;
        case 2: from = Vec2(area.width, 0.0f); break;
        case 3: from = Vec2(-area.width, 0.0f); break;
        default: break;
        }
        forBoth(layer, [&](SceneLayer* l) {
            TimerVec2* position = l->getPositionValue();
            if (!position) return;
            position->setValue(from, 0.0f);
            position->update(0.0f);
            position->setValue(Vec2::ZERO, s);
        });
    }
    if (command->getFadein()) {
        layer->setFade(0.0f, 0.0f, false);
        layer->setFade(255.0f, s, false);
    }
    // Placed where its slide and fade start before anything of it is drawn.
    if (command->getUseEffect() || command->getFadein()) layer->update(0.0f);
}

void ObjectAction::execActionMenuHide(data::ObjectCommandMenuHideData* command) {
    GameManager* manager = GameManager::getInstance();
    Scene* scene = manager->getCurrentScene();
    data::ProjectData* project = manager->getProjectData();
    data::SceneData* menu = project ? project->getMenuSceneData() : nullptr;
    __Dictionary* menus = scene ? scene->getMenuLayerList() : nullptr;
    if (!command || !menus || !menu) return;
    const Size area = menuAreaSize(project, menu);

    std::vector<SceneLayer*> hidden;
    RefPtr<__Array> keys = menus->allKeys();
    if (command->getHideExceptInitial()) {
        const int initial = scene->getSceneData()->getInitialMenuLayerId();
        DictElement* element = nullptr;
        CCDICT_FOREACH(menus, element) {
            const auto id = static_cast<int>(element->getIntKey());
            if (id != initial && id != Scene::MENU_LAYER_ID) hidden.push_back(static_cast<SceneLayer*>(element->getObject()));
        }
    } else {
        // The layer added last that is fully in place and not faded out.
        for (ssize_t i = keys ? keys->count() - 1 : -1; i >= 0; --i) {
            auto* key = dynamic_cast<__Integer*>(keys->getObjectAtIndex(i));
            auto* layer = key ? dynamic_cast<SceneLayer*>(menus->objectForKey(key->getValue())) : nullptr;
            if (!layer || key->getValue() == Scene::MENU_LAYER_ID) continue;
            if (layer->getAlphaValue() && layer->getAlphaValue()->getValue() == 0.0f) continue;
            if (layer->getPositionValue() && layer->getPositionValue()->getValue() != Vec2::ZERO) continue;
            hidden.push_back(layer);
            break;
        }
    }

    const float s = secondsOf(command->getDuration300());
    for (SceneLayer* layer : hidden) {
        if (command->getUseEffect()) {
            if (command->getEffectType() == -1) {
                layer->setFade(0.0f, 0.0f, false);
                continue;
            }
            Vec2 to;
            bool slide = true;
            switch (command->getEffectType()) {
            case 0: to = Vec2(0.0f, area.height); break;
            case 1: to = Vec2(0.0f, -area.height); break;
            case 2: to = Vec2(-area.width, 0.0f); break;
            case 3: to = Vec2(area.width, 0.0f); break;
            default: slide = false; break;
            }
            // The sub layer slides with its layer.
            if (slide) forBoth(layer, [&](SceneLayer* l) { l->setPosition(to, s); });
        }
        if (command->getFadeout()) layer->setFade(0.0f, s, false);
        if (!command->getUseEffect() && !command->getFadeout()) layer->setFade(0.0f, 0.0f, false);
    }
}

void ObjectAction::execActionFileLoad(data::ObjectCommandFileLoadData* command) {
    if (!command) return;
    using F = data::ObjectCommandFileLoadData;
    const int bits = (command->getProjectCommonVariables() ? F::kLoadProjectCommonVariables : 0) |
                     (command->getProjectCommonSwitches() ? F::kLoadProjectCommonSwitches : 0) |
                     (command->getSceneAtTimeOfSave() ? F::kLoadSceneAtTimeOfSave : 0) |
                     (command->getObjectsStatesInSceneAtTimeOfSave() ? F::kLoadObjectsStatesInSceneAtTimeOfSave : 0);
    if (bits == 0) return;
    GameManager* manager = GameManager::getInstance();
    data::PlayData* play = manager->getPlayData();
    // The game manager takes the request at its next check.
    GameManager::assignSwitchData(0, play ? play->getCommonSwitchData(data::PlayData::LoadFileId) : nullptr);
    manager->setLoadBit(bits);
}

} // namespace rimo
