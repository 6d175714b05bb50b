// The contact rules of the game manager over pairs of bodies of each kind, and the air resistance.
#include <cmath>
#include <string>
#include <vector>

#include "GameManagerFixture.h"
#include "../scene/SceneFixture.h"
#include "scene/Slope.h"
#include "base/RefPtr.h"
#include "collision/PhysicsBase.h"
#include "collision/PhysicsRopeParts.h"
#include "data/object/ObjectCommandData.h"
#include "object/ObjectTemplateMove.h"
#include "object/Object.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

using namespace cocos2d;

namespace game_manager_physics_test {

// An object with only what the contact rules read: its layer and a physics node carrying the body.
class BareObject : public rimo::Object {
public:
    // Sets by hand what the contact rules read, since init is not called. The body sits on a child
    // node, so the way back from a body to its object is getNode()->getParent(), which the tests
    // below use.
    static BareObject* create(int layerId, PhysicsBody* body) {
        auto* object = new BareObject();
        object->autorelease();
        object->setLayerId(layerId);
        // The game manager writes its contact records into this list, so it has to exist before
        // the first contact with a part.
        object->setHitPhysicsObjList(__Array::create());
        Node* node = Node::create();
        node->setPhysicsBody(body);
        object->addChild(node);
        object->setphysicsNode(node);
        return object;
    }
};

// A part node of a layer carrying the body.
class BarePart : public rimo::PhysicsBase {
public:
    // Unlike a BareObject, the part itself is the node that carries the body, so getNode() of the
    // body gives the part with its layer and part ids.
    static BarePart* create(int layerId, int partId, PhysicsBody* body) {
        auto* part = new BarePart();
        part->init();
        part->autorelease();
        part->setLayerId(layerId);
        part->setScenePartsId(partId);
        part->setPhysicsBody(body);
        return part;
    }
};

// The helpers build bodies of each kind, and begin() puts a pair of them straight to the contact
// callback. They hand out raw body pointers, while the nodes that own the bodies are held in keep
// until the test ends.
class GameManagerPhysicsTest : public GameManagerFixture {
protected:
    void SetUp() override {
        GameManagerFixture::SetUp();
        // Fetched only after the base set-up, which registers the subsystems and points the save
        // folder and the action log at the temporary folder.
        manager = GameManager::getInstance();
    }

    // A box body of the kind; tag = non-collision bits.
    PhysicsBody* body(int group, int tag = 0) {
        // The body gets no node, so it has no layer. Tile walls are tested this way, as are the
        // parts that are set against a tile's edge.
        PhysicsBody* b = PhysicsBody::createBox(Size(10, 10));
        b->setGroup(group);
        b->setTag(tag);
        return b;
    }
    PhysicsBody* object(int layer, int group = rimo::kPhysicsGroupObject) {
        PhysicsBody* b = body(group);
        // The array holds the object after the autorelease pool lets go of it; without that,
        // getNode() on the returned body could lead to a freed node.
        keep->addObject(BareObject::create(layer, b));
        return b;
    }
    // Disks of one table share the default part id 1 and still collide with each other. Rope
    // segments with equal part ids do not.
    PhysicsBody* part(int layer, int tag = 0, int partId = 1) {
        PhysicsBody* b = body(rimo::kPhysicsGroupPart, tag);
        keep->addObject(BarePart::create(layer, partId, b));
        return b;
    }
    // Makes one segment of a rope from the JSON of a physics part. Two calls with the same partId
    // give two segments of the same rope, which is what RopeSegments relies on.
    rimo::PhysicsRopeParts* segment(int layer, int partId) {
        const std::string text = R"({"id": )" + std::to_string(partId) +
                                 R"(, "partType": 1, "layerIndex": 0, "name": "r", "priority": 0, "type": 3,
            "rope": {"coloring": false, "a": 0, "r": 0, "g": 0, "b": 0, "imageId": -1, "placementType": 0,
            "placementX": 0, "placementY": 0, "scaling": 1, "invisible": true, "length": 1, "width": 4,
            "pointList": [], "connectId1": 0, "connectX1": 0, "connectY1": 0, "connectId2": 0,
            "connectX2": 0, "connectY2": 0}})";
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc));
        auto* rope = rimo::PhysicsRopeParts::create(rimo::data::PhysicsPartData::create(doc), layer, 0);
        rope->addContentSizeH(10);
        keep->addObject(rope);
        return rope;
    }
    // A tile's top edge from (0, 10) to (10, 10), the outside above it.
    PhysicsBody* topEdge() {
        // The edge lies at y 10, so a body centred at y 20 is on its outer side and one centred at
        // y 0 is on its inner side.
        PhysicsBody* b = PhysicsBody::createEdgeSegment(Vec2(0, 10), Vec2(10, 10));
        b->setGroup(rimo::kPhysicsGroupTileWall);
        return b;
    }
    // Builds the contact from the first shape of each body and calls the callback directly, with
    // no world stepped. The result is whether the pair may collide; records and flags that the
    // callback sets on the owners remain for the test to read.
    bool begin(PhysicsBody* a, PhysicsBody* b) {
        PhysicsContact contact(nullptr, a->getFirstShape(), b->getFirstShape());
        return manager->onContactBeginCallback(contact);
    }

    GameManager* manager = nullptr;
    // RefPtr keeps a reference to the autoreleased array, and the array keeps one to each node
    // added.
    RefPtr<__Array> keep{__Array::create()};
};

