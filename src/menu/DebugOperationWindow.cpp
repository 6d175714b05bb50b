// The Operation settings window and its key popup: each operation key's input for one device at a time.
#include <imgui.h>

#include <cstring>

#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "imgui/CCIMGUI.h"
#include "input/InputController.h"
#include "input/InputManager.h"
#include "menu/DebugManager.h"
#include "menu/DebugOperationWindow.h"
#include "menu/DebugMenuAccess.h"

namespace rimo {

namespace {

// The id of the row being reassigned (a row id is unsigned: it needs more than an int), -1 when none.
long long reassignKeyId = -1;
// The input chosen in the popup but not yet stored in a row. It outlives the frame because ImGui
// rebuilds the popup on each draw; the popup's OK writes it to the row, and -1 stands for no
// input.
int pendingInputCode = -1;
std::string pendingInputName;
bool hasPendingName = false;

using menu::tr;

// Null when the manager, the project or the mapping is missing, so callers test the result before
// using it.
data::InputMappingData* currentMapping() {
    GameManager* manager = GameManager::peekInstance();
    data::ProjectData* data = manager ? manager->getProjectData() : nullptr;
    return data ? data->getInputMapping() : nullptr;
}

void clearPending() {
    pendingInputCode = -1;
    pendingInputName.clear();
    hasPendingName = false;
}

// Every row of the project's list copies the row with the same key in the given list.
void copyRowsFrom(cocos2d::__Dictionary* rows) {
    // Values go into the existing rows instead of replacing the list. A row with no partner under
    // the same key keeps its values.
    data::InputMappingData* mapping = currentMapping();
    if (!mapping || !mapping->getInputMappingList() || !rows) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(mapping->getInputMappingList(), element) {
        auto* row = dynamic_cast<data::InputMapping*>(element->getObject());
        auto* from = dynamic_cast<data::InputMapping*>(rows->objectForKey(element->getIntKey()));
        if (row && from) row->copy(from);
    }
}

// Anything but 0 and 1 gets the DI list, 3 included, so callers handling the keyboard must take
// their names elsewhere.
const DebugManager::NameList& listOfType(int type) {
    if (type == 0) return DebugManager::getCustom1InputNameList();
    if (type == 1) return DebugManager::getCustom2InputNameList();
    return DebugManager::getDiInputNameList();
}

// The reserved keyboard and mouse inputs of controller 0, as (name, PC input id).
DebugManager::NameList reservedPcInputs() {
    DebugManager::NameList list;
    InputManager* input = InputManager::_inputManager;
    InputController* controller = input ? input->getController(0) : nullptr;
    cocos2d::__Dictionary* reserved = controller ? controller->getReservedKeyCodePcBase() : nullptr;
    if (!reserved) return list;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(reserved, element) {
        auto* data = dynamic_cast<InputController::ReservedKeyCodeData*>(element->getObject());
        if (data) list.emplace_back(InputController::getKeyCodeNamePc(data->getId()), data->getId());
    }
    return list;
}

// The first match wins. On -1 the row click leaves templateIndex as it is.
int positionOf(const DebugManager::NameList& list, int code) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].second == code) return static_cast<int>(i);
    }
    return -1;
}

} // namespace

long long DebugManager::getReassignKeyId() {
    return reassignKeyId;
}

int DebugManager::getPendingInputCode() {
    return pendingInputCode;
}

// Turns an entry of the device combo into a device id. Entries 0 and 1 are the prompt and the
// keyboard, so counting starts at 2 and passes over disconnected controllers: with the first of
// three unplugged, entry 2 gives the second one's id and entry 3 the third's.
int DebugManager::getDeviceSlotOfEntry(int entry) const {
    if (entry < 2) return -1;
    int listed = 2;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getDeviceControllerList(), item) {
        auto* controller = static_cast<DebugDeviceController*>(item);
        if (!controller->isConnected()) continue;
        if (listed == entry) return controller->getDeviceId();
        ++listed;
    }
    return -1;
}

