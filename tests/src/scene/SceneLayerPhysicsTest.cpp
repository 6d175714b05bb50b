// The sample's physics stage (tests/fixtures/scenes/physics-stage): the parts its layer builds, disks falling onto the tile floor, a rope bridge
// that holds a crate over the gap, and the joints going when the parts go.
#include "SceneFixture.h"

#include <GLFW/glfw3.h>

#include <limits>
#include <map>
#include <vector>
#include <filesystem>

#include "data/JsonReader.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "src/app/TempFolder.h"

#include "action/ObjectAction.h"
#include "collision/PhysicsDisk.h"
#include "collision/PhysicsForces.h"
#include "collision/PhysicsPin.h"
#include "collision/PhysicsRopeParts.h"
#include "collision/PhysicsSpring.h"
#include "object/ObjectMovement.h"
#include "data/project/PhysicsPartData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;

namespace scene_layer_physics_test {

class SceneLayerPhysics : public SceneFixture {
protected:
    rimo::Scene* startStage2() {
        rimo::Scene* scene = startFixture("physics-stage");
        if (!scene) return nullptr;
        return scene;
    }
    static rimo::PhysicsBase* partOf(rimo::SceneLayer* layer, int id, int idx = 0) {
        for (cocos2d::Ref* entry : *layer->getPhysicsObjectList()) {
            auto* part = static_cast<rimo::PhysicsBase*>(entry);
            auto* segment = dynamic_cast<rimo::PhysicsRopeParts*>(part);
            if (part->getScenePartsId() == id && (!segment || segment->getIdx() == idx)) return part;
        }
        return nullptr;
    }
    // Engine y of scene y on the 360-pixel stage.
    static float engineY(float sceneY) { return 360.0f - sceneY; }
    // Starts a copy of the stage, made in folder, whose bridge has the given length and points.
    void startWithBridge(const TempFolder& folder, int length, const std::vector<Vec2>& points) {
        std::filesystem::copy(fixture("physics-stage"), folder.path(), std::filesystem::copy_options::recursive);
        const std::string file = folder / "data/project.json";
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(file), doc));
        bool found = false;
        for (auto& part : doc["sceneList"][0]["scenePartList"].GetArray()) {
            if (!part.HasMember("rope") || part["id"].GetInt() != 20) continue;
            part["rope"]["length"].SetInt(length);
            rapidjson::Value& list = part["rope"]["pointList"].SetArray();
            for (const Vec2& point : points) {
                rapidjson::Value entry(rapidjson::kArrayType);
                entry.PushBack(static_cast<int>(point.x), doc.GetAllocator())
                    .PushBack(static_cast<int>(point.y), doc.GetAllocator());
                list.PushBack(entry, doc.GetAllocator());
            }
            found = true;
        }
        ASSERT_TRUE(found);
        startEdited(folder, doc);
    }
    // Writes doc as the project file of the copy in folder and starts the copy.
    void startEdited(const TempFolder& folder, const rimo::data::JsonDocument& doc) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        TempFolder::write(folder / "data/project.json", std::string(buffer.GetString()));
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(folder.path()) && play->start()) << play->error();
    }
};

} // namespace scene_layer_physics_test
using namespace scene_layer_physics_test;

