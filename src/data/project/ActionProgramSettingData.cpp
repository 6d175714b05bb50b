/*
 * Fills a settings record from a JSON object, for action programs and object action programs
 * alike.
 */
#include "data/project/ActionProgramSettingData.h"

namespace rimo::data {

ActionProgramSettingData* ActionProgramSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ActionProgramSettingData(),
                        [&](ActionProgramSettingData* r) { return r->init(JsonReader(json)); });
}

ObjectActionProgramSettingsData* ObjectActionProgramSettingsData::create(const JsonValue& json) {
    // The derived class has no init of its own, so this runs the base reader below and both kinds
    // take the same five keys; a key added there applies to both.
    return finishCreate(new (std::nothrow) ObjectActionProgramSettingsData(),
                        [&](ObjectActionProgramSettingsData* r) { return r->init(JsonReader(json)); });
}

bool ActionProgramSettingData::init(const JsonReader& json) {
    setAutoApart(json.readBool("autoApart"));
    setGridShow(json.readBool("gridShow"));
    setGridMagnet(json.readBool("gridMagnet"));
    setActionIconHide(json.readBool("actionIconHide"));
    setMemo(json.readCCString("memo"));
    return true;
}

} // namespace rimo::data
