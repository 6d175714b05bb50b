/*
 * Runs the built rimo-encipher program through the shell on a small project laid out anew for each
 * test. One test reads the enciphered copy back through FileUtilsRuntime, with the key taken from
 * the copy's info.json; another deciphers a file directly under a key the tool made up; the last
 * passes arguments the tool must turn down. The reader and its key are shared by the whole
 * process, so they are reset after each test.
 */
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "resource/FileUtilsRuntime.h"
#include "resource/ResourceCipher.h"
#include "src/app/TempFolder.h"

using cocos2d::FileUtils;
using cocos2d::FileUtilsRuntime;

namespace {

int runTool(const std::string& args) {
    // The program's path is quoted here, but args goes to the shell as it stands, so the caller
    // quotes each path in it.
    const std::string command =
        std::string("'") + RIMO_BINARY_DIR + "/rimo-encipher' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, so an exit with 2 arrives as 512 on Linux and has to be
    // unpacked.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

class RimoEncipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string noise;
        // The bytes step by 131 modulo 256 (7, 138, 13, ...); 131 is odd, so all 256 values turn
        // up, zero included.
        for (int i = 0; i < 1000; ++i)
            noise += char(i * 131 + 7);
        // Edge cases by size and content: no bytes, exactly 16, one more than 16, and a plain text
        // that begins with the same "enc" the first test looks for at the head of enciphered
        // files.
        files = {
            {"data/project.json", "{\"name\": \"game\"}"}, {"img/hero.png", noise},
            {"se/jump.ogg", std::string(17, 's')},         {"fonts/empty.ttf", ""},
            {"block.bin", std::string(16, 'b')},           {"text/enc.txt", "enc looks like a header"},
            {"movies/intro.mp4", "movie bytes"},           {"plugins/linux/native.so", "ELF"},
        };
        for (const auto& f : files)
            TempFolder::write(project / f.first, f.second);
        // Kept out of files because the tool must not carry it over: the copy's info.json has to
        // hold the key of the run.
        TempFolder::write(project / "data/info.json", "{\"key\": \"stale\"}");
    }
    void TearDown() override {
        FileUtilsRuntime::setKey("");
        FileUtils::destroyInstance();
    }

    std::string infoKey(const std::string& folder) {
        std::string key;
        EXPECT_TRUE(rimo::ResourceCipher::keyFromInfoJson(TempFolder::read(folder + "data/info.json"), key));
        return key;
    }

    std::map<std::string, std::string> files;
    TempFolder project{"project"};
    TempFolder output{"enciphered"};
};

TEST_F(RimoEncipherTest, EncipheredProjectReadsBackThroughTheReader) {
    ASSERT_EQ(runTool("--key game-key-123 " + quoted(project.path()) + " " + quoted(output / "game")), 0);
    const std::string out = output / "game/";
    const std::string key = infoKey(out);
    EXPECT_EQ(key, "game-key-123");

    auto* reader = new FileUtilsRuntime();
    reader->init();
    // FileUtils takes over the reader, so it isn't deleted here; destroyInstance in TearDown does
    // that.
    FileUtils::setDelegate(reader);
    FileUtilsRuntime::setKey(key);
    for (const auto& f : files) {
        SCOPED_TRACE(f.first);
        const std::string stored = TempFolder::read(out + f.first);
        const bool opensByPath =
            f.first.find(".mp4") != std::string::npos || f.first.find(".so") != std::string::npos;
        if (opensByPath)
            EXPECT_EQ(stored, f.second);
        else
            EXPECT_EQ(stored.compare(0, 3, "enc"), 0);
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(out + f.first), f.second);
    }
}

TEST_F(RimoEncipherTest, MakesARandomFullLengthKeyWhenNoneIsGiven) {
    ASSERT_EQ(runTool(quoted(project.path()) + " " + quoted(output / "game")), 0);
    const std::string key = infoKey(output / "game/");
    EXPECT_EQ(key.size(), rimo::ResourceCipher::MaxKeyLength);
    std::vector<uint8_t> plain;
    const std::string stored = TempFolder::read(output / "game/img/hero.png");
    ASSERT_EQ(rimo::ResourceCipher::decipherFile(key, reinterpret_cast<const uint8_t*>(stored.data()),
                                                 stored.size(), plain),
              rimo::ResourceCipher::Outcome::Deciphered);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), files["img/hero.png"]);
}

TEST_F(RimoEncipherTest, RefusesBadArguments) {
    TempFolder::write(output / "noproject/readme.txt", "no project file here");
    const std::string in = quoted(project.path()), out = quoted(output / "game");
    // These stop at different checks: the number of folders, a project that is missing or has no
    // project.json, an output inside the project, a key one character over the limit or empty, and
    // an unknown option.
    const std::string cases[] = {
        "",
        in,
        quoted(output / "missing") + " " + out,
        quoted(output / "noproject") + " " + out,
        in + " " + quoted(project / "inside"),
        in + " " + quoted(project / "data"),
        "--key " + std::string(33, 'k') + " " + in + " " + out,
        "--key '' " + in + " " + out,
        "--bogus " + in + " " + out,
    };
    for (const std::string& args : cases)
        EXPECT_NE(runTool(args), 0) << args;
    EXPECT_FALSE(std::filesystem::exists(project / "inside"));
}

} // namespace