TEST_F(SceneLayerPhysics, TheStageBuildsItsParts) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    // Three disks, the post, the crate, six rope segments (five points), the blast and the spring; the pin
    // holds nothing that follows an object, so it is in no list.
    EXPECT_EQ(layer->getPhysicsObjectList()->count(), 13);
    auto* blast = dynamic_cast<rimo::PhysicsExprosion*>(partOf(layer, 40));
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getPosition(), Vec2(160, engineY(318)));
    auto* red = dynamic_cast<rimo::PhysicsDisk*>(partOf(layer, 10));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getLayerId(), 1);
    EXPECT_EQ(red->getPhysicsBody()->getCategoryBitmask(), 1);
    // The pin has made the post static.
    rimo::PhysicsBase* post = partOf(layer, 21);
    ASSERT_NE(post, nullptr);
    EXPECT_FALSE(post->getPhysicsBody()->isDynamic());
    EXPECT_NE(post->getChildByName("Pin"), nullptr);
    for (int idx = 0; idx < 6; ++idx) {
        SCOPED_TRACE(idx);
        auto* segment = dynamic_cast<rimo::PhysicsRopeParts*>(partOf(layer, 20, idx));
        ASSERT_NE(segment, nullptr);
        // 32-pixel stretches (shorter than 4 units over 5 points) plus 8.
        EXPECT_FLOAT_EQ(segment->getContentSize().height, 40.0f);
        EXPECT_FLOAT_EQ(segment->getRotation(), -90.0f + 0.0f * idx);
    }
    // The first and last segments lie on the ledges' tiles and ignore them; the middle ones touch none.
    EXPECT_FALSE(static_cast<rimo::PhysicsRopeParts*>(partOf(layer, 20, 0))->getIgnoreBodies().empty());
    EXPECT_TRUE(static_cast<rimo::PhysicsRopeParts*>(partOf(layer, 20, 3))->getIgnoreBodies().empty());
    EXPECT_TRUE(static_cast<rimo::PhysicsRopeParts*>(partOf(layer, 20, 5))->isIgnoreBody(post->getPhysicsBody()));
}

TEST_F(SceneLayerPhysics, DisksSettleOnTheFloorAndTheBridgeHoldsTheCrate) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    play->step(240);
    // The floor's top is at scene y 320: a 32-pixel disk rests with its centre 16 above it, where it fell.
    rimo::PhysicsBase* red = partOf(layer, 10);
    ASSERT_NE(red, nullptr);
    EXPECT_NEAR(red->getPositionY(), engineY(304), 1.0f);
    EXPECT_NEAR(red->getPositionX(), 96.0f, 1.0f);
    rimo::PhysicsBase* blue = partOf(layer, 11);
    EXPECT_NEAR(blue->getPositionY(), engineY(304), 1.0f);
    // The crate hangs on the bridge over the gap: lower than the ledges, far above the stage's bottom.
    rimo::PhysicsBase* crate = partOf(layer, 30);
    ASSERT_NE(crate, nullptr);
    EXPECT_GT(crate->getPositionX(), 224.0f);
    EXPECT_LT(crate->getPositionX(), 416.0f);
    EXPECT_LT(crate->getPositionY(), engineY(300));
    EXPECT_GT(crate->getPositionY(), engineY(380));
    // The post hasn't moved.
    EXPECT_EQ(partOf(layer, 21)->getPosition(), Vec2(424, engineY(312)));
}

// The bridge's six stretches of 32 px are shorter than its 4 units over 5 points (38.4 px): each segment is
// joined to the next at 16 px from its centre, half its stretch, so the chain spans the gap from (224, 320)
// to the post's tie at (416, 320) without slack. The 8 px its picture has over its stretch only overlaps.
TEST_F(SceneLayerPhysics, TheBridgeSpansTheGapWithoutSlack) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    int ropeLimits = 0;
    for (cocos2d::PhysicsJoint* joint : GameManager::getInstance()->getPhysicsWorld()->getAllJoints()) {
        auto* limit = dynamic_cast<cocos2d::PhysicsJointLimit*>(joint);
        if (!limit) continue;
        SCOPED_TRACE(ropeLimits);
        const bool segmentA = dynamic_cast<rimo::PhysicsRopeParts*>(limit->getBodyA()->getNode()) != nullptr;
        const bool segmentB = dynamic_cast<rimo::PhysicsRopeParts*>(limit->getBodyB()->getNode()) != nullptr;
        if (!segmentA && !segmentB) continue;
        ++ropeLimits;
        EXPECT_EQ(limit->getMax(), 0.0f);
        if (segmentA) {
            EXPECT_FLOAT_EQ(std::abs(limit->getAnchr1().y), 16.0f);
        }
        if (segmentB) {
            EXPECT_FLOAT_EQ(std::abs(limit->getAnchr2().y), 16.0f);
        }
    }
    EXPECT_EQ(ropeLimits, 7); // the anchor, five links between segments, the post
    // Through the first second, with the crate landing on it, the bridge gives a little and springs back
    // (its joints are not rigid); no segment sinks a third of a tile into the gap.
    float lowest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        play->step(1);
        for (int idx = 0; idx < 6; ++idx) {
            rimo::PhysicsBase* segment = partOf(layer, 20, idx);
            ASSERT_NE(segment, nullptr);
            lowest = std::max(lowest, engineY(segment->getPositionY()) - 320.0f);
        }
    }
    EXPECT_LT(lowest, 12.0f);
    // Neighbouring segments still meet at their ends.
    for (int idx = 0; idx + 1 < 6; ++idx) {
        SCOPED_TRACE(idx);
        rimo::PhysicsBase* a = partOf(layer, 20, idx);
        rimo::PhysicsBase* b = partOf(layer, 20, idx + 1);
        const Vec2 farEnd = a->convertToWorldSpace(Vec2(3.0f, 20.0f - 16.0f));
        const Vec2 nearEnd = b->convertToWorldSpace(Vec2(3.0f, 20.0f + 16.0f));
        EXPECT_LT(farEnd.distance(nearEnd), 1.0f);
    }
}

