// One hidden window for all drawing tests of the process, with a pixel-exact 2D projection.
#pragma once

#include <cstdlib>
#include <vector>

#include "base/Types.h"
#include "platform/GL.h"
#include "platform/GLViewImpl.h"
#include "platform/Image.h"
#include "platform/Screenshot.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace rimo_test {

constexpr int kViewWidth = 160;
constexpr int kViewHeight = 120;

inline cocos2d::GLViewImpl* glTestView() {
    static cocos2d::GLViewImpl* view = [] {
        cocos2d::GLViewImpl::setStartHidden(true);
        auto* v =
            cocos2d::GLViewImpl::createWithRect("gl-test", cocos2d::Rect(0, 0, kViewWidth, kViewHeight));
        if (v) v->retain();
        return v;
    }();
    return view;
}

// Clears the window to the colour and sets an orthographic projection over the design area.
inline void beginFrame(const cocos2d::Color4F& clear = cocos2d::Color4F(0, 0, 0, 1)) {
    using namespace cocos2d;
    glTestView()->restoreDefaultViewport();
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, kViewWidth, 0, kViewHeight, -1024, 1024, &projection);
    Director::getInstance()->resetMatrixStack();
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    Renderer* r = Renderer::getInstance();
    r->setClearColor(clear);
    r->clear();
    r->clearDrawStats();
}

// Pixels of the window after rendering the queue, rows top to bottom.
struct Frame {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    // The pixel at design coordinates (x right, y up).
    cocos2d::Color4B at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
    }
};

inline Frame readFrame() {
    Frame f;
    glFinish();
    cocos2d::Image* image = cocos2d::utils::captureFrameBuffer(0, 0, kViewWidth, kViewHeight);
    if (!image) return f;
    f.width = image->getWidth();
    f.height = image->getHeight();
    f.rgba.assign(image->getData(), image->getData() + image->getDataLen());
    image->release();
    return f;
}

// A w x h texture of one colour (autoreleased).
inline cocos2d::Texture2D* solidTexture(cocos2d::Color4B c, int w = 4, int h = 4) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    auto* t = new cocos2d::Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), cocos2d::Texture2D::PixelFormat::RGBA8888, w,
                    h, cocos2d::Size(static_cast<float>(w), static_cast<float>(h)));
    t->autorelease();
    return t;
}

inline bool near(const cocos2d::Color4B& a, const cocos2d::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

} // namespace rimo_test

#define REQUIRE_VIEW()                                                                                  \
    if (!rimo_test::glTestView()) GTEST_FAIL() << "no GL view could be made"
