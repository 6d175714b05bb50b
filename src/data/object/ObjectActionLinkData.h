// A link between two action boxes of an action program: the action it leaves and the one it enters, its
// priority among the links that leave the same action, and its conditions. Input conditions and link
// conditions are each split into groups: conditions joined by condAnd form one group, all of whose
// conditions must hold; the groups of a list are alternatives.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectActionLinkData : public cocos2d::Ref {
public:
    // How the input conditions and the link conditions combine; any other value (the start value) never
    // lets the link be taken.
    enum EnumChangeConditionType : int {
        kChangeConditionAll = 0,          // the input conditions and the link conditions all hold
        kChangeConditionAny = 1,          // either part suffices
        kChangeConditionAnimationEnd = 2, // the current motion's whole animation has finished
        kChangeConditionImmediate = 3,    // at once
        kChangeConditionNone = 4
    };

    // Always a record (reading can't fail); a condition that can't be made is left out with a log line.
    static ObjectActionLinkData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    // Two engine integers: the action the link leaves and the action it enters.
    RIMO_PROPERTY(cocos2d::__Array*, actionIdPair, ActionIdPair)
    // Links leaving one action are tried by descending priority.
    RIMO_PROPERTY(int, priority, Priority)
    RIMO_PROPERTY(int, a, A)
    RIMO_PROPERTY(int, r, R)
    RIMO_PROPERTY(int, g, G)
    RIMO_PROPERTY(int, b, B)
    RIMO_PROPERTY(EnumChangeConditionType, changeConditionType, ChangeConditionType)
    // The link also holds while the controller has no input.
    RIMO_PROPERTY(bool, noInput, NoInput)
    // The input conditions are tested.
    RIMO_PROPERTY(bool, useInput, UseInput)
    // ObjectInputConditionData by id, in file order.
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputConditionList, InputConditionList)
    // ObjectActionLinkConditionData by id, in file order.
    RIMO_PROPERTY(cocos2d::__Dictionary*, linkConditionList, LinkConditionList)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    // The link's line in the editor: arrays of engine integers.
    RIMO_PROPERTY(cocos2d::__Array*, coordList, CoordList)
    // Arrays of ObjectInputConditionData, and of ObjectActionLinkConditionData: the groups.
    RIMO_PROPERTY(cocos2d::__Array*, inputConditionGroupList, InputConditionGroupList)
    RIMO_PROPERTY(cocos2d::__Array*, linkConditionGroupList, LinkConditionGroupList)
    RIMO_TEXT_CHARS(memo, Memo)

public:
    // Element 0 or 1 of the pair; 0 for any other index.
    int getActionIdPair(int index) const;
    // The action the link leaves.
    int getPrevActionId() const { return getActionIdPair(0); }
    // The action the link enters.
    int getNextActionId() const { return getActionIdPair(1); }

    // Builds both group lists from the two condition lists; always true.
    bool initConditionGroupList();

protected:
    ObjectActionLinkData();
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
