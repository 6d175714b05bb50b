#include "app/SoftReset.h"

#include "input/InputManager.h"

namespace rimo {

namespace {

bool held(InputGamepadData* pad, int id) {
    InputGamepadData::InputData* input = pad->getInput(id);
    return input && input->state.press;
}

} // namespace

bool SoftReset::poll(bool sceneChanging) {
    InputManager* input = InputManager::_inputManager;
    if (!input || !input->getInputDataRaw()) {
        _buttonsHeld = false;
        return false;
    }
    // The key's trigger lasts one frame, so a held key asks once.
    const bool keyTriggered = input->isTriggeredKeyboard(RESET_KEY_CODE);

    // The buttons are held states: only the frame in which both come to be held counts, so holding them
    // neither repeats the reset nor carries a press from a scene change over to its end.
    InputGamepadData* pad = input->getGamepad(0);
    const bool buttonsHeld = pad && pad->getGamepadType() == InputGamepadData::kGamepadTypeXbox360 &&
                             held(pad, SELECT_BUTTON) && held(pad, START_BUTTON);
    const bool buttonsPressed = buttonsHeld && !_buttonsHeld;
    _buttonsHeld = buttonsHeld;

    return !sceneChanging && (keyTriggered || buttonsPressed);
}

} // namespace rimo
