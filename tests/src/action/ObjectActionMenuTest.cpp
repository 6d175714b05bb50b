// Menu screens and file loads run by Mover of the scene-commands fixture. The scene starts with the HUD layer
// (9999) alone; the menu scene also has layers 1 and 2 (Badge, a Target, on 2). The menu area is one screen,
// 640 x 360.
#include <algorithm>

#include "SceneCommandsFixture.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "effects/RenderTextureCtrl.h"

using cocos2d::Vec2;

namespace {

using MenuCommands = SceneCommandsScene;

rimo::data::ObjectCommandData* menuShow(const std::string& fields) {
    return sceneCommand<rimo::data::ObjectCommandMenuShowData>(52, "menuShow", fields);
}

rimo::data::ObjectCommandData* menuHide(const std::string& fields) {
    return sceneCommand<rimo::data::ObjectCommandMenuHideData>(53, "menuHide", fields);
}

float alphaOf(rimo::SceneLayer* layer) {
    return layer->getAlphaValue()->getValue();
}

} // namespace

TEST_F(MenuCommands, ShowingAMenuLayerBringsItsObjectsIntoTheCounts) {
    rimo::Scene* scene = play->scene();
    ASSERT_EQ(scene->getMenuLayer(2), nullptr);
    // A layer the menu scene lacks, or none at all, shows nothing.
    run(menuShow(R"("layerId": 7)"));
    run(menuShow(R"("layerId": -1)"));
    EXPECT_EQ(scene->getMenuLayerList()->count(), 1u);

    run(menuShow(R"("layerId": 2, "duration300": 0)"));
    rimo::SceneLayer* layer = scene->getMenuLayer(2);
    ASSERT_NE(layer, nullptr);
    // Drawn over every layer the scene had, just above the top one, but under the HUD, which stays on top:
    // the layers stand in the game layer by their chains' first passes.
    auto order = [](rimo::SceneLayer* l) {
        rimo::RenderTexture* first = l->getRenderTexture() ? l->getRenderTexture()->getFirstRenderTexture() : nullptr;
        return first ? first->getLocalZOrder() : l->getLocalZOrder();
    };
    int sceneTop = -1;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        sceneTop = std::max(sceneTop, order(static_cast<rimo::SceneLayer*>(element->getObject())));
    }
    EXPECT_EQ(order(layer), sceneTop + 1);
    EXPECT_LT(order(layer), order(scene->getMenuLayer(9999)));
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    play->step(1);
    // Near, Far and Badge are the Target's instances.
    EXPECT_EQ(near->getPlayObjectData()->getInstanceCount(), 3);
    EXPECT_EQ(badge->getPlayObjectData()->getInstanceCount(), 3);
    EXPECT_EQ(mover->getPlayObjectData()->getInstanceCount(), 1);
    // Showing it again makes no second layer.
    run(menuShow(R"("layerId": 2, "duration300": 0)"));
    EXPECT_EQ(scene->getMenuLayerList()->count(), 2u);
}

