// Stepping, forces, ray casts and changes made from inside contact callbacks.
#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/physics/PhysicsTestWorld.h"

using namespace cocos2d;
using rimo_test::PhysicsTestWorld;

namespace {

// Steps small worlds by a known time and compares the result with numbers worked out by hand. Most
// of the set-up comes from PhysicsTestWorld, whose begin callback several tests replace with one
// that changes the world in the middle of a step. The world is locked then, so such changes wait
// for the step's end, and the checks follow once steps() has returned. Bodies come from the
// autorelease pool, so a test that needs one beyond the world's or the pool's hold retains it.
TEST(PhysicsWorld, FallingBodiesComeToRestOnAStaticEdge) {
    PhysicsTestWorld t;
    t.staticEdge(Vec2(-100, 0), Vec2(100, 0));
    PhysicsBody* ball = t.ball(Vec2(-20, 40), 5.0f);
    PhysicsBody* box = t.box(Vec2(20, 60), Size(10, 10));
    // Four seconds leave time to settle: the box, with the longer drop of 54 units, lands after
    // about one.
    t.steps(240);
    // Resting on the edge's rounded border of 1.
    for (PhysicsBody* body : {ball, box}) {
        EXPECT_NEAR(body->getPosition().y, 6.0f, 0.2f);
        EXPECT_LT(body->getVelocity().length(), 1.0f);
    }
    EXPECT_NEAR(ball->getPosition().x, -20.0f, 0.5f);
    EXPECT_NEAR(box->getRotation(), 0.0f, 1.0f);
}

// Both step lengths are too short to simulate, so the ball hangs where it was put in spite of
// gravity. FirstSpaceKeepsStandardOutputClean runs this test by its name in a child process, so a
// new name has to be carried over there.
TEST(PhysicsWorld, TinyStepSimulatesNothing) {
    PhysicsTestWorld t;
    PhysicsBody* ball = t.ball(Vec2(0, 40));
    t.world->step(0.0f);
    t.world->step(1e-9f);
    EXPECT_EQ(ball->getPosition(), Vec2(0, 40));
    EXPECT_EQ(ball->getVelocity(), Vec2::ZERO);
}

TEST(PhysicsWorld, ForcesAndTorqueLastOneStep) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* body = t.add(PhysicsBody::create(2.0f, 10.0f), Vec2::ZERO);
    body->applyForce(Vec2(120, 0));
    body->applyTorque(30.0f);
    t.world->step(0.5f);
    // Force over mass times time: 120 / 2 * 0.5 = 30. In the same way the torque gives 30 / 10 *
    // 0.5 = 1.5.
    EXPECT_NEAR(body->getVelocity().x, 120.0f / 2.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(body->getAngularVelocity(), 30.0f / 10.0f * 0.5f, 1e-3f);
    // The same speeds after a second step show that force and torque were dropped with the first;
    // had they stayed, the values would be 60 and 3.
    t.world->step(0.5f);
    EXPECT_NEAR(body->getVelocity().x, 30.0f, 1e-3f);
    EXPECT_NEAR(body->getAngularVelocity(), 1.5f, 1e-3f);

    body->applyForce(Vec2(120, 0));
    // Takes back a force that no step has used yet, so the speed stays at 30.
    body->resetForces();
    t.world->step(0.5f);
    EXPECT_NEAR(body->getVelocity().x, 30.0f, 1e-3f);
}

TEST(PhysicsWorld, ImpulseAndForceOffsetsAreInTheBodysAxes) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* body = t.add(PhysicsBody::create(1.0f, 100.0f), Vec2::ZERO);
    body->setRotation(-90.0f); // turned a quarter counter-clockwise: local x is world y
    // Both arguments are in the body's axes. The impulse (10, 0) points along world +y after the
    // turn, and with mass 1 it gives a speed of 10.
    body->applyImpulse(Vec2(10, 0), Vec2(0, 5));
    EXPECT_NEAR(body->getVelocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body->getVelocity().y, 10.0f, 1e-4f);
    // Pushing local +x at local +y turns the body clockwise: r x j = (0,5) x (10,0) = -50.
    EXPECT_NEAR(body->getAngularVelocity(), -50.0f / 100.0f, 1e-4f);
}

