/*
 * Plays a GIF through a sprite by turning its decoded pictures into textures. Loading gives the
 * sprite a transparent texture of the GIF's size before the motions are built. play picks a motion
 * and marks the texture stale; the next update advances that motion, moves the GIF to the motion's
 * frame and replaces the texture if the picture differs.
 */
#include "animation/GifPlayer.h"

#include <vector>

#include "base/Director.h"
#include "data/project/AnimationOnlyData.h"
#include "data/project/ProjectData.h"
#include "renderer/Texture2D.h"

namespace rimo {

namespace {

// A new texture of the picture's size and pixels (straight alpha).
cocos2d::Texture2D* createTexture(const unsigned char* pixels, int width, int height) {
    auto* texture = new (std::nothrow) cocos2d::Texture2D();
    if (!texture) return nullptr;
    if (!texture->initWithData(pixels, static_cast<ssize_t>(width) * height * 4,
                               cocos2d::Texture2D::PixelFormat::RGBA8888, width, height,
                               cocos2d::Size(static_cast<float>(width), static_cast<float>(height)))) {
        texture->release();
        return nullptr;
    }
    return texture;
}

} // namespace

GifPlayer::GifPlayer() {
    setType(Type::Gif);
    setAnchorPoint(_playerAnchorPoint);
}

GifPlayer::~GifPlayer() {
    CC_SAFE_RELEASE(_pictureTexture);
}

GifPlayer* GifPlayer::createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo) {
    return data::finishCreate(new (std::nothrow) GifPlayer(),
                              [&](GifPlayer* p) { return p->initWithAnimationData(animation, resourceInfo); });
}

bool GifPlayer::initWithGifFile(const char* path) {
    GifAnimation* gif = GifAnimation::create(path);
    if (!gif) return false;
    setGifAnimation(gif);
    // The transparent picture gives the sprite the GIF's size before anything is shown, because
    // play places the origin from getContentSize.
    std::vector<unsigned char> blank(static_cast<size_t>(gif->getWidth()) * gif->getHeight() * 4, 0);
    cocos2d::Texture2D* texture = createTexture(blank.data(), gif->getWidth(), gif->getHeight());
    if (!texture) return false;
    bool ok = initWithTexture(texture);
    CC_SAFE_RELEASE(_pictureTexture);
    // The reference from createTexture passes to the player without a further retain; the next
    // replacement or the destructor releases it.
    _pictureTexture = texture;
    return ok;
}

bool GifPlayer::initWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    // A missing project or resourceInfo leaves resource null, so loading fails before any motion
    // is built.
    data::AnimationOnlyData* resource =
        project && resourceInfo ? project->getAnimationOnlyData(static_cast<int>(resourceInfo->getImageId())) : nullptr;
    if (!resource || !initWithGifFile(resource->getFilename())) return false;
    setAnimationMotionList(createMotionList(animation, resourceInfo));
    setAnimationData(animation);
    return true;
}

void GifPlayer::play(int motionId, int directionId, float seekSeconds, bool ignoreSound) {
    AnimationMotion* motion = beginPlay(motionId, ignoreSound);
    if (!motion) return;
    cocos2d::Size size = getContentSize();
    placeOrigin(cocos2d::Size(static_cast<float>(static_cast<int>(size.width)),
                              static_cast<float>(static_cast<int>(size.height))));
    motion->play(directionId, seekSeconds);
    float interval = cocos2d::Director::getInstance()->getAnimationInterval();
    float frames = interval > 0.0f ? seekSeconds / interval : 0.0f;
    // The bound keeps the conversion to int in range; a larger value starts at 0.
    getGifAnimation()->start(frames < 2.0e9f ? static_cast<int>(frames) : 0);
    // After play, motion frame 0 can equal the GIF's current index 0, which looks unchanged;
    // without this flag the blank texture would stay.
    _textureStale = true;
}

void GifPlayer::update(float dt) {
    if (getCurrentAnimationMotion() && getGifAnimation()) showPicture(dt);
    updateDebugNode();
}

void GifPlayer::showPicture(float dt) {
    AnimationMotion* motion = getCurrentAnimationMotion();
    GifAnimation* gif = getGifAnimation();
    motion->update(dt);
    // The motion's frame chooses the picture; the GIF's own delays move on from there.
    int index = static_cast<int>(motion->getFrameDataNo());
    // This also resets the GIF's clock. With delays of 100 ms, index 3 sets it to 0.2 s and frame
    // 3 ends at 0.4 s, so a dt of 0.016 stays on 3 while 0.25 reaches frame 4.
    int old = gif->setCurrentFrame(index);
    bool changed = gif->update(dt);
    if (!changed && index == old && !_textureStale) return;
    GifFrame::Bitmap* bitmap = gif->getCurrentBitmap();
    if (!bitmap) return;
    cocos2d::Texture2D* texture = createTexture(bitmap->getPixels(), bitmap->getWidth(), bitmap->getHeight());
    if (!texture) return;
    // The sprite switches to the new texture before the player gives up the old one. A failed
    // creation returns earlier, keeping the old picture and the stale flag.
    setTexture(texture);
    CC_SAFE_RELEASE(_pictureTexture);
    _pictureTexture = texture;
    _textureStale = false;
}

} // namespace rimo
