// The scene flow: the screens of the game and the links between them. The screen whose sceneMenuId is -1
// is the start; the first link leaving it leads to the first scene.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/FlowLinkData.h"

namespace rimo::data {

// A screen of the flow: a node that shows one scene.
class FlowScreenData : public cocos2d::Ref {
public:
    // Null (and a line in the log) when a member is missing.
    static FlowScreenData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(bool, scene, Scene)
    // The scene shown; -1 marks the start of the flow.
    RIMO_PROPERTY(int, sceneMenuId, SceneMenuId)

protected:
    FlowScreenData();
    virtual bool init(const JsonReader& json);
};

class TransitionFlowData : public cocos2d::Ref {
public:
    static TransitionFlowData* create(const JsonValue& json);

    // FlowLinkData in file order; links between other kinds of node than screens are left out.
    RIMO_PROPERTY(cocos2d::__Array*, flowLinkList, FlowLinkList)
    // FlowScreenData in file order.
    RIMO_PROPERTY(cocos2d::__Array*, flowScreenList, FlowScreenList)

public:
    // The first screen with this id, or null.
    FlowScreenData* getFlowScreenData(int id) const;
    // The first link with this id, or null.
    FlowLinkData* getFlowLinkData(int id) const;

protected:
    TransitionFlowData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
