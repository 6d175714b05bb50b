// A move through a portal: a scene change whose swap carries the players the portal collected, with their
// child objects, to the other area, in a new scene or in the current one. The placed parts they came from
// are not made again in the new scene, locks between arriving players are carried over to the new
// instances, and each arrival stays hidden and disabled until the entering effect is over, each player one
// visible delay (1/300 s) after the one before.
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Portal.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

USING_NS_CC;

namespace {

int typeIdOf(rimo::Object* object) {
    return object && object->getObjectData() ? static_cast<int>(object->getObjectData()->getId()) : 0;
}

// Puts an arrival at its appear position and hides it until (post-move time + delay x k) / 300 s have
// passed; a new scene's layer then makes its physics objects.
void placeArrival(rimo::Object* object, const Vec2& position, float hiddenSeconds, bool created) {
    if (Node* body = object->getphysicsNode()) {
        const Vec2 target = rimo::Scene::getPositionCocos2dFromScene(position, static_cast<rimo::Scene*>(nullptr));
        const Vec2 delta = target - body->getPosition();
        body->setPosition(target);
        Ref* item = nullptr;
        CCARRAY_FOREACH(object->getPhysicsPartsList(), item) {
            if (auto* part = dynamic_cast<Node*>(item)) part->setPosition(part->getPosition() + delta);
        }
    }
    object->setPosition(position);
    object->setOldPosition(position);
    rimo::data::PlayObjectData* play = object->getPlayObjectData();
    if (play) {
        play->setSystemVariableData(rimo::data::XId, position.x);
        play->setSystemVariableData(rimo::data::YId, position.y);
    }
    object->setIsPortalWarped(true);

    object->setVisible(false);
    if (play) play->setSystemSwitchData(rimo::data::DisabledId, true);
    RefPtr<rimo::Object> kept(object);
    object->runAction(Sequence::create(DelayTime::create(hiddenSeconds), CallFunc::create([kept, created] {
                                           rimo::Object* o = kept.get();
                                           if (rimo::data::PlayObjectData* p = o->getPlayObjectData())
                                               p->setSystemSwitchData(rimo::data::DisabledId, false);
                                           o->setVisible(true);
                                           rimo::SceneLayer* layer = o->getSceneLayer();
                                           if (created && layer) layer->createPhysicsObjectWithObject(o);
                                       }),
                                       nullptr));
}

} // namespace

void GameScene::changeByPortal() {
    GameManager* manager = GameManager::getInstance();
    manager->setNeedPortalMove(false);
    setMoveRecord(manager->getPortalData());
    calcMoveEffect(true, true, manager->getNeedSceneChange());
}

void GameScene::noteCarriedChildren() {
    Ref* item = nullptr;
    CCARRAY_FOREACH(GameManager::getInstance()->getPortalTouchedPlayerList(), item) {
        auto* record = static_cast<rimo::PortalTouchedData*>(item);
        rimo::Object* object = record->getObject();
        if (!object || !object->getChildrenObjectList()) continue;
        record->setChildrenObjectList(__Array::createWithArray(object->getChildrenObjectList()));
    }
}

void GameScene::prepareCarriedPlayers() {
    GameManager* manager = GameManager::getInstance();
    auto* ignored = __Array::create();
    Ref* item = nullptr;
    CCARRAY_FOREACH(manager->getPortalTouchedPlayerList(), item) {
        rimo::Object* object = static_cast<rimo::PortalTouchedData*>(item)->getObject();
        rimo::data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
        rimo::data::PlayVariableData* player = play ? play->getVariableData(rimo::data::PlayerIDId) : nullptr;
        const int typeId = typeIdOf(object);
        if (player && player->getValue() > 0 && typeId != 0)
            ignored->addObject(GameManager::IgnoreCreateObjectData::create(static_cast<int>(player->getValue()), typeId));
    }
    manager->setIgnoreCreatePlayerList(ignored);
}

void GameScene::arriveCarriedPlayers(bool created) {
    GameManager* manager = GameManager::getInstance();
    rimo::Scene* scene = manager->getCurrentScene();
    // Held here: the records keep the leaving objects alive while the old scene is gone.
    RefPtr<__Array> touched = manager->getPortalTouchedPlayerList();
    rimo::data::MoveSettingData* setting = manager->getPortalData();
    const int postMove300 = setting ? std::max(0, setting->getPostMoveDuration300()) : 0;
    std::vector<RefPtr<rimo::Object>> arrived, sources;
    int k = 1;
    Ref* item = nullptr;
    CCARRAY_FOREACH(touched.get(), item) {
        auto* record = static_cast<rimo::PortalTouchedData*>(item);
        rimo::Object* object = record->getObject();
        rimo::SceneLayer* layer = scene ? scene->getSceneLayer(record->getSceneLayerId()) : nullptr;
        if (!object || !layer) continue;
        std::vector<rimo::Object*> placed;
        if (created) {
            rimo::Object* copy = layer->addOtherSceneObject(object, record->getAppearPosition());
            if (!copy) continue;
            arrived.emplace_back(copy);
            sources.emplace_back(object);
            placed.push_back(copy);
            Ref* child = nullptr;
            CCARRAY_FOREACH(record->getChildrenObjectList(), child) {
                auto* c = static_cast<rimo::Object*>(child);
                rimo::Object* childCopy = layer->addOtherSceneObject(c, record->getAppearPosition());
                if (!childCopy) continue;
                arrived.emplace_back(childCopy);
                sources.emplace_back(c);
                copy->addChildObject(childCopy, c->getParentFollowPosOffset(), c->getParentFollowConnectId());
                placed.push_back(childCopy);
            }
        } else {
            // Within the scene: the player and its children go to the record's layer with new instance ids.
            std::vector<rimo::Object*> group{object};
            Ref* child = nullptr;
            CCARRAY_FOREACH(object->getChildrenObjectList(), child) group.push_back(static_cast<rimo::Object*>(child));
            for (rimo::Object* o : group) {
                if (o->getLayerId() != record->getSceneLayerId()) o->moveToLayer(layer);
                placed.push_back(o);
            }
        }
        const float hidden =
            (static_cast<float>(postMove300) + static_cast<float>(std::max(0, record->getVisibleDelay300())) * k) /
            300.0f;
        for (rimo::Object* o : placed) placeArrival(o, record->getAppearPosition(), hidden, created);
        ++k;
    }
    if (!created) return;
    // Locks between the arriving objects name the new instances.
    for (size_t i = 0; i < sources.size(); ++i) {
        for (size_t j = 0; j < sources.size(); ++j) {
            if (sources[i] == sources[j]) continue;
            rimo::data::PlayObjectData* held = sources[j]->getPlayObjectData();
            rimo::data::PlayObjectData* target = arrived[j]->getPlayObjectData();
            if (!held || !target || !held->isLocked(sources[i]->getInstanceId())) continue;
            if (!target->isLocked(arrived[i]->getInstanceId())) target->addLocking(arrived[i]->getInstanceId());
            target->setLockTarget(true);
        }
    }
}
