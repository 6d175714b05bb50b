// Text windows and the hit-point gauge drawn in a window: English and Japanese text in its frame, and the
// gauge filled by the player's share of its hit points.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/JsonReader.h"

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "data/project/TextData.h"
#include "gui/GuiManager.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "scene/SceneLayer.h"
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
    // The HUD in the screen's corner, drawn over everything, is put away: the blocks are compared on their own.
    if (rimo::Object* hud = started ? play.findObject("HUD") : nullptr) hud->getSceneLayer()->setIsVisible(false);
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

    // The HUD's gauge, at (56, 24) in the screen's top left corner, 36 wide: 2 of the player's 5 hit points
    // fill its left 40 %.
    const int gx = 56;
    const int gy = 24;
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

// A picture's pixels, rows top to bottom (empty without one).
std::vector<unsigned char> picturePixels(cocos2d::RenderTexture* texture) {
    cocos2d::Image* image = texture ? texture->newImage() : nullptr;
    if (!image) return {};
    std::vector<unsigned char> pixels(image->getData(), image->getData() + image->getDataLen());
    image->release();
    return pixels;
}

// The block's texture's pixels.
std::vector<unsigned char> texturePixels(rimo::TextGui* block) {
    return picturePixels(block->getRenderTex());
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

namespace {

rimo::TextGui* retainedBlock(int font, const cocos2d::Color3B& color = cocos2d::Color3B::WHITE, GLubyte opacity = 255) {
    rimo::TextGui* made = rimo::TextGui::create(font, color, opacity);
    if (made) made->retain();
    return made;
}

// The whole picture a region lies in, rows top to bottom.
std::vector<unsigned char> pagePixels(rimo::TextGui* block) {
    return picturePixels(block->getRenderTex() ? block->getRenderTex()->getPage() : nullptr);
}

// A block given the same box as a block at its natural size: a texture of its own that shows the same.
rimo::TextGui* ownTextureTwin(int font, rimo::TextGui* block, const cocos2d::Color3B& color = cocos2d::Color3B::WHITE,
                              GLubyte opacity = 255) {
    rimo::TextGui* own = retainedBlock(font, color, opacity);
    if (own) own->updateText(block->getString(), 0, 0, block->getWidth(), block->getHeight(), 0, 0);
    return own;
}

int litTexels(const std::vector<unsigned char>& pixels) {
    int lit = 0;
    for (size_t k = 3; k < pixels.size(); k += 4) lit += pixels[k] > 64 ? 1 : 0;
    return lit;
}

} // namespace

// A number laid out twice in one frame whose second layout can't stay on the page it first drew into (its
// text grows past what a region holds, or every page is full) leaves every other pixel of that page as it
// was: the lines queued by its first layout don't land on a neighbour.
TEST(TextWindowGL, ANumberThatLeavesItsPageWithinAFrameMarksNoNeighbour) {
    rimo::test::PlayHarness play;
    const int font = startWithTextFont(play);
    ASSERT_GE(font, 0);
    for (bool fillEveryPage : {false, true}) {
        SCOPED_TRACE(fillEveryPage ? "every page full" : "text grows past a region");
        std::vector<rimo::TextGui*> blocks;
        rimo::TextGui* neighbour = retainedBlock(font);
        rimo::TextGui* moving = retainedBlock(font);
        ASSERT_NE(neighbour, nullptr);
        ASSERT_NE(moving, nullptr);
        neighbour->updateText("8", 0, 0, -1, -1, 0, 0);
        moving->updateText("1", 0, 0, -1, -1, 0, 0);
        std::string grown = "8888";
        if (!fillEveryPage) grown = std::string(60, '8');
        // Fillers of the grown size until one finds no page left.
        for (int i = 0; fillEveryPage && i < 20000; ++i) {
            rimo::TextGui* filler = retainedBlock(font);
            ASSERT_NE(filler, nullptr);
            filler->updateText(grown, 0, 0, -1, -1, 0, 0);
            blocks.push_back(filler);
            if (!filler->getRenderTex()->getPage()) break;
        }
        if (fillEveryPage) {
            ASSERT_EQ(blocks.back()->getRenderTex()->getPage(), nullptr);
        }
        play.step(1);
        cocos2d::RenderTexture* region = moving->getRenderTex();
        ASSERT_NE(region->getPage(), nullptr);
        const std::vector<unsigned char> before = pagePixels(moving);
        ASSERT_FALSE(before.empty());
        const int rx = region->getRegionX(), ry = region->getRegionY();
        const int rw = region->getPixelsWide(), rh = region->getPixelsHigh();
        const int side = region->getPage()->getPixelsWide();
        region->retain();
        moving->updateText("7", 0, 0, -1, -1, 0, 0);
        moving->updateText(grown, 0, 0, -1, -1, 0, 0);
        play.step(1);
        ASSERT_NE(moving->getRenderTex(), nullptr);
        EXPECT_EQ(moving->getRenderTex()->getPage(), nullptr);
        // The page as read back, minus the moving number's old slot (its region and the border around it).
        cocos2d::Image* image = region->getPage()->newImage();
        ASSERT_NE(image, nullptr);
        int changed = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int py = side - 1 - y; // rows top to bottom, region places bottom up
                if (x >= rx - 8 && x < rx + rw + 8 && py >= ry - 8 && py < ry + rh + 8) continue;
                const size_t k = (static_cast<size_t>(y) * side + x) * 4;
                if (std::memcmp(&before[k], image->getData() + k, 4) != 0) ++changed;
            }
        }
        image->release();
        region->release();
        EXPECT_EQ(changed, 0);
        // The grown number shows its own text.
        rimo::TextGui* own = ownTextureTwin(font, moving);
        play.step(1);
        EXPECT_GT(litTexels(texturePixels(moving)), 0);
        EXPECT_TRUE(texturePixels(moving) == texturePixels(own));
        own->release();
        for (rimo::TextGui* block : blocks) block->release();
        neighbour->release();
        moving->release();
        play.step(1); // the regions go back to their pages
    }
}

