// Start-up steps that need no window: where the player's and the game's files are found, and the
// resource key read from "info.json" beside the project file.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <unistd.h>

#include "app/AppDelegate.h"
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
        auto* reader = new FileUtilsRuntime();
        reader->init();
        FileUtils::setDelegate(reader);
    }
    void TearDown() override {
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
    const Case cases[] = {
        {"/games/quest/data/project.json", {resources, "/games/quest/"}},
        {"quest/data/project.json", {resources, std::string(cwd) + "/quest/"}},
        {"data/project.json", {resources}}, // no folder above "data/"
    };
    for (const Case& c : cases) {
        AppDelegate::setSearchPaths(c.projectFile);
        EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), c.paths) << c.projectFile;
    }

    // a game's own "script/" never replaces the player's boot scripts
    TempFolder::write(dir / "game/script/jsb_boot.js", "// the game's");
    TempFolder::write(dir / "game/plugins/init.js", "// the game's");
    AppDelegate::setSearchPaths(dir / "game/data/project.json");
    FileUtils* files = FileUtils::getInstance();
    EXPECT_EQ(files->getStringFromFile("script/jsb_boot.js"),
              TempFolder::read(std::string(RIMO_SOURCE_DIR) + "/resources/script/jsb_boot.js"));
    EXPECT_EQ(files->getStringFromFile("plugins/init.js"), "// the game's");
}

TEST(AppDelegateWindow, ZoomIsTheMagnificationWhileTheWindowStaysOpenable) {
    struct Case {
        int width, height;
        bool magnify;
        int magnification;
        int zoom;
    };
    const Case cases[] = {
        {640, 360, true, 2, 2},   {640, 360, false, 3, 1}, // magnification off: 1 whatever is stored
        {640, 360, true, 0, 1},   {640, 360, true, -4, 1}, {640, 360, true, 100, 12}, // 8192 / 640
        {1920, 1080, true, 3, 3}, {4000, 300, true, 3, 2}, {8192, 8192, true, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppDelegate::windowZoom(c.width, c.height, c.magnify, c.magnification), c.zoom)
            << c.width << "x" << c.height << " x" << c.magnification;
    }
}

TEST_F(AppDelegateTest, ResourceKeyFromInfoJsonBesideTheProjectFile) {
    const std::string key = "a-resource-key";
    std::vector<uint8_t> stored;
    const std::string plain = "{\"x\": 1}";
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
        FileUtilsRuntime::setKey("");
        std::filesystem::remove(dir / "game/data/info.json");
        if (c.info) TempFolder::write(dir / "game/data/info.json", c.info);
        if (c.keyed) TempFolder::write(dir / "game/data/info.json", ResourceCipher::makeInfoJson(key));
        EXPECT_EQ(AppDelegate::readResourceKey(dir / "game/data/project.json"), c.keyed);
        const std::string read = FileUtils::getInstance()->getStringFromFile(dir / "game/data/scene.json");
        EXPECT_EQ(read == plain, c.keyed);
    }
}

} // namespace
