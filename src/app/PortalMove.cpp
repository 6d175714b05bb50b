// A move through a portal: the players the portal collected leave the scene and arrive at the other area,
// in a new scene or in the current one. The placed parts they came from are not made again in the new scene.
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Portal.h"

USING_NS_CC;

namespace {

void placeArrival(rimo::Object* object, const Vec2& position) {
    object->setPosition(position);
    object->setOldPosition(position);
    if (rimo::data::PlayObjectData* play = object->getPlayObjectData()) {
        play->setSystemVariableData(rimo::data::XId, position.x);
        play->setSystemVariableData(rimo::data::YId, position.y);
    }
    object->setIsPortalWarped(true);
}

} // namespace

void GameScene::changeByPortal() {
    GameManager* manager = GameManager::getInstance();
    manager->setNeedPortalMove(false);
    // Held across the scene swap: the list's records keep the leaving objects alive.
    RefPtr<__Array> touched = manager->getPortalTouchedPlayerList();
    const int next = manager->getNextSceneId();
    const bool newScene = manager->getNeedSceneChange() && next > -1;
    // Later (scene changes): the portal's leaving and entering effects, sound and music run around the swap,
    // and the carried pictures slide across the screen for the sliding effects.
    if (newScene) {
        auto* ignored = __Array::create();
        Ref* item = nullptr;
        CCARRAY_FOREACH(touched.get(), item) {
            rimo::Object* object = static_cast<rimo::PortalTouchedData*>(item)->getObject();
            rimo::data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
            rimo::data::PlayVariableData* player = play ? play->getVariableData(rimo::data::PlayerIDId) : nullptr;
            const int typeId = object && object->getObjectData() ? static_cast<int>(object->getObjectData()->getId()) : 0;
            if (player && player->getValue() > 0 && typeId != 0)
                ignored->addObject(
                    GameManager::IgnoreCreateObjectData::create(static_cast<int>(player->getValue()), typeId));
        }
        manager->setIgnoreCreatePlayerList(ignored);
        manager->setIsSceneMoving(true);
        manager->endCurrentScene();
        if (!manager->createAndStartScene(next, false, getStartPointGroupIdx())) {
            manager->setIsSceneMoving(false);
            manager->setIsPortalMoving(false);
            manager->setPortalTouchedPlayerList(nullptr);
            initCurSceneLinkDataList(next);
            return;
        }
    }
    rimo::Scene* scene = manager->getCurrentScene();
    Ref* item = nullptr;
    CCARRAY_FOREACH(touched.get(), item) {
        auto* record = static_cast<rimo::PortalTouchedData*>(item);
        rimo::Object* object = record->getObject();
        rimo::SceneLayer* layer = scene ? scene->getSceneLayer(record->getSceneLayerId()) : nullptr;
        if (!object || !layer) continue;
        if (newScene) {
            rimo::Object* arrived = layer->addOtherSceneObject(object, record->getAppearPosition());
            if (arrived) placeArrival(arrived, record->getAppearPosition());
            // Later (portal moves): child objects arrive with their parent, locks between arrivals are
            // carried over, and each arrival is shown after the post-move time plus its visible delay.
        } else {
            // Later (portal moves): an object on another layer moves to the record's layer first.
            placeArrival(object, record->getAppearPosition());
        }
    }
    manager->setPortalTouchedPlayerList(nullptr);
    manager->setIsPortalMoving(false);
    if (newScene) {
        manager->setIsSceneMoving(false);
        initCurSceneLinkDataList(next);
    }
}
