// The object's physics: the records of the parts its body touches, the parts it carries and their removal.
#include "object/Object.h"
#include "collision/PhysicsBase.h"
#include "scene/SceneLayer.h"
#include "physics/PhysicsBody.h"

#include <cmath>
#include <vector>

using namespace cocos2d;

namespace rimo {

Object::HitPhysicsObjData* Object::HitPhysicsObjData::create() {
    return data::finishCreate(new (std::nothrow) HitPhysicsObjData(), [](HitPhysicsObjData* r) { return r->init(); });
}

void Object::removeAllPhysicsParts() {
    __Array* parts = getPhysicsPartsList();
    __Array* layerParts = _sceneLayer ? _sceneLayer->getPhysicsObjectList() : nullptr;
    if (parts) {
        for (Ref* entry : *parts) {
            auto* part = dynamic_cast<PhysicsBase*>(entry);
            if (!part) continue;
            if (layerParts) layerParts->removeObject(part);
            part->clear();
            part->removeFromParent();
        }
        parts->removeAllObjects();
    }
    for (__Array* list : {getDrawBackPhysicsPartsList(), getDrawFrontPhysicsPartsList()}) {
        if (list) list->removeAllObjects();
    }
    if (Node* node = getphysicsNode()) node->removeFromParent();
    setphysicsNode(nullptr);
}

namespace {

constexpr int kContactTestAll = 0x7fffffff;

// The box of a wall quad: its size and its centre relative to the player's node.
struct WallBox {
    Size size;
    Vec2 offset;
};

std::vector<WallBox> wallBoxes(const std::vector<Vertex4>& quads, const Vec2& playerPosition) {
    std::vector<WallBox> boxes;
    boxes.reserve(quads.size());
    for (const Vertex4& quad : quads) {
        const Rect r = quad.getRect();
        boxes.push_back({r.size, r.origin + Vec2(r.size.width, r.size.height) * 0.5f - playerPosition});
    }
    return boxes;
}

void addWallBoxes(PhysicsBody* body, const std::vector<WallBox>& boxes, const PhysicsMaterial& material) {
    for (const WallBox& box : boxes)
        body->addShape(PhysicsShapeBox::create(box.size, material, box.offset));
}

// Whether the body's shapes are these boxes, in order. The offsets are differences of positions that move
// with the object, so they may differ by rounding from frame to frame while the wall areas stay the same:
// a hundredth of a pixel covers that rounding up to positions of several ten thousand pixels.
bool hasWallBoxes(const PhysicsBody* body, const std::vector<WallBox>& boxes) {
    constexpr float kSame = 0.01f;
    const auto& shapes = body->getShapes();
    if (static_cast<size_t>(shapes.size()) != boxes.size()) return false;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto* box = dynamic_cast<const PhysicsShapeBox*>(shapes.at(static_cast<ssize_t>(i)));
        if (!box || std::fabs(box->getSize().width - boxes[i].size.width) > kSame ||
            std::fabs(box->getSize().height - boxes[i].size.height) > kSame ||
            std::fabs(box->getOffset().x - boxes[i].offset.x) > kSame ||
            std::fabs(box->getOffset().y - boxes[i].offset.y) > kSame)
            return false;
    }
    return true;
}

} // namespace

