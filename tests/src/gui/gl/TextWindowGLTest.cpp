// Text windows and the hit-point gauge drawn in a window: English and Japanese text in its frame, and the
// gauge filled by the player's share of its hit points.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/JsonReader.h"

#include "data/object/ObjectCommandData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "data/project/TextData.h"
#include "gui/GuiManager.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::at;
using rimo::test::Pixel;

// A Show Text window of text 5 with its centre 320 across and down from the view's top-left corner.
rimo::data::ObjectCommandMessageShowData* window(int down) {
    rimo::data::JsonDocument doc;
    const std::string json = R"({"id": 1, "commandType": 26, "messageShow": {"textFlag": true, "textId": 5,
        "windowType": 0, "templateId": 0, "windowTransparency": 0, "windowWidth": 400, "windowHeight": 60,
        "positionType": 2, "adjustX": 320, "adjustY": )" +
                             std::to_string(down) + R"(, "horzAlign": 1, "vertAlign": 1, "topBottomMargin": 8,
        "leftRightMargin": 8, "durationUnlimited": true, "closeByKey": false, "objectStop": false,
        "gameStop": false, "priorityMostFront": true, "variableObjectId": -1, "variableQualifierId": -1,
        "variableId": -1, "fontId": -1, "colorA": 255, "colorR": 255, "colorG": 255, "colorB": 255}})";
    EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc));
    return dynamic_cast<rimo::data::ObjectCommandMessageShowData*>(
        rimo::data::ObjectCommandData::create(doc));
}

// Pixels of the rectangle (screen, y down) whose channels are all at least 200.
int brightPixels(cocos2d::Image* image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = at(image, x, y);
            if (p.r >= 200 && p.g >= 200 && p.b >= 200) ++n;
        }
    }
    return n;
}

bool dark(Pixel p) {
    return p.r < 30 && p.g < 30 && p.b < 30;
}

// Starts the sample in a window; the font of its text 5, -1 when something fails.
int startWithTextFont(rimo::test::PlayHarness& play) {
    const bool started = play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.openWindow() &&
                         play.start(1);
    EXPECT_TRUE(started) << play.error();
    rimo::data::TextData* text = started ? rimo::data::ProjectData::getCurrent()->getTextData(5) : nullptr;
    return text ? static_cast<int>(text->getFontId()) : -1;
}

} // namespace

TEST(TextWindowGL, EnglishAndJapaneseTextShowInTheirFramesAndTheGaugeFollowsTheHitPoints) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    rimo::data::TextData* text = rimo::data::ProjectData::getCurrent()->getTextData(5);
    ASSERT_NE(text, nullptr);
    // The first window in English, the second in Japanese (the text is laid out when the window opens).
    text->getTextList()->setObject(cocos2d::__String::create("Hello, world"), "en_US");
    GuiManager::getInstance()->addActionCommandMessageGui(player, window(60));
    text->getTextList()->setObject(cocos2d::__String::create("日本語のテキスト"), "en_US");
    GuiManager::getInstance()->addActionCommandMessageGui(player, window(160));
    player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(2);
    play.step(3);
    cocos2d::Image* image = play.screenshot();
    ASSERT_NE(image, nullptr);

    // Frames 400 x 60 centred at (320, 60) and (320, 160): a white border, a black inside, white text in
    // the middle.
    for (int centre : {60, 160}) {
        SCOPED_TRACE(centre);
        EXPECT_GE(brightPixels(image, 119, centre - 20, 122, centre + 20), 60) << "left border";
        EXPECT_GE(brightPixels(image, 519, centre - 20, 522, centre + 20), 60) << "right border";
        EXPECT_TRUE(dark(at(image, 130, centre)));
        EXPECT_TRUE(dark(at(image, 510, centre)));
        EXPECT_GE(brightPixels(image, 200, centre - 12, 440, centre + 12), 40) << "text";
        EXPECT_EQ(brightPixels(image, 124, centre - 26, 180, centre + 26), 0) << "nothing but text inside";
    }
    // The Japanese line: each of its eight characters is drawn (its 16-pixel cells hold bright pixels).
    const int left = 320 - 4 * 16;
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(brightPixels(image, left + 16 * i, 150, left + 16 * (i + 1), 170), 3) << i;

    // The gauge 44 pixels over the player's feet, 36 wide: 2 of 5 hit points fill its left 40 %.
    const cocos2d::Vec2 feet = play.position(player);
    const int gx = static_cast<int>(feet.x);
    const int gy = static_cast<int>(feet.y) - 44;
    const Pixel green{80, 220, 80};
    EXPECT_TRUE(rimo::test::showsAt(image, gx - 16, gy, green, 40));
    EXPECT_TRUE(rimo::test::showsAt(image, gx - 6, gy, green, 40));
    // The empty part shows the background colour (20, 20, 20) at alpha 200 over the stage, once: the stage
    // beside the gauge (8 pixels above it) shows through by 55/255.
    for (int x : {gx + 4, gx + 16}) {
        SCOPED_TRACE(x);
        const Pixel stage = at(image, x, gy - 8);
        const auto blend = [](int under) { return (20 * 200 + under * 55) / 255; };
        EXPECT_TRUE(rimo::test::showsAt(image, x, gy, Pixel{blend(stage.r), blend(stage.g), blend(stage.b)}, 8));
    }
    image->release();
}

