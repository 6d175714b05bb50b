/*
 * Checks which link a scene flow takes next, and whether the flow's start can be left at all. The
 * builders write links and their conditions as JSON text, and flow() parses that text into the
 * record the tested functions take. firedLink() then goes the way of a running game:
 * collectSceneLinks() puts the links leaving a scene in order, and isSceneLinkConditionMet() is
 * asked about them one by one against a FakeState. The time test repeats this frame by frame with
 * a growing clock. The last test skips the state and only reads the message from
 * startScreenDeadEnd().
 */
#include "app/SceneLink.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/project/SwitchVariableConditionData.h"
#include "data/project/TransitionFlowData.h"

using namespace rimo;
using namespace rimo::data;

namespace {

// Bare members without braces or a closing comma: Link::json() puts the brace before them and the
// comma after.
const std::string kEffect = R"("preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0,
    "preMoveBgmFadeout": false, "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0,
    "preMovePlaySe": false, "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0,
    "postMoveBgmChangeType": 0, "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1,
    "postMoveBgmLoop": false, "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
    "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [])";

// A switch condition: common switch id on.
std::string switchOn(int id) {
    // FakeState answers by switchId alone, so the other members are here only to complete the
    // record and don't decide a test's result.
    return R"({"compareOperator": 0, "compareValueType": 0, "comparedValue": 0, "comparedVariableId": 0,
        "comparedVariableObjectId": 0, "comparedVariableQualifierId": 0, "switchId": )" +
           std::to_string(id) + R"(, "switchObjectId": 0, "switchQualifierId": 0, "switchValue": 0, "swtch": true,
        "variableId": 0, "variableObjectId": 0, "variableQualifierId": 0})";
}

// A key condition (useKey) or a direction condition.
std::string key(int id, int operationKey, int trigger) {
    // The input groups test searches for the exact text of the condAnd member written here, so a
    // change to its spacing has to be made there too.
    return "{\"id\": " + std::to_string(id) + ", \"operationKeyId\": " + std::to_string(operationKey) +
           ", \"triggerType\": " + std::to_string(trigger) +
           R"(, "condAnd": false, "directionBit": 0, "directionInputType": 0, "useKey": true})";
}
// bits is a mask with one bit per direction: direction 6 is passed as 1u << 6, which is written as
// 64. The type picks the set of keys that stand for the directions.
std::string direction(int id, unsigned bits, int type) {
    return "{\"id\": " + std::to_string(id) + R"(, "operationKeyId": 0, "triggerType": 0, "condAnd": false, )" +
           "\"directionBit\": " + std::to_string(bits) + ", \"directionInputType\": " + std::to_string(type) +
           R"(, "useKey": false})";
}

// One flow link as the tests describe it. With the defaults no condition is switched on, so a test
// sets only the flags and values it is about.
struct Link {
    Link() = default;
    Link(int id_, int priority_, int from_, int to_) : id(id_), priority(priority_), from(from_), to(to_) {}

    int id = 1;
    int priority = 0;
    int from = 1;
    int to = 2;
    int type = 0; // 0 all, 1 any
    bool noInput = false;
    bool useInput = false;
    // The JSON objects themselves, separated by commas; json() puts them between the list's
    // brackets as they are, so an empty string gives an empty list.
    std::string inputs;
    bool terminated = false;
    bool time = false;
    // In 1/300 s: 300 is one second, and one frame at 60 per second is 5.
    int time300 = 0;
    bool switches = false;
    std::string conditions;

