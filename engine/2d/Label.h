// Text drawn from a glyph atlas: TrueType/OpenType fonts through FreeType (a named system font falls back
// to the installed default), or a char map whose picture holds the letters in cells. The layout follows
// the alignment, the dimensions and the line breaks; the content size is the text's.
#pragma once

#include <string>
#include <vector>

#include "2d/FontAtlasCache.h"
#include "2d/LabelLayout.h"
#include "2d/Node.h"
#include "base/Types.h"
#include "renderer/QuadCommand.h"

NS_CC_BEGIN

class FontAtlas;
class Texture2D;

class Label : public Node {
public:
    enum class LabelType { TTF, BMFONT, CHARMAP, STRING_TEXTURE };

    static Label* create();
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // A font known by name (or file); when it can't be found, the installed system font is used.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Cells of itemWidth x itemHeight holding the characters from startCharMap on.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    // Cells holding the characters of layout (UTF-8), in order.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    const std::string& layout);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                    const std::string& layout);

    bool init() override;
    virtual bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                             TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& layout);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, const std::string& layout);
    virtual void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _utf8Text; }
    int getStringLength();
    int getStringNumLines();

    void setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Wraps lines longer than the width; 0 for no wrapping.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _labelDimensions.width; }
    void setWidth(float width) { setMaxLineWidth(width); }
    void setHeight(float height);
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    float getLineHeight();
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    // The colour of the glyphs (multiplied with the node's colour and opacity).
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    LabelType getLabelType() const { return _currentLabelType; }
    // Nearest (no smoothing) or linear filtering of the glyph textures.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The laid-out letters (updates the layout first).
    const std::vector<LaidOutLetter>& getLetters();

protected:
    Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    void setFontAtlas(FontAtlas* atlas);
    void updateContent();
    void updateQuads();
    void updateColor() override;
    Color4B letterColor() const;

    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    FontAtlas* _fontAtlas = nullptr;
    TTFConfig _fontConfig;
    std::string _systemFont;
    float _systemFontSize = 12.0f;
    std::string _utf8Text;
    std::u32string _utf32Text;
    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    Size _labelDimensions;
    float _lineSpacing = 0.0f;
    float _additionalKerning = 0.0f;
    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendFuncDirty = false;
    bool _contentDirty = true;
    LabelLayout _layout;

    struct Batch {
        int page = 0;
        std::vector<V3F_C4B_T2F_Quad> quads;
        QuadCommand command;
    };
    std::vector<Batch*> _batches;
};

NS_CC_END
