// The layer's physics parts: building the parts a scene places on the layer and those an object carries,
// joining them, and their frame. Part positions in the data are scene coordinates (y down); nodes live in
// engine coordinates (y up). A connection offset (x, y) becomes (x, -y); one physics length unit is 48
// pixels. Joints go into the game manager's physics world.
//
// A connection end names its target by id and sub id: for an object's parts, 99999998 is the object itself
// and any other id another part of the object; for the layer's parts, sub id -1 names the object or part
// whose part id is id, any other sub id the part sub id inside the object id.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/GameManager.h"
#include "collision/PhysicsAxis.h"
#include "collision/PhysicsBase.h"
#include "collision/PhysicsForces.h"
#include "collision/PhysicsDisk.h"
#include "collision/PhysicsPin.h"
#include "collision/PhysicsRopeParts.h"
#include "collision/PhysicsSpring.h"
#include "data/object/PlayData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"
#include "scene/TileMap.h"

using namespace cocos2d;

namespace rimo {

namespace {

// The part joins the object's back draw list when its priority is below the type's priority in physics,
// else the front one; each list stays sorted by priority (after the equal ones). The layer's capture
// draws it with the object from now on, so the node itself is hidden.
void registDrawListForPhysicsPartsWithObjectByDrawPriority(Object* object, PhysicsBase* part) {
    // A part whose priority equals the type's goes to the front list: with a type value of 5,
    // priority 4 is drawn behind the object and 5 in front of it.
    __Array* list = part->getPriority() < object->getObjectData()->getPriorityInPhysics()
                        ? object->getDrawBackPhysicsPartsList()
                        : object->getDrawFrontPhysicsPartsList();
    // Without a draw list the part stays visible and keeps being drawn as an ordinary child node.
    if (!list) return;
    // The part goes before the first entry of strictly greater priority, or at the end if there is
    // none. Inserting a 3 into 1, 3, 3, 5 gives index 3, so equal parts keep the order in which
    // they were registered.
    ssize_t at = list->count();
    for (ssize_t i = 0; i < list->count(); ++i) {
        if (static_cast<PhysicsBase*>(list->getObjectAtIndex(i))->getPriority() > part->getPriority()) {
            at = i;
            break;
        }
    }
    list->insertObject(part, at);
    part->setVisible(false);
}

constexpr float kUnit = 48.0f;
constexpr int kOwnerConnectId = 99999998;
constexpr int kNoConnectSubId = -1;
// Object part lists are keyed by priority; their keys are walked 0, 1, ... up to this many.
constexpr int kMaxObjectPartKey = 100000;

using Type = data::PhysicsPartData::EnumPhysicsType;

// Null when there is no game manager, so callers must be ready to work without a world.
PhysicsWorld* gameWorld() {
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getPhysicsWorld() : nullptr;
}

// Takes the result of a construct call directly: a null joint is skipped here, and without a world
// the joint is not added anywhere.
void addJoint(PhysicsJoint* joint) {
    if (!joint) return;
    if (PhysicsWorld* world = gameWorld()) world->addJoint(joint);
}

// Reads one listed rope point, stored as an array of x and y. An entry that is no array or has
// fewer than two values becomes (0, 0).
Vec2 pointOf(Ref* entry) {
    auto* pair = dynamic_cast<__Array*>(entry);
    if (!pair || pair->count() < 2) return Vec2::ZERO;
    // A coordinate may be stored as a double or as an integer, so both are tried; a value of
    // another type counts as 0.
    auto number = [](Ref* value) {
        if (auto* d = dynamic_cast<__Double*>(value)) return static_cast<float>(d->getValue());
        if (auto* i = dynamic_cast<__Integer*>(value)) return static_cast<float>(i->getValue());
        return 0.0f;
    };
    return Vec2(number(pair->getObjectAtIndex(0)), number(pair->getObjectAtIndex(1)));
}

// A part target that is a rope segment reads x as a point number of its rope: the rope's m + 1 points
// name the start of segment x, and m + 1 the far end of the last segment. The named segment among parts
// replaces the target, the anchor and the position; otherwise they stay. True when the target was a rope.
bool checkConnectToRope(Node*& target, int id, int point, Vec2& anchor, Vec2& position, __Array* parts) {
    // For a target that is no rope, the arguments stay untouched and the caller goes on with its
    // plain offset anchor.
    auto* rope = dynamic_cast<PhysicsRopeParts*>(target);
    if (!rope) return false;
    __Array* points = rope->getPhysicsData() ? rope->getPhysicsData()->getPointList() : nullptr;
    // With m listed points the rope has m + 1 segments, numbered 0 to m. For m = 2, points 0, 1
    // and 2 name the starts of segments 0, 1 and 2, and point 3 names the far end of segment 2.
    const int m = points ? static_cast<int>(points->count()) : 0;
    const bool farEnd = point == m + 1;
    const int idx = farEnd ? m : point;
    if (!parts) return true;
    for (Ref* entry : *parts) {
        auto* segment = dynamic_cast<PhysicsRopeParts*>(entry);
        // The segments of a rope share one part id, so the lookup by id gave just the first of
        // them; the index picks the one that is meant.
        if (!segment || segment->getScenePartsId() != id || segment->getIdx() != idx) continue;
        const float h = segment->getContentSize().height;
        // The start of a segment is at +h/2 and its far end at -h/2, the same convention
        // createRopeJoint uses for its joints. The old anchor is dropped because its x was a point
        // number, not a distance.
        anchor = Vec2(0.0f, (farEnd ? -0.5f : 0.5f) * h);
        position = segment->getPosition();
        target = segment;
        break;
    }
    return true;
}

// The origin of the object's animation player, added to anchors on objects.
Vec2 playerOrigin(Object* object) {
    // A missing object or player gives a zero origin, so callers can add the result without a
    // check.
    BasePlayer* player = object ? object->getBasePlayer() : nullptr;
    return player ? player->getOrigin() : Vec2::ZERO;
}

// The game's switches and keys for the parts' motors and triggers.
class GameControlSource : public PhysicsControlSource {
    // A scene made by a scene change or a load is settled with updates of no time before its first frame, in
    // the frame whose keys asked for it (the menu line taken, the door entered): those keys are not its own,
    // and no part of it answers them.
    static bool settling() {
        // The key methods below ask this on each call, so keys start to count as soon as the scene
        // clears its flag.
        Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getIgnoredUpdateActionFlag();
    }

public:
    // Picks the switch store by object id: -2 is the object carrying the part, 0 the project's
    // common switches, a positive id the instances of that object. Other ids, and -2 without a
    // root object, give an empty list, not null.
    __Array* getSwitches(int switchId, int objectId, int qualifierId, Node* rootObject) override {
        __Array* list = __Array::create();
        data::PlaySwitchData* found = nullptr;
        if (objectId == -2 && rootObject) {
            auto* object = dynamic_cast<Object*>(rootObject);
            // The root node may be something other than an Object; then there is no play data and
            // the list stays empty.
            data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
            found = play ? play->getSwitchData(switchId) : nullptr;
        } else if (objectId == 0) {
            data::PlayData* play = GameManager::getInstance()->getPlayData();
            found = play ? play->getCommonSwitchData(switchId) : nullptr;
        } else if (objectId > 0) {
            // Other objects' instances, picked by the qualifier as switch conditions pick them.
            GameManager::getInstance()->getSwitchVariableDataList(qualifierId, objectId, switchId, true, list);
        }
        // Just the single-switch cases set found. For other objects' instances the manager was
        // handed the list itself, so nothing is added here.
        if (found) list->addObject(found);
        return list;
    }
    bool isKeyTriggered(int keyId) override {
        InputManager* input = InputManager::getInstance();
        // Settling is checked before the input is read, so a key still down from the previous
        // scene does not start a motor or trigger.
        return input && !settling() && input->isTriggered(keyId, 0);
    }
    bool isKeyPressed(int keyId) override {
        InputManager* input = InputManager::getInstance();
        return input && !settling() && input->isPressed(keyId, 0);
    }
    // A node that is no Object reports layer 0.
    int getObjectLayerId(Node* node) override {
        auto* object = dynamic_cast<Object*>(node);
        return object ? object->getLayerId() : 0;
    }
    // False unless the node is an Object whose type has physics settings with the flag set.
    bool getFollowConnectedPhysics(Node* node) override {
        auto* object = dynamic_cast<Object*>(node);
        data::ObjectData* type = object ? object->getObjectData() : nullptr;
        return type && type->getPhysicsSetting() && type->getPhysicsSetting()->getFollowConnectedPhysics();
    }
    Node* getPhysicsNode(Node* node) override {
        auto* object = dynamic_cast<Object*>(node);
        return object ? object->getphysicsNode() : nullptr;
    }
    // Reads the object's two velocity variables. They are looked up separately, so a missing one
    // counts as 0 and the other still applies.
    Vec2 getVelocityVariables(Node* node) override {
        auto* object = dynamic_cast<Object*>(node);
        data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
        if (!play) return Vec2::ZERO;
        data::PlayVariableData* x = play->getVariableData(data::VelocityXId);
        data::PlayVariableData* y = play->getVariableData(data::VelocityYId);
        return Vec2(x ? static_cast<float>(x->getValue()) : 0.0f, y ? static_cast<float>(y->getValue()) : 0.0f);
    }
};

// The source holds no state of its own, so one instance serves the pins, axes and force parts of
// every layer. Parts are handed its address, which stays valid because it is a static object.
GameControlSource s_controlSource;

} // namespace

SceneLayer::ConnectTarget* SceneLayer::ConnectTarget::create() {
    return data::finishCreate(new (std::nothrow) ConnectTarget(), [](ConnectTarget* r) { return r->init(); });
}

// Engine rotation is in degrees clockwise, while the sine and cosine formula turns
// counterclockwise, hence the minus sign. An anchor (0, 10) on a node rotated by 90 degrees
// becomes (10, 0): what pointed up now points right.
Vec2 SceneLayer::rotateAnchor(Vec2 v, float degrees) {
    const float radians = -degrees * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    return Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Builds the parts placed directly in the scene. They belong to no object, so their offsets are
// scene positions and their connections are resolved across the whole layer.
void SceneLayer::createPhysicsObject(data::SceneData* sceneData) {
    __Dictionary* list = sceneData ? sceneData->getScenePartPhysicsList() : nullptr;
    if (!list) return;
    std::vector<data::PhysicsPartData*> defs;
    DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* part = dynamic_cast<data::PhysicsPartData*>(element->getObject());
        // Layer indexes in the data start at 0 and layer ids at 1, so the layer with id 1 takes
        // the parts with index 0.
        if (part && part->getLayerIndex() == getLayerId() - 1) defs.push_back(part);
    }
    buildPhysicsParts(defs, nullptr);
}

void SceneLayer::createPhysicsObjectWithObject(Object* object) {
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    // A type with its physics flag off gets no parts, even if it lists some.
    if (!type || !type->getPhysicsSettingFlag()) return;
    __Dictionary* list = nullptr;
    // A placed object may bring its own part list, which replaces the type's list as a whole. An
    // empty one does not count, so the type's parts are used then.
    if (data::ScenePartObjectData* placed = object->getScenePartObjectData())
        if (placed->getPhysicsPartList() && placed->getPhysicsPartList()->count() > 0)
            list = placed->getPhysicsPartList();
    if (!list) list = type->getPhysicsPartList();
    if (!list || list->count() == 0) return;
    // Parts are keyed by priority: keys 0, 1, ... up to the number of entries, a missing key skipped.
    std::vector<data::PhysicsPartData*> defs;
    // The upper key is the count itself, not the count minus one, so that lists keyed from 0 and
    // lists keyed from 1 are both read in full: three entries keyed 1, 2, 3 need key 3.
    const int last = std::min<int>(static_cast<int>(list->count()), kMaxObjectPartKey);
    // Walking the keys upwards also fixes the build order: parts with lower keys are created first
    // and can be found by the ones after them.
    for (int key = 0; key <= last; ++key)
        if (auto* part = dynamic_cast<data::PhysicsPartData*>(list->objectForKey(key))) defs.push_back(part);
    buildPhysicsParts(defs, object);
}

// Works in three passes: disks and rectangles, then pins, then ropes, axes, forces and springs.
// Connections are looked up among the parts already built, so a body has to exist before something
// is attached to it.
void SceneLayer::buildPhysicsParts(const std::vector<data::PhysicsPartData*>& defs, Object* owner) {
    data::SceneData* sceneData = getSceneData();
    const int layerId = getLayerId();
    // For an object's parts, positions are offsets from this point; for the layer's own parts it
    // is not used.
    const Vec2 origin = owner ? Scene::getPositionCocos2dFromScene(owner->getPosition(), sceneData) : Vec2::ZERO;
    __Array* parts = __Array::create();
    std::vector<data::PhysicsPartData*> pins, others;
    for (data::PhysicsPartData* part : defs) {
        PhysicsDisk* body = nullptr;
        if (part->getType() == Type::Disk) body = PhysicsDisk::create(part, layerId);
        else if (part->getType() == Type::Rectangle) body = PhysicsRectangle::create(part, layerId);
        else if (part->getType() == Type::Pin) pins.push_back(part);
        else others.push_back(part);
        // Skips pins and the other joint parts, which were just queued for later passes, as well
        // as a body that could not be created.
        if (!body) continue;
        const data::PhysicsDiskData* data = body->getPhysicsData();
        const Vec2 offset(static_cast<float>(data->getX()), static_cast<float>(data->getY()));
        if (owner) {
            // The offset's y points down and the engine's up, so it is subtracted: an owner at
            // (100, 300) and an offset (10, 20) give (110, 280).
            body->setPosition(origin + Vec2(offset.x, -offset.y));
            body->setRootObject(owner);
            addChild(body);
            // The object's own list is what getConnectedTarget searches when a connection of the
            // layer names a part inside an object by sub id.
            owner->getPhysicsPartsList()->addObject(body);
            registDrawListForPhysicsPartsWithObjectByDrawPriority(owner, body);
        } else {
            // A part of the layer is drawn as a normal child, so its priority becomes its z order;
            // an object's part above is ordered by the object's draw lists instead.
            body->setPosition(Scene::getPositionCocos2dFromScene(offset, sceneData));
            addChild(body, body->getPriority());
        }
        // From here on the pins, ropes, axes, forces and springs of this batch can find the body
        // by its id.
        parts->addObject(body);
    }
    // Pins first, so that they see every body.
    for (data::PhysicsPartData* part : pins)
        createPinJoint(part, sceneData, layerId, parts, owner);
    // These are built in the order of defs, and a target must already be in the batch when it is
    // looked up. A spring or axis attached to a rope of the same batch therefore needs the rope
    // earlier in defs.
    for (data::PhysicsPartData* part : others) {
        if (part->getType() == Type::Rope) createRopeJoint(part, sceneData, layerId, parts, owner);
        else if (part->getType() == Type::Axis) createAxisJoint(part, sceneData, layerId, parts, owner);
        else if (part->getType() == Type::Explosion || part->getType() == Type::Force)
            createForcePart(part, sceneData, layerId, parts, owner);
        else if (part->getType() == Type::Spring) createSpringJoint(part, sceneData, layerId, parts, owner);
    }
    // The batch joins the layer's list once it is complete. That list is the one
    // updatePhysicsParts walks, and later batches of layer parts can connect to what is in it.
    if (parts->count() > 0) getPhysicsObjectList()->addObjectsFromArray(parts);
}

// Makes the fixed end of a joint. fromScene tells whether position is a scene position still to be
// converted or already an engine one. The caller has to add the node to the layer.
Node* SceneLayer::createStaticPhysicNode(Vec2 position, bool fromScene) {
    Node* node = Node::create();
    node->setPosition(fromScene ? Scene::getPositionCocos2dFromScene(position, getSceneData()) : position);
    // A static body with no shape: joints hold on to it and nothing touches it.
    PhysicsBody* body = PhysicsBody::create();
    // Not being dynamic keeps the body in place whatever force its joints pass on.
    body->setDynamic(false);
    body->setCategoryBitmask(0);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(0);
    node->setPhysicsBody(body);
    return node;
}

// Returns the first part with the id, which for a rope is the first of its segments in the list;
// checkConnectToRope then moves on to the right one. Entries that are no PhysicsBase, such as the
// static nodes in an object's list, are skipped.
PhysicsBase* SceneLayer::getConnectedPhysicsPartsFromList(__Array* list, int id) {
    if (!list) return nullptr;
    for (Ref* entry : *list) {
        auto* part = dynamic_cast<PhysicsBase*>(entry);
        if (part && part->getScenePartsId() == id) return part;
    }
    return nullptr;
}

// When isObject comes back true, the node is an object's physics node and not the object itself;
// callers reach the object through its parent.
Node* SceneLayer::getConnectedTarget(int id, int subId, __Array* parts, bool& isObject) {
    isObject = false;
    __Array* objects = getObjectList();
    // Without a sub id, objects are tried first, then the batch being built, then the parts
    // already on the layer. A part of the current batch therefore wins over an older one with the
    // same id.
    if (subId == kNoConnectSubId) {
        if (objects) {
            for (Ref* entry : *objects) {
                auto* object = static_cast<Object*>(entry);
                Node* node = object->getphysicsNode();
                // An object with the right id but no physics body does not end the search; a part
                // with that id can still match below.
                if (static_cast<int>(object->getScenePartsId()) == id && node && node->getPhysicsBody()) {
                    isObject = true;
                    return node;
                }
            }
        }
        if (PhysicsBase* part = getConnectedPhysicsPartsFromList(parts, id)) return part;
        return getConnectedPhysicsPartsFromList(getPhysicsObjectList(), id);
    }
    if (!objects) return nullptr;
    for (Ref* entry : *objects) {
        auto* object = static_cast<Object*>(entry);
        // The first object with the id decides: if it has no part with this sub id the result is
        // null, and no further object is tried.
        if (static_cast<int>(object->getScenePartsId()) == id)
            return getConnectedPhysicsPartsFromList(object->getPhysicsPartsList(), subId);
    }
    return nullptr;
}

// The common entry for the ends of pins, axes, forces, springs and ropes. isObject is reset on
// each call, so a caller that resolves two ends with one variable has to use the first answer
// before asking again.
Node* SceneLayer::resolveConnection(int id, int subId, __Array* parts, Object* owner, bool& isObject) {
    isObject = false;
    if (!owner) return getConnectedTarget(id, subId, parts, isObject);
    if (id == kOwnerConnectId) {
        // The flag is set only together with a node, so a true isObject means the result is not
        // null.
        isObject = owner->getphysicsNode() != nullptr;
        return owner->getphysicsNode();
    }
    // An object's part connects just within its own batch: the sub id is not used and the layer's
    // other parts are not searched.
    return getConnectedPhysicsPartsFromList(parts, id);
}

namespace {

// Whether the object's physics follows the parts connected to it (then it is no follow object of theirs).
bool followsConnectedPhysics(const Object* object) {
    // Each level is checked, so an object without a type or without physics settings counts as not
    // following.
    return object && object->getObjectData() && object->getObjectData()->getPhysicsSetting() &&
           object->getObjectData()->getPhysicsSetting()->getFollowConnectedPhysics();
}

} // namespace

void SceneLayer::createPinJoint(data::PhysicsPartData* part, data::SceneData* /*sceneData*/, int layerId,
                                __Array* parts, Object* owner) {
    auto* data = dynamic_cast<data::PhysicsPinData*>(part->getPhysicsData());
    // With both ends negative the pin would hold nothing, so it is not created.
    if (!data || (data->getLowerId() < 0 && data->getUpperId() < 0)) return;
    PhysicsPin* pin = PhysicsPin::create(part, layerId);
    if (!pin) return;
    pin->setControlSource(&s_controlSource);
    // Stays without a node unless the lower end is resolved; the code after the upper end reads
    // that as a pin fixed to the world.
    ConnectTarget* lower = ConnectTarget::create();
    bool isObject = false;
    if (data->getLowerId() > 0) {
        Node* target = resolveConnection(data->getLowerId(), data->getLowerSubId(), parts, owner, isObject);
        if (target && target->getPhysicsBody()) {
            Vec2 anchor(static_cast<float>(data->getLowerX()), static_cast<float>(-data->getLowerY()));
            Vec2 position = target->getPosition();
            if (isObject) {
                // Offsets on an object are measured from its player's origin, so that origin is
                // added before the anchor is rotated.
                anchor += playerOrigin(dynamic_cast<Object*>(target->getParent()));
                pin->setFollowObject(target->getParent());
            } else {
                // Must come before the body is read on the next line, because for a rope it swaps
                // target for the segment that is really held.
                checkConnectToRope(target, data->getLowerId(), data->getLowerX(), anchor, position, parts);
                pin->setFollowerPhysicsBody(target->getPhysicsBody());
            }
            lower->setNode(target);
            // Turned by the target's present rotation, so that position plus anchor is the layer
            // point where the two bodies are joined.
            lower->setAnchor(rotateAnchor(anchor, target->getRotation()));
            lower->setPosition(position);
        }
    }
    // A pin needs the body it holds: one whose upper end names nothing is left out.
    Node* upper = resolveConnection(data->getUpperId(), data->getUpperSubId(), parts, owner, isObject);
    // Nothing has been added to the layer or the lists up to here, so the pin is simply dropped.
    if (!upper || !upper->getPhysicsBody()) return;
    Vec2 anchor(static_cast<float>(data->getUpperX()), static_cast<float>(-data->getUpperY()));
    if (!isObject) {
        Vec2 position = upper->getPosition();
        checkConnectToRope(upper, data->getUpperId(), data->getUpperX(), anchor, position, parts);
    }
    // Read after the rope check, which may have replaced upper with another segment.
    PhysicsBody* upperBody = upper->getPhysicsBody();
    if (isObject) {
        auto* object = dynamic_cast<Object*>(upper->getParent());
        anchor += playerOrigin(object);
        pin->setPosition(anchor);
        // An object at the lower end has precedence as the one to follow. The upper object is
        // taken if there is none, except when an owner's pin holds an object that itself follows
        // its connected parts: each would then follow the other.
        if (!pin->getFollowObject() && (!owner || !followsConnectedPhysics(object))) pin->setFollowObject(object);
    } else {
        // The pin is a child of the part, and child positions count from the lower left corner
        // while the anchor counts from the centre. On a 40 by 20 part, anchor (5, -3) becomes (25,
        // 7).
        pin->setPosition(anchor + Vec2(upper->getContentSize()) * 0.5f);
        if (!pin->getFollowerPhysicsBody()) pin->setFollowerPhysicsBody(upperBody);
    }
    // As a child of the upper node the pin moves and turns with it and needs no placing of its
    // own.
    upper->addChild(pin, pin->getPriority());

    PhysicsBody* lowerBody = lower->getNode() ? lower->getNode()->getPhysicsBody() : nullptr;
    // An owner draws its pins with it, held or not.
    if (owner) registDrawListForPhysicsPartsWithObjectByDrawPriority(owner, pin);
    // Without a lower body the pin nails the upper one to the world: the body is made static,
    // which needs no joint.
    if (!lowerBody) {
        upperBody->setDynamic(false);
        return;
    }
    // A body cannot be joined to itself, so when both ends lead to the same one the pin is just
    // shown.
    if (lowerBody != upperBody) {
        if (PhysicsJoint* joint =
                PhysicsJointFixed2::construct(lowerBody, upperBody, lower->getPosition() + lower->getAnchor())) {
            // The joined bodies may overlap at the pin; collisions between the two would push them
            // apart against the joint.
            joint->setCollisionEnable(false);
            addJoint(joint);
        }
    }
    // Just pins with an object to follow join the batch, and so get a frame update through
    // updatePhysicsParts.
    if (pin->getFollowObject()) {
        parts->addObject(pin);
        if (owner) owner->getPhysicsPartsList()->addObject(pin);
    }
}

void SceneLayer::createAxisJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                 __Array* parts, Object* owner) {
    auto* data = dynamic_cast<data::PhysicsAxisData*>(part->getPhysicsData());
    PhysicsAxis* axis = data ? PhysicsAxis::create(part, layerId) : nullptr;
    if (!axis) return;
    axis->setControlSource(&s_controlSource);
    const Vec2 origin = owner ? Scene::getPositionCocos2dFromScene(owner->getPosition(), sceneData) : Vec2::ZERO;
    // Kept with y down, as in the data; each use below converts it in its own way.
    const Vec2 lowerPoint(static_cast<float>(data->getLowerX()), static_cast<float>(data->getLowerY()));
    Node* lower = nullptr;
    Vec2 lowerAnchor;
    bool isObject = false;
    // An id below 1 means a pivot fixed to the world. A static node at that point stands in for
    // the lower body, so the joint code below needs no special case.
    if (data->getLowerId() < 1) {
        lower = owner ? createStaticPhysicNode(origin + Vec2(lowerPoint.x, -lowerPoint.y), false)
                      : createStaticPhysicNode(lowerPoint, true);
        addChild(lower);
        if (owner) owner->getPhysicsPartsList()->addObject(lower);
    } else {
        lower = resolveConnection(data->getLowerId(), data->getLowerSubId(), parts, owner, isObject);
        // The axis has not been attached to anything yet, so leaving here drops it.
        if (!lower || !lower->getPhysicsBody()) return;
        Vec2 anchor(lowerPoint.x, -lowerPoint.y);
        Vec2 position;
        if (isObject) {
            auto* object = dynamic_cast<Object*>(lower->getParent());
            anchor += playerOrigin(object);
            if (!owner || !followsConnectedPhysics(object)) axis->setFollowObject(object);
        } else {
            // The position filled in here is not used: the joint point is computed from lower
            // itself, which by then is the right rope segment.
            checkConnectToRope(lower, data->getLowerId(), data->getLowerX(), anchor, position, parts);
            axis->setFollowerPhysicsBody(lower->getPhysicsBody());
        }
        // For a static node lowerAnchor stays zero, since that node already sits on the pivot.
        lowerAnchor = rotateAnchor(anchor, lower->getRotation());
    }
    // The axis needs the body it turns: one whose upper end names nothing is left out.
    Node* upper = resolveConnection(data->getUpperId(), data->getUpperSubId(), parts, owner, isObject);
    if (!upper || !upper->getPhysicsBody()) return;
    Vec2 anchor(static_cast<float>(data->getUpperX()), static_cast<float>(-data->getUpperY()));
    Vec2 position;
    // isObject now describes the upper end, since the second lookup overwrote it, and the axis
    // position below relies on that.
    if (isObject) {
        auto* object = dynamic_cast<Object*>(upper->getParent());
        anchor += playerOrigin(object);
        if (!axis->getFollowObject() && (!owner || !followsConnectedPhysics(object))) axis->setFollowObject(object);
    } else {
        checkConnectToRope(upper, data->getUpperId(), data->getUpperX(), anchor, position, parts);
        // A body at the lower end has precedence; the upper part is followed only if none was set
        // there.
        if (!axis->getFollowerPhysicsBody()) axis->setFollowerPhysicsBody(upper->getPhysicsBody());
    }
    PhysicsBody* upperBody = upper->getPhysicsBody();
    PhysicsBody* lowerBody = lower->getPhysicsBody();
    // In the upper node's own coordinates, as for a pin: on a part, half its size moves the anchor
    // from the centre to the lower left corner.
    axis->setPosition(isObject ? anchor : anchor + Vec2(upper->getContentSize()) * 0.5f);
    parts->addObject(axis);
    upper->addChild(axis);
    if (owner) {
        axis->setRootObject(owner);
        registDrawListForPhysicsPartsWithObjectByDrawPriority(owner, axis);
    }

    // A tenth of the rpm comes close to radians per second: 60 rpm gives 6, where one full turn a
    // second is about 6.28.
    const float limit = static_cast<float>(data->getRpm() / 10.0);
    upperBody->setAngularVelocityLimit(limit);
    lowerBody->setAngularVelocityLimit(limit);
    // The targets are set before the joint is considered, so the axis knows its bodies even when
    // no joint is made.
    axis->setAxisUpperTarget(upperBody);
    axis->setAxisLowerTarget(lowerBody);
    // The solver has nothing to do for one body or for two static ones, so the axis then exists
    // without a joint.
    if (upperBody != lowerBody && (upperBody->isDynamic() || lowerBody->isDynamic())) {
        // The pivot is a single layer point, so both bodies turn around the place where the lower
        // end is at this moment.
        if (PhysicsJoint* joint = PhysicsJointPin::construct(upperBody, lowerBody, lower->getPosition() + lowerAnchor)) {
            joint->setCollisionEnable(false);
            addJoint(joint);
            if (owner && axis->getFollowObject()) owner->getPhysicsPartsList()->addObject(axis);
        }
    }
}

