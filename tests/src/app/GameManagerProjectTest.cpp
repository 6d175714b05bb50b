// Loading the project file and the scene requests that the next frame carries out.
#include <gtest/gtest.h>

#include "data/object/ObjectTakeoverStatesData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "input/InputManager.h"

#include <sys/stat.h>

#include "resource/ResourceCipher.h"

#include <functional>

#include <rapidjson/pointer.h>
#include <rapidjson/writer.h>

#include "GameManagerFixture.h"
#include "StartLinksProject.h"
#include "src/input/InputTestSupport.h"

using rimo::data::PlayData;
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
    PlayData* play = manager->getPlayData();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(PlayData::getCurrent(), play);
    EXPECT_EQ(play->getProjectData(), manager->getProjectData());
    const std::vector<std::string> lines = actionLogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "projectFilePath:");
    EXPECT_EQ(lines[1], sampleProject());

    // a second file replaces only the path (and the play state): the project data stays
    const std::string second = secondProject();
    play->retain();
    ASSERT_TRUE(manager->loadJsonFile(second));
    EXPECT_EQ(titleOf(manager), "Rimo Sample");
    EXPECT_NE(manager->getPlayData(), play);
    EXPECT_NE(manager->getPlayData(), nullptr);
    play->release();
    EXPECT_STREQ(manager->getProjectFilePath()->getCString(), second.c_str());
}

TEST_F(GameManagerProjectTest, AFileThatIsNoProjectLeavesNoProjectAndSaysWhy) {
    const std::string project = TempFolder::read(sampleProject());
    std::vector<uint8_t> enciphered;
    ASSERT_TRUE(rimo::ResourceCipher::encipherFile(
        "a key", reinterpret_cast<const uint8_t*>(project.data()), project.size(), enciphered));
    TempFolder::write(dir / "enciphered/data/project.json", enciphered);
    std::filesystem::create_directories(dir / "folder.json");
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "loop.json", dir / "loop.json");

    struct Case {
        const char* name;
        const char* content; // nullptr: no file, or the one made above
        const char* reason;
    };
    const Case cases[] = {
        {"missing.json", nullptr, "the file is missing"},
        {"empty.json", "", "the file is empty"},
        {"folder.json", nullptr, "it is a folder, not a file"},
        {"fifo.json", nullptr, "it is a FIFO (named pipe), not a file"},
        {"/dev/null", nullptr, "it is a device, not a file"},
        {"loop.json", nullptr, "it is a symbolic link that leads round in a loop"},
        {"cut.json", "{\"screenWidth\": 640, \"screenHeight\"", "not valid JSON"},
        {"binary.json", "\x89PNG\r\n\x1a\n\x00\x00", "not valid JSON"},
        {"enciphered/data/project.json", nullptr,
         "/enciphered/data/info.json\" is missing or does not decipher it"},
        {"other.json", "{\"screenWidth\": 640}", "no usable project (the member \"transitionFlow\" is missing)"},
        {"array.json", "[]", "no usable project (the top level is not a JSON object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::purge();
        GameManager* manager = GameManager::getInstance();
        const std::string path = c.name[0] == '/' ? std::string(c.name) : dir / c.name;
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

    // starting resets the play state
    rimo::data::PlayVariableData* slot = manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId);
    ASSERT_NE(slot, nullptr);
    const double initialSlot = slot->getValue();
    slot->setValue(initialSlot + 5);
    manager->startScene(1);
    step();
    EXPECT_EQ(slot->getValue(), initialSlot);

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

TEST_F(GameManagerProjectTest, StartingGivesTheInputManagerTheProjectsMappingAndStoppingTakesItBack) {
    InputManager* input = InputManager::getInstance();
    ASSERT_TRUE(input->init(inputtest::makeMapping({})));
    rimo::data::InputMappingData* startUp = input->getInputMappingData();
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(sampleProject()));
    EXPECT_EQ(input->getInputMappingData(), startUp); // loading alone changes nothing

    for (int round = 0; round < 2; ++round) {
        manager->startScene(-1);
        step();
        rimo::data::InputMappingData* mapping = manager->getProjectData()->getInputMapping();
        EXPECT_EQ(input->getInputMappingData(), mapping);
        EXPECT_EQ(input->getController(0)->getInputMappingData(), mapping);
        EXPECT_EQ(input->getController(16)->getInputMappingData(), mapping);

        manager->stopScene();
        step();
        EXPECT_EQ(input->getInputMappingData(), nullptr);
        EXPECT_EQ(input->getController(0)->getInputMappingData(), nullptr);
        ASSERT_TRUE(manager->loadJsonFile(sampleProject()));
    }
}

// A change to the sample project: a number put at the pointer, or the member made an empty list or removed.
struct ProjectChange {
    static constexpr int kEmptyList = -100;
    static constexpr int kRemoved = -200;
    const char* pointer;
    int value;
};

