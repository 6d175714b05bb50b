// The process-wide entry to input: the raw devices, the 17 controllers (0 the keyboard and mouse, 1-16 the
// game controllers 0-15) and which controller each player uses. update() runs first among the per-frame
// updates, afterUpdate() after all of them.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "data/project/InputMappingData.h"
#include "input/InputController.h"
#include "input/InputDataRaw.h"

class InputManager : public cocos2d::Ref {
public:
    // The controller template of a game controller, from its device name.
    enum EnumTypeInput {
        kTypeInputXbox360 = InputGamepadData::kGamepadTypeXbox360,
        kTypeInputWireless = InputGamepadData::kGamepadTypeWireless,
        kTypeInputOther = InputGamepadData::kGamepadTypeOther,
    };
    static constexpr int CONTROLLER_COUNT = InputDataRaw::MAX_GAMEPAD + 1;
    // Common variables: the controller id player n wants is variable 17 + n (players 1-4), the mouse
    // position goes to 22 and 23.
    static constexpr int VARIABLE_FIRST_PLAYER_CONTROLLER = 18;
    static constexpr int MAX_PLAYERS = 4;
    static constexpr int VARIABLE_MOUSE_X = 22;
    static constexpr int VARIABLE_MOUSE_Y = 23;
    // Scheduler priority of update() and the key of afterUpdate().
    static constexpr int UPDATE_PRIORITY = 0;
    static constexpr const char* AFTER_UPDATE_KEY = "afterUpdate";

    // Made on first use, with update() and afterUpdate() scheduled on the director's scheduler.
    static InputManager* getInstance();
    // Empties the name tables of the controllers, unschedules and releases the instance.
    static void purge();

    ~InputManager() override;

    // Keeps the mapping, makes the raw input and the 17 controllers. Once, at start-up.
    virtual bool init(rimo::data::InputMappingData* mapping);

    RIMO_PROPERTY(InputDataRaw*, inputDataRaw, InputDataRaw)
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputControllerList, InputControllerList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, selectInputControllerList, SelectInputControllerList)

public:
    virtual rimo::data::InputMappingData* getInputMappingData() const { return _inputMappingData.get(); }
    // A new mapping (the game starts, or the player changed the keys) reaches every controller too.
    virtual void setInputMappingData(rimo::data::InputMappingData* mapping);

    // Operation keys of one player (player > 0; false when the player has no controller) or of every
    // controller together (player <= 0).
    bool isPressed(int key, int player);
    bool isTriggered(int key, int player);
    bool isReleased(int key, int player);
    bool isReleasing(int key, int player);
    bool isPressed(InputController::EnumMove move, const cocos2d::Vec2& position, int key, int player);
    bool isNoneInput(int player);
    // Every operation key of the array (of __Integer) untouched for the player.
    bool isNoneInputWithin(cocos2d::__Array* keys, int player);
    // No input of game controller `gamepad` touched except those that the listed mapping rows (row ids,
    // __Integer) bind for that controller's device.
    bool isNoneInputWithout(cocos2d::__Array* rows, int gamepad);
    // The name of the operation key of mapping row `row`; null when either is missing.
    const char* getInputName(int row);

    // Keyboard keys by program key code.
    bool isPressedKeyboard(int code);
    bool isTriggeredKeyboard(int code);
    bool isReleasedKeyboard(int code);
    // New arrays of the key codes (__Integer) held, went down, went up.
    cocos2d::__Array* getPressedKeyboard();
    cocos2d::__Array* getTriggeredKeyboard();
    cocos2d::__Array* getReleasedKeyboard();

    InputGamepadData* getGamepad(int index);
    int getGamepadCount();
    EnumTypeInput getTypeInput(int gamepad);
    InputController* getController(int id);
    InputController* getSelectController(int player);
    // The player that uses controller id c, claiming it for a free player when none does; -1 when none.
    int getPlayControllerId(int controllerId);
    // Sets a game controller's ignored flag; returns the previous one.
    bool setIgnored(int gamepad, bool ignored);
    void reset();

    void update(float dt);
    void afterUpdate(float dt);

    static InputManager* _inputManager;

private:
    InputManager();

    // The players with controller variables: the project's count, at most four.
    int getPlayerLimit() const;
    double getPlayerVariable(int player) const;
    InputController* findControllerByVariable(double value);
    int getInputIdByName(const char* deviceName, int row, int gamepad);
    void selectPlayers();
    void writeMouseVariables();
    template <typename Test> cocos2d::__Array* keyboardKeys(Test test);
    // The query on the player's controller (false without one), or whether any controller answers it.
    template <typename Query> bool anyController(int player, Query query);

    ::rimo::data::PropertyValue<rimo::data::InputMappingData*> _inputMappingData;
};
