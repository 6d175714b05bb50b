/*
 * Holds what the physics parts share: collision masks, following an object, and the picture drawn
 * inside a part's outline. A part calls initPart first, sets its content size, then draws its
 * outline, since the picture is built from that size. During play, forceFollowPhysics carries the
 * follower body and whatever is jointed to it along with the followed object. Clearing the part
 * drops its links to the root object, the followed object and the follower.
 */
#include "collision/PhysicsBase.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "app/GameManager.h"
#include "base/Boxes.h"
#include "collision/PhysicsPartPicture.h"
#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"
#include "platform/GL.h"
#include "renderer/GLStateCache.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Tiled pictures stop at this many copies: a tiny picture over a huge part must not stall the game.
constexpr int kMaxPictureCopies = 4096;

// One line per picture that can't be shown; a rope's segments share theirs.
void logMissingPicture(const std::string& what, int partId) {
    static std::set<std::string> logged;
    if (!logged.insert(what).second) return;
    GameManager::actionLog(true, "The picture %s of physics part %d can't be loaded; the part shows none.",
                           what.c_str(), partId);
}

// Copies of the picture side by side from the part's top-left corner, as many as cover size.
Node* tiledPicture(Sprite* first, const Size& size) {
    const Size tile = first->getContentSize();
    Node* tiles = Node::create();
    // Counted in doubles and held to the cap first: a part's size comes from the project.
    auto count = [](float length, float step) {
        const double n = step > 0.0f ? std::ceil(static_cast<double>(length) / step) : 0.0;
        return n > 0.0 ? static_cast<int>(std::min(n, static_cast<double>(kMaxPictureCopies))) : 0;
    };
    const int cols = count(size.width, tile.width);
    const int rows = count(size.height, tile.height);
    for (int i = 0; i < cols * rows && i < kMaxPictureCopies; ++i) {
        Sprite* copy = i == 0 ? first : Sprite::createWithTexture(first->getTexture());
        if (!copy) break;
        copy->setAnchorPoint(Vec2(0, 1));
        copy->setPosition(Vec2((i % cols) * tile.width, size.height - (i / cols) * tile.height));
        tiles->addChild(copy);
    }
    return tiles;
}

} // namespace

// Layer 1 gives 1, layer 3 gives 4 and layer 31 gives 1 << 30. Any other id gives 0, an empty
// mask, which also keeps the shift within range.
int PhysicsBase::layerBit(int layerId) {
    return layerId >= 1 && layerId <= 31 ? 1 << (layerId - 1) : 0;
}

// Unlike layers, groups count from bit 0: groups 1 and 3 give 2 | 8 = 10. Values wrap at 32, so 35
// sets the same bit as 3, and entries that are not integers are skipped.
int PhysicsBase::nonCollisionBits(__Array* groups) {
    int bits = 0;
    if (!groups) return bits;
    for (Ref* entry : *groups)
        if (auto* value = dynamic_cast<__Integer*>(entry)) bits |= 1 << (value->getValue() & 31);
    return bits;
}

// Gives the clockwise rotation that makes a node hanging straight down from a point towards b.
// With b directly below a, the angle is -90, becomes -270 and yields 360, a full turn; with b
// directly above, 90 becomes 270 and yields -180. Results are therefore not held to one turn, and
// two equal points give -90.
float PhysicsBase::rotationFromTwoVec(const Vec2& a, const Vec2& b) {
    float theta = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
    theta = theta < 0.0f ? theta - 180.0f : theta + 180.0f;
    return 90.0f - theta;
}

void PhysicsBase::setBodyKind(PhysicsBody* body, int group, int layerId, __Array* nonCollisionGroups) {
    body->setGroup(group);
    body->setContactTestBitmask(kPhysicsContactTestAll);
    body->setCategoryBitmask(layerBit(layerId));
    body->setCollisionBitmask(layerBit(layerId));
    // The tag stores the non-collision mask, so these bodies can't use it as an ordinary
    // identifier.
    body->setTag(nonCollisionBits(nonCollisionGroups));
}

