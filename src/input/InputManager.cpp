/*
 * Turns raw device state into answers about operation keys, per player or for all controllers
 * together, and decides which controller each player uses. Each frame update() advances the raw
 * input, then the controllers, then matches the player selection to the game's common variables
 * and writes the mouse position there. Later in the frame afterUpdate() lets a pressed, unclaimed
 * controller be assigned to a player without one, by writing that player's variable for the next
 * update() to pick up. The instance exists before init() is called, so many entry points first
 * check that the raw input or the lists are there.
 */
#include "input/InputManager.h"

#include <cmath>
#include <new>
#include <vector>

#include "base/Controller.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "data/project/ProjectData.h"
#include "input/InputGameState.h"

using cocos2d::__Array;
using cocos2d::__Dictionary;
using cocos2d::__Integer;
using cocos2d::DictElement;
using cocos2d::Vec2;
using rimo::data::InputMapping;
using rimo::data::InputMappingData;
using rimo::data::OperationKey;
using rimo::data::ProjectData;

InputManager* InputManager::_inputManager = nullptr;

InputManager* InputManager::getInstance() {
    if (!_inputManager) {
        _inputManager = new (std::nothrow) InputManager();
        if (!_inputManager) return nullptr;
        // The instance is scheduled before init() has run; until then update() returns at once
        // because there is no raw input.
        cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
        InputManager* manager = _inputManager;
        scheduler->scheduleUpdate(manager, UPDATE_PRIORITY, false);
        // An interval of 0 fires every frame. The scheduler runs such timers after the priority
        // updates, which is what places afterUpdate() behind every update().
        scheduler->schedule([manager](float dt) { manager->afterUpdate(dt); }, manager, 0.0f, false,
                            AFTER_UPDATE_KEY);
    }
    return _inputManager;
}

void InputManager::purge() {
    InputController::purgeNameTables();
    if (!_inputManager) return;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // Both callbacks must go before the release below, since the scheduled lambda holds a plain
    // pointer that does not keep the manager alive.
    scheduler->unscheduleUpdate(_inputManager);
    scheduler->unschedule(AFTER_UPDATE_KEY, _inputManager);
    InputManager* manager = _inputManager;
    // Cleared before the release, so the static pointer does not outlive the object; a later
    // getInstance() makes a new manager that needs init() again.
    _inputManager = nullptr;
    manager->release();
}

InputManager::InputManager() = default;

InputManager::~InputManager() = default;

bool InputManager::init(InputMappingData* mapping) {
    auto* raw = InputDataRaw::create();
    auto* controllers = __Dictionary::create();
    auto* selection = __Dictionary::create();
    if (!raw || !controllers || !selection) return false;
    setInputDataRaw(raw);
    for (int i = 0; i < CONTROLLER_COUNT; ++i) {
        InputController* controller = InputController::create(i, mapping, raw);
        if (!controller) return false;
        // Controller 0 gets gamepad -1, meaning none, controller 1 gets gamepad 0 and controller
        // 16 gets gamepad 15.
        controller->setGamepad(i - 1);
        controllers->setObject(controller, i);
    }
    setInputControllerList(controllers);
    setSelectInputControllerList(selection);
    // Comes after the controller list is stored, because the setter walks that list to pass the
    // mapping on.
    setInputMappingData(mapping);
    return true;
}

void InputManager::setInputMappingData(InputMappingData* mapping) {
    _inputMappingData.set(mapping);
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputControllerList.get(), el) {
        static_cast<InputController*>(el->getObject())->setInputMappingData(mapping);
    }
}

// ---------------------------------------------------------------- queries

InputController* InputManager::getController(int id) {
    if (!_inputControllerList.get()) return nullptr;
    return static_cast<InputController*>(_inputControllerList.get()->objectForKey(id));
}

InputController* InputManager::getSelectController(int player) {
    if (!_selectInputControllerList.get()) return nullptr;
    return static_cast<InputController*>(_selectInputControllerList.get()->objectForKey(player));
}

template <typename Query> bool InputManager::anyController(int player, Query query) {
    // Players count from 1 and ask just their selected controller. For 0 or less the search stops
    // at the first controller that answers yes.
    if (player > 0) {
        InputController* c = getSelectController(player);
        return c && query(c);
    }
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputControllerList.get(), el) {
        if (query(static_cast<InputController*>(el->getObject()))) return true;
    }
    return false;
}

bool InputManager::isPressed(int key, int player) {
    return anyController(player, [key](InputController* c) { return c->isPressed(key); });
}

bool InputManager::isTriggered(int key, int player) {
    return anyController(player, [key](InputController* c) { return c->isTriggered(key); });
}

