// Limits to where an object of the type may move, while its switch is on (the object's own switch
// objectSwitchId when objectSwitch is set, else the common switch systemSwitchId; -1 always on).
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectMoveRestrictionSettingData : public cocos2d::Ref {
public:
    static ObjectMoveRestrictionSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(int, left, Left)
    RIMO_PROPERTY(int, right, Right)
    RIMO_PROPERTY(int, top, Top)
    RIMO_PROPERTY(int, bottom, Bottom)
    RIMO_PROPERTY(bool, objectSwitch, ObjectSwitch)
    RIMO_PROPERTY(int, objectSwitchId, ObjectSwitchId)
    RIMO_PROPERTY(int, systemSwitchId, SystemSwitchId)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectMoveRestrictionSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