// The egg hangs from a spring of natural length 1 (48 px) and constant 2 (2000 / 48 per pixel) fixed at
// scene (560, 40): it settles 48 px below the hook plus the stretch its weight gives (480 / (2000 / 48)).
TEST_F(SceneLayerPhysics, TheEggHangsFromItsSpring) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    auto* spring = dynamic_cast<rimo::PhysicsSpring*>(partOf(layer, 50));
    ASSERT_NE(spring, nullptr);
    ASSERT_NE(spring->getJoint(), nullptr);
    EXPECT_FLOAT_EQ(spring->getJoint()->getRestLength(), 48.0f);
    EXPECT_NEAR(spring->getJoint()->getStiffness(), 2000.0f / 48.0f, 1e-3f);
    play->step(300);
    rimo::PhysicsBase* egg = partOf(layer, 12);
    EXPECT_NEAR(egg->getPositionY(), engineY(40) - 48.0f - 480.0f / (2000.0f / 48.0f), 1.0f);
    EXPECT_NEAR(egg->getPositionX(), 560.0f, 1.0f);
    // The spring's picture spans the hook and the egg.
    EXPECT_NEAR(spring->getContentSize().height, 48.0f + 480.0f / (2000.0f / 48.0f), 1.0f);
}

// The blast goes off with operation key A (Z on the keyboard) and throws the red disk away from it.
TEST_F(SceneLayerPhysics, TheBlastThrowsTheDiskAway) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    play->step(120);
    cocos2d::PhysicsBody* red = partOf(layer, 10)->getPhysicsBody();
    EXPECT_NEAR(red->getVelocity().length(), 0.0f, 1.0f);
    play->pressKey(play->frame() + 1, GLFW_KEY_Z);
    play->releaseKey(play->frame() + 2, GLFW_KEY_Z);
    play->step(2);
    // The disk lies up and to the left of the blast.
    EXPECT_LT(red->getVelocity().x, -10.0f);
    EXPECT_GT(red->getVelocity().y, 10.0f);
}

TEST_F(SceneLayerPhysics, JointsGoWithTheirParts) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    cocos2d::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // Per segment link a pin and a limit joint (6 + 1 ends), and the egg's spring. No overall limit for the
    // rope: both its ends are static (the post's pin has no lower end and makes the post static).
    EXPECT_EQ(world->getAllJoints().size(), 2u * 7u + 1u);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    rimo::PhysicsBase* segment = partOf(layer, 20, 2);
    ASSERT_NE(segment, nullptr);
    segment->removeFromParent();
    play->step(1);
    EXPECT_EQ(world->getAllJoints().size(), 2u * 5u + 1u);
}

