/*
 * Shows a fixed text or the value of a variable beside an object, as text or as a gauge. Creation
 * allocates the item, then init binds it to its object and setting and makes it a child of the
 * object. Each update reads the object's position and scale again and places the child node that
 * does the drawing. Variable text is laid out again only when its string changes, while the gauge
 * is redrawn every time. An item that finds its object or drawing node missing flags itself
 * deleted and leaves the removal to the GUI manager.
 */
#include "gui/ObjectParameterUi.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "data/project/TextData.h"
#include "object/Object.h"

namespace rimo {

namespace {

// Object variable 21 of a type holds the instance id of its single instance.
constexpr int kSingleInstanceVariable = 21;

template <typename T> T* finishCreate(T* item, bool ok) {
    if (ok) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

} // namespace

// Looks the variable up afresh on each call, so no pointer to it is kept between frames. A
// variable of the parent comes first when the setting asks for it; if the parent or its variable
// is missing, the owner id decides: 0 for the common variables, -2 for the object itself, 1 and up
// for the single instance of that object type. Null means there is nothing to show: the text
// becomes empty and the gauge stays undrawn.
data::PlayVariableData* ObjectParameterUi::getPlayVariableData() {
    Object* object = getTargetObject();
    if (!object || !_setting) return nullptr;
    const int id = _setting->getVariableId();
    if (_setting->getUseParentVariable()) {
        Object* parent = object->getOwnParentObject();
        data::PlayObjectData* play = parent ? parent->getPlayObjectData() : nullptr;
        if (data::PlayVariableData* variable = play ? play->getVariableData(id) : nullptr) return variable;
    }
    const int owner = _setting->getVariableObjectId();
    data::PlayData* playData = data::PlayData::getCurrent();
    if (owner == 0) return playData ? playData->getCommonVariableData(id) : nullptr;
    if (owner == -2)
        return object->getPlayObjectData() ? object->getPlayObjectData()->getVariableData(id) : nullptr;
    if (owner < 1 || !playData) return nullptr;
    // Another type's object is reached in two steps: if variable 21 of the type holds 57, the
    // manager is asked for the object with instance id 57.
    data::PlayVariableData* instance = playData->getVariableData(owner, kSingleInstanceVariable);
    GameManager* manager = GameManager::peekInstance();
    if (!instance || !manager) return nullptr;
    const double instanceId = instance->getValue();
    // Written as a negated comparison so that NaN is turned away too; converting NaN or a value
    // outside the int range to int is undefined.
    if (!(std::fabs(instanceId) < 2147483647.0)) return nullptr;
    Object* other = manager->getTargetObjectByInstanceId(static_cast<int>(instanceId));
    return other && other->getPlayObjectData() ? other->getPlayObjectData()->getVariableData(id) : nullptr;
}

// ------------------------------------------------------------------------------------------------ text

ObjectParameterTextUi* ObjectParameterTextUi::create(Object* object,
                                                     data::ObjectAdditionalDisplayData* setting) {
    auto* item = new (std::nothrow) ObjectParameterTextUi();
    return item ? finishCreate(item, item->init(object, setting)) : nullptr;
}

bool ObjectParameterTextUi::init(Object* object, data::ObjectAdditionalDisplayData* setting) {
    if (!Node::init() || !object || !setting) return false;
    setTargetObject(object);
    _setting = setting;
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::TextData* text = nullptr;
    int fontId = -1;
    cocos2d::Color3B color;
    GLubyte opacity = 0;
    if (setting->getShowText()) {
        if (setting->getTextId() <= _noTextId) return false;
        text = project ? project->getTextData(setting->getTextId()) : nullptr;
        if (!text) {
            GameManager::actionLog(true, "A display of object type %u names text %d, which doesn't exist.",
                                   object->getObjectData() ? object->getObjectData()->getId() : 0u,
                                   setting->getTextId());
            return false;
        }
        // The font comes from the text resource, but the colour and opacity come from the display
        // setting.
        fontId = static_cast<int>(text->getFontId());
        color =
            cocos2d::Color3B(setting->getTextColorR(), setting->getTextColorG(), setting->getTextColorB());
        opacity = setting->getTextColorA();
    } else {
        fontId = setting->getParamTextFontId();
        color = cocos2d::Color3B(setting->getParamTextColorR(), setting->getParamTextColorG(),
                                 setting->getParamTextColorB());
        opacity = setting->getParamTextColorA();
    }
    if (fontId < 0) return false;
    TextGui* block = TextGui::create(fontId, color, opacity);
    if (!block) return false;
    block->setAlign(0.0f, 0.0f);
    block->setLineAlign(0.5f);
    setTextGui(block);
    addChild(block);
    // Stands after the last check that can fail: finishCreate deletes an item whose init returns
    // false, and the object must not be left holding a deleted child.
    object->addChild(this);
    // A fixed text is laid out once, here, because update changes the string of variable displays
    // only; those get theirs at an update. A text can only have been found through a project, so
    // project is not null in this branch.
    if (text) {
        std::vector<int> visited{static_cast<int>(text->getId())};
        const std::string shown = project->getExpandedText(nullptr, text->getText(nullptr), visited);
        block->updateText(shown, text->getLetterSpacing(), text->getLineSpacing(), -1, -1, 0, 0);
        applyTransform();
    }
    return true;
}

// The setting's scale is a percentage multiplied by the object's scale: 200 percent on an object
// scaled 1.5 gives 3. The rotation is set here alone, while update also renews the scale each
// frame.
void ObjectParameterTextUi::applyTransform() {
    Object* object = getTargetObject();
    TextGui* block = getTextGui();
    if (!object || !block) return;
    block->setRotation(static_cast<float>(_setting->getRotation()));
    block->setScaleX(static_cast<float>(object->getScaleX() * _setting->getScaleX() * 0.01));
    block->setScaleY(static_cast<float>(object->getScaleY() * _setting->getScaleY() * 0.01));
}

// Whole numbers in the int range print without a point; other values keep two decimals, cut rather
// than rounded: 3 gives "3", 2.5 gives "2.50" and 1.999 gives "1.99". NaN gives an empty string,
// the same as a missing variable.
std::string ObjectParameterTextUi::formatValue(double value) {
    if (std::isnan(value)) return "";
    // A zero may be -0 (0 times a negative number), which prints as "-0": it shows as 0.
    if (value == 0.0) value = 0.0;
    // The 32-bit range is [-2^31, 2^31): its lowest value is as integral as the others. A display's value
    // is mostly a whole number, printed without the detour through "%f".
    if (value >= -2147483648.0 && value < 2147483648.0) {
        // The cast drops the fraction, so only a whole value compares equal: 7.0 returns here,
        // while 7.5 becomes 7 and goes on to the decimals. The range check must come first, since
        // an out-of-range cast is undefined.
        const int whole = static_cast<int>(value);
        if (value == static_cast<double>(whole)) return std::to_string(whole);
    }
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that makes 317 characters, so the buffer can't cut a number short.
    char printed[512];
    std::snprintf(printed, sizeof printed, "%f", value);
    const std::string text = printed;
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    // An infinite value prints without a point and is returned as printed.
    if (point == std::string::npos) return whole;
    return whole + "." + text.substr(point + 1, 2);
}

void ObjectParameterTextUi::update(float dt) {
    (void)dt;
    Object* object = getTargetObject();
    TextGui* block = getTextGui();
    if (!object || !block) {
        setDelete();
        return;
    }
    const float sx = static_cast<float>(_setting->getScaleX() * object->getScaleX() * 0.01);
    const float sy = static_cast<float>(_setting->getScaleY() * object->getScaleY() * 0.01);
    block->setScaleX(sx);
    block->setScaleY(sy);
    // The offset is scaled by the display's own percentage as well as by the object: an adjustment
    // of 10 at 200 percent on an unscaled object moves the text by 20. The sum is still a scene
    // position and is converted only when the block is placed.
    const cocos2d::Vec2 p =
        object->getPosition() + cocos2d::Vec2(static_cast<float>(_setting->getAdjustX()) * sx,
                                              static_cast<float>(_setting->getAdjustY()) * sy);
    if (!_setting->getShowText()) {
        data::PlayVariableData* variable = getPlayVariableData();
        const std::string text = variable ? formatValue(variable->getValue()) : std::string();
        // Spares a new layout while the printed text stays the same, as when a value goes from
        // 1.501 to 1.502 and both read "1.50".
        if (text != block->getString()) {
            block->updateText(text, 0, 0, -1, -1, 0, 0);
            applyTransform();
        }
    }
    block->setPosition(getPositionTransform(p));
}

// The GUI list holds its own reference, so the item outlives this call until the manager drops the
// entry.
void ObjectParameterTextUi::remove() {
    if (Node* parent = getParent()) parent->removeChild(this, true);
}

// ------------------------------------------------------------------------------------------------ gauge

ObjectParameterGaugeUi* ObjectParameterGaugeUi::create(Object* object,
                                                       data::ObjectAdditionalDisplayData* setting) {
    auto* item = new (std::nothrow) ObjectParameterGaugeUi();
    return item ? finishCreate(item, item->init(object, setting)) : nullptr;
}

bool ObjectParameterGaugeUi::init(Object* object, data::ObjectAdditionalDisplayData* setting) {
    if (!Node::init() || !object || !setting) return false;
    setTargetObject(object);
    _setting = setting;
    cocos2d::DrawNode* node = cocos2d::DrawNode::create(2.0f);
    if (!node) return false;
    setDrawNode(node);
    addChild(node);
    object->addChild(this);
    // A percentage of the default size times the object's scale, taken once at creation: 50
    // percent on an object scaled 2 gives the default size. Later updates use the object's scale
    // for the offset only.
    _gaugeWidth = static_cast<float>(setting->getScaleX() * DEFAULT_WIDTH * 0.01 * object->getScaleX());
    _gaugeHeight = static_cast<float>(setting->getScaleY() * DEFAULT_HEIGTH * 0.01 * object->getScaleY());
    // The setting's channels run to 255 and the drawing colours to 1, so 51 becomes 0.2.
    _gaugeColor =
        cocos2d::Color4F(setting->getParamGaugeColorR() / 255.0f, setting->getParamGaugeColorG() / 255.0f,
                         setting->getParamGaugeColorB() / 255.0f, setting->getParamGaugeColorA() / 255.0f);
    _bgColor = cocos2d::Color4F(
        setting->getParamGaugeBgColorR() / 255.0f, setting->getParamGaugeBgColorG() / 255.0f,
        setting->getParamGaugeBgColorB() / 255.0f, setting->getParamGaugeBgColorA() / 255.0f);
    return true;
}

float ObjectParameterGaugeUi::fillRatio(double value, double initialValue) {
    const float m = initialValue == 0.0 ? 1.0f : static_cast<float>(initialValue);
    const float v = static_cast<float>(value);
    const float ratio = std::min(1.0f, std::max(0.0f, v) / m);
    // A negative maximum or a NaN value fills nothing.
    return ratio > 0.0f ? ratio : 0.0f;
}

void ObjectParameterGaugeUi::update(float dt) {
    (void)dt;
    cocos2d::DrawNode* node = getDrawNode();
    // A draw node keeps its shapes until cleared, so the last frame's bar would otherwise stay
    // beneath the new one. Clearing before the checks also leaves the gauge blank when its
    // variable is missing.
    if (node) node->clear();
    Object* object = getTargetObject();
    if (!object || !node) {
        setDelete();
        return;
    }
    const cocos2d::Vec2 p = object->getPosition() +
                            cocos2d::Vec2(static_cast<float>(_setting->getAdjustX() * object->getScaleX()),
                                          static_cast<float>(_setting->getAdjustY() * object->getScaleY()));
    node->setPosition(getPositionTransform(p));
    node->setRotation(static_cast<float>(_setting->getRotation()));
    data::PlayVariableData* variable = getPlayVariableData();
    if (!variable) return;
    const double initial = variable->getVariableData() ? variable->getVariableData()->getInitialValue() : 0.0;
    const float w = _gaugeWidth;
    const float h = _gaugeHeight;
    // Drawn first so the bar lies on top, and one unit larger on each side, so an edge shows even
    // around a full bar: 60 by 8 gets a background of 62 by 10.
    node->drawSolidRect(cocos2d::Vec2(-w / 2 - 1, -h / 2 - 1), cocos2d::Vec2(w / 2 + 1, h / 2 + 1), _bgColor);
    const float fill = fillRatio(variable->getValue(), initial);
    // The bar grows from the left edge: at width 60 and fill 0.25 it runs from x -30 to -15.
    if (fill > 0.0f)
        node->drawSolidRect(cocos2d::Vec2(-w / 2, -h / 2), cocos2d::Vec2(-w / 2 + fill * w, h / 2),
                            _gaugeColor);
}

void ObjectParameterGaugeUi::remove() {
    if (getDrawNode()) removeChild(getDrawNode(), true);
    if (Node* parent = getParent()) parent->removeChild(this, true);
}

} // namespace rimo
