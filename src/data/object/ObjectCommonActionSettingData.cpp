/*
 * Builds one common action from JSON: an id plus a link, an action and a second link, each made by
 * its own type's create and handed to a setter.
 */
#include "data/object/ObjectCommonActionSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectCommonActionSettingData* ObjectCommonActionSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectCommonActionSettingData(),
                        [&](ObjectCommonActionSettingData* r) { return r->init(json); });
}

bool ObjectCommonActionSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    readField(json, "id", _id);
    // Declared after the id is read, because it takes that id.
    LogPlace place("common action", getId());
    setObjActionLink(ObjectActionLinkData::create(json["objActionLink"].get()));
    setObjAction(ObjectActionData::create(json["objAction"].get()));
    setObjActionLink2(ObjectActionLinkData::create(json["objActionLink2"].get()));
    return true;
}

} // namespace rimo::data
