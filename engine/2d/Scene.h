// The root of what the director draws. A scene comes with a default camera and draws once per camera.
#pragma once

#include <vector>

#include "2d/Node.h"

NS_CC_BEGIN

class Camera;
class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // A scene with a physics world; the director steps it each frame while the world steps itself
    // (auto-step), otherwise its owner does.
    static Scene* createWithPhysics();

    bool init() override;
    virtual bool initWithSize(const Size& size);
    virtual bool initWithPhysics();

    // The cameras that entered the scene, sorted by depth (ties in the order they entered).
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // The director's call after the scheduler tick and the scene switch.
    virtual void stepPhysicsAndNavigation(float deltaTime);
    void setCameraOrderDirty() { _cameraOrderDirty = true; }

    // Draws the scene once per visible camera: the camera's view and projection are loaded, the scene is
    // visited and the renderer's queue executed.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection = nullptr);
    // Keeps the default camera.
    void removeAllChildren() override;

    std::string getDescription() const override;

protected:
    Scene();
    ~Scene() override;

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
    PhysicsWorld* _physicsWorld = nullptr;

    friend class Camera;
};

NS_CC_END
