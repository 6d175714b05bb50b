/*
 * Opens a GLFW window with an OpenGL context and keeps the window size, framebuffer size, zoom and
 * design-resolution viewport in step. initWithRect works in a fixed order, because the driver
 * limits, the program cache and the renderer come after the context. From then on GLFW callbacks
 * pass input to InputFeed and size changes to the view, which they find through the window's user
 * pointer. Size and zoom changes end in applyDesignResolution, which resets the GL viewport. end()
 * destroys the window and clears the context flag that the viewport and scissor methods test.
 */
#include "platform/GLViewImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include "base/Log.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "base/Director.h"
#include "platform/InputFeed.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

namespace {
// Read when a window is created, so it must be set before that; a later change doesn't show or
// hide an open window.
bool s_startHidden = false;

// Null once end() has cleared the user pointer, so callbacks test the result before using it.
GLViewImpl* viewOf(GLFWwindow* window) {
    return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window));
}

void onGlfwError(int code, const char* message) {
    log("GLFW error %#x: %s", code, message ? message : "");
}

// What the director calls each frame to draw with this renderer.
void installRenderer() {
    Director::RenderHooks hooks;
    hooks.clear = [] {
        Director* director = Director::getInstance();
        Renderer* renderer = Renderer::getInstance();
        // Starts the frame with the whole design area, so a viewport left by setViewPortInPoints
        // doesn't carry over. The cast gives null when the director holds no view or one of
        // another type.
        if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView())) view->restoreDefaultViewport();
        renderer->clearDrawStats();
        renderer->setClearColor(director->getClearColor());
        renderer->setDepthTest(director->isDepthTest());
        renderer->clear();
    };
    hooks.render = [] { Renderer::getInstance()->render(); };
    Director::getInstance()->setRenderer(Renderer::getInstance(), hooks);
}
} // namespace

void GLViewImpl::setStartHidden(bool hidden) {
    s_startHidden = hidden;
}

// Cuts the name at its first NUL, or at MAX_TITLE_BYTES if that comes sooner. When the first byte
// past the limit is the third of a three-byte character, the loop steps back twice and the whole
// character is dropped.
std::string GLViewImpl::windowTitleFor(const std::string& viewName) {
    size_t length = std::min(viewName.find('\0'), viewName.size());
    if (length <= MAX_TITLE_BYTES) return viewName.substr(0, length);
    length = MAX_TITLE_BYTES;
    // Step back over continuation bytes (10xxxxxx) so that no character is split.
    while (length > 0 && (static_cast<unsigned char>(viewName[length]) & 0xC0) == 0x80)
        --length;
    return viewName.substr(0, length);
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, false);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                       bool resizable) {
    auto* view = new GLViewImpl();
    if (view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        view->autorelease();
        return view;
    }
    // A failed init leaves _window null, so the end() call in the destructor does nothing.
    view->release();
    return nullptr;
}

