/*
 * Computes where a picture stands, which layer it joins and whom its stops affect, for images and
 * movies alike. Positions are worked out with y down, and the callers convert them before they
 * place a sprite. Nothing is stored here: the stops are written as wait durations on the scene or
 * its objects, and who still holds one is read from the two managers' lists at the time of
 * release. Holding and releasing therefore work only if an item is listed for as long as it holds
 * a stop.
 */
#include "media/MediaPlacement.h"

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "geometry/Vertex4.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"
#include "object/Object.h"
#include "scene/Scene.h"

namespace rimo::media {

Scene* currentScene() {
    // Peeked at, so asking for the scene doesn't create a game manager.
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

bool isOnMenuLayer(Object* object) {
    return layerKind(object) == SceneLayer::kTypeMenu;
}

SceneLayer::EnumType layerKind(Object* object) {
    SceneLayer* layer = object ? object->getSceneLayer() : nullptr;
    // A missing object or layer counts as the scene kind, so isOnMenuLayer is false for both.
    return layer ? layer->getType() : SceneLayer::kTypeScene;
}

cocos2d::Size sceneArea() {
    Scene* scene = currentScene();
    const cocos2d::Vec2 size = scene ? scene->getSceneSize() : cocos2d::Vec2::ZERO;
    return cocos2d::Size(size.x, size.y);
}

namespace {

// Centre, the near edge or the far edge of the area; 0 for an alignment of another value.
float aligned(int align, float area, float size) {
    // Gives the picture's centre, not its edge: in an area of 640, a picture of 100 is centred at
    // 320, 50 or 590.
    switch (align) {
    case 0: return area / 2;
    case 1: return size / 2;
    case 2: return area - size / 2;
    default: return 0.0f;
    }
}

} // namespace

bool scenePosition(Object* object, const Placement& placement, const cocos2d::Size& s, const cocos2d::Size& area,
                   cocos2d::Vec2& out) {
    cocos2d::Vec2 p;
    switch (placement.positionType) {
    case 2:
        // In an area of 640 x 480, a 100 x 50 picture with horizontal 2, vertical 1 and an
        // adjustment of (10, -5) ends up at (600, 20).
        p = cocos2d::Vec2(aligned(placement.horzAlign, area.width, s.width),
                          aligned(placement.vertAlign, area.height, s.height));
        break;
    case 0:
        // A connection point needs both the switch and an id of 0 or more; otherwise the object's
        // centre is used.
        if (placement.useConnect && placement.connectId >= 0) {
            Vertex4 corners;
            if (!object->getTimeline(3, placement.connectId, corners)) return false;
            // The corners come in engine coordinates, while the centre below is already a scene
            // position, so only this branch converts.
            p = Scene::getPositionSceneFromCocos2d(corners[0], currentScene());
        } else {
            p = object->getCenterPosition();
        }
        break;
    case 1: p = object->getCenterPosition(); break;
    default: p = cocos2d::Vec2::ZERO; break;
    }
    // Added in scene coordinates, so a positive adjustY moves the picture down. out is written
    // only on success.
    out = p + cocos2d::Vec2(static_cast<float>(placement.adjustX), static_cast<float>(placement.adjustY));
    return true;
}

int pictureLayerId(Object* object, bool priority, bool mostFront) {
    // mostFront counts only together with priority.
    if (!priority) return object->getLayerId();
    if (!mostFront) return 0;
    Scene* scene = currentScene();
    SceneLayer* front = scene ? scene->getSceneLayerFront() : nullptr;
    // Without a front layer the id is -1, for which sceneLayerNode returns null, and an image then
    // fails to attach.
    return front ? front->getLayerId() : -1;
}

cocos2d::Node* sceneLayerNode(int layerId) {
    Scene* scene = currentScene();
    if (!scene || layerId < 0) return nullptr;
    if (layerId == 0) return scene->getSceneBackground();
    return scene->getSceneLayer(layerId);
}

cocos2d::Vec2 followPosition(const cocos2d::Vec2& start, const cocos2d::Vec2& startObject, Object* object) {
    const cocos2d::Vec2 d = object->getCenterPosition() - startObject;
    // The centre has y down and the start has y up, hence the minus: an object that goes from
    // (100, 100) to (110, 95) moves a picture from (50, 200) to (60, 205).
    return start + cocos2d::Vec2(d.x, -d.y);
}

cocos2d::__Array* targetObjects(Object* object, int positionType) {
    auto* targets = cocos2d::__Array::create();
    if (positionType != 1) {
        // An object without a scene leaves the array empty for type 1, and the caller's loop then
        // makes nothing.
        targets->addObject(object);
    } else if (Scene* scene = object->getScene()) {
        targets->addObjectsFromArray(scene->getObjectAllLocked(object->getInstanceId(), layerKind(object)));
    }
    return targets;
}

int currentActionId(Object* object) {
    ObjectAction* action = object ? object->getCurrentObjectAction() : nullptr;
    return action ? action->getId() : -1;
}

namespace {

void setObjectsWait(SceneLayer::EnumType kind, int wait300) {
    Scene* scene = currentScene();
    if (!scene) return;
    cocos2d::Ref* item = nullptr;
    // Reaches the objects that the scene lists at this moment; one that joins later isn't given
    // the wait by this call.
    CCARRAY_FOREACH(scene->getObjectAll(kind), item) {
        if (auto* object = dynamic_cast<Object*>(item)) object->setWaitDuration300(wait300);
    }
}

void setGameWait(int wait300) {
    if (Scene* scene = currentScene()) scene->setWaitDuration300(wait300);
}

// Whether an item of the list other than except matches.
template <typename Item, typename Match>
bool anyOther(cocos2d::__Array* list, const cocos2d::Ref* except, Match&& match) {
    cocos2d::Ref* entry = nullptr;
    CCARRAY_FOREACH(list, entry) {
        // The cast is unchecked, so Item must be the type that the list really holds.
        auto* item = static_cast<Item*>(entry);
        if (item != except && match(item)) return true;
    }
    return false;
}

// Takes a generic match, because image and movie settings are different types that share the
// getters used below. A manager that doesn't exist holds nothing and isn't created for the
// question.
template <typename Match> bool anyOtherMedia(const cocos2d::Ref* except, Match&& match) {
    ImageManager* images = ImageManager::peekInstance();
    MovieManager* movies = MovieManager::peekInstance();
    return (images && anyOther<Image>(images->getImageList(), except,
                                      [&](Image* i) { return match(i->getImageShowData(), i->getObject()); })) ||
           (movies && anyOther<Movie>(movies->getMovieList(), except,
                                      [&](Movie* m) { return match(m->getMovieShowData(), m->getObject()); }));
}

} // namespace

bool othersStopObjects(const cocos2d::Ref* except, SceneLayer::EnumType kind) {
    return anyOtherMedia(except, [kind](auto* settings, Object* object) {
        // A stop covers one kind of layer, so an item on a menu layer doesn't keep the objects of
        // the scene layers waiting.
        return settings->getStopObject() && layerKind(object) == kind;
    });
}

bool othersStopGame(const cocos2d::Ref* except) {
    return anyOtherMedia(except, [](auto* settings, Object*) { return settings->getStopGame(); });
}

void holdStops(Object* object, bool stopObject, bool stopGame) {
    if (stopObject) setObjectsWait(layerKind(object), -1);
    if (stopGame) setGameWait(-1);
}

// If two images hold the scene objects, removing the first changes nothing and removing the second
// sets their wait to 0. The two stops are judged separately, so the game may go on while the
// objects still wait. The value written is 0, not the wait from before the hold.
void releaseStops(const cocos2d::Ref* item, Object* object, bool stopObject, bool stopGame) {
    const SceneLayer::EnumType kind = layerKind(object);
    if (stopObject && !othersStopObjects(item, kind)) setObjectsWait(kind, 0);
    if (stopGame && !othersStopGame(item)) setGameWait(0);
}

} // namespace rimo::media
