// A timeline of keyed areas of an animation direction: wall, hit, attack or connection rectangles, each
// key holding from its frame until the next key's.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

// One key of a timeline.
class TimelineInfoAreaData : public cocos2d::Ref {
public:
    // How x, y, width and height pass into the next key's: held, linearly, or along a curve.
    enum class EnumInterpType : int { None = 0, Linear = 1, Curve = 2 };

    static TimelineInfoAreaData* create(const JsonValue& json);

    // In frames of 1/60 s (five units of 1/300 s) on the direction's time line.
    RIMO_PROPERTY(int, frame, Frame)
    RIMO_PROPERTY(double, x, X)
    RIMO_PROPERTY(double, y, Y)
    RIMO_PROPERTY(double, width, Width)
    RIMO_PROPERTY(double, height, Height)
    // A connection area that puts the connected object behind.
    RIMO_PROPERTY(bool, backside, Backside)
    // False: no area from this key on.
    RIMO_PROPERTY(bool, valid, Valid)
    RIMO_PROPERTY(EnumInterpType, interpType, InterpType)

protected:
    TimelineInfoAreaData() = default;
    virtual bool init(const JsonReader& json);
};

class TimelineInfoData : public cocos2d::Ref {
public:
    enum class EnumTimelineType : int { Wall = 0, Hit = 1, Attack = 2, Connection = 3 };

    static TimelineInfoData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(EnumTimelineType, timelineType, TimelineType)
    // TimelineInfoAreaData in file order.
    RIMO_PROPERTY(cocos2d::__Array*, areaList, AreaList)
    RIMO_TEXT_CHARS(name, Name)

public:
    // The key at index, or null outside the list.
    TimelineInfoAreaData* getAreaData(int index) const;

protected:
    TimelineInfoData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
