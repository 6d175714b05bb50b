// Rimo.scenes and Rimo.settings in the running sample game: scenes and their layers as the project has
// them, the project's sizes and path, the players' characters, and the calls that stop the script; and
// what they answer when no game runs.
#include <gtest/gtest.h>

#include "data/project/ProjectData.h"
#include "script/RimoObject.h"
#include "script/ScriptNatives.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class RimoScenesTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        start();
    }
    const ScriptValue typeError = ScriptValue::string("TypeError");
};

TEST_F(RimoScenesTest, ScenesAndTheirLayers) {
    eval("var s, menu;");
    expectCases({
        // the tree depth first, without its folder "Stages"
        {"Rimo.scenes.getIdList().join()", ScriptValue::string("1,2,3,99999999")},
        {"Rimo.scenes.getIdByName('Stage 2')", ScriptValue::integer(3)},
        {"Rimo.scenes.getIdByName('stage 2')", ScriptValue::integer(-1)},
        {"Rimo.scenes.get(1000).name", ScriptValue::string("Stages")},
        {"(s = Rimo.scenes.get(1.9), [Object.keys(s).join('/'), s.id, s.name, s.horzScreenCount, s.vertScreenCount, "
         "s.sceneId, Rimo.scenes.scene === s].join())",
         ScriptValue::string("id/name/horzScreenCount/vertScreenCount/sceneId,1,Stage 1,2,1,1,true")},
        {"s.getLayerIdList().join()", ScriptValue::string("1,2")},
        {"s.getLayerIdByName('Background')", ScriptValue::integer(2)},
        {"s.getLayerIdByName('background')", ScriptValue::integer(-1)},
        {"[s.getLayerIndexById(1), s.getLayerIndexById(2), s.getLayerIndexById(7), s.getLayerIndexById(-1)].join()",
         ScriptValue::string("0,1,-1,")},
        {"s.getLayerIndexById(-1)", ScriptValue::null()},
        // the menu scene has the menu layer besides its own
        {"(menu = Rimo.scenes.get(99999999), menu.getLayerIdList().join())", ScriptValue::string("1,2,3,4,5,9999")},
        {"menu.getLayerIndexById(9999)", ScriptValue::integer(9998)},
        {"Rimo.scenes.get(4)", ScriptValue::null()},
        // wrong or missing arguments
        {"Rimo.scenes.get('1')", typeError},
        {"Rimo.scenes.get()", typeError},
        {"Rimo.scenes.getIdByName(3)", typeError},
        {"s.getLayerIdByName()", typeError},
        {"s.getLayerIndexById(1.5)", typeError},
        {"s.getLayerIndexById('1')", typeError},
        // a scene id that names nothing: the list stops the script, the other two answer -1 and null
        {"(s.sceneId = 4242, s.getLayerIdList())", typeError},
        {"s.getLayerIdByName('Ground')", ScriptValue::integer(-1)},
        {"s.getLayerIndexById(1)", ScriptValue::null()},
        {"(s.sceneId = 'x', s.getLayerIdByName('Ground'))", typeError},
        {"s.getLayerIndexById(1)", typeError},
    });
}

TEST_F(RimoScenesTest, SettingsOfTheProject) {
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const std::string sizes = std::to_string(project->getTileWidth()) + "," + std::to_string(project->getTileHeight()) +
                              "," + std::to_string(project->getScreenWidth()) + "," +
                              std::to_string(project->getScreenHeight());
    eval("var p, s = Rimo.settings;");
    expectCases({
        {"[s.tileWidth, s.tileHeight, s.screenWidth, s.screenHeight].join()", ScriptValue::string(sizes)},
        {"s.projectPath", ScriptValue::string(gameFile(""))},
        {"Object.keys(s).join()", ScriptValue::string("playerCharacters,tileWidth,tileHeight,screenWidth,screenHeight,"
                                                      "projectPath")},
        // four players whatever the project's count; player 1 may be the object 1, the others nothing
        {"s.playerCharacters.getCount()", ScriptValue::integer(4)},
        {"(p = s.playerCharacters.get(0.5), [p.index, p.getCount(), p.get(0), s.playerCharacters.playerCharacter === p]"
         ".join())",
         ScriptValue::string("0,1,1,true")},
        {"p.get(1)", typeError},
        {"p.get(-1)", typeError},
        {"p.get(0.0 + 0.5)", typeError},
        {"p.get()", typeError},
        {"(p = s.playerCharacters.get(3), p.getCount())", ScriptValue::integer(0)},
        {"p.get(0)", typeError},
        {"s.playerCharacters.get(4)", typeError},
        {"s.playerCharacters.get(-1)", typeError},
        {"s.playerCharacters.get('0')", typeError},
        {"(p.index = 7, p.getCount())", typeError},
        {"(p.index = 'x', p.getCount())", typeError},
    });
}

TEST_F(RimoScenesTest, SettingsAreReadWhenRimoIsMade) {
    GameManager::getInstance()->getProjectData()->setTileWidth(48);
    EXPECT_EQ(eval("Rimo.settings.tileWidth").asInt(), 32);
    // a new start builds Rimo again
    start();
    EXPECT_EQ(eval("Rimo.settings.tileWidth").asInt(), 48);
}

} // namespace

namespace {

// Rimo made by a host that runs no game: the families find nothing, and the player-character calls, which
// need a project, stop the script.
class RimoWithoutAGameTest : public ScriptPlayFixture {};

TEST_F(RimoWithoutAGameTest, FamiliesFindNothingAndPlayerCharactersStop) {
    ASSERT_EQ(GameManager::peekInstance(), nullptr);
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    ASSERT_TRUE(rimo::registerRimoObject(cx, global));
    const ScriptValue typeError = ScriptValue::string("TypeError");
    expectCases({
        {"[Rimo.settings.tileWidth, Rimo.settings.screenHeight, Rimo.settings.projectPath].join()",
         ScriptValue::string("0,0,")},
        {"Rimo.settings.playerCharacters.getCount()", typeError},
        {"Rimo.settings.playerCharacters.get(0)", typeError},
        {"Rimo.scenes.get(1)", ScriptValue::null()},
        {"Rimo.scenes.getIdList().length", ScriptValue::integer(0)},
        {"Rimo.texts.getIdByName('Banner')", ScriptValue::integer(-1)},
        {"Rimo.ses.getIdList().length", ScriptValue::integer(0)},
        {"Rimo.objects.get(1)", ScriptValue::null()},
        {"Rimo.objects.getIdList().length", ScriptValue::integer(0)},
    });
}

} // namespace
