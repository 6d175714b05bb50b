/*
 * Checks how sprite data gets from a path or a byte buffer into the resource manager, and how its
 * images take up texture slots. Two plain tests cover the path helpers; the rest share a fixture
 * that empties the manager singleton, resets the platform and records log lines, because keys and
 * slots are global and would otherwise carry over between tests. Most tests build bytes with
 * SsbpWriter, register them under a key through loadFile or addDataSet, then inspect the resulting
 * set. The failure tests expect an empty key, a null set or slot -1, and the last one calls the
 * parser directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/spritestudio/ResourceManager.h"
#include "animation/spritestudio/SsEffectElements.h"
#include "animation/spritestudio/SsPlatform.h"
#include "data/DataLog.h"
#include "platform/GL.h"
#include "renderer/Texture2D.h"
#include "src/animation/spritestudio/SsTestFiles.h"

using namespace rimo_test;

namespace {

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets left by an earlier test would make their keys count as already loaded. Slots start
        // from a clean state too, which lets tests expect exact numbers such as 0 for the first
        // texture.
        ss::ResourceManager::getInstance()->removeAll();
        ss::initPlatform();
        // The sink captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        rimo::data::setLogSink([this](const char* line) { lines.push_back(line); });
        writePng("red.png", 8, 8, 255, 0, 0);
        writePng("blue.png", 8, 8, 0, 0, 255);
    }
    void TearDown() override {
        rimo::data::setLogSink(nullptr);
        ss::ResourceManager::getInstance()->removeAll();
    }
    std::vector<std::string> lines;
};

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(SsPlatform, DataKeyIsTheFileNameWithoutItsLastExtension) {
    // Both slash styles separate folders, even mixed in one path, and a dot inside a folder name
    // is no extension: "dir.v2\\hero" gives "hero". Only the last extension goes, so "a.b.ssbp"
    // keeps "a.b". Two folders holding the same file name give the same key.
    const std::pair<const char*, const char*> cases[] = {
        {"anim/hero.ssbp", "hero"},      {"chara/hero.ssbp", "hero"},  {"a.b.ssbp", "a.b"},
        {"C:\\game\\anim\\hero.ssbp", "hero"}, {"dir.v2/hero.ssbp", "hero"}, {"dir.v2\\hero", "hero"},
        {"a\\b/c.ssbp", "c"},            {"a/b\\c.ssbp", "c"},         {"hero", "hero"},
        {"folder.x/name", "name"},
    };
    for (const auto& [path, key] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ss::dataKeyOfPath(path), key);
    }
}

TEST(SsPlatform, SplitPathAndAbsolutePaths) {
    std::string folder, name;
    // The folder keeps its trailing separator, so folder + name gives back the input path.
    ss::splitPath("data/anim/x.ssbp", folder, name);
    EXPECT_EQ(folder, "data/anim/");
    EXPECT_EQ(name, "x.ssbp");
    ss::splitPath("a\\b.png", folder, name);
    EXPECT_EQ(folder, "a\\");
    EXPECT_EQ(name, "b.png");
    // The outputs still hold "a\\" and "b.png" here, so this also shows that a path without a
    // separator clears the folder.
    ss::splitPath("plain", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "plain");
    EXPECT_TRUE(ss::isAbsolutePath("C:/img/a.png"));
    // A drive letter and colon alone are not enough, and a digit does not count as a drive letter.
    EXPECT_FALSE(ss::isAbsolutePath("C:"));
    EXPECT_FALSE(ss::isAbsolutePath("1:/a"));
    EXPECT_FALSE(ss::isAbsolutePath("img/a.png"));
}

TEST_F(ResourceManagerTest, ReadsCellsAnimationsAndEffectsOfAWrittenFile) {
    SsbpWriter w = twoPartFile();
    SsbpWriter::Effect effect;
    effect.name = "spark";
    effect.fixedSeedInUse = true;
    effect.fixedSeed = 3;
    effect.layoutScaleX = 50;
    // The second number of a node is its parent and the fourth its cell, with -1 for none: nodes 1
    // and 2 both hang under node 0, and node 1 uses cell 1, "blue". Each inner list is an element,
    // its kind followed by its values, so {3, 7} is a delay of 7 and {17} has no values.
    effect.nodes = {{0, -1, 0, -1, 0, {}}, {1, 0, 1, 1, 1, {{3, 7}, {99, 1}, {17}}}, {2, 0, 2, -1, 0, {}}};
    w.effects.push_back(effect);
    const std::string path = writeBytes("hero.ssbp", w.build());

    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    ASSERT_EQ(manager->loadFile(path), "hero");
    ss::ResourceSet* set = manager->getData("hero");
    ASSERT_NE(set, nullptr);

    ASSERT_EQ(set->cells.cells.size(), 2u);
    const ss::CellEntry& blue = set->cells.cells[1];
    EXPECT_EQ(blue.cell->name, "blue");
    EXPECT_EQ(blue.width, 8.0f);
    EXPECT_EQ(blue.imagePath, ssScratchFolder() + "blue.png");
    ASSERT_EQ(set->cells.textures.size(), 2u);
    EXPECT_NE(set->cells.textures[0].slot, set->cells.textures[1].slot);
    EXPECT_EQ(set->cells.textures[1].width, 8);

    const ss::AnimeEntry* anime = set->findAnimation("pack/anime");
    ASSERT_NE(anime, nullptr);
    EXPECT_EQ(anime->packName, "pack");
    EXPECT_EQ(anime->animeName, "anime");
    EXPECT_EQ(anime->animation->lastFrame, 9);
    EXPECT_EQ(anime->pack->parts[2].name, "blue");
    EXPECT_EQ(anime->pack->parts[2].parentIndex, 0);
    // Lookup needs the exact "pack/anime" name; neither the bare animation name nor a trailing
    // slash matches.
    EXPECT_EQ(set->findAnimation("anime"), nullptr);
    EXPECT_EQ(set->findAnimation("pack/anime/"), nullptr);

    const ss::SsEffectModel* model = set->findEffect("spark");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->fixedSeedInUse);
    EXPECT_EQ(model->fixedSeed, 3);
    EXPECT_EQ(model->layoutScaleX, 50);
    ASSERT_EQ(model->nodes.size(), 3u);
    // Children form a linked list: the parent points to the first one, and siblings follow through
    // next.
    EXPECT_EQ(model->nodes[0]->firstChild, model->nodes[1].get());
    EXPECT_EQ(model->nodes[1]->next, model->nodes[2].get());
    EXPECT_EQ(model->nodes[1]->behavior.cell.cellName, "blue");
    EXPECT_EQ(model->nodes[2]->behavior.cell.cellIndex, -1);
    // Kind 99 is skipped; the delay and endless emission remain in order.
    const auto& elements = model->nodes[1]->behavior.elements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->getKind(), 3);
    EXPECT_EQ(static_cast<const ss::ParticleElementDelay&>(*elements[0]).delayTime, 7);
    EXPECT_EQ(elements[1]->getKind(), 17);
}

TEST_F(ResourceManagerTest, AKeyLoadsOnceAndTheFirstSetStays) {
    const std::string first = writeBytes("hero.ssbp", twoPartFile().build());
    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    ASSERT_EQ(manager->loadFile(first), "hero");
    ss::ResourceSet* set = manager->getData("hero");
    mkdir((ssScratchFolder() + "other").c_str(), 0700);
    const std::string second = writeBytes("other/hero.ssbp", twoPartFile().build());
    // The folder differs but the key is again "hero", so the load returns an empty key and the set
    // pointer handed out earlier stays valid.
    EXPECT_EQ(manager->loadFile(second), "");
    EXPECT_EQ(manager->getData("hero"), set);
    const std::string dotted = writeBytes("a.b.ssbp", twoPartFile().build());
    EXPECT_EQ(manager->loadFile(dotted), "a.b");
}

TEST_F(ResourceManagerTest, ImagePathsResolveAgainstTheFileFolderOrTheNamedBase) {
    SsbpWriter w = twoPartFile("red.png", "C:/img/a.png");
    std::vector<uint8_t> bytes = w.build();
    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    // The set registers although its images can't be loaded from these paths; only the resolved
    // path strings matter here. An absolute image path is kept as it is.
    ASSERT_EQ(manager->addDataSet("x", bytes, "data/anim/"), "x");
    EXPECT_EQ(manager->getData("x")->cells.imagePaths[0], "data/anim/red.png");
    EXPECT_EQ(manager->getData("x")->cells.imagePaths[1], "C:/img/a.png");

    // A base directory named in the file replaces the folder passed in, and the missing slash is
    // added: "images" + "red.png" gives "images/red.png".
    w.imageBaseDirectory = "images";
    ASSERT_EQ(manager->addDataSet("y", w.build(), "data/anim/"), "y");
    EXPECT_EQ(manager->getData("y")->cells.imagePaths[0], "images/red.png");
}

TEST_F(ResourceManagerTest, CellsOfOneImageShareASlotAndImagesFillConsecutiveSlots) {
    SsbpWriter w = twoPartFile();
    // The copy keeps the blue image and its map index, so the four cells need three textures: red
    // in slot 0, blue in 1 for two cells, green in 2.
    SsbpWriter::Cell second = w.cells[1];
    second.name = "blue2";
    w.cells.push_back(second);
    SsbpWriter::Cell third = second;
    third.name = "green";
    third.imagePath = "green.png";
    third.mapIndex = 2;
    third.wrapMode = 2;
    third.filterMode = 1;
    w.cells.push_back(third);
    writePng("green.png", 4, 4, 0, 255, 0);
    ASSERT_EQ(ss::ResourceManager::getInstance()->loadFile(writeBytes("three.ssbp", w.build())), "three");
    const ss::CellTable& cells = ss::ResourceManager::getInstance()->getData("three")->cells;
    ASSERT_EQ(cells.textures.size(), 3u);
    EXPECT_EQ(cells.textures[0].slot, 0);
    EXPECT_EQ(cells.textures[1].slot, 1);
    EXPECT_EQ(cells.textures[2].slot, 2);
    EXPECT_EQ(cells.cells[1].texture.slot, cells.cells[2].texture.slot);
    // Slot 2 holds green, whose wrap mode 2 and filter mode 1 must arrive as mirrored repeat and
    // linear.
    const cocos2d::Texture2D::TexParams params = ss::getTexture(2)->getTexParams();
    EXPECT_EQ(params.wrapS, static_cast<GLuint>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(params.wrapT, static_cast<GLuint>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(params.minFilter, static_cast<GLuint>(GL_LINEAR));
    EXPECT_EQ(params.magFilter, static_cast<GLuint>(GL_LINEAR));
}

// A failed load used to yield slot 0 and so show, and later free, another file's texture.
TEST_F(ResourceManagerTest, AnImageThatCantLoadOrFindASlotHasNoTexture) {
    const int red = ss::loadTexture(ssScratchFolder() + "red.png", 0, 0);
    ASSERT_EQ(red, 0);
    EXPECT_EQ(ss::loadTexture(ssScratchFolder() + "missing.png", 0, 0), -1);
    EXPECT_TRUE(anyLineHas(lines, "missing.png"));
    EXPECT_FALSE(ss::releaseTexture(-1));
    EXPECT_NE(ss::getTexture(red), nullptr);

    // Direct loads of one path don't share a slot, so repeating blue.png fills every slot after
    // red's.
    for (int i = 1; i < ss::kTextureSlots; ++i)
        ASSERT_GE(ss::loadTexture(ssScratchFolder() + "blue.png", 0, 0), 0);
    // Cleared so that the count below covers only the message for the full table.
    lines.clear();
    EXPECT_EQ(ss::loadTexture(ssScratchFolder() + "blue.png", 0, 0), -1);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(ss::getTexture(0), nullptr);

    // A slot can be released once; the second call reports false. As the only free slot, 5 is then
    // the one the next load gets.
    EXPECT_TRUE(ss::releaseTexture(5));
    EXPECT_FALSE(ss::releaseTexture(5));
    EXPECT_EQ(ss::loadTexture(ssScratchFolder() + "blue.png", 0, 0), 5);
    ss::initPlatform();
}

TEST_F(ResourceManagerTest, AFileThatCantBeReadIsReportedOnceAndRegistersNothing) {
    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    const std::string path = ssScratchFolder() + "nowhere/ghost.ssbp";
    EXPECT_EQ(manager->loadFile(path), "");
    // The repeated failure returns the same empty key but adds no second log line.
    EXPECT_EQ(manager->loadFile(path), "");
    EXPECT_EQ(manager->getData("ghost"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Can't load project data > " + path);
}

TEST_F(ResourceManagerTest, DamagedFilesAreRefusedWithAMessage) {
    const std::vector<uint8_t> good = twoPartFile().build();
    // Overwrites bytes of a fresh copy from offset at, so each case carries a single kind of
    // damage. The range must lie inside the file.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = good;
        for (size_t i = 0; i < bytes.size(); ++i)
            copy[at + i] = bytes[i];
        return copy;
    };
    // Follows the little-endian offsets from header to pack to animation to its table, so the
    // patches hit the right fields even if the layout shifts. Bytes 0x40, 0x01, 0, 0 would give
    // 0x140, or 320. The top byte is widened before the shift because shifting an int by 24 could
    // reach its sign bit; the later two reads leave that byte out, which suits a file this small.
    uint32_t packAt = good[20] | (good[21] << 8) | (good[22] << 16) | (static_cast<uint32_t>(good[23]) << 24);
    uint32_t animeAt = good[packAt + 8] | (good[packAt + 9] << 8) | (good[packAt + 10] << 16);
    uint32_t tableAt = good[animeAt + 8] | (good[animeAt + 9] << 8) | (good[animeAt + 10] << 16);
    // Patches are little-endian too: 0xff, 0x7f is 32767, the largest signed 16-bit value, and
    // 0xff, 0xff is -1.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"cells far away", patched(16, {0xff, 0xff, 0xff, 0x7f})},
        {"huge cell count", patched(28, {0xff, 0x7f})},
        {"negative pack count", patched(30, {0xff, 0xff})},
        {"pack name outside", patched(packAt, {0xff, 0xff, 0, 0})},
        {"frame beyond the file", patched(tableAt + 4, {0xf0, 0xff, 0, 0})},
        {"last frame huge", patched(animeAt + 30, {0xff, 0x7f})},
        {"block names a missing part", patched(tableAt, {0, 0, 0, 0})},
        {"effects far away", patched(32, {1, 0})},
    };
    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    int n = 0;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        lines.clear();
        // A new key for each case keeps a refusal from being caused by a key already in use.
        const std::string key = "damaged" + std::to_string(n++);
        EXPECT_EQ(manager->addDataSet(key, bytes, ""), "");
        EXPECT_EQ(manager->getData(key), nullptr);
        EXPECT_TRUE(anyLineHas(lines, "is damaged")) << (lines.empty() ? "" : lines[0]);
    }
}

// Every cut of a file either parses whole or is refused; no cut reads past its end (the sanitizer pass
// makes sure of that).
TEST_F(ResourceManagerTest, EveryTruncationOfAFileIsRefused) {
    SsbpWriter w = twoPartFile();
    // The effect puts node and element data into the file, so the cuts fall inside those as well.
    w.effects.push_back({"spark", 30, false, 0, 100, 100, {{0, -1, 0, -1, 0, {}}, {1, 0, 1, 0, 0, {{1, 0, 5, 1, 1, 30}}}}});
    const std::vector<uint8_t> good = w.build();
    ss::SsbpFile file;
    std::string error;
    // The whole file must parse first; otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(file.parse(good.data(), good.size(), error)) << error;
    size_t refused = 0;
    for (size_t size = 0; size < good.size(); ++size) {
        // Each cut gets a vector of exactly its own length, so a read past the end leaves the
        // allocation instead of landing in the remaining good bytes.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        if (!file.parse(cut.data(), cut.size(), error)) ++refused;
    }
    // Sizes run from 0 to one byte short of the file, which makes good.size() cuts; equality means
    // that not one of them parsed.
    EXPECT_EQ(refused, good.size());
}
