// A scene layer's filter effects and overlay pictures, on the layer-filters fixture: the back layer (2)
// starts with a grey filter and the quadrants picture in the middle; Caster's program turns the front layer
// (1) negative and lays the picture at its own centre.
#include <functional>
#include <limits>

#include "SceneFixture.h"
#include "data/object/FilterEffect.h"
#include "data/project/ProjectData.h"
#include "data/project/SceneFilterEffectData.h"
#include "effects/Shader.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"

using rimo::SceneLayer;
using rimo::Shader;

namespace scene_layer_shaders_test {

class LayerFilters : public SceneFixture {
protected:
    // Starts the fixture, first switching on the project's screen effects of the given indexes.
    void startWith(std::initializer_list<int> screenEffects) {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(fixture("layer-filters"))) << play->error();
        cocos2d::__Array* flags = rimo::data::ProjectData::getCurrent()->getScreenEffectFlagList();
        ASSERT_NE(flags, nullptr);
        for (int i : screenEffects) flags->replaceObjectAtIndex(i, cocos2d::__Bool::create(true));
        ASSERT_TRUE(play->start(-1)) << play->error();
        front = play->scene()->getSceneLayer(1);
        back = play->scene()->getSceneLayer(2);
        ASSERT_TRUE(front && back);
        caster = play->findObject("Caster");
        ASSERT_NE(caster, nullptr);
    }
    // Starts the fixture after the back layer's start-up picture entry has been made over by edit.
    void startWithBackEffect(const std::function<void(rimo::data::SceneFilterEffectData*)>& edit) {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(fixture("layer-filters"))) << play->error();
        cocos2d::DictElement* scene = nullptr;
        CCDICT_FOREACH(rimo::data::ProjectData::getCurrent()->getSceneList(), scene) {
            cocos2d::DictElement* element = nullptr;
            CCDICT_FOREACH(static_cast<rimo::data::SceneData*>(scene->getObject())->getSceneFilterEffectList(),
                           element) {
                auto* entry = static_cast<rimo::data::SceneFilterEffectData*>(element->getObject());
                if (entry->getFilterEffect()->getEffectType() == rimo::data::FilterEffect::kEffectTypeImage)
                    edit(entry);
            }
        }
        ASSERT_TRUE(play->start(-1)) << play->error();
        back = play->scene()->getSceneLayer(2);
        ASSERT_NE(back, nullptr);
    }
    static std::vector<int> kinds(SceneLayer* layer) {
        std::vector<int> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getRenderTexture()->getShaderList(), item) {
            out.push_back(static_cast<Shader*>(item)->getKind());
        }
        return out;
    }
    static rimo::SceneSprite* overlay(SceneLayer* layer, ssize_t i) {
        return static_cast<rimo::SceneSprite*>(layer->getSceneSpriteList()->getObjectAtIndex(i));
    }

    SceneLayer* front = nullptr;
    SceneLayer* back = nullptr;
    rimo::Object* caster = nullptr;
};

} // namespace scene_layer_shaders_test
using namespace scene_layer_shaders_test;

