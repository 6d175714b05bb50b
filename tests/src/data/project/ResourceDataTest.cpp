/*
 * Loads single records of a project and checks the values derived from their JSON or from files on
 * disk: font grids, texts by language, plugin values, resource paths, image sizes, sound volumes
 * and animation kinds. projectWithList() swaps one list of the minimal project and points it at
 * the fixture folder, after which the record is fetched by id. The text test also sets the current
 * project, which is shared state, and clears it again before it ends.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "data/project/ResourcePath.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// The final slash is needed because paths are formed by plain appending, both by the records and
// in the expected values below.
const std::string kResources = RIMO_TEST_FIXTURES "/project-resources/";

// The project with one list replaced by json, its resources in the fixture folder.
ProjectData* projectWithList(const char* list, const std::string& json) {
    return loadProject(withMember(minimalProjectText(), list, json), kResources);
}

TEST(FontData, ImageFontLayoutGivesTheGrid) {
    // The layouts are pasted into JSON, so "\\n" in the source becomes a line feed when the
    // project is parsed. In the bad UTF-8 case the literal is split before "B", because B is a hex
    // digit and would otherwise be read as part of the escape \xFF.
    const struct {
        const char* layout; // JSON string body
        bool imageFont;
        int columns;
        int rows;
        const char* withoutLF;
    } cases[] = {
        {"ABC\\nDE\\n", true, 3, 2, "ABCDE"},
        {"", true, 1, 0, ""},
        {"\xE3\x81\x82\xE3\x81\x84\\nx", true, 2, 2,
         "\xE3\x81\x82\xE3\x81\x84x"},          // two full-width characters
        {"AB\\r\\nCDE", true, 3, 2, "AB\rCDE"}, // "\r" stays in its line
        {"\\n\\nAB", true, 2, 3, "AB"},
        {"A\xFF\xFF\xFF\\nB", true, 1, 2,
         "A\xFF\xFF\xFF"
         "B"}, // bad UTF-8 counts for nothing
        {"ABC\\nDE", false, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ProjectData* project = projectWithList(
            "fontList", std::string(R"([{"id": 1, "name": "f", "folder": false, "imageFontFlag": )") +
                            (c.imageFont ? "true" : "false") +
                            R"(, "imageId": 3, "fontName": "m", "ttfName": "m.ttf", "fontSize": 12,
                               "fixedWidth": true, "hankakuWidth": 6, "zenkakuWidth": 12, "letterLayout": ")" +
                            c.layout + "\"}]");
        ASSERT_NE(project, nullptr);
        FontData* font = project->getFontData(1);
        ASSERT_NE(font, nullptr);
        // Columns are the characters of the longest line, at least 1, and rows are the lines.
        // "ABC\nDE\n" gives 3 and 2, since the final line feed opens no new row, while the leading
        // ones in "\n\nAB" do count and give 3 rows. "AB\r" is three characters wide. A font that
        // is no image font ignores its layout and gives 1 and 1.
        EXPECT_EQ(font->getHorzDivCount(), c.columns);
        EXPECT_EQ(font->getVertDivCount(), c.rows);
        EXPECT_STREQ(font->getLetterLayoutWithoutLF(), c.withoutLF);
        EXPECT_EQ(font->getZenkakuWidth(), 12);
    }
}

TEST(TextData, OnlyTheGamesLanguagesAreKeptAndNullMeansTheMainLanguage) {
    // French is not among the game's languages, so the file's ja_JP becomes the main language
    // whatever the locale of the machine running the test.
    UserLanguageGuard language("fr_FR.UTF-8");
    ProjectData* project = loadProject(
        withMember(withMember(minimalProjectText(), "gameInformation",
                              R"({"language": ["en_US", "ja_JP"], "mainLanguage": "ja_JP"})"),
                   "textList", R"([{"id": 3, "name": "t", "folder": false, "fontId": 2, "letterSpacing": 1,
                         "lineSpacing": 2, "text": {"en_US": "Hello", "ja_JP": "Konnichiwa", "de_DE": "Hallo"}},
                        {"id": 4, "name": "u", "folder": false, "text": {"en_US": "Only English"}}])"));
    ASSERT_NE(project, nullptr);
    // A null language is resolved through the current project, so this has to come before the
    // getText(nullptr) calls. It follows the ASSERT, which would otherwise leave the function with
    // the shared pointer still set.
    ProjectData::setCurrent(project);
    TextData* text = project->getTextData(3);
    EXPECT_STREQ(text->getText("en_US"), "Hello");
    // The German text is in the file, but de_DE is not in the game's language list, so it reads as
    // empty.
    EXPECT_STREQ(text->getText("de_DE"), "");
    EXPECT_STREQ(text->getText(nullptr), "Konnichiwa");
    // The main language is looked up at each call: the same record answers in English as soon as
    // the setting changes.
    project->getGameInformation()->setMainLanguage(cocos2d::__String::create("en_US"));
    EXPECT_STREQ(text->getText(nullptr), "Hello");
    EXPECT_STREQ(project->getTextData(4)->getText("ja_JP"), "");
    EXPECT_EQ(text->getFontId(), 2u);
    // Puts the shared state back for later tests, and also shows that a null language without a
    // current project reads as an empty string.
    ProjectData::setCurrent(nullptr);
    EXPECT_STREQ(text->getText(nullptr), "");

    TextData* empty = TextData::create();
    // A record made without JSON has all bits set in its ids, which is -1 seen as unsigned, so it
    // cannot be mistaken for id 0.
    EXPECT_EQ(empty->getId(), 0xFFFFFFFFu);
    EXPECT_EQ(empty->getFontId(), 0xFFFFFFFFu);
    EXPECT_STREQ(empty->getText("en_US"), "");
}

TEST(PluginData, ValuesAreKeptAsCompactJson) {
    ProjectData* project = projectWithList("pluginList", R"([{"id": 1, "name": "p", "folder": false,
        "filename": "plugins/p.js", "srcFilename": "p.js", "enabled": true,
        "internalJson": "text \"quoted\"",
        "paramValueJson": { "a" : 1 , "b" : [ true , null ], "c": 0.1, "d": -2.5e-7, "e": "\u00e9" }}])");
    ASSERT_NE(project, nullptr);
    PluginData* plugin = project->getPluginData(1);
    EXPECT_STREQ(plugin->getParamValueJson(),
                 "{\"a\":1,\"b\":[true,null],\"c\":0.1,\"d\":-2.5e-7,\"e\":\"\xC3\xA9\"}");
    // A member that is a JSON string stays JSON: the outer quotes and the escapes are part of the
    // result, so a reader has to parse it to get the plain text.
    EXPECT_STREQ(plugin->getInternalJson(), "\"text \\\"quoted\\\"\"");
    EXPECT_EQ(plugin->getFilename(), kResources + "plugins/p.js");
    EXPECT_TRUE(plugin->getEnabled());
    EXPECT_EQ(project->getPluginArray()->count(), 1);
}

TEST(ResourcePath, DriveLettersAreAbsoluteEverythingElseGetsTheFolder) {
    // A path counts as absolute when a letter is followed directly by a colon; no slash is needed,
    // as "z:x" shows. A digit before the colon, a single letter, or a colon in first place does
    // not qualify, and an empty name gives just the folder.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"C:/g/x.js", "C:/g/x.js"},
        {"z:x", "z:x"},
        {"x.js", "/d/x.js"},
        {"1:x.js", "/d/1:x.js"},
        {"C", "/d/C"},
        {"", "/d/"},
        {":x", "/d/:x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeResourcePath(c.file, "/d/"), c.expected) << c.file;
}

TEST(ImageData, SizeComesFromTheFileAndAMissingFileLeavesZero) {
    // Captures the whole load, since the lines about unreadable images are logged while the
    // project is built, not when an image is fetched.
    LogCapture log;
    ProjectData* project = projectWithList("imageList", R"([
        {"id": 1, "name": "ok", "folder": false, "filename": "img/sprite.png", "srcFilename": "s.png",
         "horzDivCount": 3, "vertDivCount": 2},
        {"id": 2, "name": "gone", "folder": false, "filename": "img/none.png", "srcFilename": "",
         "horzDivCount": 1, "vertDivCount": 1},
        {"id": 3, "name": "bad", "folder": false, "filename": "img/broken.png", "srcFilename": "",
         "horzDivCount": 1, "vertDivCount": 1},
        {"id": 9, "name": "F", "folder": true, "children": [
            {"id": 4, "name": "again", "folder": false, "filename": "img/sprite.png", "srcFilename": "",
             "horzDivCount": 1, "vertDivCount": 1},
            {"id": 5, "name": "gone again", "folder": false, "filename": "img/none.png", "srcFilename": "",
             "horzDivCount": 1, "vertDivCount": 1}]}])");
    ASSERT_NE(project, nullptr);
    ImageData* ok = project->getImageData(1);
    // The 12 by 7 size is read from the picture, as the JSON gives none; the division counts do
    // come from the JSON.
    EXPECT_EQ(ok->getTexWidth(), 12);
    EXPECT_EQ(ok->getTexHeight(), 7);
    EXPECT_EQ(ok->getFilename(), kResources + "img/sprite.png");
    EXPECT_EQ(ok->getHorzDivCount(), 3);
    // Images that name one file (the file is read once per load) each have its size, or each a line.
    EXPECT_EQ(project->getImageData(4)->getTexWidth(), 12);
    EXPECT_EQ(project->getImageData(4)->getTexHeight(), 7);
    // Image 2 has no file, 3 has one that is no readable picture, and 5 repeats the missing name
    // inside a folder. The records stay in the project with size 0, so code that divides by the
    // texture size must check for it.
    for (int id : {2, 3, 5}) {
        SCOPED_TRACE(id);
        ImageData* image = project->getImageData(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getTexWidth(), 0);
        EXPECT_EQ(image->getTexHeight(), 0);
    }
    EXPECT_TRUE(log.contains("image 2 (gone)"));
    EXPECT_TRUE(log.contains("image 5 (gone again)"));
}

TEST(SoundData, FieldsAndNormalisedVolume) {
    ProjectData* project = projectWithList("seList", R"([{"id": 4, "name": "jump", "folder": false,
        "filename": "audio/j.ogg", "srcFilename": "j.wav", "volume": 80, "pan": -50, "pitch": 10, "loop": true,
        "srcLoop": 1}])");
    ASSERT_NE(project, nullptr);
    SeData* se = project->getSeData(4);
    // The file gives volume as a percentage: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(se->getVolumeNormalize(), 0.8f);
    EXPECT_EQ(se->getPan(), -50);
    EXPECT_TRUE(se->getLoop());
    // srcLoop is the number 1 in the file, and a number is not taken as a boolean, so it reads as
    // false.
    EXPECT_FALSE(se->getSrcLoop());
    // Sounds are looked up per list: id 4 exists among the sound effects, not among the music.
    EXPECT_EQ(project->getBgmData(4), nullptr);
}

TEST(AnimationOnlyData, KindComesFromTheWholePathLowerOrUpperCase) {
    // The extension is searched for anywhere in the path, so "a.gif/run.png" counts as Gif because
    // of its folder. With two matches, as in "a.gif/x.sspj", SpriteStudio comes before Gif.
    // All-lower and all-upper spellings match, a mixed one such as ".Sspj" does not.
    const struct {
        const char* filename;
        AnimationOnlyData::DataType type;
        const char* bin;
        const char* atlas;
    } cases[] = {
        {"anim/walk.sspj", AnimationOnlyData::DataType::SpriteStudio, "anim/walk.ssbp", ""},
        {"anim/Hero.SSPJ", AnimationOnlyData::DataType::SpriteStudio, "anim/Hero.ssbp", ""},
        {"anim/hero.Sspj", AnimationOnlyData::DataType::None, "", ""},
        {"a.gif/run.png", AnimationOnlyData::DataType::Gif, "", ""},
        {"a.gif/x.sspj", AnimationOnlyData::DataType::SpriteStudio, "a.gif/x.ssbp", ""},
        {"fx/spark.JSON", AnimationOnlyData::DataType::JsonAtlas, "", "fx/spark.atlas"},
        {"fx/noext", AnimationOnlyData::DataType::None, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename);
        ProjectData* project = projectWithList(
            "animationOnlyList", std::string(R"([{"id": 1, "name": "a", "folder": false, "filename": ")") +
                                     c.filename + R"(", "srcFilename": "", "animationInfoList": []}])");
        ASSERT_NE(project, nullptr);
        AnimationOnlyData* animation = project->getAnimationOnlyData(1);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getDataType(), c.type);
        // An empty expectation means that the getter must return an empty string, not the bare
        // resource folder. Otherwise the extension is replaced, .sspj by .ssbp here and .json by
        // .atlas on the next line.
        EXPECT_EQ(animation->getBinFilename(), c.bin[0] ? kResources + c.bin : std::string());
        EXPECT_EQ(animation->getAtlasFilename(), c.atlas[0] ? kResources + c.atlas : std::string());
    }
}

TEST(AnimationOnlyData, ContentFromItsOwnFileAndUnreadableFilesSkipTheEntry) {
    LogCapture log;
    // Entries 12 to 15 carry no content, so it is read from a file named after the id with three
    // digits, such as animations/013.json. Entry 16 has its content inline and needs no such file.
    ProjectData* project = projectWithList("animationOnlyList", R"([
        {"id": 12, "name": "hero", "folder": false},
        {"id": 13, "name": "truncated", "folder": false},
        {"id": 14, "name": "empty", "folder": false},
        {"id": 15, "name": "missing", "folder": false},
        {"id": 16, "name": "inline", "folder": false, "filename": "x.gif", "srcFilename": "x.gif",
         "animationInfoList": [{"name": "loop", "totalFrameCount": 3, "keyframeList": [0, 1.5, 2]}]}])");
    ASSERT_NE(project, nullptr);
    AnimationOnlyData* hero = project->getAnimationOnlyData(12);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getDataType(), AnimationOnlyData::DataType::SpriteStudio);
    EXPECT_EQ(hero->getBinFilename(), kResources + "anim/Hero.ssbp");
    auto* walk = hero->getAnimationInfoData("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getImageWidth(), 64);
    EXPECT_EQ(walk->getImageHeight(), 512);
    EXPECT_EQ(walk->getOriginX(), 32);
    EXPECT_EQ(walk->getKeyframeList()->count(), 2);
    // Names are compared with case: "walk" and "Walk" are both looked up here, the second being
    // entry 1, and "WALK" matches neither. Indexes outside the list give null.
    EXPECT_EQ(hero->getAnimationInfoData("Walk"), hero->getAnimationInfoData(1));
    EXPECT_EQ(hero->getAnimationInfoData("WALK"), nullptr);
    EXPECT_EQ(hero->getAnimationInfoData(2), nullptr);
    EXPECT_EQ(hero->getAnimationInfoData(-1), nullptr);

    // An entry whose file is cut off, empty or missing is dropped and logged, and the load goes
    // on. That leaves 12 and 16, hence the count of 2 below.
    for (int skipped : {13, 14, 15}) {
        EXPECT_EQ(project->getAnimationOnlyData(skipped), nullptr) << skipped;
    }
    EXPECT_TRUE(log.contains("animations/013.json"));
    EXPECT_TRUE(log.contains("animations/014.json"));
    EXPECT_TRUE(log.contains("animations/015.json"));
    EXPECT_EQ(project->getAnimationOnlyList()->count(), 2u);

    auto* loop = project->getAnimationOnlyData(16)->getAnimationInfoData(0);
    ASSERT_NE(loop, nullptr);
    auto* frames = loop->getKeyframeList();
    // The keyframe 1.5 is not a whole number and reads as 0; it is not cut to 1, and it keeps its
    // place in the list.
    EXPECT_EQ(static_cast<cocos2d::__Integer*>(frames->getObjectAtIndex(1))->getValue(), 0);
}

} // namespace
