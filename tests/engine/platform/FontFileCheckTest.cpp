// The font check in front of the menu's atlas: the player's own fonts pass; fonts that FreeType opens but
// that lead the atlas's rasteriser outside its tables, or give it a glyph box of negative size, fail.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontFileCheck.h"

namespace font_file_check_test {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool check(const std::string& bytes, int face = 0, std::string* why = nullptr) {
    return cocos2d::checkFontFileData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      face, why);
}

uint16_t u16(const std::string& font, size_t at) {
    return static_cast<uint16_t>((static_cast<unsigned char>(font[at]) << 8) |
                                 static_cast<unsigned char>(font[at + 1]));
}

uint32_t u32(const std::string& font, size_t at) {
    return (uint32_t(u16(font, at)) << 16) | u16(font, at + 2);
}

void put16(std::string& font, size_t at, uint16_t value) {
    font[at] = static_cast<char>(value >> 8);
    font[at + 1] = static_cast<char>(value & 0xff);
}

// Where a table of a single-face font starts.
size_t table(const std::string& font, const char* tag) {
    for (size_t i = 0; i < u16(font, 4); ++i) {
        const size_t record = 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0) return u32(font, record + 8);
    }
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// Where glyph n's outline starts (the font's glyph locations are in half offsets).
size_t glyph(const std::string& font, int n) {
    return table(font, "glyf") + 2 * size_t(u16(font, table(font, "loca") + 2 * size_t(n)));
}

// Makes glyph 3 a composite of one part: glyph part at an offset of bytes, placed by flags.
void makeComposite(std::string& font, uint16_t flags, uint16_t part) {
    const size_t at = glyph(font, 3);
    put16(font, at, 0xffff);
    put16(font, at + 10, flags);
    put16(font, at + 12, part);
    put16(font, at + 14, 0);
}

// The sample font: a TrueType face of a few glyphs, each with two contours; glyph 0 is empty.
const std::string& sampleFont() {
    static const std::string font =
        readFile(std::string(RIMO_SOURCE_DIR) + "/tests/fuzz/seeds/FontFile/dejavu-nohint.ttf");
    return font;
}

TEST(FontFileCheckTest, ThePlayersFontsPass) {
    const struct {
        std::string file;
        int faces;
    } fonts[] = {
        {RIMO_SOURCE_DIR "/resources/fonts/mplus-1m-regular.ttf", 1},
        {RIMO_SOURCE_DIR "/resources/fonts/arial.ttf", 1},
        {RIMO_SOURCE_DIR "/resources/fonts/SourceHanSansCN-Regular.ttf", 1},
        {RIMO_SOURCE_DIR "/tests/fuzz/seeds/FontFile/dejavu.ttf", 1},
        {RIMO_SOURCE_DIR "/tests/fuzz/seeds/FontFile/mplus-code.otf", 1},
        {RIMO_SOURCE_DIR "/tests/fuzz/seeds/FontFile/pair.ttc", 2},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 4},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1},
    };
    ASSERT_FALSE(sampleFont().empty());
    EXPECT_TRUE(check(sampleFont()));
    for (const auto& font : fonts) {
        const std::string bytes = readFile(font.file);
        ASSERT_FALSE(bytes.empty()) << font.file;
        for (int face = 0; face < font.faces; ++face) {
            std::string why;
            EXPECT_TRUE(check(bytes, face, &why)) << font.file << " face " << face << ": " << why;
        }
    }
}

// A font the fuzzer found: a glyph's box runs from x 0 to x -30872, and the atlas's packer crashed on the
// picture of negative width.
TEST(FontFileCheckTest, AGlyphBoxUpsideDownFails) {
    const std::string found = readFile(RIMO_TEST_FIXTURES "/fonts/glyph-box-upside-down.ttc");
    ASSERT_FALSE(found.empty());
    std::string why;
    EXPECT_FALSE(check(found, 0, &why));
    EXPECT_NE(why.find("upside down"), std::string::npos) << why;
}

