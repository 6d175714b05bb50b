// Scene and menu layers as the game draws them, through their render-texture chains: a menu layer's fade
// on its tiles, a hidden layer, a filter on a layer, an invisible object, crisp tiles in a magnified
// window, a filter pass showing its source rather than a copy, and a menu shown over the others. One game
// per test: a window per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "action/ObjectAction.h"
#include "data/JsonReader.h"
#include "data/object/ObjectCommandData.h"
#include "effects/RenderTextureCtrl.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::at;

const Pixel kPlate{40, 60, 90}, kGrass{86, 176, 72}, kGrassLight{132, 214, 98}, kOrange{255, 128, 0};

bool near(Pixel a, Pixel b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult shows(cocos2d::Image* shot, int x, int y, Pixel want) {
    const Pixel got = at(shot, x, y);
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << ", not " << want.r << "," << want.g << "," << want.b;
}

// Whether some pixel of the square (scene coordinates, half side r) differs from the plate.
bool drawsAround(cocos2d::Image* shot, int cx, int cy, int r) {
    for (int y = cy - r; y < cy + r; ++y)
        for (int x = cx - r; x < cx + r; ++x)
            if (!near(at(shot, x, y), kPlate, 16)) return true;
    return false;
}

class SceneLayerRendererGL : public ::testing::Test {
protected:
    rimo::Scene* start(const std::string& folder, int sceneId, float zoom = 1.0f) {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(folder) || !play->openWindow(zoom) || !play->start(sceneId)) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        play->step(2);
        return play->scene();
    }
    rimo::Scene* startStage(float zoom = 1.0f) {
        return start(std::string(RIMO_SOURCE_DIR) + "/examples/sample", 1, zoom);
    }
    void TearDown() override { play.reset(); }
    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace

TEST_F(SceneLayerRendererGL, AMenuLayersFadeShowsOnItsTiles) {
    // The orange tile of the menu scene's layer 1 covers (320, 320) to (352, 352) over the plate of scene 8.
    rimo::Scene* scene = start(std::string(RIMO_TEST_FIXTURES) + "/scenes/backgrounds", 8);
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_NE(menu, nullptr);
    menu->setFade(128, 0, false);
    play->step(1);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    // Half of the orange over half of the plate.
    const float a = 128.0f / 255.0f;
    const Pixel half{static_cast<int>(kOrange.r * a + kPlate.r * (1 - a)),
                     static_cast<int>(kOrange.g * a + kPlate.g * (1 - a)),
                     static_cast<int>(kOrange.b * a + kPlate.b * (1 - a))};
    EXPECT_TRUE(shows(shot, 336, 336, half));
    EXPECT_TRUE(shows(shot, 316, 336, kPlate));
    shot->release();

    menu->setFade(0, 0, false);
    play->step(1);
    shot = play->screenshot();
    EXPECT_TRUE(shows(shot, 336, 336, kPlate));
    shot->release();
}

TEST_F(SceneLayerRendererGL, AHiddenLayerShowsNeitherItsTilesNorItsObjects) {
    rimo::Scene* scene = startStage();
    ASSERT_NE(scene, nullptr);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shows(shot, 100, 325, kGrass));
    EXPECT_TRUE(drawsAround(shot, 64, 272, 14)); // the player at scene (64, 288)
    shot->release();

    scene->getSceneLayer(1)->setIsVisible(false);
    play->step(1);
    shot = play->screenshot();
    EXPECT_FALSE(drawsAround(shot, 100, 325, 4));
    EXPECT_FALSE(drawsAround(shot, 64, 272, 14));
    shot->release();
}

TEST_F(SceneLayerRendererGL, AFilterOnALayerGreysItsTiles) {
    rimo::Scene* scene = startStage();
    ASSERT_NE(scene, nullptr);
    rimo::RenderTextureCtrl* chain = scene->getSceneLayer(1)->getRenderTexture();
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->addShader(rimo::Shader::ColorGray, 1.0f, 0.0f), nullptr);
    play->step(2);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    const Pixel grass = at(shot, 100, 325);
    EXPECT_NEAR(grass.r, grass.g, 6);
    EXPECT_NEAR(grass.g, grass.b, 6);
    EXPECT_GT(grass.r, 40);
    // The plate behind the layer is the background's, not filtered.
    EXPECT_TRUE(shows(shot, 600, 40, kPlate));
    shot->release();
}

