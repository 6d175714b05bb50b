// Bodies on nodes: the pose follows the node both ways, bodies join and leave with their node, and
// contact listeners of a scene hear its world.
#include <gtest/gtest.h>

#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"

using namespace cocos2d;

namespace {

// Checks how bodies and the nodes they hang on share one pose inside a scene that has its own
// physics world. The fixture enters the scene by hand and switches automatic stepping off, so
// simulated time passes only when a test calls world->step. Test nodes sit under a layer at (100,
// 50): a node's position is in layer space, its body's in scene space, and the two differ by the
// layer's transform. Node changes reach the body at a step or on joining, and simulated motion
// comes back to the node.
class PhysicsNodes : public testing::Test {
protected:
    void SetUp() override {
        scene = Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        // Scene::createWithPhysics returns an autoreleased object; this reference keeps it, and
        // with it the world and the layer, until TearDown, even when a test clears the pool.
        scene->retain();
        world = scene->getPhysicsWorld();
        world->setAutoStep(false);
        layer = Node::create();
        layer->setPosition(Vec2(100, 50));
        scene->addChild(layer);
        // No director runs this scene, so it is entered by hand. Nodes added later then enter at
        // once, and their bodies are in the world as soon as nodeWith returns.
        scene->onEnter();
    }
    void TearDown() override {
        scene->onExit();
        scene->release();
    }

    // Sets the position and the body before the node gets its parent, so the body joins the world
    // at its final place. A null body gives a plain node, and without a parent the layer is used.
    Node* nodeWith(PhysicsBody* body, const Vec2& position, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : layer)->addChild(node);
        return node;
    }

    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    Node* layer = nullptr;
};

TEST_F(PhysicsNodes, SceneWorldStartsWithItsDefaults) {
    EXPECT_EQ(world->getGravity(), Vec2(0, -98));
    EXPECT_EQ(world->getScene(), scene);
    EXPECT_EQ(Scene::create()->getPhysicsWorld(), nullptr);
}

TEST_F(PhysicsNodes, BodyFollowsItsNodeInSceneSpace) {
    PhysicsBody* body = PhysicsBody::createCircle(5.0f);
    Node* node = nodeWith(body, Vec2(10, 20));
    EXPECT_EQ(body->getWorld(), world);
    // Layer (100, 50) plus node (10, 20) gives (110, 70), before any step has run.
    EXPECT_EQ(body->getPosition(), Vec2(110, 70)); // joined where its node stands
    EXPECT_TRUE(world->getAllBodies().contains(body));

    for (int i = 0; i < 30; ++i)
        world->step(1.0f / 60.0f);
    // Half a second at gravity 98 is a fall of about 12 units, which takes y from 20 to roughly 8.
    EXPECT_LT(node->getPosition().y, 15.0f); // the node fell with its body
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-4f);
    Vec2 scenePosition = layer->convertToWorldSpace(node->getPosition());
    EXPECT_NEAR(scenePosition.y, body->getPosition().y, 1e-3f);

    // Scrolling the layer carries the body along at the next step, its velocity kept.
    float fallSpeed = body->getVelocity().y;
    // The layer moves by 200, so the body goes from x 110 to 310 while the node keeps its local x
    // of 10.
    layer->setPosition(Vec2(300, 50));
    world->step(1.0f / 60.0f);
    EXPECT_NEAR(body->getPosition().x, 310.0f, 1e-3f);
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-3f);
    // Falling is negative, so less means faster. A velocity reset by the move would be only about
    // -1.6 after one step, against about -49 before it.
    EXPECT_LT(body->getVelocity().y, fallSpeed);
}

