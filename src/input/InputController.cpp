/*
 * Answers whether a game operation is pressed, triggered, released or held, whichever device the
 * player uses. An operation key is looked up in the mapping rows, the current controller type
 * picks one button id from each matching row, and that id is tested against the gamepad's inputs
 * or, on PC, resolved to a key code or mouse code. setGamepad chooses the device after init, and
 * update then follows a gamepad as it connects and disconnects. The PC button names are kept apart
 * from the controllers, in one table that all of them share.
 */
#include "input/InputController.h"

#include <cmath>
#include <new>
#include <unordered_set>

#include "geometry/Helpers.h"
#include "data/Record.h"
#include "data/UiText.h"
#include "input/InputGameState.h"

using cocos2d::__Dictionary;
using cocos2d::DictElement;
using cocos2d::Vec2;
using rimo::data::InputMapping;
using rimo::data::InputMappingData;

namespace {

// PC button ids from 32 up are a key code plus 32, so id 147 is key code 115, "W". This must not
// exceed kPcNameCount: getKeyCodeNamePc takes the ids below that count from the name table and
// subtracts this offset from the others, which would otherwise give a negative index.
constexpr int kPcKeyOffset = 32;
constexpr int kPcNameCount = 32;
constexpr int kKeyNameCount = 166;

// A positive keyCode is a key code as in kKeyNames, a negative one a mouse input. The id must be
// below kPcNameCount, since it indexes pcNames directly, and englishName is the text handed to the
// translation.
struct ReservedEntry {
    int id;
    const char* englishName;
    int keyCode;
};

// PC button ids 0-31 that stand for fixed keys and mouse inputs.
const ReservedEntry kReserved[] = {
    {0, "W", 115},
    {1, "A", 93},
    {2, "S", 111},
    {3, "D", 96},
    {4, "Left click", -1},
    {5, "Right click", -2},
    {10, "Up", 28},
    {11, "Right", 27},
    {12, "Down", 29},
    {13, "Left", 26},
    {22, "Middle click", -3},
    {24, "Wheel(Up)", -5},
    {26, "Wheel(Down)", -6},
    {28, "Mouse", -4},
};

// Display names of the program's key codes 0-165; "*" is a key without a name.
// clang-format off
const char* const kKeyNames[kKeyNameCount] = {
    /*   0 */ "*", "Pause", "Scrol Lock", "Print", "SysRq", "Break", "Esc", "Backspace", "Tab", "Back Tab",
    /*  10 */ "Return", "Caps Lock", "Shift", "*", "Ctrl", "*", "Alt", "*", "Menu", "Hyper",
    /*  20 */ "Insert", "Home", "Page Up", "Delete", "End", "Page Down", "\u2190", "\u2192", "\u2191", "\u2193",
    /*  30 */ "Num Lock", "*", "*", "*", "*", "Enter", "*", "*", "*", "*",
    /*  40 */ "*", "*", "*", "*", "*", "*", "*", "F1", "F2", "F3",
    /*  50 */ "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Space",
    /*  60 */ "!", "\"", "#", "$", "%", "CIRCUMFLEX", "&", "'", "(", ")",
    /*  70 */ "*", "+", ",", "-", ".", "/", "0", "1", "2", "3",
    /*  80 */ "4", "5", "6", "7", "8", "9", ":", ";", "<", "=",
    /*  90 */ ">", "?", "@", "A", "B", "C", "D", "E", "F", "G",
    /* 100 */ "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
    /* 110 */ "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",
    /* 120 */ "\\", "]", "_", "`", "a", "b", "c", "d", "e", "f",
    /* 130 */ "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
    /* 140 */ "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    /* 150 */ "{", "|", "}", "~", "*", "*", "Yen", "Middle Dot", "Search", "*",
    /* 160 */ "*", "*", "*", "*", "*", "Play",
};
// clang-format on
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == kKeyNameCount, "one name per key code");

// The translated tables, built on first use and emptied by purgeNameTables().
struct NameTables {
    bool built = false;
    std::vector<std::string> reservedNames; // parallel to kReserved
    std::vector<std::string> pcNames;       // ids 0-31
};

// Kept apart from nameTables() so that purgeNameTables() can empty the tables without first
// building them.
NameTables& tableStorage() {
    static NameTables tables;
    return tables;
}

