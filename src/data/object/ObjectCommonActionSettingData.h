// A common action of an object type: an action that every action of the type can enter, with the link
// into it and the link back out of it.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectActionLinkData.h"

namespace rimo::data {

class ObjectCommonActionSettingData : public cocos2d::Ref {
public:
    static ObjectCommonActionSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    // The link from any action into the common action.
    RIMO_PROPERTY(ObjectActionLinkData*, objActionLink, ObjActionLink)
    RIMO_PROPERTY(ObjectActionData*, objAction, ObjAction)
    // The link back out of it.
    RIMO_PROPERTY(ObjectActionLinkData*, objActionLink2, ObjActionLink2)

protected:
    ObjectCommonActionSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
