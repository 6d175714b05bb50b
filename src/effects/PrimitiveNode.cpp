/*
 * Keeps one shape as a position, three numbers and, for polygons, a list of points, and turns them
 * into draw calls on demand. The setters only record values and raise the dirty flag; nothing is
 * drawn until redraw runs. What the three numbers mean depends on the type given to initWithType,
 * and no setter checks that it fits that type, so callers must pair them correctly.
 */
#include "effects/PrimitiveNode.h"

#include <new>

namespace rimo {

PrimitiveNode* PrimitiveNode::createWithType(Type type) {
    return data::finishCreate(new (std::nothrow) PrimitiveNode(),
                              [&](PrimitiveNode* n) { return n->initWithType(type); });
}

bool PrimitiveNode::initWithType(Type type) {
    if (!cocos2d::DrawNode::init()) return false;
    _type = type;
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    return true;
}

// Each shape setter but setPolygon ends here and passes the current values back for the slots it
// doesn't use: setDisk(5, 5, 10) changes slot 1 and leaves 2 and 3 alone. Moving the node to (x,
// y) lets redraw work from a local origin.
void PrimitiveNode::store(float x, float y, float p1, float p2, float p3) {
    _x = x;
    _y = y;
    _parameter1 = p1;
    _parameter2 = p2;
    _parameter3 = p3;
    setPosition(cocos2d::Vec2(x, y));
    _dirty = true;
}

void PrimitiveNode::setDisk(float x, float y, float radius) {
    store(x, y, radius, _parameter2, _parameter3);
}

void PrimitiveNode::setCircle(float x, float y, float radius) {
    store(x, y, radius, _parameter2, _parameter3);
}

void PrimitiveNode::setLine(float x1, float y1, float x2, float y2) {
    store(x1, y1, x2, y2, _parameter3);
}

void PrimitiveNode::setRectangle(float x, float y, float width, float height) {
    store(x, y, width, height, _parameter3);
}

void PrimitiveNode::setPlate(float x, float y, float width, float height) {
    store(x, y, width, height, _parameter3);
}

void PrimitiveNode::setEllipse(float x, float y, float radiusX, float radiusY, float angle) {
    store(x, y, radiusX, radiusY, angle);
}

void PrimitiveNode::setPolygon(float x, float y, const cocos2d::Vec2* points, int count) {
    _x = x;
    _y = y;
    if (!points || count <= 0) return;
    _points.assign(points, points + count);
    setPosition(cocos2d::Vec2(x, y));
    _dirty = true;
}

void PrimitiveNode::setRGBA(float r, float g, float b, float a) {
    _lineColor = cocos2d::Color4F(r, g, b, a);
    // A polygon without points draws nothing, so a colour change alone doesn't mark it; setPolygon
    // will, and redraw then uses the stored colour.
    if (_type != kTypePolygon || !_points.empty()) _dirty = true;
}

void PrimitiveNode::setFillRGBA(float r, float g, float b, float a) {
    _fillColor = cocos2d::Color4F(r, g, b, a);
    if (_type != kTypePolygon || !_points.empty()) _dirty = true;
}

// Outputs may be null, and the type isn't checked: on a line this would report its second x as the
// radius.
void PrimitiveNode::getDisk(float* x, float* y, float* radius) const {
    if (x) *x = _x;
    if (y) *y = _y;
    if (radius) *radius = _parameter1;
}

void PrimitiveNode::getCircle(float* x, float* y, float* radius) const {
    getDisk(x, y, radius);
}

void PrimitiveNode::getLine(float* x1, float* y1, float* x2, float* y2) const {
    if (x1) *x1 = _x;
    if (y1) *y1 = _y;
    if (x2) *x2 = _parameter1;
    if (y2) *y2 = _parameter2;
}

void PrimitiveNode::getRectangle(float* x, float* y, float* width, float* height) const {
    getLine(x, y, width, height);
}

void PrimitiveNode::getPlate(float* x, float* y, float* width, float* height) const {
    getLine(x, y, width, height);
}

void PrimitiveNode::getEllipse(float* x, float* y, float* radiusX, float* radiusY, float* angle) const {
    getLine(x, y, radiusX, radiusY);
    if (angle) *angle = _parameter3;
}

void PrimitiveNode::getPolygon(const cocos2d::Vec2** points, int* count) const {
    // The pointer leads into the node's own vector and can go stale at the next setPolygon call.
    if (points) *points = _points.empty() ? nullptr : _points.data();
    if (count) *count = static_cast<int>(_points.size());
}

void PrimitiveNode::setTimer(double seconds) {
    setPrimTimer(PrimitiveTimer::create(seconds));
}

void PrimitiveNode::redraw() {
    clear();
    const cocos2d::Vec2 origin(0, 0);
    switch (_type) {
    case kTypeDisk:
        drawDot(origin, _parameter1, _lineColor);
        break;
    case kTypeLine:
        // Both ends are stored in the parent's space while drawing is local: from (10, 20) to (50,
        // 60) the node sits at (10, 20) and the line runs from (0, 0) to (40, 40).
        drawLine(origin, cocos2d::Vec2(_parameter1 - _x, _parameter2 - _y), _lineColor);
        break;
    case kTypeRectangle:
        drawRect(origin, cocos2d::Vec2(_parameter1, _parameter2), _lineColor);
        break;
    case kTypeCircle:
        drawCircle(origin, _parameter1, 0.0f, 360, false, 1.0f, 1.0f, _lineColor);
        break;
    case kTypePlate:
        drawSolidRect(origin, cocos2d::Vec2(_parameter1, _parameter2), _lineColor);
        break;
    case kTypeEllipse:
        drawEllipse(origin, _parameter1, _parameter2, 0.0f, 1.0f, 1.0f, 360, _lineColor);
        break;
    case kTypePolygon:
        if (!_points.empty())
            drawPolygon(_points.data(), static_cast<int>(_points.size()), _fillColor, 0.5f, _lineColor);
        break;
    }
    _dirty = false;
}

} // namespace rimo