void Object::setupPhysicsBody(bool create) {
    data::ObjectData* type = getObjectData();
    Player* player = getPlayer();
    if (!type || !type->getPhysicsSettingFlag() || !player) return;
    data::ObjectPhysicsSettingData* setting = type->getPhysicsSetting();
    if (!setting) return;
    const bool following = setting->getFollowConnectedPhysics();
    std::vector<Vertex4> quads;
    getTimelineList(0, quads);
    const Vec2 playerPosition = player->getPosition();

    if (create) {
        PhysicsMaterial material(1.0f, 0.5f, 1.0f);
        float mass = PHYSICS_INFINITY;
        if (setting->getPhysicsAffected()) {
            material = PhysicsMaterial(static_cast<float>(setting->getDensity()),
                                       static_cast<float>(setting->getRepulsion()),
                                       static_cast<float>(setting->getFriction()));
            mass = static_cast<float>(setting->getMass());
        } else if (setting->getAffectPhysics()) {
            material.density = 1000.0f;
            mass = 2147483648.0f;
        } else {
            material.density = PHYSICS_INFINITY;
        }
        auto* body = PhysicsBody::create();
        body->setMass(mass);
        setPhysicsMaterial(material);
        if (following) {
            body->addShape(PhysicsShapeBox::create(Size(1.0f, 1.0f), material, Vec2(0.5f, 0.5f)));
            body->setMass(0.01f);
        } else {
            addWallBoxes(body, wallBoxes(quads, playerPosition), material);
            body->setMass(mass);
        }
        body->setDynamic(true);
        body->setGravityEnable(following);
        body->setRotationEnable(following);
        body->setGroup(following ? kPhysicsGroupFollowObject : kPhysicsGroupObject);
        body->setCollisionBitmask(0);
        body->setCategoryBitmask(0);
        body->setContactTestBitmask(kContactTestAll);
        body->setTag(PhysicsBase::nonCollisionBits(setting->getNonCollisionGroup()));
        if (Node* old = getphysicsNode()) old->removeFromParent();
        Node* node = Node::create();
        node->setPhysicsBody(body);
        node->setPosition(playerPosition);
        node->setContentSize(player->getContentSize());
        addChild(node);
        setphysicsNode(node);
        setPhysicsBitMask(0);
        setScenePartsId(DEFAULT_SCENE_PARTS_ID);
        return;
    }

    Node* node = getphysicsNode();
    PhysicsBody* body = node ? node->getPhysicsBody() : nullptr;
    if (!body || following) return;
    const bool affected = setting->getPhysicsAffected();
    if (affected) {
        const Vec2 push = getCollisionPushBackVec();
        node->setPosition(node->getPosition() + push);
        setCollisionPushBackVec(Vec2::ZERO);
        // A wall that pushed the body back stops it: the body keeps no speed into that wall, or the next
        // step would take it in again, and the world owes it no push of its own out of that wall.
        Vec2 velocity = body->getVelocity();
        if (push.x * velocity.x < 0.0f) velocity.x = 0.0f;
        if (push.y * velocity.y < 0.0f) velocity.y = 0.0f;
        body->setVelocity(velocity);
        if (push != Vec2::ZERO) body->resetOverlapCorrection();
        player->setPosition(node->getPosition(), false);
        if (type->getGroup() != 0 || !type->getMoveDispDirectionSettingFlag())
            player->setCenterRotation(node->getRotation());
    } else {
        node->setPosition(player->getPosition());
        node->setRotation(player->getRotation());
    }
    const int bits = body->getTag();
    const float mass = body->getMass();
    // The shapes stay while the wall areas are the same: new shapes would end the body's contacts, and with
    // them the record of the parts it touches, every frame.
    const std::vector<WallBox> boxes = wallBoxes(quads, player->getPosition());
    if (!hasWallBoxes(body, boxes)) {
        body->removeAllShapes();
        addWallBoxes(body, boxes, getPhysicsMaterial());
    }
    body->setMass(mass);
    body->setGroup(kPhysicsGroupObject);
    body->setContactTestBitmask(kContactTestAll);
    body->setCategoryBitmask(getPhysicsBitMask());
    body->setCollisionBitmask(getPhysicsBitMask());
    body->setTag(bits);
    if (!affected) body->resetForces();
}

bool Object::isPhysicsFollowing() const {
    data::ObjectData* type = getObjectData();
    return type && type->getPhysicsSettingFlag() && type->getPhysicsSetting() &&
           type->getPhysicsSetting()->getFollowConnectedPhysics();
}

bool Object::isPhysicsAffected() const {
    data::ObjectData* type = getObjectData();
    return type && type->getPhysicsSettingFlag() && type->getPhysicsSetting() &&
           type->getPhysicsSetting()->getPhysicsAffected();
}

void Object::setPhyiscBitMask(int bits) {
    Node* node = getphysicsNode();
    PhysicsBody* body = node ? node->getPhysicsBody() : nullptr;
    if (!body) return;
    setPhysicsBitMask(bits);
    body->setCategoryBitmask(bits);
    body->setCollisionBitmask(bits);
}

} // namespace rimo
