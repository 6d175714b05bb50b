#include "menu/DebugExecuteLogWindow.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "base/Boxes.h"

namespace rimo {

namespace {
int s_lineCounter = 0;
int s_lastShownCount = 0;
} // namespace

DebugExecuteLogWindow* DebugExecuteLogWindow::create() {
    auto* console = new DebugExecuteLogWindow();
    if (console->init()) {
        console->autorelease();
        return console;
    }
    delete console;
    return nullptr;
}

bool DebugExecuteLogWindow::init() {
    setLines(cocos2d::__Array::create());
    return true;
}

void DebugExecuteLogWindow::addLog(DebugExecuteLogWindow* console, const char* format, ...) {
    char text[kMaxText + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    addText(console, text);
}

void DebugExecuteLogWindow::addText(DebugExecuteLogWindow* console, const std::string& text) {
    if (!console || !console->getLines()) return;
    ++s_lineCounter;
    char number[16];
    snprintf(number, sizeof number, "%04d ", s_lineCounter);
    auto* lines = console->getLines();
    if (lines->count() > kKeepLines) lines->removeObjectAtIndex(0);
    lines->addObject(cocos2d::__String::create(number + text.substr(0, kMaxText)));
}

void DebugExecuteLogWindow::clear() {
    if (getLines()) getLines()->removeAllObjects();
}

void DebugExecuteLogWindow::draw(bool* open) {
    ImGui::SetNextWindowSize(ImVec2(420, 200), ImGuiCond_Appearing);
    if (!ImGui::Begin("Action Log Console", open)) {
        ImGui::End();
        return;
    }
    if (ImGui::Button("Clear")) clear();
    ImGui::SameLine();
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 10.0f);
    ImGui::InputText("##filter", _filter, sizeof _filter);
    ImGui::PopItemWidth();
    ImGui::Separator();
    ImGui::BeginChild("scrolling", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    int shown = 0;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getLines(), item) {
        const char* line = static_cast<cocos2d::__String*>(item)->getCString();
        if (_filter[0] && !std::strstr(line, _filter)) continue;
        ImGui::TextUnformatted(line); // a '%' in a line is shown as it is
        ++shown;
    }
    if (shown != s_lastShownCount) {
        // The end of the shown lines comes to the middle of the region.
        ImGui::SetScrollFromPosY(ImGui::GetCursorScreenPos().y - ImGui::GetWindowPos().y, 0.5f);
        s_lastShownCount = shown;
    }
    _shownCount = shown;
    ImGui::EndChild();
    ImGui::End();
}

} // namespace rimo
