// Displays an object type lists beside its objects: a text, or the value of a variable as a number or as a
// gauge. A display is a child of its object and follows the object's position, scale and rotation every
// frame; it never stops objects or the game.
//
// Variable shown: with the parent option and a parent object, the parent's variable; otherwise by the
// variable object id: 0 a common variable, -2 the object's own, n >= 1 the single instance of type n (its
// instance id in the type's variable 21), anything else none. A value prints as an integer when it is one
// (within 32 bits), else with its first two decimals cut, not rounded ("3.14", "-0.50").
#pragma once

#include <string>

#include "2d/DrawNode.h"
#include "data/Record.h"
#include "data/object/ObjectAdditionalDisplayData.h"
#include "gui/Gui.h"
#include "gui/TextGui.h"

namespace rimo {

namespace data {
class PlayVariableData;
}

class ObjectParameterUi : public Gui {
public:
    data::PlayVariableData* getPlayVariableData();
    data::ObjectAdditionalDisplayData* getSetting() const { return _setting; }

protected:
    // Not retained: the object type keeps its displays.
    data::ObjectAdditionalDisplayData* _setting = nullptr;
};

class ObjectParameterTextUi : public ObjectParameterUi {
public:
    // Null for a text display without a text resource or font, and for a value display without a font.
    static ObjectParameterTextUi* create(Object* object, data::ObjectAdditionalDisplayData* setting);

    RIMO_PROPERTY(TextGui*, textGui, TextGui)

public:
    virtual bool init(Object* object, data::ObjectAdditionalDisplayData* setting);
    void update(float dt) override;
    void remove() override;
    // A variable's value as the display prints it; "" for NaN.
    static std::string formatValue(double value);

private:
    ObjectParameterTextUi() = default;
    // Rotation and object scale x display scale on the text.
    void applyTransform();
};

class ObjectParameterGaugeUi : public ObjectParameterUi {
public:
    // The gauge's size at a scale of 100 percent.
    static constexpr float DEFAULT_WIDTH = 24.0f;
    static constexpr float DEFAULT_HEIGTH = 12.0f;

    static ObjectParameterGaugeUi* create(Object* object, data::ObjectAdditionalDisplayData* setting);

    RIMO_PROPERTY(cocos2d::DrawNode*, drawNode, DrawNode)

public:
    virtual bool init(Object* object, data::ObjectAdditionalDisplayData* setting);
    void update(float dt) override;
    void remove() override;
    // The filled part, 0 to 1, of a gauge showing value against the variable's initial value (0 counts as 1).
    static float fillRatio(double value, double initialValue);

private:
    ObjectParameterGaugeUi() = default;

    float _gaugeWidth = 0.0f;
    float _gaugeHeight = 0.0f;
    cocos2d::Color4F _gaugeColor;
    cocos2d::Color4F _bgColor;
};

} // namespace rimo