TEST_F(LayerFilters, StartUpEffectsProgramEffectsAndScreenEffectsReachTheirLayers) {
    startWith({0, 2});
    play->step(1);
    // The screen effects lead every layer's chain, the sub layers' too, and getShader never finds them.
    for (SceneLayer* layer : {front, back, front->getSubSceneLayer(), back->getSubSceneLayer()}) {
        ASSERT_NE(layer, nullptr);
        const std::vector<int> list = kinds(layer);
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(list[0], Shader::CRTMonitor);
        EXPECT_EQ(list[1], Shader::ColorGameBoy);
        EXPECT_EQ(layer->getShader(Shader::CRTMonitor), nullptr);
        EXPECT_EQ(layer->getShader(Shader::ColorGameBoy), nullptr);
    }
    // The back layer: grey from the start-up list (the disabled negative is not there), and its picture in
    // the middle of the scene at full opacity.
    ASSERT_NE(back->getShader(Shader::ColorGray), nullptr);
    EXPECT_FLOAT_EQ(back->getShader(Shader::ColorGray)->getIntensity(), 1.0f);
    EXPECT_NE(back->getShaderSub(Shader::ColorGray), nullptr);
    EXPECT_EQ(back->getShader(Shader::ColorNega), nullptr);
    ASSERT_EQ(back->getSceneSpriteList()->count(), 1);
    EXPECT_EQ(overlay(back, 0)->getOpacityTimer()->getTarget(), 255);
    EXPECT_EQ(overlay(back, 0)->getParent(), back);
    // Once: the additive sub layer would double it.
    EXPECT_EQ(back->getSubSceneLayer()->getSceneSpriteList()->count(), 0);
    EXPECT_EQ(overlay(back, 0)->getPosition(), rimo::Scene::getPositionCocos2dFromScene(cocos2d::Vec2(320, 180),
                                                                                       play->scene()));
    // The front layer: negative from Caster's program, on the layer and its sub layer, and its picture at
    // Caster's centre; the back layer's grey is not on it, nor is anything on the background.
    ASSERT_NE(front->getShader(Shader::ColorNega), nullptr);
    EXPECT_FLOAT_EQ(front->getShader(Shader::ColorNega)->getIntensity(), 1.0f);
    EXPECT_NE(front->getShaderSub(Shader::ColorNega), nullptr);
    EXPECT_EQ(front->getShader(Shader::ColorGray), nullptr);
    EXPECT_EQ(play->scene()->getSceneBackground()->getShader(Shader::ColorNega), nullptr);
    ASSERT_EQ(front->getSceneSpriteList()->count(), 1);
    EXPECT_EQ(overlay(front, 0)->getPosition(),
              rimo::Scene::getPositionCocos2dFromScene(caster->getCenterPosition(), play->scene()));
}

TEST_F(LayerFilters, IntensitiesFadeAndRemovedShadersLeaveOnceTheirFadeHasEnded) {
    startWith({});
    // Half a second to full sepia: about half way after 15 frames.
    front->setShader(Shader::ColorSepia, 1.0f, 0.5f);
    play->step(15);
    Shader* sepia = front->getShader(Shader::ColorSepia);
    ASSERT_NE(sepia, nullptr);
    EXPECT_NEAR(sepia->getIntensity(), 0.5f, 0.07f);
    play->step(20);
    EXPECT_FLOAT_EQ(sepia->getIntensity(), 1.0f);

    // A fade-out keeps the pass while it runs and takes it off shortly after it ends.
    front->removeShader(Shader::ColorSepia, 0.5f);
    play->step(15);
    ASSERT_EQ(front->getShader(Shader::ColorSepia), sepia);
    EXPECT_NEAR(sepia->getIntensity(), 0.5f, 0.07f);
    play->step(20);
    EXPECT_EQ(front->getShader(Shader::ColorSepia), nullptr);
    EXPECT_EQ(front->getShaderSub(Shader::ColorSepia), nullptr);
    EXPECT_FALSE(front->getRenderTexture()->getShaderList()->containsObject(sepia));

    // A new intensity during a fade-out keeps the shader.
    front->setShader(Shader::Mosaic, 0.4f, 0.0f);
    play->step(1);
    front->removeShader(Shader::Mosaic, 0.5f);
    play->step(5);
    front->setShader(Shader::Mosaic, 0.8f, 0.0f);
    play->step(40);
    ASSERT_NE(front->getShader(Shader::Mosaic), nullptr);
    EXPECT_FLOAT_EQ(front->getShader(Shader::Mosaic)->getIntensity(), 0.8f);

    // At once: gone within a couple of updates. The darkness mask fades to 0 but stays on the chain.
    front->setShader(Shader::ColorDarkMask, 0.6f, 0.0f);
    play->step(1);
    front->removeShader(Shader::Mosaic, 0.0f);
    front->removeShader(Shader::ColorDarkMask, 0.0f);
    play->step(3);
    EXPECT_EQ(front->getShader(Shader::Mosaic), nullptr);
    ASSERT_NE(front->getShader(Shader::ColorDarkMask), nullptr);
    EXPECT_FLOAT_EQ(front->getShader(Shader::ColorDarkMask)->getIntensity(), 0.0f);
    // The negative from Caster's program was never touched.
    EXPECT_NE(front->getShader(Shader::ColorNega), nullptr);
}

