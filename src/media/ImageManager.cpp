/*
 * Keeps the list of shown images and takes them from the show command to their removal. Adding
 * builds one image per target object, attaches its sprite to a layer, lists it and only then
 * starts its stops. The frame's update first finds out who holds the game, steps the images that
 * may run, tests them all for closing and then removes the closed ones. Removal undoes the same
 * parts: the sprite leaves its layer, stops that nobody else holds are released, and the list
 * entry goes last. The list is also what the shared stop functions search for other holders.
 */
#include "media/ImageManager.h"

#include <new>
#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "app/GameSubsystems.h"
#include "base/RefPtr.h"
#include "media/MediaPlacement.h"
#include "media/MovieManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using rimo::Image;
using rimo::Object;

// Null until getInstance first runs and again after purge; peekInstance passes that null on, so
// its callers have to test for it.
ImageManager* ImageManager::s_instance = nullptr;

namespace {

class ImageGameSubsystem final : public rimo::GameSubsystem {
public:
    void make() override { ImageManager::getInstance(); }
    void purge() override { ImageManager::purge(); }
};

} // namespace

// The adapter is a function static that lives until the program ends, so the caller must not
// delete the returned pointer.
rimo::GameSubsystem* ImageManager::gameSubsystem() {
    static ImageGameSubsystem subsystem;
    return &subsystem;
}

ImageManager* ImageManager::getInstance() {
    if (!s_instance) {
        // A failed allocation leaves the pointer null: nothing is registered, null is returned and
        // the next call tries again.
        s_instance = new (std::nothrow) ImageManager();
        if (s_instance) rimo::ShownImages::setCurrent(s_instance);
    }
    return s_instance;
}

void ImageManager::purge() {
    // Deregistered before the release, so that the registration doesn't outlive the object.
    // Another instance registered in the meantime is left alone.
    if (s_instance && rimo::ShownImages::getCurrent() == s_instance) rimo::ShownImages::setCurrent(nullptr);
    CC_SAFE_RELEASE_NULL(s_instance);
}

ImageManager::ImageManager() {
    setImageList(cocos2d::__Array::create());
}

// Position type 1 makes one image for each object that has locked this one: three lockers give
// three images, none gives no image. A negative image id is ignored without a log entry.
void ImageManager::addImage(Object* object, rimo::data::ObjectCommandImageShowData* settings) {
    if (!object || !settings || settings->getImageId() < 0) return;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(rimo::media::targetObjects(object, settings->getPositionType()), item) {
        Image* image = Image::create(static_cast<Object*>(item), settings);
        // A target whose image can't be made is passed over; the remaining targets still get
        // theirs.
        if (!image) continue;
        if (rimo::Player* player = object->getPlayer())
            image->setObjectBackside(player->getTimelineBackside(settings->getConnectId()));
        image->getSprite()->setLocalZOrder(object->getLocalZOrder());
        // An image that has no layer to go to is dropped, and so are the rest.
        if (!attach(image, object)) return;
        // Listed before its stops start, because releasing a stop searches this list for other
        // holders. An image that held a stop unlisted would be overlooked there.
        getImageList()->addObject(image);
        image->startStops();
    }
}

bool ImageManager::attach(Image* image, Object* executing) {
    cocos2d::Sprite* sprite = image->getSprite();
    // The menu test is true only for an object that has a layer, so getSceneLayer can be used here
    // unchecked. The image's layer id plays no part in this branch.
    if (rimo::media::isOnMenuLayer(executing)) {
        executing->getSceneLayer()->addChild(sprite);
        return true;
    }
    cocos2d::Node* layer = rimo::media::sceneLayerNode(image->getLayerId());
    if (!layer) {
        GameManager::actionLog(true, "Display Image: image %d has no layer %d to be shown in.",
                                     image->getImageShowData()->getImageId(), image->getLayerId());
        return false;
    }
    layer->addChild(sprite);
    auto* sceneLayer = dynamic_cast<rimo::SceneLayer*>(layer);
    // The front layer can be of the menu type even for a scene object. Mask 2 then leaves the
    // sprite to cameras with that flag, and true passes the mask on to its children.
    if (sceneLayer && sceneLayer->getType() == rimo::SceneLayer::kTypeMenu) sprite->setCameraMask(2, true);
    return true;
}

