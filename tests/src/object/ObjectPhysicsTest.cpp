// Objects with physics bodies on the physics stage (tests/fixtures/scenes/object-bodies): the walker is
// driven by physics, the torch only pushes.
#include "../scene/SceneFixture.h"

#include <algorithm>
#include <cmath>

#include "base/RefPtr.h"
#include "collision/PhysicsBase.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;

namespace object_physics_test {

class ObjectPhysics : public SceneFixture {
protected:
    static cocos2d::PhysicsBody* bodyOf(rimo::Object* object) {
        cocos2d::Node* node = object ? object->getphysicsNode() : nullptr;
        return node ? node->getPhysicsBody() : nullptr;
    }
    // The object's record of its touch of the body; null without one.
    static rimo::Object::HitPhysicsObjData* touchOf(rimo::Object* object, cocos2d::PhysicsBody* body) {
        for (cocos2d::Ref* entry : *object->getHitPhysicsObjList()) {
            auto* hit = dynamic_cast<rimo::Object::HitPhysicsObjData*>(entry);
            if (hit && hit->getPhysicsBody() == body) return hit;
        }
        return nullptr;
    }
    static cocos2d::Rect wallArea(rimo::Object* object) {
        std::vector<rimo::Vertex4> quads;
        object->getTimelineList(0, quads);
        return rimo::Vertex4::getRectMerge(quads);
    }
    // How far the disk reaches into a wall area: its radius less the distance from its centre to the nearest
    // point of the area (engine coordinates); negative when apart.
    static float depth(const cocos2d::Rect& r, cocos2d::PhysicsBody* disk, float radius) {
        const Vec2 c = disk->getPosition();
        const Vec2 nearest(std::clamp(c.x, r.getMinX(), r.getMaxX()), std::clamp(c.y, r.getMinY(), r.getMaxY()));
        return radius - c.distance(nearest);
    }
};

} // namespace object_physics_test
using namespace object_physics_test;

TEST_F(ObjectPhysics, BodiesTakeTheirSettingAndTheLayersMasks) {
    ASSERT_NE(startFixture("object-bodies"), nullptr);
    struct Case {
        const char* name;
        size_t shapes;
        float mass;
        unsigned int partId;
    };
    // The affected walker has its setting's mass and one box for its wall area; the torch only pushes,
    // so it is nearly immovable, and its frame has no wall area.
    const Case cases[] = {{"Body 2", 1, 1.0f, 90}, {"Body 3", 0, 2147483648.0f, 91}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rimo::Object* object = play->findObject(c.name);
        ASSERT_NE(object, nullptr);
        cocos2d::PhysicsBody* body = bodyOf(object);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getShapes().size(), c.shapes);
        EXPECT_FLOAT_EQ(body->getMass(), c.mass);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_FALSE(body->isGravityEnabled());
        EXPECT_FALSE(body->isRotationEnabled());
        EXPECT_EQ(body->getTag(), 0);
        EXPECT_NE(body->getWorld(), nullptr);
        // The layer's masks survive the refresh of every frame, also on a body without shapes.
        play->step(3);
        EXPECT_EQ(object->getPhysicsBitMask(), 1);
        if (c.shapes > 0) {
            EXPECT_EQ(body->getGroup(), 1);
            EXPECT_EQ(body->getCategoryBitmask(), 1);
            EXPECT_EQ(body->getCollisionBitmask(), 1);
        }
        EXPECT_EQ(object->getScenePartsId(), c.partId);
    }
}

TEST_F(ObjectPhysics, AnAffectedObjectFollowsItsBodyAndABodyFollowsAnObjectThatOnlyPushes) {
    ASSERT_NE(startFixture("object-bodies"), nullptr);
    rimo::Object* walker = play->findObject("Body 2");
    rimo::Object* torch = play->findObject("Body 3");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(torch, nullptr);
    const Vec2 walkerStart = play->position(walker);
    const Vec2 torchStart = play->position(torch);
    play->step(10);
    // The walker's player sits where physics put its node; its movement's fall drives the body.
    EXPECT_EQ(walker->getPlayer()->getPosition(), walker->getphysicsNode()->getPosition());
    EXPECT_GT(play->position(walker).y, walkerStart.y + 10.0f);
    // The torch stands still and its node stays on its player.
    EXPECT_EQ(play->position(torch), torchStart);
    EXPECT_EQ(torch->getphysicsNode()->getPosition(), torch->getPlayer()->getPosition());
}

