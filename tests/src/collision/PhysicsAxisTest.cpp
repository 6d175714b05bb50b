// The axis motor: its torque, direction, brake and switches, and switches that name nothing (on).
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "collision/PhysicsAxis.h"
#include "data/JsonReader.h"
#include "data/object/PlaySwitchData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

using namespace cocos2d;

namespace {

// Switches by id (missing ids name nothing) and keys by id.
class FakeControl : public rimo::PhysicsControlSource {
public:
    // Whatever the object and qualifier ids are, only the switch id is looked up. An id missing
    // from the map gives an empty list rather than null, and the axis tests rely on that to mean a
    // switch that names nothing.
    __Array* getSwitches(int switchId, int, int, Node*) override {
        __Array* list = __Array::create();
        // Looked up with find because indexing the map would insert a null entry for a missing id,
        // and the list would then no longer be empty.
        auto found = switches.find(switchId);
        if (found != switches.end()) list->addObject(found->second);
        return list;
    }
    // One key id can be triggered and another held at the same time. The initial -1 matches none
    // of the key ids 1, 2 and 3 in the default record, so no key is down until a test sets one.
    bool isKeyTriggered(int keyId) override { return keyId == triggered; }
    bool isKeyPressed(int keyId) override { return keyId == pressed; }
    int getObjectLayerId(Node*) override { return 0; }
    bool getFollowConnectedPhysics(Node*) override { return false; }

    // RefPtr holds a reference of its own, so a switch outlives the autorelease pool and a test
    // can change its value between frames.
    std::map<int, RefPtr<rimo::data::PlaySwitchData>> switches;
    int triggered = -1, pressed = -1;
};

// Each test gets a fresh control source and physics world, and steps the axis and the world by
// hand.
class PhysicsAxisTest : public ::testing::Test {
protected:
    // Releases the autoreleased objects of the test while the fixture's members, among them the
    // control source the axes point to, still exist.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // An axis record: the defaults below with the given fields in their place.
    rimo::PhysicsAxis* axis(const std::map<std::string, std::string>& fields) {
        // Values are raw JSON text, so numbers and booleans go in as they are and a string value
        // would need its own quotes.
        std::map<std::string, std::string> members = {
            {"coloring", "false"}, {"a", "0"}, {"r", "0"}, {"g", "0"}, {"b", "0"}, {"imageId", "-1"},
            {"placementType", "0"}, {"placementX", "0"}, {"placementY", "0"}, {"scaling", "1"},
            {"invisible", "true"}, {"width", "8"}, {"height", "8"}, {"rpm", "60"}, {"torque", "2"},
            {"dampingRatio", "50"}, {"addRightRotation", "false"}, {"reverseDirection", "false"},
            {"addBrakeFunction", "false"}, {"enableBySwitch", "false"}, {"useVerificationKey", "false"},
            {"upperId", "1"}, {"upperX", "0"}, {"upperY", "0"}, {"lowerId", "0"}, {"lowerX", "0"},
            {"lowerY", "0"}, {"rightRotationKeyId", "1"}, {"leftRotationKeyId", "2"}, {"brakeKeyId", "3"},
            {"rightRotationSwitchId", "0"}, {"rightRotationSwitchObjectId", "0"},
            {"rightRotationSwitchQualifierId", "0"}, {"leftRotationSwitchId", "0"},
            {"leftRotationSwitchObjectId", "0"}, {"leftRotationSwitchQualifierId", "0"}, {"brakeSwitchId", "0"},
            {"brakeSwitchObjectId", "0"}, {"brakeSwitchQualifierId", "0"}};
        // A field replaces the default of the same name. A misspelled name would be added as an
        // extra member and leave the default in force.
        for (const auto& [key, value] : fields)
            members[key] = value;
        std::string text = R"({"id": 4, "partType": 1, "layerIndex": 0, "name": "a", "priority": 0, "type": 5,
            "axis": {)";
        // The text ends in an opening brace only before the first member, which is how the comma
        // is left out there: "a": 0 comes first, then , "addBrakeFunction": false and so on.
        for (const auto& [key, value] : members)
            text += (text.back() == '{' ? "\"" : ", \"") + key + "\": " + value;
        text += "}}";
        // A list does not move its elements when it grows, so earlier documents stay where they
        // are while a test makes more axes.
        rimo::data::JsonDocument& doc = docs.emplace_back();
        std::string error;
        EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc, &error)) << error;
        rimo::PhysicsAxis* made = rimo::PhysicsAxis::create(rimo::data::PhysicsPartData::create(doc), 1);
        EXPECT_NE(made, nullptr) << text;
        // EXPECT_NE records a failure but carries on, so a null axis must still be kept from being
        // dereferenced here.
        if (made) made->setControlSource(&control);
        return made;
    }
    // A dynamic body of moment 1, far from the others, turning at omega.
    PhysicsBody* target(float omega = 0.0f) {
        PhysicsBody* body = PhysicsBody::createBox(Size(4, 4));
        body->setMass(1.0f);
        // With a moment of 1 the angular acceleration equals the torque, which is what lets
        // torqueOneStep read a torque from a change of speed.
        body->setMoment(1.0f);
        world->addBody(body);
        // The counter goes up with each call, placing the 4-pixel boxes at x = 100, 200, 300 and
        // so on, so they never touch and disturb each other's rotation.
        body->setPosition(Vec2(100.0f * static_cast<float>(++targets), 0.0f));
        body->setAngularVelocity(omega);
        return body;
    }
    // The torque the axis applied to body in one step: the change of its angular velocity over 1/60 s.
    float torqueOneStep(rimo::PhysicsAxis* axis, PhysicsBody* body) {
        // The speed is read first, since the target may already be turning. A torque of -96
        // changes it by -96 / 60 = -1.6 in the step, and -1.6 × 60 gives -96 again.
        const float before = body->getAngularVelocity();
        axis->setAxisUpperTarget(body);
        // The axis has to update before the world steps: the update applies the torque and the
        // step turns it into angular velocity.
        axis->update(1.0f / 60);
        world->step(1.0f / 60);
        return (body->getAngularVelocity() - before) * 60.0f;
    }
    struct TorqueCase {
        const char* name;
        std::map<std::string, std::string> fields;
        float omega;  // the target's angular velocity before the step
        float torque; // the torque the axis gives it in one step
    };
    // Each case's axis, with the common fields as well, against a target of its own.
    void expectTorques(const std::vector<TorqueCase>& cases, const std::map<std::string, std::string>& common = {}) {
        for (const TorqueCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::map<std::string, std::string> fields = c.fields;
            // insert leaves existing keys alone, so a case's own field wins over a common one of
            // the same name.
            fields.insert(common.begin(), common.end());
            rimo::PhysicsAxis* a = axis(fields);
            ASSERT_NE(a, nullptr);
            EXPECT_NEAR(torqueOneStep(a, target(c.omega)), c.torque, 0.5f);
        }
    }
    rimo::data::PlaySwitchData* playSwitch(bool on) {
        // All these switches share the id 1. The axis finds them by the key they are stored under
        // in FakeControl, not by this id.
        auto* s = rimo::data::PlaySwitchData::create(rimo::data::SwitchData::create(1, "S", false, false, ""));
        s->setValue(on);
        return s;
    }

    int targets = 0;
    FakeControl control;
    std::list<rimo::data::JsonDocument> docs;
    // The world belongs to no scene and moves only when a test calls step.
    std::unique_ptr<PhysicsWorld> world{PhysicsWorld::construct(nullptr)};
};

