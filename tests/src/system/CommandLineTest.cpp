#include <gtest/gtest.h>

#include "system/CommandLine.h"

namespace {

TEST(CommandLine, FirstArgumentAfterTheProgramIsTheProjectFileAsGiven) {
    struct Case {
        std::vector<const char*> argv;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "/opt/game/data/project.json"},
        {{"rimo-player"}, "/opt/game/data/project.json"},
        {{"rimo-player", "../my game/data/project.json"}, "../my game/data/project.json"},
        {{"rimo-player", "a.json", "ja_JP", "3"}, "a.json"}, // later arguments have no effect
        {{"rimo-player", ""}, ""},
    };
    for (const Case& c : cases) {
        rimo::CommandLine::set(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(rimo::CommandLine::projectFilePath("/opt/game/data/project.json"), c.expected);
    }
    rimo::CommandLine::set(0, nullptr);
}

} // namespace
