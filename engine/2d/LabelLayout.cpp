/*
 * Turns UTF-8 bytes into code points and places their glyphs as quads for a label. layout takes
 * decoded text and works in two passes: the first runs a pen along each line, breaking and
 * wrapping, and records the line widths; the second turns the pen positions into aligned quads,
 * which needs the finished widths. The results stay in the object until the next layout call,
 * which clears them before anything else.
 */
#include "2d/LabelLayout.h"

#include <algorithm>
#include <cstddef>

#include "2d/FontAtlas.h"

NS_CC_BEGIN

std::u32string LabelLayout::decodeUTF8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The lead byte gives the sequence length; 0 marks a byte that can't start a character.
        // For C3 A9, len is 2, cp starts as 3 and ends as (3 << 6) | 0x29 = 0xE9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, surrogates and values past U+10FFFF. C0 80 decodes to 0, below
        // the two-byte minimum of 0x80, so it comes out as two U+FFFD.
        if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        } else {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character right after a broken lead byte is still
            // read.
            ++i;
        }
    }
    return out;
}

void LabelLayout::layout(FontAtlas* atlas, const std::u32string& text, TextHAlignment hAlign,
                         TextVAlignment vAlign, const Size& dimensions, float lineSpacing,
                         float additionalKerning) {
    _letters.clear();
    _lineWidths.clear();
    _lineCount = 0;
    _contentSize = Size::ZERO;
    if (!atlas) return;
    atlas->prepareLetterDefinitions(text);
    const float lineHeight = atlas->getLineHeight() + lineSpacing;
    const float maxWidth = dimensions.width;

    // First pass: pen positions per line, wrapping where needed.
    struct Placed {
        char32_t c;
        FontLetterDefinition def;
        float x;
        int line;
    };
    std::vector<Placed> placed;
    placed.reserve(text.size());
    float penX = 0;
    int line = 0;
    size_t lineStart = 0; // index in placed of the line's first letter
    size_t lastSpace = SIZE_MAX;
    char32_t prev = 0;
    _lineWidths.push_back(0);
    auto newLine = [&]() {
        ++line;
        penX = 0;
        prev = 0;
        lineStart = placed.size();
        lastSpace = SIZE_MAX;
        _lineWidths.push_back(0);
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            newLine();
            continue;
        }
        FontLetterDefinition def;
        if (!atlas->getLetterDefinitionForChar(c, &def)) continue;
        float kern = prev ? static_cast<float>(atlas->getKerning(prev, c)) : 0.0f;
        float advance = static_cast<float>(def.xAdvance) + additionalKerning;
        // The first letter of a line stays however wide it is, so wrapping makes no empty line,
        // and spaces may hang past the limit.
        if (maxWidth > 0 && penX + kern + advance > maxWidth && placed.size() > lineStart && c != U' ') {
            if (lastSpace != SIZE_MAX && lastSpace + 1 < placed.size()) {
                // Move the word after the last space to a new line.
                auto wordStart = placed.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1;
                std::vector<Placed> word(wordStart, placed.end());
                placed.erase(wordStart, placed.end());
                float cut = word.front().x;
                // The broken line ends where its last space starts, so that space doesn't shift
                // centred or right-aligned text.
                _lineWidths.back() = placed[lastSpace].x;
                // Comes after the erase and before the pushes: lineStart takes placed.size(),
                // which is then the index of the word's first letter.
                newLine();
                for (Placed& p : word) {
                    p.x -= cut;
                    p.line = line;
                    placed.push_back(p);
                }
                penX = placed.back().x + static_cast<float>(placed.back().def.xAdvance) + additionalKerning;
                prev = placed.back().c;
                kern = static_cast<float>(atlas->getKerning(prev, c));
            } else {
                _lineWidths.back() = penX;
                newLine();
                kern = 0;
            }
        }
        penX += kern;
        placed.push_back({c, def, penX, line});
        if (c == U' ') lastSpace = placed.size() - 1;
        penX += advance;
        prev = c;
        _lineWidths.back() = std::max(_lineWidths.back(), penX);
    }
    _lineCount = line + 1;
    // Empty text has no lines and no height, while a lone line break counts as two lines.
    if (placed.empty() && text.empty()) _lineCount = 0;

    float longest = 0;
    for (float w : _lineWidths)
        longest = std::max(longest, w);
    float textHeight = lineHeight * static_cast<float>(_lineCount);
    _contentSize.width = maxWidth > 0 ? maxWidth : longest;
    _contentSize.height = dimensions.height > 0 ? dimensions.height : textHeight;

    // With a height of 100 and 60 of text, the first line's top is at 100 for TOP, 80 for CENTER
    // and 60 for BOTTOM.
    float top = _contentSize.height;
    if (dimensions.height > 0) {
        if (vAlign == TextVAlignment::CENTER) top -= (_contentSize.height - textHeight) / 2;
        if (vAlign == TextVAlignment::BOTTOM) top -= _contentSize.height - textHeight;
    }
    _letters.reserve(placed.size());
    for (const Placed& p : placed) {
        if (p.def.width <= 0 || p.def.height <= 0) continue; // spaces
        float lineWidth = _lineWidths[static_cast<size_t>(p.line)];
        float x0 = 0;
        if (hAlign == TextHAlignment::CENTER) x0 = (_contentSize.width - lineWidth) / 2;
        if (hAlign == TextHAlignment::RIGHT) x0 = _contentSize.width - lineWidth;
        // y grows upwards and offsetY runs down from the line's top, so taking off the glyph's
        // height too gives the quad's lower edge.
        float lineTop = top - lineHeight * static_cast<float>(p.line);
        LaidOutLetter l;
        l.character = p.c;
        l.page = p.def.textureID;
        l.line = p.line;
        l.quad =
            Rect(x0 + p.x + p.def.offsetX, lineTop - p.def.offsetY - p.def.height, p.def.width, p.def.height);
        l.texRect = Rect(p.def.U, p.def.V, p.def.width, p.def.height);
        _letters.push_back(l);
    }
}

NS_CC_END
