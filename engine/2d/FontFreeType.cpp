/*
 * Opens font files as FreeType faces at a fixed pixel size and turns characters into 8-bit
 * coverage bitmaps. create() runs init(), which takes the file's bytes from a shared cache, opens
 * the face, sets its size and derives the line metrics; the glyph and kerning methods then work on
 * that face. One FreeType library serves all faces, and a mutex covers its start, the file cache
 * and the opening and closing of faces.
 */
#include "2d/FontFreeType.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/Data.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

NS_CC_BEGIN

namespace {
std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}

FT_Library library() {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
}

// File contents stay loaded while a face uses them; faces of one file share them.
std::map<std::string, std::weak_ptr<Data>>& fileCache() {
    static std::map<std::string, std::weak_ptr<Data>> cache;
    return cache;
}

std::string& systemFontFile() {
    static std::string path;
    static bool searched = false;
    if (!searched) {
        // Set before looking, so the search runs once even when it finds nothing; a path written
        // by setSystemFontFile() therefore isn't overwritten later.
        searched = true;
        static const char* const candidates[] = {
            "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf",
            "/usr/share/fonts/opentype/mplus/Mplus1Code-Regular.otf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        };
        for (const char* c : candidates) {
            if (FileUtils::getInstance()->isFileExist(c)) {
                path = c;
                break;
            }
        }
    }
    return path;
}

int ceilPixels(FT_Pos v) {
    // FreeType's 26.6 values hold 64 units per pixel: 64 gives 1 and 65 gives 2.
    return static_cast<int>((v + 63) >> 6);
}
} // namespace

struct FontFreeType::Impl {
    // FreeType reads from these bytes without copying them, so they must outlive the face.
    std::shared_ptr<Data> data;
    FT_Face face = nullptr;
};

const std::string& FontFreeType::getSystemFontFile() {
    return systemFontFile();
}

void FontFreeType::setSystemFontFile(const std::string& path) {
    systemFontFile() = path;
}

std::string FontFreeType::resolveFontFile(const std::string& fontName) {
    if (fontName.empty()) return "";
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(fontName);
    if (!full.empty()) return full;
    for (const char* ext : {"", ".ttf", ".otf", ".ttc"}) {
        full = fu->fullPathForFilename("fonts/" + fontName + ext);
        if (!full.empty()) return full;
    }
    return "";
}

FontFreeType* FontFreeType::create(const std::string& fontFile, float fontSize) {
    auto* font = new FontFreeType();
    if (font->init(fontFile, fontSize)) {
        font->autorelease();
        return font;
    }
    delete font;
    return nullptr;
}

bool FontFreeType::init(const std::string& fontFile, float fontSize) {
    _impl.reset(new Impl());
    _fontFile = fontFile;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (full.empty()) {
        log("Font: \"%s\" not found", fontFile.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(libraryMutex());
    if (!library()) {
        log("Font: FreeType could not start");
        return false;
    }
    auto& cache = fileCache();
    std::shared_ptr<Data> data = cache[full].lock();
    if (!data) {
        data = std::make_shared<Data>(FileUtils::getInstance()->getDataFromFile(full));
        if (data->isNull()) {
            log("Font: cannot read \"%s\"", full.c_str());
            return false;
        }
        cache[full] = data;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library(), data->getBytes(), static_cast<FT_Long>(data->getSize()), 0, &face) !=
        0) {
        log("Font: \"%s\" is not a font FreeType can read", full.c_str());
        return false;
    }
    // Fonts without a Unicode map, such as symbol fonts, use their first map instead.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0) {
        FT_Set_Charmap(face, face->charmaps[0]);
    }
    _pixelSize = static_cast<int>(std::lround(fontSize));
    // A size of 0.4 rounds to 0 and is raised to 1.
    _pixelSize = std::max(1, std::min(512, _pixelSize));
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(_pixelSize)) != 0) {
        // _impl doesn't own the face yet, so the destructor wouldn't close it.
        FT_Done_Face(face);
        log("Font: \"%s\" has no size %d", full.c_str(), _pixelSize);
        return false;
    }
    _impl->data = data;
    _impl->face = face;
    _familyName = face->family_name ? face->family_name : "";
    _ascender = ceilPixels(face->size->metrics.ascender);
    // FreeType gives the descender as a negative number. Both parts round up so that a line is
    // tall enough: an ascender of 832 units and a descender of -200 give 13 + 4 = 17 pixels.
    _descender = ceilPixels(-face->size->metrics.descender);
    _lineHeight = _ascender + _descender;
    return true;
}

FontFreeType::~FontFreeType() {
    if (_impl && _impl->face) {
        std::lock_guard<std::mutex> lock(libraryMutex());
        // The bytes in _impl are let go after this body ends, so the face is closed while they
        // still exist.
        FT_Done_Face(_impl->face);
    }
}

bool FontFreeType::hasGlyph(char32_t codepoint) const {
    return _impl && _impl->face && FT_Get_Char_Index(_impl->face, codepoint) != 0;
}

bool FontFreeType::renderGlyph(char32_t codepoint, GlyphBitmap* out) const {
    if (!_impl || !_impl->face || !out) return false;
    FT_Face face = _impl->face;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // Index 0 is the face's missing-glyph box; refusing it lets the atlas try its fallback font.
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out->width = static_cast<int>(bm.width);
    out->height = static_cast<int>(bm.rows);
    out->bearingX = slot->bitmap_left;
    out->bearingY = slot->bitmap_top;
    out->advance = static_cast<int>(slot->advance.x >> 6);
    // The slot is overwritten by the next load on this face, so the pixels are copied out. A space
    // gives an empty vector and still succeeds with its advance.
    out->coverage.assign(static_cast<size_t>(out->width) * out->height, 0);
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
        for (int y = 0; y < out->height; ++y) {
            // The pitch can be negative or wider than the row, hence the signed step.
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::copy(row, row + out->width, &out->coverage[static_cast<size_t>(y) * out->width]);
        }
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.buffer) {
        for (int y = 0; y < out->height; ++y) {
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < out->width; ++x) {
                // One bit per pixel, highest bit first: x = 10 reads mask 0x20 of byte 1.
                out->coverage[static_cast<size_t>(y) * out->width + x] =
                    (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            }
        }
    }
    return true;
}

int FontFreeType::getHorizontalKerning(char32_t left, char32_t right) const {
    if (!_impl || !_impl->face || !FT_HAS_KERNING(_impl->face)) return 0;
    FT_Face face = _impl->face;
    FT_Vector k;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &k) != 0) {
        return 0;
    }
    // Default kerning is already fitted to whole pixels, in 26.6 units: -64 becomes -1.
    return static_cast<int>(k.x >> 6);
}

NS_CC_END