TEST_F(PhysicsNodes, RotationsAddUpThroughTheParents) {
    layer->setRotation(90.0f);
    PhysicsBody* body = PhysicsBody::createBox(Size(10, 10));
    body->setGravityEnable(false);
    Node* node = nodeWith(body, Vec2(10, 0));
    // Turned after the body has joined, so it is the step that brings the sum of 90 and 30 to the
    // body.
    node->setRotation(30.0f);
    world->step(1.0f / 60.0f);
    EXPECT_NEAR(body->getRotation(), 120.0f, 1e-3f);
    // Clockwise 90 degrees: local +x points down in the scene.
    EXPECT_NEAR(body->getPosition().x, 100.0f, 1e-3f);
    // The local offset (10, 0) becomes (0, -10), and the layer's (100, 50) makes it (100, 40).
    EXPECT_NEAR(body->getPosition().y, 40.0f, 1e-3f);
    // Angular velocity is in radians and positive counter-clockwise, node rotation in degrees and
    // positive clockwise, hence the minus sign. After 60 steps the node's own angle is 30 + 90 =
    // 120, without the layer's 90.
    body->setAngularVelocity(-M_PI / 2); // a quarter turn clockwise per second
    for (int i = 0; i < 60; ++i)
        world->step(1.0f / 60.0f);
    EXPECT_NEAR(node->getRotation(), 120.0f, 0.1f);
}

TEST_F(PhysicsNodes, MovedStaticBodiesStopWhatTheyHit) {
    Node* ground = nodeWith(PhysicsBody::createEdgeSegment(Vec2(-20, 0), Vec2(20, 0)), Vec2(-1000, 0));
    PhysicsBody* ball = PhysicsBody::createCircle(5.0f);
    nodeWith(ball, Vec2(0, 40));
    // Moved only through its node and before the first step; if the static body stayed at x -1000,
    // the ball would fall past.
    ground->setPosition(Vec2(0, 0)); // the ground is put under the ball
    for (int i = 0; i < 120; ++i)
        world->step(1.0f / 60.0f);
    // Layer height 50, plus the ball's radius 5 and the edge's border of 1.
    EXPECT_NEAR(ball->getPosition().y, 50.0f + 6.0f, 0.3f);
}

TEST_F(PhysicsNodes, BodiesLeaveWithTheirNodeAndDestroyTheirJoints) {
    PhysicsBody* a = PhysicsBody::createBox(Size(10, 10));
    PhysicsBody* b = PhysicsBody::createBox(Size(10, 10));
    Node* nodeA = nodeWith(a, Vec2(0, 0));
    nodeWith(b, Vec2(20, 0));
    PhysicsJointSpring* spring = PhysicsJointSpring::construct(a, b, Vec2::ZERO, Vec2::ZERO, 10.0f, 1.0f);
    // Keeps the joint readable after the world has destroyed it.
    spring->retain();
    world->addJoint(spring);
    world->step(1.0f / 60.0f);

    nodeA->retain();
    nodeA->removeFromParent();
    EXPECT_EQ(a->getWorld(), nullptr);
    EXPECT_TRUE(spring->isDestroyed());
    // The body that stays must forget the joint too, or the next step would work with a dead one.
    EXPECT_TRUE(b->getJoints().empty());
    world->step(1.0f / 60.0f);

    // Leaving the scene did not part the node from its body, so adding the node back is enough to
    // rejoin the world.
    layer->addChild(nodeA);
    EXPECT_EQ(a->getWorld(), world);
    nodeA->release();
    spring->release();
}