TEST_F(MenuCommands, MenusShownOneAfterAnotherStackInOrderUnderTheHud) {
    // Each shown menu goes one above the top of the scene's layers and the menus shown before it; the
    // HUD is left out of that top, so it stays where it is, above them while it is higher.
    rimo::Scene* scene = play->scene();
    auto order = [](rimo::SceneLayer* l) {
        rimo::RenderTexture* first = l->getRenderTexture() ? l->getRenderTexture()->getFirstRenderTexture() : nullptr;
        return first ? first->getLocalZOrder() : l->getLocalZOrder();
    };
    rimo::SceneLayer* hud = scene->getMenuLayer(9999);
    ASSERT_NE(hud, nullptr);
    const int hudOrder = order(hud);
    const int before = scene->getTopPrioritySceneLayer();
    ASSERT_LT(before + 2, hudOrder);
    run(menuShow(R"("layerId": 2, "duration300": 0)"));
    run(menuShow(R"("layerId": 1, "duration300": 0)"));
    rimo::SceneLayer* first = scene->getMenuLayer(2);
    rimo::SceneLayer* second = scene->getMenuLayer(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(order(first), before + 1);
    EXPECT_EQ(order(second), before + 2);
    EXPECT_EQ(scene->getTopPrioritySceneLayer(), before + 2);
    EXPECT_EQ(order(hud), hudOrder);
}

TEST_F(MenuCommands, ShowSlidesAndFadesInFromWhereTheEffectStarts) {
    rimo::Scene* scene = play->scene();
    struct Case {
        int effectType;
        Vec2 from;
    } const cases[] = {{0, {0, -360}}, {1, {0, 360}}, {2, {640, 0}}, {3, {-640, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effectType);
        run(menuShow(R"("layerId": 1, "useEffect": true, "fadein": true, "duration300": 30, "effectType": )" +
                     std::to_string(c.effectType)));
        rimo::SceneLayer* layer = scene->getMenuLayer(1);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPositionValue()->getValue(), c.from);
        EXPECT_FLOAT_EQ(alphaOf(layer), 0.0f);
        // The command's own update of no time placed it and cleared its picture before anything is drawn.
        EXPECT_EQ(layer->getPosition(), c.from);
        EXPECT_EQ(layer->getRenderTexture()->getFirstRenderTexture()->getSprite()->getOpacity(), 0);
        play->step(10);
        EXPECT_EQ(layer->getPositionValue()->getValue(), Vec2::ZERO);
        EXPECT_FLOAT_EQ(alphaOf(layer), 255.0f);
    }
}

TEST_F(MenuCommands, HideTakesTheLastShownLayerOrAllButTheInitialAndTheHud) {
    rimo::Scene* scene = play->scene();
    run(menuShow(R"("layerId": 1, "duration300": 0)"));
    run(menuShow(R"("layerId": 2, "duration300": 0)"));
    play->step(1);
    rimo::SceneLayer* first = scene->getMenuLayer(1);
    rimo::SceneLayer* second = scene->getMenuLayer(2);
    rimo::SceneLayer* hud = scene->getMenuLayer(9999);
    ASSERT_TRUE(first && second && hud);

    // Without effect or fade: the layer added last goes at once, then the one before it.
    run(menuHide(R"("duration300": 0)"));
    EXPECT_FLOAT_EQ(alphaOf(second), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf(first), 255.0f);
    run(menuHide(R"("useEffect": true, "effectType": 0, "duration300": 30)"));
    play->step(10);
    EXPECT_EQ(first->getPositionValue()->getValue(), Vec2(0, 360));
    EXPECT_FLOAT_EQ(alphaOf(first), 255.0f);
    // The first layer slid out of place and the second is faded out: nothing is left but the HUD, which is
    // never hidden.
    run(menuHide(R"("duration300": 0)"));
    EXPECT_FLOAT_EQ(alphaOf(hud), 255.0f);

    // Shown again: back in place and fully shown at once.
    run(menuShow(R"("layerId": 1, "duration300": 0)"));
    run(menuShow(R"("layerId": 2, "duration300": 0)"));
    EXPECT_EQ(first->getPositionValue()->getValue(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(alphaOf(second), 255.0f);
    run(menuHide(R"("hideExceptInitial": true, "fadeout": true, "duration300": 30)"));
    play->step(10);
    EXPECT_FLOAT_EQ(alphaOf(first), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf(second), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf(hud), 255.0f);
}

TEST_F(MenuCommands, LoadAFileAsksTheGameManagerForTheChosenParts) {
    GameManager* manager = GameManager::getInstance();
    rimo::data::PlaySwitchData* request =
        manager->getPlayData()->getCommonSwitchData(rimo::data::PlayData::LoadFileId);
    ASSERT_NE(request, nullptr);
    struct Case {
        const char* fields;
        int bits;
    } const cases[] = {
        {R"("projectCommonSwitches": true)", 2},
        {R"("projectCommonVariables": true, "objectsStatesInSceneAtTimeOfSave": true)", 9},
        {R"("projectCommonVariables": true, "projectCommonSwitches": true, "sceneAtTimeOfSave": true,
            "objectsStatesInSceneAtTimeOfSave": true)", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        request->setValue(false);
        manager->setLoadBit(0);
        run(sceneCommand<rimo::data::ObjectCommandFileLoadData>(55, "loadFile", c.fields));
        EXPECT_TRUE(request->getValue());
        EXPECT_EQ(manager->getLoadBit(), c.bits);
    }
    // Nothing chosen: no request.
    request->setValue(false);
    manager->setLoadBit(0);
    run(sceneCommand<rimo::data::ObjectCommandFileLoadData>(55, "loadFile", ""));
    EXPECT_FALSE(request->getValue());
    EXPECT_EQ(manager->getLoadBit(), 0);
}

TEST_F(MenuCommands, ALoadedFileBringsBackTheCommonVariables) {
    GameManager* manager = GameManager::getInstance();
    // A load puts new records in place: look the variable up each time.
    auto kept = [manager]() {
        return manager->getPlayData()->getCommonVariableData(rimo::data::PlayData::CopyDestinationFileSlotId);
    };
    ASSERT_NE(kept(), nullptr);
    kept()->setValue(5);
    ASSERT_TRUE(manager->saveData());
    kept()->setValue(9);
    play->step(2);
    EXPECT_EQ(kept()->getValue(), 9);
    run(sceneCommand<rimo::data::ObjectCommandFileLoadData>(55, "loadFile", R"("projectCommonVariables": true)"));
    play->step(2);
    EXPECT_EQ(kept()->getValue(), 5);
    EXPECT_FALSE(manager->getPlayData()->getCommonSwitchData(rimo::data::PlayData::LoadFileId)->getValue());
}

TEST_F(MenuCommands, AVariableChangeFindsAnInstanceByItsIdOnlyInTheActorsLayerKind) {
    run(menuShow(R"("layerId": 2, "duration300": 0)"));
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    // Mover, on a scene layer, sets the damage ratio of the Target type's instance that has the badge's instance id: the
    // menu scene counts its instance ids apart, so only a scene instance with that id is meant.
    const int id = badge->getInstanceId();
    auto setRatio = [&](int qualifier, int value) {
        run(sceneCommand<rimo::data::ObjectCommandSwitchVariableChangeData>(
            31, "switchVariableChange",
            R"("swtch": false, "variableObjectId": 2, "variableId": 6, "variableAssignOperator": 0,
               "variableAssignValueType": 0, "variableQualifierId": )" +
                std::to_string(qualifier) + R"(, "assignValue": )" + std::to_string(value)));
    };
    setRatio(id, 77);
    EXPECT_NE(play->objectVariable(badge, rimo::data::DamageRatioId), 77);
    for (rimo::Object* target : {near, far})
        EXPECT_EQ(play->objectVariable(target, rimo::data::DamageRatioId) == 77, target->getInstanceId() == id);
    // Every instance: the scene's and the menu's.
    setRatio(-2, 55);
    for (rimo::Object* target : {near, far, badge}) EXPECT_EQ(play->objectVariable(target, rimo::data::DamageRatioId), 55);
}