TEST(PhysicsWorld, VelocityLimitsAndGravitySwitch) {
    PhysicsTestWorld t(Vec2(0, -1000));
    PhysicsBody* limited = t.add(PhysicsBody::create(1.0f, 1.0f), Vec2(0, 0));
    limited->setVelocityLimit(50.0f);
    limited->setAngularVelocityLimit(1.0f);
    // One step of this torque on a moment of 1 would give 1000 / 60, about 16.7, far over the
    // limit of 1.
    limited->applyTorque(1000.0f);
    PhysicsBody* floating = t.add(PhysicsBody::create(1.0f, 1.0f), Vec2(100, 0));
    floating->setGravityEnable(false);
    t.steps(30);
    // Half a second at gravity 1000 would reach 500 without the limit.
    EXPECT_NEAR(limited->getVelocity().length(), 50.0f, 1e-3f);
    EXPECT_NEAR(limited->getAngularVelocity(), 1.0f, 1e-5f);
    EXPECT_EQ(floating->getPosition(), Vec2(100, 0));
}

// A rule given to a body that has been moving without one holds from the next step, and one taken away
// again lets the body move as a body without it does, to the bit.
TEST(PhysicsWorld, VelocityRulesTakeHoldAndLetGoOnAMovingBody) {
    // One rule with the way to set it, to take it away again and to tell that it works. The
    // members are plain function pointers, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* name;
        void (*set)(PhysicsBody*);
        void (*clear)(PhysicsBody*);
        // Whether the ruled body's velocity after a second of the rule keeps it.
        bool (*holds)(const PhysicsBody& ruled, const PhysicsBody& plain);
    };
    // Each clear puts back the value that means no rule: gravity on, damping 0 or an infinite
    // limit. The bounds in holds leave room: with gravity off, for example, the plain body gains
    // 100 of fall speed in the 60 steps, and 50 is asked for.
    const Case cases[] = {
        {"gravity off", [](PhysicsBody* b) { b->setGravityEnable(false); },
         [](PhysicsBody* b) { b->setGravityEnable(true); },
         [](const PhysicsBody& r, const PhysicsBody& p) { return r.getVelocity().y > p.getVelocity().y + 50.0f; }},
        {"linear damping", [](PhysicsBody* b) { b->setLinearDamping(2.0f); },
         [](PhysicsBody* b) { b->setLinearDamping(0.0f); },
         [](const PhysicsBody& r, const PhysicsBody& p) { return r.getVelocity().length() < p.getVelocity().length() * 0.5f; }},
        {"angular damping", [](PhysicsBody* b) { b->setAngularDamping(2.0f); },
         [](PhysicsBody* b) { b->setAngularDamping(0.0f); },
         [](const PhysicsBody& r, const PhysicsBody& p) { return r.getAngularVelocity() < p.getAngularVelocity() * 0.5f; }},
        {"velocity limit", [](PhysicsBody* b) { b->setVelocityLimit(20.0f); },
         [](PhysicsBody* b) { b->setVelocityLimit(PHYSICS_INFINITY); },
         [](const PhysicsBody& r, const PhysicsBody&) { return r.getVelocity().length() <= 20.0f + 1e-3f; }},
        {"angular velocity limit", [](PhysicsBody* b) { b->setAngularVelocityLimit(0.5f); },
         [](PhysicsBody* b) { b->setAngularVelocityLimit(PHYSICS_INFINITY); },
         [](const PhysicsBody& r, const PhysicsBody&) { return r.getAngularVelocity() <= 0.5f + 1e-5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld t;
        // The two bodies have no shapes, so they can share a place without colliding, and the rule
        // is the only difference between them.
        PhysicsBody* ruled = t.add(PhysicsBody::create(1.0f, 1.0f), Vec2(0, 0));
        PhysicsBody* plain = t.add(PhysicsBody::create(1.0f, 1.0f), Vec2(0, 0));
        for (PhysicsBody* b : {ruled, plain}) {
            b->setVelocity(Vec2(30, 0));
            b->setAngularVelocity(2.0f);
        }
        // Both move freely first, so that the rule meets a body already in motion.
        t.steps(10);
        c.set(ruled);
        t.steps(60);
        EXPECT_TRUE(c.holds(*ruled, *plain)) << "velocity " << ruled->getVelocity().x << ", "
                                             << ruled->getVelocity().y << "; angular "
                                             << ruled->getAngularVelocity();
        c.clear(ruled);
        // From the same native state, the two move alike again.
        cpBody* r = ruled->getCPBody();
        cpBody* p = plain->getCPBody();
        // Copied through Chipmunk's own functions, so that no conversion in the wrapper can round
        // a value; the exact comparison below depends on it.
        cpBodySetPosition(r, cpBodyGetPosition(p));
        cpBodySetAngle(r, cpBodyGetAngle(p));
        cpBodySetVelocity(r, cpBodyGetVelocity(p));
        cpBodySetAngularVelocity(r, cpBodyGetAngularVelocity(p));
        t.steps(30);
        // Equality without a tolerance: a rule that still had the slightest effect would show
        // within these 30 steps.
        for (auto get : {cpBodyGetPosition, cpBodyGetVelocity}) {
            EXPECT_EQ(get(r).x, get(p).x);
            EXPECT_EQ(get(r).y, get(p).y);
        }
        EXPECT_EQ(cpBodyGetAngle(r), cpBodyGetAngle(p));
        EXPECT_EQ(cpBodyGetAngularVelocity(r), cpBodyGetAngularVelocity(p));
    }
}

TEST(PhysicsWorld, RayCastReportsNearestFirstAndStopsOnFalse) {
    PhysicsTestWorld t(Vec2::ZERO);
    // Added out of order along the ray.
    PhysicsBody* far = t.box(Vec2(60, 0), Size(10, 10));
    // The boxes go in as far, near, middle, so an order of insertion cannot pass for the order
    // along the ray.
    PhysicsBody* near = t.box(Vec2(20, 0), Size(10, 10));
    PhysicsBody* middle = t.box(Vec2(40, 0), Size(10, 10));
    std::vector<PhysicsBody*> hits;
    std::vector<float> fractions;
    // Only its address matters: the callback must get back the same pointer that was given to
    // rayCast.
    int token = 7;
    auto record = [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void* data) {
        EXPECT_EQ(data, &token);
        hits.push_back(info.shape->getBody());
        fractions.push_back(info.fraction);
        // Asks for the next hit; false, as in the second cast, ends the cast.
        return true;
    };
    t.world->rayCast(record, Vec2(0, 0), Vec2(100, 0), &token);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], near);
    EXPECT_EQ(hits[1], middle);
    EXPECT_EQ(hits[2], far);
    // The near box is centred at 20 with a half width of 5, so the ray enters at 15, which is 0.15
    // of its length of 100.
    EXPECT_NEAR(fractions[0], 0.15f, 1e-4f);

    hits.clear();
    t.world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void*) {
            hits.push_back(info.shape->getBody());
            EXPECT_NEAR(info.contact.x, 15.0f, 1e-3f);
            // The normal points out of the face that was hit, back towards the start of the ray.
            EXPECT_NEAR(info.normal.x, -1.0f, 1e-4f);
            return false;
        },
        Vec2(0, 0), Vec2(100, 0), nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], near);
}

