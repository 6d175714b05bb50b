/*
 * Builds a child node that mirrors an object's animation with a player of its own. init makes the
 * player from the type's animation and attaches the node; update then copies motion, direction and
 * frame from the object's player.
 */
#include "object/ObjectLoopCopy.h"

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "object/Object.h"

namespace rimo {

ObjectSceneLoop* ObjectSceneLoop::create(Object* object) {
    auto* loop = new ObjectSceneLoop();
    if (loop->init(object)) {
        loop->autorelease();
        return loop;
    }
    delete loop;
    return nullptr;
}

bool ObjectSceneLoop::init(Object* object) {
    if (!object || !Node::init()) return false;
    _object = object;
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::AnimationData* animation =
        project && object->getObjectData() ? project->getAnimationData(object->getObjectData()->getAnimationId())
                                           : nullptr;
    // A missing animation is no failure: the node is still attached, and update returns early
    // without a player.
    if (animation) {
        if (Player* player = Player::create(animation)) {
            setPlayer(player);
            addChild(player);
        }
    }
    object->addChild(this);
    return true;
}

void ObjectSceneLoop::update(float) {
    if (!_object) {
        setVisible(false);
        return;
    }
    Player* player = getPlayer();
    if (!player) return;
    playObjectFrame(player, _object->getPlayer(), _object->getCurrentAnimMotionId(),
                    _object->getCurrentAnimDirectionId(), false);
    // Zero time is passed because the frame has just been taken from the object's player.
    player->update(0.0f);
}

}  // namespace rimo