// More numbers than one page holds, each with a text of its own: every one shows its own text.
TEST(TextWindowGL, ThousandsOfNumbersOverSeveralPagesEachShowTheirOwnText) {
    rimo::test::PlayHarness play;
    const int font = startWithTextFont(play);
    ASSERT_GE(font, 0);
    std::vector<rimo::TextGui*> numbers;
    std::vector<const void*> pages;
    for (int i = 0; i < 2000; ++i) {
        rimo::TextGui* number = retainedBlock(font);
        ASSERT_NE(number, nullptr);
        number->updateText(std::to_string(i * 7 % 10007) + (i % 3 ? "" : ".5"), 0, 0, -1, -1, 0, 0);
        numbers.push_back(number);
        const void* page = number->getRenderTex()->getPage();
        ASSERT_NE(page, nullptr) << i;
        if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    EXPECT_GE(pages.size(), 2u);
    play.step(1);
    // Some change again, in the next frame.
    for (size_t i = 0; i < numbers.size(); i += 5) numbers[i]->updateText(std::to_string(i), 0, 0, -1, -1, 0, 0);
    play.step(1);
    for (size_t i = 0; i < numbers.size(); i += 37) {
        SCOPED_TRACE(i);
        rimo::TextGui* own = ownTextureTwin(font, numbers[i]);
        play.step(1);
        const std::vector<unsigned char> shared = texturePixels(numbers[i]);
        EXPECT_GT(litTexels(shared), 0);
        EXPECT_TRUE(shared == texturePixels(own));
        own->release();
    }
    for (rimo::TextGui* number : numbers) number->release();
}

// On the screen, a number in a shared picture looks as one with a texture of its own: scaled up and down,
// rotated, between pixels, tinted and half transparent; hidden, it shows nothing.
TEST(TextWindowGL, ASharedNumberOnTheScreenLooksAsOneWithItsOwnTexture) {
    rimo::test::PlayHarness play;
    const int font = startWithTextFont(play);
    ASSERT_GE(font, 0);
    cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    struct Pose {
        float scaleX, scaleY, rotation, x, y;
        GLubyte opacity;
        bool visible;
    };
    const Pose poses[] = {
        {1, 1, 0, 100.5f, 100.5f, 255, true},      {3.3f, 2.7f, 0, 150.25f, 180.75f, 255, true},
        {0.4f, 0.6f, 0, 100.5f, 260.5f, 255, true}, {2.1f, 2.1f, 33, 160.5f, 200.25f, 128, true},
        {1.5f, 1.5f, -71, 120.f, 150.f, 90, true},  {2, 2, 0, 100, 180, 255, false},
    };
    // A plain backdrop: both blocks blend over the same colour.
    cocos2d::LayerColor* backdrop = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 40, 255));
    ASSERT_NE(backdrop, nullptr);
    scene->addChild(backdrop, 999);
    const cocos2d::Color3B tint(200, 100, 50);
    const int screenHeight = static_cast<int>(cocos2d::Director::getInstance()->getWinSize().height);
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.x + pose.y);
        // A neighbour on the same page, drawn in the same frame, right beside it in the page.
        rimo::TextGui* beside = retainedBlock(font, cocos2d::Color3B::WHITE, 255);
        rimo::TextGui* shared = retainedBlock(font, tint, pose.opacity);
        ASSERT_NE(shared, nullptr);
        beside->updateText("8888", 0, 0, -1, -1, 0, 0);
        shared->updateText("48.25", 0, 0, -1, -1, 0, 0);
        ASSERT_NE(shared->getRenderTex()->getPage(), nullptr);
        rimo::TextGui* own = ownTextureTwin(font, shared, tint, pose.opacity);
        ASSERT_EQ(own->getRenderTex()->getPage(), nullptr);
        const float dx = 320.0f;
        for (rimo::TextGui* block : {shared, own}) {
            block->setScale(pose.scaleX, pose.scaleY);
            block->setRotation(pose.rotation);
            block->setPosition(pose.x + (block == own ? dx : 0.0f), static_cast<float>(screenHeight) - pose.y);
            block->setVisible(pose.visible);
            scene->addChild(block, 1000);
        }
        play.step(2);
        cocos2d::Image* image = play.screenshot();
        ASSERT_NE(image, nullptr);
        int differing = 0, lit = 0;
        for (int y = static_cast<int>(pose.y) - 80; y < static_cast<int>(pose.y) + 80; ++y) {
            for (int x = static_cast<int>(pose.x) - 80; x < static_cast<int>(pose.x) + 80; ++x) {
                const Pixel a = at(image, x, y);
                const Pixel b = at(image, x + static_cast<int>(dx), y);
                if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
                lit += a.r >= 40 && a.g < a.r ? 1 : 0;
            }
        }
        image->release();
        EXPECT_EQ(differing, 0);
        if (pose.visible) {
            EXPECT_GT(lit, 4);
        }
        for (rimo::TextGui* block : {shared, own}) {
            block->removeFromParent();
            block->release();
        }
        beside->release();
    }
    backdrop->removeFromParent();
}

