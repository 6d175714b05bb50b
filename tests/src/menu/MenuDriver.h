// Drives the settings menu headless: an ImGui context with a display size and the menu's font atlas, no
// window. Frames run DebugManager::draw; clicks go through ImGui's mouse input at the place where the
// wanted item is found (the item that the mouse hovers there has the wanted id).
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "menu/DebugManager.h"

class MenuDriver {
public:
    MenuDriver() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
    }
    ~MenuDriver() { ImGui::DestroyContext(); }

    static rimo::DebugManager* menu() { return rimo::DebugManager::getInstance(); }

    void frame() {
        ImGuiIO& io = ImGui::GetIO();
        if (!io.Fonts->IsBuilt()) {
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        }
        ImGui::NewFrame();
        menu()->draw();
        ImGui::Render();
    }

    static ImGuiWindow* window(const std::string& name) { return ImGui::FindWindowByName(name.c_str()); }
    // A child region of a window, by the name given to BeginChild.
    static ImGuiWindow* child(ImGuiWindow* parent, const std::string& name) {
        if (!parent) return nullptr;
        const ImGuiID id = parent->GetID(name.c_str());
        char full[512];
        ImFormatString(full, sizeof full, "%s/%s_%08X", parent->Name, name.c_str(), id);
        return ImGui::FindWindowByName(full);
    }
    // Scrolls a region so that a child region inside it is in view.
    void scrollTo(ImGuiWindow* region, ImGuiWindow* inside) {
        if (!region || !inside) return;
        ImGui::SetScrollY(region, region->Scroll.y + (inside->Pos.y - region->Pos.y) - 20);
        frame();
        frame();
    }
    static ImGuiID idOf(ImGuiWindow* in, const std::string& label) { return in ? in->GetID(label.c_str()) : 0; }

    // Moves the mouse over the window until the item with the id is hovered; false when it isn't found.
    bool hover(ImGuiWindow* in, ImGuiID id, ImVec2* at = nullptr) {
        if (!in || !id) return false;
        const ImRect r = in->Rect();
        ImGuiIO& io = ImGui::GetIO();
        for (float y = r.Min.y + 2; y < r.Max.y; y += 5) {
            for (float x = r.Min.x + 2; x < r.Max.x; x += 6) {
                io.MousePos = ImVec2(x, y);
                frame();
                if (ImGui::GetCurrentContext()->HoveredId == id) {
                    if (at) *at = io.MousePos;
                    return true;
                }
            }
        }
        return false;
    }
    // Presses and releases the left button where the item is.
    bool click(ImGuiWindow* in, const std::string& label) { return clickId(in, idOf(in, label)); }
    bool clickId(ImGuiWindow* in, ImGuiID id) {
        if (!hover(in, id)) return false;
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        return true;
    }
    // An item's extent, to the pixel, along the row where the mouse finds it; false when it isn't found.
    bool extent(ImGuiWindow* in, const std::string& label, float* left, float* right, float* y) {
        const ImGuiID id = idOf(in, label);
        ImVec2 at;
        if (!hover(in, id, &at)) return false;
        ImGuiIO& io = ImGui::GetIO();
        *left = *right = at.x;
        *y = at.y;
        for (io.MousePos = ImVec2(*left - 1, at.y), frame(); ImGui::GetCurrentContext()->HoveredId == id;
             io.MousePos.x -= 1, frame())
            *left = io.MousePos.x;
        for (io.MousePos = ImVec2(*right + 1, at.y), frame(); ImGui::GetCurrentContext()->HoveredId == id;
             io.MousePos.x += 1, frame())
            *right = io.MousePos.x;
        return true;
    }
    // Clicks a slider at the fraction of its width (0 left, 1 right).
    bool setSlider(ImGuiWindow* in, const std::string& label, float fraction) {
        float left = 0, right = 0, y = 0;
        if (!extent(in, label, &left, &right, &y)) return false;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(left + (right - left) * fraction, y);
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        return true;
    }
};
