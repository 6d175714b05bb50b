/*
 * Checks the console's stored lines through their text: how many are kept, how they are numbered
 * and how long text is cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/Boxes.h"
#include "menu/DebugExecuteLogWindow.h"

namespace {

using rimo::DebugExecuteLogWindow;

// An entry that isn't a string gives an empty line, which numberOf then reads as 0.
std::string lineAt(DebugExecuteLogWindow* console, ssize_t index) {
    auto* line = dynamic_cast<cocos2d::__String*>(console->getLines()->getObjectAtIndex(index));
    return line ? line->getCString() : "";
}

// atoi stops at the space after the number, so "0012 text" gives 12.
int numberOf(const std::string& line) { return std::atoi(line.c_str()); }

TEST(DebugExecuteLogWindow, KeepsTheNewest1001LinesNumberedOnAcrossClear) {
    auto* console = DebugExecuteLogWindow::create();
    ASSERT_NE(console, nullptr);
    console->retain();
    DebugExecuteLogWindow::addLog(console, "first %d", 1);
    // The later numbers are checked against this one, so the test doesn't depend on where the
    // count starts.
    const int first = numberOf(lineAt(console, 0));
    for (int i = 0; i < 1001; ++i) DebugExecuteLogWindow::addLog(console, "line %d", i);
    // 1002 lines were added: the first one is gone, the rest stay in order.
    ASSERT_EQ(console->getLines()->count(), 1001);
    EXPECT_EQ(numberOf(lineAt(console, 0)), first + 1);
    EXPECT_EQ(numberOf(lineAt(console, 1000)), first + 1001);

    // Read before clear(), since the line is gone afterwards.
    const int last = numberOf(lineAt(console, 1000));
    console->clear();
    EXPECT_EQ(console->getLines()->count(), 0);
    DebugExecuteLogWindow::addText(console, "after clear");
    EXPECT_EQ(numberOf(lineAt(console, 0)), last + 1);
    console->release();
}

TEST(DebugExecuteLogWindow, LineFormAndLimits) {
    auto* console = DebugExecuteLogWindow::create();
    console->retain();
    DebugExecuteLogWindow::addText(console, "50% done");
    const std::string line = lineAt(console, 0);
    // At least four digits, a space, then the text as given (a percent sign stays).
    char expected[64];
    snprintf(expected, sizeof expected, "%04d 50%% done", numberOf(line));
    EXPECT_EQ(line, expected);

    DebugExecuteLogWindow::addLog(console, "%s", std::string(5000, 'x').c_str());
    const std::string longLine = lineAt(console, 1);
    // Counted from after the first space, so the width of the number doesn't matter: of the 5000
    // characters 1023 are left.
    EXPECT_EQ(longLine.size() - longLine.find(' ') - 1, 1023u);

    DebugExecuteLogWindow::addText(nullptr, "nobody listens"); // no console: nothing happens
    console->release();
}

} // namespace