TEST_F(SceneLayerRendererGL, AnInvisibleObjectIsNotDrawnButTheTilesAreKept) {
    rimo::Scene* scene = startStage();
    ASSERT_NE(scene, nullptr);
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    player->setVisible(false);
    play->step(1);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(drawsAround(shot, 64, 272, 14));
    EXPECT_TRUE(drawsAround(shot, 400, 272, 14)); // the walker
    EXPECT_TRUE(shows(shot, 100, 325, kGrass));
    shot->release();
}

TEST_F(SceneLayerRendererGL, AMagnifiedWindowShowsALayersTilesCrisp) {
    rimo::Scene* scene = startStage(2.0f);
    ASSERT_NE(scene, nullptr);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 1280);
    // The floor's top edge at scene y 320: two rows of light grass, then grass, each scene row two
    // window rows high, and no blend with the plate above.
    EXPECT_TRUE(shows(shot, 200, 639, kPlate));
    EXPECT_TRUE(shows(shot, 200, 640, kGrassLight));
    EXPECT_TRUE(shows(shot, 200, 643, kGrassLight));
    EXPECT_TRUE(shows(shot, 200, 644, kGrass));
    for (int y = 630; y < 656; ++y) {
        const Pixel p = at(shot, 200, y);
        EXPECT_TRUE(near(p, kPlate) || near(p, kGrassLight) || near(p, kGrass)) << y;
    }
    shot->release();
}

TEST_F(SceneLayerRendererGL, ATilesOnlyCaptureLeavesTheObjectsOut) {
    rimo::Scene* scene = startStage();
    ASSERT_NE(scene, nullptr);
    rimo::RenderTextureCtrl* chain = scene->getSceneLayer(1)->getRenderTexture();
    // Whether some texel of the square (scene coordinates, half side r) of the pass that holds the layer
    // (its own first pass, or the one it is drawn straight into over the plate) is drawn.
    auto coveredAround = [chain](int cx, int cy, int r) {
        rimo::RenderTextureCtrl* holder = chain->getStraightHost() ? chain->getStraightHost() : chain;
        cocos2d::Image* image = holder->getFirstRenderTexture()->newImage();
        bool covered = false;
        for (int y = cy - r; y < cy + r && image; ++y)
            for (int x = cx - r; x < cx + r; ++x) {
                const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
                covered = covered || (p[3] > 0 && !near(Pixel{p[0], p[1], p[2]}, kPlate, 16));
            }
        if (image) image->release();
        return covered;
    };
    for (bool straight : {false, true}) {
        rimo::RenderTextureCtrl::setStraightDrawing(straight);
        for (bool tilesOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "straight " << straight << " tilesOnly " << tilesOnly);
            scene->updateSceneRenderTextureList(0.1f, tilesOnly);
            cocos2d::Renderer::getInstance()->render();
            EXPECT_EQ(chain->getStraightHost() != nullptr, straight);
            EXPECT_TRUE(coveredAround(100, 325, 4));            // the floor
            EXPECT_EQ(coveredAround(64, 272, 14), !tilesOnly);  // the player
            EXPECT_EQ(coveredAround(400, 272, 14), !tilesOnly); // the walker
        }
    }
    rimo::RenderTextureCtrl::setStraightDrawing(true);
}

