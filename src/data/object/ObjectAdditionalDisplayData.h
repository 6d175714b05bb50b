// A text, or the value of a variable as text or as a gauge, displayed beside an object of the type.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ObjectAdditionalDisplayData : public cocos2d::Ref {
public:
    // When showText is off: 0 shows the variable as text, any other value as a gauge.
    enum EnumParamDisplayType : int { kParamDisplayText = 0, kParamDisplayGauge = 1 };

    static ObjectAdditionalDisplayData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    // The display shows the text textId.
    RIMO_PROPERTY(bool, showText, ShowText)
    RIMO_PROPERTY(int, textId, TextId)
    RIMO_PROPERTY(unsigned char, textColorR, TextColorR)
    RIMO_PROPERTY(unsigned char, textColorG, TextColorG)
    RIMO_PROPERTY(unsigned char, textColorB, TextColorB)
    RIMO_PROPERTY(unsigned char, textColorA, TextColorA)
    RIMO_PROPERTY(EnumParamDisplayType, paramDisplayType, ParamDisplayType)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(bool, useParentVariable, UseParentVariable)
    RIMO_PROPERTY(unsigned char, paramTextColorR, ParamTextColorR)
    RIMO_PROPERTY(unsigned char, paramTextColorG, ParamTextColorG)
    RIMO_PROPERTY(unsigned char, paramTextColorB, ParamTextColorB)
    RIMO_PROPERTY(unsigned char, paramTextColorA, ParamTextColorA)
    RIMO_PROPERTY(int, paramTextFontId, ParamTextFontId)
    RIMO_PROPERTY(unsigned char, paramGaugeColorR, ParamGaugeColorR)
    RIMO_PROPERTY(unsigned char, paramGaugeColorG, ParamGaugeColorG)
    RIMO_PROPERTY(unsigned char, paramGaugeColorB, ParamGaugeColorB)
    RIMO_PROPERTY(unsigned char, paramGaugeColorA, ParamGaugeColorA)
    RIMO_PROPERTY(unsigned char, paramGaugeBgColorR, ParamGaugeBgColorR)
    RIMO_PROPERTY(unsigned char, paramGaugeBgColorG, ParamGaugeBgColorG)
    RIMO_PROPERTY(unsigned char, paramGaugeBgColorB, ParamGaugeBgColorB)
    RIMO_PROPERTY(unsigned char, paramGaugeBgColorA, ParamGaugeBgColorA)
    RIMO_PROPERTY(double, adjustX, AdjustX)
    RIMO_PROPERTY(double, adjustY, AdjustY)
    RIMO_PROPERTY(double, scaleX, ScaleX)
    RIMO_PROPERTY(double, scaleY, ScaleY)
    RIMO_PROPERTY(double, rotation, Rotation)
    // The display is not created.
    RIMO_PROPERTY(bool, hide, Hide)

protected:
    ObjectAdditionalDisplayData() = default;
    virtual bool init(const JsonValue& json);
};

} // namespace rimo::data
