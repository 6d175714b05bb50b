// The game window on GLFW with its OpenGL context: frame size and zoom, the design resolution with its
// letter-boxing policy, full screen, cursor, and the input callbacks.
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "math/Math.h"

struct GLFWwindow;

NS_CC_BEGIN

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

enum class ResolutionPolicy {
    EXACT_FIT,    // stretched to the frame, proportions lost
    NO_BORDER,    // uniform scale filling the frame, edges cut
    SHOW_ALL,     // uniform scale showing the whole design area, letter-boxed
    FIXED_HEIGHT, // design height kept, width follows the frame
    FIXED_WIDTH,  // design width kept, height follows the frame
    UNKNOWN,
};

class GLViewImpl : public Ref {
public:
    // Null (with a message) when no window can be made, e.g. without a display.
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false);

    static void setGLContextAttrs(GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();
    // Windows made from now on start hidden (for tests and benchmarks; they still draw and read back).
    static void setStartHidden(bool hidden);

    ~GLViewImpl() override;

    // Closes the window and ends the context; the view stays usable as a headless size holder.
    virtual void end();
    virtual bool isOpenGLReady() const { return _window != nullptr; }
    virtual void swapBuffers();
    virtual bool windowShouldClose() const;
    virtual void pollEvents();

    // Size of the drawing area in frame units; the window is the frame times the zoom factor.
    virtual const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float zoomFactor);
    virtual float getFrameZoomFactor() const { return _frameZoomFactor; }
    virtual void setCursorVisible(bool isVisible);
    bool isCursorVisible() const { return _cursorVisible; }

    // Full screen at the given size (0: the monitor's), or back to a window whose frame is width x height.
    virtual void setFullScreen(bool fullScreen, int width, int height);
    virtual bool isFullscreen() const { return _fullscreen; }

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The design area inside the frame, in frame units.
    const Rect& getViewPortRect() const { return _viewPortRect; }

    // Viewport and scissor given in design units, converted to framebuffer pixels.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled() const;
    virtual Rect getScissorRect() const;
    // Applies the design viewport (used at the start of each frame and after drawing into textures).
    void restoreDefaultViewport();

    const std::string& getViewName() const { return _viewName; }
    void setViewName(const std::string& name) { _viewName = name; }
    GLFWwindow* getWindow() const { return _window; }
    // Framebuffer pixels per frame unit (zoom times any display scaling).
    float getFramebufferScale() const;

    // Converts a window position (pixels, y down) to design coordinates (y up).
    Vec2 convertWindowToDesign(double windowX, double windowY) const;

    // Window events (called from the GLFW callbacks; public so tests can feed them).
    void onWindowResized(int width, int height);
    void onFramebufferResized(int width, int height);

protected:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);
    void updateDesignResolutionSize();
    void updateWindowSize();
    void installCallbacks();

    GLFWwindow* _window = nullptr;
    std::string _viewName;
    Size _frameSize;
    float _frameZoomFactor = 1.0f;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    bool _fullscreen = false;
    bool _cursorVisible = true;
    int _framebufferWidth = 0;
    int _framebufferHeight = 0;
    Size _windowedFrameSize;
};

NS_CC_END