TEST_F(LayerFilters, OverlaysFadeOutAndLeaveTheLayer) {
    startWith({});
    rimo::SceneSprite* picture = overlay(back, 0);
    cocos2d::RefPtr<rimo::SceneSprite> keep(picture);
    back->removeSceneSprite(0.25f);
    play->step(8);
    ASSERT_EQ(back->getSceneSpriteList()->count(), 1);
    EXPECT_GT(picture->getOpacity(), 0);
    EXPECT_LT(picture->getOpacity(), 255);
    play->step(12);
    EXPECT_EQ(back->getSceneSpriteList()->count(), 0);
    EXPECT_EQ(picture->getParent(), nullptr);
    // The front layer's picture stays.
    EXPECT_EQ(front->getSceneSpriteList()->count(), 1);
    // A picture that can't be loaded lays nothing.
    front->createSceneSprite(77, 255, cocos2d::Vec2(10, 10), 0.0f);
    EXPECT_EQ(front->getSceneSpriteList()->count(), 1);
}

// A project file whose screen-effect lists don't line up (a flag beyond the three effects, a flag without a
// strength) lays fewer passes than it has flags on; the effects after the passes must still be found, on the
// layers and on the background.
TEST_F(LayerFilters, EffectsAfterTheScreenPassesAreFoundWhenTheProjectListsDisagree) {
    struct Case {
        const char* name;
        bool extraFlag;       // a fourth flag, on
        bool dropLastValue;   // the third effect on, without a strength
    };
    for (const Case& c : {Case{"extra flag", true, false}, Case{"missing strength", false, true}}) {
        SCOPED_TRACE(c.name);
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(fixture("layer-filters"))) << play->error();
        rimo::data::ProjectData* project = rimo::data::ProjectData::getCurrent();
        cocos2d::__Array* flags = project->getScreenEffectFlagList();
        ASSERT_GE(flags->count(), 3);
        flags->replaceObjectAtIndex(0, cocos2d::__Bool::create(true));
        flags->replaceObjectAtIndex(2, cocos2d::__Bool::create(true));
        if (c.extraFlag) flags->addObject(cocos2d::__Bool::create(true));
        if (c.dropLastValue) project->getScreenEffectValueList()->removeLastObject();
        ASSERT_TRUE(play->start(-1)) << play->error();
        play->step(1);
        SceneLayer* layer = play->scene()->getSceneLayer(2);
        EXPECT_EQ(layer->getShader(Shader::CRTMonitor), nullptr);
        EXPECT_NE(layer->getShader(Shader::ColorGray), nullptr);
        EXPECT_NE(layer->getShaderSub(Shader::ColorGray), nullptr);
        play->scene()->setShader(0, Shader::ColorSepia, 1.0f, 0.0f);
        play->step(1);
        EXPECT_NE(play->scene()->getSceneBackground()->getShader(Shader::ColorSepia), nullptr);
    }
}

// The start-up picture with a transparency outside 0 to 100, as a damaged or hand-edited file may give it, is
// fully opaque or fully transparent on the background and on each layer, never a wrapped-round opacity.
TEST_F(LayerFilters, AStartUpPicturesOpacityStaysWithinAByteWhateverItsTransparency) {
    const struct {
        int transparency, opacity;
    } cases[] = {{-50, 255},       {0, 255},         {100, 0},        {150, 0},
                 {1000, 0},        {10000000, 0},    {-10000000, 255}, {std::numeric_limits<int>::max(), 0},
                 {std::numeric_limits<int>::min(), 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transparency);
        // the picture of the back layer's start-up list shown on the background and on every layer instead
        startWithBackEffect([&c](rimo::data::SceneFilterEffectData* entry) {
            entry->setLayerIndex(-1);
            entry->getFilterEffect()->setImageTransparency(c.transparency);
        });
        rimo::SceneBackground* background = play->scene()->getSceneBackground();
        // (the front layer's list holds Caster's picture too)
        for (cocos2d::Node* layer : {static_cast<cocos2d::Node*>(background),
                                     static_cast<cocos2d::Node*>(play->scene()->getSceneLayer(2))}) {
            cocos2d::__Array* pictures = layer == background ? background->getSceneSpriteList()
                                                             : static_cast<SceneLayer*>(layer)->getSceneSpriteList();
            // a fully transparent picture has already left its layer
            const int shown = pictures->count() == 0 ? 0
                                                     : static_cast<rimo::SceneSprite*>(pictures->getObjectAtIndex(0))
                                                           ->getOpacityTimer()
                                                           ->getTarget();
            EXPECT_EQ(shown, c.opacity);
        }
    }
}