TEST(FontFileCheckTest, FontsThatLeadTheRasteriserAstrayFail) {
    using Damage = void (*)(std::string&);
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
        {"glyph box upside down", [](std::string& f) { put16(f, glyph(f, 2) + 8, 0x8000); }},
        {"ascent below descent", [](std::string& f) { put16(f, table(f, "hhea") + 4, 0xfe00); }},
        {"ascent at descent",
         [](std::string& f) { put16(f, table(f, "hhea") + 4, u16(f, table(f, "hhea") + 6)); }},
        {"no long metrics", [](std::string& f) { put16(f, table(f, "hhea") + 34, 0); }},
        {"metrics beyond their table", [](std::string& f) { put16(f, table(f, "hhea") + 34, 400); }},
        {"glyph beyond the outlines", [](std::string& f) { put16(f, table(f, "loca") + 8, 0x2000); }},
        {"glyph locations backwards", [](std::string& f) { put16(f, table(f, "loca") + 4, 0x60); }},
        {"unknown location format", [](std::string& f) { put16(f, table(f, "head") + 50, 2); }},
        {"contours out of order", [](std::string& f) { put16(f, glyph(f, 2) + 12, 0); }},
        {"points beyond the glyph", [](std::string& f) { put16(f, glyph(f, 2) + 12, 0x7000); }},
        {"instructions beyond the glyph", [](std::string& f) { put16(f, glyph(f, 2) + 14, 0x4000); }},
        {"outline above the glyph's box", [](std::string& f) { put16(f, glyph(f, 2) + 8, u16(f, glyph(f, 2) + 4)); }},
        {"outline left of the glyph's box", [](std::string& f) { put16(f, glyph(f, 2) + 2, u16(f, glyph(f, 2) + 6)); }},
        {"composite of itself", [](std::string& f) { makeComposite(f, 0x0002, 3); }},
        {"composite of a missing glyph", [](std::string& f) { makeComposite(f, 0x0002, 4); }},
        {"composite of a negative glyph", [](std::string& f) { makeComposite(f, 0x0002, 0xfffe); }},
        {"composite placed by points", [](std::string& f) { makeComposite(f, 0x0000, 1); }},
        {"character map of a glyph the font lacks",
         [](std::string& f) {
             const size_t map = table(f, "cmap") + u32(f, table(f, "cmap") + 8);
             const size_t deltas = map + 14 + 4 * size_t(u16(f, map + 6) / 2) + 2;
             put16(f, deltas, static_cast<uint16_t>(u16(f, deltas) + 40));
         }},
        {"character map search beyond its table",
         [](std::string& f) { put16(f, table(f, "cmap") + u32(f, table(f, "cmap") + 8) + 12, 0xfff0); }},
        {"character map format the rasteriser stops at",
         [](std::string& f) { put16(f, table(f, "cmap") + u32(f, table(f, "cmap") + 8), 2); }},
    };
    for (const auto& c : cases) {
        std::string font = sampleFont();
        c.damage(font);
        ASSERT_NE(font, sampleFont()) << c.name;
        std::string why;
        EXPECT_FALSE(check(font, 0, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    // A collection of a version the rasteriser doesn't know.
    std::string pair = readFile(RIMO_SOURCE_DIR "/tests/fuzz/seeds/FontFile/pair.ttc");
    ASSERT_GT(pair.size(), 12u);
    put16(pair, 4, 3);
    EXPECT_FALSE(check(pair, 0));
}

// Traits of real fonts that the atlas's rasteriser reads without harm: such a font passes.
TEST(FontFileCheckTest, FontsWithHarmlessQuirksPass) {
    using Quirk = void (*)(std::string&);
    const struct {
        const char* name;
        Quirk quirk;
    } cases[] = {
        // The last glyph's location counts the outline table's padding, which its recorded length leaves out.
        {"last glyph ending in the outline table's padding",
         [](std::string& f) {
             for (size_t i = 0; i < u16(f, 4); ++i) {
                 const size_t record = 12 + 16 * i;
                 if (f.compare(record, 4, "glyf") != 0) continue;
                 const size_t glyphs = u16(f, table(f, "maxp") + 4);
                 const uint32_t end = 2 * uint32_t(u16(f, table(f, "loca") + 2 * glyphs));
                 ASSERT_GE(end, 2u);
                 ASSERT_GE(u32(f, record + 12), end);
                 put16(f, record + 12, 0);
                 put16(f, record + 14, static_cast<uint16_t>(end - 2));
             }
         }},
    };
    for (const auto& c : cases) {
        std::string font = sampleFont();
        c.quirk(font);
        ASSERT_NE(font, sampleFont()) << c.name;
        std::string why;
        EXPECT_TRUE(check(font, 0, &why)) << c.name << ": " << why;
    }
}

} // namespace font_file_check_test

namespace font_file_check_test {

void put32(std::string& font, size_t at, uint32_t value) {
    put16(font, at, static_cast<uint16_t>(value >> 16));
    put16(font, at + 2, static_cast<uint16_t>(value & 0xffff));
}

// Replaces the sample font's outlines with the given glyphs (as many as it has), laid out anew at the file's
// end with long glyph locations: room for outlines larger than the sample's.
void layOutGlyphs(std::string& font, const std::vector<std::string>& glyphs) {
    ASSERT_EQ(glyphs.size(), size_t(u16(font, table(font, "maxp") + 4)));
    std::string outlines, locations;
    for (const std::string& g : glyphs) {
        locations.append(4, '\0');
        put32(locations, locations.size() - 4, static_cast<uint32_t>(outlines.size()));
        outlines += g;
        outlines.append((4 - g.size() % 4) % 4, '\0');
    }
    locations.append(4, '\0');
    put32(locations, locations.size() - 4, static_cast<uint32_t>(outlines.size()));
    for (const auto& [tag, bytes] : {std::make_pair("glyf", &outlines), std::make_pair("loca", &locations)}) {
        font.append((4 - font.size() % 4) % 4, '\0');
        for (size_t i = 0; i < u16(font, 4); ++i) {
            const size_t record = 12 + 16 * i;
            if (font.compare(record, 4, tag) != 0) continue;
            put32(font, record + 8, static_cast<uint32_t>(font.size()));
            put32(font, record + 12, static_cast<uint32_t>(bytes->size()));
        }
        font += *bytes;
    }
    put16(font, table(font, "head") + 50, 1);
}

// The outline of glyph n as the sample font holds it.
std::string outlineOf(const std::string& font, int n) {
    return font.substr(glyph(font, n), glyph(font, n + 1) - glyph(font, n));
}

// A composite glyph with the box x0 y0 x1 y1, of parts each placed at x, y (16-bit offsets) and drawn
// `copies` times.
struct Part {
    uint16_t glyph;
    int16_t x, y;
    int copies;
};

std::string composite(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const std::vector<Part>& parts) {
    std::string g(10, '\0');
    put16(g, 0, 0xffff);
    const int16_t box[] = {x0, y0, x1, y1};
    for (int i = 0; i < 4; ++i)
        put16(g, 2 + 2 * size_t(i), static_cast<uint16_t>(box[i]));
    int left = 0;
    for (const Part& p : parts)
        left += p.copies;
    for (const Part& p : parts) {
        for (int c = 0; c < p.copies; ++c) {
            std::string record(8, '\0');
            put16(record, 0, --left > 0 ? 0x0023 : 0x0003); // offsets as words, more parts follow
            put16(record, 2, p.glyph);
            put16(record, 4, static_cast<uint16_t>(p.x));
            put16(record, 6, static_cast<uint16_t>(p.y));
            g += record;
        }
    }
    return g;
}

// Composite glyphs are drawn from their parts, moved and repeated: the parts must not reach above a box whose
// top is at or below the base line (the rasteriser scans from that top and stops on them), and the repeats
// must not multiply into an outline that takes the rasteriser minutes (it copies the whole outline again for
// each part).
TEST(FontFileCheckTest, CompositeGlyphsAreCheckedAsTheyAreDrawn) {
    const std::string& sample = sampleFont();
    // Glyph 1 spans x 147..944 and y 0..1520; glyph 3 is the one the rows rebuild.
    const std::string part = outlineOf(sample, 1), second = outlineOf(sample, 2);
    const struct {
        const char* name;
        std::vector<std::string> glyphs;
        bool passes;
    } cases[] = {
        {"part at its own place in its own box",
         {"", part, second, composite(147, 0, 944, 1520, {{1, 0, 0, 1}})},
         true},
        {"part moved down into a box below the line",
         {"", part, second, composite(147, -1520, 944, 0, {{1, 0, -1520, 1}})},
         true},
        {"two parts side by side",
         {"", part, second, composite(147, 0, 1944, 1520, {{1, 0, 0, 1}, {1, 1000, 0, 1}})},
         true},
        {"part above a box below the line",
         {"", part, second, composite(147, -1520, 944, -10, {{1, 0, 0, 1}})},
         false},
        {"part moved above its box",
         {"", part, second, composite(147, -1520, 944, 0, {{1, 0, 1600, 1}})},
         false},
        // Above a box whose top is over the base line the rasteriser draws what it finds (sound fonts have
        // such composites, their parts scaled).
        {"part reaching above a box over the line",
         {"", part, second, composite(147, 0, 944, 1000, {{1, 0, 0, 1}})},
         true},
        {"part of a part, moved up and back below the line",
         {"", part, composite(147, 1600, 944, 3120, {{1, 0, 1600, 1}}),
          composite(147, -1520, 944, 0, {{2, 0, -3120, 1}})},
         true},
        {"part of a part above a box below the line",
         {"", part, composite(147, 1600, 944, 3120, {{1, 0, 1600, 1}}),
          composite(147, -1520, 944, 0, {{2, 0, 0, 1}})},
         false},
        {"thousands of copies of a part",
         {"", part, second, composite(147, 0, 944, 1520, {{1, 0, 0, 8000}})},
         false},
        {"copies of copies",
         {"", part, composite(147, 0, 944, 1520, {{1, 0, 0, 2000}}),
          composite(147, 0, 944, 1520, {{2, 0, 0, 2000}})},
         false},
    };
    for (const auto& c : cases) {
        std::string font = sample;
        layOutGlyphs(font, c.glyphs);
        std::string why;
        EXPECT_EQ(check(font, 0, &why), c.passes) << c.name << ": " << why;
    }
}

// Gives the font a character map that draws every 16-bit character from the space on with one glyph.
void mapEveryCharacterTo(std::string& font, uint16_t glyph) {
    std::string map(4 + 8 + 28, '\0');
    put16(map, 2, 1);     // one subtable:
    put16(map, 4, 3);     // Windows,
    put16(map, 6, 10);    // full Unicode,
    put32(map, 8, 12);    // after the directory;
    put16(map, 12, 13);   // every character of a group to the same glyph
    put32(map, 16, 28);   // length
    put32(map, 24, 1);    // one group
    put32(map, 28, 0x20); // from the space
    put32(map, 32, 0xffff);
    put32(map, 36, glyph);
    font.append((4 - font.size() % 4) % 4, '\0');
    for (size_t i = 0; i < u16(font, 4); ++i) {
        const size_t record = 12 + 16 * i;
        if (font.compare(record, 4, "cmap") != 0) continue;
        put32(font, record + 8, static_cast<uint32_t>(font.size()));
        put32(font, record + 12, static_cast<uint32_t>(map.size()));
    }
    font += map;
}

// A simple glyph of n points on one contour, zigzagging inside glyph 1's box.
std::string zigzag(int n) {
    std::string g(10, '\0');
    put16(g, 0, 1);
    const int16_t box[] = {147, 0, 944, 1520};
    for (int i = 0; i < 4; ++i)
        put16(g, 2 + 2 * size_t(i), static_cast<uint16_t>(box[i]));
    g.append(4, '\0');
    put16(g, 10, static_cast<uint16_t>(n - 1)); // the contour's last point; no instructions
    g.append(size_t(n), '\x01');                // every point on the curve, both coordinates in words
    for (const int16_t start : {int16_t(200), int16_t(100)}) {
        for (int i = 0; i < n; ++i) {
            const int16_t step = start == 200 ? 700 : 1;
            g.append(2, '\0');
            put16(g, g.size() - 2, static_cast<uint16_t>(i == 0 ? start : (i % 2 ? step : -step)));
        }
    }
    return g;
}

// The atlas draws each character of its ranges (thousands) with the glyph the character map gives: glyphs
// that take the rasteriser long, drawn for every character, hold the player at start-up for many seconds or
// minutes. A heavy glyph drawn for one character, or a light one drawn for all, is what sound fonts have.
TEST(FontFileCheckTest, FontsThatKeepTheRasteriserTooLongFail) {
    const std::string& sample = sampleFont();
    const std::string part = outlineOf(sample, 1), second = outlineOf(sample, 2);
    const struct {
        const char* name;
        std::string heavy;
        bool everyCharacter;
        bool passes;
    } cases[] = {
        {"30,000 points for one character", zigzag(30000), false, true},
        {"30,000 points for every character", zigzag(30000), true, false},
        {"a plain glyph for every character", part, true, true},
        {"200 copies of a part for one character", composite(147, 0, 944, 1520, {{1, 0, 0, 200}}), false,
         true},
        {"200 copies of a part for every character", composite(147, 0, 944, 1520, {{1, 0, 0, 200}}), true,
         false},
    };
    for (const auto& c : cases) {
        std::string font = sample;
        layOutGlyphs(font, {"", part, second, c.heavy});
        if (c.everyCharacter) mapEveryCharacterTo(font, 3);
        std::string why;
        EXPECT_EQ(check(font, 0, &why), c.passes) << c.name << ": " << why;
    }
}

} // namespace font_file_check_test
