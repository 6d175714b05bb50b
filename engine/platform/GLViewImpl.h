// The game window on GLFW with its OpenGL context: the window side of the view (frame size and zoom,
// full screen, cursor, buffers, closing) and the device callbacks, which feed the engine's input.
// The design-resolution arithmetic is the base view's; this class applies it to the GL viewport.
#pragma once

#include <string>

#include "platform/GLView.h"
#include "math/Math.h"

struct GLFWwindow;

NS_CC_BEGIN

class GLViewImpl : public GLView {
public:
    // Null (with a message) when no window can be made, e.g. without a display. The window is the frame
    // (rect's size) times the zoom factor.
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect,
                                      float frameZoomFactor = 1.0f, bool resizable = false);

    // Windows made from now on start hidden (for tests and benchmarks; they still draw and read back).
    static void setStartHidden(bool hidden);

    // Longest window title handed to the window system, in bytes: a title of megabytes kills the X
    // connection. The view's name stays whole.
    static constexpr size_t MAX_TITLE_BYTES = 1024;
    // The title the window shows for a view name: up to its first zero byte, cut to MAX_TITLE_BYTES at a
    // UTF-8 character boundary.
    static std::string windowTitleFor(const std::string& viewName);

    ~GLViewImpl() override;

    // Closes the window and ends the context; the view stays usable as a headless size holder.
    void end() override;
    bool isOpenGLReady() override { return _window != nullptr; }
    void swapBuffers() override;
    bool windowShouldClose() override;
    // Window, keyboard and mouse events, then the joysticks.
    void pollEvents() override;

    void setFrameSize(float width, float height) override;
    void setFrameZoomFactor(float zoomFactor) override;
    void setCursorVisible(bool isVisible) override;
    bool isCursorVisible() const { return _cursorVisible; }
    // Full screen at the given size (0: the monitor's), or back to a window whose frame is width x height.
    virtual void setFullScreen(bool fullScreen, int width, int height);
    bool isFullscreen() const override { return _fullscreen; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) override;

    // Viewport and scissor given in design units, converted to framebuffer pixels.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect();
    // Applies the design viewport (each frame before drawing).
    void restoreDefaultViewport();

    // Longest window side, in pixels, the view ever asks for: the start-up bound of the player, lowered to
    // what the GL context can draw into (GL_MAX_VIEWPORT_DIMS) and read back into a texture
    // (GL_MAX_TEXTURE_SIZE) once a context exists.
    static constexpr int MAX_WINDOW_SIDE = 8192;
    int getMaxWindowSide() const { return _maxWindowSide; }
    // The zoom, up to zoomFactor, at which a frame of the given size fits getMaxWindowSide() and the work
    // area of the screen the window opens on: the largest whole zoom that fits when zoomFactor does not,
    // below 1 (the frame shown smaller, its aspect kept) only for a frame larger than the side or the work
    // area. A zoom that is not a positive finite number is taken as 1.
    float boundedZoomFactor(const Size& frame, float zoomFactor) const;
    // The same for a given largest side and work area (0 x 0: not known, no bound).
    static float fittingZoomFactor(const Size& frame, float zoomFactor, int maxSide, const Size& workArea);
    // The work area (the screen less panels and docks) of the primary monitor, where a new window opens;
    // 0 x 0 when there is no display. Starts GLFW when it is not running yet.
    static Size primaryWorkArea();

    GLFWwindow* getWindow() const { return _window; }
    // Framebuffer pixels per frame unit (the zoom times any display scaling).
    float getFramebufferScale() const;

    // Window events (called from the GLFW callbacks; public so tests can feed them).
    void onWindowResized(int width, int height);
    void onFramebufferResized(int width, int height);

protected:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);
    void applyDesignResolution();
    void updateWindowSize();
    // Reads the context's limits into _maxWindowSide.
    void readWindowSideLimit();
    // Lowers the zoom until the frame fits the largest side, with one line when it has to.
    void boundZoomToFrame();
    void installCallbacks();
    Vec2 cursorInDesign() const;

    GLFWwindow* _window = nullptr;
    bool _fullscreen = false;
    bool _cursorVisible = true;
    int _framebufferWidth = 0;
    int _framebufferHeight = 0;
    Size _windowedFrameSize;
    int _heldMouseButton = -1;
    int _maxWindowSide = MAX_WINDOW_SIDE;
    // The work area of the screen the window opens on (0 x 0 until read).
    Size _workArea;
    // Where the window was before it went full screen.
    bool _windowedPlaceKnown = false;
    int _windowedX = 0;
    int _windowedY = 0;
};

NS_CC_END