// A number shown and then a text with nothing to draw, glyphs the font lacks or broken UTF-8: the block
// shows nothing or what a texture of its own shows, and its neighbour keeps its own text.
TEST(TextWindowGL, ASharedNumberWithEmptyOrUnknownGlyphsShowsNothingElse) {
    rimo::test::PlayHarness play;
    const int font = startWithTextFont(play);
    ASSERT_GE(font, 0);
    const char* const texts[] = {"", "\n\n", "\xee\x80\x80\xee\x80\x81", "8\xe0\x80", "\xff\xfe", "1\n\xee\x80\x80"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        rimo::TextGui* number = retainedBlock(font);
        rimo::TextGui* neighbour = retainedBlock(font);
        number->updateText("88", 0, 0, -1, -1, 0, 0);
        neighbour->updateText("18", 0, 0, -1, -1, 0, 0);
        play.step(1);
        number->updateText(text, 0, 0, -1, -1, 0, 0);
        play.step(1);
        if (number->getRenderTex()) {
            rimo::TextGui* own = ownTextureTwin(font, number);
            play.step(1);
            EXPECT_TRUE(texturePixels(number) == texturePixels(own));
            own->release();
        } else {
            EXPECT_TRUE(number->getChildren().empty());
        }
        rimo::TextGui* twin = ownTextureTwin(font, neighbour);
        play.step(1);
        EXPECT_GT(litTexels(texturePixels(neighbour)), 0);
        EXPECT_TRUE(texturePixels(neighbour) == texturePixels(twin));
        twin->release();
        neighbour->release();
        number->release();
    }
}