GLViewImpl::~GLViewImpl() {
    end();
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                              bool resizable) {
    _viewName = viewName;
    Size frame(std::max(1.0f, rect.size.width), std::max(1.0f, rect.size.height));
    // A provisional limit: the driver's own can't be asked before there is a context, so
    // readWindowSideLimit lowers this one later.
    _maxWindowSide = MAX_WINDOW_SIDE;
    _windowedFrameSize = frame;
    // Set before glfwInit so that a failure to start is reported too.
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        log("GLViewImpl: GLFW could not start (no display?)");
        return false;
    }
    _workArea = primaryWorkArea();
    _frameZoomFactor = boundedZoomFactor(frame, frameZoomFactor);
    if (_frameZoomFactor != frameZoomFactor && frameZoomFactor > 0) {
        log("GLViewImpl: zoom %g can't be used for a %gx%g frame; the window opens at %g", frameZoomFactor,
            frame.width, frame.height, _frameZoomFactor);
    }
    const GLContextAttrs attrs = getGLContextAttrs();
    // GLFW keeps hints between windows, so they are reset before this window's are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, attrs.multisamplingCount);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, s_startHidden ? GLFW_FALSE : GLFW_TRUE);
    int w = static_cast<int>(std::lround(frame.width * _frameZoomFactor));
    int h = static_cast<int>(std::lround(frame.height * _frameZoomFactor));
    _window = glfwCreateWindow(std::max(1, w), std::max(1, h), windowTitleFor(viewName).c_str(), nullptr, nullptr);
    if (!_window) {
        log("GLViewImpl: the window could not be made");
        return false;
    }
    // GLEW loads its entry points through the current context, so this must come before glewInit.
    glfwMakeContextCurrent(_window);
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // GLEW built for GLX reports this error when there is no X display, as under Wayland, but by
    // then it has loaded the core OpenGL entry points.
    if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY) {
        log("GLViewImpl: GLEW failed: %s", reinterpret_cast<const char*>(glewGetErrorString(err)));
        glfwDestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    // glewInit can leave an error queued; draining the queue keeps a later glGetError from
    // reporting it as its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!GLEW_VERSION_2_1) {
        log("GLViewImpl: OpenGL 2.1 or later is needed");
        glfwDestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    glfwSwapInterval(1);
    // Must be set before the callbacks are installed, as they reach the view through it.
    glfwSetWindowUserPointer(_window, this);
    readWindowSideLimit();
    // boundZoomToFrame reads _screenSize and the limit just read from the driver, so both must be
    // in place. It may resize the window, which is why the framebuffer size is fetched after it.
    _screenSize = frame;
    boundZoomToFrame();
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
    GL::setContextReady(true);
    // Programs made before the context existed are compiled at their first use.
    GLProgramCache::getInstance();
    Renderer::getInstance()->initGLView();
    installRenderer();
    installCallbacks();
    // The base version is called on purpose: the override would size the window again. With no
    // design size set, this also makes the frame the design area.
    GLView::setFrameSize(frame.width, frame.height);
    // Left at UNKNOWN, the policy would stretch the design area like EXACT_FIT.
    if (_resolutionPolicy == ResolutionPolicy::UNKNOWN) _resolutionPolicy = ResolutionPolicy::SHOW_ALL;
    applyDesignResolution();
    return true;
}

void GLViewImpl::installCallbacks() {
    glfwSetWindowSizeCallback(_window, [](GLFWwindow* w, int width, int height) {
        if (GLViewImpl* v = viewOf(w)) v->onWindowResized(width, height);
    });
    glfwSetFramebufferSizeCallback(_window, [](GLFWwindow* w, int width, int height) {
        if (GLViewImpl* v = viewOf(w)) v->onFramebufferResized(width, height);
    });
    glfwSetKeyCallback(_window, [](GLFWwindow*, int key, int scancode, int action, int) {
        InputFeed::key(key, scancode, action);
    });
    glfwSetCharCallback(_window,
                        [](GLFWwindow*, unsigned int codepoint) { InputFeed::character(codepoint); });
    glfwSetMouseButtonCallback(_window, [](GLFWwindow* w, int button, int action, int) {
        GLViewImpl* v = viewOf(w);
        if (!v) return;
        // Remembers the button pressed last, which mouse moves report; -1 means none. Releasing a
        // different button leaves it alone.
        if (action == GLFW_PRESS) v->_heldMouseButton = button;
        if (action == GLFW_RELEASE && v->_heldMouseButton == button) v->_heldMouseButton = -1;
        InputFeed::mouseButton(button, action, v->cursorInDesign());
    });
    glfwSetCursorPosCallback(_window, [](GLFWwindow* w, double, double) {
        if (GLViewImpl* v = viewOf(w)) InputFeed::mouseMove(v->cursorInDesign(), v->_heldMouseButton);
    });
    glfwSetScrollCallback(_window, [](GLFWwindow* w, double x, double y) {
        if (GLViewImpl* v = viewOf(w)) InputFeed::mouseScroll(x, y, v->cursorInDesign());
    });
}

// Asks GLFW for the position, so button and scroll events, which carry none, use the same path as
// moves. The result can lie outside the design area when the cursor is over a letterbox bar.
Vec2 GLViewImpl::cursorInDesign() const {
    double x = 0, y = 0;
    if (_window) glfwGetCursorPos(_window, &x, &y);
    return convertWindowPointToDesign(static_cast<float>(x), static_cast<float>(y));
}

