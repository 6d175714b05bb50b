/*
 * Prepares a video sprite for a show command, controls its playback and reports when it is over.
 * Setup settles everything that can fail, from the movie data to the position and the video
 * itself, and starts no playback. Starting is a separate call that plays the video and then takes
 * the stops. After that the owner steps the movie, which advances the video and moves it with its
 * object, and asks separately whether playback ended or the object's action changed.
 */
#include "media/Movie.h"

#include <new>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "effects/PrimitiveManager.h"
#include "media/MediaPlacement.h"
#include "object/Object.h"
#include "scene/Scene.h"

namespace rimo {

Movie* Movie::create(Object* object, data::ObjectCommandMovieShowData* settings) {
    return data::finishCreate(new (std::nothrow) Movie(), [&](Movie* r) { return r->init(object, settings); });
}

bool Movie::init(Object* object, data::ObjectCommandMovieShowData* settings) {
    if (!object || !settings) return false;
    setObject(object);
    setMovieShowData(settings);
    // A missing project and an unknown id end in the same log entry, and no movie is made.
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::MovieData* movie = project ? project->getMovieData(settings->getMovieId()) : nullptr;
    if (!movie) {
        GameManager::actionLog(true, "Play Video: there is no movie %d.", settings->getMovieId());
        return false;
    }
    setMovieData(movie);

    // Needed before the placement, because edge alignment moves the centre by half the displayed
    // size.
    const cocos2d::Size size = settings->getDefaultSize()
                                   ? cocos2d::Size(static_cast<float>(movie->getWidth()),
                                                   static_cast<float>(movie->getHeight()))
                                   : cocos2d::Size(static_cast<float>(settings->getWidth()),
                                                   static_cast<float>(settings->getHeight()));
    const media::Placement placement{settings->getPositionType(), settings->getUseConnect(),
                                     settings->getConnectId(),    settings->getVertAlign(),
                                     settings->getHorzAlign(),    settings->getAdjustX(),
                                     settings->getAdjustY()};
    cocos2d::Vec2 p;
    // Fails without a log entry when the requested connection point is absent from the object's
    // current frame.
    if (!media::scenePosition(object, placement, size, media::sceneArea(), p)) return false;
    p = Scene::getPositionCocos2dFromScene(p, media::currentScene());

    // The picture is decoded at the movie's own size and stretched to the display size.
    VideoSprite* sprite = VideoSprite::createWithFilename(
        movie->getFilename(),
        cocos2d::Size(static_cast<float>(movie->getWidth()), static_cast<float>(movie->getHeight())),
        settings->getLoop());
    if (!sprite) {
        GameManager::actionLog(true, "Play Video: movie %d can't be played.", settings->getMovieId());
        return false;
    }
    sprite->setPosition(p);
    // Set after creation, so only the display changes: a 320 x 240 movie shown at 640 x 480 is
    // still decoded at 320 x 240.
    sprite->setContentSize(size);
    setVideoSprite(sprite);
    setStartObjectPosition(object->getCenterPosition());
    // Recorded after the conversion, in engine coordinates with the adjustment included, as
    // followPosition expects its start.
    setStartPosition(p);
    setLayerId(media::pictureLayerId(object, settings->getPriority(), settings->getPriorityMostFront()));
    // The black plate covers the whole scene area, not just the picture.
    if (settings->getFillBlack()) {
        const cocos2d::Size area = media::sceneArea();
        PrimitiveNode* plate = PrimitiveManager::getInstance()->createPlate(0, 0, area.width, area.height,
                                                                            cocos2d::Color4F::BLACK);
        if (plate) {
            // With the anchor at zero, the plate extends from its position to the right and up
            // instead of being centred on it.
            plate->setAnchorPoint(cocos2d::Vec2::ZERO);
            // Drawn now: the plate never changes, so it needs no step of the primitive manager.
            plate->redraw();
        }
        // May be null: without a plate the movie is still set up and plays without the black
        // ground.
        setFillBlackNode(plate);
    }
    // Stays at -1 when the setting is off; isClose tests the setting first and then doesn't
    // compare the id.
    if (settings->getHideOnObjectActionChange()) _startActionId = media::currentActionId(object);
    return true;
}

// The stops begin here and not in init, so a movie that fails to be set up leaves nothing waiting.
void Movie::start() {
    play();
    data::ObjectCommandMovieShowData* settings = getMovieShowData();
    media::holdStops(getObject(), settings->getStopObject(), settings->getStopGame());
}

void Movie::play() {
    // Both volumes count in hundredths of each other: 80 and 50 multiply to 4000, and the factor
    // 0.01 makes that 40. The product stays an integer until then, so nothing is rounded early.
    const int volume = getMovieData()->getVolume() * getMovieShowData()->getVolume();
    getVideoSprite()->play(static_cast<float>(volume) * 0.01f);
}

void Movie::stop() {
    getVideoSprite()->stop();
}

void Movie::pause() {
    getVideoSprite()->pause();
}

void Movie::resume() {
    getVideoSprite()->resume();
}

bool Movie::isPause() const {
    return getVideoSprite()->isPause();
}

bool Movie::isEnd() const {
    VideoSprite* sprite = getVideoSprite();
    // An error ends a looping movie too; without this test it would stay listed as running,
    // because the line below excludes loops.
    if (sprite->hasFailed() || sprite->getVlcState() == libvlc_Error) return true;
    // Reaching the end counts only without a loop, since a looping movie may pass through that
    // state between two rounds.
    return sprite->getState() == VideoSprite::kStateEndReached && !getMovieShowData()->getLoop();
}

bool Movie::isClose() const {
    // The action is compared by id, so a restart of the same action doesn't close the movie, while
    // losing the action (-1) does.
    return getMovieShowData()->getHideOnObjectActionChange() && media::currentActionId(getObject()) != _startActionId;
}

void Movie::update(float dt) {
    // The video is stepped for every position type; only types 0 and 1 are moved afterwards, from
    // the recorded start and not from the last position.
    getVideoSprite()->update(dt);
    const int type = getMovieShowData()->getPositionType();
    if (type == 0 || type == 1)
        getVideoSprite()->setPosition(
            media::followPosition(getStartPosition(), getStartObjectPosition(), getObject()));
}

} // namespace rimo
