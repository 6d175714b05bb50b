#include "platform/FontFileCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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
    const uint32_t version = readU32(bytes + 4);
    if (version != 0x00010000u && version != 0x00020000u)
        return fail(why, "the collection's version is unknown");
    const uint32_t faces = readU32(bytes + 8);
    if (faceIndex < 0 || faces > 0x7fffffffu || static_cast<uint32_t>(faceIndex) >= faces)
        return fail(why, "no such face in the collection");
    const uint64_t entry = 12 + 4 * static_cast<uint64_t>(faceIndex);
    if (entry + 4 > size) return fail(why, "the collection's face list is cut short");
    offset = readU32(bytes + entry);
    return true;
}

// The bytes of one table of the face, located through its directory.
struct Table {
    const unsigned char* bytes = nullptr;
    uint32_t size = 0;
    bool found() const { return bytes != nullptr; }
    bool has(uint64_t offset, uint64_t length) const { return offset + length <= size; }
    uint16_t u16(uint64_t offset) const { return readU16(bytes + offset); }
    uint32_t u32(uint64_t offset) const { return readU32(bytes + offset); }
};

// The compact (CFF) outlines of an OpenType face as the menu atlas's rasteriser reads them. It reads them as
// if they ran on for 512 MB past the table's start and stops the program on an INDEX whose offsets it can't
// read, on a DICT number it can't read, on a glyph or font dict beyond its INDEX and on a hint mask that runs
// past its charstring. So every INDEX, DICT, charstring and subroutine it can be led to must lie inside the
// table and read as it reads them. It runs each glyph's charstring with no bound on the steps: a charstring
// whose subroutines call each other many times over takes it for ever, so each glyph and the whole face get
// a bound on the steps. And it keeps the points of an outline in 16 bits but sizes the glyph's picture from
// the points before they are cut to 16 bits: every point must fit.
class CompactOutlineCheck {
public:
    CompactOutlineCheck(const Table& cff, std::string* why) : _cff(cff), _why(why) {}

    // Reads what the rasteriser reads when it opens the face; outlines is then the number of glyphs that
    // have a charstring.
    bool open(uint32_t& outlines) {
        if (_cff.size >= kReadSpan) return fail(_why, "the compact outlines are too large");
        if (!_cff.has(0, 4)) return cutShort();
        Index names, topDicts, strings;
        Span top;
        if (!readIndex(_cff.bytes[2], names) || !readIndex(names.end, topDicts) || !item(topDicts, 0, top) ||
            !readIndex(topDicts.end, strings) || !readIndex(strings.end, _globalSubrs))
            return false;
        uint32_t charstrings = 0, type = 2, fontDicts = 0, fontDictSelect = 0;
        if (!dictInts(top, kCharStrings, 1, &charstrings) || !dictInts(top, kCharstringType, 1, &type) ||
            !dictInts(top, kFdArray, 1, &fontDicts) || !dictInts(top, kFdSelect, 1, &fontDictSelect) ||
            !privateSubrs(top, _localSubrs))
            return false;
        if (type != 2) return fail(_why, "the compact outlines are of a kind the atlas can't draw");
        if (charstrings == 0) return fail(_why, "the compact outlines have no charstrings");
        if (!readIndex(charstrings, _charstrings)) return false;
        outlines = _charstrings.count;
        if (fontDicts != 0) {
            // A font of many dictionaries: each glyph takes its local subroutines from the one it selects.
            if (fontDictSelect == 0) return fail(_why, "the compact outlines' glyphs select no font dict");
            if (!readIndex(fontDicts, _fontDicts) || !readFontDictSelect(fontDictSelect, outlines))
                return false;
            _fontDictSubrs.assign(_fontDicts.count, Index{});
            _fontDictRead.assign(_fontDicts.count, false);
        }
        return true;
    }

    // Runs the charstring of each glyph the character map reaches (the atlas draws no other); cost[glyph]
    // is then what drawing it once costs the rasteriser, in vertices: the vertices it builds and a
    // quarter of its steps (the atlas runs a charstring some four times for each character it draws, and a
    // vertex takes it about as long to draw as four steps).
    bool checkGlyphs(const std::vector<bool>& reached, std::vector<uint64_t>& cost) {
        uint64_t budget = std::max<uint64_t>(kMinFaceSteps, kStepsPerByte * uint64_t(_cff.size));
        cost.assign(reached.size(), 0);
        for (uint32_t glyph = 0; glyph < reached.size(); ++glyph) {
            if (!reached[glyph]) continue;
            uint32_t steps = 0;
            _vertices = 0;
            if (!runCharstring(glyph, budget, steps)) return false;
            cost[glyph] = _vertices + steps / 4;
        }
        return true;
    }

private:
    // Where the rasteriser's reading stops at the latest: its start plus 512 MB.
    static constexpr uint64_t kReadSpan = 512u * 1024 * 1024;
    // The bounds on the charstrings' steps: a glyph of the sound fonts on a Debian desktop takes up to some
    // 2,400 steps, a whole face less than two steps a byte of its compact outlines.
    static constexpr uint32_t kMaxGlyphSteps = 1 << 16;
    static constexpr uint64_t kMinFaceSteps = 1 << 22;
    static constexpr uint64_t kStepsPerByte = 16;
    static constexpr int kMaxSubrNesting = 10;
    static constexpr int kStackSize = 48;
    static constexpr uint32_t kCharStrings = 17, kPrivate = 18, kSubrs = 19;
    static constexpr uint32_t kCharstringType = 0x100 | 6, kFdArray = 0x100 | 36, kFdSelect = 0x100 | 37;

    // Bytes begin..end of the table.
    struct Span {
        uint64_t begin = 0;
        uint64_t end = 0;
    };

    // An INDEX: a count, the size of its offsets, count + 1 offsets, then the items the offsets lead to.
    struct Index {
        uint64_t at = 0;
        uint32_t count = 0;
        uint32_t offSize = 0;
        uint64_t end = 0;
        uint32_t last = 0; // the last offset: where the items end
    };

    bool cutShort() { return fail(_why, "the compact outlines are cut short"); }

