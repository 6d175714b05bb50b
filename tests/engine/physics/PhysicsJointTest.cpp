// Joints: what each one holds, when it is built and destroyed, and bodies that cannot move.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/AutoreleasePool.h"
#include "engine/physics/PhysicsTestWorld.h"

using namespace cocos2d;
using rimo_test::PhysicsTestWorld;

namespace {

PhysicsBody* anchor(PhysicsTestWorld& t, const Vec2& at) {
    PhysicsBody* body = PhysicsBody::create();
    body->addShape(PhysicsShapeBox::create(Size(2, 2)));
    body->setDynamic(false);
    return t.add(body, at);
}

TEST(PhysicsJoint, PinKeepsTheDistanceToItsPivot) {
    PhysicsTestWorld t;
    PhysicsBody* fixed = anchor(t, Vec2(0, 0));
    PhysicsBody* bob = t.ball(Vec2(50, 0));
    t.world->addJoint(PhysicsJointPin::construct(fixed, bob, Vec2(0, 0)));
    float lowest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        t.world->step(1.0f / 60.0f);
        EXPECT_NEAR(bob->getPosition().getDistance(Vec2::ZERO), 50.0f, 0.5f) << "step " << i;
        lowest = std::min(lowest, bob->getPosition().y);
    }
    EXPECT_LT(lowest, -45.0f); // it swung down
}

TEST(PhysicsJoint, PinWithTwoAnchorsJoinsThoseBodyPoints) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* a = t.box(Vec2(0, 0), Size(10, 10));
    PhysicsBody* b = t.box(Vec2(30, 0), Size(10, 10));
    t.world->addJoint(PhysicsJointPin::construct(a, b, Vec2(5, 0), Vec2(-5, 0)));
    t.steps(120);
    EXPECT_NEAR(a->local2World(Vec2(5, 0)).getDistance(b->local2World(Vec2(-5, 0))), 0.0f, 0.1f);
}

TEST(PhysicsJoint, SpringOscillatesTowardsItsRestLength) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* fixed = anchor(t, Vec2(0, 0));
    PhysicsBody* weight = t.add(PhysicsBody::create(1.0f, 1.0f), Vec2(100, 0));
    PhysicsJointSpring* spring =
        PhysicsJointSpring::construct(fixed, weight, Vec2::ZERO, Vec2::ZERO, 20.0f, 1.0f);
    spring->setRestLength(50.0f);
    t.world->addJoint(spring);
    float shortest = 100.0f;
    for (int i = 0; i < 120; ++i) {
        t.world->step(1.0f / 60.0f);
        shortest = std::min(shortest, weight->getPosition().x);
    }
    EXPECT_LT(shortest, 45.0f); // overshot the rest length: it oscillates
    t.steps(1200);
    EXPECT_NEAR(weight->getPosition().x, 50.0f, 1.0f);
    EXPECT_NEAR(spring->getRestLength(), 50.0f, 0.0f);
}

TEST(PhysicsJoint, SpringRestLengthDefaultsToTheBuiltDistance) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* fixed = anchor(t, Vec2(0, 0));
    PhysicsBody* weight = t.add(PhysicsBody::create(1.0f, 1.0f), Vec2(30, 40));
    PhysicsJointSpring* spring =
        PhysicsJointSpring::construct(fixed, weight, Vec2::ZERO, Vec2::ZERO, 20.0f, 1.0f);
    t.world->addJoint(spring);
    t.steps(60);
    EXPECT_NEAR(spring->getRestLength(), 50.0f, 1e-4f);
    EXPECT_NEAR(weight->getPosition().x, 30.0f, 1e-3f);
}

