/*
 * Plays a video file through libvlc into one block of memory and shows that block as the sprite's
 * texture. initWithFilename sets up the player, the buffer and the texture, and has to succeed
 * before play, update or draw is called. From then on libvlc's threads fill the buffer through
 * lock and unlock, while the main thread uploads it in draw and passes the volume on in update.
 * The event callbacks only raise flags, which the main thread polls.
 */
#include "media/VideoSprite.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <system_error>

#include "app/GameManager.h"
#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace rimo {

namespace {

// libvlc's own start-up work that a player doesn't need (its configuration file, scripts, titles,
// subtitle search). With the engine's sound silent or rendered offline, libvlc's sound goes nowhere too.
libvlc_instance_t* newInstance() {
    std::vector<const char*> args = {"--quiet",          "--ignore-config", "--no-lua",
                                     "--no-video-title-show", "--no-stats",  "--no-sub-autodetect-file",
                                     "--no-snapshot-preview", "--no-osd",     "--no-xlib"};
    // With an output other than the device, a tenth argument picks libvlc's dummy audio output;
    // the video is decoded as before.
    if (cocos2d::experimental::AudioEngine::getOutput() != cocos2d::experimental::AudioEngine::Output::DEVICE)
        args.push_back("--aout=dummy");
    return libvlc_new(static_cast<int>(args.size()), args.data());
}

// A file libvlc could only fail on: missing, not a regular file, or empty.
bool isPlayableFile(const std::string& path) {
    std::error_code error;
    // On an error file_size returns the largest value of its type, which would pass the test for
    // more than 0. A file that vanishes between the two calls is therefore caught only by the
    // check of error at the end.
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 &&
           !error;
}

} // namespace

VideoSprite* VideoSprite::createWithFilename(std::string filename, cocos2d::Size size, bool loop) {
    return data::finishCreate(new (std::nothrow) VideoSprite(),
                              [&](VideoSprite* r) { return r->initWithFilename(filename, size, loop); });
}

// Also runs for a sprite whose initialisation failed halfway, so the player and the instance are
// checked for null first. The order matters: the player goes before the instance it was made from,
// and the buffer goes only once the player has stopped.
VideoSprite::~VideoSprite() {
    setFilename(nullptr);
    // Stopping joins libvlc's threads: nothing writes into the buffer after this.
    if (_mediaPlayer) {
        libvlc_media_player_stop(_mediaPlayer);
        libvlc_media_player_release(_mediaPlayer);
    }
    if (_instance) libvlc_release(_instance);
    std::free(_frameBuffer);
    setVolumeTimer(nullptr);
}

bool VideoSprite::initWithFilename(std::string filename, cocos2d::Size size, bool loop) {
    // The file is found as every other file of the game is: a name that leads out of the folders the player
    // reads is refused there, with its own line.
    const std::string full = cocos2d::FileUtils::getInstance()->fullPathForFilename(filename);
    // A name that exists on disk but wasn't resolved fails quietly, since the lookup has already
    // reported it. Any other unresolved name falls through to the next check with an empty path
    // and is logged there as missing.
    if (full.empty() && isPlayableFile(filename)) return false;
    if (!isPlayableFile(full)) {
        GameManager::actionLog(true, "The video file \"%s\" is missing or empty.", filename.c_str());
        return false;
    }
    _instance = newInstance();
    if (!_instance) {
        GameManager::actionLog(true, "Videos can't be played: libvlc doesn't start.");
        return false;
    }
    libvlc_media_t* media = libvlc_media_new_path(_instance, full.c_str());
    if (!media) {
        GameManager::actionLog(true, "The video file \"%s\" can't be opened.", filename.c_str());
        return false;
    }
    // libvlc 3 repeats a media only for a positive count ("-1" plays it once): 65535 repeats keep a looping
    // video going for as long as a game runs.
    if (loop) libvlc_media_add_option(media, ":input-repeat=65535");
    _mediaPlayer = libvlc_media_player_new_from_media(media);
    // The player keeps its own reference to the media, so this one is given back whether or not
    // the player was made.
    libvlc_media_release(media);
    if (!_mediaPlayer) return false;
    libvlc_video_set_callbacks(_mediaPlayer, &VideoSprite::lock, &VideoSprite::unlock, &VideoSprite::display, this);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(_mediaPlayer);
    libvlc_event_attach(events, libvlc_MediaPlayerEndReached, &VideoSprite::endReached, this);
    libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, &VideoSprite::encounteredError, this);

    // Only (0, 0) takes the window's size; (0, 360) stays as it is and is refused below.
    if (size.width == 0.0f && size.height == 0.0f) size = cocos2d::Director::getInstance()->getWinSize();
    // Negative or absurd sizes can't make a picture.
    if (!(size.width >= 1.0f && size.height >= 1.0f && size.width <= 8192.0f && size.height <= 8192.0f)) {
        GameManager::actionLog(true, "The video \"%s\" has no usable size (%g x %g).", filename.c_str(),
                               static_cast<double>(size.width), static_cast<double>(size.height));
        return false;
    }
    const auto width = static_cast<unsigned int>(size.width);
    const auto height = static_cast<unsigned int>(size.height);
    // Four bytes per RGBA pixel: a size of 640.5 x 360.9 gives 640 x 360 pixels and 921600 bytes.
    // The size limit above keeps this at 256 MiB or less.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    _frameBuffer = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!_frameBuffer) return false;

    auto* texture = new (std::nothrow) cocos2d::Texture2D();
    if (!texture) return false;
    const bool made = texture->initWithData(_frameBuffer, static_cast<ssize_t>(bytes),
                                            cocos2d::Texture2D::PixelFormat::RGBA8888, static_cast<int>(width),
                                            static_cast<int>(height), size);
    // Handed to the autorelease pool before the result is checked, so that a texture that failed
    // is freed as well.
    texture->autorelease();
    if (!made || !initWithTexture(texture)) return false;

    // The pitch is width * 4, rows without padding, which has to match the buffer's size and the
    // upload in draw(). The format must be set before playback starts.
    libvlc_video_set_format(_mediaPlayer, "RGBA", width, height, width * 4);
    setTexWidth(width);
    setTexHeight(height);
    // This is the name as it was given, not the resolved path; MovieManager reads the file again
    // by this name when it reports a broken video.
    setFilename(cocos2d::__String::create(filename));
    setVolumeTimer(ValueTimer<float>::create(0.0f));
    return true;
}