// The names are translated once and then stay as they are, so a change of language shows only
// after purgeNameTables(). Ids without a reserved entry, such as 6 to 9, keep an empty string in
// pcNames.
NameTables& nameTables() {
    NameTables& tables = tableStorage();
    if (!tables.built) {
        tables.pcNames.assign(kPcNameCount, std::string());
        tables.reservedNames.clear();
        // Walks kReserved in order, because getReservedKeyCode uses one index for both kReserved
        // and reservedNames.
        for (const ReservedEntry& entry : kReserved) {
            tables.reservedNames.emplace_back(rimo::data::UiText::tr(entry.englishName));
            tables.pcNames[entry.id] = tables.reservedNames.back();
        }
        tables.built = true;
    }
    return tables;
}

} // namespace

// ---------------------------------------------------------------- ReservedKeyCodeData

InputController::ReservedKeyCodeData* InputController::ReservedKeyCodeData::create(int id, int keyCode) {
    return rimo::data::finishCreate(new (std::nothrow) ReservedKeyCodeData(),
                                    [&](ReservedKeyCodeData* r) { return r->init(id, keyCode); });
}

bool InputController::ReservedKeyCodeData::init(int id, int keyCode) {
    _id = id;
    _keyCode = keyCode;
    return true;
}

// ---------------------------------------------------------------- creation and binding

InputController* InputController::create(int id, InputMappingData* mapping, InputDataRaw* raw) {
    return rimo::data::finishCreate(new (std::nothrow) InputController(),
                                    [&](InputController* r) { return r->init(id, mapping, raw); });
}

InputController::InputController()
    : _id(0), _controller(kControllerNone), _gamepadNo(-1) {}

InputController::~InputController() = default;

// Leaves the controller without a device: until setGamepad is called the queries find nothing
// pressed, and update has no gamepad number to look for.
bool InputController::init(int id, InputMappingData* mapping, InputDataRaw* raw) {
    _id = id;
    setInputMappingData(mapping);
    setInputDataRaw(raw);
    _controller = kControllerNone;
    _gamepadNo = -1;
    return true;
}

// A negative n selects keyboard and mouse, any other n the gamepad of that number. The data of the
// devices not chosen is set to null.
void InputController::setGamepad(int n) {
    if (n < 0) {
        setInputGamepadData(nullptr);
        setInputKeyboardData(_inputDataRaw.get() ? _inputDataRaw.get()->getKeyboard() : nullptr);
        setInputMouseData(_inputDataRaw.get() ? _inputDataRaw.get()->getMouse() : nullptr);
        _controller = kControllerPc;
        auto* reserved = __Dictionary::create();
        // Each table gets entry objects of its own, so changing an entry in one leaves its
        // counterpart in the other as it was.
        auto* reservedBase = __Dictionary::create();
        for (int id = 0; id < kPcNameCount; ++id) {
            const char* name = nullptr;
            int keyCode = -1;
            if (!getReservedKeyCode(id, name, keyCode)) continue;
            reserved->setObject(ReservedKeyCodeData::create(id, keyCode), id);
            reservedBase->setObject(ReservedKeyCodeData::create(id, keyCode), id);
        }
        setReservedKeyCodePc(reserved);
        setReservedKeyCodePcBase(reservedBase);
        return;
    }
    InputGamepadData* gamepad = _inputDataRaw.get() ? _inputDataRaw.get()->getGamepad(n) : nullptr;
    setInputGamepadData(gamepad);
    setInputKeyboardData(nullptr);
    setInputMouseData(nullptr);
    // Stored even when the gamepad is not connected: the controller type is then none, and update
    // uses this number to try again.
    _gamepadNo = n;
    _controller =
        gamepad && gamepad->getConnected() ? static_cast<int>(gamepad->getGamepadType()) : kControllerNone;
}

// Keyboard and mouse need no watching. A gamepad that disconnects turns the type to none, which
// silences the queries; in later calls the same number is polled, and once it is connected
// setGamepad runs again, so a gamepad of another type also gets its own mapping column.
void InputController::update(float) {
    if (_controller == kControllerPc) return;
    if (_controller == kControllerNone) {
        if (_gamepadNo >= 0 && _inputDataRaw.get()) {
            InputGamepadData* gamepad = _inputDataRaw.get()->getGamepad(_gamepadNo);
            if (gamepad && gamepad->getConnected()) setGamepad(_gamepadNo);
        }
        return;
    }
    if (!_inputGamepadData.get() || !_inputGamepadData.get()->getConnected()) _controller = kControllerNone;
}