void SceneLayer::createForcePart(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                 __Array* parts, Object* owner) {
    auto* settings = dynamic_cast<data::PhysicsForceBaseData*>(part->getPhysicsData());
    PhysicsForcePart* node = nullptr;
    if (part->getType() == Type::Explosion) node = PhysicsExprosion::create(part, sceneData, layerId);
    else node = PhysicsAttraction::create(part, sceneData, layerId);
    // The data must be of the force kind and the node must have been created; both are checked
    // together, before either is used.
    if (!settings || !node) return;
    node->setControlSource(&s_controlSource);
    // The part receives the same world the joints go into.
    node->setWorld(gameWorld());
    const Vec2 offset(static_cast<float>(settings->getConnectX()), static_cast<float>(settings->getConnectY()));
    if (settings->getConnectId() < 1) {
        // A fixed point.
        node->setPosition(owner ? Scene::getPositionCocos2dFromScene(owner->getPosition(), sceneData) +
                                      Vec2(offset.x, -offset.y)
                                : Scene::getPositionCocos2dFromScene(offset, sceneData));
    } else {
        bool isObject = false;
        Node* target = resolveConnection(settings->getConnectId(), settings->getConnectSubId(), parts, owner, isObject);
        // A force can hang on a target without a physics body, since no joint is made; pins, axes,
        // springs and ropes do require one.
        if (target) {
            Vec2 anchor(offset.x, -offset.y);
            Vec2 position = target->getPosition();
            if (isObject) anchor += playerOrigin(dynamic_cast<Object*>(target->getParent()));
            else checkConnectToRope(target, settings->getConnectId(), settings->getConnectX(), anchor, position, parts);
            // The world point uses the rotated anchor, while the unrotated anchor is stored next
            // to the target's present angle. The two belong together: the stored angle tells from
            // which rotation later turning counts.
            node->setPosition(position + rotateAnchor(anchor, target->getRotation()));
            node->setConnectedAnchor(anchor);
            node->setConnectedTarget(target);
            node->setConnectedInitAngle(target->getRotation());
        }
    }
    addChild(node);
    parts->addObject(node);
    if (owner) {
        node->setRootObject(owner);
        owner->getPhysicsPartsList()->addObject(node);
    }
}