void VideoSprite::play(float volume) {
    // A player that reached the end (or gave up) starts over only from a stop.
    const libvlc_state_t state = libvlc_media_player_get_state(_mediaPlayer);
    if (state == libvlc_Ended || state == libvlc_Error) libvlc_media_player_stop(_mediaPlayer);
    libvlc_media_player_play(_mediaPlayer);
    _endReached.store(false);
    _failed.store(false);
    setState(kStatePlaying);
    // The volume only goes into the timer here; libvlc hears of it at the next update().
    getVolumeTimer()->setValue(volume, 0.0f);
    _paused = false;
}

void VideoSprite::stop() {
    libvlc_media_player_stop(_mediaPlayer);
}

// libvlc is told the wanted state rather than to toggle, so a second call doesn't start the video
// again. isPause() answers from _paused, not from libvlc.
void VideoSprite::pause() {
    if (_mediaPlayer) libvlc_media_player_set_pause(_mediaPlayer, 1);
    _paused = true;
}

void VideoSprite::resume() {
    if (_mediaPlayer) libvlc_media_player_set_pause(_mediaPlayer, 0);
    _paused = false;
}

void VideoSprite::update(float dt) {
    getVolumeTimer()->update(dt);
    // The fraction is cut off, not rounded: 79.9 becomes 79.
    _appliedVolume = static_cast<int>(getVolumeTimer()->getCurrentValue());
    libvlc_audio_set_volume(_mediaPlayer, _appliedVolume);
}

libvlc_state_t VideoSprite::getVlcState() const {
    return _mediaPlayer ? libvlc_media_player_get_state(_mediaPlayer) : libvlc_NothingSpecial;
}

std::vector<unsigned char> VideoSprite::copyFrame() {
    std::lock_guard<std::mutex> hold(_bufferMutex);
    if (!_frameBuffer) return {};
    // The copy is complete before the lock is released at the end of the function.
    return std::vector<unsigned char>(_frameBuffer, _frameBuffer + static_cast<size_t>(_texWidth) * _texHeight * 4);
}

void VideoSprite::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) {
    // Outside the view the upload is skipped but decoding goes on; the next visible draw shows the
    // latest picture.
    if (!renderer->checkVisibility(transform, _contentSize)) return;
    if (_frameBuffer && _texture) {
        // Held for the upload only, so that the decoder needn't wait for Sprite::draw.
        std::lock_guard<std::mutex> hold(_bufferMutex);
        _texture->updateWithData(_frameBuffer, 0, 0, static_cast<int>(_texWidth), static_cast<int>(_texHeight));
    }
    Sprite::draw(renderer, transform, flags);
}

void* VideoSprite::lock(void* opaque, void** planes) {
    auto* sprite = static_cast<VideoSprite*>(opaque);
    // Stays locked when this returns; libvlc calls unlock() after writing the picture, and that
    // releases it.
    sprite->_bufferMutex.lock();
    planes[0] = sprite->_frameBuffer;
    // With a single buffer there is no picture to tell apart, so the identifier is null and the
    // other callbacks ignore it.
    return nullptr;
}

void VideoSprite::unlock(void* opaque, void* /*picture*/, void* const* /*planes*/) {
    auto* sprite = static_cast<VideoSprite*>(opaque);
    // MovieManager takes a movie that ended with this count still at 0 for a broken file.
    ++sprite->_decodedPictures;
    sprite->_bufferMutex.unlock();
}

// Nothing to do when a picture falls due: draw() uploads whatever the buffer holds.
void VideoSprite::display(void* /*opaque*/, void* /*picture*/) {}

void VideoSprite::endReached(const libvlc_event_t* event, void* opaque) {
    if (event->type != libvlc_MediaPlayerEndReached) return;
    auto* sprite = static_cast<VideoSprite*>(opaque);
    // Only flags are set here, because stopping a player from inside its own event callback can
    // deadlock libvlc.
    sprite->_endReached.store(true);
    sprite->setState(kStateEndReached);
}

} // namespace rimo

namespace rimo {

void VideoSprite::encounteredError(const libvlc_event_t* event, void* opaque) {
    if (event->type == libvlc_MediaPlayerEncounteredError) static_cast<VideoSprite*>(opaque)->_failed.store(true);
}

} // namespace rimo
