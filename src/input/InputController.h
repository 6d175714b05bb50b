// One input source seen through the game's input mapping: the keyboard and mouse together, or one game
// controller. It answers whether an operation key is pressed, triggered, released or untouched by reading
// the physical inputs that the mapping rows of that key name for its template.
#pragma once

#include <string>
#include <vector>

#include "base/Dictionary.h"
#include "data/Record.h"
#include "data/project/InputMappingData.h"
#include "input/InputDataRaw.h"
#include "math/Vec2.h"

class InputController : public cocos2d::Ref {
public:
    // The template in use, which picks the mapping column.
    enum EnumController {
        kControllerNone = -1,
        kControllerXbox360 = 0,  // custom1Input
        kControllerWireless = 1, // custom2Input
        kControllerOther = 2,    // diInput
        kControllerPc = 3,       // pcInput: keyboard and mouse
    };
    // A direction in numeric-keypad layout: 8 up, 2 down, 4 left, 6 right, diagonals between.
    enum EnumMove {
        kMoveDownLeft = 1,
        kMoveDown = 2,
        kMoveDownRight = 3,
        kMoveLeft = 4,
        kMoveRight = 6,
        kMoveUpLeft = 7,
        kMoveUp = 8,
        kMoveUpRight = 9,
    };
    // Operation key that whole-controller queries may leave out.
    static constexpr int OPERATION_KEY_CANCEL = 27;
    // Resolved PC codes below 1 that are not keys.
    enum EnumPcMouse {
        kPcNothing = 0,
        kPcLeftClick = -1,
        kPcRightClick = -2,
        kPcMiddleClick = -3,
        kPcMouseMove = -4,
        kPcWheelUp = -5,
        kPcWheelDown = -6,
    };

    // A PC button id that stands for a fixed key or mouse input.
    class ReservedKeyCodeData : public cocos2d::Ref {
    public:
        static ReservedKeyCodeData* create(int id, int keyCode);
        virtual bool init(int id, int keyCode);
        CC_SYNTHESIZE(int, _id, Id);
        CC_SYNTHESIZE(int, _keyCode, KeyCode);

    protected:
        ReservedKeyCodeData() : _id(0), _keyCode(0) {}
    };

    static InputController* create(int id, rimo::data::InputMappingData* mapping, InputDataRaw* raw);
    ~InputController() override;

    virtual bool init(int id, rimo::data::InputMappingData* mapping, InputDataRaw* raw);
    // Follows the device: a game controller takes its device's template while it is connected.
    virtual void update(float dt);

    CC_SYNTHESIZE(int, _id, Id);
    CC_SYNTHESIZE(int, _controller, Controller);
    CC_SYNTHESIZE(int, _gamepadNo, GamepadNo);
    RIMO_PROPERTY(rimo::data::InputMappingData*, inputMappingData, InputMappingData)
    RIMO_PROPERTY(InputDataRaw*, inputDataRaw, InputDataRaw)
    RIMO_PROPERTY(InputGamepadData*, inputGamepadData, InputGamepadData)
    RIMO_PROPERTY(InputKeyboardData*, inputKeyboardData, InputKeyboardData)
    RIMO_PROPERTY(InputMouseData*, inputMouseData, InputMouseData)
    RIMO_PROPERTY(cocos2d::__Dictionary*, reservedKeyCodePc, ReservedKeyCodePc)
    RIMO_PROPERTY(cocos2d::__Dictionary*, reservedKeyCodePcBase, ReservedKeyCodePcBase)

public:
    // Binds keyboard and mouse (n < 0) or game controller n.
    void setGamepad(int n);

    // Operation-key queries. An unbound controller answers false, and true for isReleasing.
    bool isPressed(int key);
    bool isTriggered(int key);
    bool isReleased(int key);
    // Untouched this frame (no mapped input went down, is held or went up).
    bool isReleasing(int key);
    // The movement form: a held mouse button (or the moving mouse) counts only when the cursor lies in
    // that direction from position (scene coordinates).
    bool isPressed(EnumMove move, const cocos2d::Vec2& position, int key);

    // Every mapped operation key untouched.
    bool isNonePressedAll();
    // Whether an operation key is touched; with ignoreCancel, the CANCEL key alone does not count (the last
    // touched row in mapping order decides).
    bool isPressedOr(bool ignoreCancel);

    // Single physical inputs of the current template.
    bool isKeyPressed(int id);
    float getValue(int id);

    // The mouse position in scene coordinates; (-1, -1) and false outside the scene. Unchanged and true
    // when no scene runs.
    bool calcSceneMousePoint(cocos2d::Vec2& out);

    // Display name of a PC button id: reserved names for 0-31, key names for 32-197, "" otherwise.
    static std::string getKeyCodeNamePc(int id);
    static const std::vector<std::string>& getKeyCodeNameTablePc();
    // Empties the translated name tables; they are built again, translated anew, on their next use.
    static void purgeNameTables();

private:
    InputController();

    std::vector<int> getTemplateButtonIds(int key) const;
    // The row's input for the current template; -1 without one.
    int templateButtonId(const rimo::data::InputMapping* row) const;
    // Whether an input of the current template went down, is held or went up this frame.
    bool isInputTouched(int id);
    static bool getReservedKeyCode(int id, const char*& name, int& keyCode);
    // The key code (above 0) or mouse code (below 0) of a PC button id; false when it names nothing.
    bool resolvePc(int id, int& code) const;

    // What a PC button id reads this frame.
    struct PcState {
        bool press = false;
        bool trigger = false;
        bool release = false;
        bool releasing = true;
    };
    PcState getPcState(int id);
    bool isPressedPc(int id);
    bool isPressedPc(EnumMove move, const cocos2d::Vec2& position, int id);
    bool isTriggeredPc(int id);
    bool isReleasedPc(int id);
    bool isReleasingPc(int id);

    // The raw record of a game-controller input, null when there is none.
    InputGamepadData::InputData* gamepadInput(int id) const;
    // Whether any mapped input of the key satisfies test.
    template <typename PadTest, typename PcTest> bool anyInput(int key, PadTest padTest, PcTest pcTest);
};