// ---------------------------------------------------------------- operation keys

int InputController::templateButtonId(const InputMapping* row) const {
    switch (_controller) {
    case kControllerXbox360:
        return row->getCustom1Input();
    case kControllerWireless:
        return row->getCustom2Input();
    case kControllerOther:
        return row->getDiInput();
    case kControllerPc:
        return row->getPcInput();
    default:
        return -1;
    }
}

// One operation key may have several rows, and each adds a button id, so the key can be worked by
// more than one button. Without a controller or a mapping the list is empty.
std::vector<int> InputController::getTemplateButtonIds(int key) const {
    std::vector<int> ids;
    if (_controller == kControllerNone || !_inputMappingData.get()) return ids;
    __Dictionary* rows = _inputMappingData.get()->getInputMappingList();
    DictElement* el = nullptr;
    CCDICT_FOREACH(rows, el) {
        auto* row = static_cast<InputMapping*>(el->getObject());
        if (row->getKeyId() == key) ids.push_back(templateButtonId(row));
    }
    return ids;
}

// On PC "touched" is the opposite of releasing, so the wheel and the mouse movement never count:
// isNonePressedAll stays true while only the wheel turns.
bool InputController::isInputTouched(int id) {
    if (_controller == kControllerNone) return false;
    if (_controller == kControllerPc) return !isReleasingPc(id);
    InputGamepadData::InputData* input = gamepadInput(id);
    return input && input->state.isTouched();
}

InputGamepadData::InputData* InputController::gamepadInput(int id) const {
    return _inputGamepadData.get() ? _inputGamepadData.get()->getInput(id) : nullptr;
}

// Shared by the queries on an operation key: true as soon as one of its buttons passes the test
// for the current device. A key without rows, or no controller, gives false.
template <typename PadTest, typename PcTest>
bool InputController::anyInput(int key, PadTest padTest, PcTest pcTest) {
    for (int id : getTemplateButtonIds(key)) {
        if (_controller == kControllerPc) {
            if (pcTest(id)) return true;
        } else if (InputGamepadData::InputData* input = gamepadInput(id)) {
            if (padTest(input->state)) return true;
        }
    }
    return false;
}

bool InputController::isPressed(int key) {
    return anyInput(
        key, [](const InputFrameState& s) { return s.press; }, [this](int id) { return isPressedPc(id); });
}

bool InputController::isTriggered(int key) {
    return anyInput(
        key, [](const InputFrameState& s) { return s.trigger; },
        [this](int id) { return isTriggeredPc(id); });
}

bool InputController::isReleased(int key) {
    return anyInput(
        key, [](const InputFrameState& s) { return s.release; }, [this](int id) { return isReleasedPc(id); });
}

// True only when none of the key's buttons is touched, hence the negated search. A key without
// rows therefore counts as releasing.
bool InputController::isReleasing(int key) {
    return !anyInput(
        key, [](const InputFrameState& s) { return s.isTouched(); },
        [this](int id) { return !isReleasingPc(id); });
}

bool InputController::isPressed(EnumMove move, const Vec2& position, int key) {
    return anyInput(
        key, [](const InputFrameState& s) { return s.press; },
        [&](int id) { return isPressedPc(move, position, id); });
}

// Both walk the rows once: a key is touched when the input of any of its rows is.
bool InputController::isNonePressedAll() {
    if (!_inputMappingData.get() || _controller == kControllerNone) return true;
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputMappingData.get()->getInputMappingList(), el) {
        if (isInputTouched(templateButtonId(static_cast<InputMapping*>(el->getObject())))) return false;
    }
    return true;
}

