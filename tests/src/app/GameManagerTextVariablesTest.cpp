// The "\V[" text tag in the running sample game: common variables by id and by name, the variables of the
// first instance of a type and of the instance with a name, and the tags that find nothing.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

TEST(GameManagerTextVariables, TagsShowTheRunningGamesVariables) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(1)) << play->error();
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(101)->setValue(7);
    // the walker the tags find: the first of its type
    rimo::Object* walker = manager->getCurrentScene()->getObjectInstance(2, -1, rimo::SceneLayer::kTypeAll);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->getScenePartObjectData(), nullptr);
    const std::string walkerName = walker->getScenePartObjectData()->getName();
    walker->getPlayObjectData()->getVariableData(2000)->setValue(12.75);

    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"\\V[0,Coins] coins", "7 coins"},
        {"\\V[0,101]", "7"},
        {"\\V[0,Nothing]", ""},
        {"\\V[2,Steps]", "12"},
        {"\\V[2,2000,1]", "12.7"},
        {"\\V[" + walkerName + ",Steps,2]", "12.75"},
        {"\\V[99,Steps]", ""},
        {"\\V[Nobody,Steps]", ""},
    };
    rimo::data::ProjectData* project = manager->getProjectData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> visited;
        EXPECT_EQ(project->getExpandedText(nullptr, c.text, visited), c.shown);
    }
}
