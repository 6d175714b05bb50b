// Makes the primitive shapes and keeps every shape it made in one list. Once per frame (from the scene's
// update) it removes the shapes whose life time is over and redraws the shapes that changed. The caller
// adds each returned shape to a parent of its choice. Times are seconds.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "data/Record.h"
#include "effects/PrimitiveNode.h"

namespace rimo {

class PrimitiveManager : public cocos2d::Ref {
public:
    // The one manager, made on first use with an empty list; it registers nothing with the scheduler.
    static PrimitiveManager* getInstance();
    static void purge();

    ~PrimitiveManager() override = default;

    virtual bool init();
    // The frame's step: expired shapes leave the list and their parents, then timers step and dirty,
    // visible shapes are drawn again.
    virtual void update(float dt);
    virtual void setTimer(double timer) { _timer = timer; }
    virtual double getTimer() const { return _timer; }
    RIMO_PROPERTY(cocos2d::__Array*, primList, PrimList)

public:
    // Disks and circles are centred at (x, y); rectangles and plates too; lines start at (x1, y1); polygon
    // points are offsets from (x, y).
    PrimitiveNode* createDisk(float x, float y, float radius, const cocos2d::Color4F& color);
    PrimitiveNode* createLine(float x1, float y1, float x2, float y2, const cocos2d::Color4F& color);
    PrimitiveNode* createRectangle(float x, float y, float width, float height, const cocos2d::Color4F& color);
    PrimitiveNode* createCircle(float x, float y, float radius, const cocos2d::Color4F& color);
    PrimitiveNode* createPlate(float x, float y, float width, float height, const cocos2d::Color4F& color);
    PrimitiveNode* createEllipse(float x, float y, float radiusX, float radiusY, float angle,
                                 const cocos2d::Color4F& color);
    PrimitiveNode* createPolygon(float x, float y, const cocos2d::Vec2* points, int count,
                                 const cocos2d::Color4F& lineColor, const cocos2d::Color4F& fillColor);

    // Gives the shape a life time of the seconds from now.
    void setTimer(PrimitiveNode* node, double seconds);
    // Takes the shape out of the list.
    void remove(PrimitiveNode* node);
    // Takes the shape out of the list and off its parent.
    void removeFromParent(PrimitiveNode* node);
    // Empties the list; the shapes stay in their parents.
    void removeAll();

protected:
    PrimitiveManager() = default;
    PrimitiveNode* add(PrimitiveNode* node, const cocos2d::Size& size, const cocos2d::Vec2& anchor);

    double _timer = 0.0;
};

} // namespace rimo
