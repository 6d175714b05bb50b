/*
 * Fills a display record from one JSON element. The fields are read in three batches: what is
 * shown, the colours and font of a variable's value, and the placement. No batch depends on
 * another, and init has no failing path.
 */
#include "data/object/ObjectAdditionalDisplayData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectAdditionalDisplayData* ObjectAdditionalDisplayData::create(const JsonValue& json) {
    // The lambda is written inside a member function, which gives it access to the protected init.
    return finishCreate(new (std::nothrow) ObjectAdditionalDisplayData(),
                        [&](ObjectAdditionalDisplayData* r) { return r->init(json); });
}

bool ObjectAdditionalDisplayData::init(const JsonValue& value) {
    JsonReader json(value);
    // Arguments alternate between key and field. Neighbouring fields often share a type, so a
    // swapped pair would still compile and fill the wrong field.
    readAllFields(json, "id", _id, "showText", _showText, "textId", _textId, "textColorR", _textColorR,
                  "textColorG", _textColorG, "textColorB", _textColorB, "textColorA", _textColorA,
                  "paramDisplayType", _paramDisplayType, "variableObjectId", _variableObjectId, "variableId",
                  _variableId, "useParentVariable", _useParentVariable);
    readAllFields(json, "paramTextColorR", _paramTextColorR, "paramTextColorG", _paramTextColorG,
                  "paramTextColorB", _paramTextColorB, "paramTextColorA", _paramTextColorA, "paramTextFontId",
                  _paramTextFontId, "paramGaugeColorR", _paramGaugeColorR, "paramGaugeColorG",
                  _paramGaugeColorG, "paramGaugeColorB", _paramGaugeColorB, "paramGaugeColorA",
                  _paramGaugeColorA, "paramGaugeBgColorR", _paramGaugeBgColorR, "paramGaugeBgColorG",
                  _paramGaugeBgColorG, "paramGaugeBgColorB", _paramGaugeBgColorB, "paramGaugeBgColorA",
                  _paramGaugeBgColorA);
    // The position, scale and rotation fields are doubles, so they can keep fractions.
    readAllFields(json, "adjustX", _adjustX, "adjustY", _adjustY, "scaleX", _scaleX, "scaleY", _scaleY,
                  "rotation", _rotation, "hide", _hide);
    return true;
}

} // namespace rimo::data
