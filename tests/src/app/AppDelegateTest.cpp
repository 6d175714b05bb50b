// Start-up steps that need no window: where the player's and the game's files are found, and the
// resource key read from "info.json" beside the project file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/DataLog.h"
#include "resource/FileUtilsRuntime.h"
#include "resource/ResourceCipher.h"
#include "TempFolder.h"

using cocos2d::FileUtils;
using cocos2d::FileUtilsRuntime;
using rimo::ResourceCipher;

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader is handed to FileUtils, which deletes it in destroyInstance(), so the test
        // never does.
        auto* reader = new FileUtilsRuntime();
        reader->init();
        FileUtils::setDelegate(reader);
    }
    void TearDown() override {
        // The key is static and outlasts the reader; left set, it would carry over into the next
        // test.
        FileUtilsRuntime::setKey("");
        FileUtils::destroyInstance();
    }
    TempFolder dir{"app-delegate"};
};

TEST_F(AppDelegateTest, PlayerFilesComeFirstThenTheProjectFolder) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const std::string resources = FileUtils::getInstance()->getApplicationPath() + "resources/";
    struct Case {
        std::string projectFile;
        std::vector<std::string> paths;
    };
    // The game's folder is the one above "data/". A relative project path is completed with the
    // working directory.
    const Case cases[] = {
        {"/games/quest/data/project.json", {resources, "/games/quest/"}},
        {"quest/data/project.json", {resources, std::string(cwd) + "/quest/"}},
        {"data/project.json", {resources}}, // no folder above "data/"
    };
    for (const Case& c : cases) {
        // Each call has to replace the earlier list; if it added to it, the second case would
        // still hold "/games/quest/".
        AppDelegate::setSearchPaths(c.projectFile);
        EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), c.paths) << c.projectFile;
    }

    // a game's own "script/" never replaces the player's boot scripts
    TempFolder::write(dir / "game/script/jsb_boot.js", "// the game's");
    // "script/jsb_boot.js" is in both folders and the player's copy is found first, while this one
    // is reached through the game's folder, later in the list.
    TempFolder::write(dir / "game/plugins/init.js", "// the game's");
    AppDelegate::setSearchPaths(dir / "game/data/project.json");
    FileUtils* files = FileUtils::getInstance();
    EXPECT_EQ(files->getStringFromFile("script/jsb_boot.js"),
              TempFolder::read(std::string(RIMO_SOURCE_DIR) + "/resources/script/jsb_boot.js"));
    EXPECT_EQ(files->getStringFromFile("plugins/init.js"), "// the game's");
}

TEST_F(AppDelegateTest, GameFilesAreReadFromTheGameFolderOnly) {
    TempFolder::write(dir / "game/plugins/ok.js", "// inside");
    TempFolder::write(dir / "outside/evil.js", "// outside");
    const std::string project = dir / "game/data/project.json";
    // The save folder the project's load will use, not the one a game manager starts with.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `oldXdg` is only
    // tested for null.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string saveFolder = GameManager::saveDirForProject(project);
    // rfind at position 0 tests for a prefix: the folder's name begins with "game-", and what
    // follows is left open.
    EXPECT_EQ(saveFolder.rfind(dir / "data/game-", 0), 0u) << saveFolder;
    TempFolder::write(saveFolder + "config.json", "{}");
    AppDelegate::setSearchPaths(project);
    FileUtils* files = FileUtils::getInstance();
    // Has to run while XDG_DATA_HOME still points into the test's folder, since the project's save
    // folder is derived from it.
    files->setReadableFolders(AppDelegate::readableFolders(project));
    // Restored before the checks. A variable that was not set is removed again, as an empty value
    // is not the same as none.
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::vector<std::string> lines;
    rimo::data::setLogSink([&](const char* line) { lines.emplace_back(line); });

    EXPECT_EQ(files->getStringFromFile("plugins/ok.js"), "// inside");
    // Both files exist, so an empty result means a refusal, not a missing file. Two rounds over
    // two paths make four refusals but only two log lines: each path is reported once.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(files->getStringFromFile("plugins/../../outside/evil.js"), "");
        EXPECT_EQ(files->getStringFromFile(dir / "outside/evil.js"), "");
    }
    // The player's own files, the system fonts its folder links to, and the save folder stay readable.
    EXPECT_FALSE(files->getStringFromFile("script/jsb_boot.js").empty());
    EXPECT_GT(files->getFileSize("fonts/mplus-1m-regular.ttf"), 0);
    EXPECT_EQ(files->getStringFromFile(saveFolder + "config.json"), "{}");
    // The sink refers to the local `lines`, so it is removed before the ASSERT below, which can
    // leave the test early.
    rimo::data::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("\"plugins/../../outside/evil.js\" is not read", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("\"" + dir / "outside/evil.js\" is not read", 0), 0u) << lines[1];
}

