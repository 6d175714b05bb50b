// Wall-hit records: one wall area of an object together with the nearest wall boundary found on each side
// of the area's centre, and the group of such records an object holds for one frame.
//
// Space: the layer's engine coordinates (x right, y up). "Up" means larger y. A limit that still lies
// 10000 beyond the area means no wall was found on that side. Walls are shrunk by 0.6 on every side
// before they are compared, so a wall counts only when it reaches more than 0.6 into the area.
#pragma once

#include <vector>

#include "base/Ref.h"
#include "geometry/Vertex4.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class Object;
class Tile;

// One tile wall that counted in a wall search, with the sides of the area it touched (1 up, 2 left,
// 4 right, 8 down).
struct HitTileWall {
    int wallBit = 0;
    Tile* tile = nullptr;
};

struct WallHitInfo {
    // The distance at which the limits start: no wall found.
    static constexpr float kNoWall = 10000.0f;

    // Index of the record's wall area (finds the area's point in the object's slope-check record).
    int id = 0;
    cocos2d::Vec2 center;
    cocos2d::Vec2 boundMin;
    cocos2d::Vec2 boundMax;
    cocos2d::Size size;
    float hitLeft = 0.0f;
    float hitRight = 0.0f;
    float hitDown = 0.0f;
    float hitUp = 0.0f;
    float leftHitDown = 0.0f;
    float leftHitUp = 0.0f;
    float rightHitDown = 0.0f;
    float rightHitUp = 0.0f;
    float downHitLeft = 0.0f;
    float downHitRight = 0.0f;
    float upHitLeft = 0.0f;
    float upHitRight = 0.0f;
    float wallMinX = 0.0f;
    float wallMaxX = 0.0f;
    float wallMinY = 0.0f;
    float wallMaxY = 0.0f;
    Vertex4 quad;
    // Not retained.
    Object* object = nullptr;
    std::vector<HitTileWall> hitTileWallList;

    // Limits 10000 beyond the current bounds; id 0; the tile-wall list emptied. Bounds and quad stay.
    void initHit(Object* owner);
    // Clamps the four main limits at the centre.
    void adjustHit();
    void dump() const {}

    cocos2d::Rect getBoundRect() const { return cocos2d::Rect(boundMin, cocos2d::Size(boundMax - boundMin)); }
    // Moves the bounds and the centre together.
    void moveBy(const cocos2d::Vec2& d) {
        boundMin += d;
        boundMax += d;
        center += d;
    }
};

// Narrows the record's limits by one wall rectangle (origin and size, shrunk by 0.6 per side first).
// False, with nothing changed, when the shrunk wall lies wholly beyond the area; touching counts.
bool applyWallRect(WallHitInfo& info, const cocos2d::Vec2& origin, const cocos2d::Size& size);

class WallHitInfoGroup : public cocos2d::Ref {
public:
    static WallHitInfoGroup* create(Object* object);
    WallHitInfoGroup() = default;
    WallHitInfoGroup(const WallHitInfoGroup& other);
    WallHitInfoGroup& operator=(const WallHitInfoGroup& other);
    ~WallHitInfoGroup() override = default;

    virtual bool init(Object* object);

    std::vector<WallHitInfo>& getWallHitInfoList() { return _wallHitInfoList; }
    const std::vector<WallHitInfo>& getWallHitInfoList() const { return _wallHitInfoList; }
    int getWallHitInfoListCount() const { return static_cast<int>(_wallHitInfoList.size()); }
    // Throws std::out_of_range for an index outside the list.
    WallHitInfo& getWallHitInfo(int index) { return _wallHitInfoList.at(static_cast<size_t>(index)); }

    void addWallHitInfo(const Vertex4& quad);
    void addWallHitInfo(const std::vector<Vertex4>& quads);
    // Bounds back to zero and every record dropped; the object stays.
    void remove();

    Object* getObject() const { return _object; }

    virtual const cocos2d::Rect& getRect() const { return _rect; }
    virtual void setRect(const cocos2d::Rect& rect) { _rect = rect; }
    virtual const cocos2d::Vec2& getCenter() const { return _center; }
    virtual void setCenter(const cocos2d::Vec2& center) { _center = center; }
    virtual const cocos2d::Vec2& getBoundMin() const { return _boundMin; }
    virtual void setBoundMin(const cocos2d::Vec2& p) { _boundMin = p; }
    virtual const cocos2d::Vec2& getBoundMax() const { return _boundMax; }
    virtual void setBoundMax(const cocos2d::Vec2& p) { _boundMax = p; }

private:
    // The union of the records' quads; boundMax lies one float step inside it and the centre is floored.
    void mergeRect();

    std::vector<WallHitInfo> _wallHitInfoList;
    cocos2d::Rect _rect;
    cocos2d::Vec2 _center;
    cocos2d::Vec2 _boundMin;
    cocos2d::Vec2 _boundMax;
    // Not retained.
    Object* _object = nullptr;
};

} // namespace rimo
