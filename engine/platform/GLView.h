// The window the director draws into. The platform view implements the window side (events, buffers,
// closing); the design-resolution arithmetic lives here.
#pragma once

#include <string>

#include "base/Ref.h"
#include "math/Geometry.h"

NS_CC_BEGIN

enum class ResolutionPolicy {
    // The design area fills the frame, stretched.
    EXACT_FIT,
    // The design area covers the frame with one scale; parts of it may be cut off.
    NO_BORDER,
    // The whole design area shows with one scale; bars fill the rest (letterbox).
    SHOW_ALL,
    // The design height fits the frame; the width follows the frame.
    FIXED_HEIGHT,
    // The design width fits the frame; the height follows the frame.
    FIXED_WIDTH,
    UNKNOWN,
};

struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
    int multisamplingCount;
};

class GLView : public Ref {
public:
    ~GLView() override;

    // ---------------------------------------------------------------- the window side
    // Closes the window; the director calls it when it ends.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    // Delivers window and device events (keyboard, mouse, joysticks) to the event dispatcher.
    virtual void pollEvents() {}
    virtual bool windowShouldClose() { return false; }
    virtual void setCursorVisible(bool isVisible) { CC_UNUSED_PARAM(isVisible); }
    virtual bool isFullscreen() const { return false; }

    static void setGLContextAttrs(GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();

    // ---------------------------------------------------------------- sizes
    // The frame is the drawable area in pixels; the window is the frame times the zoom factor.
    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float zoomFactor) { _frameZoomFactor = zoomFactor; }
    virtual float getFrameZoomFactor() const { return _frameZoomFactor; }

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    // The part of the design area that shows in the frame.
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // The frame area the design area is drawn to, in frame pixels.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // A window point (pixels, y down, origin at the top left) in design coordinates (y up).
    Vec2 convertWindowPointToDesign(float windowX, float windowY) const;

    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

protected:
    GLView() = default;
    void updateDesignResolutionSize();

    static GLContextAttrs _glContextAttrs;

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _frameZoomFactor = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
};

NS_CC_END