TEST(PhysicsWorld, RayCastSkipsShapesRemovedByAnEarlierHit) {
    PhysicsTestWorld t(Vec2::ZERO);
    PhysicsBody* near = t.box(Vec2(20, 0), Size(10, 10));
    PhysicsBody* far = t.box(Vec2(40, 0), Size(10, 10));
    std::vector<PhysicsBody*> hits;
    t.world->rayCast(
        [&](PhysicsWorld& world, const PhysicsRayCastInfo& info, void*) {
            hits.push_back(info.shape->getBody());
            // The far box lies on the same ray and would be the next hit. The pool still holds it,
            // so removing it from the world leaves the pointer valid.
            world.removeBody(far);
            return true;
        },
        Vec2(0, 0), Vec2(100, 0), nullptr);
    EXPECT_EQ(hits, std::vector<PhysicsBody*>{near});
}

// Removing or adding bodies while the world steps waits for the step's end.
TEST(PhysicsWorld, BodiesRemovedAndAddedInsideACallback) {
    PhysicsTestWorld t;
    PhysicsBody* ball = t.reportingDrop().ball;
    PhysicsBody* newcomer = PhysicsBody::createCircle(3.0f);
    // The newcomer belongs to no world until the callback runs, so the test holds its own
    // reference to the end.
    newcomer->retain();
    PhysicsBody* partner = t.ball(Vec2(50, 50));
    // The range from 0 to 1000 is too wide to pull at either body. The joint is there to be
    // destroyed when the ball leaves.
    PhysicsJointLimit* slack =
        PhysicsJointLimit::construct(ball, partner, Vec2::ZERO, Vec2::ZERO, 0.0f, 1000.0f);
    t.world->addJoint(slack);
    // Replaces the recording callback, so the count is kept here; separations are still counted by
    // the one PhysicsTestWorld installed.
    t.listener->onContactBegin = [&](PhysicsContact& c) {
        ++t.log.begin;
        EXPECT_TRUE(c.getWorld()->isLocked());
        c.getWorld()->removeBody(ball);
        c.getWorld()->removeBody(ball); // twice is harmless
        c.getWorld()->addBody(newcomer);
        return true;
    };
    t.steps(60);
    EXPECT_EQ(t.log.begin, 1);
    // The end of the contact is reported once, even though it comes from a removal and not from
    // the bodies moving apart.
    EXPECT_EQ(t.log.separate, 1);
    EXPECT_EQ(ball->getWorld(), nullptr);
    EXPECT_TRUE(slack->isDestroyed());
    EXPECT_TRUE(partner->getJoints().empty());
    EXPECT_EQ(newcomer->getWorld(), t.world.get());
    EXPECT_FALSE(t.world->getAllBodies().contains(ball));
    EXPECT_TRUE(t.world->getAllBodies().contains(newcomer));
    // Gone from the simulation: a ray finds only what is left.
    int found = 0;
    // Straight down through x = 0, where the ball touched the ground. The ground edge is still
    // there to be hit, so an empty result would mean that the cast itself failed.
    t.world->rayCast(
        [&](PhysicsWorld&, const PhysicsRayCastInfo& info, void*) {
            EXPECT_NE(info.shape->getBody(), ball);
            ++found;
            return true;
        },
        Vec2(0, 100), Vec2(0, -100), nullptr);
    EXPECT_GT(found, 0);
    newcomer->release();
}

