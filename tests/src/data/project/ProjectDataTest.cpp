/*
 * Builds projects from JSON text and checks what the getters then return: defaults, missing or
 * malformed members, repeated ids, and lookups through folder trees. A test usually starts from
 * minimalProjectText(), swaps or removes members with withMember(), and passes the result to
 * loadProject(), which gives null when parsing or building fails. The small helpers below turn
 * engine containers into int vectors, so that one comparison covers both content and order. Tests
 * about failures also read the log, and their LogCapture has to exist before the load because it
 * collects lines only while it lives.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Ids of the entries of an array of records (getId) or of engine integers.
template <typename Record> std::vector<int> idsOf(cocos2d::__Array* array) {
    // Record has to be the real type of the entries: the cast is static, so a wrong template
    // argument compiles and is not caught at run time.
    std::vector<int> ids;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(array, item) ids.push_back(static_cast<int>(static_cast<Record*>(item)->getId()));
    return ids;
}

// Does for arrays of boxed integers what idsOf does for records. The cast is unchecked here too,
// so the array must hold nothing but __Integer objects.
std::vector<int> integersOf(cocos2d::__Array* array) {
    std::vector<int> values;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(array, item) values.push_back(static_cast<cocos2d::__Integer*>(item)->getValue());
    return values;
}

// The engine's dictionary is walked in insertion order, so the result shows the order in which
// entries were added as well as which keys exist. It works for integer-keyed dictionaries only.
std::vector<int> keysOf(cocos2d::__Dictionary* dict) {
    std::vector<int> keys;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) keys.push_back(static_cast<int>(element->getIntKey()));
    return keys;
}

TEST(ProjectData, OptionalMembersKeepTheirDefaultsAndTheInitialCopiesFollow) {
    // The minimal text has none of playerCount, magnifyWindow, windowMagnification,
    // displayMousePointer and loadingSceneId, so the values checked next are the defaults.
    ProjectData* project = loadProject(minimalProjectText());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getPlayerCount(), 1);
    EXPECT_FALSE(project->getMagnifyWindow());
    EXPECT_EQ(project->getWindowMagnification(), 1);
    EXPECT_TRUE(project->getDisplayMousePointer());
    EXPECT_EQ(project->getLoadingSceneId(), -1);
    EXPECT_FALSE(project->getInitMagnifyWindow());
    EXPECT_EQ(project->getInitWindowMagnification(), 1);
    // The size is put together from two separate members of the file, tileWidth 16 and tileHeight
    // 24.
    EXPECT_EQ(project->getTileSize().width, 16);
    EXPECT_EQ(project->getTileSize().height, 24);
    EXPECT_EQ(project->getScreenSize().width, 640);
    EXPECT_STREQ(project->getGameIcon(), "icon.png");

    // withMember() returns new text, so calls can be nested to change several members. The Init
    // getters must now give true and 3, which shows that they follow the file and are not fixed at
    // the defaults.
    ProjectData* set = loadProject(withMember(
        withMember(withMember(minimalProjectText(), "magnifyWindow", "true"), "windowMagnification", "3"),
        "loadingSceneId", "7"));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->getInitMagnifyWindow());
    EXPECT_EQ(set->getInitWindowMagnification(), 3);
    EXPECT_EQ(set->getLoadingSceneId(), 7);
}

// Missing members of this group do not stop the load. This is the counterpart of the next test,
// where a missing member means no project at all.
TEST(ProjectData, MissingRequiredMembersReadAsZeroFalseAndEmpty) {
    std::string text = minimalProjectText();
    for (const char* member : {"tileWidth", "screenSettings", "displayMenuBar", "soundSetting", "imageList",
                               "gameInformation", "inputMapping", "objectGroup", "gameIcon"}) {
        // Empty JSON text makes withMember() drop the member. The result goes back into text, so
        // the removals add up and one project is loaded without all nine.
        text = withMember(text, member, "");
    }
    ProjectData* project = loadProject(text);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->getTileWidth(), 0);
    EXPECT_EQ(project->getScreenSettings(), 0);
    EXPECT_FALSE(project->getDisplayMenuBar());
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 0); // not the start value 100
    EXPECT_EQ(project->getSoundSetting()->getInitVoiceVolume(), 0);
    // A missing list still gives a container that can be asked for its count, so callers need no
    // null check here.
    EXPECT_EQ(project->getImageList()->count(), 0u);
    EXPECT_EQ(project->getGameInformation()->getLanguageCount(), 0);
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 0);
    // The operation keys do not come from the file's mapping list: all 22 are there although the
    // whole inputMapping member is gone.
    EXPECT_EQ(project->getInputMapping()->getOperationKeyCount(), 22);
    EXPECT_EQ(project->getObjectGroup()->count(), 0);
    EXPECT_STREQ(project->getGameIcon(), "");
}

TEST(ProjectData, AMissingFailingMemberLeavesNoProjectAndSaysWhy) {
    for (const char* member : {"transitionFlow", "transitionPortalList", "playerCharacter"}) {
        SCOPED_TRACE(member);
        // A fresh capture for each member keeps a line logged in an earlier round from satisfying
        // this round's check.
        LogCapture log;
        EXPECT_EQ(loadProject(withMember(minimalProjectText(), member, "")), nullptr);
        EXPECT_TRUE(log.contains(member));
    }
}

TEST(ProjectData, ProjectFileThatCannotBeReadLeavesNoProjectAndSaysWhy) {
    // The three cases fail at successive stages: no file to open, a file whose text does not
    // parse, and text that parses but has an array at its root. The reason is a part of the
    // expected log line, not the whole line.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {RIMO_TEST_FIXTURES "/no-such-project/data/project.json", "missing"},
        {RIMO_TEST_FIXTURES "/broken-project/data/project.json", "not valid JSON"},
        {RIMO_TEST_FIXTURES "/broken-project/data/array.json", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(ProjectData::createFromFile(c.path), nullptr);
        EXPECT_TRUE(log.contains(c.reason));
    }
}

// The slash itself is kept, so a file name can be appended directly. In
// "/games/a/data/project.json" the last slash precedes project.json and the one before it precedes
// data, which leaves "/games/a/". A path with fewer than two slashes gives an empty folder, even
// when its single slash comes first, as in "/project.json".
TEST(ProjectData, ProjectFolderIsThePathUpToItsSecondLastSlash) {
    EXPECT_EQ(ProjectData::getProjectFolder("/games/a/data/project.json"), "/games/a/");
    EXPECT_EQ(ProjectData::getProjectFolder("data/project.json"), "");
    EXPECT_EQ(ProjectData::getProjectFolder("game/data/project.json"), "game/");
    EXPECT_EQ(ProjectData::getProjectFolder("project.json"), "");
    EXPECT_EQ(ProjectData::getProjectFolder("/project.json"), "");
}

TEST(ProjectData, ParticleImagesAreBuiltInThenNamedAfterTheirIds) {
    // A folder is passed to show that the built-in images ignore it: their names below start at
    // "img/" without "/g/".
    ProjectData* plain = loadProject(minimalProjectText(), "/g/");
    ASSERT_NE(plain, nullptr);
    std::vector<int> expected;
    for (int n = 1; n <= 31; ++n)
        expected.push_back(-n);
    EXPECT_EQ(keysOf(plain->getAnimParticleImageList()), expected);
    EXPECT_STREQ(plain->getParticleImageData(-1)->getFilename()->getCString(), "img/particle01.png");
    EXPECT_STREQ(plain->getParticleImageData(-31)->getFilename()->getCString(), "img/particle31.png");

    // The file name comes from the id, and the "filename" members x.png and y.png are not used.
    // Ids are padded with zeros to three characters including a minus sign: 12 gives 012, -3 gives
    // -03, and 1234 stays whole. The bare number 7 in the list counts as an id.
    ProjectData* own = loadProject(
        withMember(minimalProjectText(), "animParticleImageList",
                   R"([{"id": 12, "filename": "x.png"}, {"id": 1234, "filename": "y.png"}, {"id": -3}, 7])"),
        "C:/game/");
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->getParticleImageData(12)->getFilename()->getCString(), "C:/game/img/particle012.png");
    EXPECT_STREQ(own->getParticleImageData(1234)->getFilename()->getCString(),
                 "C:/game/img/particle1234.png");
    EXPECT_STREQ(own->getParticleImageData(-3)->getFilename()->getCString(), "C:/game/img/particle-03.png");
    EXPECT_STREQ(own->getParticleImageData(7)->getFilename()->getCString(), "C:/game/img/particle007.png");
    // The 31 built-in images plus four entries would be 35, but id -3 replaces the built-in entry
    // with that id, which leaves 34. The replacement also takes the project's folder in its path.
    EXPECT_EQ(own->getAnimParticleImageList()->count(), 34u);
}

TEST(ProjectData, RepeatedIdsReplaceTheEarlierEntryAndTakeTheLastPlace) {
    ProjectData* project = loadProject(withMember(minimalProjectText(), "variableList", R"([
        {"id": 1, "name": "a", "initialValue": 1, "toBeSaved": false, "memo": "", "folder": false},
        {"id": 2, "name": "b", "initialValue": 2, "toBeSaved": false, "memo": "", "folder": false},
        {"id": 1, "name": "c", "initialValue": 3, "toBeSaved": true, "memo": "", "folder": false}])"));
    ASSERT_NE(project, nullptr);
    // Id 1 is added, then 2, then 1 again. The second 1 removes the first and goes to the end, so
    // the order is 2, 1 and not 1, 2.
    EXPECT_EQ(keysOf(project->getVariableList()), (std::vector<int>{2, 1}));
    EXPECT_STREQ(project->getVariableData(1)->getName(), "c");
    EXPECT_DOUBLE_EQ(project->getVariableData(1)->getInitialValue(), 3.0);
}

TEST(ProjectData, ScreenEffectsAreReadWithinBothLists) {
    // The lists differ in length on purpose of the bounds check: three values but two flags. Index
    // 2 has the value 80 but no flag, so it must count as outside.
    ProjectData* project =
        loadProject(withMember(withMember(minimalProjectText(), "screenEffectValueList", "[50, 12.5, 80]"),
                               "screenEffectFlagList", "[true, false]"));
    ASSERT_NE(project, nullptr);
    float value = -1;
    EXPECT_TRUE(project->getScreenEffect(0, &value));
    EXPECT_FLOAT_EQ(value, 50);
    EXPECT_FALSE(project->getScreenEffect(1, &value));
    EXPECT_FLOAT_EQ(value, 12.5);
    for (int outside : {2, 3, -1}) {
        // Resetting to -1 proves that the call writes 0 for an outside index and does not just
        // leave the caller's variable alone.
        value = -1;
        EXPECT_FALSE(project->getScreenEffect(outside, &value));
        EXPECT_FLOAT_EQ(value, 0);
    }
    // The value pointer is optional; without it the call returns just the flag.
    EXPECT_TRUE(project->getScreenEffect(0));
    EXPECT_EQ(project->getScreenEffectCount(), 1);
}

TEST(ProjectData, PlayerCharacterListsAreReadByPositionAndBounded) {
    ProjectData* project = loadProject(
        withMember(minimalProjectText(), "playerCharacter", "[[10, 11], [12], [], [13, 14, 15]]"));
    ASSERT_NE(project, nullptr);
    PlayerCharacterData* players = project->getPlayerCharacterData();
    // A line takes the entry at one position from each of the four lists, with -1 where a list is
    // too short. Position 1 gives 11 from the first list, -1 from [12], -1 from the empty list and
    // 14 from the last.
    EXPECT_EQ(integersOf(players->getPlayerCharacterLine(1)), (std::vector<int>{11, -1, -1, 14}));
    EXPECT_EQ(integersOf(players->getPlayerCharacterLine(0)), (std::vector<int>{10, 12, -1, 13}));
    EXPECT_EQ(integersOf(players->getPlayerCharacterLine(-1)), (std::vector<int>{-1, -1, -1, -1}));
    // An index outside the four lists gives null, unlike a line position out of range, which still
    // gives four entries of -1.
    EXPECT_EQ(players->getPlayerCharacterList(4), nullptr);
    EXPECT_EQ(players->getPlayerCharacterList(-1), nullptr);

    // Fewer than four lists, or lists that are no arrays, read as empty lists.
    for (const char* value : {"[[1]]", "[]", "{}", "[5, \"x\", null]"}) {
        SCOPED_TRACE(value);
        // The member is present in each of these cases, which is enough for the load to succeed
        // whatever its shape; removing it altogether makes the load fail.
        ProjectData* short_ = loadProject(withMember(minimalProjectText(), "playerCharacter", value));
        ASSERT_NE(short_, nullptr);
        EXPECT_EQ(short_->getPlayerCharacterData()->getPlayerCharacterList(3)->count(), 0);
        EXPECT_EQ(integersOf(short_->getPlayerCharacterData()->getPlayerCharacterLine(1)),
                  (std::vector<int>{-1, -1, -1, -1}));
    }
}

// The user's language wins if the game lists it, then the file's mainLanguage, then en_US. The id
// is the index in the game's list, so the en_US fallback gets -1 when the list holds just ja_JP. A
// locale without a country also matches: "ja" finds ja_JP, and of two equal entries the first
// index, 1, is taken.
TEST(GameInformation, UserLanguageInTheGamesListBecomesTheMainLanguage) {
    const struct {
        const char* locale;
        const char* info;
        const char* main;
        int mainId;
    } cases[] = {
        {"ja_JP.UTF-8", R"({"language": ["en_US", "ja_JP"], "mainLanguage": "en_US"})", "ja_JP", 1},
        {"de_DE.UTF-8", R"({"language": ["en_US", "ja_JP"], "mainLanguage": "ja_JP"})", "ja_JP", 1},
        {"de_DE.UTF-8", R"({"language": ["en_US", "ja_JP"], "mainLanguage": "en_US"})", "en_US", 0},
        {"fr_FR.UTF-8", R"({"language": ["ja_JP"]})", "en_US", -1},
        {"ja", R"({"language": ["zh_CN", "ja_JP", "ja_JP"]})", "ja_JP", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        // The guard is set before the load so that the project is built under the case's locale,
        // and it restores the variables at the end of each round.
        UserLanguageGuard language(c.locale);
        ProjectData* project = loadProject(withMember(minimalProjectText(), "gameInformation", c.info));
        ASSERT_NE(project, nullptr);
        GameInformationData* info = project->getGameInformation();
        EXPECT_STREQ(info->getMainLanguage()->getCString(), c.main);
        EXPECT_STREQ(info->getInitMainLanguage()->getCString(), c.main);
        EXPECT_EQ(info->getMainLanguageId(), c.mainId);
        // A language index past the end reads as an empty string, not null.
        EXPECT_STREQ(info->getLanguage(99), "");
    }
}

// A project whose lists are the folder trees the lookups walk.
ProjectData* treeProject() {
    // Its destructor clears the log sink, so a test that wants its own LogCapture must create it
    // after calling this function, or that capture stops receiving lines.
    LogCapture quiet; // the images have no files
    std::string text = minimalProjectText();
    // Id 5 is both a folder and an image inside it, and "Title" is both image 6 in that folder and
    // the top-level image 7. The lookup tests depend on these repeats to tell the search order.
    text = withMember(text, "imageList", R"([
        {"id": 5, "name": "Folder", "folder": true, "children": [
            {"id": 5, "name": "Inner five", "filename": "a.png", "srcFilename": "", "horzDivCount": 1,
             "vertDivCount": 1, "folder": false},
            {"id": 6, "name": "Title", "filename": "b.png", "srcFilename": "", "horzDivCount": 1,
             "vertDivCount": 1, "folder": false},
            {"id": 20, "name": "Sub", "folder": true, "children": [
                {"id": 21, "name": "Deep", "filename": "d.png", "srcFilename": "", "horzDivCount": 1,
                 "vertDivCount": 1, "folder": false}]}]},
        {"id": 7, "name": "Title", "filename": "c.png", "srcFilename": "", "horzDivCount": 1,
         "vertDivCount": 1, "folder": false}])");
    text = withMember(text, "objectList", R"([
        {"id": 100, "name": "A", "folder": true, "children": [
            {"id": 1, "name": "Hero", "folder": false}, {"id": 2, "name": "Slime", "folder": false}]},
        {"id": 3, "name": "Coin", "folder": false}])");
    text = withMember(text, "animationList", R"([
        {"id": 10, "name": "Group", "folder": true, "children": [{"id": 11, "name": "Walk", "folder": false}]},
        {"id": 12, "name": "Idle", "folder": false}])");
    // Scene folder 50 has no "children" member at all, which is a different case from an empty
    // list.
    text = withMember(text, "sceneList", R"([
        {"id": 1, "name": "Stage", "folder": false},
        {"id": 50, "name": "Empty folder", "folder": true}])");
    return loadProject(text);
}

TEST(ProjectLookups, DepthFirstInFileOrderWithTheFolderComparedFirst) {
    ProjectData* project = treeProject();
    ASSERT_NE(project, nullptr);
    // Folder 5 is compared before its children, so it hides the image of the same id inside it.
    EXPECT_TRUE(project->getImageData(5)->getFolder());
    EXPECT_STREQ(project->getImageData(6)->getName(), "Title");
    // Image 21 lies two folders down, below 5 and then 20, so finding it needs a search that goes
    // through every level.
    EXPECT_STREQ(project->getImageData(21)->getName(), "Deep");
    EXPECT_EQ(project->getImageData(8), nullptr);
    // The earlier folder's Title wins over the later top-level one.
    EXPECT_EQ(project->getImageDataByName("Title")->getId(), 6u);
    // Names are compared with case, and a null name finds nothing.
    EXPECT_EQ(project->getImageDataByName("title"), nullptr);
    EXPECT_EQ(project->getImageDataByName(nullptr), nullptr);
    EXPECT_EQ(project->getObjectDataByName("Slime")->getId(), 2u);
    EXPECT_STREQ(project->getObjectData(3)->getName(), "Coin");
    EXPECT_EQ(project->getAnimationDataByName("Walk")->getId(), 11u);
    EXPECT_EQ(project->getMenuSceneData(), nullptr);
    // A folder without children in the file still has a list, an empty one, so code that walks the
    // tree can go into it directly.
    EXPECT_NE(project->getSceneData(50)->getChildren(), nullptr);
    EXPECT_EQ(project->getSceneData(50)->getChildren()->count(), 0u);
    EXPECT_EQ(project->getParticleImageData(-1)->getId(), -1);
    EXPECT_EQ(project->getTextData(1), nullptr);
}

TEST(ProjectLookups, CollectionsFlattenTheTrees) {
    ProjectData* project = treeProject();
    ASSERT_NE(project, nullptr);
    // Folder 100 is left out of the object array, while the animation keys on the next line
    // include folder 10 ahead of its child 11.
    EXPECT_EQ(idsOf<ObjectData>(project->getObjectArray()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(integersOf(project->getAnimationDataAllKeys()), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(project->getVariableArray()->count(), 0);
}

TEST(ProjectLookups, FoldersNestedTooDeeplyAreCutAndLogged) {
    // The tree grows from the inside out: leaf 0 is wrapped first by folder 1, and the last folder
    // added, MaxFolderDepth + 5, becomes the outermost. A high id therefore means close to the
    // root.
    std::string tree = R"({"id": 0, "name": "leaf", "folder": false})";
    for (int depth = 1; depth <= MaxFolderDepth + 5; ++depth) {
        tree = R"({"id": )" + std::to_string(depth) + R"(, "name": "f", "folder": true, "children": [)" +
               tree + "]}";
    }
    LogCapture log;
    ProjectData* project = loadProject(withMember(minimalProjectText(), "switchList", "[" + tree + "]"));
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(log.contains("nested deeper"));
    // The cut removes the deep end only. The outermost folder is still found, the leaf below the
    // limit is not, and the project itself loads.
    EXPECT_NE(project->getSwitchData(MaxFolderDepth + 5), nullptr);
    EXPECT_EQ(project->getSwitchData(0), nullptr);
}

} // namespace
