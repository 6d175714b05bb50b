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
#include "physics/PhysicsBody.h"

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

// What a physics part asks of the running game to decide whether it is switched on: the play switches a
// switch setting names, and the operation keys.
class PhysicsControlSource {
public:
    virtual ~PhysicsControlSource() = default;
    // The PlaySwitchData a setting names (switch id, object id, qualifier id), for the part carried by
    // rootObject (null for the scene's own parts). Never null; empty when it names none.
    virtual cocos2d::__Array* getSwitches(int switchId, int objectId, int qualifierId, cocos2d::Node* rootObject) = 0;
    // The operation key triggered this frame, or held, on any controller.
    virtual bool isKeyTriggered(int keyId) = 0;
    virtual bool isKeyPressed(int keyId) = 0;
    // The layer of the object whose physics node carries a body, and whether its physics follows the parts
    // it is connected to.
    virtual int getObjectLayerId(cocos2d::Node* object) = 0;
    virtual bool getFollowConnectedPhysics(cocos2d::Node* object) = 0;
    // The node that carries the object's physics body (null when it has none), and the object's velocity
    // variables (x, y: display pixels per frame, y down).
    virtual cocos2d::Node* getPhysicsNode(cocos2d::Node* /*object*/) { return nullptr; }
    virtual cocos2d::Vec2 getVelocityVariables(cocos2d::Node* /*object*/) { return cocos2d::Vec2::ZERO; }
};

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
    // The object the part carries along (a pin or axis joined to an object that physics does not drive),
    // and the body it moves with that object's steps.
    RIMO_PROPERTY(cocos2d::Node*, followObject, FollowObject)
    RIMO_PROPERTY(cocos2d::PhysicsBody*, followerPhysicsBody, FollowerPhysicsBody)

public:
    // The game's switches, keys and objects; without one a part runs only as its data starts it.
    void setControlSource(PhysicsControlSource* source) { _control = source; }
    PhysicsControlSource* getControlSource() const { return _control; }
    virtual void clear();
    // Moves the follower body, and every body joined to it other than by springs, by the followed
    // object's step of this frame; the moved bodies' velocities lose that step. Lets both go when the
    // object has lost its physics node.
    void forceFollowPhysics();
    void setRotationFromTwoVec(const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // Parts have no per-frame work unless a kind adds some.
    void update(float dt) override;

protected:
    PhysicsBase();
    PhysicsControlSource* _control = nullptr;
    // The node's own init and the part's name, part id, priority, layer and centred anchor.
    bool initPart(data::PhysicsPartData* part, int layerId, const std::string& name);
    // The outline of a w × h box drawn with the look of the data; defaultFile is the picture of an
    // uncoloured part whose image id is negative (none when empty).
    void drawBoxOutline(const data::PhysicsBaseData* look, float w, float h, const std::string& defaultFile);
    // Draws the outline (points in the part's own coordinates) filled in the part's colour when it is
    // coloured; otherwise the outline clips the part's picture.
    void drawOutline(const std::vector<cocos2d::Vec2>& points, const data::PhysicsBaseData* look,
                     const std::string& defaultFile);
    // The part's picture clipped to stencil (drawn in white in the part's own coordinates), in a texture
    // of the part's size placed at its centre moved by offset (project coordinates, y down). The picture
    // is image imageId, or defaultFile for a negative id. Null, with one line in the action log for a
    // picture that can't be loaded, when there is no picture or no display.
    cocos2d::Node* createImageNode(int imageId, cocos2d::Node* stencil, data::PhysicsBaseData::EnumPlacement placement,
                                   float scaling, const cocos2d::Vec2& offset, const std::string& defaultFile);
};

} // namespace rimo
