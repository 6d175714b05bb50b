#include "menu/MenuFontAtlas.h"

#include <imgui_freetype.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace rimo::menu {

namespace {

// The most pixels the pictures of a menu font's characters may take together: some seven times what a CJK
// font's 7,000 characters take at 16 pixels. A font whose glyphs are far larger than their size would hold the
// atlas build for seconds and make a texture no screen can show.
constexpr long long kMenuFontPixels = 16LL * 1024 * 1024;

// The widest or tallest picture of one character, in pixels (sixteen times the menu's size): the builder packs
// each picture into an atlas at least 512 pixels wide and aborts on one it can't place.
constexpr long kMenuGlyphSide = 256;

// The most drawing the characters may cost together: the points of their outlines, each weighted by the rows of
// its picture. The system's Chinese font costs some 26 million over its 21,000 characters; a font whose every
// character is an outline of thousands of points held the atlas build for seconds.
constexpr long long kMenuFontDrawing = 64LL * 1000 * 1000;

// How the builder loads the glyphs (unhinted, outlines only).
constexpr FT_Int32 kMenuFontLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// Sizes the face as the atlas builder does: the font's height from its ascent to its descent is the menu's size.
bool requestMenuSize(FT_Face font) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(kMenuFontSize) * 64;
    return FT_Request_Size(font, &request) == 0;
}

// Whether face `face` of a font can give the menu its characters, as FreeType reads it: the face opens, has a
// Unicode character map, draws each printable ASCII character it maps and at least one character of the
// ranges, and the pictures of the characters of the ranges it maps fit in kMenuFontPixels. False with the
// reason in *why.
bool menuFontUsable(const unsigned char* bytes, size_t size, int face, const ImWchar* ranges, std::string* why) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *why = "FreeType can't be started";
        return false;
    }
    FT_Face font = nullptr;
    const FT_Error opened = FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size), face, &font);
    bool usable = false;
    char text[96];
    if (opened != 0) {
        std::snprintf(text, sizeof text, "FreeType can't read it: error 0x%02X", static_cast<unsigned>(opened));
        *why = text;
    } else if (FT_Select_Charmap(font, FT_ENCODING_UNICODE) != 0) {
        *why = "it has no Unicode character map";
    } else if (!requestMenuSize(font)) {
        *why = "it can't be drawn at 16 pixels";
    } else {
        long long pixels = 0;
        long long drawing = 0;
        int drawn = 0;
        unsigned brokenAscii = 0;
        unsigned tooLarge = 0;
        const auto withinBounds = [&] { return pixels <= kMenuFontPixels && drawing <= kMenuFontDrawing && !tooLarge; };
        for (const ImWchar* range = ranges; range[0] && withinBounds() && !brokenAscii; range += 2) {
            for (unsigned code = range[0]; code <= range[1] && withinBounds(); ++code) {
                const FT_UInt glyph = FT_Get_Char_Index(font, code);
                if (glyph == 0) continue;
                if (FT_Load_Glyph(font, glyph, kMenuFontLoadFlags) != 0) {
                    if (code < 0x7f) {
                        brokenAscii = code;
                        break;
                    }
                    continue;
                }
                const FT_Glyph_Metrics box = font->glyph->metrics;
                const long long points = font->glyph->outline.n_points;
                // One picture at least: the builder stops the program on a font it draws none of.
                if (drawn == 0 && FT_Render_Glyph(font->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
                ++drawn;
                // 26.6 fixed point, rounded out to whole pixels (and one for the rasteriser's border)
                const long width = (box.width >> 6) + 2;
                const long rows = (box.height >> 6) + 2;
                if (width > kMenuGlyphSide || rows > kMenuGlyphSide) tooLarge = code;
                pixels += static_cast<long long>(width) * rows;
                drawing += points * rows;
            }
        }
        if (brokenAscii) {
            std::snprintf(text, sizeof text, "its glyph of \"%c\" can't be drawn", static_cast<char>(brokenAscii));
            *why = text;
        } else if (tooLarge) {
            std::snprintf(text, sizeof text, "its glyph of U+%04X is too large for the menu", tooLarge);
            *why = text;
        } else if (drawing > kMenuFontDrawing) {
            *why = "its outlines are too costly to draw";
        } else if (pixels > kMenuFontPixels) {
            *why = "its glyphs are too large for the menu";
        } else if (drawn == 0) {
            *why = "it draws none of the menu's characters";
        } else {
            usable = true;
        }
    }
    if (font) FT_Done_Face(font);
    FT_Done_FreeType(library);
    return usable;
}

} // namespace

ImFont* addMenuFont(ImFontAtlas* atlas, const unsigned char* bytes, size_t size, int face, ImFontConfig config,
                    const ImWchar* ranges, std::string* why) {
    if (size > static_cast<size_t>(INT_MAX)) {
        *why = "it is larger than 2 GB";
        return nullptr;
    }
    if (!menuFontUsable(bytes, size, face, ranges, why)) return nullptr;
    void* copy = IM_ALLOC(size);
    std::memcpy(copy, bytes, size);
    config.FontNo = face;
    config.FontDataOwnedByAtlas = true;
    return atlas->AddFontFromMemoryTTF(copy, static_cast<int>(size), kMenuFontSize, &config, ranges);
}

bool buildMenuFontAtlas(ImFontAtlas* atlas) {
    atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_NoHinting;
    return atlas->Build();
}

} // namespace rimo::menu