TEST(PhysicsJoint, LimitKeepsTheDistanceWithinItsRange) {
    PhysicsTestWorld t;
    PhysicsBody* fixed = anchor(t, Vec2(0, 0));
    PhysicsBody* bob = t.ball(Vec2(0, -10));
    t.world->addJoint(PhysicsJointLimit::construct(fixed, bob, Vec2::ZERO, Vec2::ZERO, 0.0f, 30.0f));
    t.steps(120);
    EXPECT_NEAR(bob->getPosition().y, -30.0f, 0.5f);
}

TEST(PhysicsJoint, GrooveLetsTheAnchorSlideAlongIt) {
    PhysicsTestWorld t(Vec2(0, -100));
    PhysicsBody* rail = anchor(t, Vec2(0, 0));
    PhysicsBody* bead = t.ball(Vec2(0, -10));
    bead->setVelocity(Vec2(20, 0));
    t.world->addJoint(PhysicsJointGroove::construct(rail, bead, Vec2(0, -10), Vec2(0, -40), Vec2::ZERO));
    t.steps(60);
    // Gravity slides it down the groove to its end, never sideways.
    EXPECT_NEAR(bead->getPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(bead->getPosition().y, -40.0f, 0.5f);
}

// Welded at a point, two bodies keep the angle they had; unlike the plain weld, nothing jumps when
// the joint is built.
TEST(PhysicsJoint, Fixed2KeepsTheRelativeRotationWithoutMovingTheBodies) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* a = t.box(Vec2(0, 0), Size(20, 10));
    PhysicsBody* b = t.box(Vec2(30, 5), Size(20, 10));
    a->setRotation(30.0f);
    b->setRotation(-15.0f);
    t.world->addJoint(PhysicsJointFixed2::construct(a, b, Vec2(15, 2)));
    t.world->step(1.0f / 60.0f);
    EXPECT_NEAR(b->getPosition().x, 30.0f, 1e-3f);
    EXPECT_NEAR(b->getPosition().y, 5.0f, 1e-3f);
    EXPECT_NEAR(a->getRotation(), 30.0f, 1e-3f);

    // A sudden kick bends the weld for a few steps; then it holds again.
    a->applyImpulse(Vec2(0, 4000), Vec2(10, 0));
    b->applyImpulse(Vec2(100, 0));
    Vec2 pinOnA = a->world2Local(Vec2(15, 2));
    Vec2 pinOnB = b->world2Local(Vec2(15, 2));
    float worst = 0.0f;
    for (int i = 0; i < 120; ++i) {
        t.world->step(1.0f / 60.0f);
        float relative = b->getRotation() - a->getRotation();
        worst = std::max(worst, std::abs(relative + 45.0f));
        if (i >= 60) {
            EXPECT_NEAR(relative, -45.0f, 0.1f) << "step " << i;
            EXPECT_NEAR(a->local2World(pinOnA).getDistance(b->local2World(pinOnB)), 0.0f, 0.1f);
        }
    }
    EXPECT_LT(worst, 6.0f);
    EXPECT_GT(std::abs(a->getRotation() - 30.0f), 5.0f); // the pair did turn
}

TEST(PhysicsJoint, FixedMovesBothBodiesToTheAnchor) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* a = t.box(Vec2(0, 0), Size(20, 10));
    PhysicsBody* b = t.box(Vec2(30, 5), Size(20, 10));
    a->setRotation(30.0f);
    t.world->addJoint(PhysicsJointFixed::construct(a, b, Vec2(10, 10)));
    t.world->step(1.0f / 60.0f);
    EXPECT_NEAR(a->getPosition().getDistance(Vec2(10, 10)), 0.0f, 1e-3f);
    EXPECT_NEAR(b->getPosition().getDistance(Vec2(10, 10)), 0.0f, 1e-3f);
    EXPECT_NEAR(a->getRotation(), 0.0f, 1e-3f);
}