    uint32_t offset(const Index& index, uint32_t i) const {
        uint32_t value = 0;
        for (uint64_t at = index.at + 3 + uint64_t(i) * index.offSize, end = at + index.offSize; at < end;
             ++at)
            value = (value << 8) | _cff.bytes[at];
        return value;
    }

    bool readIndex(uint64_t at, Index& index) {
        index = Index{at, 0, 0, at + 2, 0};
        if (!_cff.has(at, 2)) return cutShort();
        index.count = _cff.u16(at);
        if (index.count == 0) return true;
        if (!_cff.has(at + 2, 1)) return cutShort();
        index.offSize = _cff.bytes[at + 2];
        if (index.offSize < 1 || index.offSize > 4)
            return fail(_why, "an INDEX of the compact outlines has offsets of a size the atlas can't read");
        if (!_cff.has(at + 3, uint64_t(index.count + 1) * index.offSize)) return cutShort();
        index.last = offset(index, index.count);
        if (index.last == 0) return badOffsets();
        index.end = at + 2 + uint64_t(index.count + 1) * index.offSize + index.last;
        return index.end <= _cff.size || cutShort();
    }

    bool badOffsets() { return fail(_why, "an INDEX of the compact outlines has offsets out of order"); }

    bool item(const Index& index, uint32_t i, Span& span) {
        if (i >= index.count) return fail(_why, "the compact outlines name an item their INDEX lacks");
        const uint32_t begin = offset(index, i), end = offset(index, i + 1);
        if (begin == 0 || begin > end || end > index.last) return badOffsets();
        const uint64_t base = index.at + 2 + uint64_t(index.count + 1) * index.offSize;
        span = Span{base + begin, base + end};
        return true;
    }

    // A DICT number as the rasteriser reads it: a byte past the DICT reads as 0.
    bool dictNumber(const Span& dict, uint64_t& at, uint32_t& value) {
        const auto next = [&]() -> uint32_t { return at < dict.end ? _cff.bytes[at++] : 0; };
        const uint32_t b0 = next();
        if (b0 >= 32 && b0 <= 246)
            value = b0 - 139;
        else if (b0 >= 247 && b0 <= 250)
            value = (b0 - 247) * 256 + next() + 108;
        else if (b0 >= 251 && b0 <= 254)
            value = 0u - ((b0 - 251) * 256 + next() + 108);
        else if (b0 == 28 || b0 == 29)
            for (int i = 0, n = b0 == 28 ? 2 : 4; i < n; ++i)
                value = (i ? value << 8 : 0) | next();
        else
            return fail(_why, "a DICT of the compact outlines holds a number the atlas can't read");
        return true;
    }

    // The first count numbers before the first operator key, as the rasteriser finds them: it reads every
    // operand on its way, so the whole DICT must read when the key isn't there. Numbers it doesn't find keep
    // their values.
    bool dictInts(const Span& dict, uint32_t key, int count, uint32_t* out) {
        uint64_t at = dict.begin;
        while (at < dict.end) {
            const uint64_t operands = at;
            while (at < dict.end && _cff.bytes[at] >= 28) {
                if (_cff.bytes[at] == 30) { // a real number: nibbles up to one of 15
                    for (++at; at < dict.end;) {
                        const uint8_t nibbles = _cff.bytes[at++];
                        if ((nibbles & 0xf) == 0xf || (nibbles >> 4) == 0xf) break;
                    }
                } else {
                    uint32_t skipped = 0;
                    if (!dictNumber(dict, at, skipped)) return false;
                }
            }
            const Span found{operands, at};
            uint32_t op = at < dict.end ? _cff.bytes[at++] : 0;
            if (op == 12) op = 0x100 | (at < dict.end ? _cff.bytes[at++] : 0);
            if (op != key) continue;
            uint64_t number = found.begin;
            for (int i = 0; i < count && number < found.end; ++i)
                if (!dictNumber(found, number, out[i])) return false;
            return true;
        }
        return true;
    }

    // The local subroutines of a DICT's private DICT: none when it has none.
    bool privateSubrs(const Span& dict, Index& subrs) {
        subrs = Index{};
        uint32_t place[2] = {0, 0}; // size, offset
        if (!dictInts(dict, kPrivate, 2, place)) return false;
        if (place[0] == 0 || place[1] == 0) return true;
        if (!_cff.has(place[1], place[0]))
            return fail(_why, "a private DICT lies outside the compact outlines");
        uint32_t at = 0;
        if (!dictInts(Span{place[1], uint64_t(place[1]) + place[0]}, kSubrs, 1, &at)) return false;
        return at == 0 || readIndex(uint64_t(place[1]) + at, subrs);
    }

    // The font dict of each glyph, in one of the two forms the rasteriser reads; -1 for none.
    bool readFontDictSelect(uint32_t at, uint32_t glyphs) {
        _fontDictOf.assign(glyphs, -1);
        if (!_cff.has(at, 1)) return cutShort();
        const uint8_t format = _cff.bytes[at];
        if (format == 0) {
            if (!_cff.has(uint64_t(at) + 1, glyphs)) return cutShort();
            for (uint32_t glyph = 0; glyph < glyphs; ++glyph)
                _fontDictOf[glyph] = _cff.bytes[at + 1 + glyph];
        } else if (format == 3) {
            if (!_cff.has(uint64_t(at) + 1, 4)) return cutShort();
            const uint32_t ranges = _cff.u16(uint64_t(at) + 1);
            if (!_cff.has(uint64_t(at) + 5, 3 * uint64_t(ranges))) return cutShort();
            // The first range a glyph lies in counts; ranges in order hold each glyph once.
            uint32_t first = _cff.u16(uint64_t(at) + 3);
            for (uint32_t range = 0; range < ranges; ++range) {
                const uint64_t record = uint64_t(at) + 5 + 3 * uint64_t(range);
                const uint32_t end = _cff.u16(record + 1);
                if (end < first) return fail(_why, "the glyphs' font dicts are out of order");
                for (uint32_t glyph = first; glyph < std::min(end, glyphs); ++glyph)
                    _fontDictOf[glyph] = _cff.bytes[record];
                first = end;
            }
        }
        return true;
    }