bool InputManager::isReleased(int key, int player) {
    return anyController(player, [key](InputController* c) { return c->isReleased(key); });
}

bool InputManager::isReleasing(int key, int player) {
    // A player without a controller is not releasing; all controllers together are when none is touched.
    if (player > 0) return anyController(player, [key](InputController* c) { return c->isReleasing(key); });
    // Asks whether some controller is not releasing and negates that, so a single controller still
    // touching the key makes the result false.
    return !anyController(player, [key](InputController* c) { return !c->isReleasing(key); });
}

bool InputManager::isPressed(InputController::EnumMove move, const Vec2& position, int key, int player) {
    return anyController(player, [&](InputController* c) { return c->isPressed(move, position, key); });
}

bool InputManager::isNoneInput(int player) {
    // A player without a controller counts as giving no input, because the search then finds
    // nothing and the negation makes it true.
    return !anyController(player, [](InputController* c) { return !c->isNonePressedAll(); });
}

bool InputManager::isNoneInputWithin(__Array* keys, int player) {
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(keys, obj) {
        auto* key = dynamic_cast<__Integer*>(obj);
        // isReleasing() is false for a player without a controller, so one key in the list is
        // enough to give false here, unlike isNoneInput(). An empty list gives true, and entries
        // that are not integers are skipped.
        if (key && !isReleasing(key->getValue(), player)) return false;
    }
    return true;
}

int InputManager::getInputIdByName(const char* deviceName, int row, int) {
    InputMapping* mapping = _inputMappingData.get() ? _inputMappingData.get()->getInputMapping(row) : nullptr;
    if (!mapping) return -1;
    // A mapping row holds a separate input id for each kind of device, and the device name picks
    // which one applies. A missing row has already given -1.
    switch (InputGamepadData::getGamepadType(deviceName)) {
    case InputGamepadData::kGamepadTypeXbox360:
        return mapping->getCustom1Input();
    case InputGamepadData::kGamepadTypeWireless:
        return mapping->getCustom2Input();
    default:
        return mapping->getDiInput();
    }
}

bool InputManager::isNoneInputWithout(__Array* rows, int gamepad) {
    InputGamepadData* data = getGamepad(gamepad);
    // A gamepad that is not there has nothing touched.
    if (!data) return true;
    DictElement* el = nullptr;
    CCDICT_FOREACH(data->getInputList(), el) {
        const int id = static_cast<int>(el->getIntKey());
        bool excepted = false;
        cocos2d::Ref* obj = nullptr;
        CCARRAY_FOREACH(rows, obj) {
            auto* row = dynamic_cast<__Integer*>(obj);
            // The row is translated into this device's input id before comparing. If the rows bind
            // ids 3 and 5, a touched input 3 is passed over, while a touched input 7 makes the
            // result false.
            if (row && getInputIdByName(data->getName(), row->getValue(), gamepad) == id) {
                excepted = true;
                break;
            }
        }
        if (!excepted && static_cast<InputGamepadData::InputData*>(el->getObject())->state.isTouched())
            return false;
    }
    return true;
}

const char* InputManager::getInputName(int row) {
    InputMapping* mapping = _inputMappingData.get() ? _inputMappingData.get()->getInputMapping(row) : nullptr;
    // A negative key id is refused before the cast to unsigned below, which would turn -1 into a
    // huge id.
    if (!mapping || mapping->getKeyId() < 0) return nullptr;
    OperationKey* key = _inputMappingData.get()->getOperationKey(static_cast<unsigned int>(mapping->getKeyId()));
    if (!key || !key->getName()) return nullptr;
    return key->getName()->getCString();
}

// Before init there is no raw input: no key is held.
bool InputManager::isPressedKeyboard(int code) {
    return _inputDataRaw.get() && _inputDataRaw.get()->getKeyboard()->getInputData(code)->state.press;
}

bool InputManager::isTriggeredKeyboard(int code) {
    return _inputDataRaw.get() && _inputDataRaw.get()->getKeyboard()->getInputData(code)->state.trigger;
}

bool InputManager::isReleasedKeyboard(int code) {
    return _inputDataRaw.get() && _inputDataRaw.get()->getKeyboard()->getInputData(code)->state.release;
}

template <typename Test> __Array* InputManager::keyboardKeys(Test test) {
    // The array is autoreleased, so a caller that keeps it past the frame must retain it. Before
    // init() it comes back empty rather than null.
    __Array* keys = __Array::create();
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputDataRaw.get() ? _inputDataRaw.get()->getKeyboard()->getInputList() : nullptr, el) {
        if (test(static_cast<InputKeyboardData::InputData*>(el->getObject())->state))
            keys->addObject(__Integer::create(static_cast<int>(el->getIntKey())));
    }
    return keys;
}