TEST_F(PhysicsNodes, ABodyMovesBetweenNodes) {
    PhysicsBody* body = PhysicsBody::createCircle(5.0f);
    Node* first = nodeWith(body, Vec2(0, 0));
    Node* second = nodeWith(nullptr, Vec2(50, 0));
    // A body has one node at a time: giving it to the second takes it from the first, and its
    // position follows at once, with no step between.
    second->setPhysicsBody(body);
    EXPECT_EQ(first->getPhysicsBody(), nullptr);
    EXPECT_EQ(body->getNode(), second);
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_EQ(body->getPosition(), Vec2(150, 50));
    second->setPhysicsBody(nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
}

TEST_F(PhysicsNodes, WeldsMoveNodesOnlyWhenAskedTo) {
    PhysicsBody* a = PhysicsBody::createBox(Size(10, 10));
    PhysicsBody* b = PhysicsBody::createBox(Size(10, 10));
    Node* nodeA = nodeWith(a, Vec2(0, 0));
    Node* nodeB = nodeWith(b, Vec2(20, 0));
    // Without gravity, whatever movement is seen comes from the joints.
    world->setGravity(Vec2::ZERO);
    // The anchor is in scene space, halfway between the bodies at (100, 50) and (120, 50). This
    // weld holds them as they stand.
    world->addJoint(PhysicsJointFixed2::construct(a, b, Vec2(110, 50)));
    world->step(1.0f / 60.0f);
    EXPECT_NEAR(nodeB->getPosition().distance(Vec2(20, 0)), 0.0f, 1e-3f);

    PhysicsBody* c = PhysicsBody::createBox(Size(10, 10));
    Node* nodeC = nodeWith(c, Vec2(40, 0));
    nodeC->setRotation(45.0f);
    // This kind pulls both bodies onto the anchor and clears their rotation: scene (130, 60) is
    // (30, 10) in the layer, for a and c alike.
    world->addJoint(PhysicsJointFixed::construct(a, c, Vec2(130, 60)));
    world->step(1.0f / 60.0f);
    EXPECT_NEAR(nodeC->getPosition().distance(Vec2(30, 10)), 0.0f, 0.5f);
    EXPECT_NEAR(nodeC->getRotation(), 0.0f, 0.5f);
    EXPECT_NEAR(nodeA->getPosition().distance(Vec2(30, 10)), 0.0f, 0.5f);
}

TEST_F(PhysicsNodes, SceneListenersHearTheirWorld) {
    nodeWith(PhysicsBody::createEdgeSegment(Vec2(-50, 0), Vec2(50, 0)), Vec2(0, 0))
        ->getPhysicsBody()
        ->setContactTestBitmask(~0);
    PhysicsBody* ball = PhysicsBody::createCircle(5.0f);
    nodeWith(ball, Vec2(0, 10));
    ball->setContactTestBitmask(~0);
    int begins = 0;
    int separates = 0;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& contact) {
        ++begins;
        EXPECT_EQ(contact.getWorld(), world);
        // Refusing the contact turns off the collision for this pair, yet its end is still
        // reported.
        return false;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    for (int i = 0; i < 60; ++i)
        world->step(1.0f / 60.0f);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separates, 1);                 // refused, it fell through
    EXPECT_LT(ball->getPosition().y, 40.0f); // below the ground, which stands at 50 in the scene
}

// A node removed (and freed) from inside a contact callback: its body leaves after the step.
TEST_F(PhysicsNodes, NodeRemovedInsideACallback) {
    nodeWith(PhysicsBody::createEdgeSegment(Vec2(-50, 0), Vec2(50, 0)), Vec2(0, 0))
        ->getPhysicsBody()
        ->setContactTestBitmask(~0);
    PhysicsBody* ball = PhysicsBody::createCircle(5.0f);
    // The body has to outlive its node, since it is asked for its world and node after the node is
    // freed.
    ball->retain();
    Node* ballNode = nodeWith(ball, Vec2(0, 10));
    ball->setContactTestBitmask(~0);
    int begins = 0;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact&) {
        ++begins;
        ballNode->removeFromParent();
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    for (int i = 0; i < 60; ++i)
        world->step(1.0f / 60.0f);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ball->getWorld(), nullptr);
    EXPECT_FALSE(world->getAllBodies().contains(ball));
    // Drops the last reference to the node, which the pool still held after the removal. The body
    // must then have no node to write its pose to in the step below.
    PoolManager::getInstance()->getCurrentPool()->clear(); // the node goes
    EXPECT_EQ(ball->getNode(), nullptr);
    world->step(1.0f / 60.0f);
    ball->release();
}

} // namespace