    // The local subroutines of a glyph in a font of many dictionaries.
    bool fontDictSubrs(uint32_t glyph, const Index*& subrs) {
        const int dict = _fontDictOf[glyph];
        if (dict < 0 || uint32_t(dict) >= _fontDicts.count)
            return fail(_why, "a glyph of the compact outlines selects a font dict they lack");
        if (!_fontDictRead[dict]) {
            Span span;
            if (!item(_fontDicts, uint32_t(dict), span) || !privateSubrs(span, _fontDictSubrs[dict]))
                return false;
            _fontDictRead[dict] = true;
        }
        subrs = &_fontDictSubrs[dict];
        return true;
    }

    // Subroutine n of an INDEX, numbered from minus its bias; found is false when there is none.
    bool subroutine(const Index& subrs, int n, Span& span, bool& found) {
        const int count = int(subrs.count);
        n += count >= 33900 ? 32768 : count >= 1240 ? 1131 : 107;
        found = n >= 0 && n < count;
        return !found || item(subrs, uint32_t(n), span);
    }

    // The rasteriser's pen, which keeps each point it draws in 16 bits.
    struct Pen {
        float x = 0, y = 0, firstX = 0, firstY = 0;
    };

    bool point(float x, float y) {
        const auto fits = [](float v) { return v > -32769.0f && v < 32768.0f; };
        return (fits(x) && fits(y)) ||
               fail(_why, "a glyph's outline reaches beyond the coordinates the atlas keeps");
    }

    // The vertices the rasteriser builds for the glyph: one a point, and a line back to the start of each
    // shape it closes.
    uint64_t _vertices = 0;

    void closeShape(const Pen& pen) {
        if (pen.firstX != pen.x || pen.firstY != pen.y) ++_vertices;
    }

    bool moveTo(Pen& pen, float dx, float dy) {
        closeShape(pen);
        ++_vertices;
        pen.firstX = pen.x = pen.x + dx;
        pen.firstY = pen.y = pen.y + dy;
        return point(pen.x, pen.y);
    }

    bool lineTo(Pen& pen, float dx, float dy) {
        ++_vertices;
        pen.x += dx;
        pen.y += dy;
        return point(pen.x, pen.y);
    }

    bool curveTo(Pen& pen, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
        ++_vertices;
        const float cx1 = pen.x + dx1, cy1 = pen.y + dy1;
        const float cx2 = cx1 + dx2, cy2 = cy1 + dy2;
        pen.x = cx2 + dx3;
        pen.y = cy2 + dy3;
        return point(pen.x, pen.y) && point(cx1, cy1) && point(cx2, cy2);
    }