void SceneLayer::createSpringJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                   __Array* parts, Object* owner) {
    auto* data = dynamic_cast<data::PhysicsSpringData*>(part->getPhysicsData());
    // With both ends fixed to the world there is nothing to pull, so no spring is made.
    if (!data || (data->getConnectId1() < 0 && data->getConnectId2() < 0)) return;
    const Vec2 origin = owner ? Scene::getPositionCocos2dFromScene(owner->getPosition(), sceneData) : Vec2::ZERO;
    // One end: a static node for an id below 0, else the target with its unrotated anchor and world point.
    auto resolveEnd = [&](ConnectTarget* end, int id, int subId, int x, int y) {
        // For a spring only a negative id means a fixed point, so 0 is looked up like any other
        // id; axes, forces and ropes treat 0 as unconnected.
        if (id < 0) {
            const Vec2 point(static_cast<float>(x), static_cast<float>(y));
            Node* node = owner ? createStaticPhysicNode(origin + Vec2(point.x, -point.y), false)
                               : createStaticPhysicNode(point, true);
            addChild(node);
            if (owner) owner->getPhysicsPartsList()->addObject(node);
            end->setNode(node);
            end->setPosition(node->getPosition());
            return true;
        }
        bool isObject = false;
        Node* target = resolveConnection(id, subId, parts, owner, isObject);
        if (!target || !target->getPhysicsBody()) return false;
        Vec2 anchor(static_cast<float>(x), static_cast<float>(-y));
        Vec2 position = target->getPosition();
        if (isObject) anchor += playerOrigin(dynamic_cast<Object*>(target->getParent()));
        else checkConnectToRope(target, id, x, anchor, position, parts);
        end->setNode(target);
        // The joint wants the anchor in the body's own frame, so it is stored unrotated. The
        // rotated form goes into the position, which later gives the spring's length and picture.
        end->setAnchor(anchor);
        end->setPosition(position + rotateAnchor(anchor, target->getRotation()));
        return true;
    };
    ConnectTarget* end1 = ConnectTarget::create();
    ConnectTarget* end2 = ConnectTarget::create();
    // A spring needs both of its bodies: one whose end names nothing is left out.
    if (!resolveEnd(end1, data->getConnectId1(), data->getConnectSubId1(), data->getConnectX1(), data->getConnectY1()) ||
        !resolveEnd(end2, data->getConnectId2(), data->getConnectSubId2(), data->getConnectX2(), data->getConnectY2()))
        return;
    PhysicsBody* body1 = end1->getNode()->getPhysicsBody();
    PhysicsBody* body2 = end2->getNode()->getPhysicsBody();
    // Both ends can lead to the same body, for example two offsets on one part; a spring between
    // them would have no effect.
    if (body1 == body2) return;
    // Dividing by the unit turns a constant per length unit into one per pixel: 2 becomes 2 * 1000
    // / 48, about 41.7.
    PhysicsJointSpring* joint = PhysicsJointSpring::construct(
        body1, body2, end1->getAnchor(), end2->getAnchor(), static_cast<float>(data->getSpringConstant() * 1000.0 / kUnit),
        static_cast<float>(data->getDampingCoefficient()));
    if (!joint) return;
    // The natural length is given in length units: 2 becomes 96 pixels. It may differ from the
    // present distance, and then the spring pulls or pushes from the first step.
    joint->setRestLength(static_cast<float>(data->getNaturalLength()) * kUnit);
    addJoint(joint);

    PhysicsSpring* spring = PhysicsSpring::create(part, layerId, joint);
    if (!spring) return;
    const Vec2 p1 = end1->getPosition(), p2 = end2->getPosition();
    // The visible spring takes its length from the distance between the ends, then is centred
    // between them and turned along the line joining them.
    spring->setUp(p1.distance(p2));
    spring->setPosition((p1 + p2) * 0.5f);
    spring->setRotationFromTwoVec(p1, p2);
    addChild(spring, spring->getPriority());
    parts->addObject(spring);
    if (owner) {
        owner->getPhysicsPartsList()->addObject(spring);
        registDrawListForPhysicsPartsWithObjectByDrawPriority(owner, spring);
    }

    const float d = p1.distance(p2);
    // With both ends on one point there is no direction for a groove, and the division would fail.
    if (d > 0.0f) {
        const Vec2 n = (p2 - p1) / d;
        // A groove is a slot in the first body that the second body's anchor slides along. It
        // starts at the first anchor and runs towards the other end for ten times the present
        // distance, so the spring can stretch a lot but not swing sideways.
        if (data->getFixConnectAngle1())
            addJoint(PhysicsJointGroove::construct(body1, body2, end1->getAnchor(), end1->getAnchor() + n * d * 10.0f,
                                                   end2->getAnchor()));
        // The same from the other side: the slot belongs to body2 and runs back towards body1,
        // hence the minus sign. With both flags set, each body keeps its angle to the spring.
        if (data->getFixConnectAngle2())
            addJoint(PhysicsJointGroove::construct(body2, body1, end2->getAnchor(), end2->getAnchor() - n * d * 10.0f,
                                                   end1->getAnchor()));
    }
}

