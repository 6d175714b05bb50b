/*
 * Implements the scene tree: nodes that hold their children, keep a transform relative to their
 * parent, and pass drawing, colour and lifecycle events down. Transform setters store values and
 * mark the matrix dirty; visit then resolves the flags, rebuilds what changed, sorts the children
 * and draws in order. Adding and removing children drives onEnter, onExit and cleanup, and
 * _running decides whether new actions, timers and physics bodies start at once or wait for
 * onEnter. The child list retains its nodes, while the parent pointer is a plain one.
 */
#include "2d/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Camera.h"
#include "2d/Component.h"
#include "2d/Scene.h"
#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "physics/PhysicsWorld.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

NS_CC_BEGIN

unsigned int Node::s_globalOrderOfArrival = 1;

Node::Node() {
    _director = Director::getInstance();
    _actionManager = _director->getActionManager();
    // The three services are retained because the destructor still has to call them, whatever the
    // director has released by then.
    _actionManager->retain();
    _scheduler = _director->getScheduler();
    _scheduler->retain();
    _eventDispatcher = _director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node() {
    CC_SAFE_RELEASE_NULL(_userObject);
    setPhysicsBody(nullptr);
    CC_SAFE_RELEASE_NULL(_glProgramState);
    // Children retained elsewhere outlive this node, so their plain parent pointer is cleared
    // before the list lets go of them.
    for (Node* child : _children) child->_parent = nullptr;
    if (_componentContainer) {
        _componentContainer->removeAll();
        delete _componentContainer;
        _componentContainer = nullptr;
    }
    _actionManager->removeAllActionsFromTarget(this);
    // The scheduler keeps plain pointers: nothing may call into a node that is gone.
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    delete[] _additionalTransform;
    // Released last, as the calls above still use them.
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
}

Node* Node::create() {
    auto node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() {
    return true;
}

std::string Node::getDescription() const {
    return "<Node | Tag = " + std::to_string(_tag) + ">";
}

// ---------------------------------------------------------------- order

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    _localZOrder = localZOrder;
    // The parent also gives the node a new arrival number, so it ends up after the siblings that
    // share its new order.
    if (_parent) _parent->reorderChild(this, localZOrder);
    _eventDispatcher->setDirtyForNode(this);
}

void Node::updateOrderOfArrival() {
    _orderOfArrival = s_globalOrderOfArrival++;
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    _eventDispatcher->setDirtyForNode(this);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) return;
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    // Uses the plain setter, as setLocalZOrder would call back into the parent.
    child->setLocalZOrderOnly(localZOrder);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // std::sort isn't stable, so the arrival number settles ties: orders 0 (arrival 7), 0 (arrival
    // 5) and -1 (arrival 9) come out as arrivals 9, 5, 7.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
    _eventDispatcher->setDirtyForNode(this);
}

// ---------------------------------------------------------------- transform

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

void Node::setPosition(float x, float y) {
    // An equal position still goes through in normalized mode, since setting a plain position has
    // to switch that mode off.
    if (_position.x == x && _position.y == y && !_usingNormalizedPosition) return;
    _position.x = x;
    _position.y = y;
    markTransformDirty();
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(x, _position.y);
}

void Node::setPositionY(float y) {
    setPosition(_position.x, y);
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setPositionZ(float positionZ) {
    if (_positionZ == positionZ) return;
    _positionZ = positionZ;
    markTransformDirty();
}

// Stores a fraction of the parent's size; _position keeps its old value until processParentFlags
// resolves it during a visit.
void Node::setNormalizedPosition(const Vec2& position) {
    if (_normalizedPosition == position && _usingNormalizedPosition) return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) return;
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) return;
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& point) {
    if (point == _anchorPoint) return;
    _anchorPoint = point;
    // The anchor in points depends on both the anchor and the size, so setContentSize has to
    // repeat this step.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    // processParentFlags turns this into FLAGS_CONTENT_SIZE_DIRTY for the subtree and then clears
    // it.
    _contentSizeDirty = true;
}

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation && _rotationZ_Y == rotation) return;
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z &&
        _rotationZ_Y == rotation.z)
        return;
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
    updateRotationQuat();
}

// Differing X and Y angles skew the node; updateRotationQuat then leaves the in-plane turn out of
// the quaternion and getNodeToParentTransform adds it.
void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationQuat(const Quaternion& quat) {
    _rotationQuat = quat;
    // Brings the angle fields in line with the quaternion. Both in-plane angles become equal,
    // which ends a rotation skew.
    updateRotation3D();
    markTransformDirty();
}

