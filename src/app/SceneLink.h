// The scene flow's links at run time: which links leave the current screen and in what order, and whether
// one of them holds this frame. A link combines its enabled conditions (no input, input groups, the scene
// ending, time, switches and variables) with "and" (change condition type 0) or "or" (any other type);
// each partial result starts at the neutral value of its operator. Time is the scene's elapsed seconds
// against a threshold in 1/300 s, and holds only strictly after it.
#pragma once

#include <string>

#include "base/Array.h"

namespace rimo::data {
class FlowLinkData;
class ObjectInputConditionData;
class SwitchVariableConditionData;
class TransitionFlowData;
} // namespace rimo::data

namespace rimo {

// What a link test reads of the running game.
class SceneLinkState {
public:
    virtual ~SceneLinkState() = default;
    // -1 while no scene has run yet.
    virtual int getPrevSceneId() const = 0;
    // No operation key of any controller is held.
    virtual bool isNoneInput() const = 0;
    // trigger 0 pressed, 1 triggered, 2 released, 3 releasing; operation key of any controller.
    virtual bool isKey(int trigger, int operationKeyId) const = 0;
    virtual bool isSceneTerminated() const = 0;
    virtual bool hasScene() const = 0;
    // Seconds the current scene has run.
    virtual double getElapsedTime() const = 0;
    virtual bool isSwitchVariableConditionMet(const data::SwitchVariableConditionData* condition) const = 0;
};

// The links of flow whose source screen shows curSceneId, highest priority first; equal priorities keep
// the flow's order. out is emptied first.
void collectSceneLinks(const data::TransitionFlowData* flow, int curSceneId, cocos2d::__Array* out);
// One input condition: a key with its trigger, or directions of the keys or a stick.
bool isInputConditionMet(const data::ObjectInputConditionData* condition, const SceneLinkState& state);
// Whether the link's conditions hold.
bool isSceneLinkConditionMet(const data::FlowLinkData* link, const SceneLinkState& state);
// Why the game can never leave the flow's start screen (a screen whose scene-or-menu id is -1; the message
// names the first): the flow has no screens or no start screen, or no link leaves a start screen for a screen
// that exists. "" when one does.
std::string startScreenDeadEnd(const data::TransitionFlowData* flow);

} // namespace rimo