bool InputController::isPressedOr(bool ignoreCancel) {
    if (!_inputMappingData.get() || _controller == kControllerNone) return false;
    __Dictionary* rows = _inputMappingData.get()->getInputMappingList();
    // Collects keys rather than rows, so in the second pass a row counts when any other row of the
    // same key is touched.
    std::unordered_set<int> touched;
    DictElement* el = nullptr;
    CCDICT_FOREACH(rows, el) {
        auto* row = static_cast<InputMapping*>(el->getObject());
        if (isInputTouched(templateButtonId(row))) touched.insert(row->getKeyId());
    }
    if (touched.empty()) return false;
    bool result = false;
    CCDICT_FOREACH(rows, el) {
        const int key = static_cast<InputMapping*>(el->getObject())->getKeyId();
        // Each row of a touched key overwrites the result, so the last such row decides. With
        // ignoreCancel, a touched cancel key that comes last gives false, and one followed by
        // another touched key gives true.
        if (touched.count(key)) result = !(ignoreCancel && key == OPERATION_KEY_CANCEL);
    }
    return result;
}

// Takes a button id directly, with no lookup in the mapping rows; getValue does the same.
bool InputController::isKeyPressed(int id) {
    if (_controller == kControllerNone) return false;
    if (_controller == kControllerPc) return isPressedPc(id);
    InputGamepadData::InputData* input = gamepadInput(id);
    return input && input->state.press;
}

float InputController::getValue(int id) {
    if (_controller == kControllerNone) return 0.0f;
    // Keys and mouse inputs have no strength, so they give full or nothing, where a gamepad input
    // gives its stored value.
    if (_controller == kControllerPc) return isPressedPc(id) ? 1.0f : 0.0f;
    InputGamepadData::InputData* input = gamepadInput(id);
    return input ? input->value : 0.0f;
}

// ---------------------------------------------------------------- keyboard and mouse

bool InputController::getReservedKeyCode(int id, const char*& name, int& keyCode) {
    const NameTables& tables = nameTables();
    for (size_t i = 0; i < sizeof(kReserved) / sizeof(kReserved[0]); ++i) {
        if (kReserved[i].id != id) continue;
        name = tables.reservedNames[i].c_str();
        keyCode = kReserved[i].keyCode;
        return true;
    }
    name = nullptr;
    keyCode = -1;
    return false;
}

// The reserved table comes first, then the offset rule: id 12 gives 29 from the table, id 60 gives
// 60 - 32 = 28. An id below 32 without an entry, or any such id before the PC device was set, does
// not resolve.
bool InputController::resolvePc(int id, int& code) const {
    if (_reservedKeyCodePc.get()) {
        if (auto* reserved = static_cast<ReservedKeyCodeData*>(_reservedKeyCodePc.get()->objectForKey(id))) {
            code = reserved->getKeyCode();
            return true;
        }
    }
    if (id < kPcKeyOffset) return false;
    code = id - kPcKeyOffset;
    return true;
}

// Gathers all four states in one place for the single queries below. An id that doesn't resolve,
// or whose device data is absent, returns the default PcState.
InputController::PcState InputController::getPcState(int id) {
    PcState pc;
    int code = 0;
    if (!resolvePc(id, code) || code == kPcNothing) return pc;
    if (code > 0 || code >= kPcMiddleClick) {
        // A key, or a mouse button (made on first use, as every mouse button query does).
        InputFrameState* state = nullptr;
        if (code > 0 && _inputKeyboardData.get()) state = &_inputKeyboardData.get()->getInputData(code)->state;
        // Button codes run downward from -1 and the mouse data's indexes upward from 0: the middle
        // click, -3, becomes index 2.
        if (code < 0 && _inputMouseData.get()) {
            if (auto* button = _inputMouseData.get()->getInputData(-code - 1)) state = &button->state;
        }
        if (state) {
            pc.press = state->press;
            pc.trigger = state->trigger;
            pc.release = state->release;
            pc.releasing = !state->isTouched();
        }
        return pc;
    }
    if (!_inputMouseData.get()) return pc;
    // The movement and the wheel are never "touched": they are always releasing.
    if (code == kPcMouseMove) {
        pc.press = pc.trigger = _inputMouseData.get()->getMove();
        pc.release = !_inputMouseData.get()->getMove();
        return pc;
    }
    // Wheel up is a negative vertical amount, wheel down a positive one.
    const float sign = code == kPcWheelUp ? -1.0f : 1.0f;
    const bool now = _inputMouseData.get()->getScrollPoint().y * sign > 0.0f;
    const bool before = _inputMouseData.get()->getOldScrollPoint().y * sign > 0.0f;
    pc.press = now;
    pc.trigger = _inputMouseData.get()->getWheelTrigger() && now;
    // The amount may already be back at 0 when the wheel is released, so the previous amount also
    // counts in telling which direction was let go.
    pc.release = _inputMouseData.get()->getWheelRelease() && (now || before);
    return pc;
}

