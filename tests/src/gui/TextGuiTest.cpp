// Text blocks: the texture's size and place, each line's place for the three alignments, the scrolling
// redraw, and texts too large to show whole.
#include "GuiTestProject.h"

#include "../../engine/support/RuntimeTest.h"
#include "2d/Label.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "gui/TextLineNode.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using cocos2d::Size;
using cocos2d::Vec2;
using rimo::TextGui;
using rimo_test::GuiTestProject;

namespace text_gui_test {

class TextGuiTest : public RuntimeTest {};

TextGui* block(GuiTestProject::Font font) {
    return TextGui::create(font, cocos2d::Color3B::WHITE, 255);
}

Size textureSize(TextGui* gui) {
    cocos2d::RenderTexture* texture = gui->getRenderTex();
    return texture ? Size(texture->getPixelsWide(), texture->getPixelsHigh()) : Size();
}

std::vector<Vec2> linePositions(TextGui* gui) {
    std::vector<Vec2> out;
    cocos2d::Ref* line = nullptr;
    CCARRAY_FOREACH(gui->getLineNodeList(), line)
    out.push_back(static_cast<cocos2d::Node*>(line)->getPosition());
    return out;
}

// What the block draws: its texture's size, and each line's place and size with each shown character's
// text, place, scale and size.
std::string drawnOf(TextGui* gui) {
    std::ostringstream out;
    out << "texture " << textureSize(gui).width << "x" << textureSize(gui).height;
    // Without a texture nothing is drawn, whatever lines the block keeps.
    if (!gui->getRenderTex()) return out.str();
    out << " real " << gui->getRealHeight();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(gui->getLineNodeList(), item) {
        auto* line = static_cast<rimo::TextLineNode*>(item);
        out << " | line at " << line->getPosition().x << "," << line->getPosition().y << " "
            << line->getContentSize().width << "x" << line->getContentSize().height << ":";
        for (cocos2d::Node* child : line->getChildren()) {
            auto* label = static_cast<cocos2d::Label*>(child);
            out << " [" << label->getString() << " at " << label->getPosition().x << " scale " << label->getScaleX()
                << "," << label->getScaleY() << " " << label->getContentSize().width << "x"
                << label->getContentSize().height << "]";
        }
    }
    return out.str();
}

} // namespace text_gui_test
using namespace text_gui_test;

