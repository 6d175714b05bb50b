#include "effects/ViewportLight.h"

#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "base/RefPtr.h"
#include "data/DataLog.h"
#include "data/JsonReader.h"
#include "data/object/PlayData.h"
#include "effects/Shader.h"
#include "effects/TimerColor.h"
#include "effects/ViewportLightSprite.h"

using cocos2d::Color3B;
using cocos2d::RefPtr;
using cocos2d::Vec2;
using rimo::ViewportLightSprite;
namespace data = rimo::data;

namespace {

// A light setting: radius 20, opening 90, rotation 90 (to the right), white; fields (JSON members) replace
// the defaults of their keys.
RefPtr<data::ObjectViewportLightSettingData> lightSetting(const std::string& fields = "") {
    const std::pair<const char*, const char*> defaults[] = {
        {"id", "1"}, {"viewport", "true"}, {"objectSwitch", "false"}, {"objectSwitchId", "-1"},
        {"systemSwitchId", "-1"}, {"angleRange", "90"}, {"radius", "20"}, {"scaleX", "100"}, {"scaleY", "100"},
        {"rotation", "90.0"}, {"coloring", "true"}, {"a", "255"}, {"r", "255"}, {"g", "255"}, {"b", "255"},
        {"defocusCircumferenceFlag", "false"}, {"defocusCircumference", "0"}, {"positionType", "0"},
        {"connectionId", "-1"}, {"adjustX", "0"}, {"adjustY", "0"}};
    std::string json = "{" + fields;
    for (const auto& [key, value] : defaults) {
        if (fields.find("\"" + std::string(key) + "\"") != std::string::npos) continue;
        if (json.size() > 1) json += ", ";
        json += "\"" + std::string(key) + "\": " + value;
    }
    json += "}";
    data::JsonDocument doc;
    data::JsonReader::parse(json, doc);
    return RefPtr<data::ObjectViewportLightSettingData>(data::ObjectViewportLightSettingData::create(doc));
}

struct Picture {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int alpha(int x, int y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

Picture picture(const data::ObjectViewportLightSettingData* setting) {
    Picture p;
    p.pixels = ViewportLightSprite::createTexture(setting, p.width, p.height);
    return p;
}

struct LogLines {
    LogLines() {
        data::setLogSink([this](const char* line) { lines.emplace_back(line); });
    }
    ~LogLines() { data::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

} // namespace

TEST(ViewportLightPicture, PixelsInsideAndOutsideFansOfSeveralShapes) {
    // Pixel (x, y) is column x of row y, rows from the top; the fan's tip is the picture's middle.
    struct Case {
        const char* fields;
        int width, height;
        std::vector<std::pair<int, int>> lit, dark;
    };
    const Case cases[] = {
        {"", 40, 40, {{35, 20}, {30, 25}, {38, 20}}, {{5, 20}, {20, 5}, {20, 35}, {25, 35}}},
        {R"("rotation": 0.0)", 40, 40, {{20, 5}, {15, 10}}, {{35, 20}, {20, 35}}},
        {R"("rotation": 180.0)", 40, 40, {{20, 35}}, {{20, 5}, {35, 20}}},
        {R"("rotation": 45.0, "angleRange": 30)", 40, 40, {{30, 10}}, {{35, 20}, {20, 5}}},
        {R"("angleRange": 360)", 40, 40, {{5, 20}, {20, 5}, {35, 20}, {20, 35}}, {{1, 1}, {38, 38}}},
        {R"("scaleX": 50)", 20, 40, {{18, 20}, {15, 22}}, {{3, 20}, {10, 5}}},
        {R"("scaleX": 50, "rotation": 0.0)", 20, 40, {{10, 3}}, {{18, 20}}},
        {R"("scaleY": 200, "rotation": 180.0)", 40, 80, {{20, 75}}, {{20, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const Picture p = picture(lightSetting(c.fields).get());
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        for (auto [x, y] : c.lit) EXPECT_EQ(p.alpha(x, y), 255) << x << "," << y;
        for (auto [x, y] : c.dark) EXPECT_EQ(p.alpha(x, y), 0) << x << "," << y;
    }
}

TEST(ViewportLightPicture, ColouringAndSoftRims) {
    // Without colouring, or with colour alpha 0, the picture is there but lights nothing.
    for (const char* fields : {R"("coloring": false)", R"("a": 0)"}) {
        const Picture p = picture(lightSetting(fields).get());
        ASSERT_EQ(p.width, 40);
        int sum = 0;
        for (unsigned char byte : p.pixels) sum += byte;
        EXPECT_EQ(sum, 0) << fields;
    }
    // A circumference of -20 on radius 100: 20 more pixels each side, the fan reaches 120 and its last 20
    // pixels fade outwards.
    const Picture soft = picture(lightSetting(R"("radius": 100, "angleRange": 360, "defocusCircumferenceFlag": true,
                                                  "defocusCircumference": -20)")
                                     .get());
    ASSERT_EQ(soft.width, 240);
    ASSERT_EQ(soft.height, 240);
    const int c = 120;
    EXPECT_EQ(soft.alpha(c + 90, c), 255);
    EXPECT_GT(soft.alpha(c + 110, c), soft.alpha(c + 118, c));
    EXPECT_GT(soft.alpha(c + 118, c), 0);
    EXPECT_LT(soft.alpha(c + 118, c), 255);
    EXPECT_EQ(soft.alpha(c + 90, c + 90), 0); // 127 from the tip
    // A positive circumference gives no margin and no rim.
    const Picture hard = picture(lightSetting(R"("radius": 100, "angleRange": 360, "defocusCircumferenceFlag": true,
                                                  "defocusCircumference": 20)")
                                     .get());
    ASSERT_EQ(hard.width, 200);
    EXPECT_EQ(hard.alpha(100 + 98, 100), 255);
}

TEST(ViewportLightPicture, SideSoftEdgesFadeAcrossTheStraightEdges) {
    RefPtr<data::ObjectViewportLightSettingData> setting = lightSetting(R"("radius": 40)");
    setting->setDefocusSideFlag(true);
    setting->setDefocusSide(20); // 8 pixels
    const Picture p = picture(setting.get());
    const Picture plain = picture(lightSetting(R"("radius": 40)").get());
    // Across the upper edge (the 45-degree line up and right from the tip at (40, 40)): outside it, the
    // 8-pixel band fades outwards; beyond the band nothing is lit.
    EXPECT_EQ(plain.alpha(55, 15), 0); // 7 pixels out
    EXPECT_GT(p.alpha(55, 15), 0);
    EXPECT_LT(p.alpha(55, 15), 255);
    EXPECT_EQ(p.alpha(51, 11), 0); // 12 pixels out
    // Far inside nothing changes.
    EXPECT_EQ(p.alpha(70, 40), 255);
}

TEST(ViewportLightPicture, SettingsThatMakeNoPictureAreLeftOut) {
    for (const char* fields : {R"("radius": 0)", R"("radius": -5)", R"("angleRange": 0)", R"("scaleX": 0)",
                               R"("radius": 100000)", R"("scaleY": -100)"}) {
        SCOPED_TRACE(fields);
        const Picture p = picture(lightSetting(fields).get());
        EXPECT_TRUE(p.pixels.empty());
        EXPECT_EQ(p.width, 0);
    }
}

TEST(TimerColorTest, MovesChannelByChannelInWholeNumbers) {
    RefPtr<rimo::TimerColor> timer(rimo::TimerColor::create(Color3B(0, 100, 255)));
    EXPECT_EQ(timer->setValue(Color3B(60, 100, 0), 0.1f), Color3B(0, 100, 255));
    // Six frames of 1/60 s: ((6 - k) x from + k x to) / 6, whole part.
    const Color3B expected[] = {{10, 100, 212}, {20, 100, 170}, {30, 100, 127}, {40, 100, 85}, {50, 100, 42},
                                {60, 100, 0}};
    for (int k = 0; k < 6; ++k) {
        timer->update(1.0f / 60.0f);
        EXPECT_EQ(timer->getValue(), expected[k]) << k + 1;
        EXPECT_TRUE(timer->isChanged());
    }
    // Heading there already: nothing new; the ending update leaves it at the target.
    timer->setValue(Color3B(60, 100, 0), 1.0f);
    timer->update(1.0f / 60.0f);
    EXPECT_EQ(timer->getValue(), Color3B(60, 100, 0));
    // Sums are cut to 8 bits.
    timer->addValue(Color3B(200, 0, 3), 0.0f);
    timer->update(0.0f);
    EXPECT_EQ(timer->getValue(), Color3B(4, 100, 3));
    timer->reset();
    EXPECT_EQ(timer->getValue(), Color3B(0, 100, 255));
}

class ViewportLights : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("effects-lights"), nullptr);
        lamp = play->findObject("Lamp");
        target = play->findObject("Target");
        stranger = play->findObject("Stranger");
        ASSERT_TRUE(lamp && target && stranger);
        lights = play->scene()->getViewportLight();
        ASSERT_NE(lights, nullptr);
    }
    static void setLightsSwitch(bool on) {
        GameManager::getInstance()->getPlayData()->getCommonSwitchData(101)->setValue(on);
    }
    rimo::Object* lamp = nullptr;
    rimo::Object* target = nullptr;
    rimo::Object* stranger = nullptr;
    rimo::ViewportLight* lights = nullptr;
};

TEST_F(ViewportLights, ALightFollowsItsObjectWhileItsSwitchIsOnAndFindsWhatItCovers) {
    ViewportLightSprite* sprite = rimo::ViewportLight::findSprite(lamp, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), lamp->getSceneLayer());
    // Common switch 101 is off: hidden, and it finds nothing.
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(sprite->intersects(target));
    setLightsSwitch(true);
    play->step();
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), rimo::Scene::getPositionCocos2dFromScene(Vec2(160, 120)));
    EXPECT_TRUE(sprite->intersects(target));
    EXPECT_FALSE(sprite->intersects(stranger));
    // The fan moves with the lamp: one step later the target lies behind it.
    lamp->setPosition(Vec2(260, 120));
    play->step();
    EXPECT_EQ(sprite->getPosition(), rimo::Scene::getPositionCocos2dFromScene(Vec2(260, 120)));
    EXPECT_FALSE(sprite->intersects(target));
}

TEST_F(ViewportLights, FansOfSeveralTurnsAndScalesAgainstAWallArea) {
    // Lamp at (160, 120), target's 32x32 walls from x 184 on, centred on the lamp's line.
    struct Case {
        const char* fields;
        bool finds;
    };
    const Case cases[] = {
        {"", true},
        {R"("rotation": 270.0)", false},
        {R"("rotation": 0.0)", false},
        {R"("scaleX": 10)", false},
        {R"("scaleX": 60)", true},
        {R"("angleRange": 360, "radius": 30)", true},
        {R"("adjustX": -40)", false},
        {R"("positionType": 2, "connectionId": 0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        RefPtr<data::ObjectViewportLightSettingData> setting = lightSetting(std::string(R"("radius": 48)") +
                                                                            (*c.fields ? ", " : "") + c.fields);
        RefPtr<ViewportLightSprite> sprite(ViewportLightSprite::create(lamp, setting.get()));
        ASSERT_NE(sprite, nullptr);
        sprite->update(0.0f);
        EXPECT_EQ(sprite->intersects(target), c.finds);
    }
}

TEST_F(ViewportLights, EachLayerGetsAMaskThroughItsDarknessFilter) {
    rimo::SceneLayer* dark = play->scene()->getSceneLayer(1);
    rimo::SceneLayer* plain = play->scene()->getSceneLayer(2);
    rimo::ViewportLightSceneLayer* darkLights = lights->getViewportLightSceneLayer(1);
    rimo::ViewportLightSceneLayer* plainLights = lights->getViewportLightSceneLayer(2);
    ASSERT_TRUE(darkLights && plainLights);
    // The project's darkness filter takes the mask; the plain layer gets one at intensity 0.
    rimo::Shader* darkness = dark->getShader(rimo::Shader::ColorDarkMask);
    ASSERT_NE(darkness, nullptr);
    ASSERT_NE(darkLights->getRenderTexture(), nullptr);
    EXPECT_EQ(darkness->getMaskTexture(), darkLights->getRenderTexture()->getSprite()->getTexture());
    EXPECT_FLOAT_EQ(darkLights->getDarkness(), 1.0f);
    ASSERT_NE(plain->getShader(rimo::Shader::ColorDarkMask), nullptr);
    EXPECT_FLOAT_EQ(plainLights->getDarkness(), 0.0f);
    // The lamp on layer 1, the beacon on layer 2; the bodies without lights have none.
    EXPECT_EQ(darkLights->getViewportLightObjectList()->count(), 1);
    EXPECT_NE(darkLights->getViewportLightObject(lamp), nullptr);
    EXPECT_EQ(plainLights->getViewportLightObjectList()->count(), 1);
}

TEST_F(ViewportLights, TheIntensityTintFollowsTheLayersDarkness) {
    RefPtr<data::ObjectViewportLightSettingData> setting = lightSetting();
    setting->setIntensityFlag(true);
    setting->setIntensityOffset(40); // 102
    RefPtr<ViewportLightSprite> sprite(ViewportLightSprite::create(lamp, setting.get()));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getIntensityColor()->getValue(), Color3B(102, 102, 102));
    // Half dark: 102 x 0.5 + 0.5 x 255 = 178.5, at once.
    sprite->updateDarkShader(0.5f);
    sprite->update(1.0f / 60.0f);
    EXPECT_EQ(sprite->getColor(), Color3B(178, 178, 178));
}

TEST_F(ViewportLights, ObjectsMadeLaterGetLightsAndGoneObjectsTakeThemAlong) {
    rimo::ViewportLightSceneLayer* layer = lights->getViewportLightSceneLayer(1);
    RefPtr<ViewportLightSprite> sprite(rimo::ViewportLight::findSprite(lamp, 1));
    RefPtr<rimo::Object> held(lamp);
    lamp->removeSelf(false, true);
    EXPECT_EQ(layer->getViewportLightObject(lamp), nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
    // A lamp made by the layer while the scene runs joins the light layer.
    rimo::Object* copy = play->scene()->getSceneLayer(1)->addOtherSceneObject(lamp, Vec2(50, 50));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(layer->getViewportLightObject(copy), nullptr);
}

TEST_F(ViewportLights, ABadLightSettingIsLeftOutWithOneLine) {
    LogLines log;
    RefPtr<data::ObjectViewportLightSettingData> setting = lightSetting(R"("radius": 0)");
    EXPECT_EQ(ViewportLightSprite::create(lamp, setting.get()), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}
