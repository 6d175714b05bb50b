// A camera: a node whose world transform is the inverse of the view, with a projection. A scene draws
// once per camera, each camera drawing the nodes whose camera mask shares a bit with its flag.
#pragma once

#include "2d/Node.h"

NS_CC_BEGIN

enum class CameraFlag {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

class Camera : public Node {
public:
    enum class Type {
        PERSPECTIVE = 1,
        ORTHOGRAPHIC = 2,
    };

    // A camera for the director's projection over the window size (see initDefault).
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    // The camera drawing right now (null outside a scene's drawing).
    static const Camera* getVisitingCamera() { return _visitingCamera; }
    // The default camera of the running scene.
    static Camera* getDefaultCamera();

    Type getType() const { return _type; }
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }

    // Turns the camera to look at a point.
    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
    const Mat4& getProjectionMatrix() const { return _projection; }
    // The inverse of the camera's node-to-world transform.
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    void setAdditionalProjection(const Mat4& mat);

    // Cameras of a scene draw in ascending depth; equal depths in the order they were added.
    void setDepth(int8_t depth);
    int8_t getDepth() const { return _depth; }
    int getRenderOrder() const { return _depth; }

    float getFarPlane() const { return _farPlane; }
    float getNearPlane() const { return _nearPlane; }

    // With the 2D projection: orthographic over the window size with z from -1024 to 1024, at the origin.
    // With the 3D projection: a 60 degree perspective looking at the middle of the window.
    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    void onEnter() override;
    void onExit() override;
    void setScene(Scene* scene);

    std::string getDescription() const override;

protected:
    Camera();
    ~Camera() override;

    static Camera* _visitingCamera;

    Scene* _scene = nullptr;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    mutable bool _viewProjectionDirty = true;
    Type _type = Type::ORTHOGRAPHIC;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int8_t _depth = -1;
    float _fieldOfView = 0.0f;
    float _zoom[2] = {0.0f, 0.0f};
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;

    friend class Scene;
    friend class EventDispatcher;
};

NS_CC_END
