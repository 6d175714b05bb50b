// A part that follows an object: the body it holds, and what is joined to that body other than by springs,
// moves with the object's step of the frame.
#include "PhysicsSceneTest.h"
#include "collision/PhysicsBase.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"

using namespace cocos2d;

namespace physics_base_test {

// The followed object: a plain node whose child carries its body, with fixed velocity variables.
class FakeObjects : public rimo::PhysicsControlSource {
public:
    __Array* getSwitches(int, int, int, Node*) override { return __Array::create(); }
    bool isKeyTriggered(int) override { return false; }
    bool isKeyPressed(int) override { return false; }
    int getObjectLayerId(Node*) override { return 1; }
    bool getFollowConnectedPhysics(Node*) override { return followsParts; }
    Node* getPhysicsNode(Node* object) override { return object->getChildByName("physics"); }
    Vec2 getVelocityVariables(Node*) override { return Vec2(2, 3); }
    bool followsParts = false;
};

class BarePart : public rimo::PhysicsBase {
public:
    static BarePart* create() {
        auto* part = new BarePart();
        part->init();
        part->autorelease();
        return part;
    }
};

class PhysicsBaseTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        object = Node::create();
        scene->addChild(object);
        Node* physics = body(Vec2(0, 0))->getNode();
        physics->removeFromParent();
        physics->setName("physics");
        object->addChild(physics);
        pin = BarePart::create();
        pin->setControlSource(&objects);
        scene->addChild(pin);
    }
    void TearDown() override {
        pin->clear();
        PhysicsSceneTest::TearDown();
    }
    // A box of mass 2 on a node of its own at p.
    PhysicsBody* body(Vec2 p) {
        PhysicsBody* b = PhysicsBody::createBox(Size(10, 10));
        b->setMass(2.0f);
        Node* node = Node::create();
        node->setPosition(p);
        node->setPhysicsBody(b);
        scene->addChild(node);
        return b;
    }
    void join(PhysicsJoint* joint) { scene->getPhysicsWorld()->addJoint(joint); }
    Node* object = nullptr;
    BarePart* pin = nullptr;
    FakeObjects objects;
};

} // namespace physics_base_test
using namespace physics_base_test;

TEST_F(PhysicsBaseTest, TheHeldBodyAndWhatIsJoinedToItMoveWithTheObject) {
    PhysicsBody* disk = body(Vec2(100, 100));
    PhysicsBody* pinned = body(Vec2(120, 100));
    PhysicsBody* roped = body(Vec2(140, 100));
    PhysicsBody* sprung = body(Vec2(100, 140));
    join(PhysicsJointPin::construct(disk, pinned, Vec2(110, 100)));
    join(PhysicsJointLimit::construct(pinned, roped, Vec2::ZERO, Vec2::ZERO, 0.0f, 20.0f));
    join(PhysicsJointSpring::construct(disk, sprung, Vec2::ZERO, Vec2::ZERO, 10.0f, 0.5f));
    // A joint back to the object's own body is not walked.
    join(PhysicsJointPin::construct(disk, object->getChildByName("physics")->getPhysicsBody(), Vec2(50, 50)));
    enter();
    pin->setFollowObject(object);
    pin->setFollowerPhysicsBody(disk);
    pin->forceFollowPhysics();

    struct Case {
        const char* name;
        PhysicsBody* body;
        Vec2 start;
        Vec2 position;
        Vec2 velocity;
    };
    // The object's variables (2, 3) are display pixels, y down: the step is (2, -3). Each body moved
    // through a joint loses that step from its velocity.
    const Case cases[] = {
        {"the held disk", disk, Vec2(100, 100), Vec2(102, 97), Vec2::ZERO},
        {"pinned to it", pinned, Vec2(120, 100), Vec2(122, 97), Vec2(-2, 3)},
        {"roped to that", roped, Vec2(140, 100), Vec2(142, 97), Vec2(-2, 3)},
        {"only sprung to it", sprung, Vec2(100, 140), Vec2(100, 140), Vec2::ZERO},
        {"the object's own body", object->getChildByName("physics")->getPhysicsBody(), Vec2::ZERO, Vec2::ZERO,
         Vec2::ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.body->getNode()->getPosition(), c.position);
        EXPECT_NEAR(c.body->getVelocity().x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(c.body->getVelocity().y, c.velocity.y, 1e-4f);
    }
}

TEST_F(PhysicsBaseTest, NothingMovesForAnObjectThatFollowsItsPartsAndBothLetGoWhenItsBodyIsGone) {
    PhysicsBody* disk = body(Vec2(100, 100));
    enter();
    pin->setFollowObject(object);
    pin->setFollowerPhysicsBody(disk);
    objects.followsParts = true;
    pin->forceFollowPhysics();
    EXPECT_EQ(disk->getNode()->getPosition(), Vec2(100, 100));
    EXPECT_EQ(pin->getFollowObject(), object);

    objects.followsParts = false;
    object->getChildByName("physics")->removeFromParent();
    pin->forceFollowPhysics();
    EXPECT_EQ(disk->getNode()->getPosition(), Vec2(100, 100));
    EXPECT_EQ(pin->getFollowObject(), nullptr);
    EXPECT_EQ(pin->getFollowerPhysicsBody(), nullptr);
}
