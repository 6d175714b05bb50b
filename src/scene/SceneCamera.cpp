// The scene's side of the camera: which camera part is in force (the one of the smallest id at first, then
// whichever part's switch turns on), how a part sets the camera up when it takes over, the target of
// every frame, and keeping several players in view by scrolling or zooming.
#include <algorithm>
#include <cmath>

#include "2d/Scene.h"
#include "app/GameManager.h"
#include "base/Director.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/Scene.h"

using namespace cocos2d;

namespace rimo {

using FollowType = data::OthersCameraData::EnumFollowTargetType;

namespace {

// The framing of several players keeps them this many pixels inside the screen's edges.
constexpr float kFramingMargin = 16.0f;

} // namespace

// Builds a CameraObject for each camera part of the scene data. A part of another kind, one whose
// settings are not camera settings, or one CameraObject::create refuses is passed over, so the
// list may hold fewer entries than the scene has parts, or none.
void Scene::createCameraObjects() {
    __Dictionary* others = getSceneData()->getScenePartOthersList();
    DictElement* element = nullptr;
    CCDICT_FOREACH(others, element) {
        auto* part = dynamic_cast<data::ScenePartOthersData*>(element->getObject());
        if (!part || part->getOthersType() != data::ScenePartOthersData::OthersType::Camera) continue;
        auto* settings = dynamic_cast<data::OthersCameraData*>(part->getPart());
        if (!settings) continue;
        if (CameraObject* object = CameraObject::create(static_cast<int>(part->getId()), settings)) {
            // A part without a switch is on from the start and never turns on: in the first frame it does
            // not take the view from the part chosen at creation.
            if (settings->getSwitchObjectId() < 0) {
                // checkChangeCamera copies the value into the old value before it reads the switch
                // again. With the value already true here, that copy is true as well, and the
                // off-then-on test fails from the first frame.
                object->setSwitchValue(true);
                object->setSwitchValueOld(true);
            }
            getCameraObjectList()->addObject(object);
            addChild(object);
        }
    }
}

void Scene::attachCamera(Layer* hostLayer) {
    // The base layer does this when the scene is added to it; start does it again for any other host (a
    // second call changes nothing).
    Camera* camera = getCamera();
    // Without a host layer nothing is touched, so a layer set earlier stays in place; only
    // detachCamera clears it.
    if (!camera || !hostLayer) return;
    camera->setLayer(hostLayer);
    cocos2d::Scene* shown = hostLayer->getScene();
    // A layer that is not yet under an engine scene returns null here, and the running scene takes
    // the menu camera instead.
    if (!shown && Director::getInstance()) shown = Director::getInstance()->getRunningScene();
    cocos2d::Camera* menu = camera->getMenuCamera();
    // The parent test is what makes a second call harmless: a node may have only one parent, and
    // addChild must not be given one that already has it.
    if (shown && menu && !menu->getParent()) shown->addChild(menu);
}

// Undoes attachCamera: clears the layer and takes the menu camera out of the engine scene. Calling
// it without a previous attach does nothing more than clear the layer.
void Scene::detachCamera() {
    Camera* camera = getCamera();
    if (!camera) return;
    camera->setLayer(nullptr);
    if (cocos2d::Camera* menu = camera->getMenuCamera()) {
        if (menu->getParent()) menu->removeFromParentAndCleanup(true);
    }
}

// Compares the ids itself, so the order of the list does not matter. Of two parts with equal ids
// the earlier one stays, and an empty list gives null.
CameraObject* Scene::getInitialCameraObject() const {
    CameraObject* initial = nullptr;
    Ref* item = nullptr;
    CCARRAY_FOREACH(getCameraObjectList(), item) {
        auto* part = static_cast<CameraObject*>(item);
        if (!initial || part->getId() < initial->getId()) initial = part;
    }
    return initial;
}

// The first object that is both in the player group and operatable ends the search, so with
// several such objects the order of the layers and their lists decides. Null when there is none,
// which callers have to check.
Object* Scene::getObjectPlayer() const {
    // Asked every frame: a walk over the layers' lists, without gathering every object first.
    DictElement* element = nullptr;
    CCDICT_FOREACH(getSceneLayerList(), element) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(static_cast<SceneLayer*>(element->getObject())->getObjectList(), item) {
            data::ObjectData* type = static_cast<Object*>(item)->getObjectData();
            if (type->getGroup() == data::ObjectData::kGroupPlayer && type->getOperatable())
                return static_cast<Object*>(item);
        }
    }
    return nullptr;
}