PhysicsBase::PhysicsBase() {
    _scenePartsId.set(0);
    _isContacting.set(false);
    _layerId.set(0);
    _priority.set(0);
}

void PhysicsBase::clear() {
    setRootObject(nullptr);
    setFollowObject(nullptr);
    setFollowerPhysicsBody(nullptr);
}

void PhysicsBase::forceFollowPhysics() {
    Node* object = getFollowObject();
    PhysicsBody* follower = getFollowerPhysicsBody();
    if (!object || !follower || !_control) return;
    Node* objectNode = _control->getPhysicsNode(object);
    // The object has no physics node any more, so following ends for good until both links are set
    // again.
    if (!objectNode) {
        setFollowObject(nullptr);
        setFollowerPhysicsBody(nullptr);
        return;
    }
    // Physics moves an object that follows its connected parts, not the other way round.
    if (_control->getFollowConnectedPhysics(object)) return;
    const Vec2 velocity = _control->getVelocityVariables(object);
    // The object's velocity has y growing downwards while nodes have it growing upwards: a
    // velocity of (3, -2) moves the bodies by (3, 2).
    const Vec2 offset(velocity.x, -velocity.y);
    follower->resetForces();
    if (Node* node = follower->getNode()) node->setPosition(node->getPosition() + offset);

    // Depth first through the joints, springs left out; each body is moved once.
    std::vector<PhysicsBody*> visited{follower, objectNode->getPhysicsBody()};
    auto seen = [&visited](PhysicsBody* body) {
        return std::find(visited.begin(), visited.end(), body) != visited.end();
    };
    struct Walk {
        PhysicsBody* body;
        size_t next;
    };
    std::vector<Walk> stack{{follower, 0}};
    while (!stack.empty()) {
        Walk& top = stack.back();
        const std::vector<PhysicsJoint*>& joints = top.body->getJoints();
        if (top.next >= joints.size()) {
            stack.pop_back();
            continue;
        }
        // The index advances before anything is pushed, so the walk resumes at the next joint when
        // it returns to this body. Pushing may move the stack's storage, and top must not be used
        // after that.
        PhysicsJoint* joint = joints[top.next++];
        if (dynamic_cast<PhysicsJointSpring*>(joint)) continue;
        PhysicsBody* a = joint->getBodyA();
        PhysicsBody* b = joint->getBodyB();
        if (seen(a) && seen(b)) continue;
        // The body being walked is already marked, so at least one end is seen and the other is
        // the new one.
        PhysicsBody* taken = seen(a) ? b : a;
        visited.push_back(taken);
        // The impulse scales with mass so that each dynamic body's velocity changes by the same
        // -offset: for mass 2 and offset (3, 2) it is (-6, -4). The position is then shifted by
        // hand.
        taken->applyImpulse(-offset * taken->getMass());
        if (Node* node = taken->getNode()) node->setPosition(node->getPosition() + offset);
        stack.push_back({taken, 0});
    }
}

void PhysicsBase::setRotationFromTwoVec(const Vec2& a, const Vec2& b) {
    setRotation(rotationFromTwoVec(a, b));
}

void PhysicsBase::update(float /*dt*/) {}

