// A move through a portal: a scene change whose swap carries the players the portal collected, with their
// child objects, to the other area, in a new scene or in the current one. The placed parts they came from
// are not made again in the new scene, locks between arriving players are carried over to the new
// instances, and each arrival stays hidden and disabled until the entering effect is over, each player one
// visible delay (1/300 s) after the one before.
#include <algorithm>
#include <vector>

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "action/ObjectAction.h"
#include "animation/Player.h"
#include "data/object/ObjectActionData.h"
#include "scene/Camera.h"
#include "scene/Portal.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/TextWindows.h"

// Carries the players a portal collected through a scene change, and moves pictures of them across
// the screen while the two views slide. changeByPortal starts the move; noteCarriedChildren and
// prepareCarriedPlayers store what must be known before the new scene is built, and
// arriveCarriedPlayers puts the players into the area they reach. For a slide, makeCarriedCopies
// needs the old scene to be current, aimCarriedCopies the new one; stepCarriedCopies then moves
// the pictures frame by frame. The steps share the manager's list of portal records, the move
// object list and the stored camera state of the old scene.
USING_NS_CC;

namespace {

// The x and y of (v, 0) turned by q.
Vec2 turned(const Quaternion& q, const Vec2& v) {
    // The turned z is dropped, so a turn about the x or y axis can shorten or mirror the result:
    // half a turn about y makes (3, 2) into (-3, 2).
    const Vec3 r = q * Vec3(v.x, v.y, 0.0f);
    return Vec2(r.x, r.y);
}

// 0 stands for "no type": prepareCarriedPlayers leaves such an object out of its list.
int typeIdOf(rimo::Object* object) {
    return object && object->getObjectData() ? static_cast<int>(object->getObjectData()->getId()) : 0;
}

// Puts an arrival at its appear position and hides it until (post-move time + delay x k) / 300 s have
// passed; a new scene's layer then makes its physics objects.
void placeArrival(rimo::Object* object, const Vec2& position, float hiddenSeconds, bool created) {
    // The physics parts are separate nodes with positions of their own, so they are shifted by the
    // same delta as the body and keep their places around it. With the body going from (100, 50)
    // to (300, 80), a part at (110, 60) lands at (310, 90). The delta has to be taken before the
    // body is moved.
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
    // The old position is set too, so that the jump through the portal does not read as distance
    // travelled in one step.
    object->setOldPosition(position);
    rimo::data::PlayObjectData* play = object->getPlayObjectData();
    // The play data holds its own X and Y, which would still name the place the object left.
    if (play) {
        play->setSystemVariableData(rimo::data::XId, position.x);
        play->setSystemVariableData(rimo::data::YId, position.y);
    }
    object->setIsPortalWarped(true);

    object->setVisible(false);
    if (play) play->setSystemSwitchData(rimo::data::DisabledId, true);
    // The callback below holds this reference, so the object it works on stays alive until the
    // action lets go of the callback.
    RefPtr<rimo::Object> kept(object);
    object->runAction(Sequence::create(DelayTime::create(hiddenSeconds), CallFunc::create([kept, created] {
                                           rimo::Object* o = kept.get();
                                           if (rimo::data::PlayObjectData* p = o->getPlayObjectData())
                                               p->setSystemSwitchData(rimo::data::DisabledId, false);
                                           o->setVisible(true);
                                           // The layer is asked for when the wait is over, not
                                           // when it starts, since it may be another by then or
                                           // none. An object that moved within its scene gets no
                                           // physics objects here: only copies made for a new
                                           // scene need them.
                                           rimo::SceneLayer* layer = o->getSceneLayer();
                                           if (created && layer) layer->createPhysicsObjectWithObject(o);
                                       }),
                                       nullptr));
}

} // namespace

void GameScene::changeByPortal() {
    GameManager* manager = GameManager::getInstance();
    manager->setNeedPortalMove(false);
    manager->setIsPortalMoving(true);
    // The record has to be in place before calcMoveEffect starts the change that follows it.
    setMoveRecord(manager->getPortalData());
    calcMoveEffect(true, true, manager->getNeedSceneChange());
}

// The record gets an array of its own, so later changes to the object's child list do not reach
// it. arriveCarriedPlayers reads this array when a new scene was made; for a move within the scene
// it reads the object's own list instead.
void GameScene::noteCarriedChildren() {
    Ref* item = nullptr;
    CCARRAY_FOREACH(GameManager::getInstance()->getPortalTouchedPlayerList(), item) {
        auto* record = static_cast<rimo::PortalTouchedData*>(item);
        rimo::Object* object = record->getObject();
        if (!object || !object->getChildrenObjectList()) continue;
        record->setChildrenObjectList(__Array::createWithArray(object->getChildrenObjectList()));
    }
}

