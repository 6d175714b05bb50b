// Checks a font file before a font atlas (the menu's, whose rasteriser trusts its input) takes it: the
// bytes must be a TrueType or OpenType face, alone or in a collection, that FreeType opens, and every table
// the face's directory lists must lie inside the bytes (a truncated file fails here). The atlas's rasteriser
// follows the character map, the glyph locations and the outlines (TrueType or compact) without bounds and
// sizes each glyph's picture from the box in its outline: all of that must lie inside its table and hold boxes
// that are not upside down; compact outlines must also read as it reads them and draw in a bounded number of
// steps.
#pragma once

#include <cstddef>
#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

// True when face faceIndex of the bytes passes; otherwise false with the reason in *why (when given).
bool checkFontFileData(const unsigned char* bytes, size_t size, int faceIndex, std::string* why);

NS_CC_END