// Each row is one pair of bodies with the answer expected from the callback. The bodies are
// prepared first, because some need a position or a command before they go into the table.
TEST_F(GameManagerPhysicsTest, ContactRulesByKindLayerAndGroups) {
    struct Case {
        const char* name;
        PhysicsBody* a;
        PhysicsBody* b;
        bool collide;
    };
    PhysicsBody* aboveTile = body(rimo::kPhysicsGroupPart);
    // The box is 10 high, so it spans y 15 to 25, wholly above the edge at y 10. The one below
    // spans -5 to 5.
    aboveTile->setPosition(Vec2(5, 20));
    PhysicsBody* belowTile = body(rimo::kPhysicsGroupPart);
    belowTile->setPosition(Vec2(5, 0));
    PhysicsBody* box = body(rimo::kPhysicsGroupTileWall);
    // An object's body sits on its player's position, its wall box can lie well apart from it.
    PhysicsBody* boxAboveBody = PhysicsBody::createBox(Size(10, 10), PhysicsMaterial(), Vec2(0, 30));
    boxAboveBody->setGroup(rimo::kPhysicsGroupObject);
    keep->addObject(BareObject::create(1, boxAboveBody));
    // The shape is offset by 30, so its centre is at -10 + 30 = 20, above the edge at y 10, while
    // the body's own position is below it. The contact must follow the shape.
    boxAboveBody->setPosition(Vec2(5, -10));
    PhysicsBody* boxBelowBody = PhysicsBody::createBox(Size(10, 10), PhysicsMaterial(), Vec2(0, -30));
    boxBelowBody->setGroup(rimo::kPhysicsGroupObject);
    keep->addObject(BareObject::create(1, boxBelowBody));
    // The reverse case: the shape's centre is at 30 - 30 = 0, below the edge, though the body's
    // position is above it.
    boxBelowBody->setPosition(Vec2(5, 30));
    PhysicsBody* ghost = object(1);
    // This extra reference covers the set-up and is given back by the release below; from then on
    // the array in keep holds the object.
    ghost->getNode()->getParent()->retain();
    auto* ghostObject = static_cast<rimo::Object*>(ghost->getNode()->getParent());
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"commandType": 0, "templateMove": {"ignoreOtherObjectWallArea": true}})", doc));
    // The factory chooses the class from commandType. The cast gives null if type 0 yields another
    // command, and the assertion then ends the test before the null is used.
    auto* command = dynamic_cast<rimo::data::ObjectCommandTemplateMoveData*>(rimo::data::ObjectCommandData::create(doc));
    ASSERT_NE(command, nullptr);
    ghostObject->setObjectTemplateMove(rimo::ObjectTemplateMove::create(ghostObject));
    ghostObject->getObjectTemplateMove()->setObjCommand(command);
    ghostObject->release();
    // The tags are compared as bits: 0x2 and 0x22 share bit 0x2, so those disks pass through each
    // other, while 0x1 and 0x2 share none and collide. For the ghost it is enough that one of the
    // two objects ignores the other's walls.
    const Case cases[] = {
        {"two objects of one layer", object(1), object(1), true},
        // A shared positive group must not carry objects across layers.
        {"two objects of two layers", object(1), object(2), false},
        {"two disks of one layer", part(1), part(1), true},
        {"two disks of two layers", part(1), part(2), false},
        {"disks sharing a non-collision group", part(1, 0x2), part(1, 0x22), false},
        {"disks with different groups", part(1, 0x1), part(1, 0x2), true},
        {"a following object and a disk", object(1, rimo::kPhysicsGroupFollowObject), part(1), false},
        {"a following object and a tile box", object(1, rimo::kPhysicsGroupFollowObject), box, true},
        {"an object and a disk", object(1), part(1), true},
        {"a body above a tile's top edge", topEdge(), aboveTile, true},
        {"a body below a tile's top edge", belowTile, topEdge(), false},
        {"two tile walls", topEdge(), box, true},
        {"an object's box above a tile's top edge, its body below", topEdge(), boxAboveBody, true},
        {"an object's box below a tile's top edge, its body above", boxBelowBody, topEdge(), false},
        {"an object whose template move ignores other objects' walls", object(1), ghost, false},
    };
    // Either body can come first in a contact, so every pair is asked in both orders and must get
    // the same answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(begin(c.a, c.b), c.collide);
        EXPECT_EQ(begin(c.b, c.a), c.collide);
    }
}

