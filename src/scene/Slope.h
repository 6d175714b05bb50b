// A slope: a straight, one-pixel-thin segment of a scene layer that objects stand and walk on, and that
// can let objects through from one side. The scene points (`startPoint`, `endPoint`, `rect`) are in
// scene coordinates (y down); everything the slope is asked to test (`worldStart`, `worldEnd`, the
// rectangles of the wall detection) is in the layer's engine coordinates (y up).
//
// `startPoint` is always the left end; `degree` (-90 to 90) is positive when the segment rises to the
// right on screen. Type 0 rises (or is horizontal), type 1 falls. A point is on the upper side when the
// cross product of (worldEnd - worldStart) and (point - worldStart) is not negative.
//
// The engine-space segment is recomputed by the updating operations (checkHit, simpleCheckHit,
// getCheckHitWallHitInfoId, convertToLayerSpaceRect); the other queries read it as last computed, and a
// slope that was never updated has a zero-length segment at the origin that nothing crosses.
#pragma once

#include "2d/Node.h"
#include "base/Array.h"
#include "data/Record.h"
#include "data/project/OthersData.h"
#include "geometry/Vertex4.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class WallHitInfoGroup;

namespace data {
class SceneData;
} // namespace data

class Slope : public cocos2d::Node {
public:
    enum Type : int { kTypeRising = 0, kTypeFalling = 1 };

    // A slope from a placed part, with its physics edge.
    static Slope* create(data::OthersSlopeData* data, int layerId, data::SceneData* sceneData);
    // A slope between two scene points, with no data and no physics body (loop courses).
    static Slope* create(cocos2d::Vec2 start, cocos2d::Vec2 end, bool passableFromUpper, bool passableFromLower);
    ~Slope() override;

    virtual bool init(cocos2d::Vec2 start, cocos2d::Vec2 end, bool passableFromUpper, bool passableFromLower);
    virtual bool init(data::OthersSlopeData* data, int layerId, data::SceneData* sceneData);

    virtual bool getMove() const { return _move; }
    virtual void setMove(bool move) { _move = move; }
    virtual Slope* getConnectStartSlope() const { return _connectStartSlope; }
    virtual Slope* getConnectEndSlope() const { return _connectEndSlope; }
    virtual bool getCanMoveStartSlope() const { return _canMoveStartSlope; }
    virtual bool getCanMoveEndSlope() const { return _canMoveEndSlope; }
    virtual cocos2d::Rect getRect() const { return _rect; }
    virtual float getDegree() const { return _degree; }
    virtual Type getType() const { return _type; }
    virtual int getLayerId() const { return _layerId; }

    bool getPassableFromUpper() const { return _passableFromUpper; }
    bool getPassableFromLower() const { return _passableFromLower; }
    const cocos2d::Vec2& getStartPoint() const { return _startPoint; }
    const cocos2d::Vec2& getEndPoint() const { return _endPoint; }
    const cocos2d::Vec2& getWorldStart() const { return _worldStart; }
    const cocos2d::Vec2& getWorldEnd() const { return _worldEnd; }
    const cocos2d::Rect& getLayerSpaceRect() const { return _layerSpaceRect; }

    void setConnectStartSlope(Slope* slope, bool canMove);
    void setConnectEndSlope(Slope* slope, bool canMove);
    // Links this slope with the slopes of the list that share an end point (exact equality).
    void checkConnect(cocos2d::__Array* slopes);

    // The four corners of `rect` in engine space, through the parent's node-to-parent transform.
    void convertToWorldSpaceVertex4(Vertex4& v) const;
    // Their bounding rectangle, also kept as the layer-space rectangle.
    cocos2d::Rect convertToLayerSpaceRect();
    // Recomputes the layer-space rectangle and the engine-space end points.
    void updateWorldSpaceRect();

    // Whether the segment crosses segment a-b (ends included; parallel never); hit = the crossing.
    bool checkHitLine(const cocos2d::Vec2& a, const cocos2d::Vec2& b, cocos2d::Vec2& hit) const;
    // Whether the segment crosses an edge of the rectangle; a segment wholly inside does not count.
    bool checkHitRect(const cocos2d::Rect& rect) const;
    // Swept test of a rectangle that moved from `b` to `a`; hitB tells that `b` itself was crossed.
    bool checkHitRect(const cocos2d::Rect& a, const cocos2d::Rect& b, bool& hitB) const;
    // Whether the point is on the upper side (a point on the line counts).
    bool checkUpSide(const cocos2d::Vec2& point) const;
    // Whether the rectangle's bottom is above the slope at its edge over the slope's higher part;
    // dist = the gap, left unwritten when that edge does not reach the slope.
    bool calcDistToUpper(float& dist, const cocos2d::Rect& rect) const;
    // Whether the slope's upper end sits exactly on the top corner of a tile the object walks onto.
    bool checkConnectTileUp(const cocos2d::Rect& tileRect, const cocos2d::Rect& wallRect,
                            const cocos2d::Vec2& move) const;
    // The index of the wall-hit record the slope acts on, -1 for none; a group of one record gives 0.
    int getCheckHitWallHitInfoId(WallHitInfoGroup* group, const cocos2d::Vec2& move);
    // |degree| / 90 * 1.5.
    float getSlipValue() const;

