#include "platform/GLViewImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include "base/Log.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

namespace {
GLContextAttrs s_contextAttrs;
bool s_startHidden = false;

GLViewImpl* viewOf(GLFWwindow* window) { return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window)); }

void onGlfwError(int code, const char* message) { log("GLFW error %#x: %s", code, message ? message : ""); }
} // namespace

void GLViewImpl::setGLContextAttrs(GLContextAttrs& glContextAttrs) { s_contextAttrs = glContextAttrs; }

GLContextAttrs GLViewImpl::getGLContextAttrs() { return s_contextAttrs; }

void GLViewImpl::setStartHidden(bool hidden) { s_startHidden = hidden; }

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
    delete view;
    return nullptr;
}

GLViewImpl::~GLViewImpl() { end(); }

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable) {
    _viewName = viewName;
    _frameZoomFactor = frameZoomFactor > 0 ? frameZoomFactor : 1.0f;
    _frameSize = Size(std::max(1.0f, rect.size.width), std::max(1.0f, rect.size.height));
    _windowedFrameSize = _frameSize;
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        log("GLViewImpl: GLFW could not start (no display?)");
        return false;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RED_BITS, s_contextAttrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, s_contextAttrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, s_contextAttrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, s_contextAttrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, s_contextAttrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, s_contextAttrs.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, s_contextAttrs.multisamplingCount);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, s_startHidden ? GLFW_FALSE : GLFW_TRUE);
    int w = static_cast<int>(std::lround(_frameSize.width * _frameZoomFactor));
    int h = static_cast<int>(std::lround(_frameSize.height * _frameZoomFactor));
    _window = glfwCreateWindow(std::max(1, w), std::max(1, h), viewName.c_str(), nullptr, nullptr);
    if (!_window) {
        log("GLViewImpl: the window could not be made");
        return false;
    }
    glfwMakeContextCurrent(_window);
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY) {
        log("GLViewImpl: GLEW failed: %s", reinterpret_cast<const char*>(glewGetErrorString(err)));
        glfwDestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!GLEW_VERSION_2_1) {
        log("GLViewImpl: OpenGL 2.1 or later is needed");
        glfwDestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    glfwSwapInterval(1);
    glfwSetWindowUserPointer(_window, this);
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
    GL::setContextReady(true);
    // Programs made before the context existed are compiled at their first use.
    GLProgramCache::getInstance();
    Renderer::getInstance()->initGLView();
    glEnable(GL_PROGRAM_POINT_SIZE);
    installCallbacks();
    if (_designResolutionSize.width <= 0) _designResolutionSize = _frameSize;
    if (_resolutionPolicy == ResolutionPolicy::UNKNOWN) _resolutionPolicy = ResolutionPolicy::SHOW_ALL;
    updateDesignResolutionSize();
    return true;
}

void GLViewImpl::installCallbacks() {
    glfwSetWindowSizeCallback(_window, [](GLFWwindow* w, int width, int height) {
        if (GLViewImpl* v = viewOf(w)) v->onWindowResized(width, height);
    });
    glfwSetFramebufferSizeCallback(_window, [](GLFWwindow* w, int width, int height) {
        if (GLViewImpl* v = viewOf(w)) v->onFramebufferResized(width, height);
    });
}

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

bool GLViewImpl::windowShouldClose() const { return !_window || glfwWindowShouldClose(_window); }

void GLViewImpl::pollEvents() {
    if (_window) glfwPollEvents();
}

float GLViewImpl::getFramebufferScale() const {
    if (_framebufferWidth > 0 && _frameSize.width > 0) return _framebufferWidth / _frameSize.width;
    return _frameZoomFactor;
}

void GLViewImpl::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    _frameSize = Size(width, height);
    if (!_fullscreen) _windowedFrameSize = _frameSize;
    updateWindowSize();
    updateDesignResolutionSize();
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    if (zoomFactor <= 0 || std::fabs(zoomFactor - _frameZoomFactor) < 1e-6f) return;
    _frameZoomFactor = zoomFactor;
    updateWindowSize();
    updateDesignResolutionSize();
}

void GLViewImpl::updateWindowSize() {
    if (!_window || _fullscreen) return;
    int w = static_cast<int>(std::lround(_frameSize.width * _frameZoomFactor));
    int h = static_cast<int>(std::lround(_frameSize.height * _frameZoomFactor));
    glfwSetWindowSize(_window, std::max(1, w), std::max(1, h));
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
}

void GLViewImpl::onWindowResized(int width, int height) {
    if (width <= 0 || height <= 0) return; // minimised: keep the last size
    Size frame(width / _frameZoomFactor, height / _frameZoomFactor);
    if (frame == _frameSize) return;
    _frameSize = frame;
    if (!_fullscreen) _windowedFrameSize = frame;
    updateDesignResolutionSize();
}