TEST_F(SceneLayerPhysics, APartsSwitchOfAnotherObjectTypeIsPickedByItsQualifier) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    // The blast asks the game for its switches.
    rimo::PhysicsControlSource* control = nullptr;
    for (cocos2d::Ref* entry : *layer->getPhysicsObjectList()) {
        if (auto* force = dynamic_cast<rimo::PhysicsForcePart*>(entry)) control = force->getControlSource();
    }
    ASSERT_NE(control, nullptr);
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    rimo::data::PlaySwitchData* own = player->getPlayObjectData()->getSwitchData(2000);
    ASSERT_NE(own, nullptr);
    struct Case {
        int objectId, qualifier;
        bool found;
    };
    const Case cases[] = {
        {1, -2, true},                       // every instance of the type
        {1, player->getInstanceId(), true},  // the instance by its id
        {1, player->getInstanceId() + 50, false},
        {1, -3, false},                      // a qualifier that names nothing
        {2, -2, false},                      // the type has no such switch
        {-1, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.objectId << " / " << c.qualifier);
        cocos2d::__Array* found = control->getSwitches(2000, c.objectId, c.qualifier, nullptr);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->count(), c.found ? 1 : 0);
        if (c.found) {
            EXPECT_EQ(found->getObjectAtIndex(0), own);
        }
    }
}

// Parts naming the bridge (tests/fixtures/scenes/rope-links) by a point number: its segments are 40 high and
// lie along engine y 40, so point k is 20 left of segment k's centre and the far end 20 right of the last.
TEST_F(SceneLayerPhysics, PartsNameTheBridgesPointsByNumber) {
    rimo::Scene* scene = startFixture("rope-links");
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    // The spring hangs the weight from point 3, the start of segment 3; its anchor is unrotated.
    auto* spring = dynamic_cast<rimo::PhysicsSpring*>(partOf(layer, 51));
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->getJoint()->getBodyA(), partOf(layer, 20, 3)->getPhysicsBody());
    EXPECT_EQ(spring->getJoint()->getBodyB(), partOf(layer, 60)->getPhysicsBody());
    EXPECT_EQ(spring->getJoint()->getAnchr1(), Vec2(0, 20));
    // The blast rides the far end (point 6) of the last segment.
    auto* blast = dynamic_cast<rimo::PhysicsForcePart*>(partOf(layer, 41));
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getConnectedTarget(), partOf(layer, 20, 5));
    EXPECT_EQ(blast->getConnectedAnchor(), Vec2(0, -20));
    EXPECT_NEAR(blast->getPositionX(), 420.0f, 1.0f);
    EXPECT_NEAR(blast->getPositionY(), 40.0f, 1.0f);
    // The vine starts at point 2, the start of segment 2 (20 up its axis from the centre), and is tied to
    // that segment's body there by its own start (its first stretch runs down to scene y 340, engine 20:
    // 20 long, so 10 up its axis; its picture is 8 longer).
    rimo::PhysicsBase* vineTop = partOf(layer, 70, 0);
    ASSERT_NE(vineTop, nullptr);
    EXPECT_FLOAT_EQ(vineTop->getContentSize().height, 28.0f);
    cocos2d::PhysicsBody* bridge2 = partOf(layer, 20, 2)->getPhysicsBody();
    int ties = 0;
    for (cocos2d::PhysicsJoint* joint : vineTop->getPhysicsBody()->getJoints()) {
        if (joint->getBodyA() != bridge2 && joint->getBodyB() != bridge2) continue;
        ++ties;
        if (auto* link = dynamic_cast<cocos2d::PhysicsJointLimit*>(joint)) {
            const bool bridgeFirst = link->getBodyA() == bridge2;
            EXPECT_EQ(bridgeFirst ? link->getAnchr1() : link->getAnchr2(), Vec2(0, 20));
            EXPECT_EQ(bridgeFirst ? link->getAnchr2() : link->getAnchr1(), Vec2(0, 10));
        }
    }
    EXPECT_EQ(ties, 2); // the pin and the limit of the link
    // A segment the vine hangs from is not one of the bodies it ignores.
    EXPECT_FALSE(static_cast<rimo::PhysicsRopeParts*>(vineTop)->isIgnoreBody(bridge2));

    // In play the vine's top stays on the sagging bridge's point 2, and the blast on its far end.
    play->step(120);
    rimo::PhysicsBase* segment2 = partOf(layer, 20, 2);
    const Vec2 point2 = segment2->getPosition() + rimo::SceneLayer::rotateAnchor(Vec2(0, 20), segment2->getRotation());
    const Vec2 vineStart = vineTop->getPosition() + rimo::SceneLayer::rotateAnchor(Vec2(0, 10), vineTop->getRotation());
    EXPECT_LT(point2.distance(vineStart), 2.0f);
    EXPECT_LT(point2.y, 40.0f); // the bridge sags under the weight
}

