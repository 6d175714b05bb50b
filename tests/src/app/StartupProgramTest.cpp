// The real program, started without a usable project or display: it must end cleanly with a clear
// message on stderr and in its action log, and a non-zero exit status, leaving no save folder behind. What
// it writes on stderr is its own: the sound libraries' diagnostics stay quiet on a machine without sound.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "StartLinksProject.h"
#include "TempFolder.h"
#include "resource/ResourceCipher.h"

namespace {

class StartupProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the program in its own folder, so that its action log lands there.
        std::filesystem::copy_file(std::string(RIMO_BINARY_DIR) + "/rimo-player", program());
    }
    std::string program() const { return dir / "rimo-player"; }

    struct Run {
        int exitStatus = -1; // -1: it did not exit normally
        std::string err;
        std::string log;
    };
    // Runs the program from inside the folder, as a user would (no display, OpenAL's log level not set), with
    // the save folder in the folder.
    Run run(const std::string& arguments) {
        const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u ALSOFT_LOGLEVEL XDG_DATA_HOME='" +
                                    dir.path() + "data' ./rimo-player " + arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        Run r;
        if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
        r.err = TempFolder::read(dir / "err.txt");
        r.log = TempFolder::read(dir / "action_log.txt");
        return r;
    }
    TempFolder dir{"startup-program"};
};

TEST_F(StartupProgramTest, WithoutAUsableProjectStartUpEndsWithAMessage) {
    const std::string sample =
        TempFolder::read(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json");
    std::string noScreen = sample;
    noScreen.replace(noScreen.find("\"screenWidth\": 640"), 18, "\"screenWidth\": 0");
    std::string hugeScreen = sample;
    hugeScreen.replace(hugeScreen.find("\"screenWidth\": 640"), 18, "\"screenWidth\": 100000");
    TempFolder::write(dir / "huge/data/project.json", hugeScreen);
    TempFolder::write(dir / "bad/data/project.json", "{\"screenWidth\": 640,");
    TempFolder::write(dir / "noscreen/data/project.json", noScreen);
    TempFolder::write(dir / "sample/data/project.json", sample);
    TempFolder::write(dir / "noflow/data/project.json", "{\"screenWidth\": 640}");
    // The scenes' list made a number (the list itself kept under another name): a project with no scene.
    std::string noScene = sample;
    noScene.replace(noScene.find("\"sceneList\":"), 12, "\"sceneList\": 5, \"unused\":");
    TempFolder::write(dir / "noscene/data/project.json", noScene);
    // The start screen's first link leads to a screen of scene 77, which the project lacks; a second link
    // leads to the title.
    rapidjson::Document lostStart;
    lostStart.Parse(sample.c_str());
    addSecondStartLink(lostStart);
    lostStart["transitionFlow"]["flowLinkList"][0]["screenIdPair"][1] = 4;
    TempFolder::write(dir / "loststart/data/project.json", jsonText(lostStart));
    // The same link waiting for a key: the game starts by the second link, and only a restart would take the
    // first (start-up says so in a line).
    lostStart["transitionFlow"]["flowLinkList"][0]["noInput"] = false;
    lostStart["transitionFlow"]["flowLinkList"][0]["useInput"] = true;
    TempFolder::write(dir / "lostrestart/data/project.json", jsonText(lostStart));
    std::filesystem::create_directories(dir / "folder/data/project.json");
    // Enciphered copies: without "info.json", and with the key of another game.
    std::vector<uint8_t> enciphered;
    ASSERT_TRUE(rimo::ResourceCipher::encipherFile(
        "the game's key", reinterpret_cast<const uint8_t*>(sample.data()), sample.size(), enciphered));
    TempFolder::write(dir / "nokey/data/project.json", enciphered);
    TempFolder::write(dir / "otherkey/data/project.json", enciphered);
    TempFolder::write(dir / "otherkey/data/info.json", rimo::ResourceCipher::makeInfoJson("another key"));

    struct Case {
        const char* arguments;
        const char* path;    // as the messages name it
        const char* message; // after "rimo-player: "
        const char* logLine = nullptr; // a line the log has before the reason
    };
    const Case cases[] = {
        {"", "data/project.json", "can't load the project file data/project.json: the file is missing"},
        {"missing/data/project.json", "missing/data/project.json",
         "can't load the project file missing/data/project.json: the file is missing"},
        {"folder/data/project.json", "folder/data/project.json",
         "can't load the project file folder/data/project.json: it is a folder, not a file"},
        {"noflow/data/project.json", "noflow/data/project.json",
         "can't load the project file noflow/data/project.json: it holds no usable project (the member "
         "\"transitionFlow\" is missing)"},
        {"nokey/data/project.json", "nokey/data/project.json",
         "can't load the project file nokey/data/project.json: the file is enciphered and the key in "
         "\"nokey/data/info.json\" is missing or does not decipher it"},
        {"otherkey/data/project.json", "otherkey/data/project.json",
         "can't load the project file otherkey/data/project.json: the file is enciphered and the key in "
         "\"otherkey/data/info.json\" is missing or does not decipher it"},
        {"bad/data/project.json", "bad/data/project.json",
         "can't load the project file bad/data/project.json: it is not valid JSON"},
        {"noscreen/data/project.json", "noscreen/data/project.json",
         "the project's screen size 0x360 can't be shown"},
        {"huge/data/project.json", "huge/data/project.json",
         "the project's screen size 100000x360 can't be shown"},
        {"noscene/data/project.json", "noscene/data/project.json",
         "can't load the project file noscene/data/project.json: it holds no usable project (no scene of the "
         "project to start at)"},
        {"loststart/data/project.json", "loststart/data/project.json",
         "can't load the project file loststart/data/project.json: it holds no usable project (the scene "
         "flow's start screen leads at once, by its link 1, to scene 77, which the project does not have)"},
        {"lostrestart/data/project.json", "lostrestart/data/project.json", "can't open the game window",
         "] The game can't be restarted (F5): the first link out of the scene flow's start screen, which a restart "
         "takes, leads to scene 77, which the project does not have.\n"},
        {"sample/data/project.json", "sample/data/project.json", "can't open the game window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Run r = run(c.arguments);
        EXPECT_EQ(r.exitStatus, 1);
        const std::string line = std::string("rimo-player: ") + c.message;
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        // the log begins with the project file and ends with the reason
        EXPECT_EQ(r.log.find("] projectFilePath:\n"), 20u) << r.log;
        EXPECT_NE(r.log.find(std::string("] ") + c.path + "\n"), std::string::npos) << r.log;
        EXPECT_NE(r.log.find(std::string("] Start-up ended: ") + c.message), std::string::npos) << r.log;
        if (c.logLine) {
            EXPECT_NE(r.log.find(c.logLine), std::string::npos) << r.log;
        }
        // Where the sound started without a device, our one line says so, and the libraries say nothing.
        EXPECT_EQ(r.err.find("ALSA lib "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("AL lib: "), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "a save folder was made";
    }
}

} // namespace
