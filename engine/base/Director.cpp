/*
 * Runs the game's frames and holds what they share: scenes, services, view and matrix stacks.
 * Scene calls only record a pending scene in _nextScene, and end() only raises a flag; the frame
 * code acts on both at fixed points, so game code can ask for either from inside a callback.
 * runLoop() or stepFrames() calls mainLoop(), which either purges the director or goes through
 * drawScene() and then drains the autorelease pool. After a purge the object may be gone, so every
 * caller returns without touching a member.
 */
#include "base/Director.h"

#include <atomic>
#include <new>
#include <thread>

#include "2d/Scene.h"
#include "actions/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "base/FramePacer.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "physics/PhysicsWorld.h"
#include "platform/GLView.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {

Director* s_sharedDirector = nullptr;

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Creates the director on first use. The pointer is stored before init() runs, so a nested
// getInstance() would find this object instead of starting a second one. The destructor clears the
// pointer, so a call after a purge builds a fresh director.
Director* Director::getInstance() {
    if (!s_sharedDirector) {
        s_sharedDirector = new (std::nothrow) Director();
        if (s_sharedDirector) s_sharedDirector->init();
    }
    return s_sharedDirector;
}

Director::Director() = default;

bool Director::init() {
    _scheduler = new (std::nothrow) Scheduler();
    _actionManager = new (std::nothrow) ActionManager();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = new (std::nothrow) EventDispatcher();
    _eventDispatcher->setEnabled(true);
    // Gives each stack its first matrix. The other matrix methods read back(), which is undefined
    // on an empty vector, so this must come before any of them.
    resetMatrixStack();
    // Borrowed: neither the destructor nor setTextureCache() releases it.
    _textureCache = TextureCache::getInstance();
    _invalid = false;
    _lastUpdate = std::chrono::steady_clock::now();
    return true;
}

Director::~Director() {
    CC_SAFE_RELEASE(_openGLView);
    CC_SAFE_RELEASE(_runningScene);
    _scenesStack.clear();
    CC_SAFE_RELEASE(_scheduler);
    CC_SAFE_RELEASE(_actionManager);
    CC_SAFE_RELEASE(_eventDispatcher);
    // Checks for this object first, so that destroying another director would leave the shared
    // pointer alone.
    if (s_sharedDirector == this) s_sharedDirector = nullptr;
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene || _nextScene) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

// The stack's reference is what keeps the pending scene alive; _nextScene itself is a plain
// pointer. The scene underneath stays in the stack, and with the cleanup flag off it exits without
// cleanup, so a later popScene() can enter it again.
void Director::pushScene(Scene* scene) {
    if (!scene) return;
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) return;
    // The popped scene may be the one running now. It survives this because _runningScene holds a
    // reference of its own until setNextScene() lets go.
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // With nothing running or pending this is a first scene. runWithScene() comes back here only
    // when one of the two is set, so the calls cannot bounce between each other.
    if (!_runningScene && !_nextScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    if (_nextScene) {
        // A scene replaced before it ever ran.
        if (_nextScene->isRunning()) _nextScene->onExit();
        // Must happen before the stack slot is overwritten below, since the stack may hold the
        // last reference to this scene.
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    _sendCleanupToScene = true;
    // Only the top entry is swapped: with A, B stacked, replacing by C leaves A, C, and a pop then
    // returns to A.
    if (_scenesStack.empty())
        _scenesStack.pushBack(scene);
    else
        _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
}

// Performs the recorded switch; the caller checks that a scene is pending.
void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before any scene callback runs, so a scene that asks for another switch from
    // onExit() or onEnter() has its request kept for the next frame.
    _nextScene = nullptr;
    // This reference becomes the one _runningScene owns. Taking it first also keeps the new scene
    // alive if the old scene's exit code changes the stack.
    next->retain();
    Scene* old = _runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (_sendCleanupToScene) old->cleanup();
    }
    _runningScene = next;
    // Released only once _runningScene points to the new scene, so code run by the old scene's
    // destruction cannot reach it through getRunningScene().
    CC_SAFE_RELEASE(old);
    _eventDispatcher->setDirtyForNode(next);
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::end() {
    _purgeDirectorInNextLoop = true;
}

