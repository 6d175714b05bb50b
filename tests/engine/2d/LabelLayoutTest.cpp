/*
 * Checks how text becomes placed letters, from decoding bytes through fonts and glyph pages to
 * lines and sizes, all without GL. The layout tests take an atlas from a helper, pass it to a
 * LabelLayout with a text, an alignment and dimensions, and read back the letters, line count and
 * content size. Font atlases state positions as multiples of a measured advance, while char maps
 * with fixed 10x12 cells allow plain numbers. Other tests stop at the atlas and read the pixels
 * waiting in its pages. The page size and the search paths belong to the whole process, so a test
 * that changes them saves the old value first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFreeType.h"
#include "2d/LabelLayout.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {
// A monospaced font: every Latin letter advances by the same amount, so positions can be computed.
const char* kMono = "/usr/share/fonts/opentype/mplus/Mplus1Code-Regular.otf";

FontAtlas* monoAtlas(float size = 20) {
    TTFConfig config(kMono, size);
    return FontAtlasCache::getFontAtlasTTF(&config);
}

// The pen advance of a letter (0 when the font has none).
float advanceOf(FontAtlas* atlas, char32_t c) {
    FontLetterDefinition def;
    // Looking a letter up finds only what has been prepared, so this has to come first.
    atlas->prepareLetterDefinitions(std::u32string(1, c));
    return atlas->getLetterDefinitionForChar(c, &def) ? static_cast<float>(def.xAdvance) : 0.0f;
}

// A 4x2-cell char map of 10x12 cells (the picture's pixels do not matter for layout).
FontAtlas* charMapAtlas(const std::string& layout) {
    // Made once and kept for the whole run, so atlases built on it can go on using it after a test
    // ends.
    static Texture2D* texture = [] {
        auto* t = new Texture2D();
        // 40 / 10 = 4 columns and 24 / 12 = 2 rows. There are no pixels to give, only a size.
        t->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 40, 24, Size(40, 24));
        return t;
    }();
    return FontAtlasCache::getFontAtlasCharMap(texture, 10, 12, layout);
}
} // namespace

TEST(LabelLayoutTest, Utf8DecodingReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // E3 81 82 carries the bits 3, 1 and 2, and 3 * 4096 + 1 * 64 + 2 is U+3042. In malformed
    // input every bad byte becomes one U+FFFD, so a three-byte surrogate gives three. The literal
    // with FF is split because "\xFFb" would be read as a single, longer hex escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xE3\x81\x82\xE6\xBC\xA2", U"\u3042\u6F22"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE3\x81", U"\uFFFD\uFFFD"},           // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelLayout::decodeUTF8(c.in), c.out) << c.in;
}

TEST(LabelLayoutTest, FontMetricsAndMissingFonts) {
    FontFreeType* font = FontFreeType::create(kMono, 20);
    ASSERT_NE(font, nullptr);
    // The descender counts as a positive distance below the baseline, which is why it is added.
    EXPECT_EQ(font->getLineHeight(), font->getAscender() + font->getDescender());
    EXPECT_GE(font->getLineHeight(), 20);
    EXPECT_TRUE(font->hasGlyph(U'A'));
    EXPECT_TRUE(font->hasGlyph(U'\u3042'));
    GlyphBitmap g;
    ASSERT_TRUE(font->renderGlyph(U'M', &g));
    EXPECT_GT(g.width, 0);
    // One coverage value per pixel, with no padding at the ends of rows.
    EXPECT_EQ(g.coverage.size(), static_cast<size_t>(g.width * g.height));
    // A character the font lacks is reported by the return value, so callers must check it before
    // they use the bitmap.
    EXPECT_FALSE(font->renderGlyph(0x10FFFD, &g));
    EXPECT_EQ(FontFreeType::create("/nonexistent/font.ttf", 20), nullptr);
    // A file that is not a font.
    EXPECT_EQ(FontFreeType::create(std::string(RIMO_SOURCE_DIR) + "/CMakeLists.txt", 20), nullptr);
}

TEST(LabelLayoutTest, LinesAlignAndSizeTheContent) {
    FontAtlas* atlas = monoAtlas();
    ASSERT_NE(atlas, nullptr);
    const float adv = advanceOf(atlas, U'a');
    ASSERT_GT(adv, 0);
    const float lh = atlas->getLineHeight();

    struct Case {
        TextHAlignment align;
        float line2Offset; // where the short second line starts
    };
    // The lines are 4 and 2 letters wide, which leaves 2 advances free on the second. Centring
    // puts half of that in front, right alignment all of it.
    for (const Case& c : {Case{TextHAlignment::LEFT, 0}, Case{TextHAlignment::CENTER, adv},
                          Case{TextHAlignment::RIGHT, 2 * adv}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        LabelLayout layout;
        // With zero dimensions nothing is wrapped and the content size comes from the text alone.
        // The line break gives no letter, so six remain and index 4 is the first of the second
        // line.
        layout.layout(atlas, U"aaaa\naa", c.align, TextVAlignment::TOP, Size::ZERO);
        EXPECT_EQ(layout.getLineCount(), 2);
        EXPECT_FLOAT_EQ(layout.getContentSize().width, 4 * adv);
        EXPECT_FLOAT_EQ(layout.getContentSize().height, 2 * lh);
        const auto& letters = layout.getLetters();
        ASSERT_EQ(letters.size(), 6u);
        // Both letters are "a", so the gap between the pen and the glyph's left edge cancels out
        // in the difference.
        EXPECT_FLOAT_EQ(letters[4].quad.getMinX() - letters[0].quad.getMinX(), c.line2Offset);
        // The second line sits one line height below the first.
        EXPECT_FLOAT_EQ(letters[0].quad.getMinY() - letters[4].quad.getMinY(), lh);
        EXPECT_EQ(letters[4].line, 1);
    }
}

TEST(LabelLayoutTest, WrapsAtSpacesThenBetweenLetters) {
    FontAtlas* atlas = monoAtlas();
    ASSERT_NE(atlas, nullptr);
    const float adv = advanceOf(atlas, U'a');
    ASSERT_GT(adv, 0);
    struct Case {
        std::u32string text;
        float width;
        int lines;
    };
    // "aa aa" needs 5 advances and has 4, so it breaks at the space. Six letters split into 4 and
    // 2. At half an advance not even one letter fits, yet each line still takes one, or the
    // wrapping would not end.
    const Case cases[] = {
        {U"aa aa", 4 * adv, 2},       // the second word moves down
        {U"aaaaaa", 4 * adv, 2},      // no space: cut between letters
        {U"aa aa", 10 * adv, 1},      // fits
        {U"aaaaaaaa", adv * 0.5f, 8}, // narrower than a letter: one per line, never stuck
    };
    for (const Case& c : cases) {
        LabelLayout layout;
        // A height of 0 leaves the height open, while the width is fixed and wraps the text.
        layout.layout(atlas, c.text, TextHAlignment::LEFT, TextVAlignment::TOP, Size(c.width, 0));
        EXPECT_EQ(layout.getLineCount(), c.lines) << c.width;
        // A given width is reported as it is, even when the lines are shorter or a letter is
        // wider.
        EXPECT_FLOAT_EQ(layout.getContentSize().width, c.width);
        // No letter may start left of the content. The one pixel of slack is for glyphs that reach
        // a little left of their pen position.
        for (const auto& l : layout.getLetters())
            EXPECT_GE(l.quad.getMinX(), -1.0f);
    }
}

TEST(LabelLayoutTest, VerticalAlignmentWithinTheDimensions) {
    FontAtlas* atlas = charMapAtlas("0123");
    ASSERT_NE(atlas, nullptr);
    struct Case {
        TextVAlignment align;
        float bottom;
    };
    // y grows upwards and a line is 12 high in a box of 100: at the top its lower edge is at 100 -
    // 12 = 88, centred at 88 / 2 = 44, at the bottom 0.
    for (const Case& c :
         {Case{TextVAlignment::TOP, 88}, Case{TextVAlignment::CENTER, 44}, Case{TextVAlignment::BOTTOM, 0}}) {
        LabelLayout layout;
        layout.layout(atlas, U"0", TextHAlignment::LEFT, c.align, Size(50, 100));
        ASSERT_EQ(layout.getLetters().size(), 1u);
        EXPECT_FLOAT_EQ(layout.getLetters()[0].quad.getMinY(), c.bottom) << static_cast<int>(c.align);
        EXPECT_EQ(layout.getContentSize(), Size(50, 100));
    }
}

TEST(LabelLayoutTest, CharMapCellsFollowTheLayoutString) {
    // Cells in reading order hold "AB\u3042C" then "xyz" on the second row; characters not in the layout
    // take no room.
    FontAtlas* atlas = charMapAtlas("AB\xE3\x81\x82"
                                    "Cxyz");
    // The layout literal above is split before "C" because C is a hex digit and would otherwise
    // become part of the \x82 escape.
    ASSERT_NE(atlas, nullptr);
    LabelLayout layout;
    layout.layout(atlas, U"C?y\u3042", TextHAlignment::LEFT, TextVAlignment::TOP, Size::ZERO);
    const auto& letters = layout.getLetters();
    ASSERT_EQ(letters.size(), 3u);
    // "C" is cell 3, so x = 3 * 10 in the first row. "y" is cell 5, which with 4 columns is column
    // 1 of row 1. U+3042 is one cell, number 2, though it takes three bytes.
    EXPECT_EQ(letters[0].texRect, Rect(30, 0, 10, 12));
    EXPECT_EQ(letters[1].texRect, Rect(10, 12, 10, 12));
    EXPECT_EQ(letters[2].texRect, Rect(20, 0, 10, 12));
    // "?" is skipped without a gap, so "y" is placed straight after "C".
    EXPECT_EQ(letters[1].quad, Rect(10, 0, 10, 12));
    EXPECT_EQ(layout.getContentSize(), Size(30, 12));
}

TEST(LabelLayoutTest, GlyphsAreRenderedIntoTheAtlasWithoutGL) {
    FontAtlas* atlas = monoAtlas(24);
    ASSERT_NE(atlas, nullptr);
    atlas->prepareLetterDefinitions(U"W");
    FontLetterDefinition w;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(U'W', &w));
    Texture2D* page = atlas->getTexture(w.textureID);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->hasPremultipliedAlpha());
    // Some pixel of the glyph's cell is covered, white premultiplied (colour equals alpha).
    const auto& px = page->getPendingData();
    int covered = 0;
    for (int y = static_cast<int>(w.V); y < static_cast<int>(w.V + w.height); ++y) {
        for (int x = static_cast<int>(w.U); x < static_cast<int>(w.U + w.width); ++x) {
            // Four bytes per pixel, row by row across the whole page and not just the glyph's
            // cell. The cast makes the product a size_t.
            const unsigned char* p = &px[(static_cast<size_t>(y) * page->getPixelsWide() + x) * 4];
            EXPECT_EQ(p[0], p[3]);
            covered += p[3] > 128;
        }
    }
    EXPECT_GT(covered, 10);
}

TEST(LabelLayoutTest, SmallPagesTurnAndCutGlyphsToThePage) {
    // The member takes the current size as the object is made, before the first change below. The
    // destructor puts it back even when a fatal assertion leaves the test early.
    struct PageSize {
        int before = FontAtlas::getPageSize();
        ~PageSize() { FontAtlas::setPageSize(before); }
    } restore;
    // Sizes that are too small are raised to 16.
    FontAtlas::setPageSize(1);
    EXPECT_EQ(FontAtlas::getPageSize(), 16);
    FontAtlas::setPageSize(32);
    // 64 px: letters taller than a page are cut to it, and each takes a page of its own.
    FontAtlas* atlas = monoAtlas(64);
    ASSERT_NE(atlas, nullptr);
    const std::u32string text = U"WABCDEFGH";
    atlas->prepareLetterDefinitions(text);
    EXPECT_GT(atlas->getPageCount(), 2);
    for (char32_t c : text) {
        FontLetterDefinition def;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c, &def)) << static_cast<int>(c);
        // The texture ID is the index of a page, so it has to stay below the page count.
        ASSERT_LT(def.textureID, atlas->getPageCount());
        Texture2D* page = atlas->getTexture(def.textureID);
        EXPECT_EQ(page->getPixelsWide(), 32);
        EXPECT_GT(def.width, 0);
        // The whole cell must lie on the page, or copying the glyph would run past its edge.
        EXPECT_LE(def.U + def.width, 32) << static_cast<int>(c);
        EXPECT_LE(def.V + def.height, 32) << static_cast<int>(c);
        // The glyph's cell holds its coverage: the page was written, not left blank.
        const auto& px = page->getPendingData();
        int covered = 0;
        for (int y = static_cast<int>(def.V); y < static_cast<int>(def.V + def.height); ++y)
            for (int x = static_cast<int>(def.U); x < static_cast<int>(def.U + def.width); ++x)
                covered += px[(static_cast<size_t>(y) * 32 + x) * 4 + 3] > 128;
        EXPECT_GT(covered, 0) << static_cast<int>(c);
    }
    // Atlases keep the page size they were made with.
    FontAtlas::setPageSize(64);
    // New letters may need new pages, and those have to match the old 32-pixel ones although the
    // global setting is now 64.
    atlas->prepareLetterDefinitions(U"IJ");
    FontLetterDefinition i;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(U'I', &i));
    EXPECT_EQ(atlas->getTexture(i.textureID)->getPixelsWide(), 32);
}

TEST(LabelLayoutTest, ShippedInterfaceFontsLoadByName) {
    // The names start-up asks for, found under the player's resources as "fonts/<name>.ttf".
    FileUtils* fu = FileUtils::getInstance();
    const std::vector<std::string> oldPaths = fu->getSearchPaths();
    // Put in front of the other paths, so the fonts of this source tree are found first.
    fu->addSearchPath(std::string(RIMO_SOURCE_DIR) + "/resources/", true);
    for (const char* name : {"mplus-1m-regular", "SourceHanSansCN-Regular"}) {
        // An empty result means that no font file was found for the name.
        std::string file = FontFreeType::resolveFontFile(name);
        ASSERT_FALSE(file.empty()) << name;
        FontFreeType* font = FontFreeType::create(file, 16);
        ASSERT_NE(font, nullptr) << name;
        // A Latin capital and small letter, a digit, a kana and a Han character: one sample of
        // each kind of text the fonts have to cover.
        for (char32_t c : std::u32string(U"Aa1\u3042\u6F22"))
            EXPECT_TRUE(font->hasGlyph(c)) << name << " " << c;
    }
    // The search paths are shared by the process, so later tests would otherwise look here as
    // well.
    fu->setSearchPaths(oldPaths);
}
