// The object's move against the physics parts it touches: it stands on those below it and pushes those
// it moves into, by its move less the part's velocity, scaled by the part's density and the two masses.
#include <gtest/gtest.h>

#include "MovementTestHost.h"
#include "engine/physics/PhysicsTestWorld.h"

using cocos2d::PhysicsBody;
using cocos2d::Vec2;

namespace {

// A 10 × 10 box with its own mass and a shape of the given density that adds none, its centre offset from
// the body's position.
PhysicsBody* box(rimo_test::PhysicsTestWorld& t, const Vec2& at, float mass, float density, float rotation = 0,
                 const Vec2& offset = Vec2::ZERO) {
    PhysicsBody* body = PhysicsBody::create(mass, 100.0f);
    body->addShape(cocos2d::PhysicsShapeBox::create(cocos2d::Size(10, 10), cocos2d::PhysicsMaterial(density, 0, 0.5f),
                                                    offset),
                   false);
    body->setRotation(rotation);
    return t.add(body, at);
}

TEST(ObjectMovementPhysics, StandsOnPartsBelowAndPushesThoseItMovesInto) {
    struct Case {
        const char* what;
        Vec2 at;         // the part, from the object at (0, 0)
        Vec2 normal;     // from the object to the part, as the contact record gives it
        float rotation;  // the part's
        bool stands;
        bool pushed;
        Vec2 ownBox;     // the object's wall box, from its body's position
    };
    const Case cases[] = {
        {"below", Vec2(0, -10), Vec2(0, -1), 0, true, true, Vec2::ZERO},
        {"below, turned a quarter", Vec2(0, -10), Vec2(0, -1), 90, true, true, Vec2::ZERO},
        {"above", Vec2(0, 10), Vec2(0, 1), 0, false, false, Vec2::ZERO},
        {"beside, not moved into", Vec2(10, 0), Vec2(1, 0), 0, false, false, Vec2::ZERO},
        // A part resting on a wall box that lies well below the body's position is still above the object.
        {"on a box below the body", Vec2(0, -20), Vec2(0, 1), 0, false, false, Vec2(0, -30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rimo_test::PhysicsTestWorld t(Vec2::ZERO);
        rimo::test::TestMovementHost host;
        host.physicsBody = box(t, Vec2::ZERO, 1.0f, 1.0f, 0, c.ownBox);
        PhysicsBody* part = box(t, c.at, 3.0f, 2.0f, c.rotation);
        host.touches.push_back({c.normal, part});
        host.makeMovement();
        host.flags.falling = true;
        host.step();
        // The object falls (no input): its move is its gravity step.
        const Vec2 s(host.movement->getMoveX(), host.movement->getMoveY());
        ASSERT_LT(s.y, 0.0f);
        EXPECT_EQ(host.flags.floor, c.stands);
        EXPECT_EQ(host.flags.falling, !c.stands);
        // Impulse s · 2 · (3 · 1 / 4) on a mass of 3.
        const Vec2 expected = c.pushed ? s * 2.0f * 0.75f / 3.0f : Vec2::ZERO;
        EXPECT_NEAR(part->getVelocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(part->getVelocity().y, expected.y, 1e-4f);
        EXPECT_EQ(host.physicsBody->getVelocity(), Vec2::ZERO);
    }
}

TEST(ObjectMovementPhysics, APartMovingAlongAlreadyIsPushedOnlyByTheDifference) {
    rimo_test::PhysicsTestWorld t(Vec2::ZERO);
    rimo::test::TestMovementHost host;
    host.physicsBody = box(t, Vec2::ZERO, 1.0f, 1.0f);
    PhysicsBody* part = box(t, Vec2(0, -10), 1.0f, 1.0f);
    host.touches.push_back({Vec2(0, -1), part});
    host.makeMovement();
    host.step();
    const float s = host.movement->getMoveY();
    part->setVelocity(Vec2(0, s));
    host.step();
    // The second frame's move is the first one's plus another gravity step: only that is added, halved.
    const float s2 = host.movement->getMoveY();
    EXPECT_NEAR(part->getVelocity().y, s + (s2 - s) * 0.5f, 1e-4f);
}

// Without a body of its own the object touches nothing.
TEST(ObjectMovementPhysics, NoBodyNoPush) {
    rimo_test::PhysicsTestWorld t(Vec2::ZERO);
    rimo::test::TestMovementHost host;
    PhysicsBody* part = box(t, Vec2(0, -10), 1.0f, 1.0f);
    host.touches.push_back({Vec2(0, -1), part});
    host.makeMovement();
    host.flags.falling = true;
    host.step();
    EXPECT_FALSE(host.flags.floor);
    EXPECT_EQ(part->getVelocity(), Vec2::ZERO);
}

} // namespace
