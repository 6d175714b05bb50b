#include "app/GameManagerInputState.h"

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"

using rimo::data::PlayVariableData;

namespace {

PlayVariableData* commonVariable(const GameManager* manager, int id) {
    rimo::data::PlayData* play = manager->getPlayData();
    return play && id > 0 ? play->getCommonVariableData(id) : nullptr;
}

} // namespace

bool GameManagerInputState::hasPlayData() const {
    return _manager->getPlayData() != nullptr;
}

double GameManagerInputState::getCommonVariable(int id) const {
    PlayVariableData* variable = commonVariable(_manager, id);
    return variable ? variable->getValue() : 0.0;
}

void GameManagerInputState::setCommonVariable(int id, double value) {
    if (PlayVariableData* variable = commonVariable(_manager, id)) variable->setValue(value);
}

bool GameManagerInputState::getSceneView(SceneView& view) const {
    rimo::data::ProjectData* project = _manager->getProjectData();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* canvas = _manager->getCanvas();
    if (!project || !canvas || director->getRunningScene() != canvas) return false;
    rimo::data::SceneData* scene = project->getSceneData(_manager->getNextSceneId());
    if (!scene) return false;
    view.visibleSize = director->getVisibleSize();
    // Later (scene): the camera's own display size; until then the camera shows one screen of the project.
    view.displaySize = cocos2d::Size(static_cast<float>(project->getScreenWidth()),
                                     static_cast<float>(project->getScreenHeight()));
    view.sceneSize = project->getSceneSize(scene);
    cocos2d::Layer* layer = _manager->getCurrentLayer();
    view.layerPosition = layer ? layer->getPosition() : cocos2d::Vec2::ZERO;
    return true;
}