// Hands the view to a part: display size, a starting position, then the target its follow type
// asks for. A null part, or one without data, leaves the current part in force.
void Scene::changeCamera(CameraObject* part) {
    Camera* camera = getCamera();
    if (!part || !camera || !part->getCameraData()) return;
    data::OthersCameraData* data = part->getCameraData();
    Object* player = getObjectPlayer();
    const float width = static_cast<float>(data->getWidth());
    const float height = static_cast<float>(data->getHeight());
    Vec2 p(static_cast<float>(data->getX()) + width * 0.5f, static_cast<float>(data->getY()) + height * 0.5f);
    // When the part starts at the player, its own rectangle is ignored, and without a player the
    // point is zero. Otherwise p is the middle of the rectangle: x 100 with width 640 gives 420.
    if (data->getInitialPlayerPosition()) p = player ? player->getCenterPosition() : Vec2::ZERO;
    camera->setDisplaySize(width, height);
    // Set before the switch for every follow type, because some cases may add nothing: without a
    // player, or with no object of the wanted id, this position is the target that remains.
    camera->setTargetPosition(p, true, true);
    switch (data->getFollowTargetType()) {
    case FollowType::Player:
        if (player) camera->setTargetObject(player, true);
        break;
    case FollowType::Object: {
        __Array* objects = getObjectAll(data->getObjectId(), SceneLayer::kTypeScene);
        if (objects->count() > 0) camera->setTargetObject(static_cast<Object*>(objects->getObjectAtIndex(0)), true);
        break;
    }
    case FollowType::Course:
        // A course needs both ids, and 0 is a valid one. With either missing the part acts like
        // one that follows nothing and stays at p.
        if (data->getCourseScenePartId() > -1 && data->getStartPointId() > -1) {
            part->initCourse(data->getCourseScenePartId(), data->getStartPointId(), this);
        } else {
            camera->setTargetFixedPosition(p);
        }
        break;
    case FollowType::None:
        camera->setTargetFixedPosition(p);
        break;
    default:
        break;
    }
    setCurrentCameraObject(part);
}

// Runs in two steps: first every part's switch is read, then one part at most is chosen. True
// means changeCamera was called in this frame, which updateCamera passes on to the camera with
// each new target.
bool Scene::checkChangeCamera() {
    __Array* parts = getCameraObjectList();
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    Ref* item = nullptr;
    CCARRAY_FOREACH(parts, item) {
        auto* part = static_cast<CameraObject*>(item);
        data::OthersCameraData* data = part->getCameraData();
        // Has to come before the new reading, since turning on is recognised by old false and new
        // true. Where the code below sets no new value, both are equal and the part does not count
        // as just turned on.
        part->setSwitchValueOld(part->getSwitchValue());
        const int objectId = data->getSwitchObjectId();
        if (objectId < 0) {
            part->setSwitchValue(true);
        } else if (objectId == 0) {
            // Object id 0 stands for a common switch. Without play data, or when the switch is not
            // found, the part is off.
            data::PlaySwitchData* common = play ? play->getCommonSwitchData(data->getSwitchId()) : nullptr;
            part->setSwitchValue(common && common->getValue());
        } else {
            int qualifier = data->getSwitchQualifierId();
            // A qualifier of -1 is replaced by the instance id the play data gives for the object.
            // If it is still 0 or less, the part keeps its last value.
            if (qualifier == -1 && play) qualifier = play->getSingleInstanceId(objectId);
            if (qualifier <= 0) continue;
            Ref* other = nullptr;
            // No matching instance also leaves the last value in place. An instance that is found
            // but lacks the switch turns the part off.
            CCARRAY_FOREACH(getObjectAll(objectId, SceneLayer::kTypeAll), other) {
                auto* object = static_cast<Object*>(other);
                if (object->getInstanceId() != qualifier) continue;
                data::PlaySwitchData* own = object->getPlayObjectData()->getSwitchData(data->getSwitchId());
                part->setSwitchValue(own && own->getValue());
            }
        }
    }
    const int count = parts ? static_cast<int>(parts->count()) : 0;
    // Later parts win: first one whose switch has just turned on, then (when the current one is off) the
    // last one that is on.
    for (int i = count - 1; i >= 0; --i) {
        auto* part = static_cast<CameraObject*>(parts->getObjectAtIndex(i));
        // The current part is not excluded: if its switch goes off and on again, it is set up
        // anew. When parts 1 and 2 of the list turn on in the same frame, the loop meets 2 first
        // and 1 gets no turn.
        if (!part->getSwitchValueOld() && part->getSwitchValue()) {
            changeCamera(part);
            return true;
        }
    }
    // A current part that is still on keeps the view, even if other parts have been on for longer.
    if (getCurrentCameraObject() && getCurrentCameraObject()->getSwitchValue()) return false;
    for (int i = count - 1; i >= 0; --i) {
        auto* part = static_cast<CameraObject*>(parts->getObjectAtIndex(i));
        if (part->getSwitchValue()) {
            changeCamera(part);
            return true;
        }
    }
    // With every switch off the current part is not cleared, so the view stays with it.
    return false;
}