TEST_F(PhysicsAxisTest, MotorTorqueAndBrake) {
    expectTorques({
        {"turning right from the start", {{"addRightRotation", "true"}}, 0.0f, -96.0f},
        {"reversed", {{"addRightRotation", "true"}, {"reverseDirection", "true"}}, 0.0f, 96.0f},
        {"stopped", {}, 0.0f, 0.0f},
    });
}

TEST_F(PhysicsAxisTest, BrakeKeyHeldAgainstATargetTurningTheMotorsWay) {
    rimo::PhysicsAxis* a =
        axis({{"addRightRotation", "true"}, {"addBrakeFunction", "true"}, {"useVerificationKey", "true"}});
    // 3 is the brakeKeyId of the default record. The motor itself needs no key here, because
    // addRightRotation starts it.
    control.pressed = 3;
    // Already turning right (clockwise, negative): -96 × -0.5 = 48.
    EXPECT_NEAR(torqueOneStep(a, target(-0.5f)), 48.0f, 0.5f);
    EXPECT_TRUE(a->getIsBraking());
    // Turning the other way: the full torque.
    EXPECT_NEAR(torqueOneStep(a, target(0.5f)), -96.0f, 0.5f);
    control.pressed = -1;
    // The same starting speed as in the braked step, so the released key alone accounts for the
    // change from 48 back to -96.
    EXPECT_NEAR(torqueOneStep(a, target(-0.5f)), -96.0f, 0.5f);
    EXPECT_FALSE(a->getIsBraking());
}

TEST_F(PhysicsAxisTest, SwitchesStartTheMotor) {
    const std::map<std::string, std::string> bySwitch = {
        {"enableBySwitch", "true"}, {"rightRotationSwitchId", "7"}, {"leftRotationSwitchId", "8"}};
    rimo::PhysicsAxis* a = axis(bySwitch);
    // Both switches must exist and be off. Left out of the map, they would count as on and start
    // the motor at once.
    control.switches[7] = playSwitch(false);
    control.switches[8] = playSwitch(false);
    EXPECT_NEAR(torqueOneStep(a, target()), 0.0f, 0.5f);
    control.switches[7]->setValue(true);
    EXPECT_NEAR(torqueOneStep(a, target()), -96.0f, 0.5f);
    // Switched off again, the motor keeps running.
    control.switches[7]->setValue(false);
    EXPECT_NEAR(torqueOneStep(a, target()), -96.0f, 0.5f);
}

