// The movies the Show Movie command plays, in the order they were added. The scene's frame steps them once
// per frame after the images (also in frames in which the scene waits): while a movie or an image holds
// the game, every movie but the first game-holding one is paused; then every finished movie is removed.
// Removing a movie releases its stops only when no other listed image or movie holds the same. The layer
// capture asks for the movies of each object to draw them behind or in front of it.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "media/Movie.h"
#include "scene/ShownMedia.h"

namespace rimo {
class GameSubsystem;
class Object;
namespace data {
class ObjectCommandMovieShowData;
}
} // namespace rimo

// The running game reaches it as its shown movies (rimo::ShownMovies): it registers when made and leaves
// when purged.
class MovieManager : public cocos2d::Ref, public rimo::ShownMovies {
public:
    static MovieManager* getInstance();
    // The manager if it exists; never makes one.
    static MovieManager* peekInstance() { return s_instance; }
    static void purge();
    // The movies as the game manager makes and purges them; start-up registers it.
    static rimo::GameSubsystem* gameSubsystem();

    RIMO_PROPERTY(cocos2d::__Array*, movieList, MovieList)

public:
    // The Show Movie command of the object.
    void addMovie(rimo::Object* object, rimo::data::ObjectCommandMovieShowData* settings);
    void update(float dt);
    // Every movie of the object leaves.
    void removeMovie(rimo::Object* object);
    void getCompanionNodes(rimo::Object* object, bool behind, std::vector<cocos2d::Node*>& nodes) const;
    bool anyShown() const { return getMovieList() && getMovieList()->count() > 0; }
    // A new array of the object's movies, in list order.
    cocos2d::__Array* getMovieArray(rimo::Object* object) const;
    bool checkGameStop() const { return getMovieCheckGameStop() != nullptr; }
    // The first listed movie that holds the game (the images ask it too).
    rimo::Movie* getMovieCheckGameStop() const;

private:
    // Puts the picture and its plate back just in front of their object in the layer's drawing order.
    void keepBesideObject(rimo::Movie* movie);
    // The line about a movie file that can't be decoded, once per file.
    void reportUndecodable(rimo::Movie* movie);
    MovieManager();
    bool attach(rimo::Movie* movie, rimo::Object* executing);
    void removeMovie(rimo::Movie* movie);

    static MovieManager* s_instance;
};