__Array* InputManager::getPressedKeyboard() {
    return keyboardKeys([](const InputFrameState& s) { return s.press; });
}

__Array* InputManager::getTriggeredKeyboard() {
    return keyboardKeys([](const InputFrameState& s) { return s.trigger; });
}

__Array* InputManager::getReleasedKeyboard() {
    return keyboardKeys([](const InputFrameState& s) { return s.release; });
}

InputGamepadData* InputManager::getGamepad(int index) {
    return _inputDataRaw.get() ? _inputDataRaw.get()->getGamepad(index) : nullptr;
}

int InputManager::getGamepadCount() {
    return _inputDataRaw.get() ? static_cast<int>(_inputDataRaw.get()->getGamepadList()->count()) : 0;
}

InputManager::EnumTypeInput InputManager::getTypeInput(int gamepad) {
    InputGamepadData* data = getGamepad(gamepad);
    // The cast holds because EnumTypeInput takes its values from the gamepad type constants.
    return static_cast<EnumTypeInput>(InputGamepadData::getGamepadType(data ? data->getName() : nullptr));
}

bool InputManager::setIgnored(int gamepad, bool ignored) {
    InputGamepadData* data = getGamepad(gamepad);
    // False here means there is no such gamepad, which a caller cannot tell from a flag that was
    // off before.
    if (!data) return false;
    bool previous = data->getIgnored();
    data->setIgnored(ignored);
    return previous;
}

void InputManager::reset() {
    // Resets the devices alone; the players keep the controllers they have selected.
    if (_inputDataRaw.get()) _inputDataRaw.get()->reset();
}

// ---------------------------------------------------------------- players

int InputManager::getPlayerLimit() const {
    // Without a current project the limit is 0, which stops both the selection and the claiming of
    // controllers. A project with 6 players gives 4.
    ProjectData* project = ProjectData::getCurrent();
    int count = project ? project->getPlayerCount() : 0;
    // Only four players have controller variables; the variables after them hold the mouse position.
    return count < 0 ? 0 : count > MAX_PLAYERS ? MAX_PLAYERS : count;
}

double InputManager::getPlayerVariable(int player) const {
    InputGameState* state = InputGameState::getCurrent();
    // Player 1 reads variable 18 and player 4 reads variable 21. With no game state the result is
    // -1, the same as a player who wants no controller.
    return state ? state->getCommonVariable(VARIABLE_FIRST_PLAYER_CONTROLLER - 1 + player) : -1.0;
}

InputController* InputManager::findControllerByVariable(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Scripts may store fractions: 2.7 is cut to 2 and matches the controller whose getGamepadNo()
    // is 1. NaN and infinity were turned away above, and controllers of kind none are passed over
    // below.
    const double wanted = std::trunc(value);
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputControllerList.get(), el) {
        auto* controller = static_cast<InputController*>(el->getObject());
        if (controller->getController() != InputController::kControllerNone &&
            controller->getGamepadNo() + 1 == wanted)
            return controller;
    }
    return nullptr;
}

void InputManager::selectPlayers() {
    InputGameState* state = InputGameState::getCurrent();
    const int count = getPlayerLimit();
    // Nothing is left to do once as many players as the limit allows have a controller; a limit of
    // 0 also ends here.
    if (!state || !state->hasPlayData() || static_cast<int>(_selectInputControllerList.get()->count()) >= count)
        return;
    for (int n = 1; n <= count; ++n) {
        const double v = getPlayerVariable(n);
        InputController* selected = getSelectController(n);
        if (selected) {
            // A negative variable takes the controller away from the player. Otherwise a variable
            // that names another controller switches to it, or clears the entry when no such
            // controller is found.
            if (v < 0.0) {
                _selectInputControllerList.get()->removeObjectForKey(n);
            } else if (std::trunc(v) != selected->getGamepadNo() + 1) {
                if (InputController* c = findControllerByVariable(v))
                    _selectInputControllerList.get()->setObject(c, n);
                else
                    _selectInputControllerList.get()->removeObjectForKey(n);
            }
        } else if (v >= 0.0) {
            if (InputController* c = findControllerByVariable(v)) _selectInputControllerList.get()->setObject(c, n);
        }
    }
}

