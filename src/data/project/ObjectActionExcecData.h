// An order to make objects run an action after a scene change: an action of the object type's program
// (actionBox true, by actionId) or a common action (by commonActionId), for the objects that objectId and
// qualifierId select.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectActionExcecData : public cocos2d::Ref {
public:
    // Null (and a line in the log) when a member is missing.
    static ObjectActionExcecData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, actionBox, ActionBox)
    RIMO_PROPERTY(int, actionId, ActionId)
    RIMO_PROPERTY(int, commonActionId, CommonActionId)
    RIMO_PROPERTY(int, objectId, ObjectId)
    RIMO_PROPERTY(int, qualifierId, QualifierId)

protected:
    ObjectActionExcecData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
