/*
 * Feeds scripted keyboard, mouse and game pad events into an InputDataRaw and checks what an
 * InputController built over it answers. A test sends events, calls update() on the raw data to
 * start a frame, and then asks for operation keys, which the mapping rows tie to physical inputs.
 * Pads also get their own update() after a device comes or goes, before their type is read. The
 * table tests build new raw data for each case, while the others share the fixture's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "InputTestSupport.h"
#include "input/InputController.h"

using cocos2d::Size;
using cocos2d::Vec2;
using namespace inputtest;

namespace {

// Engine and program key codes used below.
enum { kEngineA = 124, kProgramA = 93, kEngineW = 146, kProgramW = 115, kProgramCapitalS = 111 };

// Holds its own reference to raw and to each controller made through controller(), and gives them
// all back in TearDown().
class InputControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        raw = InputDataRaw::create();
        ASSERT_NE(raw, nullptr);
        raw->retain();
    }
    void TearDown() override {
        // Controllers go first, so the fixture still holds raw, which they were created over,
        // while they are released.
        for (InputController* c : made)
            c->release();
        raw->release();
    }

    // Controller id (0 keyboard and mouse, k game controller k - 1) over the mapping.
    InputController* controller(int id, rimo::data::InputMappingData* mapping) {
        InputController* c = InputController::create(id, mapping, raw);
        c->retain();
        made.push_back(c);
        // Id 0 passes -1, which stands for no pad; id 2 passes 1, the device number used in
        // raw->connected(1, ...).
        c->setGamepad(id - 1);
        return c;
    }

    // "ptrR": pressed, triggered, released, releasing, "-" where false.
    static std::string keyState(InputController* c, int key) {
        // An untouched key reads "---R": "R" marks the idle state, while "r" lasts only for the
        // frame in which the input went up.
        return std::string(c->isPressed(key) ? "p" : "-") + (c->isTriggered(key) ? "t" : "-") +
               (c->isReleased(key) ? "r" : "-") + (c->isReleasing(key) ? "R" : "-");
    }

    InputDataRaw* raw = nullptr;
    std::vector<InputController*> made;
};

TEST_F(InputControllerTest, OperationKeyStatesOverFrames) {
    struct Case {
        const char* name;
        int controllerId;
        // After the operation key come the input ids for an Xbox pad, a wireless pad and any other
        // pad, then the PC id. With {kKeyA, 0, 1, 2, 0} the three pad button cases therefore press
        // buttons 0, 1 and 2.
        Row row; // for operation key A
        // prepare runs once before the first frame and may be null; down runs before frame 0 and
        // up before frame 2.
        std::function<void(InputDataRaw*)> prepare, down, up;
    } cases[] = {
        {"keyboard key",
         0,
         {kKeyA, 0, 0, 0, pcKey(kProgramA)},
         nullptr,
         [](InputDataRaw* r) { r->keyPressed(kEngineA, 38); },
         [](InputDataRaw* r) { r->keyReleased(kEngineA, 38); }},
        {"reserved W",
         0,
         {kKeyA, 0, 0, 0, 0},
         nullptr,
         [](InputDataRaw* r) { r->keyPressed(kEngineW, 25); },
         [](InputDataRaw* r) { r->keyReleased(kEngineW, 25); }},
        {"left click",
         0,
         {kKeyA, 0, 0, 0, 4},
         nullptr,
         [](InputDataRaw* r) { r->getMouse()->buttonDown(0, Vec2(1, 1)); },
         [](InputDataRaw* r) { r->getMouse()->buttonUp(0, Vec2(1, 1)); }},
        {"middle click",
         0,
         {kKeyA, 0, 0, 0, 22},
         nullptr,
         [](InputDataRaw* r) { r->getMouse()->buttonDown(2, Vec2(1, 1)); },
         [](InputDataRaw* r) { r->getMouse()->buttonUp(2, Vec2(1, 1)); }},
        {"Xbox pad A",
         1,
         {kKeyA, 0, 1, 2, 0},
         [](InputDataRaw* r) { r->connected(0, "Xbox 360 Controller"); },
         [](InputDataRaw* r) { r->gamepadButtonDown(0, "Xbox 360 Controller", 0); },
         [](InputDataRaw* r) { r->gamepadButtonUp(0, "Xbox 360 Controller", 0); }},
        {"wireless pad cross",
         1,
         {kKeyA, 0, 1, 2, 0},
         [](InputDataRaw* r) { r->connected(0, "Wireless Controller"); },
         [](InputDataRaw* r) { r->gamepadButtonDown(0, "Wireless Controller", 1); },
         [](InputDataRaw* r) { r->gamepadButtonUp(0, "Wireless Controller", 1); }},
        {"other pad button",
         3,
         {kKeyA, 0, 1, 2, 0},
         [](InputDataRaw* r) { r->connected(2, "USB Gamepad"); },
         [](InputDataRaw* r) { r->gamepadButtonDown(2, "USB Gamepad", 2); },
         [](InputDataRaw* r) { r->gamepadButtonUp(2, "USB Gamepad", 2); }},
        {"Xbox left stick up",
         1,
         {kKeyA, 24, 0, 0, 0},
         [](InputDataRaw* r) {
             r->connected(0, "Xbox 360 Controller");
             // Gives the axis a resting value first, so that the later 1.0 is a real movement away
             // from the centre. Id 24 in the row is the left stick pushed up, which is derived
             // from this axis.
             r->gamepadAxis(0, 1, 0.0f);
         },
         [](InputDataRaw* r) { r->gamepadAxis(0, 1, 1.0f); },
         [](InputDataRaw* r) { r->gamepadAxis(0, 1, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDataRaw* devices = InputDataRaw::create();
        InputController* ctrl = InputController::create(c.controllerId, makeMapping({c.row}), devices);
        ctrl->setGamepad(c.controllerId - 1);
        if (c.prepare) c.prepare(devices);
        // Two quiet frames let the controller notice a pad connected in prepare and let the
        // resting stick settle, so the idle check below is a true starting point.
        for (int i = 0; i < 2; ++i) {
            devices->update();
            ctrl->update(0);
        }
        ASSERT_EQ(keyState(ctrl, kKeyA), "---R");
        // The trigger and release flags each last one frame: down before frame 0 gives "pt--",
        // holding gives "p---", up before frame 2 gives "--r-", then the key is idle again.
        const char* expected[] = {"pt--", "p---", "--r-", "---R"};
        for (int frame = 0; frame < 4; ++frame) {
            if (frame == 0) c.down(devices);
            if (frame == 2) c.up(devices);
            devices->update();
            ctrl->update(0);
            EXPECT_EQ(keyState(ctrl, kKeyA), expected[frame]) << "frame " << frame;
        }
    }
}

TEST_F(InputControllerTest, RowsOfOneKeyCombineAndMissingRowsAreIdle) {
    // Key A has two rows, with a row of another key between them, so the lookup must not stop at
    // the first match: W alone has to press it through the last row.
    InputController* kb = controller(0, makeMapping({{kKeyA, 0, 0, 0, pcKey(kProgramA)},
                                                     {kKeyB, 0, 0, 0, 4},
                                                     {kKeyA, 0, 0, 0, pcKey(kProgramW)}}));
    raw->keyPressed(kEngineW, 25);
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyA), "pt--");
    EXPECT_EQ(keyState(kb, kKeyUp), "---R"); // no row
    raw->keyReleased(kEngineW, 25);
    raw->keyPressed(kEngineA, 38);
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyA), "ptr-"); // one input went up, the other down
    raw->keyReleased(kEngineA, 38);
    // The first frame still carries the release flag; the second one clears it.
    raw->update();
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyA), "---R");
    EXPECT_TRUE(kb->isNonePressedAll());

    // Without a mapping, or unbound, a controller answers its empty answers.
    InputController* bare = controller(0, nullptr);
    EXPECT_EQ(keyState(bare, kKeyA), "---R");
    EXPECT_TRUE(bare->isNonePressedAll());
    // Id 5 asks for device 4, which was never connected. 18 is the id of a pad's first axis.
    InputController* absentPad = controller(5, makeMapping({{kKeyA, 0, 0, 0, 0}}));
    EXPECT_EQ(absentPad->getController(), InputController::kControllerNone);
    EXPECT_EQ(keyState(absentPad, kKeyA), "---R");
    EXPECT_EQ(absentPad->getValue(18), 0.0f);
}

TEST_F(InputControllerTest, ReservedIdAndKeyCodeReadTheSameKey) {
    // The mapping stays empty because isKeyPressed() and getValue() take a PC id directly and need
    // no row.
    InputController* kb = controller(0, makeMapping({}));
    raw->keyPressed(kEngineW, 25);
    raw->update();
    EXPECT_TRUE(kb->isKeyPressed(0));
    EXPECT_TRUE(kb->isKeyPressed(pcKey(kProgramW)));
    // PC ids from 32 up are a key code plus 32, so 147 is program key 115, the W key; a held key
    // has the value 1.
    EXPECT_EQ(kb->getValue(147), 1.0f);
    EXPECT_FALSE(kb->isKeyPressed(2)); // "S" is another key
    EXPECT_FALSE(kb->isKeyPressed(6)); // no reserved entry: nothing
    EXPECT_FALSE(kb->isKeyPressed(pcKey(kProgramCapitalS)));
    EXPECT_EQ(kb->getReservedKeyCodePc()->count(), 14u);
    EXPECT_EQ(kb->getReservedKeyCodePcBase()->count(), 14u);
}

// With true, the last held row in mapping order decides: A after cancel gives true, but cancel
// after A gives false even though A is down. With false, a held cancel row counts like the others.
TEST_F(InputControllerTest, PressedOrLeavesOutCancelUnlessAnotherRowComesLater) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<int> heldKeys; // program key codes
        bool ignoringCancel, counting;
    } cases[] = {
        {"cancel alone", {{kKeyA, 0, 0, 0, pcKey(93)}, {kKeyCancel, 0, 0, 0, pcKey(6)}}, {6}, false, true},
        {"cancel, then a later row",
         {{kKeyCancel, 0, 0, 0, pcKey(6)}, {kKeyA, 0, 0, 0, pcKey(93)}},
         {6, 93},
         true,
         true},
        {"a row, then cancel later",
         {{kKeyA, 0, 0, 0, pcKey(93)}, {kKeyCancel, 0, 0, 0, pcKey(6)}},
         {6, 93},
         false,
         true},
        {"nothing held", {{kKeyA, 0, 0, 0, pcKey(93)}}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDataRaw* fresh = InputDataRaw::create();
        InputController* kb = InputController::create(0, makeMapping(c.rows), fresh);
        kb->setGamepad(-1);
        // Writes program key codes straight into the keyboard record, past the engine code
        // translation of keyPressed(). The code doubles as the key value, so each held key has its
        // own.
        for (int code : c.heldKeys)
            fresh->getKeyboard()->setPressData(code, code);
        fresh->update();
        EXPECT_EQ(kb->isPressedOr(true), c.ignoringCancel);
        EXPECT_EQ(kb->isPressedOr(false), c.counting);
    }
}

TEST_F(InputControllerTest, WheelAndMouseMovementAsKeys) {
    InputController* kb =
        controller(0, makeMapping({{kKeyUp, 0, 0, 0, 24}, {kKeyA, 0, 0, 0, 26}, {kKeyB, 0, 0, 0, 28}}));
    raw->getMouse()->setScrollPoint(Vec2(0, -1)); // wheel up
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyUp), "pt-R"); // the wheel never counts as touched
    EXPECT_EQ(keyState(kb, kKeyA), "---R");
    // A wheel notch is released two frames after its trigger, with a quiet frame between, so a
    // single update would not show "r" yet.
    raw->update();
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyUp), "--rR");
    raw->getMouse()->moved(Vec2(3, 4));
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyB), "pt-R");
    // Movement has no such quiet frame: its release comes in the very next one.
    raw->update();
    EXPECT_EQ(keyState(kb, kKeyB), "--rR");
}

TEST_F(InputControllerTest, MouseSteersTowardsTheCursorOnlyInsideTheScene) {
    FakeGameState game;
    // Declared after game and so destroyed before it, while the state it points to still exists.
    GameStateScope scope(&game);
    game.sceneRunning = true;
    game.view.visibleSize = Size(640, 480);
    game.view.displaySize = Size(640, 480);
    game.view.sceneSize = Size(1280, 960);
    game.view.layerPosition = Vec2(0, 0);
    InputController* kb = controller(0, makeMapping({{kKeyA, 0, 0, 0, 4}}));
    raw->getMouse()->moved(Vec2(600, 240)); // view y up: the right edge, half height
    raw->getMouse()->buttonDown(0, Vec2(600, 240));
    raw->update();

    Vec2 scenePoint;
    ASSERT_TRUE(kb->calcSceneMousePoint(scenePoint));
    // The cursor is 480 - 240 = 240 below the top of the view, and 960 - 480 = 480 of the scene
    // lies above the view, which makes y 720.
    EXPECT_EQ(scenePoint, Vec2(600, 480 + 240)); // the view shows the scene's bottom part
    const Vec2 object(100, 720);                 // scene coordinates, y down
    // A direction needs both the held button of key A and the cursor on that side of the object:
    // 600 is right of 100. In the upward check 720 lies above 900, since scene y grows downwards.
    EXPECT_TRUE(kb->isPressed(InputController::kMoveRight, object, kKeyA));
    EXPECT_FALSE(kb->isPressed(InputController::kMoveLeft, object, kKeyA));
    EXPECT_TRUE(kb->isPressed(InputController::kMoveUp, Vec2(600, 900), kKeyA));

    game.view.layerPosition = Vec2(100, 0); // the cursor now lies left of the scene
    // With the layer at x 100, a cursor at x 50 falls at -50. No update() follows the move, so the
    // query has to work from the current cursor point rather than the last frame's.
    raw->getMouse()->moved(Vec2(50, 240));
    EXPECT_FALSE(kb->calcSceneMousePoint(scenePoint));
    // A failed conversion overwrites the point, so the earlier valid result does not linger in it.
    EXPECT_EQ(scenePoint, Vec2(-1, -1));
    EXPECT_FALSE(kb->isPressed(InputController::kMoveLeft, object, kKeyA));
    EXPECT_TRUE(kb->isPressed(kKeyA)); // the plain query does not look at the cursor
}

TEST_F(InputControllerTest, PadFollowsItsDeviceThroughUnplugAndReplug) {
    InputController* pad = controller(2, makeMapping({{kKeyA, 0, 1, 2, 0}}));
    EXPECT_EQ(pad->getController(), InputController::kControllerNone);
    raw->connected(1, "Wireless Controller");
    // The new device is picked up by the controller's own update(); no raw->update() is needed for
    // that.
    pad->update(0);
    EXPECT_EQ(pad->getController(), InputController::kControllerWireless);
    raw->disconnected(1);
    pad->update(0);
    EXPECT_EQ(pad->getController(), InputController::kControllerNone);
    raw->connected(1, "Xbox 360 Controller");
    pad->update(0);
    EXPECT_EQ(pad->getController(), InputController::kControllerXbox360);
    // The replugged device is of another type, so key A must now follow the row's Xbox column,
    // button 0, and no longer the wireless column, button 1.
    raw->gamepadButtonDown(1, "Xbox 360 Controller", 0);
    raw->update();
    EXPECT_TRUE(pad->isTriggered(kKeyA));
    EXPECT_EQ(pad->getGamepadNo(), 1);
}

// Ids 0 to 31 come from a table with some unnamed entries, such as 6 and 31. From 32 on the name
// belongs to key code id - 32: 125 is code 93, "A", and 156 is code 124, "a". The last code is
// 165, id 197, so 198 and above give an empty name, as does -1.
TEST_F(InputControllerTest, KeyNamesOfPcButtonIds) {
    const struct {
        int id;
        const char* name;
    } cases[] = {
        {-1, ""},   {0, "W"},   {4, "Left click"}, {6, ""},        {24, "Wheel(Up)"}, {28, "Mouse"},
        {31, ""},   {32, "*"},  {33, "Pause"},     {58, "\u2190"}, {93, "\""},        {125, "A"},
        {155, "`"}, {156, "a"}, {197, "Play"},     {198, ""},      {100000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(InputController::getKeyCodeNamePc(c.id), c.name);
    }
    EXPECT_EQ(InputController::getKeyCodeNameTablePc().size(), 32u);
    InputController::purgeNameTables();
    EXPECT_EQ(InputController::getKeyCodeNamePc(5), "Right click"); // built again on use
}

} // namespace
