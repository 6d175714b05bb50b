// The authoring tool's display settings for action programs, kept as read.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ActionProgramSettingData : public cocos2d::Ref {
public:
    // Reads an "actionProgramSetting" object; never fails.
    static ActionProgramSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, autoApart, AutoApart)
    RIMO_PROPERTY(bool, gridShow, GridShow)
    RIMO_PROPERTY(bool, gridMagnet, GridMagnet)
    RIMO_PROPERTY(bool, actionIconHide, ActionIconHide)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)

protected:
    ActionProgramSettingData() = default;
    virtual bool init(const JsonReader& json);
};

// The same settings for the object action programs ("objectActionProgramSettings").
class ObjectActionProgramSettingsData : public ActionProgramSettingData {
public:
    static ObjectActionProgramSettingsData* create(const JsonValue& json);

protected:
    ObjectActionProgramSettingsData() = default;
};

} // namespace rimo::data