    std::string json() const {
        // std::to_string would write a bool as 1 or 0, which JSON takes for a number.
        auto flag = [](bool b) { return b ? "true" : "false"; };
        return "{" + kEffect + ", \"id\": " + std::to_string(id) + ", \"priority\": " + std::to_string(priority) +
               ", \"screenIdPair\": [" + std::to_string(from) + ", " + std::to_string(to) +
               "], \"startPointGroup\": 3, \"changeConditionType\": " + std::to_string(type) +
               ", \"noInput\": " + flag(noInput) + ", \"useInput\": " + flag(useInput) +
               ", \"inputConditionList\": [" + inputs + "], \"sceneTerminated\": " + flag(terminated) +
               ", \"timeElapsed\": " + flag(time) + ", \"timeElapsed300\": " + std::to_string(time300) +
               ", \"switchVariableChanged\": " + flag(switches) + ", \"switchVariableConditionList\": [" +
               conditions + "], \"memo\": \"\"}";
    }
};

// A text that doesn't parse fails the test but doesn't stop it here, because gtest's ASSERT macros
// can't be used in a function that returns a value.
template <typename Record> cocos2d::RefPtr<Record> make(const std::string& text) {
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(JsonReader::parse(text, doc, &error)) << error << "\n" << text;
    return cocos2d::RefPtr<Record>(Record::create(doc));
}

// Screens 1 (the start, scene -1), 2 (scene 10), 3 (scene 20).
cocos2d::RefPtr<TransitionFlowData> flow(const std::vector<Link>& links) {
    std::string list;
    // The links keep the order of the vector, which the priority test relies on for links of equal
    // priority.
    for (const Link& link : links) list += (list.empty() ? "" : ", ") + link.json();
    return make<TransitionFlowData>(R"({"flowLinkList": [)" + list + R"(], "flowScreenList": [
        {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 10},
        {"id": 3, "scene": true, "sceneMenuId": 20}]})");
}

// Stands in for the running game with answers set by hand. The fields are independent: putting a
// key into keys doesn't clear none, so a test of held input has to set both if it needs both.
class FakeState : public SceneLinkState {
public:
    // The scene the links are left from, matching the 10 in firedLink(); -1 stands for no scene
    // having run yet.
    int prev = 10;
    bool none = true;
    // (trigger, key) pairs that hold.
    std::map<std::pair<int, int>, bool> keys;
    bool terminated = false;
    bool scene = true;
    // In seconds, while a link's threshold is in 1/300 s.
    double elapsed = 0;
    std::map<int, bool> switches;

    int getPrevSceneId() const override { return prev; }
    bool isNoneInput() const override { return none; }
    bool isKey(int trigger, int k) const override { return keys.count({trigger, k}) > 0; }
    bool isSceneTerminated() const override { return terminated; }
    bool hasScene() const override { return scene; }
    double getElapsedTime() const override { return elapsed; }
    // Uses find because operator[] would insert an entry and can't be called in a const method. A
    // switch that was never set counts as off.
    bool isSwitchVariableConditionMet(const SwitchVariableConditionData* c) const override {
        auto it = switches.find(c->getSwitchId());
        return it != switches.end() && it->second;
    }
};

// The first link of the ordered list from scene 10 that holds, by id; 0 when none.
int firedLink(const std::vector<Link>& links, const FakeState& state) {
    auto data = flow(links);
    cocos2d::RefPtr<cocos2d::__Array> ordered(cocos2d::__Array::create());
    // The scene is fixed at 10, so only links from screen 2 can fire; a test link that starts
    // elsewhere gives 0 whatever its conditions.
    collectSceneLinks(data.get(), 10, ordered.get());
    for (ssize_t i = 0; i < ordered->count(); ++i) {
        auto* link = static_cast<FlowLinkData*>(ordered->getObjectAtIndex(i));
        if (isSceneLinkConditionMet(link, state)) return link->getId();
    }
    // Can't be mistaken for a link, as the tests number theirs from 1.
    return 0;
}

} // namespace