// The back layer's start-up record made into each kind: the pass it lays, the intensity it rises to over the
// record's time (in 1/300 s; none or a negative time applies at once), the fill's colour kept within a byte.
TEST_F(LayerFilters, AStartUpEffectLaysItsPassAndRisesOverItsTime) {
    using Effect = rimo::data::FilterEffect;
    struct Case {
        const char* name;
        int type;
        void (Effect::*set)(int);
        int percent;
        int duration300;
        int kind;
        float after15, after80; // intensity after 15 and 80 frames
    };
    const Case cases[] = {
        {"mosaic over half a second", Effect::kEffectTypeMosaic, &Effect::setMosaic, 40, 150, Shader::Mosaic, 0.2f,
         0.4f},
        {"darkness over a second", Effect::kEffectTypeDarkness, &Effect::setDarkness, 80, 300, Shader::ColorDarkMask,
         0.2f, 0.8f},
        {"noise at once", Effect::kEffectTypeNoise, &Effect::setNoise, 100, 0, Shader::Noisy, 1.0f, 1.0f},
        {"blur with a negative time", Effect::kEffectTypeDefocus, &Effect::setDefocus, 50, -300, Shader::Blur, 0.5f,
         0.5f},
        {"colour fringes", Effect::kEffectTypeChromaticAberration, &Effect::setChromaticAberration, 100, 0,
         Shader::ColorChromaticAberration, 1.0f, 1.0f},
        {"fill over half a second", Effect::kEffectTypeFill, nullptr, 0, 150, Shader::ColorRgba, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWithBackEffect([&c](rimo::data::SceneFilterEffectData* entry) {
            Effect* f = entry->getFilterEffect();
            f->setEffectType(static_cast<Effect::EnumEffectType>(c.type));
            if (c.set) (f->*c.set)(c.percent);
            f->setFillR(10);
            f->setFillG(300);
            f->setFillB(-5);
            f->setFillA(128);
            f->setDuration300(c.duration300);
        });
        EXPECT_EQ(back->getSceneSpriteList()->count(), 0);
        Shader* shader = back->getShader(static_cast<Shader::ShaderKind>(c.kind));
        ASSERT_NE(shader, nullptr);
        play->step(15);
        EXPECT_NEAR(shader->getIntensity(), c.after15, 0.07f);
        play->step(65);
        EXPECT_FLOAT_EQ(shader->getIntensity(), c.after80);
        if (c.kind == Shader::ColorRgba) {
            EXPECT_EQ(shader->getShaderRgbaColor(), cocos2d::Color4B(10, 255, 0, 128));
        }
    }
}

// The start-up picture: its opacity from the transparency in whole numbers, none for a negative image id.
TEST_F(LayerFilters, AStartUpPictureTakesItsOpacityFromItsTransparency) {
    const struct {
        int imageId, transparency, opacity; // -1: no picture
    } cases[] = {{1, 25, 191}, {1, 1, 252}, {1, 99, 2}, {-1, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transparency);
        startWithBackEffect([&c](rimo::data::SceneFilterEffectData* entry) {
            entry->getFilterEffect()->setImageId(c.imageId);
            entry->getFilterEffect()->setImageTransparency(c.transparency);
        });
        play->step(1);
        if (c.opacity < 0) {
            EXPECT_EQ(back->getSceneSpriteList()->count(), 0);
            continue;
        }
        ASSERT_EQ(back->getSceneSpriteList()->count(), 1);
        EXPECT_EQ(overlay(back, 0)->getOpacity(), c.opacity);
    }
}
