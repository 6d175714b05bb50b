/*
 * Turns a frame size and a design size into two scales and a viewport rectangle, which drawing and
 * input conversion share. Once a design size exists, a change to either size recomputes them in
 * updateDesignResolutionSize; the director is then told, if this is the view it holds. The
 * visible-area getters and the window-to-design conversion just read that state.
 */
#include "platform/GLView.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"

NS_CC_BEGIN

GLContextAttrs GLView::_glContextAttrs = {8, 8, 8, 8, 24, 8, 0};

GLView::~GLView() = default;

void GLView::setGLContextAttrs(GLContextAttrs& glContextAttrs) {
    _glContextAttrs = glContextAttrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return _glContextAttrs;
}

void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    // Without a design resolution the frame is the design area.
    if (_designResolutionSize.width <= 0.0f || _designResolutionSize.height <= 0.0f) {
        // The first frame size becomes the design size, so a later call goes past this branch and
        // scales that size to the new frame.
        _designResolutionSize = _screenSize;
        _viewPortRect = Rect(0.0f, 0.0f, width, height);
        _scaleX = _scaleY = 1.0f;
        Director* director = Director::getInstance();
        if (director->getOpenGLView() == this) director->updateWinSizeFromView();
        return;
    }
    updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    if (width <= 0.0f || height <= 0.0f) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    if (_screenSize.width > 0.0f && _screenSize.height > 0.0f && _designResolutionSize.width > 0.0f &&
        _designResolutionSize.height > 0.0f) {
        _scaleX = _screenSize.width / _designResolutionSize.width;
        _scaleY = _screenSize.height / _designResolutionSize.height;
        // A 1920x1080 frame with a 960x640 design starts with scales 2 and 1.6875. NO_BORDER takes
        // 2: a 1920x1280 viewport starting at y -100. SHOW_ALL takes 1.6875: a 1620x1080 viewport
        // starting at x 150.
        switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            // Rounding up keeps the design area from falling short of the frame: 1920 / 1.6875 is
            // about 1137.8, so the width becomes 1138.
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        default:
            break;
        }
        float viewPortW = _designResolutionSize.width * _scaleX;
        float viewPortH = _designResolutionSize.height * _scaleY;
        _viewPortRect = Rect((_screenSize.width - viewPortW) / 2.0f, (_screenSize.height - viewPortH) / 2.0f,
                             viewPortW, viewPortH);
    }
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) director->updateWinSizeFromView();
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    // In the NO_BORDER example 960x540 of the 960x640 design shows, so the origin is (0, 50).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f);
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const {
    return Rect(getVisibleOrigin(), getVisibleSize());
}

Vec2 GLView::convertWindowPointToDesign(float windowX, float windowY) const {
    float zoom = _frameZoomFactor > 0.0f ? _frameZoomFactor : 1.0f;
    float frameX = windowX / zoom;
    float frameY = windowY / zoom;
    float x = (frameX - _viewPortRect.origin.x) / _scaleX;
    // Flips y by measuring from the viewport's far edge, which works because the viewport is
    // centred: in the SHOW_ALL example window y 0 gives 1080 / 1.6875 = 640, the design's top.
    float y = (_viewPortRect.origin.y + _viewPortRect.size.height - frameY) / _scaleY;
    return Vec2(x, y);
}

NS_CC_END
