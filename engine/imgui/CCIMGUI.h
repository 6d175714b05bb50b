// The engine's ImGui hub: named draw callbacks that run once per rendered frame inside one ImGui frame,
// in name order. The frame itself is opened and rendered by the ImGui layer (ImGuiLayer) through the
// window that owns the ImGui context (IMGUIGLViewImpl).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

class CCIMGUI {
public:
    static CCIMGUI* getInstance();

    // A callback under a name; the same name replaces the earlier callback.
    void addImGUI(std::function<void()> callback, const std::string& name);
    void removeImGUI(const std::string& name);
    bool hasImGUI(const std::string& name) const { return _callbacks.count(name) != 0; }
    // Runs every callback in name order (callbacks may add or remove others; those take effect next frame).
    // Call between ImGui::NewFrame and ImGui::Render.
    void drawCallbacks();

    // The font atlas was changed after the renderer made its texture: the next frame makes it again.
    void markFontAtlasChanged() { _fontAtlasChanged = true; }
    bool takeFontAtlasChanged() {
        const bool changed = _fontAtlasChanged;
        _fontAtlasChanged = false;
        return changed;
    }

private:
    CCIMGUI() = default;
    std::map<std::string, std::function<void()>> _callbacks;
    bool _fontAtlasChanged = false;
};

NS_CC_END

namespace ImGui {

// Closes every open popup at once (the next BeginPopupModal of a closed popup returns false). Call inside
// a frame.
void ForcedClosePopup();

// A number input showing the given count of decimals.
bool InputDouble(const char* label, double* v, double step, double stepFast, int decimals, int flags = 0);

} // namespace ImGui
