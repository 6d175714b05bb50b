/*
 * Combines a projection with a view derived from the node's world transform and caches the
 * product. The init methods choose the projection, while onEnter and onExit use setScene to put
 * the camera on its scene's drawing list and take it off again. A projection change or a moved
 * transform sets one shared dirty flag, and getViewProjectionMatrix clears it after rebuilding.
 * The scene pointer is held without a retain.
 */
#include "2d/Camera.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "2d/Scene.h"
#include "base/Director.h"

NS_CC_BEGIN

Camera* Camera::_visitingCamera = nullptr;

Camera::Camera() = default;

Camera::~Camera() {
    // Covers a camera given a scene by hand that never ran onExit: its entry in the scene's list
    // would dangle.
    setScene(nullptr);
}

Camera* Camera::create() {
    auto camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    camera->initDefault();
    camera->autorelease();
    // Depth starts at -1, so this places the default camera after cameras from the other factories
    // that keep their initial depth.
    camera->setDepth(0);
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto camera = new (std::nothrow) Camera();
    if (camera && camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane)) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    auto camera = new (std::nothrow) Camera();
    if (camera && camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane)) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

Camera* Camera::getDefaultCamera() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getDefaultCamera() : nullptr;
}

std::string Camera::getDescription() const {
    return "<Camera | Tag = " + std::to_string(_tag) + ">";
}

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size& size = director->getWinSize();
    if (director->getProjection() == Director::Projection::_3D && size.width > 0.0f && size.height > 0.0f) {
        float zeye = director->getZEye();
        // For a 960 by 640 window the aspect ratio is 1.5 and the far plane lies 320 units behind
        // the z = 0 plane.
        initPerspective(60.0f, size.width / size.height, 10.0f, zeye + size.height / 2.0f);
        setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zeye));
        // lookAt reads the position, so setPosition3D has to come first.
        lookAt(Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    } else {
        initOrthographic(size.width, size.height, -1024.0f, 1024.0f);
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
        setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
    _viewProjectionDirty = true;
    _type = Type::PERSPECTIVE;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    _zoom[0] = zoomX;
    _zoom[1] = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // A zero width or height would mean a division by zero in the matrix, so the projection
    // becomes identity and init still returns true.
    if (zoomX > 0.0f && zoomY > 0.0f)
        Mat4::createOrthographicOffCenter(0.0f, _zoom[0], 0.0f, _zoom[1], _nearPlane, _farPlane,
                                          &_projection);
    else
        _projection = Mat4::IDENTITY;
    _viewProjectionDirty = true;
    _type = Type::ORTHOGRAPHIC;
    return true;
}

// Builds axes whose z points from the target back to the camera, since a view looks along -z, and
// stores them as the node's rotation. It uses the position relative to the parent, so the target
// must be in the parent's space too.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 upv = up.getNormalized();
    Vec3 zaxis = getPosition3D() - target;
    zaxis.normalize();
    Vec3 xaxis = Vec3::cross(upv, zaxis);
    xaxis.normalize();
    Vec3 yaxis = Vec3::cross(zaxis, xaxis);
    yaxis.normalize();
    Mat4 rotation;
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    Quaternion quaternion;
    Quaternion::createFromRotationMatrix(rotation, &quaternion);
    quaternion.normalize();
    setRotationQuat(quaternion);
}

const Mat4& Camera::getViewMatrix() const {
    Mat4 viewInv(getNodeToWorldTransform());
    // Movement is found by comparing the current transform with the cached one. Raising the flag
    // makes getViewProjectionMatrix rebuild the product as well.
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0 || _viewProjectionDirty) {
        _viewProjectionDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    // Has to run before the flag is tested, because it refreshes _view and raises the flag if the
    // camera moved.
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjection = _projection * _view;
        _viewProjectionDirty = false;
    }
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& mat) {
    // Multiplying on the left applies mat after the existing projection. Repeated calls accumulate
    // until an init method replaces the projection.
    _projection = mat * _projection;
    _viewProjectionDirty = true;
}

void Camera::setDepth(int8_t depth) {
    if (_depth == depth) return;
    _depth = depth;
    if (_scene) _scene->setCameraOrderDirty();
}

void Camera::onEnter() {
    // A scene already set through setScene is kept.
    if (!_scene) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

void Camera::setScene(Scene* scene) {
    if (_scene == scene) return;
    if (_scene) {
        auto& cameras = _scene->_cameras;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        // Erasing keeps the order of the remaining cameras, so only an addition marks the order
        // dirty.
        if (it != cameras.end()) cameras.erase(it);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        auto& cameras = _scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            _scene->setCameraOrderDirty();
        }
    }
}

NS_CC_END