TEST_F(TextGuiTest, TheTextureIsTheBoxRaisedToEvenSides) {
    GuiTestProject project;
    struct Case {
        const char* text;
        int letterSpace, lineSpace;
        float width, height;
        int marginX, marginY;
        Size texture;
    };
    // Image-font cells are 10 x 10.
    const std::vector<Case> cases = {
        {"AB", 0, 0, 101, -1, 0, 0, Size(102, 10)},
        {"AB", 0, 0, 100.5f, 30, 0, 0, Size(102, 30)},
        {"AB\nA", 1, 1, -1, -1, 0, 0, Size(22, 22)},
        {"AB", 0, 0, 60, 40, 5, 7, Size(50, 26)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextGui* gui = block(GuiTestProject::kImageNarrow);
        ASSERT_NE(gui, nullptr);
        gui->updateText(c.text, c.letterSpace, c.lineSpace, c.width, c.height, c.marginX, c.marginY);
        EXPECT_EQ(textureSize(gui), c.texture);
        EXPECT_EQ(gui->getLaidOutSize(), c.texture);
    }
    // Only line feeds in a TrueType font: nothing to draw.
    TextGui* empty = block(GuiTestProject::kTrueType);
    empty->updateText("\n\n", 0, 0, 100, 100, 0, 0);
    EXPECT_EQ(empty->getRenderTex(), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(TextGui::create(99, cocos2d::Color3B::WHITE, 255), nullptr);
}

TEST_F(TextGuiTest, LinesAndTextureFollowTheAlignment) {
    GuiTestProject project;
    struct Case {
        float horz, vert;
        Vec2 texture;
        std::vector<Vec2> lines;
    };
    // Lines 10, 20 and 30 wide, 10 high; the box is 60 x 50 less margins 2 and 3: 56 x 44. A line is
    // placed by its top-left corner at (x, y + its height).
    const std::vector<Case> cases = {
        {0.5f, -0.5f, Vec2(30, -25), {Vec2(0, 54), Vec2(0, 44), Vec2(0, 34)}},
        {-0.5f, 0.5f, Vec2(-30, 25), {Vec2(46, 40), Vec2(36, 30), Vec2(26, 20)}},
        {0.0f, 0.0f, Vec2(0, 0), {Vec2(23, 47), Vec2(18, 37), Vec2(13, 27)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horz);
        TextGui* gui = block(GuiTestProject::kImageNarrow);
        gui->setAlign(c.horz, c.vert);
        gui->updateText("A\nAB\nABA", 0, 0, 60, 50, 2, 3);
        EXPECT_EQ(gui->getRealHeight(), 30);
        EXPECT_EQ(gui->getRenderTex()->getPosition(), c.texture);
        EXPECT_EQ(linePositions(gui), c.lines);
    }
}

TEST_F(TextGuiTest, ALayoutKeepsOneLineNodePerLine) {
    GuiTestProject project;
    TextGui* gui = block(GuiTestProject::kImageNarrow);
    gui->updateText("A\nB\nC", 0, 0, -1, -1, 0, 0);
    ASSERT_EQ(gui->getLineNodeList()->count(), 3);
    gui->updateText("AB", 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(gui->getLineNodeList()->count(), 1);
    EXPECT_EQ(textureSize(gui), Size(20, 10));
}

TEST_F(TextGuiTest, TheScrollingRedrawKeepsItsTextureUntilTheBoxChanges) {
    GuiTestProject project;
    TextGui* gui = block(GuiTestProject::kImageNarrow);
    gui->setAlign(0.5f, 0.0f);
    gui->updateText("A\nAB", 0, 2, 40, 30, 0, 0);
    ASSERT_EQ(gui->getLaidOutSize(), Size(40, 30));
    cocos2d::RenderTexture* texture = gui->getRenderTex();
    // The same text keeps the first layout's height (30) as its total; centring offset (30 - 30) / 2 = 0: the
    // first line at 10 + 30 + scroll, the second one line and one line space lower.
    gui->updateText(gui->getString(), 0, 2, 40, 30, 0, 0, -5.5f);
    EXPECT_EQ(gui->getRenderTex(), texture);
    EXPECT_EQ(linePositions(gui), (std::vector<Vec2>{Vec2(0, 34.5f), Vec2(0, 22.5f)}));
    gui->updateText(gui->getString(), 0, 2, 40, 20, 0, 0, 0.0f);
    EXPECT_EQ(textureSize(gui), Size(40, 20));
    EXPECT_EQ(gui->getLaidOutSize(), Size(40, 30));
    // Centred on the first layout's height: (20 - 30) / 2 = -5.
    EXPECT_EQ(linePositions(gui), (std::vector<Vec2>{Vec2(0, 35), Vec2(0, 23)}));
}

TEST_F(TextGuiTest, HugeTextsAreCutAndTheirTextureCapped) {
    GuiTestProject project;
    std::string lines;
    while (lines.size() < 1000000)
        lines += "AB\n";
    TextGui* gui = block(GuiTestProject::kImageNarrow);
    gui->updateText(lines, 0, 0, -1, -1, 0, 0);
    EXPECT_LE(gui->getLineNodeList()->count(), static_cast<ssize_t>(TextGui::kMaxTextChars / 2));
    EXPECT_EQ(textureSize(gui), Size(20, TextGui::kMaxTextureSide));
    TextGui* wide = block(GuiTestProject::kImageNarrow);
    wide->updateText("\\S[100000]" + std::string(20000, 'A'), 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(textureSize(wide), Size(TextGui::kMaxTextureSide, rimo::TextLineNode::kMaxTextSize));
}

// A parameter display's block laid out again whenever its number changes (sign, width, decimals, whole to
// fraction and back, the 32-bit ends, -0, huge values) and a block of several lines whose line count changes
// draw exactly what a block made for each text alone draws.
TEST_F(TextGuiTest, ABlockLaidOutAgainDrawsWhatAFreshBlockDraws) {
    GuiTestProject project;
    std::vector<std::string> numbers;
    for (double value : {7.0, -7.0, 12.5, 12.0, -12.5, 712.5, -0.0, 0.25, static_cast<double>(INT_MIN), 2147483647.0, 3e9, 1e20,
                         -1e20, 7.0, std::nan(""), 8.0})
        numbers.push_back(rimo::ObjectParameterTextUi::formatValue(value));
    const std::vector<std::string> lines = {"AB\nA", "AB\n\nA\n", "A", "\nB", "BA\nAB\nA\n\n", "AB\nA"};
    struct Case {
        GuiTestProject::Font font;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {GuiTestProject::kTrueType, numbers},
        {GuiTestProject::kImageNarrow, lines},
        {GuiTestProject::kTrueType, lines},
    };
    for (const Case& c : cases) {
        TextGui* again = block(c.font);
        ASSERT_NE(again, nullptr);
        for (const std::string& text : c.texts) {
            SCOPED_TRACE(text);
            again->updateText(text, 1, 2, -1, -1, 0, 0);
            TextGui* fresh = block(c.font);
            ASSERT_NE(fresh, nullptr);
            fresh->updateText(text, 1, 2, -1, -1, 0, 0);
            EXPECT_EQ(drawnOf(again), drawnOf(fresh));
        }
    }
}

namespace text_gui_test {

// Each shown glyph of a block as it is drawn: its text, the colour and opacity its quads are tinted with, and
// each laid-out letter's character, place and atlas cell.
std::string glyphsOf(TextGui* gui) {
    std::ostringstream out;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(gui->getLineNodeList(), item) {
        out << " |";
        for (cocos2d::Node* child : static_cast<rimo::TextLineNode*>(item)->getChildren()) {
            auto* label = static_cast<cocos2d::Label*>(child);
            const cocos2d::Color3B& c = label->getDisplayedColor();
            out << " [" << label->getString() << " " << int(c.r) << "," << int(c.g) << "," << int(c.b) << "/"
                << int(label->getDisplayedOpacity());
            for (const cocos2d::LaidOutLetter& l : label->getLetters())
                out << " " << static_cast<unsigned>(l.character) << "@" << l.quad.origin.x << ","
                    << l.quad.origin.y << "+" << l.texRect.origin.x << "," << l.texRect.origin.y << "/"
                    << l.texRect.size.width;
            out << "]";
        }
    }
    return out.str();
}

} // namespace text_gui_test

// A display whose number goes 9, 10, 9 and on (a digit replaced, added, dropped, a colour tag put in and
// taken out) in a tinted, half-transparent block shows exactly the glyphs, colours and opacity a block made
// for each text alone shows.
TEST_F(TextGuiTest, AChangingNumberShowsExactlyItsGlyphs) {
    GuiTestProject project;
    const cocos2d::Color3B tint(200, 100, 50);
    const cocos2d::Color3B red(255, 0, 0);
    struct Step {
        const char* text;
        cocos2d::Color3B first; // the first glyph's colour
    };
    TextGui* again = TextGui::create(GuiTestProject::kTrueType, tint, 128);
    ASSERT_NE(again, nullptr);
    const std::vector<Step> steps = {{"9", tint},  {"10", tint},       {"9", tint},          {"19", tint},
                                     {"91", tint}, {"-9", tint},       {"\\C[#f00]9", red}, {"9", tint},
                                     {"\\S[20]8", tint}, {"9", tint}, {"8\n9", tint},       {"9", tint}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        again->updateText(step.text, 0, 0, -1, -1, 0, 0);
        TextGui* fresh = TextGui::create(GuiTestProject::kTrueType, tint, 128);
        ASSERT_NE(fresh, nullptr);
        fresh->updateText(step.text, 0, 0, -1, -1, 0, 0);
        EXPECT_EQ(glyphsOf(again), glyphsOf(fresh));
        EXPECT_EQ(drawnOf(again), drawnOf(fresh));
        auto* line = static_cast<rimo::TextLineNode*>(again->getLineNodeList()->getObjectAtIndex(0));
        ASSERT_FALSE(line->getChildren().empty());
        const cocos2d::Node* glyph = line->getChildren().at(0);
        EXPECT_EQ(glyph->getDisplayedColor(), step.first);
        EXPECT_EQ(glyph->getDisplayedOpacity(), 128);
    }
}