// Lists a pair of player id and object type for each collected player, to tell the scene creation
// which placed parts to leave out: player 2 of type 15 gives (2, 15). An object without a player
// id above 0 or without a type is not listed. It has to run before the new scene is made; the list
// is replaced even when it comes out empty, so no pair of an earlier move stays.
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

// With created set, the players and children are copied into the new scene's layers; otherwise the
// objects themselves change layers. Both ways then go through placeArrival with one hiding time
// for a player and its children.
void GameScene::arriveCarriedPlayers(bool created) {
    GameManager* manager = GameManager::getInstance();
    rimo::Scene* scene = manager->getCurrentScene();
    // Held here: the records keep the leaving objects alive while the old scene is gone.
    RefPtr<__Array> touched = manager->getPortalTouchedPlayerList();
    rimo::data::MoveSettingData* setting = manager->getPortalData();
    const int postMove300 = setting ? std::max(0, setting->getPostMoveDuration300()) : 0;
    // The two run in parallel: arrived[i] is the copy of sources[i]. The lock pass at the end
    // depends on that, so an entry must go into both or neither.
    std::vector<RefPtr<rimo::Object>> arrived, sources;
    // Stays false when no record arrives, and alignCameraAfterSlide then leaves the camera alone.
    _slideCentresKnown = false;
    _arrivals.clear();
    // Counts only records that arrive, from 1; a skipped record leaves no gap in the delays.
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
                // The follow offset and connection are read from the original child, and the link
                // is made to the new parent, which is why the player is copied before its
                // children.
                copy->addChildObject(childCopy, c->getParentFollowPosOffset(), c->getParentFollowConnectId());
                placed.push_back(childCopy);
            }
        } else {
            // Within the scene: the player and its children go to the record's layer with new instance ids.
            std::vector<rimo::Object*> group{object};
            Ref* child = nullptr;
            // The children are gathered before any object moves, so the loop below does not walk
            // the live child list while moveToLayer works.
            CCARRAY_FOREACH(object->getChildrenObjectList(), child) group.push_back(static_cast<rimo::Object*>(child));
            for (rimo::Object* o : group) {
                if (o->getLayerId() != record->getSceneLayerId()) o->moveToLayer(layer);
                placed.push_back(o);
            }
        }
        // With a post-move time of 60 and a visible delay of 30, the first player is hidden for
        // (60 + 30 x 1) / 300 = 0.3 s and the second for (60 + 30 x 2) / 300 = 0.4 s. A negative
        // delay counts as 0.
        const float hidden =
            (static_cast<float>(postMove300) + static_cast<float>(std::max(0, record->getVisibleDelay300())) * k) /
            300.0f;
        for (rimo::Object* o : placed) {
            placeArrival(o, record->getAppearPosition(), hidden, created);
            _arrivals.emplace_back(o);
        }
        // Each arriving record overwrites these, so the slide is lined up by the portals of the
        // last one.
        _slideSource = record->getSrcPortalCenterPos();
        _slideDestination = rimo::Scene::getPositionCocos2dFromScene(record->getDstPortalCenterPos(), scene);
        _slideCentresKnown = true;
        ++k;
    }
    if (!created) return;
    // Locks between the arriving objects name the new instances.
    for (size_t i = 0; i < sources.size(); ++i) {
        // Here i is the locked object and j the one that holds the lock. If the old j had locked
        // instance 9 and the copy of that object is instance 21, the copy of j gets a lock on 21.
        for (size_t j = 0; j < sources.size(); ++j) {
            if (sources[i] == sources[j]) continue;
            rimo::data::PlayObjectData* held = sources[j]->getPlayObjectData();
            rimo::data::PlayObjectData* target = arrived[j]->getPlayObjectData();
            if (!held || !target || !held->isLocked(sources[i]->getInstanceId())) continue;
            // The check keeps the same lock from being entered twice.
            if (!target->isLocked(arrived[i]->getInstanceId())) target->addLocking(arrived[i]->getInstanceId());
            target->setLockTarget(true);
        }
    }
}

// ------------------------------------------------------------------------------------------ sliding changes

GameScene::SlideLinkData* GameScene::SlideLinkData::create(Node* node, const Vec2& startOffset,
                                                           const Vec2& appearPosition) {
    return rimo::data::finishCreate(new (std::nothrow) SlideLinkData(), [&](SlideLinkData* data) {
        return data->init(node, startOffset, appearPosition);
    });
}

