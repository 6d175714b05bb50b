/*
 * Keeps the state of one game controller and turns analogue readings into presses and releases.
 * The device name decides the type, and the type decides how axisMoved() spreads an axis over the
 * input ids. For the two known types the axes are stored as they come and update() derives the
 * stick directions from them once a frame; for other devices axisMoved() writes the two halves of
 * an axis directly. Button and axis events both end in the same frame states, which update() ages.
 */
#include "input/InputGamepadData.h"

#include <cmath>
#include <cstring>
#include <new>

#include "data/Record.h"

using cocos2d::__Dictionary;
using cocos2d::__String;

InputGamepadData::InputData* InputGamepadData::InputData::create(int kind) {
    return rimo::data::finishCreate(new (std::nothrow) InputData(),
                                    [&](InputData* r) { return r->init(kind); });
}

bool InputGamepadData::InputData::init(int k) {
    state.clearFlags();
    kind = k;
    previousValue = value = 0.0f;
    hasValue = false;
    return true;
}

void InputGamepadData::InputData::setValue(float v, int mode) {
    previousValue = hasValue ? value : v;
    hasValue = true;
    value = v;
    if (v == previousValue) return;
    bool down = (mode == 0 && std::fabs(v) > 0.5f) || (mode == 1 && std::fabs(v + 1.0f) > 0.5f);
    if (down)
        state.setDown();
    else
        state.setUp();
}

InputGamepadData::InputGamepadData() : _connected(false), _ignored(false) {}

InputGamepadData::~InputGamepadData() = default;

bool InputGamepadData::init() {
    auto* list = __Dictionary::create();
    if (!list) return false;
    for (int id = 0; id < INPUT_COUNT; ++id) {
        auto* input = InputData::create(id < FIRST_AXIS   ? kKindButton
                                        : id < FIRST_HALF ? kKindAxis
                                                          : kKindAxisHalf);
        if (!input) return false;
        list->setObject(input, id);
    }
    setInputList(list);
    _connected = false;
    _ignored = false;
    return true;
}

void InputGamepadData::setName(__String* name) {
    _name.set(name);
}

void InputGamepadData::setNameWithChar(const char* name) {
    setName(name ? __String::create(name) : nullptr);
}

InputGamepadData::EnumGamepadType InputGamepadData::getGamepadType(const char* deviceName) {
    if (deviceName && std::strstr(deviceName, "Xbox 360 Controller")) return kGamepadTypeXbox360;
    if (deviceName && std::strstr(deviceName, "Wireless Controller")) return kGamepadTypeWireless;
    return kGamepadTypeOther;
}

InputGamepadData::EnumGamepadType InputGamepadData::getGamepadType() const {
    return getGamepadType(getName());
}

void InputGamepadData::setup(int type) {
    if (type < kGamepadTypeXbox360 || type > kGamepadTypeOther) return;
    // For other devices ids 18-31 all become halves; for the known types 18-23 stay axes. A type
    // outside 0-2 has already returned with the kinds unchanged.
    const int firstHalf = type == kGamepadTypeOther ? FIRST_AXIS : FIRST_HALF;
    for (int id = FIRST_AXIS; id < INPUT_COUNT; ++id)
        if (auto* input = getInput(id)) input->kind = id < firstHalf ? kKindAxis : kKindAxisHalf;
}

InputGamepadData::InputData* InputGamepadData::getInput(int id) const {
    if (id < 0 || id >= INPUT_COUNT) return nullptr;
    return static_cast<InputData*>(_inputList.get()->objectForKey(id));
}

void InputGamepadData::reset() {
    for (int id = 0; id < INPUT_COUNT; ++id) {
        InputData* input = getInput(id);
        // An input that has taken an analogue value keeps it along with its states and hasValue,
        // so the next reading is compared with the kept value and not treated as a first one.
        if (input && !input->hasValue) {
            input->state.clearFlags();
            input->previousValue = input->value = 0.0f;
        }
    }
    // With no name the type reads as kGamepadTypeOther until the next connection.
    setName(nullptr);
    _connected = false;
    _ignored = false;
}

