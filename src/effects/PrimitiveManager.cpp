/*
 * Builds primitive shapes, keeps them in a retaining list and ages them frame by frame. Each
 * create method goes through makeShape, which makes the node, sets its geometry and then its
 * colour, and through add, which sets size and anchor and lists the node. update first removes
 * expired shapes, then steps the remaining timers and redraws what changed. Attaching a shape to a
 * parent is left to the caller, so the list and the parent hold it independently.
 */
#include "effects/PrimitiveManager.h"

#include <new>

#include "geometry/Helpers.h"

namespace rimo {

namespace {
PrimitiveManager* s_instance = nullptr;

PrimitiveNode* nodeAt(cocos2d::__Array* list, ssize_t index) {
    return static_cast<PrimitiveNode*>(list->getObjectAtIndex(index));
}
} // namespace

// A failed init leaves the pointer null, so the next call tries again.
PrimitiveManager* PrimitiveManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) PrimitiveManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

void PrimitiveManager::purge() {
    CC_SAFE_RELEASE_NULL(s_instance);
}

bool PrimitiveManager::init() {
    setPrimList(cocos2d::__Array::create());
    _timer = 0.0;
    return true;
}

PrimitiveNode* PrimitiveManager::add(PrimitiveNode* node, const cocos2d::Size& size,
                                     const cocos2d::Vec2& anchor) {
    // A null from a failed creation passes straight through to the caller, so the list never
    // receives one.
    if (!node) return nullptr;
    node->setContentSize(size);
    node->setAnchorPoint(anchor);
    getPrimList()->addObject(node);
    return node;
}

namespace {
// A node of the type, set up by set(node), in the colour.
template <typename Set>
PrimitiveNode* makeShape(PrimitiveNode::Type type, const cocos2d::Color4F& color, Set set) {
    PrimitiveNode* node = PrimitiveNode::createWithType(type);
    if (!node) return nullptr;
    set(node);
    node->setRGBA(color.r, color.g, color.b, color.a);
    return node;
}
} // namespace

PrimitiveNode* PrimitiveManager::createDisk(float x, float y, float radius, const cocos2d::Color4F& color) {
    auto* node = makeShape(PrimitiveNode::kTypeDisk, color, [&](PrimitiveNode* n) { n->setDisk(x, y, radius); });
    return add(node, cocos2d::Size(radius, radius), cocos2d::Vec2::ZERO);
}

PrimitiveNode* PrimitiveManager::createLine(float x1, float y1, float x2, float y2,
                                            const cocos2d::Color4F& color) {
    auto* node =
        makeShape(PrimitiveNode::kTypeLine, color, [&](PrimitiveNode* n) { n->setLine(x1, y1, x2, y2); });
    // The size is the one the node has after setLine, read back here; the check covers a node that
    // could not be made, since the argument is evaluated before add sees the null.
    return add(node, node ? node->getContentSize() : cocos2d::Size::ZERO, cocos2d::Vec2(0.5f, 0.5f));
}

PrimitiveNode* PrimitiveManager::createRectangle(float x, float y, float width, float height,
                                                 const cocos2d::Color4F& color) {
    auto* node = makeShape(PrimitiveNode::kTypeRectangle, color,
                           [&](PrimitiveNode* n) { n->setRectangle(x, y, width, height); });
    return add(node, cocos2d::Size(width, height), cocos2d::Vec2(0.5f, 0.5f));
}

PrimitiveNode* PrimitiveManager::createCircle(float x, float y, float radius, const cocos2d::Color4F& color) {
    auto* node =
        makeShape(PrimitiveNode::kTypeCircle, color, [&](PrimitiveNode* n) { n->setCircle(x, y, radius); });
    return add(node, cocos2d::Size(radius, radius), cocos2d::Vec2::ZERO);
}

