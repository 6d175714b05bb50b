// A render texture that hands its content, as an image, to a callback at its place in the next draw.
#pragma once

#include <functional>

#include "2d/RenderTexture.h"
#include "data/Record.h"
#include "renderer/CustomCommand.h"

namespace rimo {

class ParticleRenderTexture : public cocos2d::RenderTexture {
public:
    using CaptureCallback = std::function<void(cocos2d::Image*, cocos2d::Node*)>;

    // RGBA8888 pixels, no depth or stencil buffer; null when the engine can't make it.
    static ParticleRenderTexture* create(int width, int height);

    // The callback gets the image (flipped to rows top to bottom) and Node when the next draw reaches it.
    void capture(const CaptureCallback& callback);

    // Handed to the callback; not retained.
    virtual cocos2d::Node* getNode() const { return _node; }
    virtual void setNode(cocos2d::Node* node) { _node = node; }
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)

protected:
    ParticleRenderTexture() = default;
    void onCapture();

    cocos2d::CustomCommand _captureCommand;
    CaptureCallback _callback;
    cocos2d::Node* _node = nullptr;
};

} // namespace rimo