    // Runs a glyph's charstring as the rasteriser does. Where the rasteriser gives up on the glyph (a stack
    // too short or too deep, an operator it doesn't know, no end) it draws nothing of it, which does no harm.
    bool runCharstring(uint32_t glyph, uint64_t& faceBudget, uint32_t& steps) {
        Span code;
        if (!item(_charstrings, glyph, code)) return false;
        uint64_t at = code.begin;
        struct Return {
            Span code;
            uint64_t at;
        } returns[kMaxSubrNesting];
        int nesting = 0, sp = 0;
        float s[kStackSize];
        bool inHeader = true, localChosen = false;
        uint32_t maskBits = 0;
        const Index* local = &_localSubrs;
        Pen pen;
        const auto next = [&]() -> uint32_t { return at < code.end ? _cff.bytes[at++] : 0; };
        while (at < code.end) {
            if (++steps > kMaxGlyphSteps || faceBudget-- == 0)
                return fail(_why, "a glyph's outline takes too many steps to draw");
            int i = 0;
            bool clearStack = true;
            const uint32_t b0 = next();
            switch (b0) {
            case 0x13: // hintmask
            case 0x14: // cntrmask
                if (inHeader) maskBits += sp / 2;
                inHeader = false;
                if ((maskBits + 7) / 8 > code.end - at)
                    return fail(_why, "a glyph's hint mask runs past its end");
                at += (maskBits + 7) / 8;
                break;
            case 0x01: // hstem
            case 0x03: // vstem
            case 0x12: // hstemhm
            case 0x17: // vstemhm
                maskBits += sp / 2;
                break;
            case 0x15: // rmoveto
                inHeader = false;
                if (sp < 2) return true;
                if (!moveTo(pen, s[sp - 2], s[sp - 1])) return false;
                break;
            case 0x04: // vmoveto
                inHeader = false;
                if (sp < 1) return true;
                if (!moveTo(pen, 0, s[sp - 1])) return false;
                break;
            case 0x16: // hmoveto
                inHeader = false;
                if (sp < 1) return true;
                if (!moveTo(pen, s[sp - 1], 0)) return false;
                break;
            case 0x05: // rlineto
                if (sp < 2) return true;
                for (; i + 1 < sp; i += 2)
                    if (!lineTo(pen, s[i], s[i + 1])) return false;
                break;
            case 0x06: // hlineto, then alternating
            case 0x07: // vlineto, then alternating
                if (sp < 1) return true;
                for (bool horizontal = b0 == 0x06; i < sp; ++i, horizontal = !horizontal)
                    if (!(horizontal ? lineTo(pen, s[i], 0) : lineTo(pen, 0, s[i]))) return false;
                break;
            case 0x1e: // vhcurveto, then alternating
            case 0x1f: // hvcurveto, then alternating
                if (sp < 4) return true;
                for (bool vertical = b0 == 0x1e; i + 3 < sp; i += 4, vertical = !vertical) {
                    const float last = sp - i == 5 ? s[i + 4] : 0.0f;
                    if (!(vertical ? curveTo(pen, 0, s[i], s[i + 1], s[i + 2], s[i + 3], last)
                                   : curveTo(pen, s[i], 0, s[i + 1], s[i + 2], last, s[i + 3])))
                        return false;
                }
                break;
            case 0x08: // rrcurveto
                if (sp < 6) return true;
                for (; i + 5 < sp; i += 6)
                    if (!curveTo(pen, s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5])) return false;
                break;
            case 0x18: // rcurveline
                if (sp < 8) return true;
                for (; i + 5 < sp - 2; i += 6)
                    if (!curveTo(pen, s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5])) return false;
                if (i + 1 >= sp) return true;
                if (!lineTo(pen, s[i], s[i + 1])) return false;
                break;
            case 0x19: // rlinecurve
                if (sp < 8) return true;
                for (; i + 1 < sp - 6; i += 2)
                    if (!lineTo(pen, s[i], s[i + 1])) return false;
                if (i + 5 >= sp) return true;
                if (!curveTo(pen, s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5])) return false;
                break;
            case 0x1a:   // vvcurveto
            case 0x1b: { // hhcurveto
                if (sp < 4) return true;
                float f = 0;
                if (sp & 1) f = s[i++];
                for (; i + 3 < sp; i += 4, f = 0)
                    if (!(b0 == 0x1b ? curveTo(pen, s[i], f, s[i + 1], s[i + 2], s[i + 3], 0)
                                     : curveTo(pen, f, s[i], s[i + 1], s[i + 2], 0, s[i + 3])))
                        return false;
                break;
            }
            case 0x0a: // callsubr
                if (!localChosen) {
                    if (!_fontDictOf.empty() && !fontDictSubrs(glyph, local)) return false;
                    localChosen = true;
                }
                [[fallthrough]];
            case 0x1d: { // callgsubr
                if (sp < 1) return true;
                const int n = static_cast<int>(s[--sp]);
                if (nesting >= kMaxSubrNesting) return true;
                returns[nesting++] = Return{code, at};
                bool found = false;
                if (!subroutine(b0 == 0x0a ? *local : _globalSubrs, n, code, found)) return false;
                if (!found || code.begin == code.end) return true;
                at = code.begin;
                clearStack = false;
                break;
            }
            case 0x0b: // return
                if (nesting <= 0) return true;
                --nesting;
                code = returns[nesting].code;
                at = returns[nesting].at;
                clearStack = false;
                break;
            case 0x0e: // endchar
                closeShape(pen);
                return true;
            case 0x0c: { // two-byte operators: the flexes
                const uint32_t b1 = next();
                if (b1 == 0x22) { // hflex
                    if (sp < 7) return true;
                    if (!curveTo(pen, s[0], 0, s[1], s[2], s[3], 0) ||
                        !curveTo(pen, s[4], 0, s[5], -s[2], s[6], 0))
                        return false;
                } else if (b1 == 0x23) { // flex
                    if (sp < 13) return true;
                    if (!curveTo(pen, s[0], s[1], s[2], s[3], s[4], s[5]) ||
                        !curveTo(pen, s[6], s[7], s[8], s[9], s[10], s[11]))
                        return false;
                } else if (b1 == 0x24) { // hflex1
                    if (sp < 9) return true;
                    if (!curveTo(pen, s[0], s[1], s[2], s[3], s[4], 0) ||
                        !curveTo(pen, s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7])))
                        return false;
                } else if (b1 == 0x25) { // flex1
                    if (sp < 11) return true;
                    const float dx = s[0] + s[2] + s[4] + s[6] + s[8];
                    const float dy = s[1] + s[3] + s[5] + s[7] + s[9];
                    const bool wide = std::fabs(dx) > std::fabs(dy);
                    if (!curveTo(pen, s[0], s[1], s[2], s[3], s[4], s[5]) ||
                        !curveTo(pen, s[6], s[7], s[8], s[9], wide ? s[10] : -dx, wide ? -dy : s[10]))
                        return false;
                } else {
                    return true;
                }
                break;
            }
            default: { // a number
                if (b0 != 255 && b0 != 28 && b0 < 32) return true;
                float value = 0;
                if (b0 == 255) {
                    uint32_t fixed = 0;
                    for (int k = 0; k < 4; ++k)
                        fixed = (fixed << 8) | next();
                    value = static_cast<float>(static_cast<int32_t>(fixed)) / 0x10000;
                } else {
                    uint32_t number = 0;
                    if (b0 == 28) {
                        number = next() << 8;
                        number |= next();
                    } else if (b0 <= 246) {
                        number = b0 - 139;
                    } else if (b0 <= 250) {
                        number = (b0 - 247) * 256 + next() + 108;
                    } else {
                        number = 0u - ((b0 - 251) * 256 + next() + 108);
                    }
                    value = static_cast<float>(static_cast<int16_t>(number & 0xffff));
                }
                if (sp >= kStackSize) return true;
                s[sp++] = value;
                clearStack = false;
                break;
            }
            }
            if (clearStack) sp = 0;
        }
        return true;
    }

    const Table& _cff;
    std::string* _why;
    Index _globalSubrs, _localSubrs, _charstrings, _fontDicts;
    std::vector<int> _fontDictOf;
    std::vector<Index> _fontDictSubrs;
    std::vector<bool> _fontDictRead;
};

// The tables of a TrueType face as the menu atlas's rasteriser reads them. It follows the character map,
// the glyph locations, the outlines and the metrics wherever their fields point, without bounds: each
// place it can be led to must lie inside the table, and every box it sizes a glyph's picture from must
// have a positive size.
class OutlineCheck {
public:
    OutlineCheck(const unsigned char* bytes, size_t size, uint64_t directory, std::string* why)
        : _why(why), _fileEnd(bytes + size) {
        const uint16_t tables = readU16(bytes + directory + 4);
        // The first record with a tag counts, as for the rasteriser.
        for (uint16_t i = tables; i-- > 0;) {
            const unsigned char* record = bytes + directory + 12 + 16 * static_cast<size_t>(i);
            // A table at offset 0 is no table for the rasteriser.
            const uint32_t offset = readU32(record + 8);
            Table table{offset ? bytes + offset : nullptr, offset ? readU32(record + 12) : 0};
            const char* tag = reinterpret_cast<const char*>(record);
            if (std::memcmp(tag, "head", 4) == 0)
                _head = table;
            else if (std::memcmp(tag, "hhea", 4) == 0)
                _hhea = table;
            else if (std::memcmp(tag, "hmtx", 4) == 0)
                _hmtx = table;
            else if (std::memcmp(tag, "maxp", 4) == 0)
                _maxp = table;
            else if (std::memcmp(tag, "cmap", 4) == 0)
                _cmap = table;
            else if (std::memcmp(tag, "loca", 4) == 0)
                _loca = table;
            else if (std::memcmp(tag, "glyf", 4) == 0)
                _glyf = table;
            else if (std::memcmp(tag, "CFF ", 4) == 0)
                _cff = table;
        }
    }