// A filter pass whose capture would only copy the pass before it shows that pass's texture instead: the
// window shows the same pixels either way, with the layers' darkness masks at 0 and with a grey filter.
// The layers go through their passes (not drawn straight), which is where passes are shared.
TEST_F(SceneLayerRendererGL, AFilterPassThatWouldCopyItsSourceShowsItInsteadWithTheSamePixels) {
    rimo::RenderTextureCtrl::setStraightDrawing(false);
    rimo::Scene* scene = startStage(2.0f);
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey);
        if (grey) {
            layer->setShader(rimo::Shader::ColorGray, 0.5f, 0.0f);
            play->step(1);
        }
        // The game stands still (its shaders too); the chains are still captured every frame.
        scene->setWaitDuration300(-1);
        cocos2d::Image* shots[2] = {nullptr, nullptr};
        int shared[2] = {0, 0};
        for (bool sharing : {true, false}) {
            rimo::RenderTextureCtrl::setPassSharing(sharing);
            play->step(2);
            shots[sharing] = play->screenshot();
            for (int id = 1; id <= 8; ++id) {
                rimo::SceneLayer* l = scene->getSceneLayer(id);
                cocos2d::__Array* passes = l && l->getRenderTexture() ? l->getRenderTexture()->getRenderTextureList()
                                                                      : nullptr;
                for (ssize_t i = 0; passes && i < passes->count(); ++i)
                    shared[sharing] += static_cast<rimo::RenderTexture*>(passes->getObjectAtIndex(i))->showsThrough();
            }
        }
        rimo::RenderTextureCtrl::setPassSharing(true);
        ASSERT_NE(shots[0], nullptr);
        ASSERT_NE(shots[1], nullptr);
        EXPECT_GT(shared[1], 0);
        EXPECT_EQ(shared[0], 0);
        ASSERT_EQ(shots[0]->getDataLen(), shots[1]->getDataLen());
        size_t differing = 0;
        for (size_t i = 0; i < static_cast<size_t>(shots[0]->getDataLen()); ++i)
            differing += shots[0]->getData()[i] != shots[1]->getData()[i];
        EXPECT_EQ(differing, 0u);
        // The grey filter shows: the grass is no longer green.
        const Pixel grass = at(shots[1], 200, 650);
        EXPECT_EQ(grey, !near(grass, kGrass) && !near(grass, kGrassLight)) << grass.r << "," << grass.g << "," << grass.b;
        for (cocos2d::Image* shot : shots) shot->release();
        scene->setWaitDuration300(0);
    }
    rimo::RenderTextureCtrl::setStraightDrawing(true);
}

