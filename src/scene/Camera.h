// The camera of one running scene. It turns a target (an object to follow, a scene position to aim at, or a
// fixed scene position to show) into a view: every frame it drags a move-area rectangle along with the
// target, keeps the view inside the scene's camera limits, derives the camera point (the centre of the
// view) and the layer position (the offset the scene is drawn at), and moves the engine's camera node. It
// also runs auto-scroll, timed moves, zoom and rotation (all eased the same way), keeps the parallax offset
// of every layer whose move speed is not 100 %, and answers the on-screen tests of the rest of the game.
//
// Coordinates: the camera keeps its point, move area and limits in engine coordinates (y up, origin at the
// scene's bottom-left). Targets and the on-screen tests take scene coordinates (y down) and are turned over
// with the scene height H. Times are in seconds.
//
// It needs no director: without a host layer (setLayer) update does nothing, and the engine camera node is
// taken from the running engine scene at the first update unless one was given (setCamera).
#pragma once

#include "2d/Camera.h"
#include "2d/Layer.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "data/project/SceneData.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "timing/EasedValueTimer.h"

#include <map>

namespace rimo {

class Object;
class Scene;

// A timed camera value: moves from where it stands to a new value over the seconds, eased out.
class CameraVec2 : public EasedValueTimer<cocos2d::Vec2> {
public:
    static CameraVec2* create(const cocos2d::Vec2& value) { return createTimer<CameraVec2>(value); }
    // Where the running move ends (the value itself once it ended).
    const cocos2d::Vec2& getNextValue() const { return getTargetValue(); }

protected:
    CameraVec2() = default;
    friend class EasedValueTimer<cocos2d::Vec2>;
};

// A timed rotation of the view about one axis, in degrees.
class CameraRotation : public EasedValueTimer<float> {
public:
    static CameraRotation* create(float value) { return createTimer<CameraRotation>(value); }
    float getNextValue() const { return getTargetValue(); }

protected:
    CameraRotation() = default;
    friend class EasedValueTimer<float>;
};

class Camera : public cocos2d::Ref {
public:
    enum CameraTargetType : int {
        kTargetTypePosition = 0,
        kTargetTypeObject = 1,
    };

    // The move duration a new camera starts with (seconds).
    static float _defaultMoveDuration;

    // Null when a timer can't be made or the scene has no data.
    static Camera* create(Scene* scene);
    // A camera of a scene that is not running (no shake, no scene to ask): screenSize is the project's.
    static Camera* create(data::SceneData* sceneData, const cocos2d::Size& screenSize);

    ~Camera() override;

    // One frame: follows the target, applies the limits and moves the layers and the engine camera node.
    virtual void update(float dt);
    // The size of the area the camera part in force shows; the display ratio follows. An axis of 0 or less
    // shows the screen.
    virtual void setDisplaySize(cocos2d::Size size);
    void setDisplaySize(float width, float height) { setDisplaySize(cocos2d::Size(width, height)); }
    virtual bool init(Scene* scene);
    virtual bool init(data::SceneData* sceneData, const cocos2d::Size& screenSize);

    // Seconds of the camera's moves that are not immediate.
    RIMO_PROPERTY(float, moveDuration, MoveDuration)
    RIMO_PROPERTY(CameraTargetType, targetType, TargetType)
    // The engine camera node that is moved; adopted at the first update.
    RIMO_PROPERTY(cocos2d::Camera*, camera, Camera)
    // Scene coordinates.
    RIMO_PROPERTY(cocos2d::Rect, limitAreaRect, LimitAreaRect)
    // The move area's size at scale 1; (0, 0): the view follows its target exactly.
    RIMO_PROPERTY(cocos2d::Size, limitMoveArea, LimitMoveArea)
    // Engine coordinates.
    RIMO_PROPERTY(cocos2d::Rect, moveArea, MoveArea)
    // The layer that shows the scene; the camera does nothing while it is null.
    RIMO_PROPERTY(cocos2d::Layer*, layer, Layer)
    // SceneLayer by layer id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, layerList, LayerList)
    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    // While set the move area neither follows the target nor is kept inside the limits.
    RIMO_PROPERTY(bool, ignoreCorrectionPos, IgnoreCorrectionPos)
    RIMO_PROPERTY(cocos2d::Vec2, halfScreenSize, HalfScreenSize)
    // The offset of the scene layers: half screen x effective scale - camera point.
    RIMO_PROPERTY(CameraVec2*, layerPosition, LayerPosition)
    // The camera point, engine coordinates.
    RIMO_PROPERTY(CameraVec2*, cameraPosition, CameraPosition)
    RIMO_PROPERTY(CameraVec2*, cameraScale, CameraScale)
    RIMO_PROPERTY(CameraRotation*, cameraRotationZ, CameraRotationZ)
    RIMO_PROPERTY(CameraRotation*, cameraRotationX, CameraRotationX)
    RIMO_PROPERTY(CameraRotation*, cameraRotationY, CameraRotationY)
    RIMO_PROPERTY(cocos2d::Size, screenSize, ScreenSize)
    // (W, H).
    RIMO_PROPERTY(cocos2d::Size, sceneSize, SceneSize)
    RIMO_PROPERTY(cocos2d::Vec2, displaySizeRatio, DisplaySizeRatio)
    // Draws the menu layers (camera flag USER1).
    RIMO_PROPERTY(cocos2d::Camera*, menuCamera, MenuCamera)
    // Added to the layer position before every layer's parallax factor.
    RIMO_PROPERTY(cocos2d::Vec2, initialOffsetPosition, InitialOffsetPosition)

public:
    virtual cocos2d::Size getDisplaySize() const { return _displaySize; }