TEST(PhysicsWorld, ShapesChangedInsideACallbackWaitForTheStepEnd) {
    PhysicsTestWorld t;
    PhysicsBody* ball = t.reportingDrop().ball;
    t.listener->onContactBegin = [&](PhysicsContact&) {
        ++t.log.begin;
        // Three changes in a row on a body in contact: its shapes go, a new one comes and it turns
        // static. After the step the body must show the result of all three.
        ball->removeAllShapes();
        ball->addShape(PhysicsShapeBox::create(Size(4, 4)));
        ball->setDynamic(false);
        return true;
    };
    t.steps(60);
    EXPECT_EQ(t.log.begin, 1);
    EXPECT_EQ(ball->getShapes().size(), 1);
    EXPECT_FALSE(ball->isDynamic());
}

// Changes a contact callback makes to a body, including one that has just left the world: the native
// side takes them once the step is over.
struct CallbackChange {
    const char* name;
    void (*change)(PhysicsWorld& world, PhysicsBody* ball);
    // Whether the change takes the ball out of the world, which decides what getWorld must return
    // afterwards.
    bool leaves;
};

// Each entry makes two changes in a row, so the second one meets a body whose first change is
// still waiting for the step's end.
const CallbackChange kCallbackChanges[] = {
    {"infinite mass, then no rotation",
     [](PhysicsWorld&, PhysicsBody* ball) {
         ball->setMass(PHYSICS_INFINITY);
         ball->setRotationEnable(false);
     },
     false},
    {"infinite mass, then a new shape",
     [](PhysicsWorld&, PhysicsBody* ball) {
         ball->setMass(PHYSICS_INFINITY);
         ball->addShape(PhysicsShapeCircle::create(2.0f));
     },
     false},
    {"leaves, then made static",
     [](PhysicsWorld& world, PhysicsBody* ball) {
         world.removeBody(ball);
         ball->setDynamic(false);
     },
     true},
    {"leaves, then loses its shapes",
     [](PhysicsWorld& world, PhysicsBody* ball) {
         world.removeBody(ball);
         ball->removeAllShapes();
     },
     true},
};