// Disabling the layer's motion takes its parts' bodies out of the simulation: the falling disk stops in
// mid-air; enabling it again lets the disk fall on to the floor.
TEST_F(SceneLayerPhysics, LayerMotionCommandsStopAndRestartItsBodies) {
    rimo::Scene* scene = startStage2();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    ASSERT_FALSE(play->objects().empty());
    rimo::ObjectAction* action = play->objects().front()->getCurrentObjectAction();
    ASSERT_NE(action, nullptr);
    rimo::PhysicsBase* red = partOf(layer, 10);
    play->step(5);
    action->setLayerActive(0, false, false);
    const Vec2 stopped = red->getPosition();
    EXPECT_GT(stopped.y, engineY(290)); // still falling
    play->step(60);
    EXPECT_EQ(red->getPosition(), stopped);
    EXPECT_FALSE(red->getPhysicsBody()->isEnabled());
    EXPECT_FALSE(partOf(layer, 20, 3)->getPhysicsBody()->isEnabled());
    action->setLayerActive(0, false, true);
    play->step(240);
    EXPECT_TRUE(red->getPhysicsBody()->isEnabled());
    EXPECT_NEAR(red->getPositionY(), engineY(304), 1.0f);
}

TEST_F(SceneLayerPhysics, APartWhoseLayerIndexIsTheIntLimitBelongsToNoLayer) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(fixture("physics-stage"))) << play->error();
    rimo::data::SceneData* stage = GameManager::getInstance()->getProjectData()->getSceneData(2);
    ASSERT_NE(stage, nullptr);
    auto* red = dynamic_cast<rimo::data::PhysicsPartData*>(stage->getScenePartPhysicsList()->objectForKey(10));
    ASSERT_NE(red, nullptr);
    red->setLayerIndex(std::numeric_limits<int>::max());
    ASSERT_TRUE(play->start()) << play->error();
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    EXPECT_EQ(partOf(layer, 10), nullptr);
    EXPECT_EQ(layer->getPhysicsObjectList()->count(), 12);
}

TEST_F(SceneLayerPhysics, ARopeWithoutPointsIsOneSegmentSpanningItsEnds) {
    // The bridge with no points and one unit (48 px) of length: its single segment still spans from its
    // first end to the post.
    TempFolder folder("rope-without-points");
    ASSERT_NO_FATAL_FAILURE(startWithBridge(folder, 1, {}));
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    auto* segment = dynamic_cast<rimo::PhysicsRopeParts*>(partOf(layer, 20, 0));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(partOf(layer, 20, 1), nullptr); // no second segment
    // It is as long as its ends are apart, plus its 8 of ends: from (224, 320) to the post's tie, 8 left of
    // and 8 below the post's centre (424, 312), at (416, 320).
    const Vec2 first(224, engineY(320));
    const Vec2 post(416, engineY(320));
    EXPECT_FLOAT_EQ(segment->getContentSize().height, first.distance(post) + 8.0f);
    // Placed at their middle, x 320, it is joined at half its stretch (96) from its centre: its start meets
    // 224 and its end the post's tie at 416, so the new scene's two settling updates find nothing to pull.
    EXPECT_FLOAT_EQ(segment->getPositionX(), 320.0f);
    EXPECT_FLOAT_EQ(segment->getPositionY(), first.y);
}

