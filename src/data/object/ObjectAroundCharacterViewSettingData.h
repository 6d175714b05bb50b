// The view around a character: tiles and objects near it drawn through a mask.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectAroundCharacterViewSettingData : public cocos2d::Ref {
public:
    // No values are named, but the fixed underlying type int lets the field hold any int code.
    enum EnumViewType : int {};

    static ObjectAroundCharacterViewSettingData* create(const JsonValue& json);

    // The fill components are plain ints here, so the field type itself does not limit them to 0
    // to 255.
    RIMO_PROPERTY(bool, tileOn, TileOn)
    RIMO_PROPERTY(bool, objectOn, ObjectOn)
    RIMO_PROPERTY(EnumViewType, viewType, ViewType)
    RIMO_PROPERTY(bool, multiplyFill, MultiplyFill)
    RIMO_PROPERTY(int, fillA, FillA)
    RIMO_PROPERTY(int, fillR, FillR)
    RIMO_PROPERTY(int, fillG, FillG)
    RIMO_PROPERTY(int, fillB, FillB)
    RIMO_PROPERTY(int, transparency, Transparency)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)

protected:
    // Protected, so code outside the class hierarchy obtains records through create.
    ObjectAroundCharacterViewSettingData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
