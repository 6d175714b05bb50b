#include "media/MovieManager.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "app/GameSubsystems.h"
#include "base/RefPtr.h"
#include "data/FileLines.h"
#include "effects/PrimitiveManager.h"
#include "effects/PrimitiveNode.h"
#include "media/ImageManager.h"
#include "media/MediaPlacement.h"
#include "object/Object.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using rimo::Movie;
using rimo::Object;

MovieManager* MovieManager::s_instance = nullptr;

namespace {

class MovieGameSubsystem final : public rimo::GameSubsystem {
public:
    void make() override { MovieManager::getInstance(); }
    void purge() override { MovieManager::purge(); }
};

} // namespace

rimo::GameSubsystem* MovieManager::gameSubsystem() {
    static MovieGameSubsystem subsystem;
    return &subsystem;
}

MovieManager* MovieManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) MovieManager();
        if (s_instance) rimo::ShownMovies::setCurrent(s_instance);
    }
    return s_instance;
}

void MovieManager::purge() {
    if (s_instance && rimo::ShownMovies::getCurrent() == s_instance) rimo::ShownMovies::setCurrent(nullptr);
    CC_SAFE_RELEASE_NULL(s_instance);
}

MovieManager::MovieManager() {
    setMovieList(cocos2d::__Array::create());
}

void MovieManager::addMovie(Object* object, rimo::data::ObjectCommandMovieShowData* settings) {
    if (!object || !settings || settings->getMovieId() < 0) return;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(rimo::media::targetObjects(object, settings->getPositionType()), item) {
        Movie* movie = Movie::create(static_cast<Object*>(item), settings);
        if (!movie) continue;
        if (rimo::Player* player = object->getPlayer())
            movie->setObjectBackside(player->getTimelineBackside(settings->getConnectId()));
        movie->getVideoSprite()->setLocalZOrder(object->getLocalZOrder());
        // A movie that has no layer to go to is dropped, and so are the rest.
        if (!attach(movie, object)) return;
        getMovieList()->addObject(movie);
        movie->start();
    }
}

bool MovieManager::attach(Movie* movie, Object* executing) {
    cocos2d::Node* layer = rimo::media::isOnMenuLayer(executing) ? executing->getSceneLayer()
                                                                   : rimo::media::sceneLayerNode(movie->getLayerId());
    if (!layer) {
        GameManager::actionLog(true, "Play Video: movie %d has no layer %d to be shown in.",
                                     movie->getMovieShowData()->getMovieId(), movie->getLayerId());
        return false;
    }
    // The plate goes just behind the picture: at the picture's z order, added first. At the layer's
    // default z it would leave whatever lies between the two uncovered.
    if (rimo::PrimitiveNode* plate = movie->getFillBlackNode()) {
        plate->setLocalZOrder(movie->getVideoSprite()->getLocalZOrder());
        layer->addChild(plate);
    }
    layer->addChild(movie->getVideoSprite());
    auto* sceneLayer = dynamic_cast<rimo::SceneLayer*>(layer);
    if (sceneLayer && sceneLayer->getType() == rimo::SceneLayer::kTypeMenu) {
        if (rimo::PrimitiveNode* plate = movie->getFillBlackNode()) plate->setCameraMask(2, true);
        movie->getVideoSprite()->setCameraMask(2, true);
    }
    return true;
}

Movie* MovieManager::getMovieCheckGameStop() const {
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMovieList(), item) {
        auto* movie = static_cast<Movie*>(item);
        if (movie->getMovieShowData()->getStopGame()) return movie;
    }
    return nullptr;
}

void MovieManager::update(float dt) {
    cocos2d::RefPtr<cocos2d::__Array> list(getMovieList());
    Movie* holding = getMovieCheckGameStop();
    ImageManager* images = ImageManager::peekInstance();
    const bool gameStopped = holding || (images && images->getImageCheckGameStop());
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(list.get(), item) {
        auto* movie = static_cast<Movie*>(item);
        if (!gameStopped || movie == holding) {
            if (movie->isPause()) movie->resume();
            movie->update(dt);
        } else if (!movie->isPause()) {
            movie->pause();
        }
        keepBesideObject(movie);
    }
    std::vector<cocos2d::RefPtr<Movie>> finished;
    CCARRAY_FOREACH(list.get(), item) {
        auto* movie = static_cast<Movie*>(item);
        if (movie->isEnd() || movie->isClose()) finished.emplace_back(movie);
    }
    for (const auto& movie : finished) {
        // libvlc gives up on garbage with an error, or plays a cut file to its end without a picture.
        rimo::VideoSprite* sprite = movie->getVideoSprite();
        const bool broken = sprite->hasFailed() || sprite->getVlcState() == libvlc_Error ||
                            (movie->isEnd() && sprite->getDecodedPictureCount() == 0);
        if (broken) reportUndecodable(movie.get());
        removeMovie(movie.get());
    }
}

