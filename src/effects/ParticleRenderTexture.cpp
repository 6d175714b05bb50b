/*
 * Queues a custom draw command that reads the texture back and passes the image to a stored
 * callback.
 */
#include "effects/ParticleRenderTexture.h"

#include <new>

#include "base/Director.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"

namespace rimo {

ParticleRenderTexture* ParticleRenderTexture::create(int width, int height) {
    return data::finishCreate(new (std::nothrow) ParticleRenderTexture(), [&](ParticleRenderTexture* texture) {
        if (!texture->initWithWidthAndHeight(width, height, cocos2d::Texture2D::PixelFormat::RGBA8888, 0))
            return false;
        texture->setWidth(width);
        texture->setHeight(height);
        return true;
    });
}

// The renderer keeps a pointer to the member command, so this object must live until the draw;
// another capture before then replaces the callback.
void ParticleRenderTexture::capture(const CaptureCallback& callback) {
    _callback = callback;
    _captureCommand.init(getGlobalZOrder());
    _captureCommand.func = [this] { onCapture(); };
    cocos2d::Director::getInstance()->getRenderer()->addCommand(&_captureCommand);
}

void ParticleRenderTexture::onCapture() {
    cocos2d::Image* image = newImage(true);
    if (_callback) _callback(image, _node);
    // The image is released after the callback, which must retain it to keep it.
    if (image) image->release();
}

} // namespace rimo
