// Which pairs of shapes collide and which are reported: groups first, then category and collision
// masks both ways; contact-test masks both ways decide the callbacks; a joint can keep its bodies apart.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestWorld.h"

using namespace cocos2d;
using rimo_test::PhysicsTestWorld;

namespace {

struct Filter {
    int group;
    int category;
    int collision;
    int contactTest;
};

void applyFilter(PhysicsBody* body, const Filter& f) {
    body->setGroup(f.group);
    body->setCategoryBitmask(f.category);
    body->setCollisionBitmask(f.collision);
    body->setContactTestBitmask(f.contactTest);
}

struct FilterCase {
    const char* name;
    Filter ball;
    Filter ground;
    bool begins;
    bool collides;
};

constexpr int ALL = ~0;

const FilterCase kFilterCases[] = {
    {"new shapes collide silently", {0, ALL, ALL, 0}, {0, ALL, ALL, 0}, false, true},
    {"contact test both ways reports", {0, ALL, ALL, ALL}, {0, ALL, ALL, ALL}, true, true},
    {"contact test one way is silent", {0, ALL, ALL, ALL}, {0, ALL, ALL, 0}, false, true},
    {"contact test must meet the category", {0, 1, ALL, 2}, {0, 1, ALL, 1}, false, true},
    {"layer bits apart do not collide", {0, 1, 1, ALL}, {0, 2, 2, ALL}, true, false},
    {"masks meeting one way only do not collide", {0, 1, 1, ALL}, {0, 2, 1, ALL}, true, false},
    {"same positive group collides over masks", {3, 1, 1, ALL}, {3, 2, 2, ALL}, true, true},
    {"same negative group never meets", {-2, ALL, ALL, ALL}, {-2, ALL, ALL, ALL}, false, false},
    {"different negative groups follow masks", {-1, ALL, ALL, ALL}, {-2, ALL, ALL, ALL}, true, true},
    {"different positive groups follow masks", {1, 1, 1, ALL}, {2, 2, 2, ALL}, true, false},
    {"all-zero masks neither collide nor report", {-1, 0, 0, 0}, {0, ALL, ALL, ALL}, false, false},
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class ContactFilter : public testing::TestWithParam<FilterCase> {};

// A ball dropped onto a static edge: resting above it means they collided.
TEST_P(ContactFilter, DecidesCollisionAndCallbacks) {
    const FilterCase& c = GetParam();
    PhysicsTestWorld t;
    PhysicsBody* ground = t.staticEdge(Vec2(-50, 0), Vec2(50, 0));
    PhysicsBody* ball = t.ball(Vec2(0, 10));
    applyFilter(ball, c.ball);
    applyFilter(ground, c.ground);
    t.steps(60);

    EXPECT_EQ(t.log.begin, c.begins ? 1 : 0);
    EXPECT_EQ(ball->getPosition().y > 0.0f, c.collides) << "ball at " << ball->getPosition().y;
    // A reported pair that passed through has separated; one that collided still touches.
    EXPECT_EQ(t.log.separate, c.begins && !c.collides ? 1 : 0);
    EXPECT_EQ(t.log.preSolve > 0, c.begins && c.collides);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContactFilter, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(ContactCallbacks, RefusedBeginPassesThroughAndStillSeparates) {
    PhysicsTestWorld t;
    t.beginResult = false;
    PhysicsBody* ball = t.reportingDrop().ball;
    t.steps(60);
    EXPECT_EQ(t.log.begin, 1);
    EXPECT_EQ(t.log.preSolve, 0);
    EXPECT_EQ(t.log.separate, 1);
    EXPECT_LT(ball->getPosition().y, -20.0f);
}

TEST(ContactCallbacks, NormalPointsFromShapeAToShapeB) {
    PhysicsTestWorld t;
    PhysicsBody* ball = t.reportingDrop().ball;
    PhysicsBody* first = nullptr;
    Vec2 normal;
    t.listener->onContactBegin = [&](PhysicsContact& c) {
        first = c.getShapeA()->getBody();
        normal = c.getContactData()->normal;
        return true;
    };
    t.steps(30);
    ASSERT_NE(first, nullptr);
    // The ball is above the ground: from the ball the normal points down, from the ground up.
    EXPECT_NEAR(normal.y, first == ball ? -1.0f : 1.0f, 1e-4f);
}

TEST(ContactCallbacks, JointWithCollisionOffKeepsItsBodiesApart) {
    PhysicsTestWorld t;
    PhysicsTestWorld::Drop drop = t.reportingDrop();
    PhysicsBody* ground = drop.ground;
    PhysicsBody* ball = drop.ball;
    // A slack limit joint that never pulls: only its collision switch matters.
    PhysicsJointLimit* joint =
        PhysicsJointLimit::construct(ground, ball, Vec2::ZERO, Vec2::ZERO, 0.0f, 1000.0f);
    joint->setCollisionEnable(false);
    t.world->addJoint(joint);
    t.steps(60);
    EXPECT_EQ(t.log.begin, 0);
    EXPECT_LT(ball->getPosition().y, -20.0f);
}

} // namespace
