/*
 * Turns the JSON of a timeline into a record that owns a list of keyed areas. Creating the
 * timeline reads its own fields first and then its areas, which getAreaData later hands out by
 * position. Both init methods return true whatever the fields hold.
 */
#include "data/project/TimelineInfoData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

TimelineInfoAreaData* TimelineInfoAreaData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TimelineInfoAreaData(),
                        [&](TimelineInfoAreaData* r) { return r->init(JsonReader(json)); });
}

bool TimelineInfoAreaData::init(const JsonReader& json) {
    readAllFields(json, "frame", _frame, "x", _x, "y", _y, "width", _width, "height", _height, "backside",
                  _backside, "valid", _valid, "interpType", _interpType);
    return true;
}

TimelineInfoData* TimelineInfoData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) TimelineInfoData(),
                        [&](TimelineInfoData* r) { return r->init(JsonReader(json)); });
}

bool TimelineInfoData::init(const JsonReader& json) {
    readAllFields(json, "id", _id, "name", _name, "timelineType", _timelineType);
    setAreaList(readRecordArray<TimelineInfoAreaData>(json["areaList"], "areaList"));
    return true;
}

// The index is a position in the list, not a frame number. The cast is unchecked, so a list passed
// to setAreaList must hold TimelineInfoAreaData only.
TimelineInfoAreaData* TimelineInfoData::getAreaData(int index) const {
    return getAreaList() ? static_cast<TimelineInfoAreaData*>(getAreaList()->getObjectAtIndex(index))
                         : nullptr;
}

} // namespace rimo::data