TEST(PhysicsJoint, DestroyedWhenABodyLeaves) {
    PhysicsTestWorld t;
    PhysicsBody* a = t.box(Vec2(0, 0), Size(10, 10));
    PhysicsBody* b = t.box(Vec2(20, 0), Size(10, 10));
    PhysicsBody* c = t.box(Vec2(40, 0), Size(10, 10));
    PhysicsJointPin* ab = PhysicsJointPin::construct(a, b, Vec2(10, 0));
    PhysicsJointSpring* bc = PhysicsJointSpring::construct(b, c, Vec2::ZERO, Vec2::ZERO, 10.0f, 1.0f);
    t.world->addJoint(ab);
    t.world->addJoint(bc);
    t.steps(2);
    EXPECT_EQ(b->getJoints().size(), 2u);

    t.world->removeBody(a);
    EXPECT_TRUE(ab->isDestroyed());
    EXPECT_FALSE(bc->isDestroyed());
    EXPECT_EQ(ab->getWorld(), nullptr);
    EXPECT_EQ(b->getJoints(), std::vector<PhysicsJoint*>{bc});
    EXPECT_EQ(t.world->getAllJoints(), std::vector<PhysicsJoint*>{bc});
    t.steps(2);

    // A joint taken out without destroying it can be added again.
    bc->retain();
    t.world->removeJoint(bc, false);
    EXPECT_FALSE(bc->isDestroyed());
    t.world->addJoint(bc);
    t.steps(2);
    EXPECT_EQ(c->getJoints(), std::vector<PhysicsJoint*>{bc});
    bc->release();
}

TEST(PhysicsJoint, BuiltOnlyOnceBothBodiesAreInTheWorld) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* a = t.box(Vec2(0, 0), Size(10, 10));
    PhysicsBody* late = PhysicsBody::createBox(Size(10, 10));
    late->setPosition(Vec2(20, 0));
    t.world->addJoint(PhysicsJointPin::construct(a, late, Vec2(10, 0)));
    a->setVelocity(Vec2(0, 30));
    t.steps(10); // the joint waits; a moves alone
    EXPECT_NEAR(a->getPosition().y, 5.0f, 1e-3f);
    t.world->addBody(late);
    t.steps(60);
    EXPECT_GT(late->getPosition().y, 1.0f); // now pulled along
}

