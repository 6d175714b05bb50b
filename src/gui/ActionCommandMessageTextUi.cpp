/*
 * Shows a text window for an object, holding either a fixed text or the value of a variable.
 * create() builds the frame and the text block and hangs the window on the object or on a layer; a
 * fixed text is laid out there once. From then on update() rereads the variable, follows the
 * anchor chosen by the position type, aligns the block within the frame and asks closes() whether
 * to end. Closing goes through setDelete(), while remove() takes the window out of the node tree.
 */
#include "gui/ActionCommandMessageTextUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "data/project/TextData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;

namespace rimo {

namespace {

// The local z of a most-front window in its layer.
constexpr int kMostFrontZOrder = 1001;

} // namespace

int ActionCommandMessageTextUi::currentActionId(Object* object) {
    ObjectAction* action = object ? object->getCurrentObjectAction() : nullptr;
    return action ? action->getId() : -1;
}

ActionCommandMessageTextUi* ActionCommandMessageTextUi::create(Object* object, Object* lockedObject,
                                                               data::ObjectCommandMessageShowData* settings) {
    // The returned window is autoreleased: the parent given by attach() keeps it alive.
    auto* item = new (std::nothrow) ActionCommandMessageTextUi();
    if (item && item->init(object, lockedObject, settings)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

float ActionCommandMessageTextUi::textAlign(int horzAlign) {
    // The sign is opposite to the offset that update() gives the block: alignment 0 is 0.5 here
    // and minus half the frame width there.
    return horzAlign == 0 ? 0.5f : horzAlign == 2 ? -0.5f : 0.0f;
}

std::string ActionCommandMessageTextUi::expandedText(int textId) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::TextData* text = project ? project->getTextData(textId) : nullptr;
    if (!text) return "";
    std::vector<int> visited{textId};
    return project->getExpandedText(nullptr, text->getText(nullptr), visited);
}

void ActionCommandMessageTextUi::attach(cocos2d::Node* window, Object* object, bool mostFront,
                                        bool menuLayers) {
    if (!mostFront) {
        object->addChild(window);
        return;
    }
    Scene* scene = object->getScene();
    cocos2d::__Dictionary* layers =
        scene ? (menuLayers ? scene->getMenuLayerList() : scene->getSceneLayerList()) : nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(layers, element) {
        auto* layer = dynamic_cast<SceneLayer*>(element->getObject());
        if (layer && layer->getLayerId() == 1) {
            layer->addChild(window, kMostFrontZOrder);
            return;
        }
    }
    // No layer 1: the object's own layer, so that the window shows and can close.
    if (SceneLayer* own = object->getSceneLayer()) own->addChild(window, kMostFrontZOrder);
}

// Finds the point the window hangs from and returns false only when position type 1 has no locked
// object. visible can turn false only for a connected area in type 0.
bool ActionCommandMessageTextUi::anchorPoint(const Gui* item, Object* object, Object* lockedObject,
                                             int positionType, bool useConnect, int connectId,
                                             bool wholeCamera, Vec2& p, bool& visible) {
    visible = true;
    switch (positionType) {
    case 0:
        if (useConnect && connectId >= 0) {
            Vertex4 area;
            p = object->getTimeline(3, connectId, area) ? area[0] : Vec2::ZERO;
            visible = object->existsArea(connectId);
        } else {
            p = item->getPositionTransform(object->getCenterPosition());
        }
        break;
    case 1:
        if (!lockedObject) return false;
        p = item->getPositionTransform(lockedObject->getCenterPosition());
        break;
    case 2: {
        SceneLayer* layer = object->getSceneLayer();
        // A menu scene does not use the camera here: the point is the top-left corner of the
        // screen, y up.
        if (wholeCamera && layer && layer->getSceneData() && layer->getSceneData()->isMenuScene()) {
            data::ProjectData* project = data::ProjectData::getCurrent();
            p = Vec2(0.0f, project ? static_cast<float>(project->getScreenHeight()) : 0.0f);
            break;
        }
        GameManager* manager = GameManager::peekInstance();
        Scene* scene = manager ? manager->getCurrentScene() : nullptr;
        Camera* camera = scene ? scene->getCamera() : nullptr;
        if (!camera) {
            p = Vec2::ZERO;
            break;
        }
        Vec2 centre = camera->getPosition();
        // The fraction is cut off before the half screen is applied: centre (400.7, 300.2) on an
        // 800 x 600 screen becomes (400, 300), and the top-left corner is (0, 600).
        if (wholeCamera) centre = Vec2(std::trunc(centre.x), std::trunc(centre.y));
        const cocos2d::Size screen = camera->getScreenSize();
        p = Vec2(centre.x - screen.width / 2, centre.y + screen.height / 2);
        break;
    }
    default:
        p = Vec2::ZERO;
        break;
    }
    return true;
}

bool ActionCommandMessageTextUi::init(Object* object, Object* lockedObject,
                                      data::ObjectCommandMessageShowData* settings) {
    // Every failing return stands before attach(), so create() never deletes a window that already
    // has a parent. Keep new failure checks above that call.
    if (!Node::init() || !object || !settings) return false;
    setTargetObject(object);
    _lockedObject = lockedObject;
    setData(settings);
    const cocos2d::Color3B color(static_cast<GLubyte>(settings->getColorR()),
                                 static_cast<GLubyte>(settings->getColorG()),
                                 static_cast<GLubyte>(settings->getColorB()));
    const auto opacity = static_cast<GLubyte>(settings->getColorA());
    if (MessageWindowNode* frame = MessageWindowNode::create(settings)) {
        setMessageWindowNode(frame);
        addChild(frame);
    }
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::TextData* text = nullptr;
    int fontId = -1;
    if (settings->getTextFlag()) {
        // An id not above _noTextId means no text is chosen: the window still opens, with font -1
        // and nothing laid out. An id above it that cannot be found makes init() fail.
        if (settings->getTextId() > _noTextId) {
            text = project ? project->getTextData(settings->getTextId()) : nullptr;
            if (!text) {
                GameManager::actionLog(true, "Show Text names text %d, which doesn't exist.",
                                       settings->getTextId());
                return false;
            }
            fontId = static_cast<int>(text->getFontId());
        }
    } else {
        fontId = settings->getFontId();
        if (settings->getDigitFlag() && settings->getDigits() > kMaxDigits)
            GameManager::actionLog(true, "Show Text of a variable with %d digits shows %d.", settings->getDigits(),
                                   kMaxDigits);
    }
    TextGui* block = TextGui::create(fontId, color, opacity);
    if (!block) return false;
    setTextGui(block);
    addChild(block);
    SceneLayer* layer = object->getSceneLayer();
    attach(this, object, settings->getPriorityMostFront(),
           layer && layer->getType() == SceneLayer::kTypeMenu);
    const float vertical = settings->getVertAlign() == 0   ? -0.5f
                           : settings->getVertAlign() == 2 ? 0.5f
                                                           : 0.0f;
    block->setAlign(textAlign(settings->getHorzAlign()), vertical);
    if (text) {
        block->updateText(expandedText(settings->getTextId()), text->getLetterSpacing(),
                          text->getLineSpacing(), static_cast<float>(settings->getWindowWidth()),
                          static_cast<float>(settings->getWindowHeight()), settings->getLeftRightMargin(),
                          settings->getTopBottomMargin());
    }
    // Counted in 1/300 seconds: 600 lasts two seconds.
    if (!settings->getDurationUnlimited())
        _remainingDuration = static_cast<float>(settings->getDuration300());
    if (settings->getActionChangeHide()) _startActionId = currentActionId(object);
    // Makes the first update() ignore the closing key, so a press still triggered when the window
    // opens does not close it.
    _keySkip = settings->getCloseByKey();
    return true;
}

// Picks the variable's owner by number: -2 is the target object itself, 0 the common variables, -5
// the first object the scene lists as locking this one, 1 and up an owner looked up through the
// manager, where the first match is used. Other numbers, or a missing link on the way, give null,
// which update() shows as an empty text.
data::PlayVariableData* ActionCommandMessageTextUi::getPlayVariableData() {
    data::ObjectCommandMessageShowData* settings = getData();
    Object* object = getTargetObject();
    if (!settings || !object) return nullptr;
    const int owner = settings->getVariableObjectId();
    const int id = settings->getVariableId();
    if (owner == -2)
        return object->getPlayObjectData() ? object->getPlayObjectData()->getVariableData(id) : nullptr;
    if (owner == 0) {
        data::PlayData* play = data::PlayData::getCurrent();
        return play ? play->getCommonVariableData(id) : nullptr;
    }
    if (owner == -5) {
        Scene* scene = object->getScene();
        SceneLayer* layer = object->getSceneLayer();
        if (!scene || !layer) return nullptr;
        cocos2d::__Array* locking = scene->getObjectAllLocked(object->getInstanceId(), layer->getType());
        auto* first =
            locking && locking->count() > 0 ? dynamic_cast<Object*>(locking->getObjectAtIndex(0)) : nullptr;
        return first && first->getPlayObjectData() ? first->getPlayObjectData()->getVariableData(id)
                                                   : nullptr;
    }
    if (owner < 1) return nullptr;
    GameManager* manager = GameManager::peekInstance();
    if (!manager) return nullptr;
    cocos2d::__Array* found = cocos2d::__Array::create();
    manager->getSwitchVariableDataList(settings->getVariableQualifierId(), owner, id, false, found);
    return found->count() > 0 ? dynamic_cast<data::PlayVariableData*>(found->getObjectAtIndex(0)) : nullptr;
}

// Cuts the printed number into whole and decimal digits, works on the whole part without its sign,
// then joins them. -1234.567 with commas and no digit limit prints as -1234.567000, is cut into
// 1234 and 567000, and comes out as -1,234.56.
std::string ActionCommandMessageTextUi::formatValue(double value, bool digitFlag, int digits,
                                                    bool zeroPadding, bool comma, bool withoutDecimalPlaces) {
    if (std::isnan(value)) return "";
    // A zero may be -0 (0 times a negative number), which prints as "-0" and is not below 0: it shows as 0.
    if (value == 0.0) value = 0.0;
    // The largest double prints 309 digits before the point, so sign, point and six decimals still
    // fit.
    char printed[512];
    std::snprintf(printed, sizeof printed, "%f", value);
    const std::string text = printed;
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string decimals = point == std::string::npos ? std::string() : text.substr(point + 1);
    bool negative = value < 0;
    // The sign is taken off so that it neither uses up a digit nor gets padded or grouped; it
    // returns after those steps.
    if (negative && !whole.empty() && whole[0] == '-') whole.erase(0, 1);
    if (digitFlag) {
        // No whole digits leaves only the decimals, without point or sign: 3.25 shows as 25.
        if (digits < 1) {
            whole.clear();
            negative = false;
        } else {
            const size_t d = static_cast<size_t>(std::min(digits, kMaxDigits));
            // The lowest digits are kept: 12345 in three digits shows 345, and 7 with zero padding
            // shows 007.
            if (whole.size() > d) whole = whole.substr(whole.size() - d);
            if (zeroPadding && whole.size() < d) whole.insert(0, d - whole.size(), '0');
        }
    }
    if (comma && whole.size() > 3) {
        // In one pass: a comma before every third digit counted from the right.
        std::string grouped;
        grouped.reserve(whole.size() + whole.size() / 3);
        for (size_t k = 0; k < whole.size(); ++k) {
            // For 1234567 the remaining counts 6 and 3 put commas before the 2 and the 5. Padding
            // zeros are already in place and are grouped too.
            if (k > 0 && (whole.size() - k) % 3 == 0) grouped += ',';
            grouped += whole[k];
        }
        whole.swap(grouped);
    }
    if (negative) whole.insert(0, "-");
    if (withoutDecimalPlaces) return whole;
    // Cuts to two places without rounding: 1.999 shows 1.99. Rounding happens only at the sixth
    // decimal, in snprintf().
    decimals.resize(2, '0');
    if (!whole.empty()) whole += ".";
    return whole + decimals;
}

void ActionCommandMessageTextUi::update(float dt) {
    Object* object = getTargetObject();
    data::ObjectCommandMessageShowData* settings = getData();
    if (!object || !settings) {
        setDelete();
        return;
    }
    const float width = static_cast<float>(settings->getWindowWidth());
    const float height = static_cast<float>(settings->getWindowHeight());
    TextGui* block = getTextGui();
    if (!settings->getTextFlag()) {
        data::PlayVariableData* variable = getPlayVariableData();
        const std::string text = variable
                                     ? formatValue(variable->getValue(), settings->getDigitFlag(),
                                                   settings->getDigits(), settings->getZeroPadding(),
                                                   settings->getComma(), settings->getWithoutDecimalPlaces())
                                     : std::string();
        // Layout is redone only when the text changes. _variableShown forces the first one, which
        // an empty text would otherwise miss by matching a still empty _variableText.
        if (!_variableShown || text != _variableText) {
            block->updateText(text, 0, 0, width, height, settings->getLeftRightMargin(),
                              settings->getTopBottomMargin());
            _variableText = text;
            _variableShown = true;
        }
    }
    Vec2 p;
    bool visible = true;
    if (!anchorPoint(this, object, _lockedObject, settings->getPositionType(), settings->getUseConnect(),
                     settings->getConnectId(), true, p, visible)) {
        setDelete();
        return;
    }
    setVisible(visible);
    // y grows upwards, so a positive vertical adjustment moves the window down.
    p = Vec2(p.x + static_cast<float>(settings->getAdjustX()),
             p.y - static_cast<float>(settings->getAdjustY()));
    // Without a frame the size is zero, both offsets vanish and the block sits on p itself.
    const cocos2d::Size frame =
        getMessageWindowNode() ? getMessageWindowNode()->getContentSize() : cocos2d::Size();
    const int horz = settings->getHorzAlign();
    const int vert = settings->getVertAlign();
    const float offsetX = horz == 0 ? -frame.width / 2 : horz == 2 ? frame.width / 2 : 0.0f;
    const float offsetY = vert == 0 ? frame.height / 2 : vert == 2 ? -frame.height / 2 : 0.0f;
    block->setPosition(p + Vec2(offsetX, offsetY));
    if (getMessageWindowNode()) getMessageWindowNode()->setPosition(p);
    if (closes(dt)) setDelete();
    _keySkip = false;
}

// The duration is counted down before the other checks, and the first reason found ends them. With
// 150 units and 60 updates a second, each update takes 5 and the window closes after about 30.
bool ActionCommandMessageTextUi::closes(float dt) {
    data::ObjectCommandMessageShowData* settings = getData();
    if (!settings->getDurationUnlimited()) {
        _remainingDuration -= dt * 300.0f;
        if (_remainingDuration <= 0.0f) return true;
    }
    if (settings->getActionChangeHide()) {
        // A moment without an action does not close the window. If there was none at opening, the
        // first action that appears does.
        const int action = currentActionId(getTargetObject());
        if (action != -1 && action != _startActionId) return true;
    }
    if (settings->getCloseByKey()) {
        if (_keySkip) {
            _keySkip = false;
        } else if (InputManager::getInstance()->isTriggered(settings->getKeyId(), -1)) {
            return true;
        }
    }
    return false;
}

void ActionCommandMessageTextUi::remove() {
    // Children go first because leaving the parent may release the last reference to this window;
    // no member may be touched after that call.
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

bool ActionCommandMessageTextUi::checkRemove(Object* object) {
    if (Gui::checkRemove(object)) return true;
    // The locked object counts as well as what the base class checks; the match is by id, not by
    // pointer.
    return _lockedObject && object && _lockedObject->getId() == object->getId();
}

bool ActionCommandMessageTextUi::getObjectStop() {
    return getData() && (getData()->getGameStop() || getData()->getObjectStop());
}

bool ActionCommandMessageTextUi::getGameStop() {
    return getData() && getData()->getGameStop();
}

} // namespace rimo