namespace {
// Set by a signal handler, read by the main loop and by other threads (the script guard's).
std::atomic<bool> s_endRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
} // namespace

void Director::requestEndFromSignal() {
    s_endRequested.store(true);
}

bool Director::isEndRequestedFromSignal() {
    return s_endRequested.load();
}

// Tears down in dependency order: the running scene leaves while the scheduler, dispatcher and
// view still exist, then those are emptied and the view is closed. Pointers released here are set
// to null so the destructor does not release them twice.
void Director::purgeDirector() {
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    _nextScene = nullptr;
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    _scenesStack.clear();
    stopAnimation();
    if (_openGLView) {
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }
    // Drops the reference held since creation. Unless someone else retained the director, the
    // destructor runs inside this call.
    release();
}

// ---------------------------------------------------------------- frames

void Director::stopAnimation() {
    _invalid = true;
}

void Director::startAnimation() {
    _invalid = false;
    _lastUpdate = std::chrono::steady_clock::now();
    // The time spent while stopped is not a frame's time.
    setNextDeltaTimeZero(true);
}

void Director::pause() {
    // A second pause() would save the slow interval as the old one, and resume() could then never
    // restore the real rate.
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    // Four steps a second: runLoop() passes this interval to its pacer each turn, so a paused game
    // wakes every 0.25 s instead of 60 times a second.
    _animationInterval = 1.0f / 4.0f;
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    _animationInterval = _oldAnimationInterval;
    _paused = false;
    _deltaTime = 0.0f;
    setNextDeltaTimeZero(true);
}

void Director::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - _lastUpdate).count();
    _lastUpdate = now;
    mainLoop(dt < 0.0f ? 0.0f : dt);
}

void Director::mainLoop(float dt) {
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector(); // deletes this director
        return;
    }
    if (!_invalid)
        drawScene(dt);
    else if (_openGLView)
        _openGLView->pollEvents(); // stopped: the window still hears its events, to be closed or restored
    // Objects autoreleased during the frame stay usable until here, so this has to follow all the
    // frame's work.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        // The flag is tested before each frame because the purging call may free this object. With
        // n = 5 and end() called in the second frame, the third turn purges and returns; the last
        // two never run. An end() during the final frame waits for the next call.
        if (_purgeDirectorInNextLoop) {
            mainLoop(dt); // the last thing this director does
            return;
        }
        mainLoop(dt);
    }
}

