/*
 * Tells whether an item is bound to a given object and turns a scene position of that object into
 * engine coordinates.
 */
#include "gui/Gui.h"

#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace rimo {

bool Gui::checkRemove(Object* object) {
    Object* target = getTargetObject();
    if (!target || !object) return false;
    return target->getId() == object->getId() && target->getLayerId() == object->getLayerId() &&
           target->getSceneLayer() == object->getSceneLayer();
}

cocos2d::Vec2 Gui::getPositionTransform(cocos2d::Vec2 position) const {
    Object* target = getTargetObject();
    SceneLayer* layer = target ? target->getSceneLayer() : nullptr;
    data::SceneData* sceneData = layer ? layer->getSceneData() : nullptr;
    // The menu scene flips y within its own height: with a screen height of 480 and 2 vertical
    // screens, y 100 becomes 860. Without a project the height counts as 0, so y only changes
    // sign.
    if (sceneData && sceneData->isMenuScene()) {
        data::ProjectData* project = data::ProjectData::getCurrent();
        const float height =
            project ? static_cast<float>(project->getScreenHeight() * sceneData->getVertScreenCount()) : 0.0f;
        return cocos2d::Vec2(position.x, height - position.y);
    }
    GameManager* manager = GameManager::peekInstance();
    return Scene::getPositionCocos2dFromScene(position, manager ? manager->getCurrentScene() : nullptr);
}

} // namespace rimo