    bool run() {
        if (!_head.has(0, 54) || !_hhea.has(0, 36) || !_maxp.has(0, 6) || !_hmtx.found())
            return fail(_why, "a header or metrics table is missing or cut short");
        _glyphs = _maxp.u16(4);
        // The atlas scales by the height from descent to ascent.
        if (static_cast<int16_t>(_hhea.u16(4)) <= static_cast<int16_t>(_hhea.u16(6)))
            return fail(_why, "the ascent is not above the descent");
        const uint32_t longMetrics = _hhea.u16(34);
        if (longMetrics == 0) return fail(_why, "no horizontal metrics");
        if (!_hmtx.has(0, 4 * uint64_t(longMetrics) +
                              (_glyphs > longMetrics ? 2 * uint64_t(_glyphs - longMetrics) : 0)))
            return fail(_why, "the horizontal metrics are cut short");
        // Outlines in "glyf" come first for the rasteriser; without them it reads the compact outlines, and
        // only glyphs that have one there can be named by the character map.
        CompactOutlineCheck compact(_cff, _why);
        if (!_glyf.found()) {
            if (!_cff.found()) return fail(_why, "no outlines the atlas can draw");
            uint32_t outlines = 0;
            if (!compact.open(outlines)) return false;
            _glyphs = std::min(_glyphs, outlines);
        }
        _reached.assign(size_t(_glyphs) + 1, 0);
        if (!checkCharacterMap()) return false;
        if (_glyf.found()) {
            if (!checkGlyphs()) return false;
        } else {
            std::vector<bool> reached(_glyphs);
            int64_t characters = 0;
            for (uint32_t glyph = 0; glyph < _glyphs; ++glyph)
                reached[glyph] = (characters += _reached[glyph]) > 0;
            std::vector<uint64_t> cost;
            if (!compact.checkGlyphs(reached, cost)) return false;
            _drawn.assign(_glyphs, Drawn{});
            for (uint32_t glyph = 0; glyph < _glyphs; ++glyph)
                _drawn[glyph].copied = cost[glyph];
        }
        // The atlas draws every character it is given with its glyph: the second walk of the character map
        // adds up what drawing all of them costs.
        _drawing.assign(size_t(_glyphs) + 1, 0);
        for (uint32_t glyph = 0; glyph < _glyphs; ++glyph)
            _drawing[glyph + 1] = _drawing[glyph] + _drawn[glyph].copied;
        _costing = true;
        if (!checkCharacterMap()) return false;
        return _cost <= (_glyf.found() ? kMaxDrawingCost : kMaxCompactDrawingCost) ||
               fail(_why, "drawing its characters would keep the rasteriser too long");
    }

private:
    bool checkCharacterMap() {
        if (!_cmap.has(0, 4) || !_cmap.has(4, 8 * uint64_t(_cmap.u16(2))))
            return fail(_why, "the character map's directory is cut short");
        // The last Unicode subtable counts.
        uint64_t subtable = 0;
        bool chosen = false;
        for (uint16_t i = 0; i < _cmap.u16(2); ++i) {
            const uint64_t record = 4 + 8 * uint64_t(i);
            const uint16_t platform = _cmap.u16(record), encoding = _cmap.u16(record + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                subtable = _cmap.u32(record + 4);
                chosen = true;
            }
        }
        if (!chosen) return fail(_why, "no Unicode character map");
        if (!_cmap.has(subtable, 4)) return fail(_why, "the character map lies outside its table");
        const Table map{_cmap.bytes + subtable, static_cast<uint32_t>(_cmap.size - subtable)};
        switch (map.u16(0)) {
        case 0: { // a byte a character, as many as the length field gives
            const uint32_t length = map.u16(2);
            if (!map.has(0, std::max<uint32_t>(length, 6)))
                return fail(_why, "the character map is cut short");
            for (uint32_t at = 6; at < length; ++at)
                if (!glyphIndexOk(map.bytes[at])) return false;
            return true;
        }
        case 6: {
            if (!map.has(0, 10) || !map.has(10, 2 * uint64_t(map.u16(8))))
                return fail(_why, "the character map is cut short");
            for (uint32_t i = 0; i < map.u16(8); ++i)
                if (!glyphIndexOk(map.u16(10 + 2 * i))) return false;
            return true;
        }
        case 4:
            return checkSegmentMap(map);
        case 12:
        case 13: {
            if (!map.has(0, 16) || !map.has(16, 12 * uint64_t(map.u32(12))))
                return fail(_why, "the character map is cut short");
            // Characters beyond 16 bits never reach the atlas; the first glyph of each group does.
            for (uint64_t group = 16, end = 16 + 12 * uint64_t(map.u32(12)); group < end; group += 12) {
                const uint32_t first = map.u32(group), last = map.u32(group + 4), glyph = map.u32(group + 8);
                if (first > last) return fail(_why, "a character map group runs backwards");
                if (first > 0xffff) continue;
                const uint64_t characters = uint64_t(std::min<uint32_t>(last, 0xffff)) - first + 1;
                if (map.u16(0) == 12 ? !glyphRangeOk(glyph, characters) : !glyphIndexOk(glyph, characters))
                    return false;
            }
            return true;
        }
        default:
            return fail(_why, "the character map's format can't be used");
        }
    }

    // Follows the rasteriser's binary search for every 16-bit character at once: the characters that take
    // the same path form a range, split at each end code the search compares with.
    bool checkSegmentMap(const Table& map) {
        if (!map.has(0, 14)) return fail(_why, "the character map is cut short");
        _segments = map.u16(6) >> 1;
        if (_segments == 0 || !map.has(14, 8 * uint64_t(_segments) + 2))
            return fail(_why, "the character map is cut short");
        const uint64_t shift = 2 * uint64_t(map.u16(12) >> 1);
        if (!map.has(kEndCodes + shift, 2)) return badSearch();
        const uint32_t split = map.u16(kEndCodes + shift);
        // Past sixteen halvings the step is 0 and the search stays put.
        const int steps = std::min<int>(map.u16(10), 17);
        const uint32_t range = map.u16(8) >> 1;
        return (split == 0 || search(map, 0, split - 1, kEndCodes - 2, range, steps)) &&
               search(map, split, 0xffff, kEndCodes + shift - 2, range, steps);
    }