// A layer whose chain changes nothing is drawn straight, not through its tile, object and combined
// textures: into the first pass of the chain shown just below it (the background's, which then shows the
// stage whole) or, with nothing open below, into its own first pass. The magnified window shows the same
// pixels either way: as the stage stands, with a grey filter on the back layer (the layer above it then
// starts its own picture) and then, that filter taken off again, on layer 1 (the front one, over the
// picture the back layer went into). Only
// where a translucent texel is laid over another colour may a channel differ by 1: drawn straight it is
// rounded once, through the passes twice.
TEST_F(SceneLayerRendererGL, ALayerWithoutAnActiveEffectIsDrawnStraightWithTheSamePixels) {
    rimo::Scene* scene = startStage(2.0f);
    ASSERT_NE(scene, nullptr);
    rimo::RenderTextureCtrl* background = scene->getSceneBackground()->getRenderTexture();
    ASSERT_NE(background, nullptr);
    // Layer 1 is in front; the layer with the highest id is at the back.
    std::vector<int> ids;
    for (int id = 1; id <= 8; ++id)
        if (scene->getSceneLayer(id) && scene->getSceneLayer(id)->getRenderTexture()) ids.push_back(id);
    ASSERT_GE(ids.size(), 2u);
    const int back = ids.back();
    for (int filtered : {0, back, 1}) {
        SCOPED_TRACE(filtered);
        if (filtered) {
            scene->getSceneLayer(filtered)->setShader(rimo::Shader::ColorGray, 0.5f, 0.0f);
            play->step(1);
        }
        // The game stands still (its shaders too); the chains are still captured every frame.
        scene->setWaitDuration300(-1);
        cocos2d::Image* shots[2] = {nullptr, nullptr};
        int onBackground[2] = {0, 0}, onOwnPass[2] = {0, 0};
        for (bool straight : {true, false}) {
            rimo::RenderTextureCtrl::setStraightDrawing(straight);
            play->step(2);
            shots[straight] = play->screenshot();
            for (int id : ids) {
                rimo::RenderTextureCtrl* chain = scene->getSceneLayer(id)->getRenderTexture();
                onBackground[straight] += chain->getStraightHost() == background;
                onOwnPass[straight] += !chain->getStraightHost() && chain->getOpenHost() == chain;
            }
        }
        rimo::RenderTextureCtrl::setStraightDrawing(true);
        ASSERT_NE(shots[0], nullptr);
        ASSERT_NE(shots[1], nullptr);
        EXPECT_EQ(onBackground[0] + onOwnPass[0], 0);
        if (filtered) {
            EXPECT_FALSE(scene->getSceneLayer(filtered)->getRenderTexture()->drawsStraight());
        }
        if (filtered == 0) {
            EXPECT_EQ(onBackground[1], static_cast<int>(ids.size()));
        }
        if (filtered == back) {
            EXPECT_EQ(onOwnPass[1], 1);
        }
        if (filtered == 1) {
            EXPECT_EQ(onBackground[1], static_cast<int>(ids.size()) - 1);
        }

        ASSERT_EQ(shots[0]->getDataLen(), shots[1]->getDataLen());
        size_t differing = 0, pixels = static_cast<size_t>(shots[0]->getDataLen()) / 4;
        int most = 0;
        for (size_t i = 0; i < pixels * 4; i += 4) {
            const unsigned char* a = shots[0]->getData() + i;
            const unsigned char* b = shots[1]->getData() + i;
            differing += std::memcmp(a, b, 4) != 0;
            for (int c = 0; c < 4; ++c)
                most = std::max(most, std::abs(a[c] - b[c]));
        }
        EXPECT_LE(most, 1);
        EXPECT_LT(differing, pixels / 1000);
        // Both show the stage: the floor's grass (on layer 1), grey under its filter.
        const Pixel grass = at(shots[1], 200, 650);
        EXPECT_EQ(filtered == 1, !near(grass, kGrass) && !near(grass, kGrassLight))
            << grass.r << "," << grass.g << "," << grass.b;
        for (cocos2d::Image* shot : shots) shot->release();
        scene->setWaitDuration300(0);
        if (filtered) {
            scene->getSceneLayer(filtered)->removeShader(rimo::Shader::ColorGray, 0.0f);
            play->step(2);
        }
    }
}

// Frames played without a GL context (nothing drawn, objects neither sorted nor shown) and then a frame
// with one: that first drawn frame shows what a game that had drawn all along shows, through the chains
// and straight.
TEST_F(SceneLayerRendererGL, TheFirstFrameDrawnAfterFramesWithoutAContextShowsTheWholeScene) {
    rimo::Scene* scene = startStage();
    ASSERT_NE(scene, nullptr);
    scene->setWaitDuration300(-1); // the game stands still: every frame draws the same picture
    for (bool straight : {true, false}) {
        SCOPED_TRACE(straight);
        rimo::RenderTextureCtrl::setStraightDrawing(straight);
        play->step(2);
        cocos2d::Image* drawn = play->screenshot();
        cocos2d::GL::setContextReady(false);
        play->step(3);
        cocos2d::GL::setContextReady(true);
        play->step(1);
        cocos2d::Image* after = play->screenshot();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(after, nullptr);
        ASSERT_EQ(drawn->getDataLen(), after->getDataLen());
        size_t differing = 0;
        for (ssize_t i = 0; i < drawn->getDataLen(); i += 4)
            differing += std::memcmp(drawn->getData() + i, after->getData() + i, 4) != 0;
        EXPECT_EQ(differing, 0u);
        EXPECT_TRUE(drawsAround(after, 64, 272, 14)); // the player
        EXPECT_TRUE(drawsAround(after, 400, 272, 14)); // the walker
        EXPECT_TRUE(shows(after, 100, 325, kGrass));
        drawn->release();
        after->release();
    }
    rimo::RenderTextureCtrl::setStraightDrawing(true);
}