// Segments of one rope pass through each other, and segments of different ropes on a layer
// collide. The part ids 5, 5 and 6 tell the ropes apart.
TEST_F(GameManagerPhysicsTest, RopeSegments) {
    rimo::PhysicsRopeParts* a = segment(1, 5);
    rimo::PhysicsRopeParts* b = segment(1, 5);
    rimo::PhysicsRopeParts* other = segment(1, 6);
    EXPECT_FALSE(begin(a->getPhysicsBody(), b->getPhysicsBody()));
    EXPECT_TRUE(begin(a->getPhysicsBody(), other->getPhysicsBody()));
    // Neither contact with another segment, the refused one or the accepted one, marks the segment
    // as contacting.
    EXPECT_FALSE(a->getIsContacting());

    PhysicsBody* hook = part(1);
    PhysicsBody* wall = body(rimo::kPhysicsGroupTileWall);
    PhysicsBody* free = part(1);
    // Without this the hook would collide, as the free part of the same layer does at the end of
    // the test.
    a->setIgnoreBody(hook);
    a->setIgnoreBody(wall);
    EXPECT_FALSE(begin(a->getPhysicsBody(), hook));
    // The collision with an ignored body is refused, yet the segment still notes that it is
    // touching something.
    EXPECT_TRUE(a->getIsContacting());
    // Every ignored body is ignored, not only the last one handed over.
    EXPECT_FALSE(begin(wall, a->getPhysicsBody()));
    EXPECT_TRUE(begin(a->getPhysicsBody(), free));
}

// An accepted contact between an object and a part adds a record to the object's list, whichever
// of the two comes first.
TEST_F(GameManagerPhysicsTest, ObjectRecordsTheDisksItTouches) {
    PhysicsBody* hero = object(1);
    PhysicsBody* disk = part(1);
    PhysicsBody* crate = part(1);
    // This is the object's own list, not a copy, so it shows the records that the later callbacks
    // add and remove.
    auto* list = static_cast<rimo::Object*>(hero->getNode()->getParent())->getHitPhysicsObjList();
    EXPECT_TRUE(begin(hero, disk));
    EXPECT_TRUE(begin(disk, hero));
    EXPECT_TRUE(begin(hero, crate));
    // Repeated contacts are not merged: two begins with the disk and one with the crate make 3
    // records, the crate's last at index 2.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(static_cast<rimo::Object::HitPhysicsObjData*>(list->getObjectAtIndex(2))->getPhysicsBody(), crate);

    PhysicsContact separate(nullptr, disk->getFirstShape(), hero->getFirstShape());
    manager->onContactSeparateCallback(separate);
    // One separation removes both records of the disk, leaving 3 - 2 = 1, and must not touch the
    // crate's.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(static_cast<rimo::Object::HitPhysicsObjData*>(list->getObjectAtIndex(0))->getPhysicsBody(), crate);
}