TEST_F(PhysicsAxisTest, ASwitchThatNamesNothingCountsAsOn) {
    // Switch 7 is off; switches 8 and 9 name nothing; an id of 0 uses no switch.
    control.switches[7] = playSwitch(false);
    const std::map<std::string, std::string> braking = {{"addRightRotation", "true"}, {"addBrakeFunction", "true"}};
    // The map is taken by value, so each call changes a copy and the shared braking fields stay as
    // they are for the next case.
    auto with = [](std::map<std::string, std::string> fields, const char* key, const char* value) {
        fields[key] = value;
        return fields;
    };
    // Ids 8 and 9 are not in the map, so their lists come back empty and count as on. In the case
    // where both name nothing, the result is +96, neither 0 nor -96, so the left direction
    // replaces the right one.
    expectTorques({{"right names nothing", {{"rightRotationSwitchId", "8"}}, 0.0f, -96.0f},
                   {"left names nothing", {{"leftRotationSwitchId", "8"}}, 0.0f, 96.0f},
                   {"both name nothing: left wins",
                    {{"rightRotationSwitchId", "8"}, {"leftRotationSwitchId", "9"}},
                    0.0f,
                    96.0f},
                   {"right off, left unused", {{"rightRotationSwitchId", "7"}}, 0.0f, 0.0f},
                   {"no switch used", {}, 0.0f, 0.0f},
                   // Already turning the motor's way: -96 x -0.5.
                   {"brake names nothing", with(braking, "brakeSwitchId", "9"), -0.5f, 48.0f},
                   {"brake off", with(braking, "brakeSwitchId", "7"), -0.5f, -96.0f}},
                  {{"enableBySwitch", "true"}});
}

TEST_F(PhysicsAxisTest, KeysTurnTheMotorForGoodAndBrakeOnlyWhileHeld) {
    rimo::PhysicsAxis* a = axis({{"addBrakeFunction", "true"}, {"useVerificationKey", "true"}});
    // No key yet: stopped.
    EXPECT_NEAR(torqueOneStep(a, target()), 0.0f, 0.5f);
    // The left key pressed once turns the motor left, for this and every later frame.
    control.triggered = 2;
    EXPECT_NEAR(torqueOneStep(a, target()), 96.0f, 0.5f);
    // With the key no longer triggered, the next torque can come only from a direction the axis
    // has remembered.
    control.triggered = -1;
    EXPECT_NEAR(torqueOneStep(a, target()), 96.0f, 0.5f);
    // Held brake against a target already turning left (counter-clockwise, positive): 96 x -0.5.
    control.pressed = 3;
    EXPECT_NEAR(torqueOneStep(a, target(0.5f)), -48.0f, 0.5f);
    control.pressed = -1;
    EXPECT_NEAR(torqueOneStep(a, target(0.5f)), 96.0f, 0.5f);
    // The right key turns it back.
    control.triggered = 1;
    EXPECT_NEAR(torqueOneStep(a, target()), -96.0f, 0.5f);
}

TEST_F(PhysicsAxisTest, BothTargetsTurnButAStaticOneDoesNot) {
    rimo::PhysicsAxis* a = axis({{"addRightRotation", "true"}});
    PhysicsBody* upper = target();
    PhysicsBody* lower = target();
    PhysicsBody* fixed = target();
    fixed->setDynamic(false);
    // Both targets start at rest, so their speed after one step times 60 is the torque. Each gets
    // the full -96; it is not shared between them.
    a->setAxisUpperTarget(upper);
    a->setAxisLowerTarget(lower);
    a->update(1.0f / 60);
    world->step(1.0f / 60);
    EXPECT_NEAR(upper->getAngularVelocity() * 60.0f, -96.0f, 0.5f);
    EXPECT_NEAR(lower->getAngularVelocity() * 60.0f, -96.0f, 0.5f);
    // Replaces the lower target only. The upper one stays attached and is not checked again.
    a->setAxisLowerTarget(fixed);
    a->update(1.0f / 60);
    world->step(1.0f / 60);
    EXPECT_EQ(fixed->getAngularVelocity(), 0.0f);
}

TEST_F(PhysicsAxisTest, SwitchLists) {
    EXPECT_TRUE(rimo::PhysicsAxis::isSwitchListOn(nullptr));
    EXPECT_TRUE(rimo::PhysicsAxis::isSwitchListOn(__Array::create()));
    EXPECT_TRUE(rimo::PhysicsAxis::isSwitchListOn(__Array::create(playSwitch(true), playSwitch(true), nullptr)));
    EXPECT_FALSE(rimo::PhysicsAxis::isSwitchListOn(__Array::create(playSwitch(true), playSwitch(false), nullptr)));
    // The inner array is an item that is not a switch, and it makes the list count as off, unlike
    // an empty list. The nullptr in these calls ends the variadic argument list and is not an
    // item.
    EXPECT_FALSE(rimo::PhysicsAxis::isSwitchListOn(__Array::create(__Array::create(), nullptr)));
}

} // namespace