void InputManager::writeMouseVariables() {
    InputGameState* state = InputGameState::getCurrent();
    InputGameState::SceneView view;
    // Without a scene to measure against, the variables keep their last values.
    if (!state || !state->getSceneView(view)) return;
    // The point is first scaled to the display size with y counted from the top, then shifted by
    // the layer's position to become a place in the scene.
    const Vec2 p = InputMouseData::CalcTransLeftUp(_inputDataRaw.get()->getMouse()->getPoint(), view.visibleSize,
                                                   view.displaySize);
    Vec2 m(p.x - view.layerPosition.x, p.y - view.layerPosition.y);
    // The far edges are outside: with a width of 640, x = 639.5 counts and 640 does not. Writing
    // the test as a negation also sends NaN to (-1, -1).
    if (!(m.x >= 0.0f && m.x < view.sceneSize.width && m.y >= 0.0f && m.y < view.sceneSize.height))
        m = Vec2(-1.0f, -1.0f);
    state->setCommonVariable(VARIABLE_MOUSE_X, m.x);
    state->setCommonVariable(VARIABLE_MOUSE_Y, m.y);
}

void InputManager::update(float dt) {
    if (!_inputDataRaw.get()) return;
    // The engine's controllers, copied: a connection may change the engine's list.
    const std::vector<cocos2d::Controller*> known = cocos2d::Controller::getAllController();
    for (cocos2d::Controller* controller : known)
        _inputDataRaw.get()->connected(controller);
    // The raw input advances before the controllers that were built on it, and the selection
    // follows once both are current.
    _inputDataRaw.get()->update();
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputControllerList.get(), el) {
        static_cast<InputController*>(el->getObject())->update(dt);
    }
    selectPlayers();
    writeMouseVariables();
}

void InputManager::afterUpdate(float) {
    InputGameState* state = InputGameState::getCurrent();
    const int count = getPlayerLimit();
    if (!_selectInputControllerList.get() || !state || !state->hasPlayData() || count == 0 ||
        static_cast<int>(_selectInputControllerList.get()->count()) >= count)
        return;
    for (int n = 1; n <= count; ++n) {
        // A player is free only with a negative variable and no selected controller; a variable
        // that is already set is left for selectPlayers() to resolve.
        if (getPlayerVariable(n) >= 0.0 || getSelectController(n)) continue;
        DictElement* el = nullptr;
        CCDICT_FOREACH(_inputControllerList.get(), el) {
            auto* controller = static_cast<InputController*>(el->getObject());
            if (!controller->isPressedOr(true)) continue;
            bool taken = false;
            // Checks the other players' variables rather than the selection, so a controller
            // written for player 1 earlier in this loop cannot also go to player 2.
            for (int m = 1; m <= count && !taken; ++m)
                taken = m != n && findControllerByVariable(getPlayerVariable(m)) == controller;
            // Just the variable is written here. selectPlayers() turns it into a selection during
            // the next update(), so the press that claims the controller comes a frame before the
            // player can use it.
            if (!taken)
                state->setCommonVariable(VARIABLE_FIRST_PLAYER_CONTROLLER - 1 + n, controller->getId());
        }
    }
}

int InputManager::getPlayControllerId(int controllerId) {
    // These two ids are answered with -1 before any lookup, so they are never claimed for a
    // player, and id 0 gives -1 even if a player has it selected.
    if (controllerId == 0 || controllerId == -2) return -1;
    auto findPlayer = [this, controllerId]() {
        DictElement* el = nullptr;
        CCDICT_FOREACH(_selectInputControllerList.get(), el) {
            if (static_cast<InputController*>(el->getObject())->getId() == controllerId)
                return static_cast<int>(el->getIntKey());
        }
        return -1;
    };
    int player = findPlayer();
    // Only ids from 1 up go on to claim a free player; other negative ids end with the -1 of the
    // search.
    if (player >= 0 || controllerId < 1) return player;
    InputController* controller = getController(controllerId);
    InputGameState* state = InputGameState::getCurrent();
    if (!controller || !state) return -1;
    const int count = getPlayerLimit();
    for (int n = 1; n <= count; ++n) {
        if (getPlayerVariable(n) >= 0.0 || getSelectController(n)) continue;
        bool taken = false;
        for (int m = 1; m <= count && !taken; ++m)
            taken = m != n && findControllerByVariable(getPlayerVariable(m)) == controller;
        // If another player's variable already asks for this controller, the free players are all
        // passed over and the result is -1.
        if (taken) continue;
        // Selection and variable are set together, so the claim holds at once instead of waiting
        // for the next update(). With player 1 on controller 1 and player 2 free, asking for id 3
        // selects it for player 2, writes 3 to variable 19 and returns 2.
        _selectInputControllerList.get()->setObject(controller, n);
        state->setCommonVariable(VARIABLE_FIRST_PLAYER_CONTROLLER - 1 + n, controllerId);
        return findPlayer();
    }
    return -1;
}