// Link 4 has the highest priority but leaves screen 1, so it drops out. Links 2 and 3 share
// priority 5 and stay in flow order, then come 1 with priority 0 and 5 with -1.
TEST(SceneLink, LinksLeavingTheScreenByPriorityThenFlowOrder) {
    Link a{1, 0, 2, 3}, b{2, 5, 2, 3}, c{3, 5, 2, 1}, d{4, 9, 1, 2}, e{5, -1, 2, 3};
    auto data = flow({a, b, c, d, e});
    cocos2d::RefPtr<cocos2d::__Array> ordered(cocos2d::__Array::create());
    collectSceneLinks(data.get(), 10, ordered.get());
    std::vector<int> ids;
    for (ssize_t i = 0; i < ordered->count(); ++i)
        ids.push_back(static_cast<FlowLinkData*>(ordered->getObjectAtIndex(i))->getId());
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 5}));
    // The array still holds four links here. A count of 1, link 4 alone, shows that collecting
    // replaces the old content instead of adding to it.
    collectSceneLinks(data.get(), -1, ordered.get());
    ASSERT_EQ(ordered->count(), 1);
    // A null flow must also empty the array, not leave the link of the call before in it.
    collectSceneLinks(nullptr, 10, ordered.get());
    EXPECT_EQ(ordered->count(), 0);
}

