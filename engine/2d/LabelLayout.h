// Lays text out with a font atlas: line breaks ('\n' and, with a width, wrapping at spaces or between
// characters), kerning, horizontal and vertical alignment. Coordinates have their origin at the bottom
// left of the label; the content size is the text's (or the dimensions when they are set).
#pragma once

#include <string>
#include <vector>

#include "base/Types.h"
#include "math/Math.h"

NS_CC_BEGIN

class FontAtlas;

struct LaidOutLetter {
    char32_t character = 0;
    int page = 0;
    Rect quad;    // where the glyph goes, label space
    Rect texRect; // the glyph in its atlas page, pixels (top left origin)
    int line = 0;
};

class LabelLayout {
public:
    // Decodes UTF-8, replacing malformed bytes with U+FFFD instead of failing.
    static std::u32string decodeUTF8(const std::string& text);

    void layout(FontAtlas* atlas, const std::u32string& text, TextHAlignment hAlign, TextVAlignment vAlign,
                const Size& dimensions, float lineSpacing = 0.0f, float additionalKerning = 0.0f);

    const std::vector<LaidOutLetter>& getLetters() const { return _letters; }
    const Size& getContentSize() const { return _contentSize; }
    int getLineCount() const { return _lineCount; }
    const std::vector<float>& getLineWidths() const { return _lineWidths; }

private:
    std::vector<LaidOutLetter> _letters;
    Size _contentSize;
    int _lineCount = 0;
    std::vector<float> _lineWidths;
};

NS_CC_END
