#include "platform/FontFileCheck.h"

#include <cstdint>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

NS_CC_BEGIN

namespace {

uint32_t readU32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readU16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// The offset of the face's table directory: 0 for a single face, the collection's entry for a ".ttc".
bool directoryOffset(const unsigned char* bytes, size_t size, int faceIndex, uint64_t& offset,
                     std::string* why) {
    if (size < 12) return fail(why, "too short to be a font");
    if (std::memcmp(bytes, "ttcf", 4) != 0) {
        if (faceIndex != 0) return fail(why, "not a font collection");
        offset = 0;
        return true;
    }
    const uint32_t faces = readU32(bytes + 8);
    if (faceIndex < 0 || static_cast<uint32_t>(faceIndex) >= faces)
        return fail(why, "no such face in the collection");
    const uint64_t entry = 12 + 4 * static_cast<uint64_t>(faceIndex);
    if (entry + 4 > size) return fail(why, "the collection's face list is cut short");
    offset = readU32(bytes + entry);
    return true;
}

} // namespace

bool checkFontFileData(const unsigned char* bytes, size_t size, int faceIndex, std::string* why) {
    if (!bytes) return fail(why, "no data");
    uint64_t directory = 0;
    if (!directoryOffset(bytes, size, faceIndex, directory, why)) return false;
    if (directory + 12 > size) return fail(why, "the table directory lies outside the file");
    const uint32_t version = readU32(bytes + directory);
    if (version != 0x00010000u && std::memcmp(bytes + directory, "OTTO", 4) != 0 &&
        std::memcmp(bytes + directory, "true", 4) != 0) {
        return fail(why, "not a TrueType or OpenType font");
    }
    const uint16_t tables = readU16(bytes + directory + 4);
    if (directory + 12 + 16 * static_cast<uint64_t>(tables) > size)
        return fail(why, "the table directory is cut short");
    bool hasCmap = false;
    for (uint16_t i = 0; i < tables; ++i) {
        const unsigned char* record = bytes + directory + 12 + 16 * static_cast<size_t>(i);
        const uint64_t offset = readU32(record + 8);
        const uint64_t length = readU32(record + 12);
        if (offset + length > size) return fail(why, "a table lies outside the file (cut short?)");
        if (std::memcmp(record, "cmap", 4) == 0) hasCmap = true;
    }
    if (!hasCmap) return fail(why, "no character map");

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return fail(why, "FreeType could not start");
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size),
                                              static_cast<FT_Long>(faceIndex), &face);
    bool ok = error == 0 && face && FT_IS_SFNT(face) && face->num_glyphs > 0;
    if (ok && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) ok = false;
    // A glyph FreeType can load: the outline tables are more than a name in the directory.
    if (ok) {
        const FT_UInt glyph = FT_Get_Char_Index(face, '?') ? FT_Get_Char_Index(face, '?') : 0;
        ok = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? true : fail(why, "FreeType can't read it");
}

NS_CC_END