// Writes the project with the changes made to it.
void writeChangedProject(const rapidjson::Document& sample, const std::vector<ProjectChange>& changes,
                         const std::string& path) {
    rapidjson::Document project;
    project.CopyFrom(sample, project.GetAllocator());
    for (const ProjectChange& change : changes) {
        if (change.value == ProjectChange::kRemoved)
            rapidjson::Pointer(change.pointer).Erase(project);
        else if (change.value == ProjectChange::kEmptyList)
            rapidjson::Pointer(change.pointer).Set(project, rapidjson::Value(rapidjson::kArrayType));
        else
            rapidjson::Pointer(change.pointer).Set(project, change.value);
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    project.Accept(writer);
    TempFolder::write(path, text.GetString());
}

// Exposes the choice of the start scene.
class StartSceneManager : public GameManager {
public:
    static StartSceneManager* make() {
        auto* manager = new StartSceneManager();
        manager->init();
        manager->autorelease();
        return manager;
    }
    using GameManager::getStartSceneId;
};

TEST_F(GameManagerProjectTest, NegativeSceneIdStartsAtTheFlowsFirstSceneElseTheFirstSceneOfTheList) {
    // The sample's flow: start screen 1 -> screen 3 showing the title, scene 2; its scene list: folder 1000
    // holding scene 1 first. Screen 3 is made to show scene 7, so that the flow and the list tell apart.
    struct Case {
        const char* name;
        std::vector<ProjectChange> changes;
        int expected;
    };
    const Case cases[] = {
        {"the link out of the start screen", {}, 7},
        {"no link out of the start screen", {{"/transitionFlow/flowLinkList/0/screenIdPair/0", 2}}, 1},
        {"a link to a screen that does not exist", {{"/transitionFlow/flowLinkList/0/screenIdPair/1", 9}}, 1},
        {"no start screen", {{"/transitionFlow/flowScreenList/0/sceneMenuId", 3}}, 1},
        {"no scene either", {{"/transitionFlow/flowScreenList/0/sceneMenuId", 3}, {"/sceneList", ProjectChange::kEmptyList}}, -1},
    };
    rapidjson::Document sample;
    sample.Parse(TempFolder::read(sampleProject()).c_str());
    rapidjson::Pointer("/transitionFlow/flowScreenList/2/sceneMenuId").Set(sample, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeChangedProject(sample, c.changes, dir / "flow/data/project.json");

        GameManager::purge();
        StartSceneManager* manager = StartSceneManager::make();
        ASSERT_TRUE(manager->loadJsonFile(dir / "flow/data/project.json"));
        EXPECT_EQ(manager->getStartSceneId(-1), c.expected);
        EXPECT_EQ(manager->getStartSceneId(4), 4); // a scene id of its own stays
    }
}

// Start-up refuses a project that no scene can be reached from: the game starts through a link out of the
// flow's start screen, so that link must lead to a scene of the project. The sample: start screen 1 ->
// screen 3 showing scene 2, kept in the folder at the head of the scene list.
TEST_F(GameManagerProjectTest, AProjectHasASceneToStartOnlyWhenALinkOutOfTheStartLeadsToOne) {
    struct Case {
        const char* name;
        std::vector<ProjectChange> changes;
        bool expected;
    };
    const Case cases[] = {
        {"the sample", {}, true},
        {"no scene list", {{"/sceneList", ProjectChange::kRemoved}}, false},
        {"an empty scene list", {{"/sceneList", ProjectChange::kEmptyList}}, false},
        {"the start leads to a scene that does not exist", {{"/transitionFlow/flowScreenList/2/sceneMenuId", 77}}, false},
        // The sample's scene folder "Stages": a folder shows nothing.
        {"the start leads to a folder of scenes", {{"/transitionFlow/flowScreenList/2/sceneMenuId", 1000}}, false},
        {"the start leads to a screen that does not exist", {{"/transitionFlow/flowLinkList/0/screenIdPair/1", 9}}, false},
        {"no link out of the start screen", {{"/transitionFlow/flowLinkList/0/screenIdPair/0", 2}}, false},
        {"no start screen", {{"/transitionFlow/flowScreenList/0/sceneMenuId", 1}}, false},
        {"the start leads straight to another scene", {{"/transitionFlow/flowLinkList/0/screenIdPair/1", 2}}, true},
        // Screen 1, left by the start link, made a second start screen behind one with no link out (stage 2's
        // screen 600 made it): the game layer takes the links out of every start screen, and starts.
        {"a start screen with no link out before the one the start link leaves",
         {{"/transitionFlow/flowScreenList/0/id", 8},
          {"/transitionFlow/flowScreenList/3/id", 1},
          {"/transitionFlow/flowScreenList/3/sceneMenuId", -1}},
         true},
    };
    rapidjson::Document sample;
    sample.Parse(TempFolder::read(sampleProject()).c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeChangedProject(sample, c.changes, dir / "start/data/project.json");

        GameManager::purge();
        GameManager* manager = GameManager::getInstance();
        if (!manager->loadJsonFile(dir / "start/data/project.json")) {
            EXPECT_FALSE(c.expected) << manager->getLoadError();
            continue;
        }
        EXPECT_EQ(manager->hasSceneToStart(), c.expected);
    }
}

// With two links out of the start screen (StartLinksProject.h), what the start takes is checked: the link
// the game layer takes at once (in priority order, the first whose conditions hold with nothing held and no
// scene yet). The first of the flow's list, which a restart takes, refuses no start: a restart says why it
// can't be served.
TEST_F(GameManagerProjectTest, TheLinksTheStartTakesMustLeadToAScene) {
    rapidjson::Document base;
    base.Parse(TempFolder::read(sampleProject()).c_str());
    addSecondStartLink(base);
    const char* const kLost = "the first link out of the scene flow's start screen, which a restart takes, leads to "
                              "scene 77, which the project does not have";
    using Change = std::function<void(rapidjson::Value& first, rapidjson::Value& second)>;
    auto waitsForInput = [](rapidjson::Value& link) {
        link["noInput"] = false;
        link["useInput"] = true;
    };
    const struct {
        const char* name;
        Change change;
        bool expected;
        const char* why;
        const char* whyNoRestart;
    } cases[] = {
        {"both lead to the title", [](rapidjson::Value&, rapidjson::Value&) {}, true, "", ""},
        {"the first leads to a missing scene", [](rapidjson::Value& first, rapidjson::Value&) {
             first["screenIdPair"][1] = 4;
         }, false, "the scene flow's start screen leads at once, by its link 1, to scene 77, which the project "
                   "does not have", kLost},
        {"the first leads to a folder of scenes", [](rapidjson::Value& first, rapidjson::Value&) {
             first["screenIdPair"][1] = 5;
         }, false, "the scene flow's start screen leads at once, by its link 1, to 1000, a folder of scenes rather "
                   "than a scene", "the first link out of the scene flow's start screen, which a restart takes, leads "
                   "to 1000, a folder of scenes rather than a scene"},
        {"the first leads to a missing screen", [](rapidjson::Value& first, rapidjson::Value&) {
             first["screenIdPair"][1] = 9;
         }, false, "the scene flow's start screen leads at once, by its link 1, to a screen that the flow does "
                   "not have", ""},
        {"the second, never taken at the start, leads to a missing scene", [](rapidjson::Value&, rapidjson::Value& s) {
             s["screenIdPair"][1] = 4;
         }, true, "", ""},
        {"the second, of a higher priority, leads to a missing scene", [](rapidjson::Value&, rapidjson::Value& s) {
             s["screenIdPair"][1] = 4;
             s["priority"] = 1;
         }, false, "the scene flow's start screen leads at once, by its link 9, to scene 77, which the project "
                   "does not have", ""},
        // The game starts by the second; only a restart would take the first.
        {"the first waits for input and leads to a missing scene", [&](rapidjson::Value& first, rapidjson::Value&) {
             first["screenIdPair"][1] = 4;
             waitsForInput(first);
         }, true, "", kLost},
        // A restart falls back to the scene that ran.
        {"the first waits for input and leads to a missing screen", [&](rapidjson::Value& first, rapidjson::Value&) {
             first["screenIdPair"][1] = 9;
             waitsForInput(first);
         }, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document project;
        project.CopyFrom(base, project.GetAllocator());
        rapidjson::Value& links = project["transitionFlow"]["flowLinkList"];
        c.change(links[0], links[links.Size() - 1]);
        TempFolder::write(dir / "twolinks/data/project.json", jsonText(project));

        GameManager::purge();
        GameManager* manager = GameManager::getInstance();
        ASSERT_TRUE(manager->loadJsonFile(dir / "twolinks/data/project.json")) << manager->getLoadError();
        EXPECT_EQ(manager->hasSceneToStart(), c.expected);
        EXPECT_EQ(manager->whyNoSceneToStart(), c.why);
        EXPECT_EQ(manager->whyNoSceneToRestart(), c.whyNoRestart);
    }
}

TEST_F(GameManagerProjectTest, CarriedStatesOfOneSceneLayerAreRemoved) {
    GameManager* manager = GameManager::getInstance();
    const int records[][2] = {{1, 1}, {1, 2}, {2, 1}, {1, 1}};
    for (const auto& r : records) {
        auto* states = rimo::ObjectTakeoverStatesData::create(static_cast<rimo::data::PlayObjectData*>(nullptr));
        ASSERT_NE(states, nullptr);
        states->setSceneId(r[0]);
        states->setSceneLayerId(r[1]);
        manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
    }
    manager->removeTakeoverStatesObject(1, 1);
    cocos2d::__Array* left = manager->getSceneEndTakeoverStatesObjectList();
    ASSERT_EQ(left->count(), 2);
    auto* first = static_cast<rimo::ObjectTakeoverStatesData*>(left->getObjectAtIndex(0));
    auto* second = static_cast<rimo::ObjectTakeoverStatesData*>(left->getObjectAtIndex(1));
    EXPECT_EQ(first->getSceneLayerId(), 2);
    EXPECT_EQ(second->getSceneId(), 2);
}

} // namespace
