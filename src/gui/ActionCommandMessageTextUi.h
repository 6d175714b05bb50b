// The Show Text window: a text resource, or the value of a variable, in a frame at an object, at each object
// it has locked, or at the top-left corner of the view. It closes after its duration (in 1/300 s), when the
// object changes its action, or when an operation key is pressed (never by the press in the frame it
// opened), and can stop objects or the game meanwhile. The most-front form joins the scene's layer 1 above
// everything in it; a scene without layer 1 takes it in the object's own layer, where it shows and closes.
//
// A variable prints with "%f"'s digits: the integer part, optionally its last n digits (0 digits: none at
// all) zero-filled to n, with thousands commas, then "." and two decimals cut, not rounded, unless the
// decimals are off ("1,234,567.89", "-005.00").
#pragma once

#include <string>

#include "data/Record.h"
#include "data/object/ObjectCommandData.h"
#include "gui/Gui.h"
#include "gui/MessageWindowNode.h"
#include "gui/TextGui.h"

namespace rimo {

namespace data {
class PlayVariableData;
}

class ActionCommandMessageTextUi : public Gui {
public:
    static ActionCommandMessageTextUi* create(Object* object, Object* lockedObject,
                                              data::ObjectCommandMessageShowData* settings);

    RIMO_PROPERTY(TextGui*, textGui, TextGui)
    RIMO_PROPERTY(MessageWindowNode*, messageWindowNode, MessageWindowNode)
    RIMO_PROPERTY(data::ObjectCommandMessageShowData*, data, Data)

public:
    virtual bool init(Object* object, Object* lockedObject, data::ObjectCommandMessageShowData* settings);
    void update(float dt) override;
    void remove() override;
    bool checkRemove(Object* object) override;
    bool getObjectStop() override;
    bool getGameStop() override;
    data::PlayVariableData* getPlayVariableData();

    // A digit count beyond what a double's whole part can have (309 digits) would only add zeros: counts
    // are cut to this.
    static constexpr int kMaxDigits = 309;
    // The value as the window prints it; digits are cut to kMaxDigits.
    static std::string formatValue(double value, bool digitFlag, int digits, bool zeroPadding, bool comma,
                                   bool withoutDecimalPlaces);

    // Shared with the scrolling window. The text block's alignment for a horizontal align (0 left, 1 centre,
    // 2 right): 0.5, 0, -0.5.
    static float textAlign(int horzAlign);
    // Joins the window to the first layer with id 1 of the object's scene (its menu layers with menuLayers)
    // at local z 1001, or to the object's own layer when there is none; without mostFront to the object.
    static void attach(cocos2d::Node* window, Object* object, bool mostFront, bool menuLayers);
    // The point a window sits at (engine coordinates), before its adjustment; false when the window is to
    // close (no locked object for position type 1). visible is cleared while a connection point is missing.
    static bool anchorPoint(const Gui* item, Object* object, Object* lockedObject, int positionType,
                            bool useConnect, int connectId, bool wholeCamera, cocos2d::Vec2& p,
                            bool& visible);
    // The id of the object's current action; -1 when it has none.
    static int currentActionId(Object* object);
    // The text of a text resource in the current language with its tags expanded.
    static std::string expandedText(int textId);

private:
    ActionCommandMessageTextUi() = default;
    // The closing tests of one update, in order: time, action change, key.
    bool closes(float dt);

    // In 1/300 s.
    float _remainingDuration = 0.0f;
    int _startActionId = -1;
    bool _keySkip = false;
    Object* _lockedObject = nullptr;
    // The variable's text last laid out: the block is laid out again only when it changes.
    std::string _variableText;
    bool _variableShown = false;
};

} // namespace rimo