// Each row pairs one link with one state. The link is alone in its flow, so whether it fires
// depends on its conditions and not on priority.
TEST(SceneLink, ConditionTable) {
    struct Case {
        const char* name;
        Link link;
        FakeState state;
        bool fires;
    };
    // This helper and the next start from the defaults and let a row change just the fields it is
    // about.
    auto state = [](auto change) {
        FakeState s;
        change(s);
        return s;
    };
    auto link = [](auto change) {
        Link l{1, 0, 2, 3};
        change(l);
        return l;
    };
    const Case cases[] = {
        {"and with no condition fires at once", link([](Link&) {}), FakeState(), true},
        {"or with no condition never fires", link([](Link& l) { l.type = 1; }), FakeState(), false},
        {"no input: input held", link([](Link& l) { l.noInput = true; }), state([](FakeState& s) { s.none = false; }),
         false},
        {"no input: nothing held", link([](Link& l) { l.noInput = true; }), FakeState(), true},
        {"no input: no scene has run yet, keys held",
         link([](Link& l) { l.noInput = true; }), state([](FakeState& s) {
             // The first no-input row has the same none = false but leaves prev at 10 and fails,
             // so prev = -1 is what decides here.
             s.none = false;
             s.prev = -1;
         }),
         true},
        {"key triggered", link([](Link& l) {
             l.useInput = true;
             l.inputs = key(1, 5, 1);
         }),
         state([](FakeState& s) { s.keys[{1, 5}] = true; }), true},
        {"key held but trigger wanted", link([](Link& l) {
             // The state holds the pair (0, 5) only, and the link asks for (1, 5): one trigger
             // type doesn't answer for another.
             l.useInput = true;
             l.inputs = key(1, 5, 1);
         }),
         state([](FakeState& s) { s.keys[{0, 5}] = true; }), false},
        {"unknown trigger type never holds", link([](Link& l) {
             // The state would say yes to (4, 5), so the expected false can only come from the
             // tested code refusing type 4.
             l.useInput = true;
             l.inputs = key(1, 5, 4);
         }),
         state([](FakeState& s) { s.keys[{4, 5}] = true; }), false},
        {"direction 6 of the left stick: right", link([](Link& l) {
             // With input type 1 this direction is looked up as key 16; the rows with type 0 use
             // keys 9 to 12.
             l.useInput = true;
             l.inputs = direction(1, 1u << 6, 1);
         }),
         state([](FakeState& s) { s.keys[{0, 16}] = true; }), true},
        {"direction 9 needs right and up", link([](Link& l) {
             l.useInput = true;
             l.inputs = direction(1, 1u << 9, 0);
         }),
         state([](FakeState& s) { s.keys[{0, 12}] = true; }), false},
        {"direction 9 with right and up", link([](Link& l) {
             l.useInput = true;
             l.inputs = direction(1, 1u << 9, 0);
         }),
         state([](FakeState& s) { s.keys[{0, 12}] = s.keys[{0, 9}] = true; }), true},
        {"direction 5 is never tested", link([](Link& l) {
             // All four direction keys are held, so the row fails if bit 5 is matched to one or
             // more of them.
             l.useInput = true;
             l.inputs = direction(1, 1u << 5, 0);
         }),
         state([](FakeState& s) { s.keys[{0, 9}] = s.keys[{0, 10}] = s.keys[{0, 11}] = s.keys[{0, 12}] = true; }),
         false},
        {"scene terminated", link([](Link& l) { l.terminated = true; }),
         state([](FakeState& s) { s.terminated = true; }), true},
        {"scene not terminated", link([](Link& l) { l.terminated = true; }), FakeState(), false},
        {"time equal to the threshold does not hold", link([](Link& l) {
             // 300/300 s is exactly the 1.0 s elapsed, which pins the comparison as strictly
             // greater.
             l.time = true;
             l.time300 = 300;
         }),
         state([](FakeState& s) { s.elapsed = 1.0; }), false},
        {"time past the threshold", link([](Link& l) {
             // One frame more: 1 + 1/60 s is 305/300 s, past 300.
             l.time = true;
             l.time300 = 300;
         }),
         state([](FakeState& s) { s.elapsed = 1.0 + 1.0 / 60; }), true},
        {"time without a scene", link([](Link& l) {
             // Five seconds are well past a threshold of 0, so only the missing scene can keep
             // this link from firing.
             l.time = true;
             l.time300 = 0;
         }),
         state([](FakeState& s) {
             s.scene = false;
             s.elapsed = 5;
         }),
         false},
        {"and of two switches, one off", link([](Link& l) {
             l.switches = true;
             l.conditions = switchOn(3) + ", " + switchOn(4);
         }),
         state([](FakeState& s) { s.switches[3] = true; }), false},
        {"or of two switches, one on", link([](Link& l) {
             l.type = 1;
             l.switches = true;
             l.conditions = switchOn(3) + ", " + switchOn(4);
         }),
         state([](FakeState& s) { s.switches[4] = true; }), true},
        {"or: time fails, switch holds", link([](Link& l) {
             // 3000/300 s is 10 s against an elapsed time of 0, so the switch alone has to carry
             // the link.
             l.type = 1;
             l.time = true;
             l.time300 = 3000;
             l.switches = true;
             l.conditions = switchOn(3);
         }),
         state([](FakeState& s) { s.switches[3] = true; }), true},
        {"and: key holds, time not yet", link([](Link& l) {
             l.useInput = true;
             l.inputs = key(1, 5, 0);
             l.time = true;
             l.time300 = 3000;
         }),
         state([](FakeState& s) { s.keys[{0, 5}] = true; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link helper gives each row's link id 1, so 1 means fired and 0 means not.
        EXPECT_EQ(firedLink({c.link}, c.state) == 1, c.fires);
    }
}

TEST(SceneLink, InputGroupsAreAlternativesOfConditionsThatAllHold) {
    // condAnd joins a condition to the one after it: groups (5 and 6) or (7).
    Link l{1, 0, 2, 3};
    l.useInput = true;
    std::string joined = key(1, 5, 0);
    // 16 is the length of the text searched for. Only the first condition is changed; the second
    // keeps false, which ends the group before key 7.
    joined.replace(joined.find("\"condAnd\": false"), 16, "\"condAnd\": true");
    l.inputs = joined + ", " + key(2, 6, 0) + ", " + key(3, 7, 0);
    FakeState s;
    s.keys[{0, 5}] = true;
    EXPECT_EQ(firedLink({l}, s), 0); // 5 alone: its group wants 6 too
    s.keys[{0, 6}] = true;
    EXPECT_EQ(firedLink({l}, s), 1);
    // A fresh state, so that keys 5 and 6 aren't held and the second group has to hold by itself.
    FakeState only7;
    only7.keys[{0, 7}] = true;
    EXPECT_EQ(firedLink({l}, only7), 1);
}

TEST(SceneLink, HigherPriorityWinsAndTimeFiresOnTheFirstFramePastIt) {
    // The link of higher priority comes second in the flow, so flow order alone would pick the
    // wrong one.
    Link low{1, 0, 2, 3}, high{2, 4, 2, 1};
    low.time = high.time = true;
    low.time300 = high.time300 = 100;
    FakeState s;
    int firedAt = -1;
    for (int frame = 1; frame <= 30 && firedAt < 0; ++frame) {
        // Computed anew from the frame number, so no rounding error adds up and frame 20 lands on
        // the threshold.
        s.elapsed = frame / 60.0;
        if (firedLink({low, high}, s) != 0) firedAt = frame;
    }
    // 100/300 s is frame 20 exactly; the link fires one frame later.
    EXPECT_EQ(firedAt, 21);
    // The state still has the time of frame 21, where both links hold, so priority 4 decides
    // against 0.
    EXPECT_EQ(firedLink({low, high}, s), 2);

    // The scene's clock is a sum of single-precision frame times, a little off the 1/300 s grid, and it is
    // compared as it is: two frames make 10.0000005/300 s, past a threshold of 10.
    Link soon{3, 0, 2, 3};
    soon.time = true;
    soon.time300 = 10;
    // Has to stay a float: the small excess comes from single-precision rounding of 1/60, and
    // widening the sum to double below keeps it.
    float clock = 0.0f;
    firedAt = -1;
    // The limit ends the loop if the link never fires; firedAt then stays -1 and the check fails.
    for (int frame = 1; frame <= 10 && firedAt < 0; ++frame) {
        clock += 1.0f / 60.0f;
        s.elapsed = clock;
        if (firedLink({soon}, s) != 0) firedAt = frame;
    }
    EXPECT_EQ(firedAt, 2);
}

// An empty answer means the start can be left; otherwise the text names the reason, and the first
// start screen's id where there is one.
TEST(SceneLink, AStartScreenWithNoWayOutIsNamed) {
    // Only screens 1 and 2 exist here, so a link to 9 leads nowhere.
    const std::string screens = R"("flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
        {"id": 2, "scene": true, "sceneMenuId": 10}])";
    struct Case {
        std::string flow;
        std::string why;
    };
    const Case cases[] = {
        {R"({"flowLinkList": [)" + Link{1, 0, 1, 2}.json() + "], " + screens + "}", ""},
        // a broken link beside a good one still lets the game start
        {R"({"flowLinkList": [)" + Link{1, 0, 1, 9}.json() + ", " + Link{2, 0, 1, 2}.json() + "], " + screens + "}",
         ""},
        {R"({"flowLinkList": [], "flowScreenList": []})", "the scene flow has no screens"},
        {R"({"flowLinkList": [], "flowScreenList": [{"id": 2, "scene": true, "sceneMenuId": 10}]})",
         "the scene flow has no start screen"},
        {R"({"flowLinkList": [)" + Link{1, 0, 2, 1}.json() + "], " + screens + "}",
         "the scene flow's start screen 1 has no link out"},
        {R"({"flowLinkList": [)" + Link{1, 0, 1, 9}.json() + "], " + screens + "}",
         "the scene flow's start screen 1 links only to screens that do not exist"},
        // Two start screens: the game layer takes the links out of both, so a way out of the second will do.
        {R"({"flowLinkList": [)" + Link{1, 0, 3, 2}.json() +
             R"(], "flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
             {"id": 2, "scene": true, "sceneMenuId": 10}, {"id": 3, "scene": true, "sceneMenuId": -1}]})",
         ""},
    };
    for (const Case& c : cases) {
        // The rows have no names, so a failure shows the flow's JSON instead.
        SCOPED_TRACE(c.flow);
        auto data = make<TransitionFlowData>(c.flow);
        ASSERT_NE(data, nullptr);
        // Compares the whole message, so a change of its wording has to be made in the table too.
        EXPECT_EQ(startScreenDeadEnd(data.get()), c.why);
    }
}
