/*
 * Collects numbered log lines for a window; addLog formats its arguments and passes the text to
 * addText, which stores it.
 */
#include "menu/DebugExecuteLogWindow.h"

#include <cstdarg>
#include <cstdio>

#include "base/Boxes.h"

namespace rimo {

namespace {
// Shared by all windows and not reset by clear(), so numbers keep rising.
int s_lineCounter = 0;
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
    // Longer text is cut to kMaxText characters, always with a terminator.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    addText(console, text);
}

void DebugExecuteLogWindow::addText(DebugExecuteLogWindow* console, const std::string& text) {
    // Without a window the text is dropped and uses up no number.
    if (!console || !console->getLines()) return;
    ++s_lineCounter;
    char number[16];
    // Pads to four digits: 7 gives "0007 ", while 12345 keeps all five.
    snprintf(number, sizeof number, "%04d ", s_lineCounter);
    auto* lines = console->getLines();
    if (lines->count() > kKeepLines) lines->removeObjectAtIndex(0);
    lines->addObject(cocos2d::__String::create(number + text.substr(0, kMaxText)));
}

void DebugExecuteLogWindow::clear() {
    if (getLines()) getLines()->removeAllObjects();
}

// The window itself is drawn by the settings and debug menu's ImGui layer.
void DebugExecuteLogWindow::draw(bool* open) {
    (void)open;
}

} // namespace rimo
