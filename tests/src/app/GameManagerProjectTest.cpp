// Loading the project file and the scene requests that the next frame carries out.
#include <gtest/gtest.h>

#include "data/project/ProjectData.h"

#include "GameManagerFixture.h"

using rimo::data::ProjectData;

namespace {

class GameManagerProjectTest : public GameManagerFixture {
protected:
    // A copy of the sample game under another title.
    std::string secondProject() {
        std::string text = TempFolder::read(sampleProject());
        const std::string title = "\"Rimo Sample\"";
        text.replace(text.find(title), title.size(), "\"Second Game\"");
        const std::string path = dir / "second/data/project.json";
        TempFolder::write(path, text);
        return path;
    }
    static std::string titleOf(GameManager* manager) {
        ProjectData* project = manager->getProjectData();
        return project ? rimo::data::textChars(project->getGameInformation()->getTitle()) : "(none)";
    }
};

TEST_F(GameManagerProjectTest, LoadingLogsThePathFirstAndKeepsTheFirstProject) {
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(sampleProject()));
    ASSERT_NE(manager->getProjectData(), nullptr);
    EXPECT_EQ(ProjectData::getCurrent(), manager->getProjectData());
    EXPECT_EQ(titleOf(manager), "Rimo Sample");
    const std::vector<std::string> lines = actionLogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "projectFilePath:");
    EXPECT_EQ(lines[1], sampleProject());

    // a second file replaces only the path (and the play state): the project data stays
    const std::string second = secondProject();
    ASSERT_TRUE(manager->loadJsonFile(second));
    EXPECT_EQ(titleOf(manager), "Rimo Sample");
    EXPECT_STREQ(manager->getProjectFilePath()->getCString(), second.c_str());
}

TEST_F(GameManagerProjectTest, AFileThatIsNoProjectLeavesNoProjectAndSaysWhy) {
    struct Case {
        const char* name;
        const char* content; // nullptr: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing.json", nullptr, "missing or empty"},
        {"empty.json", "", "missing or empty"},
        {"cut.json", "{\"screenWidth\": 640, \"screenHeight\"", "not valid JSON"},
        {"binary.json", "\x89PNG\r\n\x1a\n\x00\x00", "not valid JSON"},
        {"other.json", "{\"screenWidth\": 640}", "no usable project"},
        {"array.json", "[]", "no usable project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::purge();
        GameManager* manager = GameManager::getInstance();
        const std::string path = dir / c.name;
        if (c.content) TempFolder::write(path, c.content);
        EXPECT_FALSE(manager->loadJsonFile(path));
        EXPECT_EQ(manager->getProjectData(), nullptr);
        EXPECT_NE(manager->getLoadError().find(c.reason), std::string::npos) << manager->getLoadError();
        const std::vector<std::string> lines = actionLogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Can't load the project file " + path + ": " + manager->getLoadError() + ".");
    }
}

TEST_F(GameManagerProjectTest, RequestsWaitForTheNextFrameAndTheLastOneWins) {
    GameManager* manager = GameManager::getInstance();
    manager->loadAndStartScene(sampleProject(), -1);
    manager->loadAndStartScene(secondProject(), -1);
    EXPECT_EQ(manager->getProjectData(), nullptr);
    step();
    EXPECT_EQ(titleOf(manager), "Second Game");
    EXPECT_EQ(manager->getSceneRequest(), GameManager::kSceneRequestNone);

    // load-and-start replaces the project: the old one is stopped first
    manager->loadAndStartScene(sampleProject(), 1);
    step();
    EXPECT_EQ(titleOf(manager), "Rimo Sample");

    manager->getNotReappearObjectList()->addObject(cocos2d::__Integer::create(3));
    manager->startScene(1);
    manager->stopScene();
    step();
    EXPECT_EQ(manager->getProjectData(), nullptr);
    EXPECT_EQ(ProjectData::getCurrent(), nullptr);
    EXPECT_EQ(manager->getNotReappearObjectList()->count(), 0);

    // with no project, starting and stopping do nothing
    manager->startScene(1);
    step();
    manager->stopScene();
    step();
    EXPECT_EQ(manager->getProjectData(), nullptr);
    EXPECT_EQ(manager->getSceneRequest(), GameManager::kSceneRequestNone);
}

} // namespace
