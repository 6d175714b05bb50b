/*
 * Picks the links that lead out of a screen and tests whether a link's conditions hold.
 * collectSceneLinks fills a list in the order the links are to be tried; isSceneLinkConditionMet
 * then judges one link, handing each of its input conditions to isInputConditionMet. The running
 * game is read only through SceneLinkState, so the tests keep nothing between frames.
 * startScreenDeadEnd reuses collectSceneLinks to explain why a flow cannot get past its start.
 */
#include "app/SceneLink.h"

#include <cmath>

#include "base/Boxes.h"
#include "data/project/TransitionFlowData.h"

namespace rimo {

namespace {

using data::FlowLinkData;
using data::ObjectInputConditionData;

// The operation keys of the four directions for each direction input type: up, down, left, right.
constexpr int kDirectionKeys[3][4] = {{9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};
// These index the columns of kDirectionKeys, so their order and the order within each row must
// change together.
enum { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

// A missing pair, a pair that is too short and an entry that is not an integer all give -1.
// Callers pass that on as a screen id and test the screen they get for null.
int intAt(const cocos2d::__Array* pair, int index) {
    if (!pair || pair->count() <= index) return -1;
    auto* value = dynamic_cast<cocos2d::__Integer*>(pair->getObjectAtIndex(index));
    return value ? value->getValue() : -1;
}

} // namespace

// The list is emptied before the flow is checked, so a null flow leaves no links of an earlier
// screen behind.
void collectSceneLinks(const data::TransitionFlowData* flow, int curSceneId, cocos2d::__Array* out) {
    out->removeAllObjects();
    if (!flow || !flow->getFlowLinkList()) return;
    cocos2d::__Array* links = flow->getFlowLinkList();
    for (ssize_t i = 0; i < links->count(); ++i) {
        auto* link = dynamic_cast<FlowLinkData*>(links->getObjectAtIndex(i));
        if (!link) continue;
        const data::FlowScreenData* source = flow->getFlowScreenData(intAt(link->getscreenIdPair(), 0));
        if (!source || source->getSceneMenuId() != curSceneId) continue;
        ssize_t at = out->count();
        // Looks for the first entry of strictly lower priority and inserts before it; without one
        // the link goes to the end. Priorities 1, 3, 3, 2 become 3, 3, 2, 1, with the two 3s in
        // flow order.
        for (ssize_t j = 0; j < out->count(); ++j) {
            if (static_cast<FlowLinkData*>(out->getObjectAtIndex(j))->getPriority() < link->getPriority()) {
                at = j;
                break;
            }
        }
        out->insertObject(link, at);
    }
}

bool isInputConditionMet(const ObjectInputConditionData* condition, const SceneLinkState& state) {
    const int trigger = static_cast<int>(condition->getTriggerType());
    if (trigger < 0 || trigger > 3) return false;
    if (condition->getUseKey()) return state.isKey(trigger, condition->getOperationKeyId());
    const int type = static_cast<int>(condition->getDirectionInputType());
    // The type indexes the key table below, so anything outside its three rows must be turned away
    // first.
    if (type < 0 || type > 2) return false;
    const int* keys = kDirectionKeys[type];
    auto key = [&](int side) { return state.isKey(trigger, keys[side]); };
    // Keypad directions: 1 down-left ... 9 up-right; 5 is not tested.
    const unsigned int bits = condition->getDirectionBit();
    // Bit n stands for direction n, so bit 0 is unused. A mask of 68 (bits 2 and 6) is met by down
    // or by right, while 512 (bit 9) needs right and up together.
    auto wants = [&](int direction) { return (bits & (1u << direction)) != 0; };
    return (wants(2) && key(kDown)) || (wants(4) && key(kLeft)) || (wants(6) && key(kRight)) ||
           (wants(8) && key(kUp)) || (wants(1) && key(kLeft) && key(kDown)) ||
           (wants(3) && key(kRight) && key(kDown)) || (wants(7) && key(kLeft) && key(kUp)) ||
           (wants(9) && key(kRight) && key(kUp));
}

bool isSceneLinkConditionMet(const FlowLinkData* link, const SceneLinkState& state) {
    const bool all = link->getChangeConditionType() == data::EnumChangeConditionType::All;
    bool v = all;
    if (link->getNoInput()) v = state.getPrevSceneId() == -1 || state.isNoneInput();
    // Unlike the other partial results this one starts false under both operators, because the
    // loop below runs only until a group sets it. The "and" case is corrected afterwards.
    bool d = false;
    if (link->getUseInput() && link->getInputConditionGroupList()) {
        cocos2d::__Array* groups = link->getInputConditionGroupList();
        for (ssize_t g = 0; g < groups->count() && !d; ++g) {
            auto* group = dynamic_cast<cocos2d::__Array*>(groups->getObjectAtIndex(g));
            if (!group) continue;
            // Groups are alternatives, while the conditions inside a group must all hold. A group
            // without conditions therefore holds, and an entry of another type fails its group.
            bool holds = true;
            for (ssize_t c = 0; c < group->count() && holds; ++c) {
                auto* condition = dynamic_cast<ObjectInputConditionData*>(group->getObjectAtIndex(c));
                holds = condition && isInputConditionMet(condition, state);
            }
            d = holds;
        }
    }
    // Under "and", an input test that is switched off must not block the link, so d is raised to
    // true here. With both tests on, v and d must both hold. A link with nothing enabled thus
    // holds at once under "and" and never under "or".
    if (all) {
        if (!link->getNoInput() && !link->getUseInput()) v = d = true;
        if (link->getNoInput() && !link->getUseInput()) d = true;
    }
    bool s = all;
    if (link->getSceneTerminated()) s = state.isSceneTerminated();
    bool t = all;
    // Strictly after the threshold: equal does not hold. The elapsed time is the scene's own single-precision
    // sum of frame times, compared as it is.
    if (link->getTimeElapsed())
        t = state.hasScene() && static_cast<float>(state.getElapsedTime()) * 300.0f >
                                    static_cast<float>(link->getTimeElapsed300());
    // An enabled test with a missing or empty list keeps this neutral value, so it neither blocks
    // an "and" link nor fires an "or" link.
    bool w = all;
    cocos2d::__Array* conditions = link->getSwitchVariableConditionList();
    if (link->getSwitchVariableChanged() && conditions && conditions->count() > 0) {
        for (ssize_t i = 0; i < conditions->count(); ++i) {
            auto* condition = dynamic_cast<data::SwitchVariableConditionData*>(conditions->getObjectAtIndex(i));
            const bool r = condition && state.isSwitchVariableConditionMet(condition);
            w = all ? (w && r) : (w || r);
        }
    }
    return all ? (v && d && s && t && w) : (v || d || s || t || w);
}

std::string startScreenDeadEnd(const data::TransitionFlowData* flow) {
    cocos2d::__Array* screens = flow ? flow->getFlowScreenList() : nullptr;
    if (!screens || screens->count() == 0) return "the scene flow has no screens";
    // The game leaves by the links out of every screen whose scene-or-menu id is -1, as the game layer
    // gathers them.
    cocos2d::__Array* links = cocos2d::__Array::create();
    collectSceneLinks(flow, -1, links);
    // One link whose target screen exists is enough, whichever start screen it leaves from.
    for (cocos2d::Ref* item : *links) {
        if (flow->getFlowScreenData(intAt(static_cast<FlowLinkData*>(item)->getscreenIdPair(), 1))) return "";
    }
    const data::FlowScreenData* start = nullptr;
    for (cocos2d::Ref* item : *screens) {
        auto* screen = dynamic_cast<data::FlowScreenData*>(item);
        if (screen && screen->getSceneMenuId() == -1) {
            start = screen;
            break;
        }
    }
    if (!start) return "the scene flow has no start screen";
    const std::string screen = "the scene flow's start screen " + std::to_string(start->getId());
    // Links counted here have all failed the target test above, which separates the two messages.
    return links->count() > 0 ? screen + " links only to screens that do not exist" : screen + " has no link out";
}

} // namespace rimo
