// The director: owns the scheduler, action manager and event dispatcher, holds the running scene and
// runs the frames.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "math/Geometry.h"
#include "math/Mat4.h"

NS_CC_BEGIN

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW,
    MATRIX_STACK_PROJECTION,
    MATRIX_STACK_TEXTURE,
};

class Director : public Ref {
public:
    enum class Projection {
        // Orthographic over the window size, z from -1024 to 1024.
        _2D,
        // Perspective with a 60 degree field of view, looking at the middle of the window.
        _3D,
        CUSTOM,
        DEFAULT = _3D,
    };

    // What the drawing side supplies for one frame: clearing the target and executing the queued
    // commands (once per camera). The director draws only with a view.
    struct RenderHooks {
        std::function<void()> clear;
        std::function<void()> render;
    };

    static Director* getInstance();

    // ---------------------------------------------------------------- scenes
    Scene* getRunningScene() const { return _runningScene; }
    // The first scene; it becomes the running scene after this frame's scheduler tick.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Switches after this frame's tick: the old scene exits and is cleaned up, the new one enters.
    void replaceScene(Scene* scene);
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    // Ends the director at the start of the next frame: the running scene exits and is cleaned up, every
    // schedule and listener is dropped, the view is closed and getInstance() makes a new director.
    void end();
    bool isEnding() const { return _purgeDirectorInNextLoop; }
    // Asks the running loop to end as end() does, at its next turn; safe from a signal handler (it only
    // sets a flag). The flag stays set: a later runLoop ends at once. A frame under way when it is asked
    // is not drawn.
    static void requestEndFromSignal();
    // Whether that was asked (any thread).
    static bool isEndRequestedFromSignal();

    // ---------------------------------------------------------------- frames
    // With the animation stopped, frames only poll the view's events.
    void stopAnimation();
    // Also makes the next frame's delta time zero.
    void startAnimation();
    bool isAnimating() const { return !_invalid; }
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // The fixed game step in seconds.
    float getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(float interval) { _animationInterval = interval; }
    float getDeltaTime() const { return _deltaTime; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    float getFrameRate() const { return _frameRate; }

    // One frame with the time measured since the last one.
    void mainLoop();
    // One frame of dt seconds: 1 window and device events; 2 the delta time (0 once after
    // setNextDeltaTimeZero); 3 the scheduler tick (actions, per-frame updates, timers), then the frame
    // callbacks; 4 a pending scene switch, then the running scene's physics step; 5 with a view, the
    // running scene drawn per camera; 6 buffers swapped; 7 the autorelease pool drained.
    void mainLoop(float dt);
    // Runs n frames of dt seconds (tests and headless runs).
    void stepFrames(int n, float dt);
    // The real loop: frames at the animation interval from an accumulator, sleeping between them; a stall
    // longer than maxStall seconds is dropped, not caught up. Returns when the director ends or the
    // window closes.
    void runLoop(float maxStall = 0.2f);

    // Module callbacks run every frame right after the scheduler tick, in the order registered
    // (for example the audio engine's update). Registering a name again replaces its callback.
    void addFrameCallback(const std::string& name, const std::function<void(float)>& callback);
    void removeFrameCallback(const std::string& name);

    // ---------------------------------------------------------------- view and sizes
    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* openGLView);
    // The window's size in points: the view's design resolution, or the size set here without a view.
    const Size& getWinSize() const { return _winSizeInPoints; }
    void setWinSize(const Size& size);
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getSafeAreaRect() const;
    // Called by the view when its design resolution changes.
    void updateWinSizeFromView();

    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    float getZEye() const;
    Projection getProjection() const { return _projection; }
    void setProjection(Projection projection);
    void setDepthTest(bool on) { _depthTest = on; }
    bool isDepthTest() const { return _depthTest; }
    void setAlphaBlending(bool on) { _alphaBlending = on; }
    bool isAlphaBlending() const { return _alphaBlending; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }

    // ---------------------------------------------------------------- services
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    // Installed by the drawing side; both may stay null when running without a view.
    Renderer* getRenderer() const { return _renderer; }
    void setRenderer(Renderer* renderer, const RenderHooks& hooks);
    // Executes the queued draw commands (once per camera while a scene draws).
    void flushRenderer();
    TextureCache* getTextureCache() const { return _textureCache; }
    void setTextureCache(TextureCache* textureCache) { _textureCache = textureCache; }

    // ---------------------------------------------------------------- matrix stacks
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();

    // A point in window coordinates (y down) in the 2D scene (y up), and back.
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

protected:
    Director();
    ~Director() override;
    bool init();

    void drawScene(float dt);
    void setNextScene();
    void purgeDirector();
    std::vector<Mat4>& stackFor(MATRIX_STACK_TYPE type);
    const std::vector<Mat4>& stackFor(MATRIX_STACK_TYPE type) const;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    RenderHooks _renderHooks;
    TextureCache* _textureCache = nullptr;
    GLView* _openGLView = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Vector<Scene*> _scenesStack;
    bool _sendCleanupToScene = false;

    float _animationInterval = 1.0f / 60.0f;
    float _oldAnimationInterval = 1.0f / 60.0f;
    float _deltaTime = 0.0f;
    bool _nextDeltaTimeZero = false;
    bool _invalid = true;
    bool _paused = false;
    bool _purgeDirectorInNextLoop = false;
    unsigned int _totalFrames = 0;
    float _secondsPerFrame = 0.0f;
    float _frameRate = 0.0f;
    std::chrono::steady_clock::time_point _lastUpdate;
    std::chrono::steady_clock::time_point _lastFrameEnd;

    std::vector<std::pair<std::string, std::function<void(float)>>> _frameCallbacks;

    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Projection _projection = Projection::DEFAULT;
    bool _depthTest = false;
    bool _alphaBlending = true;
    bool _displayStats = false;
    Color4F _clearColor = Color4F(0.0f, 0.0f, 0.0f, 1.0f);

    std::vector<Mat4> _modelViewStack;
    std::vector<Mat4> _projectionStack;
    std::vector<Mat4> _textureStack;
};

NS_CC_END