// Duration, start rotation and the deltas are not known yet: aimCarriedCopies fills them in once
// the new scene's camera exists.
bool GameScene::SlideLinkData::init(Node* node, const Vec2& startOffset, const Vec2& appearPosition) {
    setObject(node);
    setStartOffset(startOffset);
    setAppearPosition(appearPosition);
    return true;
}

// Makes a picture of each collected player and child, as it looks in the old scene, and hangs it
// under the carrier node. Each is the player node of a throwaway object built with the same type,
// action, motion and direction.
void GameScene::makeCarriedCopies(const Vec2& corner, const Vec2& /*scale*/) {
    GameManager* manager = GameManager::getInstance();
    rimo::Scene* scene = manager->getCurrentScene();
    Node* carrier = getMoveObjectParent();
    rimo::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!carrier || !camera) return;
    // With the carrier at the view's corner, the pictures' positions are measured from that
    // corner.
    carrier->setPosition(corner);
    const Vec2 centre = camera->getCameraCenterPos();
    const Quaternion unturn = getPreSceneCameraRotationQuat().getInversed();
    Ref* item = nullptr;
    CCARRAY_FOREACH(manager->getPortalTouchedPlayerList(), item) {
        auto* record = static_cast<rimo::PortalTouchedData*>(item);
        rimo::Object* player = record->getObject();
        if (!player) continue;
        std::vector<rimo::Object*> carried{player};
        Ref* child = nullptr;
        CCARRAY_FOREACH(player->getChildrenObjectList(), child) carried.push_back(static_cast<rimo::Object*>(child));
        for (rimo::Object* o : carried) {
            rimo::SceneLayer* layer = o->getSceneLayer();
            if (!layer) continue;
            rimo::ObjectAction* action = o->getCurrentObjectAction();
            int motion =
                action && action->getObjectActionData() ? action->getObjectActionData()->getAnimMotionId() : -1;
            // An object whose action names no motion is drawn with the motion it shows at the
            // moment.
            if (motion < 0) motion = o->getShownMotionId();
            rimo::Object* copy = rimo::Object::create(layer, typeIdOf(o), action ? action->getId() : -1,
                                                      o->getPosition(), Vec2(o->getScaleX(), o->getScaleY()),
                                                      o->getRotation(), o->getDispDirection(), -1, -1, motion);
            Node* node = copy ? copy->getPlayer() : nullptr;
            if (!node) continue;
            if (rimo::TextWindows* windows = rimo::TextWindows::getCurrent()) windows->removeGui(copy);
            // Leaving its parent could drop the last reference to the node; this one holds it
            // until the carrier has it. The removal is done without cleanup, so the node's running
            // actions are not stopped.
            RefPtr<Node> keep(node);
            node->removeFromParentAndCleanup(false);
            Node* shown = o->getPlayer();
            node->setVisible((shown && shown->isVisible()) || record->getNeedObjectMoveEffect());
            const Vec2 engine = rimo::Scene::getPositionCocos2dFromScene(o->getPosition(), scene);
            // Measured from the camera's centre, not the corner, so that aimCarriedCopies can work
            // out the start again for the new camera's scale.
            const Vec2 startOffset = engine - centre;
            carrier->addChild(node);
            // Laid out as the turned camera showed it.
            node->setRotationQuat(unturn);
            static_cast<rimo::Player*>(node)->setPosition(turned(unturn, engine - corner), false);
            node->setScale(o->getScaleX(), o->getScaleY());
            getMoveObjectList()->addObject(SlideLinkData::create(node, startOffset, record->getAppearPosition()));
        }
    }
}

