// Debug windows of the menu: one object's switches and variables (editable), and the common switches and
// variables (editable).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "data/Record.h"
#include "math/Vec2.h"
#include "object/Object.h"

namespace rimo {

// The display name of an object: its placed part's name, else its object type's name.
std::string debugObjectName(Object* object);

class DebugObjectInfoWindow : public cocos2d::Ref {
public:
    static DebugObjectInfoWindow* create(Object* object, const cocos2d::Vec2& position);
    ~DebugObjectInfoWindow() override;
    virtual bool init(Object* object, const cocos2d::Vec2& position);
    // Draws the window while it is open and writes changed values back to the object. Inside an ImGui frame.
    void draw();

    RIMO_PROPERTY(Object*, object, Object)
    RIMO_PROPERTY(bool, open, Open)
    RIMO_PROPERTY(cocos2d::Vec2, position, Position)

protected:
    DebugObjectInfoWindow() = default;
    void readValues();
    std::unique_ptr<bool[]> switchValues;
    int _switchCount = 0;
    std::unique_ptr<double[]> variableValues;
    int _variableCount = 0;
};

class DebugResourcesCommonWindow : public cocos2d::Ref {
public:
    static DebugResourcesCommonWindow* create();
    ~DebugResourcesCommonWindow() override;
    virtual bool init();
    void draw();

    RIMO_PROPERTY(bool, open, Open)

protected:
    DebugResourcesCommonWindow() = default;
    void readValues();
    std::unique_ptr<bool[]> switchValues;
    int _switchCount = 0;
    std::unique_ptr<double[]> variableValues;
    int _variableCount = 0;
};

} // namespace rimo
