// A picture that the Show Image command shows for an object: at the object, at a connection point, at an
// object that locked it, or aligned in the scene area; for a time (1/300 s), until the OK key, until its
// object's action changes, or as long as its object lives. While it is listed it may hold every object of
// its kind of layer still, or the whole game, through their wait durations.
//
// init works out the picture and where it goes; the manager attaches the sprite and only then calls
// startStops(), so that an image that can't be attached never leaves a stop behind.
#pragma once

#include "2d/Sprite.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/ImageData.h"
#include "math/Vec2.h"
#include "object/Object.h"
#include "timing/EventTimer.h"

namespace rimo {

class Object;

class Image : public cocos2d::Ref {
public:
    static Image* create(Object* object, data::ObjectCommandImageShowData* settings);

    virtual void update(float dt);
    virtual bool init(Object* object, data::ObjectCommandImageShowData* settings);

    RIMO_PROPERTY(Object*, object, Object)
    RIMO_PROPERTY(data::ObjectCommandImageShowData*, imageShowData, ImageShowData)
    RIMO_PROPERTY(data::ImageData*, imageData, ImageData)
    RIMO_PROPERTY(cocos2d::Sprite*, sprite, Sprite)
    // None for an unlimited duration.
    RIMO_PROPERTY(EventTimer*, eventTimer, EventTimer)
    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(cocos2d::Vec2, startObjectPosition, StartObjectPosition)
    RIMO_PROPERTY(cocos2d::Vec2, startPosition, StartPosition)
    // Drawn behind its object in the layer capture.
    RIMO_PROPERTY(bool, objectBackside, ObjectBackside)

public:
    // The object stop and the game stop the settings ask for.
    void startStops();
    // One closing test of the frame: OK (never in the first test after the image is shown) or the
    // object's action change. It clears the OK skip flag, so the manager asks it once per update.
    bool isClose();
    bool isCloseByOk();
    bool isCloseByChangeAction();
    // The time ran out (the timer ended or went idle).
    bool isStop();

protected:
    Image() = default;

private:
    bool _okSkip = false;
    int _startActionId = -1;
};

} // namespace rimo
