// One segment of a rope: a thin box body of group 3, as wide as the rope and as long as its stretch + 8,
// joined to its neighbours by the scene layer. Segments of one rope never collide with each other, and a
// segment never collides with the bodies it ignores (what the rope hangs from, the wall tiles it lies on):
// it keeps every body it is handed, not only the last one.
// Mass: height · max(width, 1) · 0.1; moment (h² + w²) · m / 3.
#pragma once

#include <vector>

#include "collision/PhysicsBase.h"
#include "data/project/PhysicsPartData.h"

namespace rimo {

class PhysicsRopeParts : public PhysicsBase {
public:
    // Null when the part's record is not a rope record.
    static PhysicsRopeParts* create(data::PhysicsPartData* part, int layerId, int idx);

    RIMO_PROPERTY(int, idx, Idx)
    RIMO_PROPERTY(data::PhysicsRopeData*, physicsData, PhysicsData)
    // The segment's position at the end of its previous update.
    RIMO_PROPERTY(cocos2d::Vec2, oldPos, OldPos)

public:
    ~PhysicsRopeParts() override;
    // Adds a body to those the segment never collides with; null is ignored.
    void setIgnoreBody(cocos2d::PhysicsBody* body);
    bool isIgnoreBody(const cocos2d::PhysicsBody* body) const;
    const std::vector<cocos2d::PhysicsBody*>& getIgnoreBodies() const { return _ignoreBodies; }

    // Makes the segment longer by length + 8 and gives it its body.
    void addContentSizeH(float length);
    // Mass by the segment's place on a rope with a free far end: floor((points + 1) / max(idx, 1)) · w · h.
    void reArangeMass();
    // Halves the last step's move, then pulls the anchors of its limit joints together.
    void update(float dt) override;
    void clear() override;

protected:
    PhysicsRopeParts();
    bool init(data::PhysicsPartData* part, int layerId, int idx);

private:
    // Width for mass: at least 1, so a rope drawn with no width still has mass.
    float massWidth() const;
    void releaseIgnoreBodies();

    std::vector<cocos2d::PhysicsBody*> _ignoreBodies;
};

} // namespace rimo
