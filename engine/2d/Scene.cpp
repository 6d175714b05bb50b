/*
 * Builds a scene with its default camera and, on request, a physics world, then draws the node
 * tree once per visible camera. The create functions differ in which init they run, and those
 * inits all pass through initWithSize, where the camera is made. Cameras that entered the scene
 * sit in a shared list that getCameras sorts only when its dirty flag is set and that render
 * walks.
 */
#include "2d/Scene.h"

#include <algorithm>
#include <new>

#include "2d/Camera.h"
#include "base/Director.h"
#include "physics/PhysicsWorld.h"

NS_CC_BEGIN

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene() {
    // The Node destructor runs after this body, so the cameras' back pointers are cleared while
    // the scene is still whole.
    for (Camera* camera : _cameras) camera->_scene = nullptr;
    _cameras.clear();
    delete _physicsWorld;
}

Scene* Scene::create() {
    auto scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size) {
    auto scene = new (std::nothrow) Scene();
    if (scene && scene->initWithSize(size)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithPhysics() {
    auto scene = new (std::nothrow) Scene();
    if (scene && scene->initWithPhysics()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    return initWithSize(Director::getInstance()->getWinSize());
}

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    _defaultCamera = Camera::create();
    if (!_defaultCamera) return false;
    addChild(_defaultCamera);
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    // A null world fails the init, and createWithPhysics then deletes the scene.
    _physicsWorld = PhysicsWorld::construct(this);
    return _physicsWorld != nullptr;
}

void Scene::stepPhysicsAndNavigation(float deltaTime) {
    if (_physicsWorld) _physicsWorld->update(deltaTime);
}

std::string Scene::getDescription() const {
    return "<Scene | tag = " + std::to_string(_tag) + ">";
}

const std::vector<Camera*>& Scene::getCameras() {
    if (_cameraOrderDirty) {
        // Render orders 1, 0, 1 become 0, 1, 1, with the two equal cameras keeping their entry
        // order.
        std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
            return a->getRenderOrder() < b->getRenderOrder();
        });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::removeAllChildren() {
    // The extra reference keeps the camera alive between losing its parent and being added again.
    if (_defaultCamera) _defaultCamera->retain();
    Node::removeAllChildren();
    if (_defaultCamera) {
        addChild(_defaultCamera);
        _defaultCamera->release();
    }
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection) {
    CC_UNUSED_PARAM(eyeTransform);
    Director* director = Director::getInstance();
    const Mat4& transform = getNodeToParentTransform();
    // A copy: drawing may add or remove cameras.
    std::vector<Camera*> cameras = getCameras();
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        Camera::_visitingCamera = camera;
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        if (eyeProjection)
            director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                 *eyeProjection * camera->getViewMatrix());
        else
            director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                 camera->getViewProjectionMatrix());
        visit(renderer, transform, 0);
        // The queued commands have to run before the pop, while this camera's projection is still
        // on top of the stack.
        director->flushRenderer();
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    Camera::_visitingCamera = nullptr;
}

NS_CC_END
