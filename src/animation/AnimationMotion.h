// One motion of an animation at run time: its direction variants by direction id, the one being played,
// the play position with looping, back-and-forth play and frozen frames, and each update's display values
// of the current frame, handed to the owning player through callbacks. It draws nothing itself.
//
// Times: `time` is seconds within the direction; frame spans and elapsed300 are in 1/300 s; frozen
// positions (fixedFrame) are frames of 1/60 s.
#pragma once

#include <cstdint>
#include <functional>

#include "animation/AnimationDirection.h"
#include "data/project/MotionData.h"

namespace rimo {

// Where frames send their sound effects and voices; the sound manager unless a test installs its own.
class AnimationSoundSink {
public:
    virtual ~AnimationSoundSink() = default;
    virtual void playSe(int id) = 0;
    virtual void playVoice(int id) = 0;
};

class AnimationMotion : public cocos2d::Ref {
public:
    // The display values of the current frame; an empty callback is skipped.
    struct DisplayCallbacks {
        std::function<void(cocos2d::SpriteFrame*, const cocos2d::Rect&)> spriteFrame;
        std::function<void(bool)> flipX;
        std::function<void(bool)> flipY;
        std::function<void(uint8_t)> opacity;
        std::function<void(uint8_t, uint8_t, uint8_t)> color;
        // Factors: 1 is the natural size.
        std::function<void(float, float)> scale;
        // Degrees.
        std::function<void(float)> rotation;
        std::function<void(float, float)> offset;
        std::function<void(float, float)> center;
    };

    static AnimationMotion* create(data::MotionData* motionData, data::ResourceInfoData* resourceInfo);
    // Null restores the sound manager.
    static void setSoundSink(AnimationSoundSink* sink);

    virtual bool init(data::MotionData* motionData, data::ResourceInfoData* resourceInfo);

    // AnimationDirection by direction id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, animationDirectionList, AnimationDirectionList)
    RIMO_PROPERTY(data::MotionData*, motionData, MotionData)
    // Null while the motion is not running.
    RIMO_PROPERTY(AnimationDirection*, currentDirection, CurrentDirection)
    RIMO_PROPERTY(uint32_t, frameDataNo, FrameDataNo)
    // Paused: update does nothing.
    RIMO_PROPERTY(bool, ignored, Ignored)
    // Frames play no sound.
    RIMO_PROPERTY(bool, ignoredSound, IgnoredSound)

public:
    DisplayCallbacks& getDisplayCallbacks() { return _callbacks; }
    void setDisplayCallbacks(const DisplayCallbacks& callbacks) { _callbacks = callbacks; }

    // Starts direction directionId from its beginning (or from the kept position) and updates by 0. An
    // unknown id leaves the motion not running.
    void play(int directionId);
    // The same, first skipping ahead by seekSeconds in steps of the engine's frame interval. The motion ends
    // where stepping it frame by frame would have taken it, at a cost that does not grow with the seek: an
    // endless motion jumps over what repeats, and a motion that has finished stops stepping (the played
    // time still counts all of the seek).
    void play(int directionId, float seekSeconds);
    // The frame steps the last seek took.
    int getLastSeekSteps() const { return _lastSeekSteps; }
    // Not running; every display callback cleared.
    void stop();
    // One step of dt seconds.
    void update(float dt);
    bool isRunning() const { return getCurrentDirection() != nullptr; }

    AnimationDirection* getAnimationDirection(int id) const;
    // The first direction, in list order, whose name is exactly name.
    AnimationDirection* getAnimationDirection(const char* name) const;
    int getAnimationDirectionCount() const;
    const char* getName() const;

    // At least one pass's length has been played.
    bool isAnimationFinished() const;
    // A motion that doesn't loop for ever has played its last pass.
    bool isAllAnimationFinished() const { return _allAnimationFinished; }
    // The last update ended a pass.
    bool getReachedLastFrame() const { return _reachedLastFrame; }

    // Freezes at frame index; a negative index releases the freeze.
    void setFixedFrameNo(int index);
    int getFixedFrameNo() const { return _fixedFrameNo; }
    // Freezes at the frame that holds position frame (1/60 s); negative releases the freeze.
    void setFixedFrame(int frame);
    int getFixedFrame() const { return _fixedFrame; }

    float getTime() const { return _time; }
    void setTime(float seconds) { _time = seconds; }
    float getElapsed300() const { return _elapsed300; }
    void setElapsed300(float elapsed300) { _elapsed300 = elapsed300; }
    uint32_t getLoopCount() const { return _loopCount; }
    // The next play keeps the position instead of starting over.
    void setKeepPosition(bool keep) { _keepPosition = keep; }

private:
    void start(int directionId);
    // Moves the position by dt and finds the frame there; no callbacks, sounds or areas.
    void skipOneFrame(float dt);
    // The engine frames a seek of that many seconds takes.
    static int64_t seekFrameCount(float seconds, float interval);
    // Moves the position on by that many frames of dt, as skipOneFrame would one by one.
    void seekFrames(int64_t frames, float dt);
    void advance(float dt, bool skipping);
    void sendDisplayValues(AnimationFrame* frame, AnimationFrame* next, float duration, float spent,
                           int position300);
    float getSplineInterpolate(int position300, int frameIndex, const char* name) const;
    static float getFrameKeyframeValue(const data::FrameData* frameData, const char* name);

    DisplayCallbacks _callbacks;
    int _fixedFrameNo = -2;
    int _fixedFrame = -1;
    bool _allAnimationFinished = false;
    bool _reachedLastFrame = false;
    float _time = 0.0f;
    uint32_t _loopCount = 0;
    bool _frameChanged = false;
    bool _backward = false;
    float _elapsed300 = 0.0f;
    int _lastSeekSteps = 0;
    bool _keepPosition = false;
};

} // namespace rimo