void GLViewImpl::onFramebufferResized(int width, int height) {
    if (width <= 0 || height <= 0) return;
    _framebufferWidth = width;
    _framebufferHeight = height;
    updateDesignResolutionSize();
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
    if (fullScreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!monitor || !mode) {
            log("GLViewImpl: no monitor for full screen");
            return;
        }
        int w = width > 0 ? width : mode->width;
        int h = height > 0 ? height : mode->height;
        if (!_fullscreen) _windowedFrameSize = _frameSize;
        _fullscreen = true;
        glfwSetWindowMonitor(_window, monitor, 0, 0, w, h, mode->refreshRate);
        int ww = 0, wh = 0;
        glfwGetWindowSize(_window, &ww, &wh);
        _frameSize = Size(static_cast<float>(ww > 0 ? ww : w) / _frameZoomFactor,
                          static_cast<float>(wh > 0 ? wh : h) / _frameZoomFactor);
    } else {
        Size frame = (width > 0 && height > 0) ? Size(static_cast<float>(width), static_cast<float>(height))
                                               : _windowedFrameSize;
        _fullscreen = false;
        int w = static_cast<int>(std::lround(frame.width * _frameZoomFactor));
        int h = static_cast<int>(std::lround(frame.height * _frameZoomFactor));
        glfwSetWindowMonitor(_window, nullptr, 64, 64, std::max(1, w), std::max(1, h), GLFW_DONT_CARE);
        _frameSize = frame;
        _windowedFrameSize = frame;
    }
    glfwGetFramebufferSize(_window, &_framebufferWidth, &_framebufferHeight);
    updateDesignResolutionSize();
}

void GLViewImpl::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    if (width <= 0 || height <= 0) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLViewImpl::updateDesignResolutionSize() {
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _designResolutionSize.width <= 0 ||
        _designResolutionSize.height <= 0) {
        return;
    }
    _scaleX = _frameSize.width / _designResolutionSize.width;
    _scaleY = _frameSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        _designResolutionSize.width = std::ceil(_frameSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_frameSize.height / _scaleY);
        break;
    default:
        break;
    }
    float vw = _designResolutionSize.width * _scaleX;
    float vh = _designResolutionSize.height * _scaleY;
    _viewPortRect = Rect((_frameSize.width - vw) / 2, (_frameSize.height - vh) / 2, vw, vh);
    Renderer::getInstance()->setVisibleRect(getVisibleRect());
    if (_window && GL::isContextReady()) restoreDefaultViewport();
}

Size GLViewImpl::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLViewImpl::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        return Vec2((_designResolutionSize.width - v.width) / 2, (_designResolutionSize.height - v.height) / 2);
    }
    return Vec2::ZERO;
}

void GLViewImpl::restoreDefaultViewport() {
    setViewPortInPoints(0, 0, _designResolutionSize.width, _designResolutionSize.height);
}

void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h) {
    if (!GL::isContextReady()) return;
    float s = getFramebufferScale();
    glViewport(static_cast<GLint>(std::lround((x * _scaleX + _viewPortRect.origin.x) * s)),
               static_cast<GLint>(std::lround((y * _scaleY + _viewPortRect.origin.y) * s)),
               static_cast<GLsizei>(std::lround(w * _scaleX * s)), static_cast<GLsizei>(std::lround(h * _scaleY * s)));
}

void GLViewImpl::setScissorInPoints(float x, float y, float w, float h) {
    if (!GL::isContextReady()) return;
    float s = getFramebufferScale();
    glScissor(static_cast<GLint>(std::floor((x * _scaleX + _viewPortRect.origin.x) * s)),
              static_cast<GLint>(std::floor((y * _scaleY + _viewPortRect.origin.y) * s)),
              static_cast<GLsizei>(std::ceil(w * _scaleX * s)), static_cast<GLsizei>(std::ceil(h * _scaleY * s)));
}

bool GLViewImpl::isScissorEnabled() const { return GL::isContextReady() && glIsEnabled(GL_SCISSOR_TEST); }

Rect GLViewImpl::getScissorRect() const {
    if (!GL::isContextReady()) return Rect::ZERO;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    float s = getFramebufferScale();
    return Rect((box[0] / s - _viewPortRect.origin.x) / _scaleX, (box[1] / s - _viewPortRect.origin.y) / _scaleY,
                box[2] / s / _scaleX, box[3] / s / _scaleY);
}

Vec2 GLViewImpl::convertWindowToDesign(double windowX, double windowY) const {
    float fx = static_cast<float>(windowX) / _frameZoomFactor;
    float fy = static_cast<float>(windowY) / _frameZoomFactor;
    return Vec2((fx - _viewPortRect.origin.x) / _scaleX, (_frameSize.height - fy - _viewPortRect.origin.y) / _scaleY);
}

NS_CC_END
