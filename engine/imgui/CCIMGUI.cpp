/*
 * Stores draw callbacks by name in one shared instance and runs them in a single pass, and adds
 * two helpers to the ImGui namespace.
 */
#include "imgui/CCIMGUI.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <vector>

NS_CC_BEGIN

CCIMGUI* CCIMGUI::getInstance() {
    static CCIMGUI instance;
    return &instance;
}

void CCIMGUI::addImGUI(std::function<void()> callback, const std::string& name) {
    _callbacks[name] = std::move(callback);
}

void CCIMGUI::removeImGUI(const std::string& name) {
    _callbacks.erase(name);
}

void CCIMGUI::drawCallbacks() {
    // A copy: a callback that adds or removes callbacks doesn't disturb this walk.
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(_callbacks.size());
    // Because of the copy, a callback removed during this pass still runs in it.
    for (const auto& entry : _callbacks) callbacks.push_back(entry.second);
    for (const auto& callback : callbacks) {
        // Calling an empty std::function would throw.
        if (callback) callback();
    }
}

NS_CC_END

namespace ImGui {

void ForcedClosePopup() {
    ImGuiContext* context = GetCurrentContext();
    if (!context || context->OpenPopupStack.Size == 0) return;
    // Level 0 keeps no popup open; false leaves the focus where it is.
    ClosePopupToLevel(0, false);
}

bool InputDouble(const char* label, double* v, double step, double stepFast, int decimals, int flags) {
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    char format[16];
    // The doubled percent sign prints as one, so 3 decimals give "%.3f". The limits above keep the
    // text within the buffer.
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    return InputDouble(label, v, step, stepFast, format, static_cast<ImGuiInputTextFlags>(flags));
}

} // namespace ImGui
