// A TrueType/OpenType face (also a face of a .ttc collection) at one pixel size, read through the file
// utilities and rendered with FreeType into 8-bit coverage bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0;                    // left edge relative to the pen
    int bearingY = 0;                    // top edge above the baseline
    int advance = 0;                     // pen advance in pixels
    std::vector<unsigned char> coverage; // width*height bytes, rows top to bottom
};

class FontFreeType : public Ref {
public:
    // Null (with a message) when the file can't be read or isn't a font. Pixel sizes are clamped to 1..512.
    static FontFreeType* create(const std::string& fontFile, float fontSize);

    // The font file used when a named font can't be found (the system font), "" when none is installed.
    static const std::string& getSystemFontFile();
    static void setSystemFontFile(const std::string& path);
    // Finds the file of a font given by file name or family name: the name itself, then "fonts/" + name
    // (+ ".ttf"/".otf"/".ttc"). "" when none exists.
    static std::string resolveFontFile(const std::string& fontName);

    ~FontFreeType() override;

    int getFontSize() const { return _pixelSize; }
    // Distance between baselines, and the parts above and below the baseline (descender positive).
    int getLineHeight() const { return _lineHeight; }
    int getAscender() const { return _ascender; }
    int getDescender() const { return _descender; }
    bool hasGlyph(char32_t codepoint) const;
    // Renders one character; false when the face has no glyph for it.
    bool renderGlyph(char32_t codepoint, GlyphBitmap* out) const;
    int getHorizontalKerning(char32_t left, char32_t right) const;
    const std::string& getFontFile() const { return _fontFile; }
    const std::string& getFamilyName() const { return _familyName; }

private:
    FontFreeType() = default;
    bool init(const std::string& fontFile, float fontSize);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _fontFile;
    std::string _familyName;
    int _pixelSize = 0;
    int _lineHeight = 0;
    int _ascender = 0;
    int _descender = 0;
};

NS_CC_END
