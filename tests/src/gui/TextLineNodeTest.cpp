// Lines of GUI text: the markup table, letter spacing, image-font widths, and characters that get no label.
#include "GuiTestProject.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../engine/support/RuntimeTest.h"
#include "../app/GameManagerFixture.h"
#include "../app/TempFolder.h"
#include "2d/FontAtlas.h"
#include "2d/Label.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "base/StringUtils.h"
#include "gui/FontManager.h"
#include "gui/TextLineNode.h"

using cocos2d::Color3B;
using cocos2d::Label;
using rimo::TextLineNode;
using rimo_test::GuiTestProject;

namespace text_line_node_test {

struct Shown {
    std::string text;
    int size;
    Color3B color;
};

const Color3B kDefaultColor(0, 200, 0);

std::vector<Shown> shownOf(TextLineNode* line) {
    std::vector<Shown> out;
    for (cocos2d::Node* child : line->getChildren()) {
        auto* label = static_cast<Label*>(child);
        out.push_back(
            {label->getString(), static_cast<int>(label->getTTFConfig().fontSize), label->getColor()});
    }
    return out;
}

std::string describe(const std::vector<Shown>& shown) {
    std::ostringstream out;
    for (const Shown& s : shown)
        out << "[" << s.text << " " << s.size << " " << int(s.color.r) << "," << int(s.color.g) << ","
            << int(s.color.b) << "]";
    return out.str();
}

// A line at default size 16 and colour kDefaultColor; size and colour carry in and out.
TextLineNode* layOut(const std::string& text, rimo::data::FontData* font, int& size, Color3B& color,
                     int letterSpacing = 0) {
    return TextLineNode::create(text, font, letterSpacing, 16, kDefaultColor, &size, &color);
}

class TextLineNodeTest : public RuntimeTest {};

} // namespace text_line_node_test
using namespace text_line_node_test;