// A parameter display's block laid out again whenever its number changes draws, pixel for pixel, what a
// block made for that number alone draws: sign, width and decimals change, whole turns to fraction and back,
// in white and in a tinted, half-transparent block, with a colour tag put in and taken out.
TEST(TextWindowGL, ANumberLaidOutAgainDrawsWhatAFreshBlockDraws) {
    rimo::test::PlayHarness play;
    const int font = startWithTextFont(play);
    ASSERT_GE(font, 0);
    std::vector<std::string> shownTexts;
    for (double value : {7.0, -7.0, 12.5, 12.0, -12.5, 712.5, -0.0, 0.25, static_cast<double>(INT_MIN), 3e9, 1e20, 7.0, 8.0})
        shownTexts.push_back(rimo::ObjectParameterTextUi::formatValue(value));
    for (const char* tagged : {"\\C[#0f0]8", "\\C[]9", "8"}) shownTexts.push_back(tagged);
    struct Style {
        cocos2d::Color3B color;
        GLubyte opacity;
    };
    for (const Style& style : {Style{cocos2d::Color3B::WHITE, 255}, Style{cocos2d::Color3B(200, 100, 50), 128}}) {
        SCOPED_TRACE(static_cast<int>(style.opacity));
        rimo::TextGui* again = rimo::TextGui::create(font, style.color, style.opacity);
        ASSERT_NE(again, nullptr);
        again->retain();
        for (const std::string& shown : shownTexts) {
            SCOPED_TRACE(shown);
            again->updateText(shown, 0, 0, -1, -1, 0, 0);
            rimo::TextGui* fresh = rimo::TextGui::create(font, style.color, style.opacity);
            ASSERT_NE(fresh, nullptr);
            fresh->retain();
            fresh->updateText(shown, 0, 0, -1, -1, 0, 0);
            play.step(1); // the blocks are drawn into their textures with the frame
            cocos2d::Image* a = again->getRenderTex()->newImage();
            cocos2d::Image* b = fresh->getRenderTex()->newImage();
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            ASSERT_EQ(a->getWidth(), b->getWidth());
            ASSERT_EQ(a->getHeight(), b->getHeight());
            const std::vector<unsigned char> pixelsAgain(a->getData(), a->getData() + a->getDataLen());
            const std::vector<unsigned char> pixelsFresh(b->getData(), b->getData() + b->getDataLen());
            int lit = 0;
            for (size_t k = 3; k < pixelsFresh.size(); k += 4) lit += pixelsFresh[k] > 64 ? 1 : 0;
            EXPECT_GT(lit, 0);
            EXPECT_TRUE(pixelsAgain == pixelsFresh);
            a->release();
            b->release();
            fresh->release();
        }
        again->release();
    }
}

namespace {

// The texture's pixels, rows top to bottom (empty without a texture).
std::vector<unsigned char> texturePixels(rimo::TextGui* block) {
    cocos2d::RenderTexture* texture = block->getRenderTex();
    cocos2d::Image* image = texture ? texture->newImage() : nullptr;
    if (!image) return {};
    std::vector<unsigned char> pixels(image->getData(), image->getData() + image->getDataLen());
    image->release();
    return pixels;
}

} // namespace

// Numbers at their natural size share pictures. Whatever happens to its neighbours, each shows what a block
// with a texture of its own shows for its text: a number changed between frames leaves none of the old
// digits, one laid out twice in a frame shows the second, one that grows moves elsewhere, and a number
// dropped and another made in the same frame don't mix.
TEST(TextWindowGL, NumbersSharingAPictureEachShowOnlyTheirOwnLatestText) {
    rimo::test::PlayHarness play;
    const int font = startWithTextFont(play);
    ASSERT_GE(font, 0);
    auto block = [font] {
        rimo::TextGui* made = rimo::TextGui::create(font, cocos2d::Color3B::WHITE, 255);
        if (made) made->retain();
        return made;
    };
    std::vector<rimo::TextGui*> numbers;
    for (int i = 0; i < 6; ++i) numbers.push_back(block());
    for (rimo::TextGui* number : numbers) ASSERT_NE(number, nullptr);
    // Each frame: what each number is laid out with (several texts: laid out again in the same frame).
    const std::vector<std::vector<std::vector<std::string>>> frames = {
        {{"88"}, {"11"}, {"-0.50"}, {"8"}, {"888"}, {"7"}},
        {{"17"}, {}, {"-0.58"}, {"88", "1"}, {"1"}, {}},
        {{"18"}, {"1188"}, {}, {"", "88"}, {"4"}, {"71"}},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        for (size_t i = 0; i < numbers.size(); ++i) {
            for (const std::string& shown : frames[f][i]) numbers[i]->updateText(shown, 0, 0, -1, -1, 0, 0);
        }
        play.step(1);
        for (size_t i = 0; i < numbers.size(); ++i) {
            SCOPED_TRACE(i);
            rimo::TextGui* number = numbers[i];
            ASSERT_NE(number->getRenderTex(), nullptr);
            // The same box, given: a texture of its own.
            rimo::TextGui* own = block();
            own->updateText(number->getString(), 0, 0, number->getWidth(), number->getHeight(), 0, 0);
            play.step(1);
            ASSERT_NE(own->getRenderTex(), nullptr);
            EXPECT_NE(number->getRenderTex()->getPage(), nullptr);
            EXPECT_EQ(own->getRenderTex()->getPage(), nullptr);
            const std::vector<unsigned char> shared = texturePixels(number);
            int lit = 0;
            for (size_t k = 3; k < shared.size(); k += 4) lit += shared[k] > 64 ? 1 : 0;
            EXPECT_GT(lit, 0);
            EXPECT_TRUE(shared == texturePixels(own));
            own->release();
        }
    }
    for (rimo::TextGui* number : numbers) number->release();
}
