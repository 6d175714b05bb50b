/*
 * Draws a string as textured quads, one per laid-out letter, grouped into one batch per atlas
 * page. Font setters fetch a shared atlas from the cache and pass it to setFontAtlas(); text,
 * alignment and size setters just mark the content dirty. updateContent() later does the work
 * once: it runs the layout, sets the node's content size and rebuilds the quads. Getters that
 * depend on the layout and visit() call it first, and draw() relies on visit() having done so.
 * Colour changes skip the layout and rewrite the quads' colours.
 */
#include "2d/Label.h"

#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {
// Builds a layout string in which cell i holds character startCharMap + i. The cache takes layouts
// as UTF-8 and decodes them again, so the characters are encoded here: starting at 32, a count of
// 256 covers 32 to 287, and 0xE9 becomes the bytes 0xC3 0xA9.
std::string layoutFrom(int startCharMap, int count) {
    std::u32string chars;
    for (int i = 0; i < count; ++i)
        chars.push_back(static_cast<char32_t>(startCharMap + i));
    std::string utf8;
    for (char32_t c : chars) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

// Ends each create method: a good label goes to the autorelease pool, while a failed one loses its
// only reference, is destroyed and yields null. Callers must not touch the label afterwards except
// through the result.
Label* finish(Label* label, bool ok) {
    if (ok) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}
} // namespace

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
    : _hAlignment(hAlignment), _vAlignment(vAlignment) {}