TEST_F(TextLineNodeTest, MarkupGivesEachCharacterItsSizeAndColour) {
    GuiTestProject project;
    ASSERT_NE(project.project, nullptr);
    const Color3B d = kDefaultColor;
    const Color3B white = Color3B::WHITE;
    struct Case {
        const char* text;
        std::vector<Shown> expected;
    };
    const std::vector<Case> cases = {
        {"a\\S[12]b\\S[]c", {{"a", 16, d}, {"b", 12, d}, {"c", 16, d}}},
        {"\\S[+4]x\\S[-2]y", {{"x", 20, d}, {"y", 18, d}}},
        {"\\S[abc]q", {{"q", 16, d}}},
        // The escape comes first: no tag is seen after it.
        {"\\\\S[2]", {{"\\", 16, d}, {"S", 16, d}, {"[", 16, d}, {"2", 16, d}, {"]", 16, d}}},
        // Unclosed and lower-case tags are shown as written.
        {"\\S[+4", {{"\\", 16, d}, {"S", 16, d}, {"[", 16, d}, {"+", 16, d}, {"4", 16, d}}},
        {"\\s[9]", {{"\\", 16, d}, {"s", 16, d}, {"[", 16, d}, {"9", 16, d}, {"]", 16, d}}},
        {"\\C[#f00]r\\C[#FF8000]o", {{"r", 16, Color3B(255, 0, 0)}, {"o", 16, Color3B(255, 128, 0)}}},
        {"\\C[#12]a\\C[#ggg]b\\C[#1234567]c", {{"a", 16, white}, {"b", 16, white}, {"c", 16, white}}},
        {"\\C[300,-1,x]g\\C[10,20,30,40]k\\C[1,2]m",
         {{"g", 16, white}, {"k", 16, Color3B(10, 20, 30)}, {"m", 16, white}}},
        {"\\C[#00f]\\S[20]a\\C[]b\\S[]c", {{"a", 20, Color3B(0, 0, 255)}, {"b", 20, d}, {"c", 16, d}}},
        // Size 0 shows nothing (a character without a label is left out); huge sizes are capped.
        {"\\S[0]z\\S[]y", {{"y", 16, d}}},
        {"\\S[-30]z\\S[100000]w", {{"w", TextLineNode::kMaxTextSize, d}}},
        {"日本\\S[+2]語", {{"日", 16, d}, {"本", 16, d}, {"語", 18, d}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int size = 16;
        Color3B color = d;
        TextLineNode* line = layOut(c.text, project.font(GuiTestProject::kTrueType), size, color);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(describe(shownOf(line)), describe(c.expected));
    }
}

TEST_F(TextLineNodeTest, SizeAndColourCarryToTheNextLineAndLabelsAreReused) {
    GuiTestProject project;
    rimo::data::FontData* font = project.font(GuiTestProject::kTrueType);
    int size = 16;
    Color3B color = kDefaultColor;
    TextLineNode* line = layOut("ab\\S[12]\\C[#fff]", font, size, color);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(color, Color3B::WHITE);
    auto* first = line->getNodeList()->getObjectAtIndex(0);
    line->init("c", font, 0, 16, kDefaultColor, &size, &color);
    EXPECT_EQ(describe(shownOf(line)), describe({{"c", 12, Color3B::WHITE}}));
    EXPECT_EQ(line->getNodeList()->getObjectAtIndex(0), first);
    EXPECT_EQ(line->getNodeList()->count(), 2);
}

TEST_F(TextLineNodeTest, LetterSpacingFollowsEveryCharacterButTheTextsLast) {
    GuiTestProject project;
    rimo::data::FontData* font = project.font(GuiTestProject::kTrueType);
    int size = 16;
    Color3B color = kDefaultColor;
    TextLineNode* line = layOut("ab", font, size, color, 3);
    ASSERT_EQ(line->getChildrenCount(), 2);
    auto* a = static_cast<Label*>(line->getChildren().at(0));
    auto* b = static_cast<Label*>(line->getChildren().at(1));
    const float wa = a->getContentSize().width;
    const float wb = b->getContentSize().width;
    ASSERT_GT(wa, 0.0f);
    EXPECT_EQ(a->getPosition().x, 0.0f);
    EXPECT_EQ(b->getPosition().x, wa + 3);
    EXPECT_EQ(line->getContentSize().width, wa + 3 + wb);
    EXPECT_EQ(line->getContentSize().height,
              std::max(a->getContentSize().height, b->getContentSize().height));
    // A trailing tag makes the spacing count after the last shown character.
    line->init("ab\\S[]", font, 3, 16, kDefaultColor, &size, &color);
    EXPECT_EQ(line->getContentSize().width, wa + 3 + wb + 3);
}

TEST_F(TextLineNodeTest, ImageFontCharactersAdvanceByTheirOwnWidthOnce) {
    GuiTestProject project;
    struct Case {
        GuiTestProject::Font font;
        const char* text;
        float width;
        std::vector<float> xs;
    };
    // Cells are 10 wide; the narrow font's half-width is 10 and full-width 20; the wide font's half-width
    // is 20 (each drawn and advanced twice as wide, not four times); a fixed-width font keeps the cell.
    const std::vector<Case> cases = {
        {GuiTestProject::kImageNarrow, "AB", 20, {0, 10}},
        {GuiTestProject::kImageNarrow, "AあB", 40, {0, 10, 30}},
        {GuiTestProject::kImageWide, "AB", 40, {0, 20}},
        {GuiTestProject::kImageFixed, "AあC", 30, {0, 10, 20}},
        // At twice the unscaled size everything doubles.
        {GuiTestProject::kImageNarrow, "\\S[20]AあB", 80, {0, 20, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int size = 10;
        Color3B color = kDefaultColor;
        TextLineNode* line =
            TextLineNode::create(c.text, project.font(c.font), 0, 10, kDefaultColor, &size, &color);
        ASSERT_EQ(line->getChildrenCount(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_FLOAT_EQ(line->getChildren().at(i)->getPosition().x, c.xs[i]);
        EXPECT_FLOAT_EQ(line->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(line->getContentSize().height, c.text[0] == '\\' ? 20.0f : 10.0f);
    }
}

TEST_F(TextLineNodeTest, EmptyLinesAreOneCellHighOnlyInImageFonts) {
    GuiTestProject project;
    int size = 16;
    Color3B color = kDefaultColor;
    EXPECT_EQ(layOut("", project.font(GuiTestProject::kTrueType), size, color)->getContentSize(),
              cocos2d::Size(0, 0));
    EXPECT_EQ(layOut("", project.font(GuiTestProject::kImageNarrow), size, color)->getContentSize(),
              cocos2d::Size(0, 10));
}

TEST_F(TextLineNodeTest, AFontFileThatCantBeLoadedShowsNothingAndIsLoggedOnce) {
    GuiTestProject project;
    rimo::data::FontData* font = project.font(GuiTestProject::kMissingFile);
    int size = 16;
    Color3B color = kDefaultColor;
    // A log of its own: the default one may hold lines of earlier tests and runs.
    TempFolder folder("rimo-text-log");
    rimo::ActionLog::actionLog().setFolders(folder.path(), folder.path());
    for (int i = 0; i < 3; ++i) {
        TextLineNode* line = layOut("abc", font, size, color);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getChildrenCount(), 0u);
        EXPECT_EQ(line->getContentSize().width, 0.0f);
    }
    std::ifstream log(rimo::ActionLog::actionLog().currentPath());
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    size_t count = 0;
    for (size_t at = all.find("no-such-font"); at != std::string::npos; at = all.find("no-such-font", at + 1))
        ++count;
    rimo::ActionLog::actionLog().setFolders("", "");
    EXPECT_EQ(count, 1u);
}

TEST_F(TextLineNodeTest, AnImageFontWithoutAPictureShowsNothingAndIsLoggedOnce) {
    GuiTestProject project;
    TempFolder folder("rimo-text-log");
    rimo::ActionLog::actionLog().setFolders(folder.path(), folder.path());
    struct Case {
        GuiTestProject::Font font;
        const char* line; // the one line about it
    };
    const Case cases[] = {
        {GuiTestProject::kImageNoImage, "Image font 6 can't be used: image 9 doesn't exist"},
        {GuiTestProject::kImageMissingPicture, "Image font 7 can't be used: the picture of image 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int size = 16;
        Color3B color = kDefaultColor;
        for (int i = 0; i < 3; ++i) {
            TextLineNode* line = layOut("ABBA", project.font(c.font), size, color);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->getChildrenCount(), 0u);
        }
        std::ifstream log(rimo::ActionLog::actionLog().currentPath());
        std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        size_t count = 0;
        for (size_t at = all.find(c.line); at != std::string::npos; at = all.find(c.line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u);
    }
    rimo::ActionLog::actionLog().setFolders("", "");
}

TEST_F(TextLineNodeTest, AFontsGlyphsAtOneSizeAndItsSizesAreBounded) {
    GuiTestProject project;
    TempFolder folder("rimo-text-log");
    rimo::ActionLog::actionLog().setFolders(folder.path(), folder.path());
    rimo::data::FontData* font = project.font(GuiTestProject::kTrueType);
    // 40 different kanji at 512 px: a page holds one or two of them, and the atlas stops growing.
    std::u32string kanji;
    for (char32_t i = 0; i < 40; ++i)
        kanji += static_cast<char32_t>(0x4E00 + i * 7);
    std::string text;
    ASSERT_TRUE(cocos2d::StringUtils::UTF32ToUTF8(kanji, text));
    int size = 512;
    Color3B color = kDefaultColor;
    TextLineNode* line = layOut(text, font, size, color);
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->getChildrenCount(), 0u);
    EXPECT_LT(line->getChildrenCount(), 40u);
    cocos2d::FontAtlas* atlas = static_cast<Label*>(line->getChildren().at(0))->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_LE(atlas->getPageCount(), FontManager::kMaxGlyphPages + 1);
    // The same line laid out again with 40 other kanji, on the labels it has: the full atlas takes none.
    std::u32string others;
    for (char32_t i = 0; i < 40; ++i)
        others += static_cast<char32_t>(0x4E01 + i * 7);
    std::string otherText;
    ASSERT_TRUE(cocos2d::StringUtils::UTF32ToUTF8(others, otherText));
    size = 512;
    ASSERT_TRUE(line->init(otherText, font, 0, 16, kDefaultColor, &size, &color));
    EXPECT_EQ(line->getChildrenCount(), 0u);
    EXPECT_LE(atlas->getPageCount(), FontManager::kMaxGlyphPages + 1);
    // A size tag growing by one a hundred times: every character is shown, at no more sizes than the bound.
    std::string growing;
    for (int i = 0; i < 100; ++i)
        growing += "a\\S[+1]";
    size = 16;
    line = layOut(growing, font, size, color);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getChildrenCount(), 100u);
    std::set<int> sizes;
    for (const Shown& shown : shownOf(line))
        sizes.insert(shown.size);
    EXPECT_LE(sizes.size(), FontManager::kMaxSizesPerFont);
    std::ifstream log(rimo::ActionLog::actionLog().currentPath());
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    rimo::ActionLog::actionLog().setFolders("", "");
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("at size 512 holds as many glyphs"), 1u);
    EXPECT_EQ(count("is drawn at more than 32 sizes"), 1u);
}

namespace text_line_node_test {

// Everything a line's labels show: text, size, colour, place and scale of each, and the line's extent.
std::string drawnOf(TextLineNode* line) {
    std::ostringstream out;
    for (cocos2d::Node* child : line->getChildren()) {
        auto* label = static_cast<Label*>(child);
        out << "[" << label->getString() << " " << label->getTTFConfig().fontSize << " "
            << int(label->getColor().r) << "," << int(label->getColor().g) << "," << int(label->getColor().b)
            << " at " << label->getPosition().x << "," << label->getPosition().y << " scale "
            << label->getScaleX() << "," << label->getScaleY() << " " << label->getContentSize().width << "x"
            << label->getContentSize().height << "]";
    }
    out << " line " << line->getContentSize().width << "x" << line->getContentSize().height;
    return out.str();
}

} // namespace text_line_node_test

// A line laid out again and again (a display whose number changes every frame) shows each text exactly as
// a line made for it alone: characters kept from the text before, changed, added or dropped, at another
// size or colour, in TrueType and in image fonts whose characters are scaled to their widths.
TEST_F(TextLineNodeTest, ALineLaidOutAgainShowsWhatAFreshLineShows) {
    GuiTestProject project;
    struct Case {
        GuiTestProject::Font font;
        std::vector<const char*> texts;
    };
    const std::vector<Case> cases = {
        {GuiTestProject::kTrueType,
         {"217", "219", "219", "\\S[20]219", "219", "\\C[#f00]2\\C[]19", "2", "", "12345", "\\S[0]1\\S[]2", "52",
          "a\\S[+2]a", "aa", "日本", "本日",
          // an escaped backslash, a character beyond 16 bits and one the font has no glyph for, each
          // replacing another in place
          "1\\\\2", "1\\\\3", "\xF0\x9F\x98\x80" "1", "1\xF0\x9F\x98\x80", "1\xEE\x80\x80", "12"}},
        {GuiTestProject::kImageNarrow, {"AB", "AB", "BA", "AあB", "AあB", "\\S[20]AあB", "あ", "", "ABC", "C"}},
        {GuiTestProject::kImageWide, {"AB", "AC", "\\S[5]AC", "AC", "CA"}},
    };
    for (const Case& c : cases) {
        rimo::data::FontData* font = project.font(c.font);
        int size = 16;
        Color3B color = kDefaultColor;
        TextLineNode* again = layOut(c.texts.front(), font, size, color);
        ASSERT_NE(again, nullptr);
        for (const char* text : c.texts) {
            SCOPED_TRACE(text);
            int sizeAgain = 16, sizeFresh = 16;
            Color3B colorAgain = kDefaultColor, colorFresh = kDefaultColor;
            ASSERT_TRUE(again->init(text, font, 0, 16, kDefaultColor, &sizeAgain, &colorAgain));
            TextLineNode* fresh = layOut(text, font, sizeFresh, colorFresh);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(drawnOf(again), drawnOf(fresh));
            EXPECT_EQ(sizeAgain, sizeFresh);
            EXPECT_EQ(colorAgain, colorFresh);
        }
    }
}

namespace text_line_node_test {

class FontFileLookupTest : public GameManagerFixture {};

} // namespace text_line_node_test

// A font name is looked up in the project it is asked from: asked again after another project (in another
// folder, or another project file in the same one) came in between, it names that project's file.
TEST_F(FontFileLookupTest, AFontNameIsLookedUpInTheProjectItIsAskedFrom) {
    TempFolder a("fonts-a"), b("fonts-b");
    TempFolder::write(a / "fonts/Face.ttf", "a");
    TempFolder::write(b / "fonts/Face.ttc", "b");
    TempFolder::write(b / "fonts/Other.ttf", "b");
    FontManager::getInstance();
    GameManager* manager = GameManager::getInstance();
    struct Case {
        std::string projectFile;
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {a / "data/game.json", "fonts/Face", a / "fonts/Face.ttf"},
        {a / "data/game.json", "fonts/Face", a / "fonts/Face.ttf"},
        {b / "data/game.json", "fonts/Face", b / "fonts/Face.ttc"},
        {a / "data/game.json", "fonts/Face", a / "fonts/Face.ttf"},
        {a / "data/other.json", "fonts/Face", a / "fonts/Face.ttf"},
        {a / "data/other.json", "fonts/Other", "fonts/Other"},
        {b / "data/game.json", "fonts/Other", b / "fonts/Other.ttf"},
        {a / "data/game.json", "fonts/Other", "fonts/Other"},
        {"", "fonts/Face", "fonts/Face"},
        {b / "data/game.json", "fonts/Face.TTF", b / "fonts/Face.ttc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projectFile + " " + c.name);
        manager->setProjectFilePath(cocos2d::__String::create(c.projectFile));
        EXPECT_EQ(FontManager::getFontFilePath(c.name), c.file);
    }
    FontManager::purge();
}

namespace text_line_node_test {

// What a line shows, as a game sees it: each label's kind, text, size (TrueType), colour, place, scale and
// extent, and the line's extent.
std::string seenOf(TextLineNode* line) {
    std::ostringstream out;
    for (cocos2d::Node* child : line->getChildren()) {
        auto* label = static_cast<Label*>(child);
        const bool trueType = label->getLabelType() == Label::LabelType::TTF;
        out << "[" << (trueType ? "ttf " : "map ") << label->getString() << " "
            << (trueType ? label->getTTFConfig().fontSize : 0.0f) << " " << int(label->getColor().r) << ","
            << int(label->getColor().g) << "," << int(label->getColor().b) << " at " << label->getPosition().x
            << "," << label->getPosition().y << " scale " << label->getScaleX() << "," << label->getScaleY() << " "
            << label->getContentSize().width << "x" << label->getContentSize().height << "]";
    }
    out << " line " << line->getContentSize().width << "x" << line->getContentSize().height;
    return out.str();
}

} // namespace text_line_node_test

// One line laid out again in one font after another (TrueType, image fonts of their own widths, fixed
// widths, at their default sizes and at others) shows what a line made for each alone shows.
TEST_F(TextLineNodeTest, ALineLaidOutAgainInAnotherFontShowsWhatAFreshLineShows) {
    GuiTestProject project;
    struct Step {
        GuiTestProject::Font font;
        int defaultSize;
        const char* text;
    };
    const std::vector<Step> steps = {
        {GuiTestProject::kTrueType, 16, "AB"},    {GuiTestProject::kImageNarrow, 10, "AあB"},
        {GuiTestProject::kTrueType, 16, "AB"},    {GuiTestProject::kImageWide, 10, "\\S[20]AB"},
        {GuiTestProject::kTrueType, 20, "ABC"},   {GuiTestProject::kImageFixed, 10, "BA"},
        {GuiTestProject::kImageNarrow, 5, "AB"},  {GuiTestProject::kTrueType, 16, "BA"},
    };
    int size = steps.front().defaultSize;
    Color3B color = kDefaultColor;
    TextLineNode* again = TextLineNode::create("", project.font(steps.front().font), 0, size, kDefaultColor, &size,
                                               &color);
    ASSERT_NE(again, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.font) + " " + step.text);
        rimo::data::FontData* font = project.font(step.font);
        int sizeAgain = step.defaultSize, sizeFresh = step.defaultSize;
        Color3B colorAgain = kDefaultColor, colorFresh = kDefaultColor;
        ASSERT_TRUE(again->init(step.text, font, 1, step.defaultSize, kDefaultColor, &sizeAgain, &colorAgain));
        TextLineNode* fresh =
            TextLineNode::create(step.text, font, 1, step.defaultSize, kDefaultColor, &sizeFresh, &colorFresh);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(seenOf(again), seenOf(fresh));
    }
}