// Can be called repeatedly: the director calls it and so does the destructor. The user pointer is
// cleared first so that a callback fired during destruction finds no view.
void GLViewImpl::end() {
    if (!_window) return;
    glfwSetWindowUserPointer(_window, nullptr);
    glfwDestroyWindow(_window);
    _window = nullptr;
    GL::setContextReady(false);
}

void GLViewImpl::swapBuffers() {
    if (_window) glfwSwapBuffers(_window);
}

bool GLViewImpl::windowShouldClose() {
    // A missing window counts as closed, so a loop that tests this also stops after end().
    return !_window || glfwWindowShouldClose(_window);
}

void GLViewImpl::pollEvents() {
    if (!_window) return;
    // The callbacks run inside this call. Joystick state has no callback here, so it is polled
    // separately.
    glfwPollEvents();
    InputFeed::pollJoysticks();
}

// Needs a current context. The smallest positive limit wins: viewport limits of 16384 and a
// texture limit of 8192 allow at most 8192, or MAX_WINDOW_SIDE if that is less. A query that fails
// leaves its 0 and is skipped.
void GLViewImpl::readWindowSideLimit() {
    GLint viewport[2] = {0, 0};
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    while (glGetError() != GL_NO_ERROR) {
    }
    int side = MAX_WINDOW_SIDE;
    for (GLint limit : {viewport[0], viewport[1], texture})
        if (limit > 0) side = std::min(side, static_cast<int>(limit));
    _maxWindowSide = side;
}

float GLViewImpl::boundedZoomFactor(const Size& frame, float zoomFactor) const {
    return fittingZoomFactor(frame, zoomFactor, _maxWindowSide, _workArea);
}

// Returns the zoom unchanged if it fits, otherwise the largest whole zoom that does, or the
// fraction itself below 1. On a 1920x1040 work area, with maxSide not the tighter bound, a 960x640
// frame has a limit of 1.625: zoom 1.5 stays and 3 becomes 1. A 2560x1300 frame has a limit of
// 0.75 and takes that.
float GLViewImpl::fittingZoomFactor(const Size& frame, float zoomFactor, int maxSide, const Size& workArea) {
    // The negated test also catches NaN, which would pass a plain zoomFactor <= 0 check.
    if (!(zoomFactor > 0) || !std::isfinite(zoomFactor)) zoomFactor = 1.0f;
    const double width = std::max(1.0, static_cast<double>(frame.width));
    const double height = std::max(1.0, static_cast<double>(frame.height));
    double limit = maxSide / std::max(width, height);
    // The window fits its screen: a frame larger than the screen is shown smaller.
    if (workArea.width > 0 && workArea.height > 0)
        limit = std::min(limit, std::min(workArea.width / width, workArea.height / height));
    if (zoomFactor <= limit) return zoomFactor;
    const double whole = std::floor(limit);
    return static_cast<float>(whole >= 1.0 ? whole : limit);
}

Size GLViewImpl::primaryWorkArea() {
    glfwSetErrorCallback(onGlfwError);
    // glfwInit returns at once when GLFW is already running, so this works before or after a
    // window exists. An empty size means the work area is unknown, and fittingZoomFactor then
    // applies just the side limit.
    if (!glfwInit()) return Size();
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) return Size();
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    return width > 0 && height > 0 ? Size(static_cast<float>(width), static_cast<float>(height)) : Size();
}

void GLViewImpl::boundZoomToFrame() {
    const float bounded = boundedZoomFactor(_screenSize, _frameZoomFactor);
    // Exact comparison is right here, because a zoom that fits comes back as the same value.
    if (bounded == _frameZoomFactor) return;
    log("GLViewImpl: zoom %g can't be used for a %gx%g frame (largest window side %d, screen %gx%g); the "
        "window takes %g",
        _frameZoomFactor, _screenSize.width, _screenSize.height, _maxWindowSide, _workArea.width,
        _workArea.height, bounded);
    _frameZoomFactor = bounded;
    if (_window && !_fullscreen) {
        int w = static_cast<int>(std::lround(_screenSize.width * _frameZoomFactor));
        int h = static_cast<int>(std::lround(_screenSize.height * _frameZoomFactor));
        glfwSetWindowSize(_window, std::max(1, w), std::max(1, h));
    }
}