TEST(AppDelegateWindow, ZoomIsTheMagnificationWhileTheWindowFitsTheScreen) {
    struct Case {
        int width, height;
        bool magnify;
        int magnification;
        cocos2d::Size workArea;
        float zoom;
    };
    // A size of 0 x 0 stands for a screen that isn't known; only the 8192 limit then bounds the
    // zoom, as in 8192 / 4000, rounded down to 2.
    const cocos2d::Size unknown;
    const cocos2d::Size screen(1280, 1024);
    // The tighter side decides: for 640 x 360 on the screen, 1280 / 640 is 2 and 1024 / 360 is
    // 2.8, so 2 is the most. INT_MAX times 640 doesn't fit an int, so the magnification can't
    // simply be multiplied out first.
    const Case cases[] = {
        {640, 360, true, 2, unknown, 2},
        {640, 360, false, 3, unknown, 1}, // magnification off: 1 whatever is stored
        {640, 360, true, 0, unknown, 1},
        {640, 360, true, -4, unknown, 1},
        {640, 360, true, 100, unknown, 12}, // 8192 / 640
        {1920, 1080, true, 3, unknown, 3},
        {4000, 300, true, 3, unknown, 2},
        {8192, 8192, true, 2, unknown, 1},
        // on a 1280 x 1024 screen: the largest whole zoom that fits
        {640, 360, true, 2, screen, 2},
        {640, 360, true, 13, screen, 2},
        {640, 360, true, 1000, screen, 2},
        {640, 360, true, INT_MAX, screen, 2},
        {320, 240, true, 13, screen, 4}, // 1280 / 320, 1024 / 240
        {400, 600, true, 3, screen, 1},  // the height decides
        {1280, 1024, false, 1, screen, 1},
        // larger than the screen at 1: scaled down to fit it, whatever the magnification
        {1920, 1080, true, 3, screen, 1280.0f / 1920},
        {1920, 1080, false, 3, screen, 1280.0f / 1920},
        {2000, 1500, false, 1, screen, 0.64f},        // 1280 x 960
        {2000, 1500, true, 1, screen, 0.64f},
        {1000, 2048, true, 2, screen, 0.5f},          // the height decides: 500 x 1024
        {1281, 1024, false, 1, screen, 1280.0f / 1281},
    };
    for (const Case& c : cases) {
        // Compared with a float tolerance, because scales such as 1280 / 1920 have no exact binary
        // value.
        EXPECT_FLOAT_EQ(AppDelegate::windowZoom(c.width, c.height, c.magnify, c.magnification, c.workArea), c.zoom)
            << c.width << "x" << c.height << " x" << c.magnification << " on " << c.workArea.width << "x"
            << c.workArea.height;
    }
}

TEST_F(AppDelegateTest, ResourceKeyFromInfoJsonBesideTheProjectFile) {
    const std::string key = "a-resource-key";
    std::vector<uint8_t> stored;
    const std::string plain = "{\"x\": 1}";
    // The scene is stored enciphered, so it reads back as `plain` only when the right key is in
    // place.
    ASSERT_TRUE(ResourceCipher::encipherFile(key, reinterpret_cast<const uint8_t*>(plain.data()),
                                             plain.size(), stored));
    TempFolder::write(dir / "game/data/scene.json", stored);
    struct Case {
        const char* info; // nullptr: no "info.json"
        bool keyed;
    };
    const Case cases[] = {
        {nullptr, false},         {"", false},
        {"{\"key\": ", false},    {"{\"other\": \"x\"}", false},
        {"{\"key\": 12}", false}, {"{\"key\": \"not base64 at all!\"}", false},
        {nullptr, true}, // the real thing (written below)
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.info ? c.info : "(none)");
        // Clears what an earlier pass may have set, so each result comes from its own "info.json".
        FileUtilsRuntime::setKey("");
        // The cases share one path: without this, a case with no file would find the previous
        // one's. Removing a file that isn't there is no error.
        std::filesystem::remove(dir / "game/data/info.json");
        if (c.info) TempFolder::write(dir / "game/data/info.json", c.info);
        if (c.keyed) TempFolder::write(dir / "game/data/info.json", ResourceCipher::makeInfoJson(key));
        EXPECT_EQ(AppDelegate::readResourceKey(dir / "game/data/project.json"), c.keyed);
        const std::string read = FileUtils::getInstance()->getStringFromFile(dir / "game/data/scene.json");
        // Checks both directions: with the key the text comes back, and without it the read must
        // not give the plain text.
        EXPECT_EQ(read == plain, c.keyed);
    }
}

} // namespace