// Drag works on each axis by itself and grows with the square of that axis's speed: 480 px/s loses
// 3.0625 in a frame whether or not the other axis moves. The loss is in proportion to the frame
// time and inverse to the mass. At mass 0.001, x would lose 3062.5 and stops at 0, while y loses
// only about 1.33 of its 10.
TEST(GameManagerPhysics, AirDrag) {
    const double area = 48.0 * 48.0 * M_PI;
    const float frame = 1.0f / 60.0f;
    struct Case {
        const char* name;
        Vec2 velocity;
        float mass, airResistance, dt;
        Vec2 expected;
    } cases[] = {
        {"480 px/s, radius 48, mass 1", Vec2(480, -480), 1.0f, 1.0f, frame, Vec2(480 - 3.0625f, -480 + 3.0625f)},
        {"no air resistance", Vec2(480, 0), 1.0f, 0.0f, frame, Vec2(480, 0)},
        {"no frame time", Vec2(480, 0), 1.0f, 1.0f, 0.0f, Vec2(480, 0)},
        {"a frame twice as long", Vec2(480, 0), 1.0f, 1.0f, 2 * frame, Vec2(480 - 6.125f, 0)},
        // The decrement would be 3062.5 px/s: the body stops instead of flying back.
        {"a light body stops, never reverses", Vec2(480, 10), 0.001f, 1.0f, frame,
         Vec2(0, 10 - 100.0f / 2304 * 0.030625f * 1000)},
        {"infinite mass", Vec2(480, 0), PHYSICS_INFINITY, 1.0f, frame, Vec2(480, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function is static and takes all it needs as arguments, so this test does without
        // the fixture, a manager or a world.
        const Vec2 v = GameManager::airDragVelocity(c.velocity, area, c.mass, c.airResistance, c.dt);
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    }
}

// The game's physics update steps the canvas's world and then, in air, drags each moving body that was
// stepped.
TEST_F(GameManagerPhysicsTest, TheUpdateStepsTheWorldThenDragsTheMovingBodies) {
    const float dt = 1.0f / 60.0f;
    for (float air : {0.0f, 1.0f}) {
        SCOPED_TRACE(air);
        // Each round makes a new canvas, and the world fetched next belongs to it, so nothing
        // carries over from the round with the other air.
        ASSERT_NE(manager->createCanvas(0, false), nullptr);
        PhysicsWorld* world = manager->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        manager->setAirResistance(air);
        PhysicsBody* disk = PhysicsBody::createCircle(48.0f);
        disk->setMass(1.0f); // light enough that the air's drag shows in a frame
        disk->setGroup(rimo::kPhysicsGroupPart);
        disk->setPosition(Vec2(100, 100));
        disk->setVelocity(Vec2(480, -480));
        world->addBody(disk);
        manager->updatePhysics(dt);
        // Stepped with no gravity and nothing met: moved by its velocity, which the air then reduced.
        EXPECT_NEAR(disk->getPosition().x, 100 + 480 * dt, 1e-3f);
        EXPECT_NEAR(disk->getPosition().y, 100 - 480 * dt, 1e-3f);
        const Vec2 expected = GameManager::airDragVelocity(Vec2(480, -480), disk->getFirstShape()->getArea(),
                                                           disk->getMass(), air, dt);
        EXPECT_EQ(disk->getVelocity(), expected);
        // The comparison above would also hold if the drag function changed nothing. This makes
        // sure that speed is really lost, about 3 px/s here.
        if (air > 0.0f) {
            EXPECT_LT(disk->getVelocity().x, 480.0f - 1.0f);
        }
        // The flag must be set with and without air, since the disk is moving in both rounds.
        EXPECT_TRUE(manager->getAlivePhysicsObj());
        world->removeBody(disk);
    }
}

// The air of the scene may change while bodies fly: each frame's drag follows the air of that frame, on
// any moving body stepped in it (one added in the middle too).
TEST_F(GameManagerPhysicsTest, TheDragFollowsTheAirOfEachFrame) {
    const float dt = 1.0f / 60.0f;
    ASSERT_NE(manager->createCanvas(0, false), nullptr);
    PhysicsWorld* world = manager->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // The body is added to the world directly and has no node, so its position and velocity are
    // read from the body itself.
    auto disk = [world](float x) {
        PhysicsBody* b = PhysicsBody::createCircle(48.0f);
        b->setMass(1.0f);
        b->setGroup(rimo::kPhysicsGroupPart);
        b->setPosition(Vec2(x, 100));
        b->setVelocity(Vec2(480, -240));
        world->addBody(b);
        return b;
    };
    std::vector<PhysicsBody*> disks{disk(100)};
    // Still air comes before, between and after frames with drag, so a value kept from an earlier
    // frame would show up as a wrong velocity.
    const float airs[] = {0.0f, 1.0f, 1.0f, 0.0f, 2.5f, 0.0f, 0.5f};
    for (size_t frame = 0; frame < sizeof airs / sizeof airs[0]; ++frame) {
        SCOPED_TRACE(frame);
        // Added before the velocities are read, so that both vectors have the same indexes. The
        // first disk has moved about 3 * 8 = 24 px by now, which leaves some 276 px between the
        // centres, far more than the 96 px at which the two would touch.
        if (frame == 3) disks.push_back(disk(400));
        manager->setAirResistance(airs[frame]);
        std::vector<Vec2> before;
        // Read anew in each frame, because the losses add up: the expected value must start from
        // what the earlier frames left.
        for (PhysicsBody* d : disks) before.push_back(d->getVelocity());
        manager->updatePhysics(dt);
        // Nothing met and no gravity: the step keeps each velocity, and the air of this frame reduces it.
        for (size_t i = 0; i < disks.size(); ++i)
            EXPECT_EQ(disks[i]->getVelocity(),
                      GameManager::airDragVelocity(before[i], disks[i]->getFirstShape()->getArea(),
                                                   disks[i]->getMass(), airs[frame], dt))
                << "disk " << i;
    }
    for (PhysicsBody* d : disks) world->removeBody(d);
}

} // namespace game_manager_physics_test
using namespace game_manager_physics_test;

namespace game_manager_physics_test {
// Based on SceneFixture because the slope test runs the sample's scene and takes the scene height
// from it.
class GameManagerSlopePass : public SceneFixture {};
} // namespace game_manager_physics_test

// checkPassSlope answers true where the slope stops a body at the given point. Being passable from
// the upper side clears that only for points above the line, from the lower side only for points
// below it. A point on the line is stopped even when both sides are passable.
TEST_F(GameManagerSlopePass, APassableSideLetsBodiesThroughAndTheLineAlwaysStops) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    const float height = scene->getSceneSize().y;
    // Scene points have y pointing down and engine points have it pointing up. With a scene 360
    // high, scene (50, 20) becomes engine (50, 340).
    auto engine = [height](float x, float y) { return Vec2(x, height - y); };
    struct Case {
        bool fromUpper, fromLower;
        bool above, below, onLine;
    };
    // The slope rises from scene (0, 100) to (100, 0): at x 50 it is at y 50.
    const Case cases[] = {
        {false, false, true, true, true},
        {true, false, false, true, true},
        {false, true, true, false, true},
        {true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upper " << c.fromUpper << ", lower " << c.fromLower);
        // A slope no wall pass has met: the test reads its own end points.
        rimo::Slope* slope = rimo::Slope::create(Vec2(0, 100), Vec2(100, 0), c.fromUpper, c.fromLower);
        // At x 50 the line is at scene y 50, so y 20 is above it, y 80 below it and y 50 on it.
        EXPECT_EQ(GameManager::checkPassSlope(slope, engine(50, 20)), c.above);
        EXPECT_EQ(GameManager::checkPassSlope(slope, engine(50, 80)), c.below);
        EXPECT_EQ(GameManager::checkPassSlope(slope, engine(50, 50)), c.onLine);
    }
}