// The order matters: the part is chosen first, then its target is set, then frameAllPlayers may
// replace that target, and the camera moves last, using the result of the same frame. Without a
// current part only the camera's own update runs.
void Scene::updateCamera(float dt) {
    Camera* camera = getCamera();
    if (!camera) return;
    const bool changed = checkChangeCamera();
    if (CameraObject* part = getCurrentCameraObject()) {
        data::OthersCameraData* data = part->getCameraData();
        switch (data->getFollowTargetType()) {
        case FollowType::Player:
            // Asked again each frame, so the camera passes to another object when a different one
            // becomes the operatable player. With none, the last target stays.
            if (Object* player = getObjectPlayer()) camera->setTargetObject(player, changed);
            break;
        case FollowType::Object: {
            __Array* objects = getObjectAll(data->getObjectId(), SceneLayer::kTypeScene);
            if (objects->count() == 0) break;
            Object* next = static_cast<Object*>(objects->getObjectAtIndex(0));
            Object* target = camera->getTargetObject();
            // Keeps to the object already followed as long as it is still in the list, found by
            // layer id and object id. Only when it is gone does the first of the list take over.
            if (camera->getTargetType() != Camera::kTargetTypePosition && target) {
                Ref* item = nullptr;
                CCARRAY_FOREACH(objects, item) {
                    auto* object = static_cast<Object*>(item);
                    if (object->getLayerId() == target->getLayerId() && object->getId() == target->getId()) {
                        next = target;
                        break;
                    }
                }
            }
            camera->setTargetObject(next, changed);
            break;
        }
        case FollowType::Course:
            if (!part->getCourseMove() && data->getCourseScenePartId() > -1 && data->getStartPointId() > -1)
                part->initCourse(data->getCourseScenePartId(), data->getStartPointId(), this);
            if (ObjectCourseMove* move = part->getCourseMove()) {
                // The movement advances before its position is read, so the camera gets this
                // frame's point and not the previous one.
                move->update(dt);
                camera->setTargetPosition(getPositionCocos2dFromScene(move->getCurrentPos(), this), changed, false);
            }
            break;
        default:
            break;
        }
        frameAllPlayers(changed);
    }
    camera->update(dt);
}