// Fits the pictures to the new scene's camera and sets the path of each, from its old place in the
// view to its arrival point. It expects the new scene to be current, as the camera and the
// coordinate conversion come from it.
void GameScene::aimCarriedCopies(const Vec2& corner, const Vec2& scale, float seconds) {
    rimo::Scene* scene = GameManager::getInstance()->getCurrentScene();
    Node* carrier = getMoveObjectParent();
    rimo::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!carrier || !camera) return;
    carrier->setPosition(corner);
    const Vec2 half = camera->getCameraCenterPos() - corner;
    const Vec2 before = getPreSceneCameraScale();
    // How much the camera scale changes: from 2 to 1 gives 0.5. An old scale of 0 counts as no
    // change, which avoids a division by zero.
    const Vec2 ratio(before.x != 0.0f ? scale.x / before.x : 1.0f, before.y != 0.0f ? scale.y / before.y : 1.0f);
    Ref* item = nullptr;
    CCARRAY_FOREACH(getMoveObjectList(), item) {
        auto* link = static_cast<SlideLinkData*>(item);
        Node* node = link->getObject();
        const Vec2 s(node->getScaleX() * ratio.x, node->getScaleY() * ratio.y);
        node->setScale(s.x, s.y);
        const Quaternion unturn = getPreSceneCameraRotationQuat().getInversed();
        const Vec2 start = half + turned(unturn, Vec2(link->getStartOffset().x * s.x, link->getStartOffset().y * s.y));
        node->setRotationQuat(unturn);
        link->setStartRotation(unturn);
        // Relative to the corner, like the start, because both are positions under the carrier.
        const Vec2 end = rimo::Scene::getPositionCocos2dFromScene(link->getAppearPosition(), scene) - corner;
        static_cast<rimo::Player*>(node)->setPosition(start, false);
        link->setDuration(seconds);
        link->setMoveDelta(end - start);
        // The scale was set in full above, so stepCarriedCopies adds nothing to it on the way.
        link->setScaleDelta(Vec2::ZERO);
    }
    // One countdown serves all the pictures; at 0 stepCarriedCopies does nothing.
    setMoveObjectDuration(seconds);
}

void GameScene::stepCarriedCopies(float dt) {
    const float before = getMoveObjectDuration();
    if (!(before > 0.0f)) return;
    // The last step takes only what is left, and a rounding residue of the frame times ends the move, so
    // the pictures stop on their arrival points instead of one step past them.
    const float used = std::min(dt, before);
    const float remaining = before - used;
    setMoveObjectDuration(remaining < 1e-6f ? 0.0f : remaining);
    Ref* item = nullptr;
    CCARRAY_FOREACH(getMoveObjectList(), item) {
        auto* link = static_cast<SlideLinkData*>(item);
        Node* node = link->getObject();
        const float total = link->getDuration();
        if (!node || !(total > 0.0f)) continue;
        // The share of the whole path this step covers. A move of 0.5 s in frames of 0.2 s uses
        // 0.2, 0.2 and 0.1, so the shares 0.4, 0.4 and 0.2 add up to the full delta.
        const float share = used / total;
        static_cast<rimo::Player*>(node)->setPosition(node->getPosition() + link->getMoveDelta() * share, false);
        node->setScale(node->getScaleX() + link->getScaleDelta().x * share,
                       node->getScaleY() + link->getScaleDelta().y * share);
        // The camera's turn comes off as the picture travels.
        Quaternion turn;
        // The remaining time was already lowered above, so the factor reaches 1 in the last step
        // and the picture ends unturned.
        Quaternion::lerp(link->getStartRotation(), Quaternion::identity(),
                         std::clamp(1.0f - getMoveObjectDuration() / total, 0.0f, 1.0f), &turn);
        node->setRotationQuat(turn);
        // Gets the whole frame time, not the used part, so the animation keeps its pace in a
        // shortened last step.
        node->update(dt);
    }
}

// Puts the new camera where the old one stood relative to its portal, along one axis, so that the
// picture joins up after a slide. Unturned, a camera 50 to the right of the source portal at scale
// 1 comes to stand 100 to the right of the destination at scale 2.
void GameScene::alignCameraAfterSlide(int effect) {
    rimo::Scene* scene = GameManager::getInstance()->getCurrentScene();
    rimo::Camera* camera = scene ? scene->getCamera() : nullptr;
    cocos2d::Camera* view = camera ? camera->getCamera() : nullptr;
    if (!view || !_slideCentresKnown) return;
    const Vec2 before = getPreSceneCameraScale();
    // The old camera's offset from the source portal, at the new camera's scale.
    const Vec2 v = turned(
        getPreSceneCameraRotationQuat().getInversed(),
        Vec2(before.x != 0.0f ? view->getScaleX() * (getPreSceneCameraPos().x - _slideSource.x) / before.x : 0.0f,
             before.y != 0.0f ? view->getScaleY() * (getPreSceneCameraPos().y - _slideSource.y) / before.y : 0.0f));
    Vec2 centre = camera->getCameraCenterPos();
    // Effects 7 and 8 line up x, the others y; the other axis keeps the centre the new camera had.
    if (effect == 7 || effect == 8) centre.x = v.x + _slideDestination.x;
    else centre.y = v.y + _slideDestination.y;
    // The correction is off only while the position is set and the camera and render textures are
    // brought up to date with it; otherwise it could move the camera off the aligned spot.
    camera->setIgnoreCorrectionPos(true);
    camera->setPosition(centre, 0.0f);
    camera->update(0.1f);
    scene->updateSceneRenderTextureList(0.1f, true);
    camera->setIgnoreCorrectionPos(false);
}
