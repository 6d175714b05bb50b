// One line of GUI text, one engine label per shown character, laid out left to right from x = 0. Inline
// markup changes what follows it and carries on to the next lines of the same block:
//   \S[n] size n, \S[+n] / \S[-n] larger / smaller by n (never below 0), \S[] back to the default size;
//   \C[#rgb], \C[#rrggbb], \C[r,g,b] a colour (white where it doesn't read), \C[] back to the default colour;
//   \\ one backslash. A tag without its closing "]" is shown as it is written.
// Sizes are in pixels, at most kMaxTextSize. A character that gets no label (size 0, a font that can't be
// loaded) is left out of the line. An image font that is not fixed-width draws each character at its
// half-width or full-width width, and the pen advances by that drawn width.
#pragma once

#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/Array.h"
#include "base/Types.h"
#include "data/Record.h"

namespace rimo {
namespace data {
class FontData;
}

class TextLineNode : public cocos2d::Node {
public:
    // Sizes above this are taken as this (the largest glyph size the font renderer makes).
    static constexpr int kMaxTextSize = 512;

    static TextLineNode* create(const std::string& text, data::FontData* fontData, int letterSpacing,
                                int defaultSize, const cocos2d::Color3B& defaultColor, int* currentSize,
                                cocos2d::Color3B* currentColor);
    // Lays the line out again; labels of an earlier layout are reused, and one that showed the same
    // character in the same font and size before keeps its glyph as it is.
    virtual bool init(const std::string& text, data::FontData* fontData, int letterSpacing, int defaultSize,
                      const cocos2d::Color3B& defaultColor, int* currentSize, cocos2d::Color3B* currentColor);

    // Not retained.
    virtual data::FontData* getFontData() const { return _fontData; }
    virtual void setFontData(data::FontData* fontData) { _fontData = fontData; }
    virtual float getWidth() const { return _width; }
    // The character labels, reused from one layout to the next.
    RIMO_PROPERTY(cocos2d::__Array*, nodeList, NodeList)

public:
    // Whether the first byte is outside printable ASCII (a full-width character).
    static bool isZenkaku(const std::string& text);
    // Reads a tag at i of text ("\S[...]" or "\C[...]"). On success the tag's value is applied to size or
    // colour and end is the index of its closing bracket.
    static bool readTag(const std::u32string& text, size_t i, int defaultSize,
                        const cocos2d::Color3B& defaultColor, int& size, cocos2d::Color3B& color,
                        size_t& end);

private:
    TextLineNode() = default;

    // What a label of the node list was last set up to show (not retained: the label identifies its entry).
    struct Glyph {
        cocos2d::Node* label;
        char32_t character;
        data::FontData* font;
        int baseSize;
        int size;
    };

    data::FontData* _fontData = nullptr;
    float _width = 0.0f;
    // By the index in the node list.
    std::vector<Glyph> _glyphs;
};

} // namespace rimo
