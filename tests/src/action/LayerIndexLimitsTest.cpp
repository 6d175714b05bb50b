// Layer indexes at the int limits, read from a project, through every path that turns an index into a layer
// id: the move-layer command, the screen effect commands, the layer display and motion commands and a
// portal's destination. Each names no layer (the sanitizer pass catches an index plus one that overflows).
#include <functional>
#include <limits>

#include "SceneCommandsFixture.h"
#include "data/project/TransitionPortalData.h"
#include "effects/Shader.h"
#include "scene/Portal.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"

namespace layer_index_limits_test {

using rimo::Shader;
using rimo::data::ObjectCommandData;

class LayerIndexLimits : public SceneFixture {};

std::string layerFields(int layerIndex) {
    return R"("layerIndex": )" + std::to_string(layerIndex);
}

} // namespace layer_index_limits_test
using namespace layer_index_limits_test;

TEST_F(LayerIndexLimits, AnIndexAtEitherIntLimitNamesNoLayerOnAnyPath) {
    for (const int index : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(index);
        // portal-within: Hero on layer 1 walks into the Stairs portal, whose far end is made to name the index.
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(fixture("portal-within"))) << play->error();
        rimo::data::TransitionPortalData* stairs =
            GameManager::getInstance()->getProjectData()->getTransitionPortalDataByName("Stairs");
        ASSERT_NE(stairs, nullptr);
        auto* far = dynamic_cast<rimo::data::AreaSettingData*>(stairs->getAreaSettingList()->getObjectAtIndex(1));
        ASSERT_NE(far, nullptr);
        far->setLayerIndex(index);
        ASSERT_TRUE(play->start()) << play->error();
        rimo::Scene* scene = play->scene();
        rimo::SceneLayer* one = scene->getSceneLayer(1);
        rimo::SceneLayer* two = scene->getSceneLayer(2);
        rimo::SceneBackground* background = scene->getSceneBackground();
        rimo::Object* hero = play->findObject("Hero");
        ASSERT_TRUE(one && two && background && hero);
        ASSERT_EQ(hero->getLayerId(), 1);
        rimo::ObjectAction* action = hero->getCurrentObjectAction();
        ASSERT_NE(action, nullptr);
        auto run = [&](ObjectCommandData* command) {
            ASSERT_NE(command, nullptr);
            action->execCommand(command);
        };

        // Made as each is run: command records are autoreleased and a frame drains the pool.
        struct Path {
            const char* what;
            std::function<ObjectCommandData*()> make;
        } const paths[] = {
            {"move layer",
             [&] { return sceneCommand<rimo::data::ObjectCommandLayerMoveData>(7, "layerMove", layerFields(index)); }},
            {"screen effect",
             [&] {
                 return sceneCommand<rimo::data::ObjectCommandSceneEffectData>(
                     19, "sceneEffect",
                     layerFields(index) + R"(, "filterEffect": {"effectType": 2, "monochrome": 100, "duration300": 0})");
             }},
            {"screen effect removal",
             [&] {
                 return sceneCommand<rimo::data::ObjectCommandSceneEffectRemoveData>(
                     20, "sceneEffectRemove", layerFields(index) + R"(, "duration300": 0, "removeBit": 4)");
             }},
            {"layer hide",
             [&] {
                 return sceneCommand<rimo::data::ObjectCommandLayerHide>(46, "layerHide",
                                                                         layerFields(index) + R"(, "exceptFlag": false)");
             }},
            {"layer motion off",
             [&] {
                 return sceneCommand<rimo::data::ObjectCommandLayerDisable>(
                     48, "layerDisable", layerFields(index) + R"(, "exceptFlag": false)");
             }},
        };
        // Layer 2 has a grey filter that a removal naming it would take away.
        run(sceneCommand<rimo::data::ObjectCommandSceneEffectData>(
            19, "sceneEffect", R"("layerIndex": 1, "filterEffect": {"effectType": 2, "monochrome": 100, "duration300": 0})"));
        for (const Path& path : paths) {
            SCOPED_TRACE(path.what);
            run(path.make());
            play->step(3);
            EXPECT_EQ(hero->getLayerId(), 1);
            EXPECT_EQ(hero->getSceneLayer(), one);
            EXPECT_EQ(one->getShader(Shader::ColorGray), nullptr);
            EXPECT_EQ(background->getShader(Shader::ColorGray), nullptr);
            EXPECT_NE(two->getShader(Shader::ColorGray), nullptr);
            for (rimo::SceneLayer* layer : {one, two}) {
                EXPECT_TRUE(layer->getIsVisible());
                EXPECT_NE(layer->getActiveFlg(), 0);
            }
        }

        // The portal on layer 1 leads to no layer, and the game goes on when Hero reaches it.
        ASSERT_EQ(one->getPortalObjectList()->count(), 1);
        auto* portal = static_cast<rimo::Portal*>(one->getPortalObjectList()->getObjectAtIndex(0));
        EXPECT_EQ(scene->getSceneLayer(portal->getMoveToSceneLayerId()), nullptr);
        EXPECT_EQ(two->getPortalObjectList()->count(), 0);
        play->step(120);
        EXPECT_EQ(play->findObject("Hero"), hero);
        EXPECT_EQ(hero->getLayerId(), 1);
    }
}
