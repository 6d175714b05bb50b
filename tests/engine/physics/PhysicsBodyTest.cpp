// Bodies and shapes: materials, mass bookkeeping, infinite mass, filter values and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/PhysicsTestWorld.h"

using namespace cocos2d;
using rimo_test::PhysicsTestWorld;

namespace {

// NaN compares false with every number, so a check such as mass <= 0 would let it through. That is
// why it is tried beside zero and negative values.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PhysicsBody, ShapesTakeMassFromDensityAndArea) {
    PhysicsMaterial standard;
    EXPECT_FLOAT_EQ(standard.density, 0.1f);
    EXPECT_FLOAT_EQ(standard.restitution, 0.5f);
    EXPECT_FLOAT_EQ(standard.friction, 0.5f);

    // The mass is 30 * 20 * 2 = 1200. The offset (5, -5) has the squared length 50, so the moment
    // checked below is 130000 + 60000 = 190000.
    PhysicsBody* box = PhysicsBody::createBox(Size(30, 20), PhysicsMaterial(2.0f, 0.0f, 1.0f), Vec2(5, -5));
    PhysicsShape* shape = box->getFirstShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getArea(), 600.0f);
    EXPECT_FLOAT_EQ(shape->getDensity(), 2.0f);
    EXPECT_FLOAT_EQ(box->getMass(), 1200.0f);
    EXPECT_EQ(shape->getOffset(), Vec2(5, -5));
    // The moment grows with the offset: m (w^2 + h^2) / 12 + m d^2.
    EXPECT_NEAR(box->getMoment(), 1200.0f * (900.0f + 400.0f) / 12.0f + 1200.0f * 50.0f, 1.0f);

    PhysicsBody* ball = PhysicsBody::createCircle(10.0f);
    EXPECT_NEAR(ball->getFirstShape()->getArea(), 100.0f * M_PI, 1e-3f);
    // No material was given, so the default density of 0.1 applies to an area of 100 pi.
    EXPECT_NEAR(ball->getMass(), 10.0f * M_PI, 1e-4f);

    const Vec2 triangle[] = {Vec2(0, 0), Vec2(0, 10), Vec2(10, 0)}; // clockwise: the hull fixes it
    PhysicsBody* poly = PhysicsBody::createPolygon(triangle, 3, PhysicsMaterial(1.0f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(poly->getFirstShape()->getArea(), 50.0f);

    PhysicsBody* edge = PhysicsBody::createEdgeSegment(Vec2(-5, 0), Vec2(5, 0));
    EXPECT_FALSE(edge->isDynamic());
    EXPECT_FLOAT_EQ(edge->getFirstShape()->getArea(), 0.0f);
}

TEST(PhysicsBody, MassAddsUpAndComesOffWithTheShapes) {
    PhysicsBody* body = PhysicsBody::create();
    EXPECT_FLOAT_EQ(body->getMass(), PHYSICS_MASS_DEFAULT);
    body->addShape(PhysicsShapeBox::create(Size(10, 10), PhysicsMaterial(1.0f, 0.5f, 0.5f)));
    EXPECT_FLOAT_EQ(body->getMass(), 100.0f); // the first shape replaces the default
    body->addShape(PhysicsShapeBox::create(Size(10, 10), PhysicsMaterial(1.0f, 0.5f, 0.5f), Vec2(10, 0)));
    EXPECT_FLOAT_EQ(body->getMass(), 200.0f);
    // The false keeps the shape's mass out of the body's; otherwise 0.1 * pi would be added.
    body->addShape(PhysicsShapeCircle::create(1.0f), false);
    EXPECT_FLOAT_EQ(body->getMass(), 200.0f);
    // Only this first call takes effect: the zero, negative and NaN masses after it leave the 5 in
    // place.
    body->setMass(5.0f);
    body->setMass(0.0f);
    body->setMass(-1.0f);
    body->setMass(kNaN);
    EXPECT_FLOAT_EQ(body->getMass(), 5.0f);
    // The mass has to go back to the default whatever was set by hand: taking the shapes' 200 off
    // the 5 would leave a negative mass.
    body->removeAllShapes();
    EXPECT_TRUE(body->getShapes().empty());
    EXPECT_FLOAT_EQ(body->getMass(), PHYSICS_MASS_DEFAULT);
}

TEST(PhysicsBody, InfiniteMassMovesOnlyByItsVelocity) {
    PhysicsTestWorld t;
    PhysicsBody* wall = t.box(Vec2(0, 0), Size(10, 10));
    // Infinite mass does not make the body static: it still moves by its own velocity, but
    // impulses and gravity no longer change that velocity.
    wall->setMass(PHYSICS_INFINITY);
    EXPECT_TRUE(wall->isDynamic());
    wall->applyImpulse(Vec2(1000, 0));
    t.steps(30);
    EXPECT_EQ(wall->getPosition(), Vec2(0, 0));
    wall->setVelocity(Vec2(60, 0));
    t.steps(30);
    EXPECT_NEAR(wall->getPosition().x, 30.0f, 1e-3f);

    // It pushes what it runs into, and nothing pushes back.
    PhysicsBody* ball = t.ball(Vec2(50, 0));
    // With gravity on, the ball would fall away before the wall, still moving at 60, reached it.
    ball->setGravityEnable(false);
    t.steps(60);
    EXPECT_GT(ball->getPosition().x, 60.0f);
    EXPECT_NEAR(wall->getVelocity().x, 60.0f, 1e-3f);

    wall->setMass(2.0f);
    wall->setVelocity(Vec2::ZERO);
    // Half a second under a gravity of 100 is a fall of about 12.5, well past the 5 asked for
    // below.
    float before = wall->getPosition().y;
    t.steps(30);
    EXPECT_LT(wall->getPosition().y, before - 5.0f); // finite again: gravity takes it
}

TEST(PhysicsBody, FilterValuesGoToTheCurrentShapes) {
    PhysicsBody* body = PhysicsBody::create();
    // A new body is in all categories but asks for no contact reports: the masks of both sides
    // have to match before a callback comes.
    EXPECT_EQ(body->getCategoryBitmask(), ~0);
    EXPECT_EQ(body->getContactTestBitmask(), 0);
    body->addShape(PhysicsShapeBox::create(Size(4, 4)));
    body->setGroup(-3);
    body->setCategoryBitmask(4);
    body->setCollisionBitmask(4);
    body->setContactTestBitmask(0x7fffffff);
    body->setTag(0x22);
    PhysicsShape* later = body->addShape(PhysicsShapeCircle::create(2.0f));
    // The body's getters go on giving the values set above, although its newest shape has others.
    EXPECT_EQ(body->getGroup(), -3);
    EXPECT_EQ(body->getCategoryBitmask(), 4);
    EXPECT_EQ(body->getContactTestBitmask(), 0x7fffffff);
    EXPECT_EQ(body->getTag(), 0x22);
    // A shape added afterwards starts with the defaults.
    EXPECT_EQ(later->getGroup(), 0);
    EXPECT_EQ(later->getCategoryBitmask(), ~0);
    EXPECT_EQ(later->getCollisionBitmask(), ~0);
    EXPECT_EQ(later->getContactTestBitmask(), 0);
}

TEST(PhysicsBody, BadGeometryIsRefused) {
    EXPECT_EQ(PhysicsBody::createCircle(kNaN), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(-1.0f), nullptr);
    EXPECT_EQ(PhysicsBody::createBox(Size(kNaN, 1)), nullptr);
    EXPECT_EQ(PhysicsBody::createBox(Size(1, 1), PhysicsMaterial(kNaN, 0.5f, 0.5f)), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(nullptr, 3), nullptr);
    const Vec2 one[] = {Vec2(1, 1)};
    EXPECT_EQ(PhysicsBody::createPolygon(one, 0), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgeSegment(Vec2(0, 0), Vec2(INFINITY, 0)), nullptr);
}

// Negative friction or bounce (as a project file may give) works as zero.
TEST(PhysicsBody, NegativeFrictionAndRestitutionWorkAsZero) {
    const struct {
        const char* name;
        PhysicsMaterial material;
    } cases[] = {
        {"negative friction", PhysicsMaterial(1.0f, 0.0f, -0.5f)},
        {"negative restitution", PhysicsMaterial(1.0f, -0.5f, 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld t;
        t.staticEdge(Vec2(-100, 0), Vec2(100, 0));
        PhysicsBody* ball = PhysicsBody::createCircle(5.0f, c.material);
        ASSERT_NE(ball, nullptr);
        t.add(ball, Vec2(0, 10));
        // Two seconds let the ball settle. Its centre rests near 6, its radius of 5 and 1 more
        // above the edge's line; a ball still bouncing or sinking in would miss that.
        t.steps(120);
        EXPECT_NEAR(ball->getPosition().y, 6.0f, 0.2f);
        // The setters are a second way in for negative values, and here they act on a ball that
        // already rests on the edge.
        ball->getFirstShape()->setFriction(-1.0f);
        ball->getFirstShape()->setRestitution(-1.0f);
        t.steps(30);
        EXPECT_NEAR(ball->getPosition().y, 6.0f, 0.2f);
    }
}

// Degenerate shapes and non-finite values must never reach the native solver.
TEST(PhysicsBody, DegenerateShapesAndBadValuesStepSafely) {
    PhysicsTestWorld t;
    t.staticEdge(Vec2(-100, 0), Vec2(100, 0));
    // A size of zero is accepted, unlike NaN, and makes a shape without area. The three bodies
    // start 30 apart, so that each meets the edge without touching the others.
    PhysicsBody* point = t.add(PhysicsBody::createBox(Size(0, 0)), Vec2(0, 20));
    const Vec2 line[] = {Vec2(0, 0), Vec2(5, 0), Vec2(10, 0)};
    PhysicsBody* flat = t.add(PhysicsBody::createPolygon(line, 3), Vec2(30, 20));
    PhysicsBody* heavy = t.add(
        PhysicsBody::createBox(Size(4, 4), PhysicsMaterial(PHYSICS_INFINITY, 0.5f, 0.5f)), Vec2(-30, 20));
    EXPECT_FLOAT_EQ(point->getFirstShape()->getArea(), 0.0f);
    EXPECT_FLOAT_EQ(flat->getFirstShape()->getArea(), 0.0f);
    EXPECT_EQ(heavy->getMass(), PHYSICS_INFINITY);
    // None of these values may stick, or the position would stop being finite. In the second
    // impulse call the impulse itself is finite and only its point is not.
    point->setPosition(Vec2(kNaN, 0));
    point->setVelocity(Vec2(INFINITY, 0));
    point->applyForce(Vec2(kNaN, 0));
    point->applyImpulse(Vec2(0, 1), Vec2(kNaN, 0));
    point->setRotation(kNaN);
    t.world->setGravity(Vec2(kNaN, 0));
    // One second is enough to land: a fall of 20 under a gravity of 100 takes about 0.63 s.
    t.steps(60);
    EXPECT_TRUE(std::isfinite(point->getPosition().x) && std::isfinite(point->getPosition().y));
    EXPECT_NEAR(point->getPosition().y, 0.0f, 1.0f); // a point still lands on the edge
    EXPECT_EQ(t.world->getGravity(), Vec2(0, -100));
}

} // namespace