void Node::updateRotationQuat() {
    // Rotation about x, then y, then z; the in-plane angle is clockwise, so it turns the other way round
    // the z axis. When the x and y axes turn apart (a rotation skew) the in-plane part is applied in the
    // transform instead.
    float z = _rotationZ_X == _rotationZ_Y ? -CC_DEGREES_TO_RADIANS(_rotationZ_X) : 0.0f;
    if (_rotationX == 0.0f && _rotationY == 0.0f) {
        // A plain 2D turn: the x and y turns are identities and the product is the z turn alone.
        const float half = z * 0.5f;
        // For a rotation of 90, z is -pi/2 and the quaternion comes out as (0, 0, -0.707, 0.707).
        _rotationQuat = Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
        return;
    }
    Quaternion qx(Vec3::UNIT_X, CC_DEGREES_TO_RADIANS(_rotationX));
    Quaternion qy(Vec3::UNIT_Y, CC_DEGREES_TO_RADIANS(_rotationY));
    Quaternion qz(Vec3::UNIT_Z, z);
    _rotationQuat = qz * qy * qx;
}

// Turns the z * y * x product of updateRotationQuat back into degrees. With (0, 0, -0.707, 0.707),
// rotationZ is atan2(-1, 0), or -90 degrees, and the sign flip gives 90 clockwise again.
void Node::updateRotation3D() {
    float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sy = clampf(2.0f * (w * y - z * x), -1.0f, 1.0f);
    _rotationY = std::asin(sy);
    float rotationZ = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
    _rotationX = CC_RADIANS_TO_DEGREES(_rotationX);
    _rotationY = CC_RADIANS_TO_DEGREES(_rotationY);
    _rotationZ_X = _rotationZ_Y = -CC_RADIANS_TO_DEGREES(rotationZ);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// Rebuilds the matrix only when it is dirty. The reference points at the cached matrix, so its
// contents change with a later rebuild.
const Mat4& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        float x = _position.x;
        float y = _position.y;
        // Adding the anchor here cancels the shift at the end. With an anchor of (50, 25) and a
        // position of (10, 20), the translation is (60, 45) and the lower-left corner lands on
        // (10, 20). At scale 2 that corner moves to (-40, -5), as scaling still works about the
        // anchor.
        if (_ignoreAnchorPointForPosition) {
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }
        // position * rotation * scale * skew * (-anchor): the anchor lands on the position, and rotation,
        // scale and skew turn about it.
        Mat4 result;
        Mat4::createTranslation(x, y, _positionZ, &result);
        Mat4 rotation;
        Mat4::createRotation(_rotationQuat, &rotation);
        // In this case updateRotationQuat has left the in-plane turn out of _rotationQuat, so the
        // turn isn't applied twice.
        if (_rotationZ_X != _rotationZ_Y) {
            // The x axis turns by the y rotation and the y axis by the x rotation (clockwise).
            float radiansX = -CC_DEGREES_TO_RADIANS(_rotationZ_X);
            float radiansY = -CC_DEGREES_TO_RADIANS(_rotationZ_Y);
            Mat4 skewRotation;
            skewRotation.m[0] = std::cos(radiansY);
            skewRotation.m[1] = std::sin(radiansY);
            skewRotation.m[4] = -std::sin(radiansX);
            skewRotation.m[5] = std::cos(radiansX);
            rotation = skewRotation * rotation;
        }
        result = result * rotation;
        Mat4 scale;
        Mat4::createScale(_scaleX, _scaleY, _scaleZ, &scale);
        result = result * scale;
        if (_skewX != 0.0f || _skewY != 0.0f) {
            Mat4 skew;
            skew.m[1] = std::tan(CC_DEGREES_TO_RADIANS(_skewY));
            // The tangent is the shear factor: a skew of 45 degrees moves a point sideways by its
            // full height.
            skew.m[4] = std::tan(CC_DEGREES_TO_RADIANS(_skewX));
            result = result * skew;
        }
        if (!_anchorPointInPoints.isZero())
            result.translate(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0.0f);
        _transform = result;
        if (_additionalTransform) {
            // Slot 1 keeps the matrix without the extra transform, so that
            // setAdditionalTransform(nullptr) can restore it; slot 0 holds the extra one.
            _additionalTransform[1] = _transform;
            _transform = _transform * _additionalTransform[0];
        }
        _transformDirty = false;
    }
    return _transform;
}