TEST(PhysicsWorld, BodyChangedInsideACallback) {
    for (const CallbackChange& c : kCallbackChanges) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld t;
        PhysicsBody* ball = t.reportingDrop().ball;
        // In the cases where the ball leaves the world, it is still read afterwards.
        ball->retain();
        t.listener->onContactBegin = [&](PhysicsContact& contact) {
            // Only the first contact makes the change; a later one would be counted and fail the
            // check below.
            if (t.log.begin++ == 0) c.change(*contact.getWorld(), ball);
            return true;
        };
        t.steps(30);
        // The ball lands after about 17 steps, so 30 are enough. Without that contact nothing was
        // changed and the position taken next would mean nothing, hence the assert.
        ASSERT_EQ(t.log.begin, 1);
        Vec2 stoppedAt = ball->getPosition();
        t.steps(30);
        EXPECT_EQ(ball->getWorld(), c.leaves ? nullptr : t.world.get());
        // Out of the world it no longer moves; with infinite mass it rests where it was stopped.
        EXPECT_EQ(ball->getPosition(), stoppedAt);
        ball->release();
    }
}

// A body that leaves inside a callback, loses its shapes and is freed before the step ends.
TEST(PhysicsWorld, BodyFreedAfterLeavingInsideACallback) {
    PhysicsTestWorld t;
    PhysicsBody* ball = t.reportingDrop().ball;
    PhysicsShape* shape = ball->getFirstShape();
    // The shape outlives its body, so that it can be looked at and used again.
    shape->retain();
    // From here the ball lives by the world's reference, so the test must not use its pointer once
    // the callback has let it go. The listener is kept by the reference PhysicsTestWorld took.
    PoolManager::getInstance()->getCurrentPool()->clear(); // the world holds the bodies alone
    t.listener->onContactBegin = [&](PhysicsContact& contact) {
        if (t.log.begin++ == 0) {
            contact.getWorld()->removeBody(ball);
            ball->removeAllShapes();
        }
        return true;
    };
    t.steps(30);
    EXPECT_EQ(t.log.begin, 1);
    // A shape has to forget its body when it is taken off, or it would point to freed memory here.
    EXPECT_EQ(shape->getBody(), nullptr);
    // The freed shape can go on another body.
    PhysicsBody* other = PhysicsBody::create();
    EXPECT_EQ(other->addShape(shape), shape);
    t.world->addBody(other);
    // Steps with the shape in its new body, to show that nothing of the old one is left in the
    // simulation.
    t.steps(2);
    shape->release();
}

TEST(PhysicsWorld, FirstSpaceKeepsStandardOutputClean) {
    // The announcement comes once per process, so look at a fresh process making its first world.
    char self[4096] = {};
    // readlink writes no terminating zero. The zeroed buffer and the one byte held back supply it,
    // even for a path that fills the rest.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    // The child runs that one test whichever shard of the tests this process runs.
    std::string command = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '") + self +
                          "' --gtest_filter=PhysicsWorld.TinyStepSimulatesNothing 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    // Reads until the child closes its output; waiting in pclose with the pipe unread could leave
    // a child with much to say blocked on a full pipe.
    while (size_t got = fread(buffer, 1, sizeof(buffer), pipe))
        out.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0);
    // A filter that matches nothing also exits with 0, so the summary line is what proves that the
    // one test ran and made a world.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    // Both words come from the text Chipmunk prints when it sets up its first space in a debug
    // build. Standard error is discarded by the command, so this looks at standard output alone.
    EXPECT_EQ(out.find("Chipmunk"), std::string::npos) << out;
    EXPECT_EQ(out.find("NDEBUG"), std::string::npos) << out;
}

} // namespace
