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

// The compact (CFF) outlines of a font, found as the atlas's rasteriser finds them: each place is an offset
// in the font's bytes.
struct CompactOutlines {
    size_t table = 0;
    size_t topDict = 0, topDictEnd = 0;
    size_t globalSubrs = 0; // an INDEX
    size_t charstrings = 0; // an INDEX
    size_t privateDict = 0, privateDictEnd = 0;
    size_t fontDictSelect = 0;
};

// Item i of the INDEX at offset at, and where it ends.
size_t indexItem(const std::string& font, size_t at, size_t i, size_t* end = nullptr) {
    const size_t count = u16(font, at), offSize = static_cast<unsigned char>(font[at + 2]);
    const auto offset = [&](size_t n) {
        size_t value = 0;
        for (size_t k = 0; k < offSize; ++k)
            value = (value << 8) | static_cast<unsigned char>(font[at + 3 + n * offSize + k]);
        return value;
    };
    const size_t base = at + 2 + (count + 1) * offSize;
    if (end) *end = base + offset(i + 1);
    return base + offset(i);
}

size_t indexEnd(const std::string& font, size_t at) {
    if (u16(font, at) == 0) return at + 2;
    size_t end = 0;
    indexItem(font, at, u16(font, at) - 1, &end);
    return end;
}

// The integer operands of the operator key in the DICT from begin to end.
std::vector<int> dictOperands(const std::string& font, size_t begin, size_t end, int key) {
    std::vector<int> operands;
    for (size_t at = begin; at < end;) {
        const int b0 = static_cast<unsigned char>(font[at]);
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(font[at + k]); };
        if (b0 >= 32 && b0 <= 246) {
            operands.push_back(b0 - 139);
            at += 1;
        } else if (b0 >= 247 && b0 <= 254) {
            operands.push_back(b0 <= 250 ? (b0 - 247) * 256 + byte(1) + 108
                                         : -(b0 - 251) * 256 - byte(1) - 108);
            at += 2;
        } else if (b0 == 28) {
            operands.push_back(static_cast<int16_t>(u16(font, at + 1)));
            at += 3;
        } else if (b0 == 29) {
            operands.push_back(static_cast<int32_t>(u32(font, at + 1)));
            at += 5;
        } else if (b0 == 30) {
            while ((byte(1) & 0xf) != 0xf && (byte(1) >> 4) != 0xf)
                ++at;
            at += 2;
            operands.push_back(0);
        } else {
            const int op = b0 == 12 ? 0x100 | byte(1) : b0;
            at += b0 == 12 ? 2 : 1;
            if (op == key) return operands;
            operands.clear();
        }
    }
    return {};
}

CompactOutlines compactOutlines(const std::string& font, size_t table) {
    CompactOutlines cff;
    cff.table = table;
    const size_t names = table + static_cast<unsigned char>(font[table + 2]);
    const size_t topDicts = indexEnd(font, names);
    cff.topDict = indexItem(font, topDicts, 0, &cff.topDictEnd);
    cff.globalSubrs = indexEnd(font, indexEnd(font, topDicts));
    const auto operand = [&](int key, size_t n) {
        const std::vector<int> operands = dictOperands(font, cff.topDict, cff.topDictEnd, key);
        return operands.size() > n ? size_t(operands[n]) : 0;
    };
    cff.charstrings = table + operand(17, 0);
    cff.privateDict = operand(18, 1) ? table + operand(18, 1) : 0;
    cff.privateDictEnd = cff.privateDict + operand(18, 0);
    cff.fontDictSelect = operand(0x100 | 37, 0) ? table + operand(0x100 | 37, 0) : 0;
    return cff;
}

// Writes bytes over a charstring, which must hold them; the rest of it is left as it was.
void putCharstring(std::string& font, const CompactOutlines& cff, size_t glyph, const std::string& code) {
    size_t end = 0;
    const size_t at = indexItem(font, cff.charstrings, glyph, &end);
    ASSERT_LE(code.size(), end - at);
    font.replace(at, code.size(), code);
}