// Overrides the cached matrix without touching position, scale or rotation. The next change that
// marks the transform dirty rebuilds the matrix from those fields and drops this one.
void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
    _transformStamp = ++s_transformStamps;
    if (_additionalTransform) {
        _additionalTransform[1] = transform;
        _transform = transform * _additionalTransform[0];
    }
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (!additionalTransform) {
        // Undoes the product without a rebuild; if the transform is dirty as well, the next read
        // rebuilds it anyway.
        if (_additionalTransform) _transform = _additionalTransform[1];
        delete[] _additionalTransform;
        _additionalTransform = nullptr;
    } else {
        if (!_additionalTransform) {
            _additionalTransform = new Mat4[2];
            // If this call has to rebuild the transform, it already sees the new pair, whose slot
            // 0 is still the identity.
            _additionalTransform[1] = getNodeToParentTransform();
        }
        _additionalTransform[0] = *additionalTransform;
        _transform = _additionalTransform[1] * _additionalTransform[0];
    }
    _transformUpdated = _inverseDirty = true;
    _transformStamp = ++s_transformStamps;
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform) {
    Mat4 tmp;
    CGAffineToGL(additionalTransform, tmp.m);
    setAdditionalTransform(&tmp);
}

// Maps this node's space into the ancestor's, so the ancestor's own transform isn't included. A
// null ancestor, or one that isn't above this node, takes the walk up to the root.
Mat4 Node::getNodeToParentTransform(Node* ancestor) const {
    Mat4 t(getNodeToParentTransform());
    // Multiplied in place (the product is made aside before it is stored).
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        Mat4::multiply(p->getNodeToParentTransform(), t, &t);
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform().m, &ret);
    return ret;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const {
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform(ancestor).m, &ret);
    return ret;
}

const Mat4& Node::getParentToNodeTransform() const {
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    AffineTransform ret;
    GLToCGAffine(getParentToNodeTransform().m, &ret);
    return ret;
}

Mat4 Node::getNodeToWorldTransform() const {
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    return getNodeToParentAffineTransform(nullptr);
}

// Not cached: a call walks the parent chain and inverts the product, so fetch the matrix once when
// many points need converting.
Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 result;
    getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0.0f), &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 result;
    getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0.0f), &result);
    return Vec2(result.x, result.y);
}

// Measures from the anchor instead of the lower-left corner: with an anchor of (50, 25) in points,
// the local point (60, 25) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Rect Node::getBoundingBox() const {
    // Starts from this node's size alone, so children that stick out don't widen the box. The
    // result is in the parent's space.
    Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyTransform(rect, getNodeToParentTransform());
}

// ---------------------------------------------------------------- children

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The empty name isn't stored: with setTag true the helper leaves the child's name as it was.
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChild(Node* child, int localZOrder) {
    // The child's name is read on the next line, so null returns here and doesn't reach the
    // helper's log.
    if (!child) return;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child) {
    if (!child) return;
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (!child) {
        log("Node::addChild: the child is null");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    // Starting from this node also catches a node added to itself. A loop in the tree would keep
    // getScene walking up and the visit walking down without end.
    for (Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == child) {
            log("Node::addChild: a node cannot be added below itself");
            return;
        }
    }
    if (_children.empty()) childrenAlloc();
    insertChild(child, localZOrder);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent is set before onEnter, because entering looks up the scene through the parent
    // chain to add a physics body.
    child->setParent(this);
    child->updateOrderOfArrival();
    if (_running) {
        child->onEnter();
        // A child added in onEnter gets onEnterTransitionDidFinish from its parent later.
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // Pushes this node's colour and opacity down again, so the new child is tinted without waiting
    // for the next change.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

void Node::insertChild(Node* child, int z) {
    // Raises the dirty flag for the next visit, so that the new child computes its matrix from
    // this parent's.
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->setLocalZOrderOnly(z);
    _eventDispatcher->setDirtyForNode(this);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only and returns the first match; with duplicate tags, a later sort
    // can change which one that is.
    for (Node* child : _children)
        if (child && child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : _children)
        if (child && child->_name == name) return child;
    return nullptr;
}

void Node::setParent(Node* parent) {
    // Not retained: the parent already retains the child, and a reference back would keep both
    // alive for good.
    _parent = parent;
    markTransformDirty();
}

void Node::setUserObject(Ref* userObject) {
    if (_userObject == userObject) return;
    // Retained first, since releasing the old object could destroy the new one if nothing else
    // held it.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty()) return;
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

// Exits, cleans up and unlinks one child. The passed index goes unused, since the callbacks can
// add or remove siblings and shift it; the position is looked up again before erasing.
void Node::detachChild(Node* child, ssize_t index, bool doCleanup) {
    CC_UNUSED_PARAM(index);
    // Keeps the child alive through the callbacks and the erase; the release at the end may
    // destroy it.
    child->retain();
    // Exit first, then clean up.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // The callbacks above may have moved the child already.
    if (child->_parent == this) {
        child->setParent(nullptr);
        ssize_t current = _children.getIndex(child);
        if (current >= 0) _children.erase(current);
    }
    _eventDispatcher->setDirtyForNode(this);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (tag == INVALID_TAG) return;
    // Removes at most one child, even when several share the tag.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (name.empty()) return;
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The copy keeps the children alive until they are all exited and cleaned up.
    Vector<Node*> children = _children;
    // Cleared before the callbacks run, so a child that they add goes into the fresh list and
    // stays.
    _children.clear();
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        // A callback may have given the child a new parent, which must then be kept.
        if (child->_parent == this) child->setParent(nullptr);
    }
    _eventDispatcher->setDirtyForNode(this);
}

// ---------------------------------------------------------------- look

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // A hidden node skips visit and misses its parent's flags, so its matrix may be out of date
    // when it shows again. Hiding needs no rebuild.
    if (_visible) markTransformDirty();
}

void Node::setOpacity(GLubyte opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity) {
    // Opacity 128 under a parent shown at 128 gives 128 * 128 / 255 = 64.25, stored as 64. The
    // real value stays as it is, so the product can be redone when the parent changes.
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    GLubyte parentOpacity = 255;
    // A parent that doesn't cascade counts as fully opaque.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // 255 is the neutral factor, so the children go back to their own opacity.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Works per channel like the opacity: a red of 200 under a parent red of 128 gives 100.39,
    // stored as 100.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (_cascadeColorEnabled == cascadeColorEnabled) return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren)
        for (Node* child : _children)
            child->setCameraMask(mask, applyChildren);
}

bool Node::isVisitableByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    // One shared bit is enough. When no camera is visiting, the mask isn't consulted and the node
    // counts as visible.
    return camera ? (static_cast<unsigned short>(camera->getCameraFlag()) & _cameraMask) != 0 : true;
}