TEST_F(ObjectPhysics, TheBodyLeavesWithTheObject) {
    ASSERT_NE(startFixture("object-bodies"), nullptr);
    cocos2d::RefPtr<rimo::Object> walker = play->findObject("Body 2");
    ASSERT_NE(walker, nullptr);
    cocos2d::RefPtr<cocos2d::PhysicsBody> body = bodyOf(walker);
    ASSERT_NE(body, nullptr);
    walker->removeSelf(false, false);
    play->step(2);
    EXPECT_EQ(walker->getphysicsNode(), nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(play->findObject("Body 2"), nullptr);
}

// tests/fixtures/scenes/body-landing: a physics-affected walker dropped over the left ground, whose wall
// area (26 × 18) lies 46 px below its player's position down to its lower edge. The ground's top is at
// scene y 320.
TEST_F(ObjectPhysics, AnAffectedObjectLandsOnTheTileFloorAndRestsThere) {
    ASSERT_NE(startFixture("body-landing"), nullptr);
    rimo::Object* walker = play->findObject("Body 2");
    ASSERT_NE(walker, nullptr);
    auto wallBottom = [&] {
        std::vector<rimo::Vertex4> quads;
        walker->getTimelineList(0, quads);
        const float bottom = rimo::Vertex4::getRectMerge(quads).getMinY();
        return rimo::Scene::getPositionSceneFromCocos2d(Vec2(0, bottom), walker->getSceneData()).y;
    };
    // It falls until its wall area meets the ground ...
    int landed = -1;
    for (int frame = 0; frame < 60 && landed < 0; ++frame) {
        play->step(1);
        ASSERT_LE(wallBottom(), 320.5f) << "through the floor at frame " << play->frame();
        if (walker->getTileWallBit() & 8) landed = play->frame();
    }
    ASSERT_GE(landed, 0) << "never landed";
    // ... and from the frame after, it stands still on it, frame by frame, touching the floor.
    play->step(2);
    const Vec2 rest = play->position(walker);
    EXPECT_NEAR(wallBottom(), 320.0f, 0.5f);
    for (int frame = 0; frame < 60; ++frame) {
        play->step(1);
        SCOPED_TRACE(play->frame());
        ASSERT_EQ(play->position(walker), rest);
        ASSERT_TRUE(walker->getTileWallBit() & 8);
        ASSERT_EQ(walker->getphysicsNode()->getPosition(), walker->getPlayer()->getPosition());
    }
}

// tests/fixtures/scenes/body-on-disk: a walker whose body only pushes falls through the red disk onto the
// ground, and the disk then falls onto it. The record of the touch lasts as long as the two overlap, and
// while the walker falls onto the disk it stands on it.
TEST_F(ObjectPhysics, TheTouchOfADiskLastsWhileTheyOverlap) {
    ASSERT_NE(startFixture("body-on-disk"), nullptr);
    rimo::Object* walker = play->findObject("Body 2");
    ASSERT_NE(walker, nullptr);
    cocos2d::PhysicsBody* own = walker->getphysicsNode()->getPhysicsBody();
    ASSERT_EQ(own->getShapes().size(), 1u);
    const cocos2d::PhysicsShape* box = own->getShapes().at(0);
    cocos2d::PhysicsBody* disk = nullptr;
    for (cocos2d::Ref* entry : *play->scene()->getSceneLayer(1)->getPhysicsObjectList()) {
        auto* part = static_cast<rimo::PhysicsBase*>(entry);
        if (part->getScenePartsId() == 10) disk = part->getPhysicsBody();
    }
    ASSERT_NE(disk, nullptr);
    // The red disk is 32 pixels wide.
    const float radius = 16.0f;
    // The frames of each meeting in which the two overlap.
    std::vector<int> meetings;
    bool wasOverlapping = false;
    // The world's step at the start of a frame meets the body where the last frame left it, and the disk
    // where the step takes it.
    cocos2d::Rect stepArea = wallArea(walker);
    rimo::Object::HitPhysicsObjData* lastTouch = nullptr;
    int began = 0;
    int stood = 0;
    float lastY = play->position(walker).y;
    for (int frame = 0; frame < 90; ++frame) {
        play->step(1);
        SCOPED_TRACE(play->frame());
        const cocos2d::Rect area = stepArea;
        const float d = depth(area, disk, radius);
        stepArea = wallArea(walker);
        if (d > 0.5f) {
            if (!wasOverlapping) meetings.push_back(0);
            ++meetings.back();
            EXPECT_NE(touchOf(walker, disk), nullptr) << "overlapping by " << d;
        } else if (d < -2.0f) {
            EXPECT_EQ(touchOf(walker, disk), nullptr) << "apart by " << -d;
        }
        wasOverlapping = d > 0.5f;
        // A touch begins with its normal pointing from the walker to the disk: down as the walker falls into
        // it, up when the disk lands on the walker's head (still below the walker's body position).
        rimo::Object::HitPhysicsObjData* touch = touchOf(walker, disk);
        if (touch && touch != lastTouch) {
            ++began;
            const float side = disk->getPosition().y - area.getMidY();
            EXPECT_GT(touch->getNormal().y * side, 0.0f) << "disk " << side << " above the wall area";
        }
        lastTouch = touch;
        // Falling onto the disk below, the walker stands on it: it may jump from there. Falling with nothing
        // below, it stands on nothing.
        const float fell = play->position(walker).y - lastY;
        lastY = play->position(walker).y;
        if (touch && touch->getNormal().y < 0.0f && fell > 0.0f) {
            ++stood;
            EXPECT_TRUE(walker->getMovementFlags().floor);
            EXPECT_FALSE(walker->getMovementFlags().falling);
        } else if (!touch && fell > 0.0f) {
            EXPECT_FALSE(walker->getMovementFlags().floor);
        }
        // The walk keeps one wall area of one size: the body keeps its box.
        ASSERT_EQ(own->getShapes().size(), 1u);
        EXPECT_EQ(own->getShapes().at(0), box);
    }
    // Both meetings, each overlapping over more than one frame: the walker falling through the disk, and the
    // disk falling onto the walker.
    ASSERT_EQ(meetings.size(), 2u);
    EXPECT_GE(meetings[0], 2);
    EXPECT_GE(meetings[1], 2);
    EXPECT_GE(began, 2);
    EXPECT_GE(stood, 2);
}

TEST_F(ObjectPhysics, ABodyTakesNewBoxesWhenItsWallAreaChanges) {
    ASSERT_NE(startFixture("body-on-disk"), nullptr);
    rimo::Object* walker = play->findObject("Body 2");
    ASSERT_NE(walker, nullptr);
    cocos2d::PhysicsBody* own = bodyOf(walker);
    ASSERT_NE(own, nullptr);
    const cocos2d::Rect before = wallArea(walker);
    ASSERT_GT(before.size.width, 0.0f);
    // Twice the size: the wall area grows with the walker, and so does its box.
    walker->setScale(Vec2(2.0f, 2.0f));
    play->step(1);
    const cocos2d::Rect after = wallArea(walker);
    ASSERT_NEAR(after.size.width, 2.0f * before.size.width, 0.01f);
    ASSERT_EQ(own->getShapes().size(), 1u);
    auto* box = dynamic_cast<cocos2d::PhysicsShapeBox*>(own->getShapes().at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->getSize().width, after.size.width, 0.01f);
    EXPECT_NEAR(box->getSize().height, after.size.height, 0.01f);
    // The box lies on the wall area around the body's node (the world takes the node's place at its step).
    const Vec2 centre = walker->getphysicsNode()->getPosition() + box->getOffset();
    EXPECT_NEAR(centre.x, after.getMidX(), 0.01f);
    EXPECT_NEAR(centre.y, after.getMidY(), 0.01f);
    // The layer's masks stay with the new box.
    EXPECT_EQ(own->getCategoryBitmask(), 1);
    EXPECT_EQ(own->getCollisionBitmask(), 1);
}
