// The real program on an X server of its own, which the test then shuts down: the window's display
// connection is gone, and the player must end cleanly (exit status 1, no crash) with its action log whole.
#include <gtest/gtest.h>

#include <string>

#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace display_loss_program_test {

using rimo::test::kPatience;
using rimo::test::waitFor;

TEST(DisplayLossProgramGLTest, LostDisplayEndsThePlayerCleanlyEvenWithAHugeTitle) {
    TempFolder dir{"display-loss"};
    rimo::test::PlayerProgram program(dir.path(), "800x600");
    const std::string sample =
        TempFolder::read(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json");
    const std::string title = "\"Rimo Sample\"";
    std::string huge = sample;
    huge.replace(huge.find(title), title.size(), "\"" + std::string(16 << 20, 'T') + "\"");
    TempFolder::write(dir / "sample/data/project.json", sample);
    TempFolder::write(dir / "huge/data/project.json", huge);

    const struct {
        const char* project;
        const char* titleLine; // nullptr: none
    } cases[] = {
        {"sample", nullptr},
        {"huge", "] The game title is 16777216 bytes long; the window shows its first 1024.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        std::string why;
        ASSERT_TRUE(program.startServer(&why)) << why;
        const std::string display = program.display();
        program.start(std::string(c.project) + "/data/project.json");
        // The header's last section is written once the window is up.
        ASSERT_TRUE(waitFor(kPatience, [&] {
            return program.read("action_log.txt").find("# Language:") != std::string::npos;
        })) << program.read("err.txt");
        program.endServer();
        ASSERT_TRUE(waitFor(kPatience, [&] { return !program.exitStatus().empty(); }));

        EXPECT_EQ(program.exitStatus(), "1\n") << program.read("err.txt");
        EXPECT_NE(program.read("err.txt").find("rimo-player: the connection to the display :" + display +
                                               " was lost\n"),
                  std::string::npos)
            << program.read("err.txt");
        const std::string log = program.read("action_log.txt");
        const std::string last = "] The connection to the display :" + display + " was lost; the player ends.\n";
        ASSERT_GE(log.size(), last.size());
        EXPECT_EQ(log.substr(log.size() - last.size()), last) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
        if (c.titleLine) {
            EXPECT_NE(log.find(c.titleLine), std::string::npos);
        }
    }
}

} // namespace display_loss_program_test