// Ties two anchors together, each given in its own body's frame. The limit joint with a range of 0
// to 0 demands the same as the pin, so the link is held twice and stretches less under load.
void SceneLayer::jointTwoConnectTarget(ConnectTarget* first, ConnectTarget* second) {
    PhysicsBody* a = first->getNode() ? first->getNode()->getPhysicsBody() : nullptr;
    PhysicsBody* b = second->getNode() ? second->getNode()->getPhysicsBody() : nullptr;
    // A free end has no node, so it ends here without a joint.
    if (!a || !b || a == b) return;
    PhysicsJoint* pin = PhysicsJointPin::construct(a, b, first->getAnchor(), second->getAnchor());
    PhysicsJoint* limit = PhysicsJointLimit::construct(a, b, first->getAnchor(), second->getAnchor(), 0.0f, 0.0f);
    for (PhysicsJoint* joint : {pin, limit}) {
        if (!joint) continue;
        joint->setCollisionEnable(false);
        addJoint(joint);
    }
}

void SceneLayer::createRopeJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                 __Array* parts, Object* owner) {
    auto* rope = dynamic_cast<data::PhysicsRopeData*>(part->getPhysicsData());
    if (!rope) return;
    const Vec2 ownerOrigin = owner ? Scene::getPositionCocos2dFromScene(owner->getPosition(), sceneData) : Vec2::ZERO;
    // Brings a point of the data into engine coordinates: relative to the owner for an object's
    // rope, a scene position otherwise.
    auto toEngine = [&](Vec2 p) {
        return owner ? ownerOrigin + Vec2(p.x, -p.y) : Scene::getPositionCocos2dFromScene(p, sceneData);
    };
    // Collects the bodies the rope hangs on, for checkIgnoreRopeCollision at the end. Other ropes
    // and the static anchor nodes are left out.
    __Array* connected = __Array::create();
    ConnectTarget* end1 = ConnectTarget::create();
    ConnectTarget* end2 = ConnectTarget::create();

    // One connected end: the target, its anchor (x, -y) plus a player's origin, and the world point.
    auto connect = [&](ConnectTarget* end, int id, int subId, int x, int y) {
        bool isObject = false;
        Node* target = resolveConnection(id, subId, parts, owner, isObject);
        if (!target || !target->getPhysicsBody()) return false;
        Vec2 anchor(static_cast<float>(x), static_cast<float>(-y));
        Vec2 position = target->getPosition();
        if (isObject) anchor += playerOrigin(dynamic_cast<Object*>(target->getParent()));
        // The order matters: for a part, the rope check may replace target, anchor and position,
        // and only then are they stored. An object skips the check, as its x is a real distance.
        if (isObject || !checkConnectToRope(target, id, x, anchor, position, parts)) connected->addObject(target);
        end->setNode(target);
        end->setAnchor(anchor);
        end->setPosition(position + rotateAnchor(anchor, target->getRotation()));
        return true;
    };

    // End 1: fixed to the world for an id of 0 or less, free when its target is missing.
    const Vec2 q1 = toEngine(Vec2(static_cast<float>(rope->getConnectX1()), static_cast<float>(rope->getConnectY1())));
    // A fixed end is a static node, so the first segment is joined to it like to any other body.
    if (rope->getConnectId1() <= 0) {
        Node* anchorNode = createStaticPhysicNode(q1, false);
        addChild(anchorNode);
        if (owner) owner->getPhysicsPartsList()->addObject(anchorNode);
        end1->setNode(anchorNode);
        end1->setPosition(anchorNode->getPosition());
    } else if (!connect(end1, rope->getConnectId1(), rope->getConnectSubId1(), rope->getConnectX1(),
                        rope->getConnectY1())) {
        // Only the position is set. Without a node the first segment gets no joint at this end and
        // hangs free.
        end1->setPosition(q1);
    }

    // Holds end 1, the m listed points and end 2, so m + 2 points for m + 1 segments.
    std::vector<Vec2> points{end1->getPosition()};
    __Array* pointList = rope->getPointList();
    const int m = pointList ? static_cast<int>(pointList->count()) : 0;
    if (pointList)
        for (Ref* entry : *pointList)
            points.push_back(toEngine(pointOf(entry)));

    const Vec2 q2 = toEngine(Vec2(static_cast<float>(rope->getConnectX2()), static_cast<float>(rope->getConnectY2())));
    // Unlike end 1, an id of 0 or less does not fix this end to the world: it hangs free and the
    // point just gives the rope its starting shape.
    const bool end2Found = rope->getConnectId2() > 0 &&
                           connect(end2, rope->getConnectId2(), rope->getConnectSubId2(), rope->getConnectX2(),
                                   rope->getConnectY2());
    points.push_back(end2Found ? end2->getPosition() : q2);

    // Each segment is at most the rope's length shared by the listed points; a rope without points is one
    // segment spanning its ends.
    const float maxLength = m > 0 ? static_cast<float>(rope->getLength()) * kUnit / static_cast<float>(m)
                                  : std::numeric_limits<float>::infinity();
    std::vector<PhysicsRopeParts*> segments;
    // start is the open end of the chain so far. It begins at end 1 and moves to the far end of
    // each new segment.
    ConnectTarget* start = ConnectTarget::create();
    start->setNode(end1->getNode());
    start->setAnchor(end1->getAnchor());
    // Runs m + 1 times, so even a rope without listed points gets one segment, and segments is not
    // empty afterwards.
    for (int k = 0; k <= m; ++k) {
        PhysicsRopeParts* segment = PhysicsRopeParts::create(part, layerId, k);
        if (!segment) return;
        const Vec2 a = points[k], b = points[k + 1];
        // All segments go into the batch under the rope's id, which lets parts built later attach
        // to any of them by point number.
        parts->addObject(segment);
        addChild(segment, segment->getPriority());
        if (owner) {
            segment->setRootObject(owner);
            owner->getPhysicsPartsList()->addObject(segment);
            registDrawListForPhysicsPartsWithObjectByDrawPriority(owner, segment);
        }
        // The segment is joined at half its stretch from its centre: consecutive segments meet end to end
        // and fill the span. Its picture is 8 px longer, so neighbours overlap by that.
        const float h = std::min(a.distance(b), maxLength);
        // With a rope length of 4 and two listed points, a segment may be 4 * 48 / 2 = 96 pixels
        // long: a gap of 120 gives h = 96, a gap of 50 gives 50.
        segment->addContentSizeH(h);
        segment->setPosition((a + b) * 0.5f);
        // Old and new position start out equal, so the placing itself does not look like a
        // movement.
        segment->setOldPos(segment->getPosition());
        segment->setRotationFromTwoVec(a, b);
        ConnectTarget* finish = ConnectTarget::create();
        finish->setNode(segment);
        finish->setAnchor(Vec2(0.0f, 0.5f * h));
        // Joins the segment's start at +h/2 to the open end. For the first segment there may be no
        // node, when end 1 is free.
        if (start->getNode()) jointTwoConnectTarget(start, finish);
        start->setNode(segment);
        start->setPosition(b);
        // The far end of this segment, at -h/2, is where the next segment or end 2 will be
        // attached.
        start->setAnchor(Vec2(0.0f, -0.5f * h));
        segments.push_back(segment);
    }

    if (end2->getNode()) {
        jointTwoConnectTarget(start, end2);
        PhysicsBody* body1 = end1->getNode() ? end1->getNode()->getPhysicsBody() : nullptr;
        PhysicsBody* body2 = end2->getNode()->getPhysicsBody();
        // The extra joint between the two held bodies is needed only if both ends are held by
        // different bodies and at least one can move.
        if (body1 && body2 && body1 != body2 && (body1->isDynamic() || body2->isDynamic())) {
            // Stops the ends from drawing further apart than the rope allows, which the chain of
            // small joints alone would let them do under load. A length of 4 and a last segment
            // 100 pixels high give 4 * 48 + 50 = 242.
            const float limit = static_cast<float>(rope->getLength()) * kUnit +
                                segments.back()->getContentSize().height * 0.5f;
            addJoint(PhysicsJointLimit::construct(body1, body2, end1->getAnchor(), end2->getAnchor(), 0.0f, limit));
        }
    } else {
        // With a free second end, each segment has its mass set anew once the chain is complete.
        for (PhysicsRopeParts* segment : segments)
            segment->reArangeMass();
    }
    // Has to come last, since it compares the final boxes of the segments with what they touch.
    checkIgnoreRopeCollision(segments, connected);
}