void Director::drawScene(float dt) {
    // The window's events are read before the frame's updates, which then see them. Until the first scene
    // runs, no listener of it hears anything, and the window reports a key or button held since launch only
    // once: the first frame reads them as soon as that scene has entered.
    const bool firstScene = _nextScene && !_runningScene;
    if (_openGLView && !firstScene) _openGLView->pollEvents();

    if (_nextDeltaTimeZero) {
        dt = 0.0f;
        _nextDeltaTimeZero = false;
    }
    _deltaTime = dt < 0.0f ? 0.0f : dt;
    // A zero delta keeps the previous rate figures and avoids dividing by zero. A delta of 0.02 s
    // gives a rate of 50.
    if (_deltaTime > 0.0f) {
        _secondsPerFrame = _deltaTime;
        _frameRate = 1.0f / _deltaTime;
    }

    if (!_paused) {
        _scheduler->update(_deltaTime);
        // Walks a copy, because a callback may add or remove entries and invalidate the vector's
        // iterators. An entry removed meanwhile is still called this frame, and one added starts
        // with the next.
        auto callbacks = _frameCallbacks;
        for (auto& callback : callbacks) callback.second(_deltaTime);
    }

    // Switching after the updates means a scene replaced from its own timer or action is not torn
    // down while that code is still running.
    if (_nextScene) setNextScene();
    if (_openGLView && firstScene) _openGLView->pollEvents();
    if (_runningScene) _runningScene->stepPhysicsAndNavigation(_deltaTime);

    // Asked to stop meanwhile: a frame nobody will see is not drawn.
    if (s_endRequested) {
        ++_totalFrames;
        return;
    }
    if (_openGLView && _renderer) {
        if (_renderHooks.clear) _renderHooks.clear();
        // The scene draws on a copy of the top matrix, so whatever it loads there is gone after
        // the matching pop.
        pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        if (_runningScene) _runningScene->render(_renderer, Mat4::IDENTITY, nullptr);
        popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    if (_openGLView) _openGLView->swapBuffers();
    ++_totalFrames;
}

// Every step gets the fixed interval as its delta, not the measured time; a slow turn is made up
// by running several steps. The director must not be used after this returns.
void Director::runLoop(float maxStall) {
    FramePacer pacer(_animationInterval, maxStall);
    for (;;) {
        if ((_openGLView && _openGLView->windowShouldClose()) || s_endRequested) end();
        if (_purgeDirectorInNextLoop) {
            mainLoop(_animationInterval); // purges: this director is gone afterwards
            return;
        }
        // Set again each turn because pause(), resume() and setAnimationInterval() can change the
        // interval while the loop runs.
        pacer.setStep(_animationInterval);
        int frames = pacer.advance(secondsNow());
        // Catch-up frames stop as soon as the window is closing: a late wake must not run frames after it.
        for (int i = 0; i < frames && !_purgeDirectorInNextLoop; ++i) {
            mainLoop(_animationInterval);
            if ((_openGLView && _openGLView->windowShouldClose()) || s_endRequested) break;
        }
        if (frames == 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(pacer.timeUntilNextFrame()));
    }
}

void Director::addFrameCallback(const std::string& name, const std::function<void(float)>& callback) {
    // A replaced callback keeps its place in the order. Names stay unique this way, so
    // removeFrameCallback() can stop at the first match.
    for (auto& entry : _frameCallbacks) {
        if (entry.first == name) {
            entry.second = callback;
            return;
        }
    }
    _frameCallbacks.emplace_back(name, callback);
}

void Director::removeFrameCallback(const std::string& name) {
    for (auto it = _frameCallbacks.begin(); it != _frameCallbacks.end(); ++it) {
        if (it->first == name) {
            _frameCallbacks.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------- view and sizes

void Director::setOpenGLView(GLView* openGLView) {
    if (_openGLView == openGLView) return;
    // The new view is retained before the old one is released, so it survives even if the old view
    // held the last other reference to it.
    CC_SAFE_RETAIN(openGLView);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = openGLView;
    // Clearing the view with null keeps the last window size and projection.
    if (_openGLView) updateWinSizeFromView();
    _eventDispatcher->setEnabled(true);
}

void Director::updateWinSizeFromView() {
    if (!_openGLView) return;
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    setProjection(_projection);
}

void Director::setWinSize(const Size& size) {
    _winSizeInPoints = size;
    setProjection(_projection);
}

Size Director::getWinSizeInPixels() const {
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : _winSizeInPoints;
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Rect Director::getSafeAreaRect() const {
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void Director::setContentScaleFactor(float scaleFactor) {
    // Zero, negative and NaN factors all fail this comparison and leave the old factor in place.
    if (scaleFactor > 0.0f) _contentScaleFactor = scaleFactor;
}

float Director::getZEye() const {
    // The divisor is 2 * tan(30 degrees), matching the 60 degree field of view in setProjection().
    // At this distance the z = 0 plane exactly fills the window's height, so one unit there is one
    // point: a height of 640 puts the eye at about 554.26.
    return _winSizeInPoints.height / 1.154700538379252f;
}

void Director::setProjection(Projection projection) {
    // Stored even when the size is still empty. The matrices are then built when setWinSize() or
    // updateWinSizeFromView() calls back with a real size, and the aspect ratio below never
    // divides by zero.
    _projection = projection;
    const Size& size = _winSizeInPoints;
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    switch (projection) {
    case Projection::_2D: {
        Mat4 ortho;
        Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f, &ortho);
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        float zeye = getZEye();
        Mat4 perspective;
        Mat4 lookAt;
        // The far plane lies half a window height behind z = 0: for a height of 640, about 554.26
        // + 320 = 874.26 from the eye. Anything nearer than 10 is clipped.
        Mat4::createPerspective(60.0f, size.width / size.height, 10.0f, zeye + size.height / 2.0f,
                                &perspective);
        Vec3 eye(size.width / 2.0f, size.height / 2.0f, zeye);
        Vec3 center(size.width / 2.0f, size.height / 2.0f, 0.0f);
        Mat4::createLookAt(eye, center, Vec3(0.0f, 1.0f, 0.0f), &lookAt);
        // The camera transform is folded into the projection matrix, which lets the model-view
        // stack start from identity as in the 2D case.
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * lookAt);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
        break;
    }
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    // Flips y about the window height: at a height of 640, y = 100 becomes 540. The flip is its
    // own inverse, so convertToUI() uses the same formula.
    return Vec2(uiPoint.x, _winSizeInPoints.height - uiPoint.y);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x, _winSizeInPoints.height - glPoint.y);
}

// ---------------------------------------------------------------- services

void Director::setScheduler(Scheduler* scheduler) {
    if (!scheduler || _scheduler == scheduler) return;
    scheduler->retain();
    // The action manager's update moves along, otherwise actions would stop. Nothing else
    // scheduled on the old scheduler is carried over.
    if (_actionManager) {
        _scheduler->unscheduleUpdate(_actionManager);
        scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    }
    _scheduler->release();
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager) {
    if (!actionManager || _actionManager == actionManager) return;
    actionManager->retain();
    // The old manager leaves the scheduler before its reference is dropped, so the scheduler is
    // not left ticking a released object.
    _scheduler->unscheduleUpdate(_actionManager);
    _scheduler->scheduleUpdate(actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _actionManager->release();
    _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (!dispatcher || _eventDispatcher == dispatcher) return;
    dispatcher->retain();
    _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

void Director::setRenderer(Renderer* renderer, const RenderHooks& hooks) {
    // Not retained, so the renderer must outlive its use here or be replaced through this call
    // first.
    _renderer = renderer;
    _renderHooks = hooks;
}

void Director::flushRenderer() {
    if (_renderHooks.render) _renderHooks.render();
}

// ---------------------------------------------------------------- matrix stacks

std::vector<Mat4>& Director::stackFor(MATRIX_STACK_TYPE type) {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return _projectionStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return _textureStack;
    default:
        return _modelViewStack;
    }
}

const std::vector<Mat4>& Director::stackFor(MATRIX_STACK_TYPE type) const {
    return const_cast<Director*>(this)->stackFor(type);
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    auto& stack = stackFor(type);
    // Copies the top, so multiplyMatrix() builds on the parent's transform and popMatrix() brings
    // it back.
    stack.push_back(stack.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    auto& stack = stackFor(type);
    // The bottom matrix is never removed: an extra pop is ignored, and back() stays valid for the
    // other methods.
    if (stack.size() > 1) stack.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    stackFor(type).back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    stackFor(type).back() = mat;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    auto& top = stackFor(type).back();
    // The new matrix goes on the right, so it applies to a point before the transforms already on
    // the stack.
    top = top * mat;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    return stackFor(type).back();
}

void Director::resetMatrixStack() {
    _modelViewStack.assign(1, Mat4::IDENTITY);
    _projectionStack.assign(1, Mat4::IDENTITY);
    _textureStack.assign(1, Mat4::IDENTITY);
}

NS_CC_END