    // ---- life
    // Starts at the first frame: an update with the default move duration as its time.
    void start();
    // The host layer goes back to (0, 0); the scene is forgotten.
    void end();

    // ---- targets (scene coordinates); the short forms are immediate
    void setTargetObject(Object* object, bool immediate);
    void setTargetObject(Object* object) { setTargetObject(object, true); }
    // Lets the object go when it is the one followed.
    void resetTargetObject(Object* object);
    void setTargetPosition(cocos2d::Vec2 position, bool immediate, bool setInitialOffset);
    void setTargetPosition(cocos2d::Vec2 position, bool setInitialOffset) {
        setTargetPosition(position, true, setInitialOffset);
    }
    // Shows exactly that point, ignoring the limits until another target is set.
    void setTargetFixedPosition(cocos2d::Vec2 position, bool immediate);
    void setTargetFixedPosition(cocos2d::Vec2 position) { setTargetFixedPosition(position, true); }
    cocos2d::Vec2 getTargetPosition() const { return _targetPosition; }
    Object* getTargetObject() const;

    // ---- timed moves and zoom (engine coordinates); each returns the camera point before the call
    cocos2d::Vec2 setPosition(float x, float y, float seconds);
    cocos2d::Vec2 setPosition(cocos2d::Vec2 position, float seconds) {
        return setPosition(position.x, position.y, seconds);
    }
    cocos2d::Vec2 addPosition(float dx, float dy, float seconds);
    cocos2d::Vec2 addPosition(cocos2d::Vec2 delta, float seconds) { return addPosition(delta.x, delta.y, seconds); }
    cocos2d::Vec2 getPosition() const;
    // Zooms about a point (engine coordinates); a zoom of 0 or less on an axis is refused.
    void setZoom(cocos2d::Vec2 position, cocos2d::Vec2 zoom, float seconds);
    cocos2d::Vec2 getZoom() const;
    // The effective scale: zoom x display ratio.
    cocos2d::Vec2 getScale() const;
    bool isZooming() const { return _zooming; }

    // ---- positions and on-screen tests
    // The centre of the view, engine coordinates.
    cocos2d::Vec2 getCameraCenterPos() const;
    // Scene position -> offset from the view's centre (y up), and back.
    cocos2d::Vec2 getPositionCameraFromScene(cocos2d::Vec2 p) const;
    cocos2d::Vec2 getPositionSceneFromCamera(cocos2d::Vec2 q) const;
    // Whether a scene position lies on screen, the screen widened by the margin on every side; left and
    // bottom edges are inside, right and top edges outside.
    bool isPositionScreenWithinCamera(cocos2d::Vec2 p, cocos2d::Vec2 margin) const;
    bool isPositionScreenWithinCamera(cocos2d::Vec2 p) const {
        return isPositionScreenWithinCamera(p, cocos2d::Vec2::ZERO);
    }
    // Whether a corner of the scene rectangle lies on screen.
    bool isPositionScreenWithinCamera(cocos2d::Rect r, cocos2d::Vec2 margin) const;
    bool isPositionScreenWithinCamera(cocos2d::Rect r) const {
        return isPositionScreenWithinCamera(r, cocos2d::Vec2::ZERO);
    }
    // The engine camera node's position at the last update.
    cocos2d::Vec2 getNodePosition() const { return _nodePosition; }
    // The parallax offset of a layer at the last update; (0, 0) for an unknown layer.
    cocos2d::Vec2 getLayerOffset(int layerId) const;
    int getFrameCount() const { return _frameCount; }

    // ---- the move area, engine coordinates
    cocos2d::Rect calcMoveArea(cocos2d::Vec2 p) const;
    cocos2d::Vec2 calcCameraPoint(cocos2d::Vec2 p) const;

protected:
    Camera();

    // The rectangle the view must stay in: the scene, or its camera limits.
    cocos2d::Rect getBoundsRect() const;
    bool isLimitApplied() const;
    // Keeps a move-area rectangle inside the bounds (nothing while corrections are off or zooming).
    cocos2d::Rect clampMoveArea(cocos2d::Rect r) const;
    cocos2d::Rect updateMoveArea(cocos2d::Vec2 p) const;
    cocos2d::Vec2 updateCameraPoint(cocos2d::Vec2 p, bool& changed);
    cocos2d::Vec2 updateCameraPointAutoScroll(bool& changed);
    void updateLayerPosition(cocos2d::Vec2 point, float seconds);
    // The duration of a target change: 0 when immediate.
    float targetDuration(bool immediate) const { return immediate ? 0.0f : getMoveDuration(); }
    void updateLayers(const cocos2d::Vec2& layerPosition);
    void updateCameraNode(const cocos2d::Vec2& layerPosition, float dt);

    Scene* _scene = nullptr;
    cocos2d::Size _displaySize;
    cocos2d::Vec2 _nodePosition;
    cocos2d::Vec2 _prevNodePosition;
    // An Object (the class is incomplete here).
    data::PropertyValue<cocos2d::Node*> _targetObject;
    cocos2d::Vec2 _targetObjectPos;
    cocos2d::Vec2 _targetPosition;
    bool _targetChanged = false;
    int _frameCount = 0;
    bool _zooming = false;
    std::map<int, cocos2d::Vec2> _layerOffsetMap;
};

} // namespace rimo