// tests/fixtures/scenes/menu-layers: bodies at (100, 100), blue on the scene's layer, green on the initial menu
// layer 1, red on menu layer 2; the HUD's yellow badge at (116, 116). A menu the command shows goes above the
// scene's layers and the menus shown before it, and stays under the HUD.
TEST_F(SceneLayerRendererGL, AShownMenuIsDrawnAboveTheOtherMenusAndUnderTheHud) {
    const Pixel kGreen{0, 255, 0}, kRed{255, 0, 0}, kYellow{255, 255, 0};
    rimo::Scene* scene = start(std::string(RIMO_TEST_FIXTURES) + "/scenes/menu-layers", 1);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getMenuLayer(2), nullptr);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shows(shot, 90, 90, kGreen));
    EXPECT_TRUE(shows(shot, 110, 110, kYellow));
    shot->release();

    // Show Menu Screen for menu layer 2, run by the scene's object.
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"id": 1, "commandType": 52, "ignored": false,
        "instanceConfigurable": false, "menuShow": {"layerId": 2, "duration300": 0}})", doc));
    rimo::data::ObjectCommandData* show = rimo::data::ObjectCommandData::create(doc);
    rimo::Object* ground = play->findObject("Ground");
    ASSERT_TRUE(show && ground);
    ground->getCurrentObjectAction()->execCommand(show);
    ASSERT_NE(scene->getMenuLayer(2), nullptr);
    play->step(1);
    shot = play->screenshot();
    EXPECT_TRUE(shows(shot, 90, 90, kRed));
    EXPECT_TRUE(shows(shot, 110, 110, kYellow));
    shot->release();
}

namespace {

void runMenuCommand(rimo::test::PlayHarness& play, const std::string& json) {
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(json, doc));
    rimo::data::ObjectCommandData* command = rimo::data::ObjectCommandData::create(doc);
    rimo::Object* ground = play.findObject("Ground");
    ASSERT_TRUE(command && ground);
    ground->getCurrentObjectAction()->execCommand(command);
}

} // namespace

// Same fixture: hiding a menu layer shows what lies under it; the HUD stays on top throughout.
TEST_F(SceneLayerRendererGL, AHiddenMenuLayerRevealsTheLayersUnderIt) {
    const Pixel kBlue{0, 0, 255}, kGreen{0, 255, 0}, kRed{255, 0, 0}, kYellow{255, 255, 0};
    rimo::Scene* scene = start(std::string(RIMO_TEST_FIXTURES) + "/scenes/menu-layers", 1);
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* initial = scene->getMenuLayer(1);
    ASSERT_NE(initial, nullptr);
    auto expectAt90 = [&](Pixel want, const char* when) {
        play->step(1);
        cocos2d::Image* shot = play->screenshot();
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(shows(shot, 90, 90, want)) << when;
        EXPECT_TRUE(shows(shot, 110, 110, kYellow)) << when;
        shot->release();
    };

    initial->setIsVisible(false);
    expectAt90(kBlue, "initial menu hidden");
    initial->setIsVisible(true);
    expectAt90(kGreen, "initial menu shown again");

    // A layer id the menu scene lacks shows nothing and adds no layer.
    runMenuCommand(*play, R"({"id": 1, "commandType": 52, "ignored": false, "instanceConfigurable": false,
        "menuShow": {"layerId": 7, "duration300": 0}})");
    EXPECT_EQ(scene->getMenuLayer(7), nullptr);
    expectAt90(kGreen, "missing menu layer shown");

    runMenuCommand(*play, R"({"id": 1, "commandType": 52, "ignored": false, "instanceConfigurable": false,
        "menuShow": {"layerId": 2, "duration300": 0}})");
    expectAt90(kRed, "menu 2 shown");
    // Hide Menu Screen takes away the menu shown last, uncovering the initial one.
    runMenuCommand(*play, R"({"id": 1, "commandType": 53, "ignored": false, "instanceConfigurable": false,
        "menuHide": {"duration300": 0}})");
    expectAt90(kGreen, "menu 2 hidden by the command");
    // Shown a second time it is back at once, still above the initial menu.
    runMenuCommand(*play, R"({"id": 1, "commandType": 52, "ignored": false, "instanceConfigurable": false,
        "menuShow": {"layerId": 2, "duration300": 0}})");
    expectAt90(kRed, "menu 2 shown again");
    scene->getMenuLayer(2)->setIsVisible(false);
    expectAt90(kGreen, "menu 2 hidden");
}