    bool search(const Table& map, uint32_t low, uint32_t high, uint64_t at, uint32_t range, int steps) {
        if (low > high) return true;
        if (steps == 0) return segment(map, low, high, at + 2);
        range >>= 1;
        if (!map.has(at + 2 * uint64_t(range), 2)) return badSearch();
        const uint32_t end = map.u16(at + 2 * uint64_t(range));
        // Characters up to the end code stay; those above it move on.
        return search(map, low, std::min(high, end), at, range, steps - 1) &&
               search(map, std::max(low, end + 1), high, at + 2 * uint64_t(range), range, steps - 1);
    }

    // The characters low..high that the search led to the segment at offset at.
    bool segment(const Table& map, uint32_t low, uint32_t high, uint64_t at) {
        if (at < kEndCodes || at >= kEndCodes + 2 * uint64_t(_segments)) return badSearch();
        const uint64_t item = (at - kEndCodes) >> 1;
        const uint32_t first =
            std::max<uint32_t>(low, map.u16(kEndCodes + 2 * uint64_t(_segments) + 2 + 2 * item));
        const uint32_t last = std::min<uint32_t>(high, map.u16(kEndCodes + 2 * item));
        if (first > last) return true;
        const uint64_t rangeOffsetAt = kEndCodes + 6 * uint64_t(_segments) + 2 + 2 * item;
        const uint16_t rangeOffset = map.u16(rangeOffsetAt);
        if (rangeOffset == 0) {
            // The glyph is the character plus a delta, modulo 65536.
            const uint32_t glyph =
                (first + map.u16(kEndCodes + 4 * uint64_t(_segments) + 2 + 2 * item)) & 0xffff;
            return glyphRangeOk(glyph, uint64_t(last) - first + 1);
        }
        const uint32_t start = map.u16(kEndCodes + 2 * uint64_t(_segments) + 2 + 2 * item);
        const uint64_t from = rangeOffsetAt + rangeOffset + 2 * uint64_t(first - start);
        if (!map.has(from, 2 * uint64_t(last - first + 1)))
            return fail(_why, "the character map points outside its table");
        for (uint64_t entry = from; entry < from + 2 * uint64_t(last - first + 1); entry += 2)
            if (!glyphIndexOk(map.u16(entry))) return false;
        return true;
    }

    static constexpr uint64_t kEndCodes = 14;
    uint32_t _segments = 0;

    bool badSearch() { return fail(_why, "the character map's search fields lead outside it"); }

    // A glyph the character map gives for `characters` characters.
    bool glyphIndexOk(uint64_t glyph, uint64_t characters = 1) {
        if (glyph >= _glyphs) return fail(_why, "the character map names glyphs the font lacks");
        if (_costing) {
            addCost(characters, _drawn[glyph].copied);
        } else {
            ++_reached[glyph];
            --_reached[glyph + 1];
        }
        return true;
    }

    // The glyphs first, first + 1 ... for as many characters.
    bool glyphRangeOk(uint64_t first, uint64_t characters) {
        if (first + characters > _glyphs) return fail(_why, "the character map names glyphs the font lacks");
        if (_costing) {
            addCost(1, _drawing[first + characters] - _drawing[first]);
        } else if (characters > 0) {
            ++_reached[first];
            --_reached[first + characters];
        }
        return true;
    }

    void addCost(uint64_t times, uint64_t cost) {
        // Held just past the limit: no overflow, however many groups a damaged map has.
        const uint64_t more =
            std::min<uint64_t>(times, 0x10000) * std::min<uint64_t>(cost, uint64_t(1) << 40);
        _cost = std::min(_cost + more, kMaxCompactDrawingCost + 1);
    }

    // The vertices the rasteriser builds and copies for all characters (see Drawn), every 16-bit character
    // counted. Sound fonts count some hundred thousand (the system's largest TrueType faces 350,000); at the
    // limit, thirty thousand short edges drawn for 279 characters take the atlas some 4 s.
    static constexpr uint64_t kMaxDrawingCost = uint64_t(1) << 23;
    // The same for compact outlines, where a glyph costs the vertices it builds and a quarter of its steps
    // (see CompactOutlineCheck::checkGlyphs). The system's CJK faces count up to 8.6 million (the serif
    // ones; their atlas takes 0.37 s); at the limit, some four times that, the atlas takes a second or two.
    static constexpr uint64_t kMaxCompactDrawingCost = uint64_t(1) << 25;
    bool _costing = false;
    uint64_t _cost = 0;
    std::vector<uint64_t> _drawing; // _drawing[g]: the cost of the glyphs before g
    // The characters the first walk of the character map found for each glyph, as differences: the
    // glyph's count is the sum of the entries up to it.
    std::vector<int64_t> _reached;

    bool checkGlyphs() {
        const uint16_t format = _head.u16(50);
        if (format > 1) return fail(_why, "the glyph locations' format is unknown");
        const uint64_t entry = format == 0 ? 2 : 4;
        if (!_loca.has(0, entry * (uint64_t(_glyphs) + 1)))
            return fail(_why, "the glyph locations are cut short");
        _depth.assign(_glyphs, kUnvisited);
        _drawn.assign(_glyphs, Drawn{});
        for (uint32_t glyph = 0; glyph < _glyphs; ++glyph)
            if (!checkGlyph(glyph, 0)) return false;
        return true;
    }

    bool locate(uint32_t glyph, uint64_t& begin, uint64_t& end) const {
        if (_head.u16(50) == 0) {
            begin = 2 * uint64_t(_loca.u16(2 * uint64_t(glyph)));
            end = 2 * uint64_t(_loca.u16(2 * uint64_t(glyph) + 2));
        } else {
            begin = _loca.u32(4 * uint64_t(glyph));
            end = _loca.u32(4 * uint64_t(glyph) + 4);
        }
        if (begin > end) return false;
        if (end <= _glyf.size) return true;
        // Some fonts end the last glyph's location a few bytes past the outline table's length (its padding
        // counted): the rasteriser reads that glyph where it lies, so it must lie inside the file.
        return glyph + 1 == _glyphs && begin <= _glyf.size &&
               end <= static_cast<uint64_t>(_fileEnd - _glyf.bytes);
    }

