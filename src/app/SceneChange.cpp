// A scene change fired by a scene link: the old scene ends, the destination starts with the link's start
// points, the link's switch and variable assignments are made and the links of the new scene take over.
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/project/FlowLinkData.h"

void GameScene::changeToNextScene() {
    GameManager* manager = GameManager::getInstance();
    cocos2d::__Array* links = getCurSceneLinkDataList();
    const int index = getTargetSceneLinkDataIdx();
    rimo::data::FlowLinkData* link =
        index >= 0 && index < links->count() ? static_cast<rimo::data::FlowLinkData*>(links->getObjectAtIndex(index))
                                             : nullptr;
    // Later (scene changes): the leaving half runs here (snapshot, sound effect, its effect and duration);
    // the loading wait shows the loading scene while preloading runs longer than a second, and the
    // entering half follows the swap. Later (preloading): loadResources(NextSceneId) starts with the
    // leaving half. Later (scene music): calcMoveBgmEffect with the halves' music settings.
    manager->setIsSceneMoving(true);
    manager->endCurrentScene();
    manager->setNeedTerminateScene(false);
    const int next = manager->getNextSceneId();
    if (!manager->createAndStartScene(next, false, getStartPointGroupIdx())) {
        // The destination can't be made (the log says why): the flow stays on the destination's screen
        // so that its own links (or a load) can still lead on.
        manager->setIsSceneMoving(false);
        initCurSceneLinkDataList(next);
        return;
    }
    if (link && link->getPostMoveChangeSwitchVariable() && link->getPostMoveSwitchVariableAssignList())
        manager->calcSwichVariableChange(link->getPostMoveSwitchVariableAssignList());
    // Later (scene changes): the post-move object actions run at the end of the entering half.
    manager->setIsSceneMoving(false);
    initCurSceneLinkDataList(next);
}
