/*
 * Hands argument lists of several lengths to rimo::CommandLine and checks whether the project file
 * path comes from the list or from the default passed in.
 */
#include <gtest/gtest.h>

#include "system/CommandLine.h"

namespace {

TEST(CommandLine, ProjectFileIsTheOnlyArgumentOrTheSecondOfMore) {
    struct Case {
        std::vector<const char*> argv;
        const char* expected;
    };
    // An empty argument still counts as given and yields an empty path; the default is for lists
    // of zero or one entry.
    const Case cases[] = {
        {{}, "/opt/game/data/project.json"},
        {{"rimo-player"}, "/opt/game/data/project.json"},
        {{"rimo-player", "../my game/data/project.json"}, "../my game/data/project.json"},
        {{"rimo-player", ""}, ""},
        // The authoring tool's form: an int, the project file, the locale, an int.
        {{"rimo-player", "0", "/games/a/data/project.json", "ja_JP", "1"}, "/games/a/data/project.json"},
        {{"rimo-player", "0", "a.json", "en_US"}, "a.json"},
        {{"rimo-player", "0", "a.json"}, "a.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size());
        rimo::CommandLine::set(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(rimo::CommandLine::projectFilePath("/opt/game/data/project.json"), c.expected);
    }
    // The arguments outlive the call that set them, so they are emptied for later tests.
    rimo::CommandLine::set(0, nullptr);
}

} // namespace
