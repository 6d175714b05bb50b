/*
 * Answers input's questions by asking the game manager afresh on each call, so nothing is cached
 * between frames. Variable reads and writes share one lookup, which gives null without play data
 * or a positive id; a read then yields 0 and a write is dropped. The scene query combines sizes
 * and positions from the project, the director and the current layer.
 */
#include "app/GameManagerInputState.h"

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "scene/Scene.h"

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

// The view is written only after the early returns, so a false result leaves the caller's view as
// it was.
bool GameManagerInputState::getSceneView(SceneView& view) const {
    rimo::data::ProjectData* project = _manager->getProjectData();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* canvas = _manager->getCanvas();
    if (!project || !canvas || director->getRunningScene() != canvas) return false;
    rimo::data::SceneData* scene = project->getSceneData(_manager->getNextSceneId());
    if (!scene) return false;
    view.visibleSize = director->getVisibleSize();
    // The area the camera part in force shows; until a part sets it, one screen of the project.
    rimo::Scene* current = _manager->getCurrentScene();
    rimo::Camera* camera = current ? current->getCamera() : nullptr;
    const cocos2d::Size shown = camera ? camera->getDisplaySize() : cocos2d::Size::ZERO;
    // Both sides must be positive: a camera size of 640 by 0 falls back to the project's screen,
    // as does a missing camera, which gives ZERO.
    view.displaySize = shown.width > 0.0f && shown.height > 0.0f
                           ? shown
                           : cocos2d::Size(static_cast<float>(project->getScreenWidth()),
                                           static_cast<float>(project->getScreenHeight()));
    view.sceneSize = project->getSceneSize(scene);
    cocos2d::Layer* layer = _manager->getCurrentLayer();
    // A missing layer is no failure; the position is then zero.
    view.layerPosition = layer ? layer->getPosition() : cocos2d::Vec2::ZERO;
    return true;
}