// Sorts the chosen device into the types that select the row field, the name list and the popup
// title: 3 for keyboard and mouse, 0 and 1 for pads recognised by part of their name, 2 for the
// rest. A new type needs a branch in each of those places.
int DebugManager::getKeySettingsDeviceType() const {
    if (inputDeviceIndex == 1) return 3;
    const int slot = getDeviceSlotOfEntry(inputDeviceIndex);
    // The device id doubles as an index into this list and as the gamepad number in
    // readPressedInput, so ids have to match list positions.
    auto* controller =
        slot >= 0 ? static_cast<DebugDeviceController*>(getDeviceControllerList()->getObjectAtIndex(slot)) : nullptr;
    const char* name = controller && controller->getDeviceName() ? controller->getDeviceName()->getCString() : "";
    if (std::strstr(name, "Xbox 360 Controller")) return 0;
    if (std::strstr(name, "Wireless Controller")) return 1;
    return 2;
}

// The popup's OK and Reset to Default write straight into the project's rows. OK here therefore
// only has to save, while Cancel has to copy the rows of getOpenInputMappingList back.
void DebugManager::drawOperationSettingsWindow() {
    if (!operationSettingsOpen) return;
    data::InputMappingData* mapping = currentMapping();
    menu::placeOpeningWindow(tr("Operation settings"), ImVec2(450, 310));
    bool ok = false;
    bool cancel = false;
    if (ImGui::Begin(tr("Operation settings"), &operationSettingsOpen)) {
        ImGui::Text("%s", tr("Control Method Settings"));
        std::vector<std::string> devices = {tr("Select Input Device"), tr("Keyboard/mouse")};
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(getDeviceControllerList(), item) {
            auto* controller = static_cast<DebugDeviceController*>(item);
            if (controller->isConnected() && controller->getDisplayName())
                devices.emplace_back(controller->getDisplayName()->getCString());
        }
        // ImGui takes a plain function pointer, so the lambda cannot capture and the names travel
        // through the data argument.
        ImGui::Combo("##device", &inputDeviceIndex, [](void* data, int i, const char** out) {
            *out = (*static_cast<std::vector<std::string>*>(data))[i].c_str();
            return true;
        }, &devices, static_cast<int>(devices.size()));
        // The n-th listed controller is the n-th connected slot; one that went away leaves the choice.
        if (inputDeviceIndex >= 2 && getDeviceSlotOfEntry(inputDeviceIndex) < 0) inputDeviceIndex = 0;
        ImGui::Separator();
        // The blank child has the same height as the key list, 160, which holds the buttons below
        // in place.
        if (inputDeviceIndex < 1 || !mapping) {
            ImGui::BeginChild("##empty", ImVec2(0, 160));
            ImGui::EndChild();
        } else {
            const int type = getKeySettingsDeviceType();
            ImGui::BeginChild("##scrollingregion", ImVec2(0, 160));
            cocos2d::DictElement* element = nullptr;
            CCDICT_FOREACH(mapping->getInputMappingList(), element) {
                auto* row = dynamic_cast<data::InputMapping*>(element->getObject());
                if (!row) continue;
                const long long key = static_cast<long long>(element->getIntKey());
                const menu::OperationRowCellIds cells = menu::operationRowCellIds(key);
                ImGui::BeginChild(cells.name.c_str(), ImVec2(120, 20));
                // The name is found through the row's own key id, not through the dictionary key
                // that identifies the row.
                data::OperationKey* operation = mapping->getOperationKey(static_cast<unsigned int>(row->getKeyId()));
                ImGui::Text("%s", operation ? data::textChars(operation->getName()) : "");
                ImGui::EndChild();
                ImGui::SameLine();
                ImGui::BeginChild(cells.input.c_str(), ImVec2(200, 22));
                std::string label;
                int code = -1;
                if (type == 3) {
                    code = row->getPcInput();
                    label = InputController::getKeyCodeNamePc(code);
                } else {
                    code = type == 0 ? row->getCustom1Input() : type == 1 ? row->getCustom2Input() : row->getDiInput();
                    label = nameOfCode(listOfType(type), code);
                }
                label += "###row" + std::to_string(key); // the id stays when the input changes
                // A click only records the row and sets the popup to listen for a press; the popup
                // itself is drawn after the loop, still in this frame.
                if (ImGui::Button(label.c_str(), ImVec2(200, 20))) {
                    reassignKeyId = key;
                    keySettingsOpen = true;
                    keySettingsMode = 1;
                    // A keyboard row starts from the first template unless its input is one of them.
                    if (type == 3) templateIndex = 0;
                    const int at = type == 3 ? positionOf(getPcInputNameList(), code) : positionOf(listOfType(type), code);
                    if (at >= 0) templateIndex = at;
                }
                ImGui::EndChild();
            }
            // One popup serves all rows, so it is drawn outside the loop. A false result means it
            // has closed, and the row is forgotten.
            if (reassignKeyId >= 0 && !drawKeySettingsPopup()) reassignKeyId = -1;
            ImGui::EndChild();
        }
        ImGui::Separator();
        if (ImGui::Button(tr("Reset to Default"))) copyRowsFrom(getInitInputMappingList());
        ImGui::SameLine(320);
        if (ImGui::Button(tr("OK"))) {
            ok = true;
            saveConfig();
        }
        ImGui::SameLine();
        if (ImGui::Button(tr("Cancel"))) {
            cancel = true;
            copyRowsFrom(getOpenInputMappingList());
        }
    }
    ImGui::End();
    if (ok || cancel) operationSettingsOpen = false;
}

