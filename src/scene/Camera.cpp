/*
 * Works out each frame which part of a scene is shown and places the engine camera and the scene
 * layers to match. The target setters and timed moves load the timers for camera point and layer
 * position and place the move area. Then update advances the scale, gets a point from the target
 * or from auto-scroll, loads both position timers with it and passes the resulting layer position
 * to updateLayers and updateCameraNode. The scale moves first because clamping the move area reads
 * it. Scene data must come from init, and update has no effect before a host layer is set.
 */
#include "scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "base/Director.h"
#include "2d/Scene.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"

using namespace cocos2d;

namespace rimo {

// Shared by all cameras: init copies it into a new camera's move duration, so a later change
// leaves existing cameras' durations alone, while start reads it at the moment of the call.
float Camera::_defaultMoveDuration = 0.0f;

namespace {

Vec2 mul(const Vec2& a, const Vec2& b) {
    return Vec2(a.x * b.x, a.y * b.y);
}

Vec2 centreOf(const Rect& r) {
    return Vec2(r.getMidX(), r.getMidY());
}

// The display size on one axis over the screen's; 1 for an axis that shows nothing or no screen.
float ratioOf(float display, float screen) {
    // A display 960 wide on a screen 640 wide gives 1.5, and getScale then makes the view cover
    // 1.5 times as much of the scene. The test also keeps a zero screen size out of the division.
    return display > 0.0f && screen > 0.0f ? display / screen : 1.0f;
}

// The ids of the scene's layers, in the order of its layer list.
template <typename Fn> void forEachLayerId(data::SceneData* scene, Fn&& fn) {
    // CCDICT_FOREACH skips a null dictionary, so with no scene data or no layer list fn is simply
    // not called.
    __Dictionary* layers = scene ? scene->getLayerList() : nullptr;
    DictElement* element = nullptr;
    CCDICT_FOREACH(layers, element) {
        fn(static_cast<int>(element->getIntKey()));
    }
}

} // namespace

Camera::Camera() = default;
Camera::~Camera() = default;

Camera* Camera::create(Scene* scene) {
    return data::finishCreate(new (std::nothrow) Camera(), [&](Camera* camera) { return camera->init(scene); });
}

Camera* Camera::create(data::SceneData* sceneData, const Size& screenSize) {
    return data::finishCreate(new (std::nothrow) Camera(),
                              [&](Camera* camera) { return camera->init(sceneData, screenSize); });
}

bool Camera::init(Scene* scene) {
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    if (!scene || !project) return false;
    if (!init(scene->getSceneData(), project->getScreenSize())) return false;
    // A plain pointer that is not retained: update asks it for the shake, so end must be called
    // before the scene is freed.
    _scene = scene;
    return true;
}

bool Camera::init(data::SceneData* sceneData, const Size& screenSize) {
    if (!sceneData) return false;
    setSceneData(sceneData);
    setLimitAreaRect(sceneData->getLimitCameraRect());
    setLimitMoveArea(Size::ZERO);
    setHalfScreenSize(Vec2(screenSize.width * 0.5f, screenSize.height * 0.5f));
    setMoveDuration(_defaultMoveDuration);
    setTargetType(kTargetTypePosition);

    setLayerPosition(CameraVec2::create(Vec2::ZERO));
    setCameraPosition(CameraVec2::create(getHalfScreenSize()));
    setCameraScale(CameraVec2::create(Vec2(1.0f, 1.0f)));
    setCameraRotationX(CameraRotation::create(0.0f));
    setCameraRotationY(CameraRotation::create(0.0f));
    setCameraRotationZ(CameraRotation::create(0.0f));
    // The timers are used without null checks from here on, in this method and in the rest of the
    // class, so a camera lacking one must not come into use.
    if (!getLayerPosition() || !getCameraPosition() || !getCameraScale() || !getCameraRotationX() ||
        !getCameraRotationY() || !getCameraRotationZ())
        return false;

    setScreenSize(screenSize);
    setSceneSize(Size(screenSize.width * static_cast<float>(sceneData->getHorzScreenCount()),
                      screenSize.height * static_cast<float>(sceneData->getVertScreenCount())));
    setDisplaySizeRatio(Vec2(1.0f, 1.0f));

    // Needs the scale timer, display ratio, screen size and scene size set above. Aiming at (0, 0)
    // lets the clamp push the view into the bottom-left corner of the bounds: with a 640 x 480
    // screen, a 1280 x 480 scene and limits covering all of it, the camera point becomes (320,
    // 240) and the layer position (0, 0).
    setMoveArea(calcMoveArea(Vec2::ZERO));
    getCameraPosition()->setValue(calcCameraPoint(Vec2::ZERO), 0.0f);
    getLayerPosition()->setValue(getHalfScreenSize() - getCameraPosition()->getValue(), 0.0f);

    // Failing to make this camera does not fail init, so getMenuCamera can return null.
    if (cocos2d::Camera* menu = cocos2d::Camera::create()) {
        menu->setCameraFlag(CameraFlag::USER1);
        setMenuCamera(menu);
    }
    forEachLayerId(sceneData, [this](int id) { _layerOffsetMap[id] = Vec2::ZERO; });
    return true;
}

// ------------------------------------------------------------------------------------------------ life

void Camera::start() {
    // The update below raises the count to 1, or leaves it at 0 when there is no host layer or
    // engine camera yet.
    _frameCount = 0;
    update(_defaultMoveDuration);
}

void Camera::end() {
    if (Layer* layer = getLayer()) layer->setPosition(Vec2::ZERO);
    _scene = nullptr;
    _targetChanged = false;
    _frameCount = 0;
}

// ------------------------------------------------------------------------------------------------ bounds

bool Camera::isLimitApplied() const {
    return !getSceneData() || !getSceneData()->getDisableLimitCamera();
}

Rect Camera::getBoundsRect() const {
    const Size scene = getSceneSize();
    if (!isLimitApplied()) return Rect(0.0f, 0.0f, scene.width, scene.height);
    const Rect limit = getLimitAreaRect();
    // The limits are in scene coordinates, y down, so their lower edge becomes the origin here. In
    // a scene 960 high, limits from y 0 to 480 give bounds from 480 to 960.
    return Rect(limit.origin.x, scene.height - limit.getMaxY(), std::min(limit.size.width, scene.width),
                std::min(limit.size.height, scene.height));
}

// The camera point is the centre of the move area, so keeping the view inside means keeping the
// area far enough from the bounds. Each axis is handled alone, and only the origin changes, not
// the size.
Rect Camera::clampMoveArea(Rect r) const {
    if (getIgnoreCorrectionPos() || _zooming) return r;
    const Vec2 k = getScale();
    const Size screen = getScreenSize();
    const Size scene = getSceneSize();
    // A scale above 1 shows more of the scene: at 2, a 640 wide screen covers 1280.
    const float vw = screen.width * k.x;
    const float vh = screen.height * k.y;
    const float mw = getLimitMoveArea().width * k.x;
    const float mh = getLimitMoveArea().height * k.y;
    // The strip of view on either side of the move area. A 640 wide view with a 100 wide area
    // gives 270; an area at x 200 with bounds from 0 is moved to 270, so its centre is 320 and the
    // view spans 0 to 640.
    const float dx = (vw - mw) / 2.0f;
    const float dy = (vh - mh) / 2.0f;
    const Rect b = getBoundsRect();
    if (vw > b.getMaxX()) {
        // The view reaches past the bounds, so it is centred on the scene. For a view of 800, a
        // scene of 640 and an area of width 0, dx is 400 and the origin becomes 400 - 80 = 320,
        // the middle of the scene.
        r.origin.x = dx - (vw - scene.width) / 2.0f;
    } else if (r.getMinX() - b.getMinX() < dx) {
        r.origin.x = b.getMinX() + dx;
    } else if (r.getMaxX() > b.getMaxX() - dx) {
        r.origin.x = b.getMaxX() - (r.size.width + dx);
    }
    if (vh > b.getMaxY()) {
        r.origin.y = dy - (vh - scene.height) / 2.0f;
    } else if (r.getMinY() - b.getMinY() < dy) {
        r.origin.y = b.getMinY() + dy;
    } else if (r.getMaxY() > b.getMaxY() - dy) {
        r.origin.y = b.getMaxY() - (r.size.height + dy);
    }
    return r;
}

// Builds a fresh area centred on p and clamps it, without regard to the stored area. The result is
// only returned; the caller stores it with setMoveArea.
Rect Camera::calcMoveArea(Vec2 p) const {
    const Vec2 k = getScale();
    const float mw = getLimitMoveArea().width * k.x;
    const float mh = getLimitMoveArea().height * k.y;
    return clampMoveArea(Rect(p.x - mw / 2.0f, p.y - mh / 2.0f, mw, mh));
}

Vec2 Camera::calcCameraPoint(Vec2 p) const {
    return centreOf(calcMoveArea(p));
}

Rect Camera::updateMoveArea(Vec2 p) const {
    Rect r = getMoveArea();
    // While zooming or with corrections off the stored area is returned as it stands, so the view
    // holds its place instead of following p.
    if (!getIgnoreCorrectionPos() && !_zooming) {
        // The area moves by the least that brings p inside it, and not at all while p is inside.
        // An area from x 100 to 200 with p at 230 moves to 130 to 230. An area of size 0 lands on
        // p itself.
        if (r.origin.x > p.x) {
            r.origin.x = p.x;
        } else if (p.x > r.origin.x + r.size.width) {
            r.origin.x = p.x - r.size.width;
        }
        if (r.origin.y > p.y) {
            r.origin.y = p.y;
        } else if (p.y > r.origin.y + r.size.height) {
            r.origin.y = p.y - r.size.height;
        }
    }
    return clampMoveArea(r);
}

Vec2 Camera::updateCameraPoint(Vec2 p, bool& changed) {
    const Vec2 k = getScale();
    const Size size(getLimitMoveArea().width * k.x, getLimitMoveArea().height * k.y);
    Rect area = getMoveArea();
    // The area's size follows the scale, so a zoom or a new display size resizes it. It grows or
    // shrinks about its centre, which keeps the camera point from jumping.
    if (!area.size.equals(size)) {
        const Vec2 c = centreOf(area);
        setMoveArea(Rect(c.x - size.width / 2.0f, c.y - size.height / 2.0f, size.width, size.height));
    }
    setMoveArea(updateMoveArea(p));
    changed = true;
    Vec2 point = centreOf(getMoveArea());

    // Following an object on a layer that scrolls at its own speed: the view includes the layer's offset.
    Object* target = getTargetObject();
    if (getTargetType() == kTargetTypeObject && target && getSceneData() &&
        getSceneData()->getLayerMoveSpeed(target->getLayerId()) != 100.0) {
        // This offset is the one stored by the previous update, since updateLayers runs after this
        // step.
        const Vec2 off = getLayerOffset(target->getLayerId());
        point += off;
        Rect moved = getMoveArea();
        moved.origin += off;
        const Rect clamped = clampMoveArea(moved);
        // The shifted area is stored only when the bounds changed it. Otherwise the stored area
        // stays without the offset, and the next frame adds the offset afresh instead of piling it
        // up.
        if (!clamped.equals(moved)) {
            setMoveArea(clamped);
            point = centreOf(clamped);
        }
    }
    return point;
}

// Moves the camera point on by one step per call; the step is not scaled by the frame time. The
// target plays no part. The scene data must not be null, which init ensures.
Vec2 Camera::updateCameraPointAutoScroll(bool& changed) {
    data::SceneData* scene = getSceneData();
    const Vec2 v = getVectorFromDegree(scene->getScreenAutoScrollDirection()) *
                   static_cast<float>(scene->getScreenAutoScrollSpeed());
    double largest = 0.0;
    // Starting from 0, so a scene without layers ends with m at 0, which the divisions below test
    // for.
    forEachLayerId(scene, [&](int id) { largest = std::max(largest, scene->getLayerMoveSpeed(id)); });
    const float m = static_cast<float>(largest);
    // A bound seen through the fastest layer: it scrolls m % of the camera's way.
    auto gx = [&](float a, float s) { return v.x == 0.0f || m == 0.0f ? a : s + (a - s) * 100.0f / m; };
    auto gy = [&](float a, float s) { return v.y == 0.0f || m == 0.0f ? a : s + (a - s) * 100.0f / m; };

    const Size sceneSize = getSceneSize();
    const Vec2 half = getHalfScreenSize();
    Rect b(0.0f, 0.0f, gx(sceneSize.width, half.x), sceneSize.height);
    if (isLimitApplied()) {
        const Rect limit = getLimitAreaRect();
        b = Rect(gx(limit.origin.x, 0.0f), gy(sceneSize.height - limit.getMaxY(), 0.0f),
                 std::min(gx(limit.size.width, half.x), gx(sceneSize.width, half.x)),
                 std::min(gy(limit.size.height, half.y), sceneSize.height));
    }
    // Half the screen, scaled as the bounds are. With m 200, a 1280 wide scene, a 640 wide screen
    // and sideways scrolling, the right bound is 320 + 960 / 2 = 800 and hx is 160, so the point
    // stops at 640. The layer position is then -320, the fastest layer has moved by 640, and its
    // last 640 units are on screen.
    const float f = m == 0.0f ? 0.0f : 100.0f / m;
    const float hx = half.x * f;
    const float hy = half.y * f;

    Vec2 point = getCameraPosition()->getValue() + v;
    if (point.x - hx < b.getMinX()) point.x = b.getMinX() + hx;
    if (point.x + hx > b.getMaxX()) point.x = b.getMaxX() - hx;
    if (point.y - hy < b.getMinY()) point.y = b.getMinY() + hy;
    if (point.y + hy >= b.getMaxY()) point.y = b.getMaxY() - hy;
    changed = true;
    return point;
}

void Camera::updateLayerPosition(Vec2 point, float seconds) {
    // Half the visible area minus the camera point, so that the point falls in the middle of the
    // view at the current scale.
    getLayerPosition()->setValue(mul(getHalfScreenSize(), getScale()) - point, seconds);
}

// ------------------------------------------------------------------------------------------------ frame

void Camera::update(float dt) {
    if (!getLayer()) return;
    if (!getCamera()) {
        // The engine scene that shows the host layer; during a scene change that is not yet the running one.
        cocos2d::Scene* shown = getLayer()->getScene();
        if (!shown && Director::getInstance()) shown = Director::getInstance()->getRunningScene();
        if (cocos2d::Camera* camera = shown ? shown->getDefaultCamera() : nullptr) {
            // With the anchor at the bottom-left corner, updateCameraNode places the node at
            // exactly minus the layer position. A node given through setCamera keeps its own size
            // and anchor, which that method takes into account.
            camera->setContentSize(getScreenSize());
            camera->setAnchorPoint(Vec2::ZERO);
            setCamera(camera);
        }
        // The frame is dropped as a whole: no timer advances and the frame count stays.
        if (!getCamera()) return;
    }
    _prevNodePosition = _nodePosition;

    Vec2 t;
    if (getTargetType() == kTargetTypePosition) {
        t = _targetPosition;
    } else if (getTargetType() == kTargetTypeObject) {
        // The position is remembered, so once the object is let go the view keeps aiming at the
        // place it was last seen.
        if (Object* target = getTargetObject()) _targetObjectPos = target->getCenterDispPosition();
        t = _targetObjectPos;
    }
    t.y = getSceneSize().height - t.y;

    // Must come before the point is worked out: the move area's size, the clamp and the layer
    // position all use the scale of this frame.
    getCameraScale()->update(dt);

    data::SceneData* scene = getSceneData();
    const bool autoScroll = scene->getScreenAutoScroll() && scene->getScreenAutoScrollSpeed() > 0.0;
    bool changed = false;
    const Vec2 point = autoScroll ? updateCameraPointAutoScroll(changed) : updateCameraPoint(t, changed);
    bool apply = changed;
    if (_targetChanged) {
        _targetChanged = false;
        // The view stays where the new target put it for this frame.
        if (autoScroll) apply = false;
    }
    if (apply) {
        // During a zoom the scale differs from frame to frame, so the positions are set at once to
        // fit it rather than easing towards it.
        const float d = _zooming ? 0.0f : getMoveDuration();
        updateLayerPosition(point, d);
        getCameraPosition()->setValue(point, d);
    }

    getLayerPosition()->update(dt);
    // A copy, so the shake moves this frame's picture but never enters the timer, and the view
    // returns to its place when the shake ends.
    Vec2 layerPosition = getLayerPosition()->getValue();
    if (_scene && _scene->getShake()) layerPosition += _scene->getShake()->getMoveXY();
    updateLayers(layerPosition);
    getCameraPosition()->update(dt);
    updateCameraNode(layerPosition, dt);
    ++_frameCount;
}

void Camera::updateLayers(const Vec2& layerPosition) {
    data::SceneData* scene = getSceneData();
    const Vec2 base = getInitialOffsetPosition() + layerPosition;
    forEachLayerId(scene, [&](int id) {
        const double speed = scene->getLayerMoveSpeed(id);
        // The engine camera already scrolls everything at 100 %, so a layer gets only the
        // difference. At 50 % the factor is -0.5: a base of -200 gives an offset of +100, and the
        // layer appears to move by -100. At 0 % the offset cancels the camera's way and the layer
        // stands still on screen.
        const float f = static_cast<float>(speed * 0.01 - 1.0);
        Vec2 off = base * f;
        // Stored before the layer is looked up, so getLayerOffset also answers for ids that have
        // no SceneLayer in the list.
        _layerOffsetMap[id] = off;
        if (speed == 100.0) off = Vec2(std::trunc(off.x), std::trunc(off.y));
        auto* layer = getLayerList() ? dynamic_cast<SceneLayer*>(getLayerList()->objectForKey(id)) : nullptr;
        if (!layer) return;
        layer->setPosition(off);
        if (SceneLayer* sub = layer->getSubSceneLayer()) sub->setPosition(off);
    });
}

void Camera::updateCameraNode(const Vec2& layerPosition, float dt) {
    cocos2d::Camera* node = getCamera();
    const Vec2 k = getScale();
    const Size size = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    node->setScaleX(k.x);
    node->setScaleY(k.y);
    // Puts the lower left corner of the visible area at minus the layer position, whatever the
    // node's anchor and scale are.
    node->setPosition(Vec2(size.width * anchor.x * k.x - layerPosition.x,
                           size.height * anchor.y * k.y - layerPosition.y));
    _nodePosition = node->getPosition();
    getCameraRotationX()->update(dt);
    getCameraRotationY()->update(dt);
    getCameraRotationZ()->update(dt);
    node->setRotation3D(Vec3(getCameraRotationX()->getValue(), getCameraRotationY()->getValue(),
                             getCameraRotationZ()->getValue()));
}

// ------------------------------------------------------------------------------------------------ targets

Object* Camera::getTargetObject() const {
    return static_cast<Object*>(_targetObject.get());
}

void Camera::setTargetObject(Object* object, bool immediate) {
    if (!object) return;
    // Naming the object already followed changes nothing, so a running move goes on and an area
    // the object has dragged along is not centred again.
    if (object == getTargetObject() && getTargetType() == kTargetTypeObject) return;
    _targetObject.set(object);
    setTargetType(kTargetTypeObject);
    Vec2 p = object->getCenterDispPosition();
    _targetObjectPos = p;
    p.y = getSceneSize().height - p.y;
    // Has to precede calcMoveArea, which would otherwise skip the clamp after a fixed position had
    // been shown.
    setIgnoreCorrectionPos(false);
    setMoveArea(calcMoveArea(p));
    const Vec2 c = calcCameraPoint(p);
    const float d = targetDuration(immediate);
    getCameraPosition()->setValue(c, d);
    getLayerPosition()->setValue(mul(getHalfScreenSize(), getScale()) - c, d);
    // Under auto-scroll, the next update skips its step, which would otherwise replace the values
    // just set before they were shown.
    _targetChanged = true;
}

void Camera::resetTargetObject(Object* object) {
    // The target type stays at object, so update goes on using the last remembered position.
    if (object && object == getTargetObject()) _targetObject.set(nullptr);
}

void Camera::setTargetPosition(Vec2 position, bool immediate, bool setInitialOffset) {
    _targetPosition = position;
    setTargetType(kTargetTypePosition);
    const Vec2 p(position.x, getSceneSize().height - position.y);
    setIgnoreCorrectionPos(false);
    setMoveArea(calcMoveArea(p));
    const Vec2 c = calcCameraPoint(p);
    const float d = targetDuration(immediate);
    getCameraPosition()->setValue(c, d);
    getLayerPosition()->setValue(mul(getHalfScreenSize(), getScale()) - c, d);
    // Makes this view the one where the parallax layers have no offset. If the layer position ends
    // at -400, the initial offset is 400 and the base in updateLayers is 0. The end value is taken
    // because a timed move has not got there yet.
    if (setInitialOffset) setInitialOffsetPosition(-getLayerPosition()->getNextValue());
}

void Camera::setTargetFixedPosition(Vec2 position, bool immediate) {
    _targetPosition = position;
    setTargetType(kTargetTypePosition);
    // The extra 1 maps the last row to 0: in a scene 480 high, y 479 becomes 0.
    const Vec2 p(position.x, getSceneSize().height - position.y - 1.0f);
    // Set before calcMoveArea so that the area is centred on the point unclamped. Following
    // updates without auto-scroll then leave the area alone and keep showing this point.
    setIgnoreCorrectionPos(true);
    setMoveArea(calcMoveArea(p));
    const float d = targetDuration(immediate);
    getCameraPosition()->setValue(p, d);
    // Until a camera part sets the display size, the camera shows the screen.
    const Size screen = getScreenSize();
    const Size shown = getDisplaySize();
    const float w = shown.width > 0.0f ? shown.width : screen.width;
    const float h = shown.height > 0.0f ? shown.height : screen.height;
    const Vec2 ratio = getDisplaySizeRatio();
    const Vec2 half = getHalfScreenSize();
    getLayerPosition()->setValue(Vec2(w > 0.0f ? (half.x * ratio.x - p.x) * screen.width / w : 0.0f,
                                      h > 0.0f ? (half.y * ratio.y - p.y) * screen.height / h : 0.0f),
                                 d);
}

void Camera::setDisplaySize(Size size) {
    const Size screen = getScreenSize();
    if (size.width <= 0.0f) size.width = screen.width;
    if (size.height <= 0.0f) size.height = screen.height;
    // The replaced values are stored, so after a call with 0 getDisplaySize returns the screen's
    // size.
    _displaySize = size;
    setDisplaySizeRatio(Vec2(ratioOf(size.width, screen.width), ratioOf(size.height, screen.height)));
}

// ------------------------------------------------------------------------------------------------ moves and zoom

Vec2 Camera::setPosition(float x, float y, float seconds) {
    const Vec2 p(x, y);
    // The target stays as it was, so the next update goes on from this area: a target outside it
    // drags it along again, while with corrections off it remains here.
    setMoveArea(calcMoveArea(p));
    const Vec2 before = getCameraPosition()->setValue(p, seconds);
    getLayerPosition()->setValue(getHalfScreenSize() - p, seconds);
    return before;
}

Vec2 Camera::addPosition(float dx, float dy, float seconds) {
    // Counts from where the view is now, not from the end of a running move, so the rest of that
    // move is given up.
    const Vec2 p = getCameraPosition()->getValue();
    return setPosition(p.x + dx, p.y + dy, seconds);
}

Vec2 Camera::getPosition() const {
    return getCameraPosition()->getValue();
}

void Camera::setZoom(Vec2 position, Vec2 zoom, float seconds) {
    // Written as a negated test so that a NaN is refused as well.
    if (!(zoom.x > 0.0f) || !(zoom.y > 0.0f)) {
        GameManager::actionLog(true, "The camera can't zoom to (%g, %g): a zoom must be above 0.", zoom.x,
                               zoom.y);
        return;
    }
    const Vec2 z = mul(zoom, getDisplaySizeRatio());
    getLayerPosition()->setValue(mul(getHalfScreenSize(), z) - position, seconds);
    getCameraScale()->setValue(z, seconds);
    // The view zooms until the scale's move ends. A zoom to the scale it already has or heads for starts
    // no move, whose end would never come to clear the flag (and with it the limits would stay off).
    _zooming = getCameraScale()->isProcessing();
    getCameraScale()->setEndFunc([this]() { _zooming = false; });
}

Vec2 Camera::getZoom() const {
    return getCameraScale()->getValue();
}

Vec2 Camera::getScale() const {
    return mul(getCameraScale()->getValue(), getDisplaySizeRatio());
}

// ------------------------------------------------------------------------------------------------ screen tests

Vec2 Camera::getCameraCenterPos() const {
    cocos2d::Camera* node = getCamera();
    // Before the first update there is no camera node yet: the view will be centred on the camera point
    // the targets set so far lead to.
    if (!node) return getCameraPosition()->getNextValue();
    const Size size = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    // Uses the node position stored by the last update, shake included. For a 640 x 480 node with
    // its anchor at (0, 0), scale 1 and position (100, 0), the centre is (420, 240).
    return _nodePosition + Vec2((0.5f - anchor.x) * size.width * node->getScaleX(),
                                (0.5f - anchor.y) * size.height * node->getScaleY());
}

Vec2 Camera::getPositionCameraFromScene(Vec2 p) const {
    return Vec2(p.x, getSceneSize().height - p.y) - getCameraCenterPos();
}

Vec2 Camera::getPositionSceneFromCamera(Vec2 q) const {
    const Vec2 c = getCameraCenterPos();
    // The exact inverse of getPositionCameraFromScene. With a scene height of 960 and the centre
    // at (320, 240), the scene position (320, 720) gives (0, 0), and (0, 0) gives (320, 720) back.
    return Vec2(c.x + q.x, getSceneSize().height - c.y - q.y);
}

bool Camera::isPositionScreenWithinCamera(Vec2 p, Vec2 margin) const {
    const Vec2 q = getPositionCameraFromScene(p);
    cocos2d::Camera* node = getCamera();
    const Vec2 k = node ? Vec2(node->getScaleX(), node->getScaleY()) : getScale();
    // The margin is in scene units and does not grow with the scale: half a screen of 320 at scale
    // 2 with a margin of 10 gives 650, so an offset of -650 is inside and 650 is outside.
    const float hw = k.x * getHalfScreenSize().x + margin.x;
    const float hh = k.y * getHalfScreenSize().y + margin.y;
    return -hw <= q.x && q.x < hw && -hh <= q.y && q.y < hh;
}

bool Camera::isPositionScreenWithinCamera(Rect r, Vec2 margin) const {
    for (const Vec2& corner : {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                               Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY())}) {
        if (isPositionScreenWithinCamera(corner, margin)) return true;
    }
    return false;
}

Vec2 Camera::getLayerOffset(int layerId) const {
    auto it = _layerOffsetMap.find(layerId);
    return it == _layerOffsetMap.end() ? Vec2::ZERO : it->second;
}

} // namespace rimo
