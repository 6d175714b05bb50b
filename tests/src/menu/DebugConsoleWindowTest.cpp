/*
 * Draws the console window in an ImGui context with no renderer behind it and compares the number
 * of lines shown as the filter text changes.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstring>

#include "menu/DebugExecuteLogWindow.h"

// The console window shows the lines containing the filter text (all of them with an empty filter).
TEST(DebugConsoleWindow, TheFilterShowsOnlyMatchingLines) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither loads nor saves window settings, so runs leave nothing
    // behind.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Fetching the pixels builds the font atlas, which must exist before NewFrame; the pixels
    // themselves go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    auto* console = rimo::DebugExecuteLogWindow::create();
    console->retain();
    rimo::DebugExecuteLogWindow::addText(console, "Runtime error in plugins/init.js");
    rimo::DebugExecuteLogWindow::addLog(console, "[%s->%s]:%s", "Player", "Walk", "Wait");
    // The match here is at the end of the text, not its start.
    rimo::DebugExecuteLogWindow::addText(console, "100% Runtime");
    auto shown = [&] {
        bool open = true;
        ImGui::NewFrame();
        console->draw(&open);
        ImGui::Render();
        return console->getShownCount();
    };
    EXPECT_EQ(shown(), 3);
    std::strcpy(console->getFilter(), "Runtime");
    EXPECT_EQ(shown(), 2);
    std::strcpy(console->getFilter(), "runtime"); // case matters
    EXPECT_EQ(shown(), 0);
    console->release();
    ImGui::DestroyContext();
}