    // Composite glyphs nest by component; the rasteriser follows them by recursion.
    static constexpr int kMaxNesting = 8;
    static constexpr int kUnvisited = -1;
    static constexpr int kVisiting = -2;

    bool checkGlyph(uint32_t glyph, int nesting) {
        if (_depth[glyph] >= 0) return nesting + _depth[glyph] <= kMaxNesting || tooDeep();
        if (_depth[glyph] == kVisiting || nesting > kMaxNesting) return tooDeep();
        uint64_t begin = 0, end = 0;
        if (!locate(glyph, begin, end)) return fail(_why, "a glyph lies outside the outline table");
        int below = 0;
        if (begin != end) {
            const Table outline{_glyf.bytes + begin, static_cast<uint32_t>(end - begin)};
            if (!outline.has(0, 10)) return fail(_why, "a glyph's outline is cut short");
            if (int16_t(outline.u16(2)) > int16_t(outline.u16(6)) ||
                int16_t(outline.u16(4)) > int16_t(outline.u16(8)))
                return fail(_why, "a glyph's box is upside down");
            const auto contours = static_cast<int16_t>(outline.u16(0));
            if (contours > 0 && !checkSimpleOutline(outline, contours, _drawn[glyph])) return false;
            if (contours < 0) {
                _depth[glyph] = kVisiting;
                if (!checkComposite(outline, nesting, below, _drawn[glyph])) return false;
            }
        }
        _depth[glyph] = below;
        return true;
    }

    bool tooDeep() { return fail(_why, "composite glyphs nest too deep or in a loop"); }

