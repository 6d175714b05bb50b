// The action-log console: numbered lines collected while the game runs (script errors, Rimo.log output,
// runtime errors of the scripts of commands, conditions, tiles and plugins, one line per executed action
// command), kept in memory and shown in a filterable window of the settings and debug menu.
//
// Lines read "%04d %s": a process-wide counter (never reset, not even by Clear) and the text. The console
// keeps the newest 1001 lines: a line that arrives while it holds more than 1000 drops the oldest first.
// Texts longer than 1023 characters are cut. The lines are collected whether or not the window shows.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"

namespace rimo {

class DebugExecuteLogWindow : public cocos2d::Ref {
public:
    static constexpr int kMaxText = 1023;
    static constexpr int kKeepLines = 1000; // more than this: the oldest goes before the next is added
    static constexpr int kFilterSize = 64;

    static DebugExecuteLogWindow* create();
    ~DebugExecuteLogWindow() override = default;
    virtual bool init();

    // The one way to add a line. A null console takes nothing.
    static void addLog(DebugExecuteLogWindow* console, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Adds text as it is (it is not formatted again: a '%' stays a '%').
    static void addText(DebugExecuteLogWindow* console, const std::string& text);

    // The window "Action Log Console"; drawn by the menu while its open flag is set.
    void draw(bool* open);

    // Removes every line; the numbering goes on.
    void clear();
    char* getFilter() { return _filter; }

    RIMO_PROPERTY(cocos2d::__Array*, lines, Lines)

private:
    char _filter[kFilterSize] = {};
};

} // namespace rimo
