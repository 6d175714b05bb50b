// One vector shape drawn by a draw node: a disk, line, rectangle outline, circle, plate (filled
// rectangle), ellipse outline or polygon, with a line colour (and a fill colour for polygons) and an
// optional life time. Setting parameters or colours marks the shape dirty; the primitive manager rebuilds
// the drawing of dirty, visible shapes once per frame. Shapes are drawn in the node's own space from its
// origin; the node sits at the shape's position (x, y). Lengths are pixels, colours 0 to 1.
#pragma once

#include <cstdint>
#include <vector>

#include "2d/DrawNode.h"
#include "data/Record.h"
#include "effects/PrimitiveTimer.h"

namespace rimo {

class PrimitiveNode : public cocos2d::DrawNode {
public:
    enum Type : int32_t {
        kTypeDisk = 0,
        kTypeLine = 1,
        kTypeRectangle = 2,
        kTypeCircle = 3,
        kTypePlate = 4,
        kTypeEllipse = 5,
        kTypePolygon = 6,
    };

    static PrimitiveNode* createWithType(Type type);

    virtual bool initWithType(Type type);
    Type getType() const { return _type; }

    void setDisk(float x, float y, float radius);
    void setCircle(float x, float y, float radius);
    void setLine(float x1, float y1, float x2, float y2);
    void setRectangle(float x, float y, float width, float height);
    void setPlate(float x, float y, float width, float height);
    // The angle is kept but not drawn.
    void setEllipse(float x, float y, float radiusX, float radiusY, float angle);
    // Points are offsets from (x, y). With no points only the stored position changes.
    void setPolygon(float x, float y, const cocos2d::Vec2* points, int count);

    void setRGBA(float r, float g, float b, float a);
    void setFillRGBA(float r, float g, float b, float a);
    const cocos2d::Color4F& getRGBA() const { return _lineColor; }
    const cocos2d::Color4F& getFillRGBA() const { return _fillColor; }

    void getDisk(float* x, float* y, float* radius) const;
    void getCircle(float* x, float* y, float* radius) const;
    void getLine(float* x1, float* y1, float* x2, float* y2) const;
    void getRectangle(float* x, float* y, float* width, float* height) const;
    void getPlate(float* x, float* y, float* width, float* height) const;
    void getEllipse(float* x, float* y, float* radiusX, float* radiusY, float* angle) const;
    void getPolygon(const cocos2d::Vec2** points, int* count) const;

    // A life time of the seconds from now.
    void setTimer(double seconds);

    bool isDirty() const { return _dirty; }
    // Clears the drawing and draws the shape again by its type; clears the dirty mark.
    void redraw();

    RIMO_PROPERTY(PrimitiveTimer*, primTimer, PrimTimer)

protected:
    PrimitiveNode() = default;
    void store(float x, float y, float p1, float p2, float p3);

    Type _type = kTypeDisk;
    float _x = 0.0f;
    float _y = 0.0f;
    float _parameter1 = 0.0f;
    float _parameter2 = 0.0f;
    float _parameter3 = 0.0f;
    std::vector<cocos2d::Vec2> _points;
    cocos2d::Color4F _lineColor = cocos2d::Color4F(1, 1, 1, 1);
    cocos2d::Color4F _fillColor = cocos2d::Color4F(0, 0, 0, 0);
    bool _dirty = false;
};

} // namespace rimo
