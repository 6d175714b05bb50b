// A field of view or a light cone carried by an object of the type while its switch is on (the object's
// own switch objectSwitchId when objectSwitch is set, else the common switch systemSwitchId; -1 always on).
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectViewportLightSettingData : public cocos2d::Ref {
public:
    enum EnumPositionType : int {};

    static ObjectViewportLightSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // A viewport (true) or a light.
    RIMO_PROPERTY(bool, viewport, Viewport)
    RIMO_PROPERTY(bool, objectSwitch, ObjectSwitch)
    RIMO_PROPERTY(int, objectSwitchId, ObjectSwitchId)
    RIMO_PROPERTY(int, systemSwitchId, SystemSwitchId)
    // Degrees.
    RIMO_PROPERTY(int, angleRange, AngleRange)
    RIMO_PROPERTY(int, radius, Radius)
    // Percent.
    RIMO_PROPERTY(int, scaleX, ScaleX)
    RIMO_PROPERTY(int, scaleY, ScaleY)
    // Degrees.
    RIMO_PROPERTY(double, rotation, Rotation)
    RIMO_PROPERTY(bool, coloring, Coloring)
    RIMO_PROPERTY(int, a, A)
    RIMO_PROPERTY(int, r, R)
    RIMO_PROPERTY(int, g, G)
    RIMO_PROPERTY(int, b, B)
    // The project file has no members for the intensity and the side defocus: always off and 0.
    RIMO_PROPERTY(bool, intensityFlag, IntensityFlag)
    RIMO_PROPERTY(int, intensityOffset, IntensityOffset)
    RIMO_PROPERTY(bool, defocusCircumferenceFlag, DefocusCircumferenceFlag)
    RIMO_PROPERTY(int, defocusCircumference, DefocusCircumference)
    RIMO_PROPERTY(bool, defocusSideFlag, DefocusSideFlag)
    RIMO_PROPERTY(int, defocusSide, DefocusSide)
    RIMO_PROPERTY(EnumPositionType, positionType, PositionType)
    RIMO_PROPERTY(int, connectionId, ConnectionId)
    RIMO_PROPERTY(int, adjustX, AdjustX)
    RIMO_PROPERTY(int, adjustY, AdjustY)
    RIMO_TEXT_CHARS(name, Name)

protected:
    ObjectViewportLightSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
