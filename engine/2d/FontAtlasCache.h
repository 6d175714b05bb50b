// Glyph atlases shared by every label of the same font file and size (or char map).
#pragma once

#include <map>
#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

class FontAtlas;
class Texture2D;

enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;

    TTFConfig(const std::string& filePath = "", float size = 12.0f,
              const GlyphCollection& glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0,
              bool useItalics = false, bool useBold = false, bool useUnderline = false,
              bool useStrikethrough = false)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection),
          customGlyphs(customGlyphCollection), distanceFieldEnabled(useDistanceField), outlineSize(outline),
          italics(useItalics), bold(useBold), underline(useUnderline), strikethrough(useStrikethrough) {}
};

class FontAtlasCache {
public:
    // The atlas of a font file at a size (null when the font can't be read). Missing glyphs fall back to
    // the system font.
    static FontAtlas* getFontAtlasTTF(const TTFConfig* config);
    // The atlas of a char-map picture whose cells hold the characters of layout (UTF-8) in order.
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          const std::string& layout);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                          const std::string& layout);
    static void releaseFontAtlas(FontAtlas* atlas);
    static void purgeCachedData();
};

NS_CC_END
