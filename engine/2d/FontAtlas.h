// Glyphs of one font packed into textures as they are first needed. Atlas pixels are white with the
// glyph's coverage as alpha, premultiplied (colour = alpha = coverage). A char map is an atlas too: its
// one texture is the char-map image and its letters are the cells.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "math/Math.h"

NS_CC_BEGIN

class FontFreeType;
class Texture2D;

struct FontLetterDefinition {
    float U = 0;     // left of the glyph in the texture, pixels
    float V = 0;     // top of the glyph in the texture, pixels
    float width = 0; // glyph size in pixels
    float height = 0;
    float offsetX = 0; // from the pen to the glyph's left edge
    float offsetY = 0; // from the top of the line down to the glyph's top edge
    int textureID = 0; // page
    bool validDefinition = false;
    int xAdvance = 0;
};

class FontAtlas : public Ref {
public:
    static const int kPageSize = 512;

    // The side of the pages that atlases made from now on use (kPageSize unless set; at least 16 pixels).
    // Glyphs larger than a page are cut to it. Tools that make many short-lived atlases use small pages.
    static void setPageSize(int pixels);
    static int getPageSize();

    // An atlas that renders glyphs of the font on demand.
    static FontAtlas* createWithTTF(FontFreeType* font, FontFreeType* fallback = nullptr);
    // An atlas over a char-map texture: cells of cellWidth x cellHeight, row by row, hold the characters
    // of the layout in order.
    static FontAtlas* createWithCharMap(Texture2D* texture, int cellWidth, int cellHeight,
                                        const std::u32string& layout);

    ~FontAtlas() override;

    // Prepares the letters of the text (rendering missing glyphs). Characters no font has stay invalid.
    void prepareLetterDefinitions(const std::u32string& text);
    bool getLetterDefinitionForChar(char32_t c, FontLetterDefinition* out) const;
    Texture2D* getTexture(int page) const;
    int getPageCount() const { return static_cast<int>(_pages.size()); }
    float getLineHeight() const { return _lineHeight; }
    int getKerning(char32_t left, char32_t right) const;
    FontFreeType* getFont() const { return _font; }
    bool isCharMap() const { return _font == nullptr; }

    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAntialiased() const { return _antialias; }

private:
    FontAtlas() = default;
    bool addGlyph(char32_t c);
    bool newPage();

    FontFreeType* _font = nullptr;
    FontFreeType* _fallback = nullptr;
    std::vector<Texture2D*> _pages;
    std::unordered_map<char32_t, FontLetterDefinition> _letters;
    float _lineHeight = 0;
    int _ascender = 0;
    int _penX = 0;
    int _penY = 0;
    int _rowHeight = 0;
    int _pageSize = kPageSize;
    bool _antialias = true;
};

NS_CC_END