    // What the rasteriser makes of a glyph: the extent of its outline (the curves, not their control points),
    // the vertices it builds (at most the points and two more a contour) and the vertices it copies on the
    // way (a composite copies its whole outline again for each part it adds).
    struct Drawn {
        double x0 = 0, y0 = 0, x1 = -1, y1 = -1; // empty while x0 > x1
        uint64_t vertices = 0, copied = 0;
        bool empty() const { return x0 > x1; }
        void add(double x, double y) {
            if (empty()) {
                x0 = x1 = x;
                y0 = y1 = y;
                return;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    };
    // Sound fonts copy under a thousand vertices for their largest composite (the system's fonts: 697); a
    // million take the rasteriser about half a millisecond for each character drawn with the glyph.
    static constexpr uint64_t kMaxCopiedVertices = uint64_t(1) << 20;

    // The glyph's outline must lie inside its box, with half a unit of slack for rounding.
    static bool insideBox(const Table& outline, double x, double y) {
        return x >= int16_t(outline.u16(2)) - 0.5 && x <= int16_t(outline.u16(6)) + 0.5 &&
               y >= int16_t(outline.u16(4)) - 0.5 && y <= int16_t(outline.u16(8)) + 0.5;
    }

    static bool drawnFromTheTop(const Table& outline, double y) {
        const int top = int16_t(outline.u16(8));
        return top > 0 || y <= top + 0.5;
    }

    bool checkSimpleOutline(const Table& outline, int contours, Drawn& drawn) {
        const uint64_t endPoints = 10;
        if (!outline.has(endPoints, 2 * uint64_t(contours) + 2))
            return fail(_why, "a glyph's outline is cut short");
        int last = -1;
        for (int i = 0; i < contours; ++i) {
            const int point = outline.u16(endPoints + 2 * uint64_t(i));
            if (point <= last) return fail(_why, "a glyph's contours end out of order");
            last = point;
        }
        const uint32_t points = uint32_t(last) + 1;
        uint64_t at = endPoints + 2 * uint64_t(contours);
        at += 2 + outline.u16(at);
        // Flags, each maybe repeated; then the x and y coordinates, 0, 1 or 2 bytes each by its flag.
        uint64_t xBytes = 0, yBytes = 0;
        uint8_t flags = 0, repeat = 0;
        _flags.clear();
        for (uint32_t i = 0; i < points; ++i) {
            if (repeat == 0) {
                if (!outline.has(at, 1)) return fail(_why, "a glyph's outline is cut short");
                flags = outline.bytes[at++];
                if (flags & 8) {
                    if (!outline.has(at, 1)) return fail(_why, "a glyph's outline is cut short");
                    repeat = outline.bytes[at++];
                }
            } else {
                --repeat;
            }
            _flags.push_back(flags);
            xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
            yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        }
        if (!outline.has(at, xBytes + yBytes)) return fail(_why, "a glyph's outline is cut short");
        drawn.vertices = drawn.copied = points + 2 * uint64_t(contours);
        return checkOutlineInsideBox(outline, contours, at, at + xBytes, drawn);
    }

    // The rasteriser sizes a glyph's picture by the box in the glyph's header and starts its scan at the box's
    // top: an outline reaching out of the box leads it astray (a damaged font; a sound one's box holds its
    // outline). The curves are followed as the rasteriser follows them, each quadratic piece by its extent.
    bool checkOutlineInsideBox(const Table& outline, int contours, uint64_t xAt, uint64_t yAt, Drawn& drawn) {
        const auto coordinates = [&](uint64_t at, uint8_t shortBit, uint8_t sameBit, std::vector<double>& out) {
            out.clear();
            int value = 0;
            for (const uint8_t f : _flags) {
                if (f & shortBit) {
                    const int delta = outline.bytes[at++];
                    value += (f & sameBit) ? delta : -delta;
                } else if (!(f & sameBit)) {
                    value += static_cast<int16_t>(outline.u16(at));
                    at += 2;
                }
                out.push_back(value);
            }
        };
        coordinates(xAt, 2, 16, _xs);
        coordinates(yAt, 4, 32, _ys);
        const auto inside = [&](double x, double y) {
            drawn.add(x, y);
            return insideBox(outline, x, y);
        };
        // The extreme of a quadratic piece from a through control c to b, along one axis.
        const auto extreme = [](double a, double c, double b) {
            const double d = a - 2 * c + b;
            if (d == 0) return a;
            const double t = (a - c) / d;
            if (t <= 0 || t >= 1) return a;
            return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
        };
        size_t first = 0;
        for (int contour = 0; contour < contours; ++contour) {
            const size_t end = size_t(outline.u16(10 + 2 * uint64_t(contour))) + 1;
            const size_t n = end - first;
            // Every on-curve point, every point implied between two off-curve ones, and the extent of
            // each curve between them.
            for (size_t i = 0; i < n; ++i) {
                const size_t at = first + i, prev = first + (i + n - 1) % n, next = first + (i + 1) % n;
                const bool on = _flags[at] & 1;
                if (on) {
                    if (!inside(_xs[at], _ys[at])) return outsideBox();
                    continue;
                }
                const bool prevOn = _flags[prev] & 1, nextOn = _flags[next] & 1;
                const double ax = prevOn ? _xs[prev] : (_xs[prev] + _xs[at]) / 2;
                const double ay = prevOn ? _ys[prev] : (_ys[prev] + _ys[at]) / 2;
                const double bx = nextOn ? _xs[next] : (_xs[next] + _xs[at]) / 2;
                const double by = nextOn ? _ys[next] : (_ys[next] + _ys[at]) / 2;
                if (!inside(ax, ay) || !inside(bx, by) ||
                    !inside(extreme(ax, _xs[at], bx), extreme(ay, _ys[at], by)))
                    return outsideBox();
            }
            first = end;
        }
        return true;
    }

    bool outsideBox() { return fail(_why, "a glyph's outline reaches out of its box"); }

    bool checkComposite(const Table& outline, int nesting, int& below, Drawn& drawn) {
        uint64_t at = 10;
        for (bool more = true; more;) {
            if (!outline.has(at, 4)) return fail(_why, "a composite glyph is cut short");
            const uint16_t flags = outline.u16(at);
            const uint16_t component = outline.u16(at + 2);
            const uint64_t arguments = at + 4;
            at += 4;
            // Components placed by matching points are not drawn by the atlas's rasteriser: it stops.
            if (!(flags & 2)) return fail(_why, "a composite glyph places a part by its points");
            at += (flags & 1) ? 4 : 2;
            at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (!outline.has(0, at)) return fail(_why, "a composite glyph is cut short");
            if (component >= _glyphs || component > 0x7fff)
                return fail(_why, "a composite glyph names a glyph the font lacks");
            if (!checkGlyph(component, nesting + 1)) return false;
            below = std::max(below, _depth[component] + 1);
            more = (flags & 32) != 0;
            const Drawn& part = _drawn[component];
            if (part.vertices == 0) continue; // nothing drawn: the rasteriser skips it
            drawn.vertices += part.vertices;
            drawn.copied += part.copied + drawn.vertices;
            if (drawn.copied > kMaxCopiedVertices)
                return fail(_why, "a composite glyph repeats its parts too often");
            if (!part.empty() && !placePart(outline, flags, arguments, part, drawn)) return outsideBox();
        }
        return true;
    }

    // Moves the part's extent where the rasteriser draws the part (it scales the placement by the length of
    // each row of the matrix, as its own rule), adds it to the composite's, and tells whether the rasteriser
    // draws it. It starts its scan at the box's top and takes in the outline above that top on its first row,
    // unless that row is the picture's row 0: a box whose top is at or below the base line. There an outline
    // reaching above the top stops it. (Sound fonts have composites reaching a little out of their boxes on
    // other sides, and scaled parts, moved by the rasteriser's rule, well out of them: those draw.)
    bool placePart(const Table& outline, uint16_t flags, uint64_t at, const Drawn& part, Drawn& drawn) {
        float dx, dy;
        if (flags & 1) {
            dx = int16_t(outline.u16(at));
            dy = int16_t(outline.u16(at + 2));
            at += 4;
        } else {
            dx = static_cast<int8_t>(outline.bytes[at]);
            dy = static_cast<int8_t>(outline.bytes[at + 1]);
            at += 2;
        }
        if (!(flags & (8 | 64 | 128))) {
            // A plain move: the part's vertices move by whole units.
            drawn.add(part.x0 + dx, part.y0 + dy);
            drawn.add(part.x1 + dx, part.y1 + dy);
            return drawnFromTheTop(outline, part.y1 + dy);
        }
        const auto f2dot14 = [&](uint64_t offset) { return int16_t(outline.u16(offset)) / 16384.0f; };
        float a = 1, b = 0, c = 0, d = 1;
        if (flags & 8) {
            a = d = f2dot14(at);
        } else if (flags & 64) {
            a = f2dot14(at);
            d = f2dot14(at + 2);
        } else {
            a = f2dot14(at);
            b = f2dot14(at + 2);
            c = f2dot14(at + 4);
            d = f2dot14(at + 6);
        }
        const float m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
        // Each vertex is cut to a whole unit towards 0: up to a unit off the exact place.
        const double corners[4][2] = {
            {part.x0, part.y0}, {part.x0, part.y1}, {part.x1, part.y0}, {part.x1, part.y1}};
        bool drawable = true;
        for (const auto& corner : corners) {
            const double x = m * (a * corner[0] + c * corner[1] + dx),
                         y = n * (b * corner[0] + d * corner[1] + dy);
            for (const double ox : {-1.0, 1.0}) {
                for (const double oy : {-1.0, 1.0}) {
                    drawn.add(x + ox, y + oy);
                    drawable = drawable && drawnFromTheTop(outline, y + oy);
                }
            }
        }
        return drawable;
    }

    std::string* _why;
    const unsigned char* _fileEnd;
    Table _head, _hhea, _hmtx, _maxp, _cmap, _loca, _glyf, _cff;
    uint32_t _glyphs = 0;
    std::vector<int> _depth;
    std::vector<Drawn> _drawn;
    std::vector<uint8_t> _flags;
    std::vector<double> _xs, _ys;
};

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
    if (!OutlineCheck(bytes, size, directory, why).run()) return false;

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
