#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "imgui/CCIMGUI.h"

namespace {

struct Frame {
    Frame() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(640, 480);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Frame() { ImGui::DestroyContext(); }
    template <typename F> void run(F draw) {
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }
};

} // namespace

// Callbacks run in name order, a name replaces its callback, and a removed one no longer runs.
TEST(CCIMGUI, RunsNamedCallbacksInNameOrder) {
    auto* hub = cocos2d::CCIMGUI::getInstance();
    std::string order;
    hub->addImGUI([&] { order += "b"; }, "test-b");
    hub->addImGUI([&] { order += "x"; }, "test-a");
    hub->addImGUI([&] { order += "a"; }, "test-a");
    hub->drawCallbacks();
    EXPECT_EQ(order, "ab");
    hub->removeImGUI("test-a");
    hub->removeImGUI("test-b");
    order.clear();
    hub->drawCallbacks();
    EXPECT_EQ(order, "");
}

// A forced close shuts the open modal popup: its next BeginPopupModal is false until it is opened again.
TEST(CCIMGUI, ForcedClosePopupClosesTheOpenModal) {
    Frame frame;
    bool shown = false;
    frame.run([&] {
        ImGui::OpenPopup("modal");
        shown = ImGui::BeginPopupModal("modal");
        if (shown) ImGui::EndPopup();
    });
    ASSERT_TRUE(shown);
    frame.run([&] {
        ImGui::ForcedClosePopup();
        shown = ImGui::BeginPopupModal("modal");
        if (shown) ImGui::EndPopup();
    });
    EXPECT_FALSE(shown);
}