// Framebuffer pixels per frame unit: zoom times the display's own scale. A 960-wide frame at zoom
// 2 with a 3840-wide framebuffer gives 4. Until both widths are known, the zoom stands in.
float GLViewImpl::getFramebufferScale() const {
    if (_framebufferWidth > 0 && _screenSize.width > 0) return _framebufferWidth / _screenSize.width;
    return _frameZoomFactor;
}

void GLViewImpl::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    if (!_fullscreen) _windowedFrameSize = Size(width, height);
    // The base call comes first because boundZoomToFrame and updateWindowSize both read the new
    // _screenSize.
    GLView::setFrameSize(width, height);
    boundZoomToFrame();
    updateWindowSize();
    applyDesignResolution();
}

// Changes the window, not the frame: a 960x640 frame at zoom 1.5 gets a 1440x960 window. Zero,
// negative and NaN zooms are ignored, and so are changes too small to matter.
void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    if (!(zoomFactor > 0) || std::fabs(zoomFactor - _frameZoomFactor) < 1e-6f) return;
    GLView::setFrameZoomFactor(zoomFactor);
    boundZoomToFrame();
    updateWindowSize();
    applyDesignResolution();
}

void GLViewImpl::updateWindowSize() {
    if (!_window || _fullscreen) return;
    int w = static_cast<int>(std::lround(_screenSize.width * _frameZoomFactor));
    int h = static_cast<int>(std::lround(_screenSize.height * _frameZoomFactor));
    glfwSetWindowSize(_window, std::max(1, w), std::max(1, h));
    // Read back now so that the viewport set next uses the new scale; if the size settles later,
    // onFramebufferResized brings it up to date.
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
}

void GLViewImpl::onWindowResized(int width, int height) {
    if (width <= 0 || height <= 0) return; // minimised: keep the last size
    Size frame(width / _frameZoomFactor, height / _frameZoomFactor);
    // Stops the echo of our own glfwSetWindowSize: a 1440x960 window at zoom 1.5 gives back the
    // 960x640 frame already stored.
    if (frame == _screenSize) return;
    if (!_fullscreen) _windowedFrameSize = frame;
    // The user resized the window: the letter-boxing follows, the window is left as it is.
    GLView::setFrameSize(frame.width, frame.height);
    applyDesignResolution();
}

void GLViewImpl::onFramebufferResized(int width, int height) {
    // A minimised window can report zero; keeping the old size leaves getFramebufferScale usable.
    if (width <= 0 || height <= 0) return;
    _framebufferWidth = width;
    _framebufferHeight = height;
    applyDesignResolution();
}

