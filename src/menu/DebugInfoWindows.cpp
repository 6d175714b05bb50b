/*
 * Shows and edits switches and variables of live play data in two ImGui windows, one for a single
 * object and one for the common records of the game. While a window is open, its draw call runs
 * one cycle: readValues copies the records into plain bool and double arrays, drawValues lets
 * ImGui edit those arrays in place, and the result is written back to records that aren't
 * read-only. Row i of an array belongs to the i-th key of the matching dictionary, so keys and
 * arrays must come from the same state of the play data. After the write-back, adjustData and the
 * game manager carry the values on.
 */
#include "menu/DebugInfoWindows.h"
#include "menu/DebugMenuAccess.h"

#include <imgui.h>

#include <vector>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "imgui/CCIMGUI.h"
#include "object/Object.h"

namespace rimo {

namespace {

using menu::tr;

// The ids of a dictionary, in its order.
std::vector<int> keysOf(cocos2d::__Dictionary* list) {
    // The keys are copied out so that the loops below can address a row by a plain index. A null
    // list gives no keys and so no rows.
    std::vector<int> ids;
    if (!list) return ids;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) { ids.push_back(static_cast<int>(element->getIntKey())); }
    return ids;
}

const char* definitionName(data::PlaySwitchData* record) {
    return record && record->getSwitchData() ? record->getSwitchData()->getName() : "";
}

const char* definitionName(data::PlayVariableData* record) {
    return record && record->getVariableData() ? record->getVariableData()->getName() : "";
}

// The checkboxes and number inputs of a set of switches and variables; the arrays are edited in place.
template <typename SwitchAt, typename VariableAt>
void drawValues(bool* switches, int switchCount, double* variables, int variableCount, double fastStep,
                SwitchAt switchAt, VariableAt variableAt) {
    ImGui::Text("%s", tr("Switch"));
    ImGui::BeginChild("##Switch", ImVec2(0, 160), true);
    for (int i = 0; i < switchCount; ++i) {
        // ImGui derives a widget's id from its label, and two records can have the same name or
        // none. The pushed row index keeps their checkboxes apart.
        ImGui::PushID(i);
        ImGui::Checkbox(definitionName(switchAt(i)), &switches[i]);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::Text("%s", tr("Variable"));
    ImGui::BeginChild("##Variable", ImVec2(0, 180), true);
    for (int i = 0; i < variableCount; ++i) {
        ImGui::PushID(i);
        // The buttons step by 1.0, or by fastStep while Ctrl is held; the value is shown with two
        // decimals.
        ImGui::InputDouble(definitionName(variableAt(i)), &variables[i], 1.0, fastStep, 2);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

} // namespace

std::string debugObjectName(Object* object) {
    if (!object) return "";
    if (data::ScenePartObjectData* part = object->getScenePartObjectData()) return part->getName();
    return object->getObjectData() ? object->getObjectData()->getName() : "";
}

// ---- one object

DebugObjectInfoWindow* DebugObjectInfoWindow::create(Object* object, const cocos2d::Vec2& position) {
    // The new window is autoreleased: a caller that wants it beyond the current pool must retain
    // it, as adding it to an array does.
    auto* window = new DebugObjectInfoWindow();
    if (window->init(object, position)) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

DebugObjectInfoWindow::~DebugObjectInfoWindow() = default;

bool DebugObjectInfoWindow::init(Object* object, const cocos2d::Vec2& position) {
    setObject(object);
    setOpen(true);
    setPosition(position);
    readValues();
    return true;
}

// Refreshes the arrays from the object's records. Without an object or play data both key lists
// are empty, the counts drop to 0 and the loops below don't run, so the null play pointer isn't
// used.
void DebugObjectInfoWindow::readValues() {
    data::PlayObjectData* play = getObject() ? getObject()->getPlayObjectData() : nullptr;
    const std::vector<int> switches = keysOf(play ? play->getSwitchList() : nullptr);
    const std::vector<int> variables = keysOf(play ? play->getVariableList() : nullptr);
    // The array is replaced only when the number of records changes. On the first call with 3
    // switches, 3 differs from the initial 0 and an array of 3 false values is made; later calls
    // reuse it.
    if (static_cast<int>(switches.size()) != _switchCount) {
        _switchCount = static_cast<int>(switches.size());
        switchValues.reset(new bool[_switchCount]());
    }
    if (static_cast<int>(variables.size()) != _variableCount) {
        _variableCount = static_cast<int>(variables.size());
        variableValues.reset(new double[_variableCount]());
    }
    for (int i = 0; i < _switchCount; ++i) {
        data::PlaySwitchData* record = play->getSwitchData(switches[i]);
        // A key without a usable record still takes up its row, as false here and as 0.0 for a
        // variable, so the rows after it keep their index.
        switchValues[i] = record && record->getValue();
    }
    for (int i = 0; i < _variableCount; ++i) {
        data::PlayVariableData* record = play->getVariableData(variables[i]);
        variableValues[i] = record ? record->getValue() : 0.0;
    }
}

void DebugObjectInfoWindow::draw() {
    Object* object = getObject();
    if (!getOpen() || !object || !object->getPlayObjectData()) return;
    // Must run before the widgets: it takes up what the game changed since the last frame, so that
    // a difference found after drawing is an edit made by the user.
    readValues();
    data::PlayObjectData* play = object->getPlayObjectData();
    // Taken from the same dictionaries readValues has just read, so switches[i] is the key of
    // switchValues[i].
    const std::vector<int> switches = keysOf(play->getSwitchList());
    const std::vector<int> variables = keysOf(play->getVariableList());

    // ImGui hides the text from "##" on but counts it for the window's id. The object's address in
    // it gives two objects of the same name separate windows.
    const std::string title = debugObjectName(object) + "##object" + std::to_string(reinterpret_cast<uintptr_t>(object));
    // A zero position stands for "not placed yet" and leaves the choice to ImGui. The place the
    // window gets is stored below and asked for in the following frames.
    if (getPosition() != cocos2d::Vec2::ZERO) ImGui::SetNextWindowPos(ImVec2(getPosition().x, getPosition().y));
    ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_Appearing);
    bool open = true;
    if (ImGui::Begin(title.c_str(), &open)) {
        const ImVec2 at = ImGui::GetWindowPos();
        if (at.x != getPosition().x || at.y != getPosition().y) setPosition(cocos2d::Vec2(at.x, at.y));
        if (ObjectAction* action = object->getCurrentObjectAction()) {
            data::ObjectActionData* actionData = action->getObjectActionData();
            ImGui::Text(tr("Action Name: %s"), actionData ? actionData->getName() : "");
        }
        const cocos2d::Vec2 position = object->getDispPosition();
        ImGui::Text(tr("Position: (%4.2f, %4.2f)"), position.x, position.y);
        // The instance id is an ordinary variable of the object under a reserved id; 0 is shown
        // when the object has none.
        data::PlayVariableData* instance = play->getVariableData(data::InstanceIDId);
        ImGui::Text(tr("Instance ID: %d"), instance ? static_cast<int>(instance->getValue()) : 0);
        ImGui::Separator();
        drawValues(switchValues.get(), _switchCount, variableValues.get(), _variableCount, 1.0,
                   [&](int i) { return play->getSwitchData(switches[i]); },
                   [&](int i) { return play->getVariableData(variables[i]); });
        ImGui::Separator();
        if (ImGui::Button(tr("Close"))) open = false;
    }
    // ImGui wants End for each Begin, also when Begin returns false for a collapsed window.
    ImGui::End();
    // The title bar's cross and the Close button both end here. Edits of the same frame are still
    // written below.
    if (!open) setOpen(false);

    bool changed = false;
    for (int i = 0; i < _switchCount; ++i) {
        data::PlaySwitchData* record = play->getSwitchData(switches[i]);
        // The checkbox of a read-only record can be clicked, but the click reaches just the array
        // and is gone at the next readValues.
        if (record && !record->getReadOnly() && record->getValue() != switchValues[i]) {
            record->setValue(switchValues[i]);
            changed = true;
        }
    }
    for (int i = 0; i < _variableCount; ++i) {
        data::PlayVariableData* record = play->getVariableData(variables[i]);
        if (record && !record->getReadOnly() && record->getValue() != variableValues[i]) {
            record->setValue(variableValues[i]);
            changed = true;
        }
    }
    // The follow-up work is done once for all edited rows, and not at all in a frame without
    // edits.
    if (changed) {
        play->adjustData();
        if (GameManager* manager = GameManager::peekInstance()) manager->updateObjectVariableAndSwitch();
    }
}

// ---- common switches and variables

DebugResourcesCommonWindow* DebugResourcesCommonWindow::create() {
    auto* window = new DebugResourcesCommonWindow();
    if (window->init()) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

DebugResourcesCommonWindow::~DebugResourcesCommonWindow() = default;

bool DebugResourcesCommonWindow::init() {
    readValues();
    return true;
}

// Works like the object window's readValues, but takes the records straight from the dictionaries.
// The cast gives null for an entry of another type, which then reads as false or 0.0.
void DebugResourcesCommonWindow::readValues() {
    data::PlayData* play = GameManager::peekInstance() ? GameManager::peekInstance()->getPlayData() : nullptr;
    const std::vector<int> switches = keysOf(play ? play->getCommonSwitchList() : nullptr);
    const std::vector<int> variables = keysOf(play ? play->getCommonVariableList() : nullptr);
    if (static_cast<int>(switches.size()) != _switchCount) {
        _switchCount = static_cast<int>(switches.size());
        switchValues.reset(new bool[_switchCount]());
    }
    if (static_cast<int>(variables.size()) != _variableCount) {
        _variableCount = static_cast<int>(variables.size());
        variableValues.reset(new double[_variableCount]());
    }
    for (int i = 0; i < _switchCount; ++i) {
        auto* record = dynamic_cast<data::PlaySwitchData*>(play->getCommonSwitchList()->objectForKey(switches[i]));
        switchValues[i] = record && record->getValue();
    }
    for (int i = 0; i < _variableCount; ++i) {
        auto* record = dynamic_cast<data::PlayVariableData*>(play->getCommonVariableList()->objectForKey(variables[i]));
        variableValues[i] = record ? record->getValue() : 0.0;
    }
}

void DebugResourcesCommonWindow::draw() {
    if (!getOpen()) return;
    data::PlayData* play = GameManager::peekInstance() ? GameManager::peekInstance()->getPlayData() : nullptr;
    // Leaves before Begin, so no ImGui window is left half made when no game data is loaded.
    if (!play) return;
    readValues();
    const std::vector<int> switches = keysOf(play->getCommonSwitchList());
    const std::vector<int> variables = keysOf(play->getCommonVariableList());
    auto switchAt = [&](int i) {
        return dynamic_cast<data::PlaySwitchData*>(play->getCommonSwitchList()->objectForKey(switches[i]));
    };
    auto variableAt = [&](int i) {
        return dynamic_cast<data::PlayVariableData*>(play->getCommonVariableList()->objectForKey(variables[i]));
    };
    ImGui::SetNextWindowSize(ImVec2(480, 0), ImGuiCond_Appearing);
    bool open = true;
    if (ImGui::Begin(tr("Data of Common Variables and Switches"), &open)) {
        drawValues(switchValues.get(), _switchCount, variableValues.get(), _variableCount, 0.0, switchAt,
                   variableAt);
    }
    ImGui::End();
    if (!open) setOpen(false);
    // There is no comparison here: while the window is open, all writable records get their array
    // value back in each draw. Rows the user didn't touch hold what readValues fetched at the
    // start of the same call.
    for (int i = 0; i < _switchCount; ++i) {
        data::PlaySwitchData* record = switchAt(i);
        if (record && !record->getReadOnly()) record->setValue(switchValues[i]);
    }
    for (int i = 0; i < _variableCount; ++i) {
        data::PlayVariableData* record = variableAt(i);
        if (record && !record->getReadOnly()) record->setValue(variableValues[i]);
    }
    play->adjustData();
    if (GameManager* manager = GameManager::peekInstance()) manager->updateObjectVariableAndSwitch();
}

} // namespace rimo
