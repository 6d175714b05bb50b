// The physics parts a scene places or an object type carries (disks, rectangles, rope segments, ...): engine
// nodes that carry one engine body each (or none, for forces) and that the scene layer creates, joins and
// updates every frame. This base holds what every part shares: its part id, layer, priority and the kind
// tag of bodies.
//
// Body kinds: every engine body of the game carries its kind in its group (EnumPhysicsGroup); the contact
// rules of the game manager branch on it. Colliding bodies have the layer bit 1 << (layer id - 1) as their
// category and collision masks and 0x7fffffff as their contact-test mask; the body's tag holds its
// non-collision groups as bits (bit n & 31 for group n). Positions are engine coordinates (y up), rotations
// degrees clockwise.
#pragma once

#include "2d/Node.h"
#include "base/Array.h"
#include "data/Record.h"
#include "data/project/PhysicsPartData.h"

namespace cocos2d {
class PhysicsBody;
}

namespace rimo {

enum EnumPhysicsGroup : int {
    kPhysicsGroupObject = 1,
    kPhysicsGroupPart = 2,
    kPhysicsGroupRope = 3,
    // An object body that follows the physics parts it is connected to.
    kPhysicsGroupFollowObject = 4,
    kPhysicsGroupStaticAnchor = -1,
    kPhysicsGroupTileWall = -2,
    kPhysicsGroupSlope = -3,
};

// The contact-test mask of every body that collides.
constexpr int kPhysicsContactTestAll = 0x7fffffff;

class PhysicsBase : public cocos2d::Node {
public:
    // The layer bit of a layer id (ids start at 1); 0 for a layer id out of range.
    static int layerBit(int layerId);
    // Bit (n & 31) for each integer n of the list; 0 for a null list.
    static int nonCollisionBits(cocos2d::__Array* groups);
    // The node's rotation that lays its local up direction from b towards a: 90 - (atan2(b - a) +- 180).
    static float rotationFromTwoVec(const cocos2d::Vec2& a, const cocos2d::Vec2& b);

    // Gives body the kind group, the layer's masks and the non-collision tag. Call after its shapes exist.
    static void setBodyKind(cocos2d::PhysicsBody* body, int group, int layerId, cocos2d::__Array* nonCollisionGroups);

    RIMO_PROPERTY(int, scenePartsId, ScenePartsId)
    // A rope segment touched a body that is not a rope segment.
    RIMO_PROPERTY(bool, isContacting, IsContacting)
    RIMO_PROPERTY(int, layerId, LayerId)
    // The object that carries the part (parts of an object type); null for the scene's own parts.
    RIMO_PROPERTY(cocos2d::Node*, rootObject, RootObject)
    RIMO_PROPERTY(int, priority, Priority)

public:
    virtual void clear();
    void setRotationFromTwoVec(const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // Parts have no per-frame work unless a kind adds some.
    void update(float dt) override;

protected:
    PhysicsBase();
    // The node's own init and the part's name, part id, priority, layer and centred anchor.
    bool initPart(data::PhysicsPartData* part, int layerId, const std::string& name);
    // The outline of a w × h box drawn with the look of the data.
    void drawBoxOutline(const data::PhysicsBaseData* look, float w, float h);
    // Draws the part's outline in its colour when it is coloured. Parts drawn with a picture clipped to
    // their outline are drawn plain until pictures are built.
    void drawOutline(const std::vector<cocos2d::Vec2>& points, bool coloring, int r, int g, int b, int a,
                     bool invisible);
};

} // namespace rimo