// A rope starts out overlapping what it is tied to and perhaps the tiles around it. Segments that
// touch such a body at this moment are told to ignore it, or the contact would push against the
// joints.
void SceneLayer::checkIgnoreRopeCollision(const std::vector<PhysicsRopeParts*>& segments, __Array* connected) {
    for (PhysicsRopeParts* segment : segments) {
        // The box encloses the rotated segment, so a slanting one covers more than its own shape.
        const Rect box = segment->getBoundingBox();
        for (Ref* entry : *connected) {
            auto* node = static_cast<Node*>(entry);
            Rect rect = node->getBoundingBox();
            // An object's physics node is no PhysicsBase, and its box is not yet where the body
            // is. It is moved by the player's origin and down by its own height: an origin y of 30
            // and a height of 40 shift it by -10.
            if (!dynamic_cast<PhysicsBase*>(node)) {
                const Vec2 origin = playerOrigin(dynamic_cast<Object*>(node->getParent()));
                rect.origin.x += origin.x;
                rect.origin.y += origin.y - rect.size.height;
            }
            if (rect.intersectsRect(box)) segment->setIgnoreBody(node->getPhysicsBody());
        }
        // Asks for the collision tiles under the segment's box, from its lower left to its upper
        // right corner.
        __Array* tiles = getCollisionTileList(Vec2(box.getMinX(), box.getMinY()), Vec2(box.getMaxX(), box.getMaxY()),
                                              Vec2::ZERO);
        if (!tiles) continue;
        for (Ref* entry : *tiles) {
            auto* tile = dynamic_cast<Tile*>(entry);
            if (!tile) continue;
            PhysicsBody* body = tile->getPhysicsBody();
            if (!body && getTileMapList()) {
                // A tile of a merged run: the body sits on the run's first tile.
                for (Ref* mapEntry : *getTileMapList()) {
                    auto* map = dynamic_cast<TileMap*>(mapEntry);
                    // The tile stores the grid position of its run's first tile. The maps are
                    // tried in order, and the first one with a tile at that position supplies the
                    // body.
                    Tile* start = map ? map->getTile(tile->getPhysicsMargedTileX(), tile->getPhysicsMargedTileY())
                                      : nullptr;
                    if (start) {
                        body = start->getPhysicsBody();
                        break;
                    }
                }
            }
            segment->setIgnoreBody(body);
        }
    }
}

// Advances the frame of the parts that buildPhysicsParts put into the layer's list. Pins without
// an object to follow and static anchor nodes are not in it and get no update here.
void SceneLayer::updatePhysicsParts(float dt) {
    __Array* parts = getPhysicsObjectList();
    if (!parts) return;
    // A copy: an update may remove parts.
    std::vector<Node*> nodes;
    for (Ref* entry : *parts)
        nodes.push_back(static_cast<Node*>(entry));
    // A part added during this loop is not in the copy and gets its first update on the next call.
    for (Node* node : nodes)
        node->update(dt);
}

} // namespace rimo