// Joints between bodies that cannot move would have no solution; they wait until one can.
TEST(PhysicsJoint, JointsBetweenImmovableBodiesWait) {
    PhysicsTestWorld t;
    PhysicsBody* wall = anchor(t, Vec2(0, 0));
    PhysicsBody* other = anchor(t, Vec2(20, 0));
    PhysicsBody* heavy = t.box(Vec2(40, 0), Size(10, 10));
    heavy->setMass(PHYSICS_INFINITY);
    PhysicsBody* stiff = t.box(Vec2(-40, 0), Size(10, 10));
    stiff->setRotationEnable(false);
    t.world->addJoint(PhysicsJointFixed2::construct(wall, other, Vec2(10, 0)));
    t.world->addJoint(PhysicsJointFixed2::construct(wall, heavy, Vec2(20, 0)));
    t.world->addJoint(PhysicsJointFixed2::construct(wall, stiff, Vec2(-20, 0)));
    t.steps(30);
    EXPECT_NEAR(stiff->getPosition().y, 0.0f, 0.5f); // the pin part still holds it

    other->setDynamic(true);
    other->setMass(1.0f);
    t.steps(30);
    EXPECT_NEAR(other->getPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(other->getRotation(), 0.0f, 0.5f);
}

// A body made immovable after its joint was built: the joint waits again, and holds once it can move.
TEST(PhysicsJoint, JointWaitsWhileItsBodyIsImmovable) {
    struct Case {
        const char* name;
        void (*freeze)(PhysicsBody*);
        void (*thaw)(PhysicsBody*);
    };
    const Case cases[] = {
        {"infinite mass", [](PhysicsBody* b) { b->setMass(PHYSICS_INFINITY); },
         [](PhysicsBody* b) { b->setMass(1.0f); }},
        {"static", [](PhysicsBody* b) { b->setDynamic(false); }, [](PhysicsBody* b) { b->setDynamic(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld t;
        PhysicsBody* wall = anchor(t, Vec2(0, 0));
        PhysicsBody* bob = t.ball(Vec2(50, 0));
        t.world->addJoint(PhysicsJointFixed2::construct(wall, bob, Vec2(0, 0)));
        t.steps(5);
        Vec2 welded = bob->getPosition();
        c.freeze(bob);
        bob->setPosition(Vec2(50, 20));
        t.steps(30);
        EXPECT_EQ(bob->getPosition(), Vec2(50, 20));
        c.thaw(bob);
        t.steps(120);
        // The weld takes it back to where it was built, against gravity.
        EXPECT_NEAR(bob->getPosition().getDistance(welded), 0.0f, 0.5f);
    }
}

TEST(PhysicsJoint, ConstructRefusesBadArguments) {
    PhysicsBody* a = PhysicsBody::create();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(PhysicsJointPin::construct(a, a, Vec2::ZERO), nullptr);
    EXPECT_EQ(PhysicsJointPin::construct(a, nullptr, Vec2::ZERO), nullptr);
    EXPECT_EQ(PhysicsJointLimit::construct(a, PhysicsBody::create(), Vec2::ZERO, Vec2::ZERO, 5.0f, 1.0f),
              nullptr);
    EXPECT_EQ(PhysicsJointPin::construct(a, PhysicsBody::create(), Vec2(nan, 0)), nullptr);
}

} // namespace

namespace {

// A disabled body keeps its world and joints but stands still and collides with nothing; its joints hold
// nothing meanwhile, and all of it comes back when it is enabled again.
TEST(PhysicsJoint, DisabledBodyLeavesTheSimulationAndComesBack) {
    PhysicsTestWorld t;
    t.staticEdge(Vec2(-100, 0), Vec2(100, 0));
    PhysicsBody* fixed = anchor(t, Vec2(0, 100));
    PhysicsBody* bob = t.ball(Vec2(0, 50));
    PhysicsJoint* pin = PhysicsJointPin::construct(fixed, bob, Vec2(0, 100));
    t.world->addJoint(pin);
    PhysicsBody* held = t.ball(Vec2(40, 20));
    PhysicsBody* faller = t.ball(Vec2(40, 60));
    t.steps(1);
    fixed->setEnabled(false);
    held->setEnabled(false);
    t.steps(120);
    EXPECT_FALSE(held->isEnabled());
    EXPECT_EQ(held->getWorld(), t.world.get());
    EXPECT_EQ(held->getPosition(), Vec2(40, 20));
    // The faller went through the held ball to the ground, and the bob fell off its pin.
    EXPECT_NEAR(faller->getPosition().y, 6.0f, 0.5f);
    EXPECT_NEAR(bob->getPosition().y, 6.0f, 0.5f);
    EXPECT_EQ(fixed->getJoints().size(), 1u);

    held->setEnabled(true);
    fixed->setEnabled(true);
    t.steps(10);
    EXPECT_LT(held->getPosition().y, 20.0f);
    // The pin holds again: it pulls the bob back up towards 50 from the pivot.
    t.steps(120);
    EXPECT_NEAR(bob->getPosition().getDistance(Vec2(0, 100)), 50.0f, 1.0f);
}

// A world lives as long as its canvas, through any number of scenes: a joint destroyed in it (taken out, or
// one of its bodies gone with its scene) stays readable until the frame ends, then lets go of its bodies.
TEST(PhysicsJoint, DestroyedJointsLetGoOfTheirBodiesWhenTheFrameEnds) {
    enum class Ending { RemovedAndDestroyed, BodyLeft };
    for (Ending ending : {Ending::RemovedAndDestroyed, Ending::BodyLeft}) {
        SCOPED_TRACE(ending == Ending::BodyLeft ? "a body left" : "removed and destroyed");
        PhysicsTestWorld t;
        PhysicsBody* a = t.box(Vec2(0, 0), Size(10, 10));
        PhysicsBody* b = t.box(Vec2(20, 0), Size(10, 10));
        a->retain(); // it leaves the world and comes back
        PoolManager::getInstance()->getCurrentPool()->clear();
        const unsigned int heldB = b->getReferenceCount();
        for (int scene = 0; scene < 3; ++scene) {
            PhysicsJointPin* joint = PhysicsJointPin::construct(a, b, Vec2(10, 0));
            t.world->addJoint(joint);
            t.steps(2);
            if (ending == Ending::BodyLeft) {
                t.world->removeBody(a);
            } else {
                t.world->removeJoint(joint, true);
            }
            EXPECT_TRUE(joint->isDestroyed());
            t.steps(1);
            PoolManager::getInstance()->getCurrentPool()->clear();
            EXPECT_EQ(b->getReferenceCount(), heldB) << "scene " << scene;
            if (ending == Ending::BodyLeft) t.world->addBody(a);
        }
        a->release();
    }
}

// However a joint ends within a frame (in a contact callback while the world steps, twice over, or with one
// of its bodies leaving in the same frame, either order), the world goes on, the joint can be read until the
// frame ends, and then its bodies are let go of.
TEST(PhysicsJoint, AJointEndedAnyWayInAFrameStaysReadableUntilTheFrameEnds) {
    enum class Way { InContactCallback, Twice, JointThenBody, BodyThenJoint, BodyInContactCallback };
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::InContactCallback, "removed in a contact callback"},
                {Way::Twice, "removed twice"},
                {Way::JointThenBody, "removed, then a body left"},
                {Way::BodyThenJoint, "a body left, then removed"},
                {Way::BodyInContactCallback, "removed and a body left in a contact callback"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        PhysicsTestWorld t;
        PhysicsTestWorld::Drop drop = t.reportingDrop();
        PhysicsBody* weight = t.box(Vec2(40, 40), Size(10, 10));
        drop.ball->retain();
        weight->retain();
        PoolManager::getInstance()->getCurrentPool()->clear();
        const unsigned int heldWeight = weight->getReferenceCount();
        PhysicsJointPin* joint = PhysicsJointPin::construct(drop.ball, weight, Vec2(20, 20));
        t.world->addJoint(joint);
        PoolManager::getInstance()->getCurrentPool()->clear();
        bool ended = false;
        auto end = [&] {
            if (ended) return;
            ended = true;
            if (w.way == Way::BodyThenJoint) t.world->removeBody(drop.ball);
            t.world->removeJoint(joint, true);
            if (w.way == Way::Twice) t.world->removeJoint(joint, true);
            if (w.way == Way::JointThenBody || w.way == Way::BodyInContactCallback) t.world->removeBody(drop.ball);
        };
        const bool inCallback = w.way == Way::InContactCallback || w.way == Way::BodyInContactCallback;
        t.listener->onContactBegin = [&](PhysicsContact&) {
            if (inCallback) end();
            return true;
        };
        if (!inCallback) {
            t.steps(1);
            end();
        }
        for (int i = 0; i < 120 && !ended; ++i)
            t.steps(1);
        ASSERT_TRUE(ended);
        t.steps(2);
        // Still the frame it ended in: readable.
        EXPECT_TRUE(joint->isDestroyed());
        EXPECT_EQ(joint->getWorld(), nullptr);
        EXPECT_EQ(joint->getBodyA(), drop.ball);
        EXPECT_TRUE(weight->getJoints().empty());
        PoolManager::getInstance()->getCurrentPool()->clear();
        t.steps(2);
        EXPECT_EQ(weight->getReferenceCount(), heldWeight);
        drop.ball->release();
        weight->release();
    }
}

} // namespace