// Replaces the target updateCamera has just set, so it must run after it and needs a current part.
// It boxes in the players and the target, then scrolls to the box's centre if it fits, zooms if
// allowed, or else follows a single player.
void Scene::frameAllPlayers(bool changed) {
    Camera* camera = getCamera();
    data::OthersCameraData* data = getCurrentCameraObject()->getCameraData();
    // A part that neither scrolls nor zooms for its players does nothing here.
    if (!data->getScrollToShowAllPlayers() && !data->getScaleToShowAllPlayers()) return;
    __Array* players = getObjectAllObjGroup(data::ObjectData::kGroupPlayer, true, SceneLayer::kTypeScene);
    if (players->count() < 2) return;

    // The box is taken in engine coordinates, as the players' nodes and the camera point are; the aim,
    // turned back to scene coordinates, goes to the camera as a target.
    Object* target = camera->getTargetObject();
    const Vec2 pos = getPositionCocos2dFromScene(
        camera->getTargetType() == Camera::kTargetTypeObject && target ? target->getCenterPosition()
                                                                       : camera->getTargetPosition(),
        this);
    // The box starts as a single point at the present target, so the target stays in the box along
    // with the players.
    float minX = pos.x, maxX = pos.x, minY = pos.y, maxY = pos.y;
    Ref* item = nullptr;
    CCARRAY_FOREACH(players, item) {
        auto* player = static_cast<Object*>(item);
        Player* node = player->getPlayer();
        if (!node) continue;
        const Vec2 origin = player->getBasePlayer() ? player->getBasePlayer()->getOrigin() : Vec2::ZERO;
        const Rect r(node->getPosition() + origin, node->getContentSize());
        minX = std::min(minX, r.getMinX());
        maxX = std::max(maxX, r.getMaxX());
        if (r.getMinY() <= minY) minY = r.getMinY() - origin.y;
        maxY = std::max(maxY, r.getMaxY());
    }
    const Rect box(minX, minY, maxX - minX, maxY - minY);
    const Vec2 centre(box.getMidX(), box.getMidY());
    const Vec2 sceneCentre = getPositionSceneFromCocos2d(centre, this);
    const Size screen = camera->getScreenSize();
    const Vec2 at = camera->getPosition();
    // The screen less the margin on each side, centred on the camera: a 640 x 480 screen gives 608
    // x 448, and with the camera at x 320 it reaches from 16 to 624.
    const Rect inner(at.x - (screen.width - 2 * kFramingMargin) / 2, at.y - (screen.height - 2 * kFramingMargin) / 2,
                     screen.width - 2 * kFramingMargin, screen.height - 2 * kFramingMargin);

    bool framed = false;
    // Turns false only when scrolling is on and the box is too large, so a part that only zooms
    // does not reach the last branch.
    bool fits = true;
    if (data->getScrollToShowAllPlayers()) {
        const bool inside = inner.containsPoint(Vec2(box.getMinX(), box.getMinY())) &&
                            inner.containsPoint(Vec2(box.getMaxX(), box.getMinY())) &&
                            inner.containsPoint(Vec2(box.getMinX(), box.getMaxY())) &&
                            inner.containsPoint(Vec2(box.getMaxX(), box.getMaxY()));
        // Size alone is enough, because scrolling can bring the box in: one 500 wide fits into 608
        // even if it now lies partly off the screen.
        if (inside || (inner.size.width >= box.size.width && inner.size.height >= box.size.height)) {
            camera->setTargetPosition(sceneCentre, changed, false);
            framed = true;
        } else {
            fits = false;
        }
    }
    // With both options on, scrolling goes first and the zoom is used only for a box it could not
    // frame.
    if (data->getScaleToShowAllPlayers() && !framed) {
        Vec2 scale = camera->getCameraScale()->getValue();
        if ((box.size.width > inner.size.width || box.size.height > inner.size.height) && inner.size.width > 0 &&
            inner.size.height > 0) {
            // The larger ratio serves both axes, so the tighter one decides: a box of 1216 x 448
            // against 608 x 448 gives 2 and 1, hence a scale of 2. The test above keeps the
            // division away from a zero or negative size; a box that fits keeps the current scale.
            const float s = std::max(box.size.width / inner.size.width, box.size.height / inner.size.height);
            scale = Vec2(s, s);
        }
        camera->setZoom(centre, scale, 0.1f);
        // A part that follows nothing had a fixed target from changeCamera, and it gets a fixed
        // one here too.
        if (data->getFollowTargetType() == FollowType::None) {
            camera->setTargetFixedPosition(sceneCentre, changed);
        } else {
            camera->setTargetPosition(sceneCentre, changed, false);
        }
    } else if (!fits) {
        // The box is too large: follow the player of the lowest number that has a controller on the axes
        // where the box does not fit.
        // Without such a player the view goes to the scene's origin.
        Vec2 aim = getPositionCocos2dFromScene(Vec2::ZERO, this);
        data::ProjectData* project = GameManager::getInstance()->getProjectData();
        InputManager* input = InputManager::_inputManager;
        // Without a project or an input manager the count is 0, the loop does not run and the aim
        // stays at the origin.
        const int playerCount = project && input ? std::min(project->getPlayerCount(), 16) : 0;
        for (int i = 1; i <= playerCount; ++i) {
            InputController* controller = input->getSelectController(i);
            if (!controller) continue;
            Object* chosen = nullptr;
            CCARRAY_FOREACH(players, item) {
                auto* player = static_cast<Object*>(item);
                if (player->getControllerId() == controller->getId()) {
                    chosen = player;
                    break;
                }
            }
            // A controller that no player in the scene uses is passed over, and the next number is
            // tried.
            if (!chosen) continue;
            // Starting from the box's centre keeps the fitting axis on the whole group: with a box
            // of 900 x 300 against 608 x 448, x comes from the chosen player and y stays at the
            // centre.
            aim = centre;
            if (Player* node = chosen->getPlayer()) {
                if (box.size.width > inner.size.width) aim.x = node->getPosition().x;
                if (box.size.height > inner.size.height) aim.y = node->getPosition().y;
            }
            break;
        }
        camera->setTargetPosition(getPositionSceneFromCocos2d(aim, this), changed, false);
    }
}

} // namespace rimo