    // Landing and push-out for a rectangle that moved by `move` to `wallRect`. True: the caller moves the
    // object by the returned `move` instead (landed on the upper surface or struck from below). False
    // with `passThrough` set: the slope lets the object through. `passThrough` is only ever set.
    bool checkHit(cocos2d::Rect wallRect, cocos2d::Rect referenceRect, cocos2d::Vec2& move, bool passing,
                  bool stopOnReferenceHit, bool& hitFromBelow, bool& landed, bool& passThrough, bool slip,
                  float slipRate);
    // Contact only; `move` is left as it is.
    bool simpleCheckHit(cocos2d::Rect wallRect, cocos2d::Rect referenceRect, cocos2d::Vec2& move, bool passing,
                        bool& passThrough);
    // Side push-back (SlopePushBack.cpp). True: move the object by pushX (negative to the left). wallRect is
    // the object's rectangle, referenceRect the second rectangle the caller gives checkHit, tiles the wall
    // tiles near the object (limit tiles count only with checkLimitTiles), margin an extra distance added to
    // every push but a limit tile's. A rectangle of zero size gives false and leaves pushX as it was.
    bool checkPushBackX(bool checkLimitTiles, cocos2d::Rect& wallRect, cocos2d::Rect& referenceRect,
                        cocos2d::__Array* tiles, float moveX, float& pushX, float margin);
    // True: lift the object by pushY, out of the slope near its higher end. The float is not used.
    bool checkPushBackY(cocos2d::Rect& wallRect, float, float& pushY, float margin);
    // `position` walked by `distance` along the incline (negative to the left), across linked slopes.
    cocos2d::Vec2 calcMovePosition(float distance, cocos2d::Vec2& position, cocos2d::Size& size);

    RIMO_PROPERTY(data::OthersSlopeData*, slopeData, SlopeData)

protected:
    Slope() = default;

private:
    // What the contact procs and their tests share.
    struct Contact {
        cocos2d::Vec2 a, b; // the current contact line
        cocos2d::Vec2 point;
        cocos2d::Vec2* move = nullptr;
        cocos2d::Rect* wallRect = nullptr;
        cocos2d::Rect* fromRect = nullptr;
        bool* hitFromBelow = nullptr;
        bool* landed = nullptr;
    };
    bool procUpSideUpSlope(cocos2d::Vec2& contactPoint, cocos2d::Vec2& move, cocos2d::Rect& wallRect,
                           cocos2d::Rect& fromRect, bool slip, float slipRate);
    bool procUpSideDownSlope(cocos2d::Vec2& contactPoint, cocos2d::Vec2& move, cocos2d::Rect& wallRect,
                             cocos2d::Rect& fromRect, bool slip, float slipRate);
    bool procDownSideUpSlope(cocos2d::Vec2& contactPoint, cocos2d::Vec2& move, cocos2d::Rect& wallRect,
                             cocos2d::Rect& fromRect, bool& hitFromBelow, bool& landed);
    bool procDownSideDownSlope(cocos2d::Vec2& contactPoint, cocos2d::Vec2& move, cocos2d::Rect& wallRect,
                               cocos2d::Rect& fromRect, bool& hitFromBelow, bool& landed);
    bool hitUpSideUpSlope(Contact& c);
    bool hitUpSideDownSlope(Contact& c);
    bool hitDownSideUpSlope(Contact& c, bool bottomLine);
    bool hitDownSideDownSlope(Contact& c, bool bottomLine);
    void applySlip(cocos2d::Vec2& move, const cocos2d::Rect& fromRect, bool slip, float slipRate) const;
    // The crossing of the vertical line at x (between the two end heights) with the slope.
    bool crossVertical(float x, cocos2d::Vec2& hit) const;
    bool isVertical() const { return _worldStart.x == _worldEnd.x; }
    void walk(Contact& c);
    cocos2d::Vec2 walkAlong(float distance, const cocos2d::Vec2& position, cocos2d::Size& size, int depth);

    // Sets rect, the end order, degree and type from two scene points.
    void setGeometry(const cocos2d::Vec2& start, const cocos2d::Vec2& end);

    bool _passableFromUpper = false;
    bool _passableFromLower = false;
    cocos2d::Rect _layerSpaceRect;
    cocos2d::Vec2 _worldStart;
    cocos2d::Vec2 _worldEnd;
    cocos2d::Vec2 _startPoint;
    cocos2d::Vec2 _endPoint;
    bool _move = false;
    Slope* _connectStartSlope = nullptr;
    Slope* _connectEndSlope = nullptr;
    bool _canMoveStartSlope = false;
    bool _canMoveEndSlope = false;
    cocos2d::Rect _rect;
    float _degree = 0.0f;
    Type _type = kTypeRising;
    int _layerId = -1;
};

} // namespace rimo
