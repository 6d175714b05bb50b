// A video that the Show Movie command plays for an object, with its sound: at the object, at a connection
// point, at an object that locked it, or aligned in the scene area, optionally over a black plate covering
// the scene, optionally looping. It ends with its media (unless looping), when its object's action changes
// (when so set), when libvlc can't play the file, or with its object. While it is listed it may hold every
// object of its kind of layer still, or the whole game.
//
// init works out the video sprite and where it goes; the manager attaches it and only then calls start(),
// which begins playback and sets the stops, so that a movie that can't be attached neither plays nor leaves
// a stop behind.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/MovieData.h"
#include "effects/PrimitiveNode.h"
#include "math/Vec2.h"
#include "object/Object.h"
#include "media/VideoSprite.h"

namespace rimo {

class Object;

class Movie : public cocos2d::Ref {
public:
    static Movie* create(Object* object, data::ObjectCommandMovieShowData* settings);

    virtual void update(float dt);
    virtual bool init(Object* object, data::ObjectCommandMovieShowData* settings);

    RIMO_PROPERTY(Object*, object, Object)
    RIMO_PROPERTY(VideoSprite*, videoSprite, VideoSprite)
    RIMO_PROPERTY(data::ObjectCommandMovieShowData*, movieShowData, MovieShowData)
    RIMO_PROPERTY(data::MovieData*, movieData, MovieData)
    // The black plate over the scene; none unless the settings ask for it.
    RIMO_PROPERTY(PrimitiveNode*, fillBlackNode, FillBlackNode)
    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(cocos2d::Vec2, startObjectPosition, StartObjectPosition)
    RIMO_PROPERTY(cocos2d::Vec2, startPosition, StartPosition)
    // Drawn behind its object in the layer capture.
    RIMO_PROPERTY(bool, objectBackside, ObjectBackside)

public:
    // Playback from the start, at the movie's volume times the command's, then the stops asked for.
    void start();
    // Playback from the start at the movie's volume times the command's (percent).
    void play();
    void stop();
    void pause();
    void resume();
    // The media ended (not looping), or libvlc gave up on the file.
    bool isEnd() const;
    bool isPause() const;
    // The object's action changed (when the settings say so).
    bool isClose() const;

protected:
    Movie() = default;

private:
    int _startActionId = -1;
};

} // namespace rimo
