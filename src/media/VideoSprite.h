// A sprite whose texture shows a video file. libvlc decodes the file (picture and sound) on its own
// threads: every decoded picture is written, already scaled and converted to RGBA of the texture's size,
// into the sprite's frame buffer, and every draw uploads the whole buffer into the texture. Until the first
// picture arrives the sprite is a transparent rectangle. The sound's volume (libvlc's percent, 100 =
// unchanged) follows a value timer that the owner steps through update(dt) once per frame; the sprite
// schedules nothing itself.
//
// Threads: libvlc's decoding thread holds the buffer's mutex from lock() to unlock() while it writes a
// picture, and draw() holds it while it uploads, so the main thread never reads a half-written picture.
// libvlc's event thread writes the end and failure flags and the state, which are atomic. Everything else
// runs on the main thread. The player is stopped (which joins libvlc's threads) before the buffer goes.
//
// On Linux the path reaches libvlc as it is (no separator rewriting). A file that doesn't exist or is empty
// fails the initialisation; a file libvlc can't decode is reported by hasFailed() once libvlc gives up.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <vlc/vlc.h>

#include "2d/Sprite.h"
#include "base/Boxes.h"
#include "base/Types.h"
#include "data/Record.h"
#include "timing/ValueTimer.h"

namespace rimo {

class VideoSprite : public cocos2d::Sprite {
public:
    enum EnumState : int { kStateStopped = 0, kStatePlaying = 1, kStateEndReached = 2 };

    // size (0, 0) means the window's size; the fractions of the size are dropped for the buffer.
    static VideoSprite* createWithFilename(std::string filename, cocos2d::Size size, bool loop);

    // The path handed to libvlc.
    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)
    // The sound volume in libvlc's percent.
    RIMO_PROPERTY(ValueTimer<float>*, volumeTimer, VolumeTimer)

public:
    virtual bool initWithFilename(std::string filename, cocos2d::Size size, bool loop);
    virtual int getState() const { return _state.load(); }
    virtual void setState(int state) { _state.store(state); }
    virtual unsigned int getTexWidth() const { return _texWidth; }
    virtual void setTexWidth(unsigned int width) { _texWidth = width; }
    virtual unsigned int getTexHeight() const { return _texHeight; }
    virtual void setTexHeight(unsigned int height) { _texHeight = height; }

    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    // libvlc's pause; the node's scheduled work and actions are left alone.
    void pause() override;
    void resume() override;
    // Steps the volume timer and hands its value (whole percent) to libvlc.
    void update(float dt) override;

    void play(float volume);
    void stop();
    void setVolume(float volume, float seconds) { getVolumeTimer()->setValue(volume, seconds); }
    float getVolume() const { return getVolumeTimer()->getCurrentValue(); }
    bool isEndReached() const { return _endReached.load(); }
    bool isPause() const { return _paused; }
    // libvlc met an error (a file it can't decode): the video will never show.
    bool hasFailed() const { return _failed.load(); }
    libvlc_state_t getVlcState() const;
    // A copy of the frame buffer as it stands (the latest decoded picture), taken under the buffer's lock.
    std::vector<unsigned char> copyFrame();
    // The pictures libvlc has written into the buffer since the sprite was made.
    unsigned int getDecodedPictureCount() const { return _decodedPictures.load(); }
    // The volume last handed to libvlc (-1 before the first update).
    int getAppliedVolume() const { return _appliedVolume; }

    // libvlc's callbacks; opaque is the sprite.
    static void* lock(void* opaque, void** planes);
    static void unlock(void* opaque, void* picture, void* const* planes);
    static void display(void* opaque, void* picture);
    static void endReached(const libvlc_event_t* event, void* opaque);
    static void encounteredError(const libvlc_event_t* event, void* opaque);

    ~VideoSprite() override;

protected:
    VideoSprite() = default;

private:
    std::atomic<int> _state{kStateStopped};
    libvlc_instance_t* _instance = nullptr;
    libvlc_media_player_t* _mediaPlayer = nullptr;
    unsigned char* _frameBuffer = nullptr;
    unsigned int _texWidth = 0;
    unsigned int _texHeight = 0;
    std::atomic<bool> _endReached{false};
    std::atomic<bool> _failed{false};
    std::atomic<unsigned int> _decodedPictures{0};
    bool _paused = false;
    int _appliedVolume = -1;
    // Held by libvlc's decoding thread while it writes a picture and by draw() while it uploads.
    std::mutex _bufferMutex;
};

} // namespace rimo