PrimitiveNode* PrimitiveManager::createPlate(float x, float y, float width, float height,
                                             const cocos2d::Color4F& color) {
    auto* node = makeShape(PrimitiveNode::kTypePlate, color,
                           [&](PrimitiveNode* n) { n->setPlate(x, y, width, height); });
    return add(node, cocos2d::Size(width, height), cocos2d::Vec2(0.5f, 0.5f));
}

PrimitiveNode* PrimitiveManager::createEllipse(float x, float y, float radiusX, float radiusY, float angle,
                                               const cocos2d::Color4F& color) {
    auto* node = makeShape(PrimitiveNode::kTypeEllipse, color,
                           [&](PrimitiveNode* n) { n->setEllipse(x, y, radiusX, radiusY, angle); });
    // The size spans both full axes and ignores the angle: radii 30 and 10 give 60 by 20 at any
    // rotation.
    return add(node, cocos2d::Size(2 * radiusX, 2 * radiusY), cocos2d::Vec2::ZERO);
}

PrimitiveNode* PrimitiveManager::createPolygon(float x, float y, const cocos2d::Vec2* points, int count,
                                               const cocos2d::Color4F& lineColor,
                                               const cocos2d::Color4F& fillColor) {
    auto* node = makeShape(PrimitiveNode::kTypePolygon, lineColor, [&](PrimitiveNode* n) {
        n->setPolygon(x, y, points, count);
        // The fill is set along with the points, because makeShape applies only the line colour.
        n->setFillRGBA(fillColor.r, fillColor.g, fillColor.b, fillColor.a);
    });
    // The points are measured only when there is at least one; otherwise the size is zero.
    const cocos2d::Size size =
        points && count > 0 ? getRectOfPoints(points, count).size : cocos2d::Size::ZERO;
    return add(node, size, cocos2d::Vec2::ZERO);
}

void PrimitiveManager::setTimer(PrimitiveNode* node, double seconds) {
    if (node) node->setTimer(seconds);
}

void PrimitiveManager::remove(PrimitiveNode* node) {
    // A shape that is not listed, such as one removed before, is left alone.
    if (node && getPrimList()->containsObject(node)) getPrimList()->removeObject(node);
}

void PrimitiveManager::removeFromParent(PrimitiveNode* node) {
    if (!node) return;
    // The list and the parent may hold the only references, so this extra one keeps the node valid
    // between the two removals and until the final release.
    node->retain();
    remove(node);
    if (node->getParent()) node->removeFromParent();
    node->release();
}

// Shapes dropped here are no longer stepped, expired or redrawn by update, even while a parent
// still shows them.
void PrimitiveManager::removeAll() {
    getPrimList()->removeAllObjects();
}

void PrimitiveManager::update(float dt) {
    // This running total is separate from the shapes' own timers and plays no part in their
    // expiry.
    _timer += dt;
    cocos2d::__Array* list = getPrimList();
    // Expired shapes go first, judged by their time before this frame's step.
    bool removed = true;
    // A removal shifts the list, so the scan restarts from the front after each one and ends with
    // a pass that finds nothing expired.
    while (removed) {
        removed = false;
        for (ssize_t i = 0; i < list->count(); ++i) {
            PrimitiveNode* node = nodeAt(list, i);
            PrimitiveTimer* timer = node->getPrimTimer();
            // The comparison is strict: with a duration of 1.0, a timer at exactly 1.0 stays for
            // another step, and one at 1.25 goes. Shapes without a timer never expire.
            if (timer && timer->getDuration() < timer->getTimer()) {
                removeFromParent(node);
                removed = true;
                break;
            }
        }
    }
    for (ssize_t i = 0; i < list->count(); ++i) {
        PrimitiveNode* node = nodeAt(list, i);
        if (PrimitiveTimer* timer = node->getPrimTimer()) timer->update(dt);
        // A hidden shape is not redrawn; if it is still dirty once visible, a later update draws
        // it.
        if (node->isDirty() && node->isVisible()) node->redraw();
    }
}

} // namespace rimo