void MovieManager::reportUndecodable(rimo::Movie* movie) {
    // Once per file: a game that plays it again and again says it once, and a file changed since is told
    // about anew.
    const cocos2d::__String* name = movie->getVideoSprite()->getFilename();
    const std::string path = name ? name->getCString() : "";
    const cocos2d::Data bytes = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    const std::string_view content(reinterpret_cast<const char*>(bytes.getBytes()),
                                   bytes.isNull() ? 0 : static_cast<size_t>(bytes.getSize()));
    if (!rimo::data::firstTimeSaid(rimo::data::fileContentKey(path, content))) return;
    GameManager::actionLog(true, "Play Video: the file \"%s\" of movie %d can't be decoded; it shows nothing.",
                           path.c_str(), movie->getMovieShowData()->getMovieId());
}

void MovieManager::keepBesideObject(rimo::Movie* movie) {
    // The picture (and its plate just behind it) has its object's z order. Objects get theirs anew every
    // frame, and so come after the picture among equals: it is put back after its object, so that what the
    // layer draws of the object (an object without an animation shows its displays there) stays behind.
    Object* object = movie->getObject();
    rimo::VideoSprite* sprite = movie->getVideoSprite();
    cocos2d::Node* layer = sprite ? sprite->getParent() : nullptr;
    if (!object || !layer || object->getParent() != layer) return;
    const int z = object->getLocalZOrder();
    if (rimo::PrimitiveNode* plate = movie->getFillBlackNode(); plate && plate->getParent() == layer)
        layer->reorderChild(plate, z);
    layer->reorderChild(sprite, z);
}

void MovieManager::removeMovie(Object* object) {
    std::vector<cocos2d::RefPtr<Movie>> leaving;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMovieList(), item) {
        auto* movie = static_cast<Movie*>(item);
        if (movie->getObject() == object) leaving.emplace_back(movie);
    }
    for (const auto& movie : leaving) removeMovie(movie.get());
}

void MovieManager::removeMovie(Movie* movie) {
    cocos2d::RefPtr<Movie> keep(movie);
    // Taken from the layer they really hang in.
    if (rimo::PrimitiveNode* plate = movie->getFillBlackNode()) {
        if (rimo::PrimitiveManager* primitives = rimo::PrimitiveManager::getInstance()) primitives->remove(plate);
        plate->removeFromParentAndCleanup(true);
    }
    movie->getVideoSprite()->removeFromParentAndCleanup(true);
    // A stop is released only when no other image or movie holds the same.
    rimo::data::ObjectCommandMovieShowData* settings = movie->getMovieShowData();
    rimo::media::releaseStops(movie, movie->getObject(), settings->getStopObject(), settings->getStopGame());
    getMovieList()->removeObject(movie);
}

void MovieManager::getCompanionNodes(Object* object, bool behind, std::vector<cocos2d::Node*>& nodes) const {
    // Movies with priority hang in the background or the front layer and are drawn there.
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMovieList(), item) {
        auto* movie = static_cast<Movie*>(item);
        if (movie->getObject() != object) continue;
        if (movie->getMovieShowData()->getPriority() || movie->getObjectBackside() != behind) continue;
        if (!movie->getVideoSprite()) continue;
        if (rimo::PrimitiveNode* plate = movie->getFillBlackNode()) nodes.push_back(plate);
        nodes.push_back(movie->getVideoSprite());
    }
}

cocos2d::__Array* MovieManager::getMovieArray(Object* object) const {
    auto* result = cocos2d::__Array::create();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMovieList(), item) {
        auto* movie = static_cast<Movie*>(item);
        if (movie->getObject() == object) result->addObject(movie);
    }
    return result;
}
