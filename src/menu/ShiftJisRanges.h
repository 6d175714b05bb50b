// The menu font's glyph ranges for Japanese text: printable ASCII, the half-width katakana and the
// JIS X 0208 characters (the Shift_JIS set), as inclusive pairs of 16-bit code points in ascending order,
// ended by a zero. Generated once by tools/make-sjis-ranges.cpp.
#pragma once

namespace rimo {

extern const unsigned short kShiftJisGlyphRanges[];
// The number of pairs before the terminating zero.
extern const int kShiftJisGlyphRangeCount;

} // namespace rimo
