/*
 * Packs glyph bitmaps into square texture pages on demand and answers where each character sits.
 * prepareLetterDefinitions() sends unseen characters to addGlyph(), which renders them through the
 * font or its fallback, places them at the pen and records a definition in _letters; newPage()
 * supplies a fresh page when the current one is full. Lookups read that map, so a text has to be
 * prepared before its letters can be found. Char maps fill the map at creation and have no font.
 */
#include "2d/FontAtlas.h"

#include <algorithm>

#include "2d/FontFreeType.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {
const int kPadding = 2;
int s_pageSize = FontAtlas::kPageSize;
} // namespace

void FontAtlas::setPageSize(int pixels) {
    s_pageSize = std::max(pixels, 16);
}

int FontAtlas::getPageSize() {
    return s_pageSize;
}

FontAtlas* FontAtlas::createWithTTF(FontFreeType* font, FontFreeType* fallback) {
    if (!font) return nullptr;
    auto* atlas = new FontAtlas();
    // Copied per atlas, so a later setPageSize() can't change the page size in the middle of an
    // atlas.
    atlas->_pageSize = s_pageSize;
    atlas->_font = font;
    font->retain();
    if (fallback && fallback != font) {
        atlas->_fallback = fallback;
        fallback->retain();
    }
    atlas->_lineHeight = static_cast<float>(font->getLineHeight());
    atlas->_ascender = font->getAscender();
    if (!atlas->newPage()) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

FontAtlas* FontAtlas::createWithCharMap(Texture2D* texture, int cellWidth, int cellHeight,
                                        const std::u32string& layout) {
    if (!texture || cellWidth <= 0 || cellHeight <= 0) return nullptr;
    // Whole cells count: a 100 pixel wide texture with 32 pixel cells has 3 columns, and the last
    // 4 pixels are unused.
    int columns = texture->getPixelsWide() / cellWidth;
    int rows = texture->getPixelsHigh() / cellHeight;
    if (columns <= 0 || rows <= 0) return nullptr;
    auto* atlas = new FontAtlas();
    texture->retain();
    atlas->_pages.push_back(texture);
    atlas->_lineHeight = static_cast<float>(cellHeight);
    for (size_t i = 0; i < layout.size(); ++i) {
        int cell = static_cast<int>(i);
        if (cell >= columns * rows) break;
        // A character listed twice keeps its first cell.
        if (atlas->_letters.count(layout[i])) continue;
        FontLetterDefinition def;
        // With 3 columns, cell 4 is column 1 of row 1. Offsets stay 0, as a cell is a whole line
        // high.
        def.U = static_cast<float>((cell % columns) * cellWidth);
        def.V = static_cast<float>((cell / columns) * cellHeight);
        def.width = static_cast<float>(cellWidth);
        def.height = static_cast<float>(cellHeight);
        def.xAdvance = cellWidth;
        def.validDefinition = true;
        atlas->_letters[layout[i]] = def;
    }
    atlas->autorelease();
    return atlas;
}

FontAtlas::~FontAtlas() {
    for (Texture2D* t : _pages)
        t->release();
    CC_SAFE_RELEASE(_font);
    CC_SAFE_RELEASE(_fallback);
}

bool FontAtlas::newPage() {
    auto* texture = new Texture2D();
    if (!texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, _pageSize, _pageSize,
                               Size(static_cast<float>(_pageSize), static_cast<float>(_pageSize)))) {
        texture->release();
        return false;
    }
    // Label reads this flag from page 0 to choose its blend function and to premultiply its
    // colours; it must agree with the pixels addGlyph() writes.
    texture->setPremultipliedAlpha(true);
    // Pages added after setAliasTexParameters() have to match the earlier ones.
    if (!_antialias) texture->setAliasTexParameters();
    _pages.push_back(texture);
    _penX = _penY = _rowHeight = 0;
    return true;
}

bool FontAtlas::addGlyph(char32_t c) {
    GlyphBitmap glyph;
    FontFreeType* source = _font;
    if (!_font->renderGlyph(c, &glyph)) {
        source = _fallback;
        if (!_fallback || !_fallback->renderGlyph(c, &glyph)) return false;
    }
    FontLetterDefinition def;
    def.xAdvance = glyph.advance;
    def.validDefinition = true;
    def.width = static_cast<float>(glyph.width);
    def.height = static_cast<float>(glyph.height);
    def.offsetX = static_cast<float>(glyph.bearingX);
    // With an ascender of 20 and a glyph top 15 above the baseline, the glyph starts 5 pixels
    // below the line's top. Fallback glyphs use the main font's ascender too, so both fonts share
    // one baseline.
    def.offsetY = static_cast<float>(_ascender - glyph.bearingY);
    (void)source;
    // Blank glyphs such as a space take no page area but still keep their advance.
    if (glyph.width > 0 && glyph.height > 0) {
        int w = std::min(glyph.width, _pageSize - kPadding);
        int h = std::min(glyph.height, _pageSize - kPadding);
        // On a 512 page, a glyph 10 wide at pen 502 needs 514, so it starts a new row below the
        // tallest glyph of this one. A glyph cut to 510 just fits at pen 0.
        if (_penX + w + kPadding > _pageSize) {
            _penX = 0;
            _penY += _rowHeight + kPadding;
            _rowHeight = 0;
        }
        if (_penY + h + kPadding > _pageSize) {
            if (!newPage()) return false;
        }
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows are glyph.width apart in the source even when w was cut to the page.
                unsigned char a = glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
                unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = p[1] = p[2] = p[3] = a;
            }
        }
        Texture2D* page = _pages.back();
        page->updateWithData(rgba.data(), _penX, _penY, w, h);
        def.U = static_cast<float>(_penX);
        def.V = static_cast<float>(_penY);
        def.width = static_cast<float>(w);
        def.height = static_cast<float>(h);
        def.textureID = static_cast<int>(_pages.size()) - 1;
        _penX += w + kPadding;
        _rowHeight = std::max(_rowHeight, h);
    }
    _letters[c] = def;
    return true;
}

void FontAtlas::prepareLetterDefinitions(const std::u32string& text) {
    if (!_font) return;
    for (char32_t c : text) {
        if (c == U'\n' || _letters.count(c)) continue;
        if (!addGlyph(c)) {
            // An invalid entry stops the character from being rendered again for the next text;
            // getLetterDefinitionForChar() reports it as absent.
            FontLetterDefinition invalid;
            _letters[c] = invalid;
        }
    }
}

bool FontAtlas::getLetterDefinitionForChar(char32_t c, FontLetterDefinition* out) const {
    auto it = _letters.find(c);
    if (it == _letters.end() || !it->second.validDefinition) return false;
    if (out) *out = it->second;
    return true;
}

Texture2D* FontAtlas::getTexture(int page) const {
    return page >= 0 && page < static_cast<int>(_pages.size()) ? _pages[page] : nullptr;
}

int FontAtlas::getKerning(char32_t left, char32_t right) const {
    return _font ? _font->getHorizontalKerning(left, right) : 0;
}

void FontAtlas::setAliasTexParameters() {
    _antialias = false;
    for (Texture2D* t : _pages)
        t->setAliasTexParameters();
}

void FontAtlas::setAntiAliasTexParameters() {
    _antialias = true;
    for (Texture2D* t : _pages)
        t->setAntiAliasTexParameters();
}

NS_CC_END