void InputGamepadData::update() {
    for (int id = 0; id < FIRST_HALF; ++id)
        if (auto* input = getInput(id)) input->state.endFrame();
    const EnumGamepadType type = getGamepadType();
    if (type != kGamepadTypeOther) {
        auto axis = [this](int k) {
            InputData* input = getInput(FIRST_AXIS + k);
            return input ? input->value : 0.0f;
        };
        const float hi = 0.4f, lo = -0.4f;
        // Left stick up, right, down, left; then the right stick the same way. The Xbox layout has the
        // sticks' y upwards on axes 1 and 3; the other has them downwards on axes 1 and 5.
        const bool xbox = type == kGamepadTypeXbox360;
        // Entry i feeds id 24 + i: with the stick up, axis 1 reads 0.6 on the Xbox layout or -0.6
        // on the other, and either one sets id 24.
        const bool halves[8] = {
            xbox ? axis(1) > hi : axis(1) < lo, axis(0) > hi,
            xbox ? axis(1) < lo : axis(1) > hi, axis(0) < lo,
            xbox ? axis(3) > hi : axis(5) < lo, axis(2) > hi,
            xbox ? axis(3) < lo : axis(5) > hi, axis(2) < lo,
        };
        // A direction that stays the same passes an equal value, which setValue() ignores, so a
        // held stick triggers only once.
        for (int i = 0; i < 8; ++i)
            if (auto* input = getInput(FIRST_HALF + i)) input->setValue(halves[i] ? 1.0f : 0.0f, 0);
    }
    // These ids are aged after the derivation, unlike the rest: endFrame() clears the marker just
    // set and leaves the trigger for this frame, and the next update() ends it. Aged before it, a
    // derived trigger would last two frames.
    for (int id = FIRST_HALF; id < INPUT_COUNT; ++id)
        if (auto* input = getInput(id)) input->state.endFrame();
}

void InputGamepadData::buttonDown(int id) {
    if (auto* input = getInput(id)) input->state.setDown();
}

void InputGamepadData::buttonUp(int id) {
    if (auto* input = getInput(id)) input->state.setUp();
}

// Sets only the held state, so a repeat never counts as a new trigger.
void InputGamepadData::buttonRepeat(int id) {
    if (auto* input = getInput(id)) input->state.press = true;
}

void InputGamepadData::axisMoved(int axis, float value) {
    if (!_connected || axis < 0) return;
    // Readings within 0.05 of zero become exactly 0, so jitter at rest is no change of value and
    // causes no release.
    const float v = std::fabs(value) > 0.05f ? value : 0.0f;
    switch (getGamepadType()) {
    case kGamepadTypeXbox360:
    case kGamepadTypeWireless: {
        // Axes 0-5 only: the ids after them are the derived stick directions.
        if (axis > 5) return;
        // The triggers are axes 4 and 5 on the Xbox layout, 3 and 4 on the other; these are the
        // axes update() doesn't use for sticks.
        const int triggerA = getGamepadType() == kGamepadTypeXbox360 ? 4 : 3;
        const int mode = axis == triggerA || axis == triggerA + 1 ? 1 : 0;
        getInput(FIRST_AXIS + axis)->setValue(v, mode);
        break;
    }
    case kGamepadTypeOther: {
        // Axis n owns ids 18 + 2n and 19 + 2n: axis 2 at -0.7 presses id 22 and leaves 23 at 0.
        // Axis 6 takes the last pair, 30 and 31; from axis 7 on there is no record and the event
        // is dropped.
        InputData* low = getInput(FIRST_AXIS + 2 * axis);
        InputData* high = getInput(FIRST_AXIS + 2 * axis + 1);
        if (!low || !high) return;
        low->setValue(v < -0.4f ? -1.0f : 0.0f, 0);
        high->setValue(v > 0.4f ? 1.0f : 0.0f, 0);
        break;
    }
    }
}