void GLViewImpl::setCursorVisible(bool isVisible) {
    _cursorVisible = isVisible;
    if (_window) glfwSetInputMode(_window, GLFW_CURSOR, isVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void GLViewImpl::setFullScreen(bool fullScreen, int width, int height) {
    if (!_window) {
        _fullscreen = fullScreen;
        return;
    }
    Size frame;
    if (fullScreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!monitor || !mode) {
            log("GLViewImpl: no monitor for full screen");
            return;
        }
        // A width or height of 0 or less takes the monitor's current mode.
        int w = std::min(width > 0 ? width : mode->width, _maxWindowSide);
        int h = std::min(height > 0 ? height : mode->height, _maxWindowSide);
        // Saved just when leaving windowed mode, so a second full-screen call with another size
        // doesn't overwrite the window's place and size.
        if (!_fullscreen) {
            _windowedFrameSize = _screenSize;
            glfwGetWindowPos(_window, &_windowedX, &_windowedY);
            _windowedPlaceKnown = true;
        }
        // Set before the switch, as GLFW may report the new size during it and onWindowResized
        // would otherwise store that as the windowed size.
        _fullscreen = true;
        glfwSetWindowMonitor(_window, monitor, 0, 0, w, h, mode->refreshRate);
        int ww = 0, wh = 0;
        // GLFW picks the closest video mode, so the real size is read back. Dividing by the zoom
        // keeps the window equal to frame times zoom: 1920x1080 at zoom 2 is a 960x540 frame.
        glfwGetWindowSize(_window, &ww, &wh);
        frame = Size(static_cast<float>(ww > 0 ? ww : w) / _frameZoomFactor,
                     static_cast<float>(wh > 0 ? wh : h) / _frameZoomFactor);
    } else {
        frame = (width > 0 && height > 0) ? Size(static_cast<float>(width), static_cast<float>(height))
                                          : _windowedFrameSize;
        // Stored before boundZoomToFrame, which reads it; the window size below then uses the
        // bounded zoom.
        _screenSize = frame;
        boundZoomToFrame();
        int w = static_cast<int>(std::lround(frame.width * _frameZoomFactor));
        int h = static_cast<int>(std::lround(frame.height * _frameZoomFactor));
        if (_fullscreen) {
            // Back where the window was before it went full screen.
            const int x = _windowedPlaceKnown ? _windowedX : 64, y = _windowedPlaceKnown ? _windowedY : 64;
            glfwSetWindowMonitor(_window, nullptr, x, y, std::max(1, w), std::max(1, h), GLFW_DONT_CARE);
        } else {
            // Already a window: it keeps its place and takes the size.
            glfwSetWindowSize(_window, std::max(1, w), std::max(1, h));
        }
        // Cleared after the switch, so size callbacks during it still leave _windowedFrameSize
        // alone.
        _fullscreen = false;
        _windowedFrameSize = frame;
    }
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
    GLView::setFrameSize(frame.width, frame.height);
    applyDesignResolution();
}

void GLViewImpl::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    GLView::setDesignResolutionSize(width, height, resolutionPolicy);
    applyDesignResolution();
}

void GLViewImpl::applyDesignResolution() {
    // Without a ready context nothing is lost: the hook that clears each frame restores the
    // viewport anyway.
    if (_window && GL::isContextReady()) restoreDefaultViewport();
}

void GLViewImpl::restoreDefaultViewport() {
    setViewPortInPoints(0, 0, _designResolutionSize.width, _designResolutionSize.height);
}

// Design points are scaled and offset to frame pixels, then multiplied into framebuffer pixels.
// With scale 1.6875, a viewport origin of x 150 and a framebuffer scale of 2, x 0 and width 960
// become 300 and 3240. OpenGL's y also runs up, so there is no flip.
void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h) {
    if (!GL::isContextReady()) return;
    float s = getFramebufferScale();
    glViewport(static_cast<GLint>(std::lround((x * _scaleX + _viewPortRect.origin.x) * s)),
               static_cast<GLint>(std::lround((y * _scaleY + _viewPortRect.origin.y) * s)),
               static_cast<GLsizei>(std::lround(w * _scaleX * s)),
               static_cast<GLsizei>(std::lround(h * _scaleY * s)));
}

// Takes the same path as setViewPortInPoints but rounds the origin down and the size up. At
// framebuffer scale 1 in that example, x 10 gives 166.875, so 166, and width 5 gives 8.4375, so 9.
void GLViewImpl::setScissorInPoints(float x, float y, float w, float h) {
    if (!GL::isContextReady()) return;
    float s = getFramebufferScale();
    glScissor(static_cast<GLint>(std::floor((x * _scaleX + _viewPortRect.origin.x) * s)),
              static_cast<GLint>(std::floor((y * _scaleY + _viewPortRect.origin.y) * s)),
              static_cast<GLsizei>(std::ceil(w * _scaleX * s)),
              static_cast<GLsizei>(std::ceil(h * _scaleY * s)));
}

bool GLViewImpl::isScissorEnabled() {
    return GL::isContextReady() && glIsEnabled(GL_SCISSOR_TEST);
}

// Inverts setScissorInPoints from the box OpenGL holds, so the rounding shows: the x of 10 that
// became 166 comes back as about 9.48.
Rect GLViewImpl::getScissorRect() {
    if (!GL::isContextReady()) return Rect::ZERO;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    float s = getFramebufferScale();
    return Rect((box[0] / s - _viewPortRect.origin.x) / _scaleX,
                (box[1] / s - _viewPortRect.origin.y) / _scaleY, box[2] / s / _scaleX, box[3] / s / _scaleY);
}

NS_CC_END
