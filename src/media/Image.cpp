/*
 * Turns a show command's settings into a placed sprite, moves it along with its object and answers
 * whether it is over. Setup finds the image data, works out the size and the scene position,
 * converts that to engine coordinates and records where the object and the picture started. An
 * update adds the object's whole movement since then to the recorded start, so no error builds up
 * over the frames. Two separate tests end an image: one for a timer that has run out, one for the
 * OK key or a changed action. The owner attaches the sprite, starts the stops and acts on the
 * tests.
 */
#include "media/Image.h"

#include <cmath>
#include <new>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "input/InputManager.h"
#include "media/MediaPlacement.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace rimo {

namespace {

// The OK operation key.
constexpr int kOkKey = 26;

} // namespace

Image* Image::create(Object* object, data::ObjectCommandImageShowData* settings) {
    return data::finishCreate(new (std::nothrow) Image(), [&](Image* r) { return r->init(object, settings); });
}

bool Image::init(Object* object, data::ObjectCommandImageShowData* settings) {
    if (!object || !settings) return false;
    setObject(object);
    setImageShowData(settings);
    data::ProjectData* project = data::ProjectData::getCurrent();
    // The image is looked up through the project, so past the check below project is not null and
    // is used without another test.
    data::ImageData* image = project ? project->getImageData(settings->getImageId()) : nullptr;
    if (!image) {
        GameManager::actionLog(true, "Display Image: there is no image %d.", settings->getImageId());
        return false;
    }
    setImageData(image);

    const cocos2d::Size size = settings->getDefaultSize()
                                   ? cocos2d::Size(static_cast<float>(image->getTexWidth()),
                                                   static_cast<float>(image->getTexHeight()))
                                   : cocos2d::Size(static_cast<float>(settings->getWidth()),
                                                   static_cast<float>(settings->getHeight()));
    const bool menu = media::isOnMenuLayer(object);
    // A menu picture is aligned in the screen and flipped by the screen height: with a height of
    // 480, a y of 100 from the top becomes 380. On other layers the scene gives the area and the
    // conversion.
    const cocos2d::Size area = menu ? project->getScreenSize() : media::sceneArea();
    const media::Placement placement{settings->getPositionType(), settings->getUseConnect(),
                                     settings->getConnectId(),    settings->getVertAlign(),
                                     settings->getHorzAlign(),    settings->getAdjustX(),
                                     settings->getAdjustY()};
    cocos2d::Vec2 p;
    if (!media::scenePosition(object, placement, size, area, p)) return false;
    p = menu ? cocos2d::Vec2(p.x, static_cast<float>(project->getScreenHeight()) - p.y)
             : Scene::getPositionCocos2dFromScene(p, media::currentScene());

    cocos2d::Sprite* sprite = cocos2d::Sprite::create(
        image->getFilename(), cocos2d::Rect(0, 0, static_cast<float>(image->getTexWidth()),
                                            static_cast<float>(image->getTexHeight())));
    if (!sprite) {
        GameManager::actionLog(true, "Display Image: the picture of image %d can't be loaded.",
                               settings->getImageId());
        return false;
    }
    // Nearest-pixel filtering keeps enlarged pixels sharp. It is a setting of the texture, which
    // the texture cache shares, so other sprites of the same file get it too.
    if (sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
    sprite->setContentSize(size);
    sprite->setPosition(p);
    setSprite(sprite);

    // Both starts are taken at the same moment. The picture's start already includes alignment and
    // adjustment, so following needs only the object's movement.
    setStartObjectPosition(object->getCenterPosition());
    setStartPosition(p);
    // A duration of 450 runs for 1.5 seconds. Without a timer isStop stays false, and only isClose
    // or the removal of the object's images ends the picture.
    if (!settings->getDurationUnlimited()) {
        EventTimer* timer = EventTimer::create();
        if (!timer) return false;
        timer->start(static_cast<float>(settings->getDuration300()) / 300.0f, nullptr);
        setEventTimer(timer);
    }
    setLayerId(media::pictureLayerId(object, settings->getPriority(), settings->getPriorityMostFront()));
    _okSkip = settings->getCloseByOk();
    // An object without an action gives -1 here, so its first action later counts as a change.
    if (settings->getHideOnObjectActionChange()) _startActionId = media::currentActionId(object);
    return true;
}

void Image::startStops() {
    data::ObjectCommandImageShowData* settings = getImageShowData();
    media::holdStops(getObject(), settings->getStopObject(), settings->getStopGame());
}

void Image::update(float dt) {
    if (EventTimer* timer = getEventTimer()) timer->update(dt);
    data::ObjectCommandImageShowData* settings = getImageShowData();
    const int type = settings->getPositionType();
    // Types 0 and 1 follow the object; with another type the sprite stays where init put it.
    if (type == 0 || type == 1)
        getSprite()->setPosition(media::followPosition(getStartPosition(), getStartObjectPosition(), getObject()));
    SceneLayer* layer = getObject()->getSceneLayer();
    if (layer && layer->getAlphaValue()) {
        // Clamped before the cast, because a value outside 0 to 255 doesn't fit the opacity byte:
        // 127.9 gives 127, 300 gives 255 and -3 gives 0.
        const float alpha = std::trunc(layer->getAlphaValue()->getValue());
        getSprite()->setOpacity(static_cast<GLubyte>(alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha));
    }
}

bool Image::isCloseByOk() {
    if (!getImageShowData()->getCloseByOk()) {
        _okSkip = false;
        return false;
    }
    if (_okSkip) {
        _okSkip = false;
        return false;
    }
    return InputManager::getInstance()->isTriggered(kOkKey, -1);
}

bool Image::isCloseByChangeAction() {
    return getImageShowData()->getHideOnObjectActionChange() && media::currentActionId(getObject()) != _startActionId;
}

bool Image::isClose() {
    // Asked first and kept in a local, so that the skip flag is used up even when the action
    // change alone closes the image.
    const bool byOk = isCloseByOk();
    return isCloseByChangeAction() || byOk;
}

bool Image::isStop() {
    EventTimer* timer = getEventTimer();
    return timer && (timer->getState() == EventTimer::kStateEnd || timer->getState() == EventTimer::kStateIdle);
}

} // namespace rimo
