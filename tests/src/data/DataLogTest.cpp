/*
 * Sends formatted lines through the data log to a capturing sink and compares the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataLog.h"

namespace {

TEST(DataLog, LinesOfAnyLengthReachTheSinkWhole) {
    std::vector<std::string> lines;
    rimo::data::setLogSink([&](const char* line) { lines.emplace_back(line); });
    const std::string longName(5000, 'n');
    rimo::data::logLine("Can't decipher \"%s\" (%s); it is read as stored.", longName.c_str(), "a reason");
    rimo::data::logLine("short %d", 7);
    // The sink refers to the local lines, so it must be removed before the test returns.
    rimo::data::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Can't decipher \"" + longName + "\" (a reason); it is read as stored.");
    EXPECT_EQ(lines[1], "short 7");
}

} // namespace