// The sample compact font: an OpenType face of five glyphs in compact outlines, with global and local
// subroutines; "?" is glyph 3, "A" glyph 1, "あ" glyph 4.
const std::string& compactFont() {
    static const std::string font =
        readFile(std::string(RIMO_SOURCE_DIR) + "/tests/fuzz/seeds/FontFile/mplus-code.otf");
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
        {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 1}, // the heaviest compact outlines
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

// Compact outlines that lead the rasteriser outside them, to a number or an item it stops the program on, or
// into steps without end; FreeType reads each of them (it draws only "?").
TEST(FontFileCheckTest, CompactOutlinesThatLeadTheRasteriserAstrayFail) {
    using Damage = void (*)(std::string&, const CompactOutlines&);
    const struct {
        const char* name;
        Damage damage;
        const char* reason;
    } cases[] = {
        {"private DICT number of a reserved byte",
         [](std::string& f, const CompactOutlines& c) { f[c.privateDict] = char(255); },
         "a number the atlas can't read"},
        {"top DICT number of a reserved byte",
         [](std::string& f, const CompactOutlines& c) { f[c.topDict] = char(31); },
         "a number the atlas can't read"},
        {"TrueType outlines at offset 0 over damaged compact ones",
         [](std::string& f, const CompactOutlines& c) {
             // The rasteriser takes a table at offset 0 for none and reads the compact outlines.
             f[c.privateDict] = char(255);
             for (size_t i = 0; i < u16(f, 4); ++i) {
                 const size_t record = 12 + 16 * i;
                 if (f.compare(record, 4, "VORG") == 0) {
                     f.replace(record, 4, "glyf");
                     f.replace(record + 8, 4, std::string(4, '\0'));
                 } else if (f.compare(record, 4, "vmtx") == 0) {
                     f.replace(record, 4, "loca");
                     f.replace(u32(f, record + 8), u32(f, record + 12),
                               std::string(u32(f, record + 12), '\0'));
                 }
             }
         },
         "a number the atlas can't read"},
        {"hint mask past the end of a glyph",
         [](std::string& f, const CompactOutlines& c) { putCharstring(f, c, 1, "\x8b\x8b\x01\x13"); },
         "hint mask runs past its end"},
        {"outline beyond 16 bits",
         [](std::string& f, const CompactOutlines& c) {
             // 30000 vmoveto 30000 vlineto 30000 hlineto endchar: lines up to y 60000.
             putCharstring(f, c, 2, "\x1c\x75\x30\x04\x1c\x75\x30\x07\x1c\x75\x30\x06\x0e");
         },
         "beyond the coordinates"},
        {"subroutines called many times over",
         [](std::string& f, const CompactOutlines& c) {
             // Global subroutine 1 calls 0 four times, 3 calls 1 24 times, local subroutine 0 calls global 3
             // 38 times and glyph 4 calls local 0 80 times: over a million steps. ("?" calls only local 1 and
             // global 2, left as they are.)
             const auto fill = [&](size_t at, size_t end, int subroutine, char call, char last) {
                 std::string code;
                 while (subroutine >= 0 && code.size() + 3 <= end - at)
                     code += std::string{char(subroutine + 32), call};
                 code += last;
                 f.replace(at, code.size(), code);
             };
             size_t end = 0, at = 0;
             const int calls[] = {-1, 0, -1, 1};
             for (size_t n = 0; n < 4; ++n) {
                 at = indexItem(f, c.globalSubrs, n, &end);
                 if (n != 2) fill(at, end, calls[n], '\x1d', '\x0b');
             }
             const size_t subrs =
                 c.privateDict + size_t(dictOperands(f, c.privateDict, c.privateDictEnd, 19).at(0));
             at = indexItem(f, subrs, 0, &end);
             fill(at, end, 3, '\x1d', '\x0b');
             at = indexItem(f, c.charstrings, 4, &end);
             fill(at, end, 0, '\x0a', '\x0e');
         },
         "too many steps"},
    };
    ASSERT_FALSE(compactFont().empty());
    for (const auto& c : cases) {
        std::string font = compactFont();
        c.damage(font, compactOutlines(font, table(font, "CFF ")));
        ASSERT_NE(font, compactFont()) << c.name;
        std::string why;
        EXPECT_FALSE(check(font, 0, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    // A font of many dictionaries whose glyphs select one it lacks; the rasteriser stops the program at the
    // first local subroutine such a glyph calls.
    std::string cid = readFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    ASSERT_GT(cid.size(), 16u);
    const size_t directory = u32(cid, 12);
    size_t cffTable = 0;
    for (size_t i = 0; i < u16(cid, directory + 4); ++i)
        if (cid.compare(directory + 12 + 16 * i, 4, "CFF ") == 0)
            cffTable = u32(cid, directory + 12 + 16 * i + 8);
    ASSERT_NE(cffTable, 0u);
    const CompactOutlines cff = compactOutlines(cid, cffTable);
    ASSERT_NE(cff.fontDictSelect, 0u);
    ASSERT_EQ(cid[cff.fontDictSelect], 3);
    EXPECT_TRUE(check(cid, 0));
    // Every range of glyphs from 256 on, "?" (glyph 32) left as it is.
    for (size_t range = 0, at = cff.fontDictSelect + 5; range < u16(cid, cff.fontDictSelect + 1);
         ++range, at += 3)
        if (u16(cid, at - 2) >= 256) cid[at] = char(0xff);
    std::string why;
    EXPECT_FALSE(check(cid, 0, &why));
    EXPECT_NE(why.find("font dict they lack"), std::string::npos) << why;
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

namespace font_file_check_test {

// Writes code over item n of the compact outlines' INDEX at offset at, which must hold it.
void putIndexItem(std::string& font, size_t at, size_t n, const std::string& code) {
    size_t end = 0;
    const size_t begin = indexItem(font, at, n, &end);
    ASSERT_LE(code.size(), end - begin);
    font.replace(begin, code.size(), code);
}

std::string repeated(const std::string& code, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += code;
    return all;
}

// Compact outlines run their charstrings for each character the atlas draws: a glyph that takes many steps
// or draws many lines, drawn for every character, holds the player at start-up for seconds (the atlas took
// 13 s for the heaviest case below, 4 s for the one that draws nothing). Drawn for one character, or a
// plain glyph for every character, it is what sound fonts have.
TEST(FontFileCheckTest, CompactOutlinesThatKeepTheRasteriserTooLongFail) {
    // Glyph 4 calls global subroutine 2 79 times, which calls 1 nine times, which calls 0 four times: some
    // 36,000 steps. Global subroutine 0 draws eight lines round a unit square, or only sets two stem hints
    // three times.
    const std::string lines = "\x8c\x8c\x8a\x8a\x8c\x8c\x8a\x8a\x06\x0b";
    const std::string hints = "\x8b\x8b\x01\x8b\x8b\x01\x8b\x8b\x01\x0b";
    const struct {
        const char* name;
        std::string subroutine; // "" for the font's own glyph 4
        bool everyCharacter;
        bool passes;
    } cases[] = {
        {"22,000 lines for one character", lines, false, true},
        {"22,000 lines for every character", lines, true, false},
        {"36,000 steps drawing nothing for one character", hints, false, true},
        {"36,000 steps drawing nothing for every character", hints, true, false},
        {"a plain glyph for every character", "", true, true},
    };
    ASSERT_FALSE(compactFont().empty());
    for (const auto& c : cases) {
        std::string font = compactFont();
        const CompactOutlines cff = compactOutlines(font, table(font, "CFF "));
        if (!c.subroutine.empty()) {
            putIndexItem(font, cff.globalSubrs, 0, c.subroutine);
            putIndexItem(font, cff.globalSubrs, 1, repeated(std::string("\x20\x1d", 2), 4) + "\x0b");
            putIndexItem(font, cff.globalSubrs, 2, repeated(std::string("\x21\x1d", 2), 9) + "\x0b");
            putIndexItem(font, cff.charstrings, 4,
                         "\x8b\x8b\x15" + repeated(std::string("\x22\x1d", 2), 79) + "\x0e");
        }
        if (c.everyCharacter) mapEveryCharacterTo(font, 4);
        std::string why;
        EXPECT_EQ(check(font, 0, &why), c.passes) << c.name << ": " << why;
    }
}

} // namespace font_file_check_test