// ---------------------------------------------------------------- drawing

void Node::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    CC_UNUSED_PARAM(renderer);
    CC_UNUSED_PARAM(transform);
    CC_UNUSED_PARAM(flags);
}

GLProgram* Node::getGLProgram() const { return _glProgramState ? _glProgramState->getGLProgram() : nullptr; }

void Node::setGLProgram(GLProgram* glprogram) {
    if (!glprogram) return;
    if (_glProgramState && _glProgramState->getGLProgram() == glprogram) return;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(glprogram));
}

void Node::setGLProgramState(GLProgramState* glProgramState) {
    if (glProgramState == _glProgramState) return;
    CC_SAFE_RETAIN(glProgramState);
    CC_SAFE_RELEASE(_glProgramState);
    _glProgramState = glProgramState;
}

// Draws with the matrix left by the last visit, so a move made since then doesn't show.
void Node::draw() { draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY); }

void Node::visit() {
    // A copy: visiting pushes onto the same stack.
    Mat4 parentTransform = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    visit(_director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

// Joins the parent's flags with this node's own and returns them for the children, so a moved node
// dirties its whole subtree. The model-view matrix is kept as it is when neither side changed.
uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    if (_usingNormalizedPosition && _normalizedPositionDirty && _parent) {
        const Size& size = _parent->getContentSize();
        _position.x = _normalizedPosition.x * size.width;
        _position.y = _normalizedPosition.y * size.height;
        markTransformDirty();
        _normalizedPositionDirty = false;
    }
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = transform(parentTransform);
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

Mat4 Node::transform(const Mat4& parentTransform) const {
    return parentTransform * getNodeToParentTransform();
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Code that reads the matrix stack while drawing sees this node's matrix. The pop at the end
    // must match, so no return may come in between.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    bool visibleByCamera = isVisitableByVisitingCamera();
    // The first loop stops at the first order that isn't negative, so the list has to be sorted by
    // then. Children at -1, 0 and 2 give the order -1, this node, 0, 2.
    sortAllChildren();
    ssize_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    // A camera mismatch skips only this node's drawing; the children have masks of their own and
    // are still visited.
    if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// ---------------------------------------------------------------- scene and lifecycle

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    if (body) {
        // Retained before the previous node lets go, as its release could be the last one and
        // destroy the body.
        body->retain();
        if (Node* previous = body->getNode()) previous->setPhysicsBody(nullptr);
    }
    if (_physicsBody) {
        _physicsBody->removeFromWorld();
        _physicsBody->setNode(nullptr);
        _physicsBody->release();
    }
    _physicsBody = body;
    if (!body) return;
    body->setNode(this);
    // While the node isn't running the body stays out of the world, and onEnter adds it later.
    if (_running) addPhysicsBodyToWorld();
}

void Node::addPhysicsBodyToWorld() {
    Scene* scene = getScene();
    if (scene && scene->getPhysicsWorld()) scene->getPhysicsWorld()->addBody(_physicsBody);
}

Scene* Node::getScene() const {
    // The search begins above this node, so one without a parent gets null. A root that isn't a
    // Scene gives null too.
    if (!_parent) return nullptr;
    Node* root = _parent;
    while (root->_parent)
        root = root->_parent;
    return dynamic_cast<Scene*>(root);
}

void Node::onEnter() {
    // Entering a node that already runs changes nothing.
    if (_running) return;
    // _running is still false here, so a child that this callback adds isn't entered by
    // addChildHelper but by the loop below.
    if (_onEnterCallback) _onEnterCallback();
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onEnter();
    _isTransitionFinished = false;
    // The copy holds still while callbacks change _children, and the parent check skips children
    // that were moved away in the meantime.
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onEnter();
    // Starts the actions and timers that runAction and the schedule functions handed over paused.
    resume();
    _running = true;
    if (_physicsBody) addPhysicsBodyToWorld();
}

void Node::onEnterTransitionDidFinish() {
    if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
    // Set after the callback: a child added there is reached by the loop below, one added later by
    // addChildHelper, so neither gets the call twice.
    _isTransitionFinished = true;
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Exiting a node that does not run changes nothing.
    if (!_running) return;
    if (_onExitCallback) _onExitCallback();
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onExit();
    pause();
    _running = false;
    // The body stays attached to the node, so the next onEnter can put it back into the world.
    if (_physicsBody) _physicsBody->removeFromWorld();
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->onExit();
}

// Drops actions, timers and listeners for the whole subtree. A node removed without this keeps
// them paused and picks them up when it is added again; one that went through it comes back with
// none.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->cleanup();
}

// ---------------------------------------------------------------- engine services

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (!dispatcher || dispatcher == _eventDispatcher) return;
    // Listeners aren't carried over to the new dispatcher, so they have to be registered again
    // after the switch.
    _eventDispatcher->removeEventListenersForTarget(this);
    dispatcher->retain();
    _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (!actionManager || actionManager == _actionManager) return;
    // Has to run while _actionManager is still the old one; afterwards this node could no longer
    // reach the actions it left there.
    stopAllActions();
    actionManager->retain();
    _actionManager->release();
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (!scheduler || scheduler == _scheduler) return;
    // The old scheduler holds a plain pointer to this node, and the destructor clears only the
    // scheduler that is current by then.
    unscheduleAllCallbacks();
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Added paused when the node isn't running; resume in onEnter then starts it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Passes no target, so nothing here checks that the action belongs to this node.
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (tag == Action::INVALID_TAG) return;
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (tag == Action::INVALID_TAG) return;
    _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags) {
    if (flags > 0) _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag) {
    if (tag == Action::INVALID_TAG) return nullptr;
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return _actionManager->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// ---------------------------------------------------------------- scheduling

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return _scheduler->isScheduled(selector, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The last argument is the paused state, so an update scheduled before onEnter waits for it.
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // Repeat counts the calls after the first, so 0 gives a single call.
    schedule(selector, 0.0f, 0, delay);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // The key names this callback on this node; unschedule and isScheduled find it again by the
    // same key.
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    _scheduler->schedule(callback, this, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector) _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// Also called by onExit. A pause made by hand on a running node lasts until resume is called or
// the node is entered again.
void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

// Drives the components, so a subclass that overrides this has to call it or its components stop
// being updated.
void Node::update(float delta) {
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->visit(delta);
}

// ---------------------------------------------------------------- components

Component* Node::getComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::addComponent(Component* component) {
    // Made on first use, so a node without components carries only a null pointer.
    if (!_componentContainer) _componentContainer = new (std::nothrow) ComponentContainer(this);
    if (!_componentContainer) return false;
    // The node's update drives its components.
    scheduleUpdate();
    return _componentContainer->add(component);
}

// The node's update stays scheduled; with no component left, Node::update does nothing.
bool Node::removeComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->remove(name) : false;
}

bool Node::removeComponent(Component* component) {
    return _componentContainer ? _componentContainer->remove(component) : false;
}

void Node::removeAllComponents() {
    if (_componentContainer) _componentContainer->removeAll();
}

NS_CC_END
