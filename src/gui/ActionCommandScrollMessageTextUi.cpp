/*
 * Moves a text through a message frame by a set number of pixels per update until it has passed.
 * init builds the frame and the text block, measures the laid-out text to find where the movement
 * starts and ends, and joins the window to the scene. Each update then finds the anchor point,
 * moves _scrollPosition on, lays the text out again at it and places block and frame. The window
 * marks itself for deletion when the end is reached, the anchor is lost or the object's action
 * changes. Anchoring, alignment and text expansion are shared with the plain message window.
 */
#include "gui/ActionCommandScrollMessageTextUi.h"

#include <new>

#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "data/project/TextData.h"
#include "gui/ActionCommandMessageTextUi.h"
#include "input/InputManager.h"
#include "object/Object.h"

using cocos2d::Vec2;

namespace rimo {

ActionCommandScrollMessageTextUi*
ActionCommandScrollMessageTextUi::create(Object* object, Object* lockedObject,
                                         data::ObjectCommandScrollMessageShowData* settings) {
    // A failed init deletes the half-built window here, so the caller gets either null or an
    // autoreleased window.
    auto* item = new (std::nothrow) ActionCommandScrollMessageTextUi();
    if (item && item->init(object, lockedObject, settings)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

// Every return of false comes before attach, so a window that create has to delete has not joined
// a scene yet.
bool ActionCommandScrollMessageTextUi::init(Object* object, Object* lockedObject,
                                            data::ObjectCommandScrollMessageShowData* settings) {
    if (!Node::init() || !object || !settings) return false;
    setTargetObject(object);
    _lockedObject = lockedObject;
    setData(settings);
    const cocos2d::Color3B color(static_cast<GLubyte>(settings->getColorR()),
                                 static_cast<GLubyte>(settings->getColorG()),
                                 static_cast<GLubyte>(settings->getColorB()));
    const auto opacity = static_cast<GLubyte>(settings->getColorA());
    MessageWindowNode* frame = MessageWindowNode::create(settings);
    if (frame) {
        setMessageWindowNode(frame);
        addChild(frame);
    }
    const cocos2d::Size box = frame ? frame->getContentSize() : cocos2d::Size();
    data::TextData* text = nullptr;
    if (settings->getTextId() > _noTextId) {
        data::ProjectData* project = data::ProjectData::getCurrent();
        text = project ? project->getTextData(settings->getTextId()) : nullptr;
        if (!text) {
            GameManager::actionLog(true, "Show Scrolling Text names text %d, which doesn't exist.",
                                   settings->getTextId());
            return false;
        }
    } else {
        // Without a text resource a fresh TextData supplies the font id and the spacings used
        // below.
        text = data::TextData::create();
    }
    TextGui* block = text ? TextGui::create(static_cast<int>(text->getFontId()), color, opacity) : nullptr;
    if (!block) return false;
    setTextGui(block);
    addChild(block);
    ActionCommandMessageTextUi::attach(this, object, settings->getPriorityMostFront(), false);
    block->setAlign(ActionCommandMessageTextUi::textAlign(settings->getHorzAlign()), 0.0f);
    const std::string shown = ActionCommandMessageTextUi::expandedText(settings->getTextId());
    const int margin = settings->getTopBottomMargin();
    // This first layout is for measuring: the scroll range needs getRealHeight, which depends on
    // the text, font, spacings and box. The second call below lays the text out at the start
    // position.
    block->updateText(shown, text->getLetterSpacing(), text->getLineSpacing(), box.width, box.height,
                      settings->getLeftRightMargin(), margin);
    const float real = static_cast<float>(block->getRealHeight());
    // With a box 100 high, a margin of 10 and a text 200 high, scrolling up runs from -90 to 210
    // and scrolling down from 210 to -90. At 2 pixels per update both take 150 updates.
    if (settings->getScrollUp()) {
        _scrollPosition = -(box.height - static_cast<float>(margin));
        _scrollEnd = static_cast<float>(margin) + real;
    } else {
        _scrollPosition = static_cast<float>(margin) + real;
        _scrollEnd = -(box.height - static_cast<float>(margin));
    }
    block->updateText(shown, text->getLetterSpacing(), text->getLineSpacing(), box.width, box.height,
                      settings->getLeftRightMargin(), margin, _scrollPosition);
    if (settings->getActionChangeHide()) _startActionId = ActionCommandMessageTextUi::currentActionId(object);
    // A key already held as the window opens must not speed it up, so _keyReleased starts false
    // then and update waits for the release.
    if (settings->getSpeedUpByKey() && settings->getKeyId() > -1)
        _keyReleased = !InputManager::getInstance()->isPressed(settings->getKeyId(), -1);
    return true;
}

// dt is not used: the text moves one step per call, whatever time has passed.
void ActionCommandScrollMessageTextUi::update(float dt) {
    (void)dt;
    Object* object = getTargetObject();
    data::ObjectCommandScrollMessageShowData* settings = getData();
    if (!object || !settings) {
        setDelete();
        return;
    }
    Vec2 p;
    bool visible = true;
    if (!ActionCommandMessageTextUi::anchorPoint(this, object, _lockedObject, settings->getPositionType(),
                                                 settings->getUseConnect(), settings->getConnectId(), false,
                                                 p, visible)) {
        setDelete();
        return;
    }
    setVisible(visible);
    // Engine y grows upwards, so the vertical adjustment is subtracted: an adjustY of 10 puts the
    // window 10 lower.
    p = Vec2(p.x + static_cast<float>(settings->getAdjustX()),
             p.y - static_cast<float>(settings->getAdjustY()));
    double factor = 1.0;
    if (settings->getSpeedUpByKey() && settings->getKeyId() > -1) {
        InputManager* input = InputManager::getInstance();
        // The update that sees the first release still runs at single speed; doubling needs a
        // press in a later update.
        if (_keyReleased && input->isPressed(settings->getKeyId(), -1))
            factor = 2.0;
        else if (!_keyReleased && input->isReleased(settings->getKeyId(), -1))
            _keyReleased = true;
    }
    const double step = settings->getScrollSpeed() * factor;
    _scrollPosition =
        static_cast<float>(settings->getScrollUp() ? _scrollPosition + step : _scrollPosition - step);
    const cocos2d::Size frame =
        getMessageWindowNode() ? getMessageWindowNode()->getContentSize() : cocos2d::Size();
    TextGui* block = getTextGui();
    // The block's own string is handed back to it, so tags are expanded once, in init, and not
    // again while the text scrolls.
    block->updateText(block->getString(), block->getLetterSpace(), block->getLineSpace(), frame.width,
                      frame.height, settings->getLeftRightMargin(), settings->getTopBottomMargin(),
                      _scrollPosition);
    const int horz = settings->getHorzAlign();
    // Goes with the block's alignment from init: in a frame 200 wide, left-aligned text is shifted
    // by -100, centred text by 0 and right-aligned text by 100.
    const float offsetX = horz == 0 ? -frame.width / 2 : horz == 2 ? frame.width / 2 : 0.0f;
    block->setPosition(p.x + offsetX, p.y);
    if (getMessageWindowNode()) getMessageWindowNode()->setPosition(p);
    const bool ended =
        settings->getScrollUp() ? _scrollPosition >= _scrollEnd : _scrollEnd >= _scrollPosition;
    const int action = ActionCommandMessageTextUi::currentActionId(object);
    // An object without a current action (-1) keeps the window open. If it had none when the
    // window opened, the first action it takes closes the window.
    if (ended || (settings->getActionChangeHide() && action != -1 && action != _startActionId)) setDelete();
}

// Leaving the parent comes last, because it can release the last reference to this window.
void ActionCommandScrollMessageTextUi::remove() {
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

// The locked object counts too, matched by id, because update keeps using the plain _lockedObject
// pointer for the anchor.
bool ActionCommandScrollMessageTextUi::checkRemove(Object* object) {
    if (Gui::checkRemove(object)) return true;
    return _lockedObject && object && _lockedObject->getId() == object->getId();
}

// Stopping the game includes stopping objects, so either setting answers true here.
bool ActionCommandScrollMessageTextUi::getObjectStop() {
    return getData() && (getData()->getGameStop() || getData()->getObjectStop());
}

bool ActionCommandScrollMessageTextUi::getGameStop() {
    return getData() && getData()->getGameStop();
}

} // namespace rimo