// Each segment is the rope's length shared by its points or its stretch, whichever is shorter, 8 longer in
// its picture, and is joined at half that length from its centre: +H/2 towards the rope's start, -H/2
// towards its end.
TEST_F(SceneLayerPhysics, EachSegmentIsJoinedAtHalfItsLengthFromItsCentre) {
    struct Case {
        const char* name;
        int length;
        std::vector<Vec2> points;
        std::vector<float> lengths;
    };
    const Case cases[] = {
        // 2 units over 5 points, 19.2 px, of each 32 px stretch: the joints start stretched.
        {"short-rope", 2, {{256, 320}, {288, 320}, {320, 320}, {352, 320}, {384, 320}},
         {19.2f, 19.2f, 19.2f, 19.2f, 19.2f, 19.2f}},
        // One point 1 px from the first end: a segment of 1, then one of 191, under the 192 of 4 units.
        {"one-point", 4, {{225, 320}}, {1.0f, 191.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder(c.name);
        ASSERT_NO_FATAL_FAILURE(startWithBridge(folder, c.length, c.points));
        rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
        std::map<cocos2d::PhysicsBody*, int> segmentOf;
        for (size_t idx = 0; idx < c.lengths.size(); ++idx) {
            rimo::PhysicsBase* segment = partOf(layer, 20, static_cast<int>(idx));
            ASSERT_NE(segment, nullptr) << idx;
            EXPECT_FLOAT_EQ(segment->getContentSize().height, c.lengths[idx] + 8.0f) << idx;
            segmentOf[segment->getPhysicsBody()] = static_cast<int>(idx);
        }
        EXPECT_EQ(partOf(layer, 20, static_cast<int>(c.lengths.size())), nullptr);
        rimo::PhysicsBase* post = partOf(layer, 21);
        ASSERT_NE(post, nullptr);
        auto otherRope = [](cocos2d::PhysicsBody* body) {
            auto* segment = dynamic_cast<rimo::PhysicsRopeParts*>(body->getNode());
            return segment && segment->getScenePartsId() != 20;
        };
        int links = 0, ends = 0;
        for (cocos2d::PhysicsJoint* joint : GameManager::getInstance()->getPhysicsWorld()->getAllJoints()) {
            auto* limit = dynamic_cast<cocos2d::PhysicsJointLimit*>(joint);
            if (!limit || otherRope(limit->getBodyA()) || otherRope(limit->getBodyB())) continue;
            const auto a = segmentOf.find(limit->getBodyA()), b = segmentOf.find(limit->getBodyB());
            if (a == segmentOf.end() && b == segmentOf.end()) {
                if (limit->getBodyA() == post->getPhysicsBody() || limit->getBodyB() == post->getPhysicsBody()) ++ends;
                continue;
            }
            ++links;
            EXPECT_EQ(limit->getMax(), 0.0f);
            if (a != segmentOf.end()) {
                EXPECT_EQ(limit->getAnchr1(), Vec2(0.0f, -0.5f * c.lengths[a->second])) << a->second;
            }
            if (b != segmentOf.end()) {
                EXPECT_EQ(limit->getAnchr2(), Vec2(0.0f, 0.5f * c.lengths[b->second])) << b->second;
            }
        }
        EXPECT_EQ(links, static_cast<int>(c.lengths.size()) + 1); // the anchor, the links, the post
        // Both ends hold still (the post's pin has no lower end, so the post is static): nothing limits the
        // stretch between them.
        EXPECT_EQ(ends, 0);
    }
}

TEST_F(SceneLayerPhysics, AnOwnerDrawsItsJointsAndCarriesTheWheelOnItsAxis) {
    // The part-pictures carrier with a wheel (its disk, priority 0, 100 right of it) on an axis to its own
    // body (1), a tether (3), a rope without points from the carrier to the wheel, and a ball (4) 100 left
    // of it on a pin (2).
    TempFolder folder("owner-joints");
    std::filesystem::copy(fixture("part-pictures"), folder.path(), std::filesystem::copy_options::recursive);
    const std::string file = folder / "data/project.json";
    const std::string look = R"("coloring": true, "a": 255, "r": 90, "g": 90, "b": 90, "imageId": -1,
        "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1, "nonCollisionGroup": [],
        "invisible": false)";
    auto part = [&](int id, int priority, int type, const char* key, const std::string& fields) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": "p", "partType": 1, "layerIndex": 0,
            "visible": true, "locked": false, "priority": )" + std::to_string(priority) +
               R"(, "folder": false, "dispPriority": 0, "type": )" + std::to_string(type) + R"(, ")" + key +
               R"(": {)" + look + ", " + fields + "}}";
    };
    const std::string added[] = {
        part(6, 1, 5, "axis",
             R"("width": 8, "height": 8, "rpm": 60, "torque": 2, "dampingRatio": 50, "addRightRotation": false,
                "reverseDirection": false, "addBrakeFunction": false, "enableBySwitch": false,
                "useVerificationKey": false, "upperId": 5, "upperX": 0, "upperY": 0, "lowerId": 99999998,
                "lowerX": 100, "lowerY": 0, "rightRotationKeyId": 1, "leftRotationKeyId": 2, "brakeKeyId": 3,
                "rightRotationSwitchId": 0, "rightRotationSwitchObjectId": 0, "rightRotationSwitchQualifierId": 0,
                "leftRotationSwitchId": 0, "leftRotationSwitchObjectId": 0, "leftRotationSwitchQualifierId": 0,
                "brakeSwitchId": 0, "brakeSwitchObjectId": 0, "brakeSwitchQualifierId": 0)"),
        part(7, 2, 2, "pin",
             R"("width": 6, "height": 6, "upperId": 9, "upperSubId": -1, "upperX": 0, "upperY": 0,
                "lowerId": 99999998, "lowerSubId": -1, "lowerX": -100, "lowerY": 0)"),
        part(8, 3, 3, "rope",
             R"("length": 1, "width": 4, "pointList": [], "connectId1": 99999998, "connectSubId1": -1,
                "connectX1": 0, "connectY1": 0, "connectId2": 5, "connectSubId2": -1, "connectX2": 0,
                "connectY2": 0)"),
        part(9, 4, 0, "disk",
             R"("x": -100, "y": 0, "width": 16, "height": 16, "rotation": 0, "density": 1, "mass": 1,
                "friction": 0.5, "repulsion": 0.2)"),
    };
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(file), doc));
    bool found = false;
    for (auto& type : doc["objectList"].GetArray()) {
        if (std::string(type["name"].GetString()) != "Carrier") continue;
        for (const std::string& text : added) {
            rimo::data::JsonDocument one;
            ASSERT_TRUE(rimo::data::JsonReader::parse(text, one)) << text;
            rapidjson::Value copy(one, doc.GetAllocator());
            type["physicsPartList"].PushBack(copy, doc.GetAllocator());
        }
        found = true;
    }
    ASSERT_TRUE(found);
    ASSERT_NO_FATAL_FAILURE(startEdited(folder, doc));
    rimo::Object* carrier = play->findObject("Carrier");
    ASSERT_NE(carrier, nullptr);

    // Every part in front of the carrier (its physics priority is 0), by priority.
    std::vector<int> drawn;
    for (cocos2d::Ref* entry : *carrier->getDrawFrontPhysicsPartsList())
        drawn.push_back(static_cast<rimo::PhysicsBase*>(entry)->getScenePartsId());
    EXPECT_EQ(drawn, (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(carrier->getDrawBackPhysicsPartsList()->count(), 0);

    // The axis follows the carrier and carries the wheel: each frame the wheel goes by the carrier's
    // velocity variables before the world steps, so it keeps up with the carrier (held by its joint alone
    // it would trail behind).
    rimo::PhysicsBase* axis = nullptr;
    rimo::PhysicsBase* wheel = nullptr;
    for (cocos2d::Ref* entry : *carrier->getDrawFrontPhysicsPartsList()) {
        auto* p = static_cast<rimo::PhysicsBase*>(entry);
        if (p->getScenePartsId() == 6) axis = p;
        if (p->getScenePartsId() == 5) wheel = p;
    }
    ASSERT_TRUE(axis && wheel);
    EXPECT_EQ(axis->getFollowObject(), carrier);
    EXPECT_EQ(axis->getFollowerPhysicsBody(), wheel->getPhysicsBody());
    // The rope goes first: its segment trails the carrier by the rope's pull and draws the wheel after it.
    rimo::PhysicsBase* rope = partOf(carrier->getSceneLayer(), 8);
    ASSERT_NE(rope, nullptr);
    rope->removeFromParent();
    const Vec2 carrierFrom = play->position(carrier);
    const Vec2 wheelFrom = wheel->getPosition();
    carrier->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(60, 0), 3, false);
    for (int k = 1; k <= 20; ++k) {
        play->step();
        const Vec2 moved = play->position(carrier) - carrierFrom;
        const Vec2 wheelMoved = wheel->getPosition() - wheelFrom;
        SCOPED_TRACE(k);
        EXPECT_EQ(moved, Vec2(3.0f * static_cast<float>(k), 0.0f));
        EXPECT_GE(wheelMoved.x, moved.x - 0.1f);
    }
}