Image* ImageManager::getImageCheckGameStop() const {
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getImageList(), item) {
        auto* image = static_cast<Image*>(item);
        if (image->getImageShowData()->getStopGame()) return image;
    }
    return nullptr;
}

void ImageManager::update(float dt) {
    // Holds a reference to the array itself, not a copy, so the array stays alive through both
    // passes.
    cocos2d::RefPtr<cocos2d::__Array> list(getImageList());
    Image* holding = getImageCheckGameStop();
    MovieManager* movies = MovieManager::peekInstance();
    const bool gameStopped = holding || (movies && movies->getMovieCheckGameStop());
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(list.get(), item) {
        auto* image = static_cast<Image*>(item);
        // With images A, B and C where only B holds the game, B alone is stepped and the timers of
        // A and C stand still. When only a movie holds it, holding is null and no image is
        // stepped.
        if (!gameStopped || image == holding) image->update(dt);
    }
    // Each image is tested once per update: the test clears the OK key's skip flag, so a second test in
    // the same frame would let the press that opened the image close it.
    std::vector<cocos2d::RefPtr<Image>> closed;
    CCARRAY_FOREACH(list.get(), item) {
        auto* image = static_cast<Image*>(item);
        // Evaluated on its own line because the || below would skip it for an image whose time ran
        // out.
        const bool close = image->isClose();
        if (image->isStop() || close) closed.emplace_back(image);
    }
    // Removal waits until the loop is over, since it takes entries out of the array that the loop
    // walks through.
    for (const auto& image : closed) removeImage(image.get());
}

void ImageManager::removeImage(Object* object) {
    // Collected first for the same reason as in update; the references keep the images alive until
    // their turn.
    std::vector<cocos2d::RefPtr<Image>> leaving;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getImageList(), item) {
        auto* image = static_cast<Image*>(item);
        if (image->getObject() == object) leaving.emplace_back(image);
    }
    for (const auto& image : leaving) removeImage(image.get());
}

void ImageManager::removeImage(Image* image) {
    // The list may hold the last other reference, so this one keeps the image valid until the
    // function returns.
    cocos2d::RefPtr<Image> keep(image);
    // Taken from the layer it really hangs in: a menu object's priority image is in its menu layer.
    if (cocos2d::Sprite* sprite = image->getSprite()) sprite->removeFromParentAndCleanup(true);
    // A stop is released only when no other image or movie holds the same.
    rimo::data::ObjectCommandImageShowData* settings = image->getImageShowData();
    // The image is still listed here, so it is passed as the exception; otherwise it would count
    // as another holder of its own stop.
    rimo::media::releaseStops(image, image->getObject(), settings->getStopObject(), settings->getStopGame());
    getImageList()->removeObject(image);
}

void ImageManager::getCompanionNodes(Object* object, bool behind, std::vector<cocos2d::Node*>& nodes) const {
    // Images with priority hang in the background or the front layer and are drawn there.
    cocos2d::Ref* item = nullptr;
    // Sprites are appended in list order and the vector isn't cleared, so the caller's earlier
    // entries stay.
    CCARRAY_FOREACH(getImageList(), item) {
        auto* image = static_cast<Image*>(item);
        if (image->getObject() != object) continue;
        if (image->getImageShowData()->getPriority() || image->getObjectBackside() != behind) continue;
        if (cocos2d::Sprite* sprite = image->getSprite()) nodes.push_back(sprite);
    }
}

cocos2d::__Array* ImageManager::getImageArray(Object* object) const {
    // An object without images gets an empty array, not null. The array is autoreleased, so a
    // caller that keeps it must retain it.
    auto* result = cocos2d::__Array::create();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getImageList(), item) {
        auto* image = static_cast<Image*>(item);
        if (image->getObject() == object) result->addObject(image);
    }
    return result;
}