// In each call the radio buttons set the mode, a template or a press sets pendingInputCode, its
// name is worked out from it, and OK writes the code to the row. The result tells the caller
// whether to keep the row for the next frame.
bool DebugManager::drawKeySettingsPopup() {
    if (!keySettingsOpen) return false;
    const int type = getKeySettingsDeviceType();
    static const char* const popupNames[] = {"Custom1 Controller", "Custom2 Controller", "Direct Input",
                                             "Keyboard & Mouse"};
    // Requested on each draw while keySettingsOpen holds, with the type as index 0 to 3. The title
    // bar's close button clears keySettingsOpen and makes BeginPopupModal return false, in which
    // case EndPopup must not be called.
    ImGui::OpenPopup(popupNames[type]);
    // Its width follows what it shows: the name of a key pressed after it opened is wider than the prompt.
    if (!ImGui::BeginPopupModal(popupNames[type], &keySettingsOpen, ImGuiWindowFlags_AlwaysAutoResize))
        return keySettingsOpen;

    const NameList templates = type == 3 ? reservedPcInputs() : listOfType(type);
    ImGui::Text("%s", tr("Key settings"));
    // Switching to mode 0 takes over the template the combo already shows, without waiting for a
    // new pick; an index outside the list gives -1.
    if (ImGui::RadioButton(tr("Select a template"), &keySettingsMode, 0)) {
        pendingInputCode =
            templateIndex >= 0 && templateIndex < static_cast<int>(templates.size()) ? templates[templateIndex].second : -1;
        hasPendingName = false;
    }
    ImGui::SameLine();
    // In the other modes a pick moves templateIndex alone, and its code is taken over on the
    // switch to mode 0.
    if (ImGui::Combo("##template", &templateIndex, [](void* data, int i, const char** out) {
            *out = (*static_cast<const NameList*>(data))[i].first.c_str();
            return true;
        }, const_cast<NameList*>(&templates), static_cast<int>(templates.size()))) {
        if (keySettingsMode == 0 && templateIndex >= 0 && templateIndex < static_cast<int>(templates.size()))
            pendingInputCode = templates[templateIndex].second;
    }
    // Mode 1 starts without a code, so a template chosen earlier does not pass for a pressed
    // input.
    if (ImGui::RadioButton(type <= 1 ? tr("Controller input") : tr("Key input"), &keySettingsMode, 1))
        pendingInputCode = -1;
    hasPendingName = false;
    ImGui::SameLine();

    if (keySettingsMode == 1) readPressedInput(type);
    if (pendingInputCode >= 0) {
        if (type == 3) {
            pendingInputName = InputController::getKeyCodeNamePc(pendingInputCode);
            hasPendingName = true;
        } else {
            pendingInputName = nameOfCode(listOfType(type), pendingInputCode);
            hasPendingName = !pendingInputName.empty();
            // Type 1 drops a code its list cannot name, so OK cannot store it. Types 0 and 2 keep
            // such a code even though the prompt is shown.
            if (!hasPendingName && type == 1) pendingInputCode = -1;
        }
    }
    if (pendingInputCode >= 0 && keySettingsMode != 0 && hasPendingName) {
        if (ImGui::Button((pendingInputName + "##pending").c_str(), ImVec2(200, 18))) clearPending();
    } else {
        ImGui::Button(type <= 1 ? tr("Press a controller button...") : tr("Press a key..."));
    }
    if (ImGui::RadioButton(tr("None"), &keySettingsMode, 2)) clearPending();
    ImGui::TextColored(ImVec4(1, 0, 0, 1), "%s", type == 3 ? tr("Press a key to reassign") : tr("Click to reassign"));
    ImGui::Separator();
    bool done = false;
    if (ImGui::Button(tr("OK"))) {
        done = true;
        data::InputMappingData* mapping = currentMapping();
        // Only the row's id was kept since the click, so the row is looked up again. If it is
        // gone, nothing is written and the popup still closes.
        auto* row = mapping ? dynamic_cast<data::InputMapping*>(mapping->getInputMappingList()->objectForKey(static_cast<intptr_t>(reassignKeyId)))
                            : nullptr;
        if (row) {
            // The same key's inputs for other devices stay as they are. The change is in memory
            // until the window's OK calls saveConfig.
            if (type == 0) row->setCustom1Input(pendingInputCode);
            if (type == 1) row->setCustom2Input(pendingInputCode);
            if (type == 2) row->setDiInput(pendingInputCode);
            if (type == 3) row->setPcInput(pendingInputCode);
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(tr("Cancel"))) done = true;
    // Has to follow the write to the row, since clearPending wipes the code. If keySettingsOpen
    // stayed true, the next draw would open the popup again.
    if (done) {
        clearPending();
        keySettingsOpen = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return keySettingsOpen;
}

// With nothing pressed, pendingInputCode is left alone, so a short press stays shown after the
// release.
void DebugManager::readPressedInput(int type) {
    InputManager* input = InputManager::_inputManager;
    if (!input) return;
    if (type <= 2) {
        const int slot = getDeviceSlotOfEntry(inputDeviceIndex);
        InputGamepadData* pad = slot >= 0 && input->getInputDataRaw() ? input->getInputDataRaw()->getGamepad(slot) : nullptr;
        if (!pad || !pad->getInputList()) return;
        cocos2d::DictElement* element = nullptr;
        int found = -1;
        CCDICT_FOREACH(pad->getInputList(), element) {
            auto* record = dynamic_cast<InputRecord*>(element->getObject());
            const int code = static_cast<int>(element->getIntKey());
            // With several inputs held at once, the first in the dictionary's order wins and the
            // rest are passed over.
            if (found >= 0 || !record || !(record->getTrigger() || record->getPress())) continue;
            // The sticks' axes themselves are not inputs one can assign a key to on the known pads.
            if (type == 0 && code >= 18 && code <= 21) continue;
            // The excluded codes differ by type: 21 is skipped for type 0 but accepted for type 1,
            // and 23 the other way round. Type 2 excludes none.
            if (type == 1 && (code == 18 || code == 19 || code == 20 || code == 23)) continue;
            found = code;
        }
        if (found >= 0) pendingInputCode = found;
        return;
    }
    InputController* controller = input->getController(0);
    InputKeyboardData* keyboard = controller ? controller->getInputKeyboardData() : nullptr;
    if (!keyboard || !keyboard->getInputList()) return;
    cocos2d::DictElement* element = nullptr;
    int found = -1;
    CCDICT_FOREACH(keyboard->getInputList(), element) {
        auto* record = dynamic_cast<InputKeyboardData::InputData*>(element->getObject());
        // The key code, not the character it typed: a character's number is another key's code.
        if (found >= 0 || !record || !record->getPress() || record->keyCode <= 0) continue;
        found = InputKeyboardData::upperKeyCode(record->keyCode);
    }
    // The stored PC input id is the key code plus 32, so 65 becomes 97. getKeyCodeNamePc is given
    // the shifted value, so both must use the same offset.
    if (found > 0) pendingInputCode = found + 32;
}

} // namespace rimo
