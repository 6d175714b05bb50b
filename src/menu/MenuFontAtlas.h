// The settings menu's font atlas: fonts are taken only when FreeType can draw the menu's characters with them,
// and the atlas is built by FreeType, which leaves out a glyph it can't read or draw.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <string>

namespace rimo::menu {

// The menu's text size in pixels.
constexpr float kMenuFontSize = 16.0f;

// The largest menu font file taken: twice the largest fonts there are for the menu's characters (a font of every
// CJK character runs to some 20 to 30 MiB). A larger file is no font the menu needs, and would be read whole
// and kept in the atlas.
constexpr long long kMenuFontMaxBytes = 64LL * 1024 * 1024;

// Adds face `face` of a font's bytes (copied) to the atlas at the menu's size with the configuration and the
// zero-terminated code-point ranges (which must outlive the build) when FreeType can draw them with it: the
// face opens, has a Unicode character map, draws each printable ASCII character it maps and at least one of
// the ranges, and the pictures of the characters of the ranges it maps fit in an atlas of 16 megapixels, none
// of them wider or taller than 256 pixels, and their outlines cost a bounded amount to draw (a font whose
// glyphs are far larger than their size, or far more detailed, would hold the build for seconds, make a
// texture no screen can show, or stop the builder). Null, with the reason in *why, otherwise.
ImFont* addMenuFont(ImFontAtlas* atlas, const unsigned char* bytes, size_t size, int face, ImFontConfig config,
                    const ImWchar* ranges, std::string* why);

// Builds the atlas with FreeType, unhinted (as crisp at the menu's size, and no font program runs).
bool buildMenuFontAtlas(ImFontAtlas* atlas);

} // namespace rimo::menu