Label::~Label() {
    for (Batch* b : _batches)
        delete b;
    if (_fontAtlas) {
        FontAtlas* atlas = _fontAtlas;
        _fontAtlas = nullptr;
        // The label's own reference goes first, because the cache drops an atlas when the count it
        // sees is 1, its own.
        atlas->release();
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

Label* Label::create() {
    auto* label = new Label();
    return finish(label, label->init());
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // This shader takes vertices that are already transformed; draw() therefore passes the node's
    // transform along with the quads.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new Label(hAlignment);
    return finish(label, label->init() && label->initWithTTF(ttfConfig, text, hAlignment, maxLineWidth));
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label(hAlignment, vAlignment);
    // The font comes first, since without it the label fails and the rest is pointless. The
    // setters after it cost no layout until the content is needed.
    bool ok = label->init() && label->setTTFConfig(TTFConfig(fontFilePath, fontSize));
    if (ok) {
        label->setDimensions(dimensions.width, dimensions.height);
        label->setString(text);
    }
    return finish(label, ok);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label(hAlignment, vAlignment);
    bool ok = label->init();
    if (ok) {
        // Set directly because setSystemFontName() reads it. That method returns nothing, so
        // success shows in _fontAtlas.
        label->_systemFontSize = fontSize;
        label->setSystemFontName(font);
        ok = label->_fontAtlas != nullptr;
    }
    if (ok) {
        label->setDimensions(dimensions.width, dimensions.height);
        label->setString(text);
    }
    return finish(label, ok);
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    auto* label = new Label();
    return finish(label,
                  label->init() && label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                const std::string& layout) {
    auto* label = new Label();
    return finish(label, label->init() && label->setCharMap(charMapFile, itemWidth, itemHeight, layout));
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    return finish(label, label->init() && label->setCharMap(texture, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                const std::string& layout) {
    auto* label = new Label();
    return finish(label, label->init() && label->setCharMap(texture, itemWidth, itemHeight, layout));
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                        int maxLineWidth) {
    if (!setTTFConfig(ttfConfig)) return false;
    _hAlignment = hAlignment;
    setMaxLineWidth(static_cast<float>(maxLineWidth));
    setString(text);
    return true;
}

void Label::setFontAtlas(FontAtlas* atlas) {
    if (atlas == _fontAtlas) return;
    // Retained before the old atlas is let go. The old one is released first and reported to the
    // cache second, as in the destructor.
    CC_SAFE_RETAIN(atlas);
    if (_fontAtlas) {
        FontAtlas* old = _fontAtlas;
        _fontAtlas = nullptr;
        old->release();
        FontAtlasCache::releaseFontAtlas(old);
    }
    _fontAtlas = atlas;
    // A blend function set by the caller is kept. Otherwise page 0 decides: pages made for fonts
    // are premultiplied, while a char map follows its own texture.
    if (!_blendFuncDirty) {
        Texture2D* t = _fontAtlas ? _fontAtlas->getTexture(0) : nullptr;
        _blendFunc = (t && !t->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                        : BlendFunc::ALPHA_PREMULTIPLIED;
    }
    _contentDirty = true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&ttfConfig);
    // Nothing has changed yet, so on failure the label keeps its previous font.
    if (!atlas) {
        log("Label: cannot use the font \"%s\"", ttfConfig.fontFilePath.c_str());
        return false;
    }
    _fontConfig = ttfConfig;
    _currentLabelType = LabelType::TTF;
    setFontAtlas(atlas);
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    _systemFont = font;
    TTFConfig config(font, _systemFontSize);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    // A name that can't be resolved falls back to the installed system font. _fontConfig then
    // records the file really used, while _systemFont keeps the requested name for a later
    // setSystemFontSize().
    if (!atlas && !FontFreeType::getSystemFontFile().empty()) {
        config.fontFilePath = FontFreeType::getSystemFontFile();
        atlas = FontAtlasCache::getFontAtlasTTF(&config);
    }
    if (!atlas) {
        log("Label: no font for \"%s\" and no system font installed", font.c_str());
        return;
    }
    _fontConfig = config;
    _currentLabelType = LabelType::STRING_TEXTURE;
    setFontAtlas(atlas);
}

void Label::setSystemFontSize(float fontSize) {
    _systemFontSize = fontSize;
    // The size is part of the atlas key, so a new size needs a new lookup by name. Labels of other
    // types just remember the value.
    if (_currentLabelType == LabelType::STRING_TEXTURE) setSystemFontName(_systemFont);
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return setCharMap(charMapFile, itemWidth, itemHeight, layoutFrom(startCharMap, 256));
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                       const std::string& layout) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, layout);
    if (!atlas) {
        log("Label: cannot use the char map \"%s\"", charMapFile.c_str());
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    return setCharMap(texture, itemWidth, itemHeight, layoutFrom(startCharMap, 256));
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, const std::string& layout) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, layout);
    if (!atlas) return false;
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _utf8Text && !_contentDirty) return;
    _utf8Text = text;
    // Decoded at once so that getStringLength() counts code points without a layout.
    _utf32Text = LabelLayout::decodeUTF8(text);
    _contentDirty = true;
}

int Label::getStringLength() {
    return static_cast<int>(_utf32Text.size());
}

int Label::getStringNumLines() {
    updateContent();
    return _layout.getLineCount();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setHorizontalAlignment(hAlignment);
    setVerticalAlignment(vAlignment);
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    if (hAlignment == _hAlignment) return;
    _hAlignment = hAlignment;
    _contentDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    if (vAlignment == _vAlignment) return;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

void Label::setMaxLineWidth(float maxLineWidth) {
    setDimensions(maxLineWidth, _labelDimensions.height);
}

void Label::setHeight(float height) {
    setDimensions(_labelDimensions.width, height);
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0 before the comparison, so (-5, 40) and (0, 40) are the same and the
    // second call does no work.
    Size d(width > 0 ? width : 0, height > 0 ? height : 0);
    if (d == _labelDimensions) return;
    _labelDimensions = d;
    _contentDirty = true;
}

void Label::setLineSpacing(float height) {
    _lineSpacing = height;
    _contentDirty = true;
}

float Label::getLineHeight() {
    return _fontAtlas ? _fontAtlas->getLineHeight() : 0.0f;
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = space;
    _contentDirty = true;
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
    // Glyph positions don't depend on colour, so existing quads are repainted in place; quads
    // built later read _textColor themselves.
    updateColor();
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // From now on setFontAtlas() leaves the blend function alone.
    _blendFuncDirty = true;
}

void Label::setAliasTexParameters() {
    // The atlas is shared, so this changes the filtering of the other labels that use it too.
    if (_fontAtlas) _fontAtlas->setAliasTexParameters();
}

void Label::setAntiAliasTexParameters() {
    if (_fontAtlas) _fontAtlas->setAntiAliasTexParameters();
}

Color4B Label::letterColor() const {
    // The glyph colour times the node's colour; premultiplied when the glyph textures are.
    unsigned a = static_cast<unsigned>(_textColor.a) * _displayedOpacity / 255;
    Color4B c(static_cast<GLubyte>(_textColor.r * _displayedColor.r / 255),
              static_cast<GLubyte>(_textColor.g * _displayedColor.g / 255),
              static_cast<GLubyte>(_textColor.b * _displayedColor.b / 255), static_cast<GLubyte>(a));
    Texture2D* t = _fontAtlas ? _fontAtlas->getTexture(0) : nullptr;
    // An opaque red of 200 at opacity 128 gives a = 128 and 200 * 128 / 255 = 100. Without an
    // atlas the colour is premultiplied as well, matching the default in setFontAtlas().
    if (!t || t->hasPremultipliedAlpha()) {
        c.r = static_cast<GLubyte>(c.r * a / 255);
        c.g = static_cast<GLubyte>(c.g * a / 255);
        c.b = static_cast<GLubyte>(c.b * a / 255);
    }
    return c;
}

void Label::updateColor() {
    Color4B c = letterColor();
    for (Batch* b : _batches) {
        for (auto& q : b->quads)
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
    }
}

void Label::updateContent() {
    if (!_contentDirty) return;
    // Cleared before the work, so a getter called during it returns at once instead of starting a
    // second layout.
    _contentDirty = false;
    _layout.layout(_fontAtlas, _utf32Text, _hAlignment, _vAlignment, _labelDimensions, _lineSpacing,
                   _additionalKerning);
    Node::setContentSize(_layout.getContentSize());
    updateQuads();
}

void Label::updateQuads() {
    // Batches are emptied rather than deleted: they and their storage are reused, and draw() skips
    // those that stay empty.
    for (Batch* b : _batches)
        b->quads.clear();
    if (!_fontAtlas) return;
    Color4B color = letterColor();
    for (const LaidOutLetter& l : _layout.getLetters()) {
        Texture2D* page = _fontAtlas->getTexture(l.page);
        if (!page) continue;
        Batch* batch = nullptr;
        for (Batch* b : _batches) {
            if (b->page == l.page) batch = b;
        }
        if (!batch) {
            // Held by pointer, so the address of batch->command stays valid when the vector grows.
            batch = new Batch();
            batch->page = l.page;
            _batches.push_back(batch);
        }
        float tw = static_cast<float>(page->getPixelsWide()), th = static_cast<float>(page->getPixelsHigh());
        // Pixels become 0..1 coordinates: on a 512 page, a glyph at U 128 and 64 wide runs from
        // 0.25 to 0.375.
        float u0 = l.texRect.getMinX() / tw, u1 = l.texRect.getMaxX() / tw;
        float v0 = l.texRect.getMinY() / th, v1 = l.texRect.getMaxY() / th;
        V3F_C4B_T2F_Quad q;
        q.bl.vertices = Vec3(l.quad.getMinX(), l.quad.getMinY(), 0);
        q.br.vertices = Vec3(l.quad.getMaxX(), l.quad.getMinY(), 0);
        q.tl.vertices = Vec3(l.quad.getMinX(), l.quad.getMaxY(), 0);
        q.tr.vertices = Vec3(l.quad.getMaxX(), l.quad.getMaxY(), 0);
        // Node y grows upwards but texture rows run from the top down, so the bottom corners take
        // the larger v1.
        q.bl.texCoords = Tex2F(u0, v1);
        q.br.texCoords = Tex2F(u1, v1);
        q.tl.texCoords = Tex2F(u0, v0);
        q.tr.texCoords = Tex2F(u1, v0);
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color;
        batch->quads.push_back(q);
    }
}

const std::vector<LaidOutLetter>& Label::getLetters() {
    updateContent();
    return _layout.getLetters();
}

const Size& Label::getContentSize() const {
    // A const getter still has to bring the layout up to date; labels are created with new as
    // non-const objects, so the cast is allowed.
    const_cast<Label*>(this)->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // The content size moves the anchor: lay out before the transform is computed.
    updateContent();
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_fontAtlas || !_glProgramState) return;
    for (Batch* b : _batches) {
        if (b->quads.empty()) continue;
        Texture2D* page = _fontAtlas->getTexture(b->page);
        // One command per page in use, since a command takes a single texture.
        b->command.init(_globalZOrder, page, _glProgramState, _blendFunc, b->quads.data(),
                        static_cast<ssize_t>(b->quads.size()), transform, flags);
        renderer->addCommand(&b->command);
    }
}

NS_CC_END