// Leaves the content size alone; the caller sets it afterwards. The part id stored here is the one
// named when a picture can't be loaded.
bool PhysicsBase::initPart(data::PhysicsPartData* part, int layerId, const std::string& name) {
    if (!part || !Node::init()) return false;
    setName(name);
    setScenePartsId(part->getId());
    setPriority(part->getPriority());
    setLayerId(layerId);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void PhysicsBase::drawBoxOutline(const data::PhysicsBaseData* look, float w, float h,
                                 const std::string& defaultFile) {
    drawOutline({Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}, look, defaultFile);
}

void PhysicsBase::drawOutline(const std::vector<Vec2>& points, const data::PhysicsBaseData* look,
                              const std::string& defaultFile) {
    if (!look || look->getInvisible() || points.size() < 3) return;
    const bool coloring = look->getColoring();
    const Color4F color = coloring ? Color4F(look->getColorR() / 255.0f, look->getColorG() / 255.0f,
                                             look->getColorB() / 255.0f, look->getColorA() / 255.0f)
                                   : Color4F::WHITE;
    DrawNode* draw = DrawNode::create(2.0f);
    draw->drawPolygon(points.data(), static_cast<int>(points.size()), color, 0.0f, Color4F(0, 0, 0, 0));
    if (coloring) {
        addChild(draw);
        return;
    }
    // Uncoloured: the outline is the stencil of the picture and is not drawn itself.
    const Vec2 offset(static_cast<float>(look->getPlacementX()), static_cast<float>(look->getPlacementY()));
    // When no picture can be made, nothing is added and the uncoloured part stays without a
    // visible shape.
    if (Node* picture = createImageNode(look->getImageId(), draw, look->getPlacementType(),
                                        static_cast<float>(look->getScaling()), offset, defaultFile))
        addChild(picture);
}

Node* PhysicsBase::createImageNode(int imageId, Node* stencil, data::PhysicsBaseData::EnumPlacement placement,
                                   float scaling, const Vec2& offset, const std::string& defaultFile) {
    // Without a display there is nothing to draw into (headless runs).
    if (!stencil || !GL::isContextReady()) return nullptr;
    const Size size = getContentSize();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    if (width < 1 || height < 1) return nullptr;

    std::string file;
    // A negative id selects the default file. An id from 0 up that finds no image or filename is
    // logged and does not fall back to the default.
    if (imageId >= 0) {
        data::ProjectData* project = data::ProjectData::getCurrent();
        data::ImageData* image = project ? project->getImageData(imageId) : nullptr;
        if (image) file = image->getFilename();
        if (file.empty()) {
            logMissingPicture("image " + std::to_string(imageId), getScenePartsId());
            return nullptr;
        }
    } else {
        file = defaultFile;
        if (file.empty()) return nullptr;
    }
    Sprite* sprite = Sprite::create(file);
    if (!sprite || sprite->getContentSize().width <= 0 || sprite->getContentSize().height <= 0) {
        logMissingPicture("\"" + file + "\"", getScenePartsId());
        return nullptr;
    }
    // Nearest filtering keeps pixels sharp when scaled. It is set on the texture, so other sprites
    // sharing that texture change too.
    if (Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    const Size natural = sprite->getContentSize();
    // Anchored at the part's top-left corner, the picture grows right and down when it is scaled.
    sprite->setAnchorPoint(Vec2(0, 1));
    sprite->setPosition(Vec2(0, size.height));

    Node* picture = sprite;
    switch (static_cast<int>(placement)) {
    case 0:
        break;
    case 1:
        // Stretches each axis on its own: a 50 by 50 picture in a part of 100 by 50 is scaled by 2
        // and 1. The size check above rules out a division by zero.
        sprite->setScale(size.width / natural.width, size.height / natural.height);
        break;
    case 2:
        picture = tiledPicture(sprite, size);
        break;
    case 3:
        sprite->setScale(scaling);
        break;
    default:
        // An unknown placement shows no picture.
        picture = nullptr;
        break;
    }
    ClippingNode* clip = ClippingNode::create(stencil);
    if (!clip || !picture) return nullptr;
    // A threshold of 1 turns the alpha test off, so the stencil's whole shape lets the picture
    // through.
    clip->setAlphaThreshold(1.0f);
    clip->addChild(picture);
    PhysicsPartPicture* texture = PhysicsPartPicture::create(clip, width, height);
    if (!texture) return nullptr;
    // Placement y counts downwards: a part of 100 by 40 with placement (10, 5) puts the picture at
    // (60, 15), right of and below the part's centre.
    texture->setPosition(Vec2(offset.x + size.width * 0.5f, size.height * 0.5f - offset.y));
    return texture;
}

} // namespace rimo
