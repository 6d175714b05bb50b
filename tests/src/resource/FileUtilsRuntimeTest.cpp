/*
 * Checks the reader that stands in for the engine's file utilities and deciphers enciphered
 * resources as they are read. The fixture installs a FileUtilsRuntime as the engine's delegate,
 * and its tests write files into a temporary folder and read them back through the FileUtils
 * instance, with the log collected in a string. The resource key is set through a static call and
 * so outlives a single reader, which is why the teardown clears it. The last test does without the
 * fixture and calls the raw block function directly.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataLog.h"
#include "resource/FileUtilsRuntime.h"
#include "resource/ResourceCipher.h"
#include "src/app/TempFolder.h"

using cocos2d::FileUtils;
using cocos2d::FileUtilsRuntime;
using rimo::ResourceCipher;

namespace {

const std::string Key = "0123456789abcdef-resource";

// Failure is reported with EXPECT because the ASSERT macros return without a value and cannot be
// used in a function that returns one.
std::vector<uint8_t> enciphered(const std::string& key, const std::string& plain) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(
        ResourceCipher::encipherFile(key, reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out));
    return out;
}

std::string asString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The reader installed as the engine's file utilities, its messages kept by the test.
class FileUtilsRuntimeTest : public ::testing::Test {
protected:
    // The reader is initialised before it becomes the delegate, so that the engine never holds one
    // that isn't set up. The fixture does not delete it: the engine owns it from setDelegate on.
    void SetUp() override {
        auto* reader = new FileUtilsRuntime();
        reader->init();
        FileUtils::setDelegate(reader);
        rimo::data::setLogSink([this](const char* line) { logText += std::string(line) + "\n"; });
    }
    void TearDown() override {
        // The key is static, so without this the next test would start with the key of the
        // previous one.
        FileUtilsRuntime::setKey("");
        // The sink's lambda captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        rimo::data::setLogSink(nullptr);
        FileUtils::destroyInstance();
    }

    // Every way the engine reads a file, which must all agree.
    static std::string readAllWays(const std::string& path) {
        FileUtils* fu = FileUtils::getInstance();
        const std::string text = fu->getStringFromFile(path);
        cocos2d::Data data = fu->getDataFromFile(path);
        // Built from pointer and size rather than from a C string, so that zero bytes in binary
        // content count in the comparison.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize())), text);
        ssize_t size = 0;
        // The caller receives a buffer of its own here and has to release it with free. A null
        // result is compared as an empty text.
        unsigned char* bytes = fu->getFileData(path, "rb", &size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), bytes ? size_t(size) : 0), text);
        std::free(bytes);
        return text;
    }

    TempFolder dir{"reader"};
    // One newline is added per message, which lets a test compare the whole log exactly.
    std::string logText;
};

TEST_F(FileUtilsRuntimeTest, DeciphersEncipheredFilesOnlyWithAKey) {
    // The plain text has 18 + 100 = 118 bytes. It fills 128 bytes of ciphertext, so the stored
    // file has 132 bytes with its 4-byte header and a pad count of 10.
    const std::string plain = "{\"project\": true}\n" + std::string(100, '.');
    const auto file = enciphered(Key, plain);
    TempFolder::write(dir / "data/project.json", file);
    TempFolder::write(dir / "plain.txt", "plain text");

    // no key: read as stored, header included
    EXPECT_EQ(readAllWays(dir / "data/project.json"), asString(file));
    FileUtilsRuntime::setKey(Key);
    EXPECT_EQ(readAllWays(dir / "data/project.json"), plain);
    // relative names resolve through the search paths as usual
    FileUtils::getInstance()->setSearchPaths({dir.path()});
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("data/project.json"), plain);
    // files without the header are never deciphered
    EXPECT_EQ(readAllWays(dir / "plain.txt"), "plain text");
    // a wrong key deciphers to something else, which the consumer then rejects
    FileUtilsRuntime::setKey("another key");
    // Nothing in the format tells a wrong key from the right one: the header and block count still
    // fit, so the read succeeds and just the content differs.
    EXPECT_NE(readAllWays(dir / "data/project.json"), plain);
}

TEST_F(FileUtilsRuntimeTest, KeepsTheFirst32CharactersOfTheKey) {
    const std::string longKey = std::string(32, 'K') + "tail that is never used";
    // Enciphered with the 32 leading characters alone, so reading it under the long key works only
    // if the tail plays no part.
    TempFolder::write(dir / "a.bin", enciphered(longKey.substr(0, 32), "payload"));
    FileUtilsRuntime::setKey(longKey);
    EXPECT_EQ(readAllWays(dir / "a.bin"), "payload");
}

TEST_F(FileUtilsRuntimeTest, UndecipherableFilesAreReturnedAsStoredAndLoggedOnce) {
    FileUtilsRuntime::setKey(Key);
    const auto good = enciphered(Key, std::string(40, 'g')); // 4 + 48 bytes
    auto padded = good;
    padded[3] = 200;
    // With 52 stored bytes in the good file, cutting 7 leaves 41 data bytes and adding one gives
    // 49, neither a multiple of 16. The pad count 200 exceeds the 48 data bytes, and header.bin
    // claims 5 pad bytes with no data at all.
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"three.bin", "enc"},
        {"truncated.bin", asString(good).substr(0, good.size() - 7)},
        {"extra.bin", asString(good) + "x"},
        {"bigpad.bin", asString(padded)},
        {"header.bin", std::string("enc\x05", 4)},
    };
    for (const auto& c : cases)
        TempFolder::write(dir / c.name, c.stored);
    // The second pass must return the same bytes but add nothing to the log.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<char> buffer;
            cocos2d::ResizableBufferAdapter<std::vector<char>> adapter(&buffer);
            // A file that can't be deciphered still counts as read: the status is OK and the
            // caller gets the stored bytes.
            EXPECT_EQ(FileUtils::getInstance()->getContents(dir / c.name, &adapter), FileUtils::Status::OK);
            EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.stored);
        }
    }
    const std::string log = logText;
    for (const auto& c : cases) {
        if (std::string(c.name) == "three.bin") {
            EXPECT_EQ(log.find(c.name), std::string::npos); // too short to be enciphered: not a failure
            continue;
        }
        const size_t first = log.find(c.name);
        ASSERT_NE(first, std::string::npos) << c.name << " in\n" << log;
        // Searching from just after the first hit finds a repeat, so a log line may also name its
        // file no more than once.
        EXPECT_EQ(log.find(c.name, first + 1), std::string::npos) << c.name << " logged twice in\n" << log;
    }
    EXPECT_NE(log.find("not whole 16-byte blocks"), std::string::npos) << log;
    EXPECT_NE(log.find("pad count"), std::string::npos) << log;
}

TEST_F(FileUtilsRuntimeTest, MissingFilesFailWithAndWithoutKey) {
    for (const std::string key : {"", "k"}) {
        FileUtilsRuntime::setKey(key);
        std::string text = "left";
        cocos2d::ResizableBufferAdapter<std::string> adapter(&text);
        EXPECT_EQ(FileUtils::getInstance()->getContents(dir / "missing.png", &adapter),
                  FileUtils::Status::NotExists);
        // This call has no status to return, so an empty string is its sign of failure.
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dir / "missing.png"), "");
    }
}

// A name that leads out of every readable folder is refused with one line, which claims no more than it
// knows: the settings file of the save folder is not in the game's folder either.
TEST_F(FileUtilsRuntimeTest, ARefusedNameIsOneLineThatNamesWhereItLeads) {
    TempFolder::write(dir / "elsewhere/settings.json", "{}");
    TempFolder::write(dir / "game/data/project.json", "{}");
    std::filesystem::create_directories(dir / "save");
    // The link's own name lies inside the save folder; it leads outside only once it is resolved.
    // The folder has to exist before the link can be made.
    std::filesystem::create_symlink(dir / "elsewhere/settings.json", dir / "save/config.json");
    FileUtils::getInstance()->setReadableFolders({dir / "game/", dir / "save/"});
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dir / "save/config.json"), "");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(dir / "game/data/project.json"), "{}");
    // Comparing the entire log also shows that the second refusal and the successful read added no
    // line.
    EXPECT_EQ(logText, "\"" + dir / "save/config.json\" is not read: it leads to " + dir / "elsewhere/settings.json" +
                           ", outside the folders the player reads (the game's, its save folder and the player's own).\n");
    // Since a refused and a missing file both read as an empty string, this query is what tells
    // them apart.
    EXPECT_TRUE(FileUtils::getInstance()->wasRefused(dir / "save/config.json"));
    EXPECT_FALSE(FileUtils::getInstance()->wasRefused(dir / "game/data/project.json"));
}

TEST(DecipherData, DeciphersWholeBlocksIntoAMallocBuffer) {
    const uint8_t plain[32] = {'k', 'e', 'y'};
    std::vector<uint8_t> cipherText;
    ASSERT_TRUE(ResourceCipher::encipher(ResourceCipher::InfoKeyText, plain, 32, cipherText));
    unsigned char* out = nullptr;
    ssize_t length = -1;
    // Raw blocks carry no header or pad count, so all 32 bytes come back, including the zeros
    // after the three letters.
    ASSERT_TRUE(cocos2d::decipherData(ResourceCipher::InfoKeyText, cipherText.data(), 32, &out, &length));
    ASSERT_EQ(length, 32);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 32), std::vector<uint8_t>(plain, plain + 32));
    std::free(out);

    // 31 and 17 are not whole blocks, and -16 is a multiple of 16 but negative. The remaining
    // cases have a valid length with an empty, a null and a 33-character key.
    const struct {
        const char* key;
        ssize_t length;
    } bad[] = {{"abc", 31}, {"abc", 17},   {"abc", -16},
               {"", 32},    {nullptr, 32}, {"0123456789abcdef0123456789abcdef0", 32}};
    for (const auto& c : bad) {
        out = reinterpret_cast<unsigned char*>(&length); // must be reset
        EXPECT_FALSE(cocos2d::decipherData(c.key, cipherText.data(), c.length, &out, &length)) << c.length;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0);
    }
}

} // namespace