bool InputController::isPressedPc(int id) {
    return getPcState(id).press;
}

bool InputController::isTriggeredPc(int id) {
    return getPcState(id).trigger;
}

bool InputController::isReleasedPc(int id) {
    return getPcState(id).release;
}

bool InputController::isReleasingPc(int id) {
    return getPcState(id).releasing;
}

// For a mouse button or the movement, the pointer must also lie in the direction move as seen from
// position. Keys and the wheel have no place on screen, so for them the direction is ignored.
bool InputController::isPressedPc(EnumMove move, const Vec2& position, int id) {
    int code = 0;
    if (!resolvePc(id, code) || code == kPcNothing) return false;
    if (code > 0 || code == kPcWheelUp || code == kPcWheelDown) return isPressedPc(id);
    if (!_inputMouseData.get()) return false;
    if (code == kPcMouseMove) {
        if (!_inputMouseData.get()->getMove()) return false;
    } else {
        // Looks the button up in the list directly, so a button that was never queried isn't
        // created here and counts as not pressed.
        auto* button =
            static_cast<InputMouseData::InputData*>(_inputMouseData.get()->getInputList()->objectForKey(-code - 1));
        if (!button || !button->state.press) return false;
    }
    Vec2 mouse;
    if (!calcSceneMousePoint(mouse)) return false;
    // Both points from the scene's y-down coordinates to the engine's y-up ones.
    InputGameState::SceneView view;
    InputGameState* state = InputGameState::getCurrent();
    // The height cancels out in to - from, so 0 serves as well when there is no scene view. From
    // (100, 100) to a mouse at (100, 40) the vector is (0, 60), which points up.
    const float height = state && state->getSceneView(view) ? view.sceneSize.height : 0.0f;
    const Vec2 from(position.x, height - position.y), to(mouse.x, height - mouse.y);
    return rimo::getDirectionFromDegree(rimo::getDegreeFromVector(to - from)) == move;
}

// Gives the mouse position in scene coordinates, y down. Outside the scene it returns false with
// (-1, -1); without a scene view it returns true and leaves out untouched.
bool InputController::calcSceneMousePoint(Vec2& out) {
    InputGameState* state = InputGameState::getCurrent();
    InputGameState::SceneView view;
    if (!state || !state->getSceneView(view)) return true;
    const Vec2 point = _inputMouseData.get() ? _inputMouseData.get()->getPoint() : _inputDataRaw.get()->getMouse()->getPoint();
    const Vec2 p = InputMouseData::CalcTransLeftUp(point, view.visibleSize, view.displaySize);
    out.x = p.x - view.layerPosition.x;
    // Adds the part of the scene above the visible area. With a scene 1000 high, 600 visible, the
    // layer at -100 and the mouse 50 below the top edge, y is 400 - 100 + 50 = 350.
    out.y = (view.sceneSize.height - view.visibleSize.height) + view.layerPosition.y + p.y;
    // The right and bottom edges are already outside. NaN needs its own test because every
    // comparison with it is false, so it would pass the range checks.
    if (out.x < 0.0f || out.x >= view.sceneSize.width || out.y < 0.0f || out.y >= view.sceneSize.height ||
        std::isnan(out.x) || std::isnan(out.y)) {
        out = Vec2(-1.0f, -1.0f);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- names

std::string InputController::getKeyCodeNamePc(int id) {
    if (id < 0) return std::string();
    if (id < kPcNameCount) return nameTables().pcNames[id];
    // Ids past the key-name table have no name.
    if (id - kPcKeyOffset >= kKeyNameCount) return std::string();
    return kKeyNames[id - kPcKeyOffset];
}

// Refers to the shared table itself: after purgeNameTables() a kept reference sees an empty vector
// until some lookup builds the names again.
const std::vector<std::string>& InputController::getKeyCodeNameTablePc() {
    return nameTables().pcNames;
}

// Clearing built makes the next lookup translate the names anew. Pointers from getReservedKeyCode
// must not be used after this.
void InputController::purgeNameTables() {
    NameTables& tables = tableStorage();
    tables.built = false;
    tables.reservedNames.clear();
    tables.pcNames.clear();
}
