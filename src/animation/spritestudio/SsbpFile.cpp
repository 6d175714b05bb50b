/*
 * Turns the bytes of an animation file into the cells, animation packs and effects of an SsbpFile,
 * or into an error message. Data comes in through ByteReader, whose failed reads return zero or an
 * empty string and lower a flag, so a run of fields can be read first and tested once with ok().
 * Parser goes from the header's table offsets to the fixed-size records and checks that a table
 * fits before it sizes a vector from its count. Frame data isn't unpacked into the result: the
 * offsets are kept, and decodePartBlock turns one block at a time into full part values. The
 * parser runs that same decoder over the frames of each animation, after the part defaults and
 * meshes it depends on.
 */
#include "animation/spritestudio/SsbpFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

#include "animation/spritestudio/SsEffectElements.h"

namespace ss {

// Puts the value together from single bytes, low byte first, so neither alignment nor the byte
// order of the machine matters: bytes 34 12 (hex) give 0x1234. A read past the end returns 0,
// which looks like real data, so callers have to test ok() before they rely on it.
uint16_t ByteReader::u16(uint64_t offset) {
    if (!has(offset, 2)) {
        _ok = false;
        return 0;
    }
    return static_cast<uint16_t>(_data[offset] | (_data[offset + 1] << 8));
}

uint32_t ByteReader::u32(uint64_t offset) {
    if (!has(offset, 4)) {
        _ok = false;
        return 0;
    }
    return static_cast<uint32_t>(_data[offset]) | (static_cast<uint32_t>(_data[offset + 1]) << 8) |
           (static_cast<uint32_t>(_data[offset + 2]) << 16) | (static_cast<uint32_t>(_data[offset + 3]) << 24);
}

// Takes the bit pattern over with memcpy, since reading a uint32_t through a float pointer would
// break the aliasing rules. A failed u32 gives zero bits and therefore 0.0f.
float ByteReader::f32(uint64_t offset) {
    const uint32_t bits = u32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The text has to end with a zero byte inside the data. The search stops at the last byte of the
// file, so an unterminated name lowers the flag instead of running on.
std::string ByteReader::string(uint64_t offset) {
    if (offset >= _size) {
        _ok = false;
        return std::string();
    }
    const void* end = std::memchr(_data + offset, 0, _size - offset);
    if (!end) {
        _ok = false;
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(_data + offset),
                       static_cast<const uint8_t*>(end) - (_data + offset));
}

// Follows a 32-bit offset stored at the given place to the text itself. With zeroMeansNone a
// stored 0 stands for no text and isn't an error; without it, 0 is an ordinary offset to the start
// of the file.
std::string ByteReader::stringAt(uint64_t offset, bool zeroMeansNone) {
    const uint32_t at = u32(offset);
    if (zeroMeansNone && at == 0) return std::string();
    return string(at);
}

namespace {

// Record sizes in bytes, which also serve as the strides of the tables. Each one reaches at least
// to the end of the last field read from its record, as the header does with a 16-bit count at 32
// (32 + 2 = 34), so once a table passes arrayFits its plain fields can be read without further
// checks.
constexpr size_t kHeaderSize = 34;
constexpr size_t kCellSize = 44;
constexpr size_t kPackSize = 16;
constexpr size_t kPartSize = 32;
constexpr size_t kAnimationSize = 52;
constexpr size_t kPartInitSize = 144;
constexpr size_t kEffectFileSize = 20;
constexpr size_t kEffectNodeSize = 16;
// A part block takes at least its index and two flag words.
constexpr uint64_t kMinBlockSize = 10;

// Reads the stream of 16-bit units of a frame; a 32-bit value is its low half, then its high half
// (the same bytes as a little-endian 32-bit value).
struct Stream {
    ByteReader& in;
    // Refers to the caller's own offset, so each read moves the caller on as well. That is how
    // decodePartBlock leaves its offset at the next block.
    uint32_t& at;
    uint16_t u16() {
        const uint16_t v = in.u16(at);
        at += 2;
        return v;
    }
    uint32_t u32() {
        const uint32_t v = in.u32(at);
        at += 4;
        return v;
    }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const float v = in.f32(at);
        at += 4;
        return v;
    }
};

// Reads the full default values of one part, from which each of its frame blocks starts. The
// caller has already checked that the whole record lies in the file.
PartValues readPartInit(ByteReader& in, uint64_t at) {
    PartValues v;
    v.priority = in.s16(at + 12);
    v.cellIndex = in.s16(at + 14);
    v.opacity = in.s16(at + 16);
    v.localOpacity = in.s16(at + 18);
    v.maskThreshold = in.s16(at + 20);
    // The order of this list is the order of the floats in the record. Its 20 entries fill bytes
    // 24 to 103 and the instance fields start at 104, so adding, dropping or moving an entry
    // shifts what the others receive.
    float* floats[] = {&v.positionX, &v.positionY, &v.positionZ, &v.pivotX, &v.pivotY, &v.rotationX,
                       &v.rotationY, &v.rotationZ, &v.scaleX,    &v.scaleY,  &v.localScaleX,
                       &v.localScaleY, &v.sizeX,   &v.sizeY,     &v.uMove,   &v.vMove,  &v.uvRotation,
                       &v.uScale,    &v.vScale,    &v.boundingRadius};
    for (size_t i = 0; i < sizeof floats / sizeof floats[0]; ++i)
        *floats[i] = in.f32(at + 24 + 4 * i);
    v.instanceKeyFrame = in.s32(at + 104);
    v.instanceStartFrame = in.s32(at + 108);
    v.instanceEndFrame = in.s32(at + 112);
    v.instanceLoopCount = in.s32(at + 116);
    v.instanceSpeed = in.f32(at + 120);
    v.instanceLoopFlags = in.s32(at + 124);
    v.effectKeyFrame = in.s32(at + 128);
    v.effectStartTime = in.s32(at + 132);
    v.effectSpeed = in.f32(at + 136);
    v.effectLoopFlags = in.s32(at + 140);
    return v;
}

// Refuses negative counts, which the signed 16-bit count fields can hold, before the cast would
// make them huge. The product is formed in 64 bits so that it can't wrap to a small size that
// seems to fit.
bool arrayFits(ByteReader& in, uint32_t offset, int count, size_t recordSize) {
    return count >= 0 && in.has(offset, static_cast<uint64_t>(count) * recordSize);
}

// Holds the state of one parse: the reader, the result being filled and the error text. The read
// methods return false at the first problem and their callers pass that up, so nothing further is
// read after a failure.
class Parser {
public:
    Parser(const uint8_t* data, size_t size, SsbpFile& file) : _in(data, size), _file(file) {}

    bool run(std::string& error);

private:
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool readCells();
    bool readPacks();
    bool readAnimation(SsbpAnimePack& pack, uint64_t at, SsbpAnimation& anime);
    bool readMesh(uint32_t vertexTable, uint32_t triangleTable, size_t part, SsbpMesh& mesh);
    bool checkFrames(const SsbpAnimePack& pack, const SsbpAnimation& anime);
    bool readEffects();

    ByteReader _in;
    SsbpFile& _file;
    std::string _error;
};

// Returns false in all cases, so that callers can write "return fail(...)" or "check ||
// fail(...)". A message that is already set stays, and text beyond 511 characters is cut off.
bool Parser::fail(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (_error.empty()) _error = buffer;
    return false;
}

bool Parser::run(std::string& error) {
    bool ok = _in.has(0, kHeaderSize) || fail("the file is shorter than its header (%zu bytes)", _in.size());
    if (ok) {
        // The order of this chain matters: readEffects compares cell numbers with the size of the
        // cell list, so readCells has to come first. When a step fails, the result keeps what was
        // filled in before it, so callers have to go by the return value.
        _file.imageBaseDirectory = _in.stringAt(12, true);
        ok = (_in.ok() || fail("the image folder name lies outside the file")) && readCells() && readPacks() &&
             readEffects();
    }
    error = _error;
    return ok;
}

bool Parser::readCells() {
    const uint32_t at = _in.u32(16);
    const int count = _in.s16(28);
    if (!arrayFits(_in, at, count, kCellSize)) return fail("the cell table (%d cells) lies outside the file", count);
    _file.cells.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint64_t c = at + static_cast<uint64_t>(i) * kCellSize;
        SsbpCell& cell = _file.cells[static_cast<size_t>(i)];
        cell.name = _in.stringAt(c);
        // The image data is a separate 14-byte record reached by an offset, so the check of the
        // cell table doesn't cover it and it needs its own.
        const uint32_t map = _in.u32(c + 4);
        if (!_in.has(map, 14)) return fail("cell %d: its image record lies outside the file", i);
        cell.map.imagePath = _in.stringAt(map + 4);
        cell.map.index = _in.s16(map + 8);
        cell.map.wrapMode = _in.s16(map + 10);
        cell.map.filterMode = _in.s16(map + 12);
        cell.x = _in.s16(c + 10);
        cell.y = _in.s16(c + 12);
        cell.width = _in.u16(c + 14);
        cell.height = _in.u16(c + 16);
        cell.pivotX = _in.f32(c + 20);
        cell.pivotY = _in.f32(c + 24);
        cell.u1 = _in.f32(c + 28);
        cell.v1 = _in.f32(c + 32);
        cell.u2 = _in.f32(c + 36);
        cell.v2 = _in.f32(c + 40);
        // The cell and its image record are known to lie in the file by now, so only the two
        // strings can have lowered the flag. That is why the message speaks of names.
        if (!_in.ok()) return fail("cell %d: a name lies outside the file", i);
        // The limit is the number of cells, as no image count is read: with 3 cells, image numbers
        // 0 to 2 pass.
        if (cell.map.index < 0 || cell.map.index >= count)
            return fail("cell %d: image number %d is out of range", i, cell.map.index);
    }
    return true;
}

bool Parser::readPacks() {
    const uint32_t at = _in.u32(20);
    const int count = _in.s16(30);
    if (!arrayFits(_in, at, count, kPackSize))
        return fail("the animation pack table (%d packs) lies outside the file", count);
    // The list gets its full size at once, so the references to its elements taken in the loop
    // stay valid.
    _file.packs.resize(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p) {
        const uint64_t r = at + static_cast<uint64_t>(p) * kPackSize;
        SsbpAnimePack& pack = _file.packs[static_cast<size_t>(p)];
        pack.name = _in.stringAt(r);
        const uint32_t partsAt = _in.u32(r + 4);
        const uint32_t animesAt = _in.u32(r + 8);
        const int partCount = _in.s16(r + 12);
        const int animeCount = _in.s16(r + 14);
        if (!_in.ok()) return fail("pack %d: its name lies outside the file", p);
        if (partCount < 1) return fail("pack \"%s\" has no parts", pack.name.c_str());
        if (!arrayFits(_in, partsAt, partCount, kPartSize))
            return fail("pack \"%s\": its part table lies outside the file", pack.name.c_str());
        if (!arrayFits(_in, animesAt, animeCount, kAnimationSize))
            return fail("pack \"%s\": its animation table lies outside the file", pack.name.c_str());
        pack.parts.resize(static_cast<size_t>(partCount));
        for (int i = 0; i < partCount; ++i) {
            const uint64_t q = partsAt + static_cast<uint64_t>(i) * kPartSize;
            SsbpPart& part = pack.parts[static_cast<size_t>(i)];
            part.name = _in.stringAt(q);
            part.index = i;
            // Part 0 is the root and gets parent -1 whatever its record holds. The other parts
            // take the stored number, which is checked below.
            part.parentIndex = i == 0 ? -1 : _in.s16(q + 6);
            part.type = _in.s16(q + 8);
            part.alphaBlendType = _in.s16(q + 12);
            part.instanceKey = _in.stringAt(q + 16, true);
            part.effectName = _in.stringAt(q + 20, true);
            part.maskInfluence = _in.s16(q + 28);
            if (!_in.ok()) return fail("pack \"%s\", part %d: a name lies outside the file", pack.name.c_str(), i);
            // Parents come before their children, which keeps the part tree free of loops.
            if (i > 0 && (part.parentIndex < 0 || part.parentIndex >= i))
                return fail("pack \"%s\", part %d: parent %d is not an earlier part", pack.name.c_str(), i,
                            part.parentIndex);
        }
        // The parts have to be complete at this point, because readAnimation uses their number and
        // their types. An animation count of 0 is accepted, unlike a part count of 0.
        pack.animations.resize(static_cast<size_t>(animeCount));
        for (int a = 0; a < animeCount; ++a) {
            if (!readAnimation(pack, animesAt + static_cast<uint64_t>(a) * kAnimationSize,
                               pack.animations[static_cast<size_t>(a)]))
                return false;
        }
    }
    return true;
}

bool Parser::readAnimation(SsbpAnimePack& pack, uint64_t at, SsbpAnimation& anime) {
    anime.name = _in.stringAt(at);
    const uint32_t initsAt = _in.u32(at + 4);
    const uint32_t framesAt = _in.u32(at + 8);
    const uint32_t vertexTable = _in.u32(at + 20);
    const uint32_t triangleTable = _in.u32(at + 24);
    anime.firstFrame = _in.s16(at + 28);
    anime.lastFrame = _in.s16(at + 30);
    anime.fps = _in.s16(at + 34);
    const char* packName = pack.name.c_str();
    if (!_in.ok()) return fail("pack \"%s\": an animation name lies outside the file", packName);
    const char* name = anime.name.c_str();
    const size_t parts = pack.parts.size();
    if (!arrayFits(_in, initsAt, static_cast<int>(parts), kPartInitSize))
        return fail("animation \"%s/%s\": its part defaults lie outside the file", packName, name);
    if (anime.firstFrame < 0 || anime.lastFrame < anime.firstFrame)
        return fail("animation \"%s/%s\": frames %d to %d are not a range", packName, name, anime.firstFrame,
                    anime.lastFrame);
    // The frame table is indexed by the absolute frame number and starts at frame 0, even when the
    // animation starts later. Frames 5 to 9 therefore need 10 entries, not 5.
    const int frames = anime.lastFrame + 1;
    if (!arrayFits(_in, framesAt, frames, 4))
        return fail("animation \"%s/%s\": its frame table lies outside the file", packName, name);
    anime.partInits.resize(parts);
    for (size_t i = 0; i < parts; ++i)
        anime.partInits[i] = readPartInit(_in, initsAt + i * kPartInitSize);
    anime.frameOffsets.resize(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f)
        anime.frameOffsets[static_cast<size_t>(f)] = _in.u32(framesAt + 4 * static_cast<uint64_t>(f));
    // There is one entry for each part, so a part index also finds its mesh; parts of other types
    // keep an empty one. The meshes have to be read before checkFrames, because the length of a
    // block with mesh vertices depends on the vertex count.
    anime.meshes.resize(parts);
    for (size_t i = 0; i < parts; ++i) {
        if (pack.parts[i].type != kPartMesh) continue;
        if (!readMesh(vertexTable, triangleTable, i, anime.meshes[i]))
            return fail("animation \"%s/%s\", part %zu: %s", packName, name, i, _error.c_str());
    }
    return checkFrames(pack, anime);
}

// Each table holds one 32-bit offset per part. The vertex record is the bind word, the vertex
// count and 8 bytes of u and v per vertex; the triangle record is its count and three 32-bit
// indices per triangle. Four vertices thus take 32 bytes after the two leading words.
bool Parser::readMesh(uint32_t vertexTable, uint32_t triangleTable, size_t part, SsbpMesh& mesh) {
    const uint32_t v = _in.u32(vertexTable + 4 * static_cast<uint64_t>(part));
    const uint32_t t = _in.u32(triangleTable + 4 * static_cast<uint64_t>(part));
    if (!_in.ok()) {
        _error = "its mesh tables lie outside the file";
        return false;
    }
    mesh.bind = _in.u32(v) != 0;
    const uint32_t count = _in.u32(static_cast<uint64_t>(v) + 4);
    const uint32_t triangles = _in.u32(t);
    // Both sizes are computed in 64 bits and checked before the vectors grow, so a damaged count
    // can't ask for more data than the file holds. The limit of 65536 vertices keeps the highest
    // index, 65535, within the 16 bits in which indices are stored.
    if (!_in.ok() || !_in.has(static_cast<uint64_t>(v) + 8, static_cast<uint64_t>(count) * 8) ||
        !_in.has(static_cast<uint64_t>(t) + 4, static_cast<uint64_t>(triangles) * 12) || count > 65536) {
        _error = "its mesh lies outside the file";
        return false;
    }
    mesh.uvs.resize(static_cast<size_t>(count) * 2);
    for (size_t i = 0; i < mesh.uvs.size(); ++i)
        mesh.uvs[i] = _in.f32(v + 8 + 4 * static_cast<uint64_t>(i));
    mesh.indices.resize(static_cast<size_t>(triangles) * 3);
    for (size_t i = 0; i < mesh.indices.size(); ++i) {
        mesh.indices[i] = static_cast<uint16_t>(_in.u32(t + 4 + 4 * static_cast<uint64_t>(i)) & 0xffff);
        if (mesh.indices[i] >= count) {
            _error = "a mesh triangle names a vertex it doesn't have";
            return false;
        }
    }
    return true;
}

// Walks every frame's blocks once, so that the player never meets a damaged one.
bool Parser::checkFrames(const SsbpAnimePack& pack, const SsbpAnimation& anime) {
    const int partCount = static_cast<int>(pack.parts.size());
    // Frames with the same offset are walked once, and the limit below counts distinct offsets
    // only. It caps the work when many offsets point into overlapping data: for a 1000-byte file
    // it is 16 * 1000 + 1024 = 17024, so with 20 parts, or 200 bytes a frame at the least, 85
    // distinct frames pass and 86 don't.
    std::set<uint32_t> seen;
    for (uint32_t frame : anime.frameOffsets)
        seen.insert(frame);
    // Frames may share their data, but not more of it than the file could hold.
    if (static_cast<uint64_t>(seen.size()) * partCount * kMinBlockSize > 16 * static_cast<uint64_t>(_in.size()) + 1024)
        return fail("animation \"%s/%s\": %zu frames of %d parts can't fit in the file", pack.name.c_str(),
                    anime.name.c_str(), seen.size(), partCount);
    for (uint32_t frame : seen) {
        // Works on a copy, because decodePartBlock moves the offset on. The blocks of a frame
        // follow each other without gaps, and the end of one is known only after decoding it.
        uint32_t at = frame;
        std::vector<bool> met(static_cast<size_t>(partCount), false);
        for (int k = 0; k < partCount; ++k) {
            PartBlock block;
            if (!decodePartBlock(_in, at, anime.partInits, anime.meshes, partCount, block))
                return fail("animation \"%s/%s\": the frame data at %u is damaged", pack.name.c_str(),
                            anime.name.c_str(), frame);
            // The decoder has checked the index against the part count, so it can be used here
            // directly. As the loop runs once per part and repeats are refused, a frame that
            // passes names each part exactly once, in whatever order.
            if (met[static_cast<size_t>(block.partIndex)])
                return fail("animation \"%s/%s\": a frame names part %d twice", pack.name.c_str(),
                            anime.name.c_str(), block.partIndex);
            met[static_cast<size_t>(block.partIndex)] = true;
        }
    }
    return true;
}

bool Parser::readEffects() {
    const uint32_t at = _in.u32(24);
    const int count = _in.s16(32);
    if (!arrayFits(_in, at, count, kEffectFileSize))
        return fail("the effect table (%d effects) lies outside the file", count);
    _file.effects.resize(static_cast<size_t>(count));
    for (int e = 0; e < count; ++e) {
        const uint64_t r = at + static_cast<uint64_t>(e) * kEffectFileSize;
        SsbpEffectFile& effect = _file.effects[static_cast<size_t>(e)];
        effect.name = _in.stringAt(r);
        effect.fps = _in.s16(r + 4);
        effect.fixedSeedInUse = _in.s16(r + 6) != 0;
        effect.fixedSeed = _in.s16(r + 8);
        effect.layoutScaleX = _in.s16(r + 10);
        effect.layoutScaleY = _in.s16(r + 12);
        const int nodeCount = _in.s16(r + 14);
        const uint32_t nodesAt = _in.u32(r + 16);
        if (!_in.ok()) return fail("effect %d: its name lies outside the file", e);
        const char* name = effect.name.c_str();
        if (nodeCount < 1) return fail("effect \"%s\" has no nodes", name);
        if (!arrayFits(_in, nodesAt, nodeCount, kEffectNodeSize))
            return fail("effect \"%s\": its node table lies outside the file", name);
        effect.nodes.resize(static_cast<size_t>(nodeCount));
        for (int n = 0; n < nodeCount; ++n) {
            const uint64_t q = nodesAt + static_cast<uint64_t>(n) * kEffectNodeSize;
            SsbpEffectNode& node = effect.nodes[static_cast<size_t>(n)];
            // Unlike the parts of a pack, node 0 keeps the parent number from the file, as the
            // check below starts at node 1. For the later nodes a parent has to come earlier,
            // which rules out loops.
            node.index = _in.s16(q);
            node.parentIndex = _in.s16(q + 2);
            node.kind = _in.s16(q + 4);
            node.cellIndex = _in.s16(q + 6);
            node.blendType = _in.s16(q + 8);
            const int elementCount = _in.s16(q + 10);
            const uint32_t listAt = _in.u32(q + 12);
            if (n > 0 && (node.parentIndex < 0 || node.parentIndex >= n))
                return fail("effect \"%s\", node %d: parent %d is not an earlier node", name, n, node.parentIndex);
            // Only the upper end is tested, so a negative cell number passes and is kept as read.
            // Code that indexes the cell list with it has to test for that first.
            if (node.cellIndex >= static_cast<int>(_file.cells.size()))
                return fail("effect \"%s\", node %d: cell %d is out of range", name, n, node.cellIndex);
            if (!arrayFits(_in, listAt, elementCount, 4))
                return fail("effect \"%s\", node %d: its element list lies outside the file", name, n);
            for (int i = 0; i < elementCount; ++i) {
                const uint32_t elementAt = _in.u32(listAt + 4 * static_cast<uint64_t>(i));
                std::shared_ptr<SsEffectElementBase> element;
                if (!readEffectElement(_in, elementAt, element))
                    return fail("effect \"%s\", node %d: element %d lies outside the file", name, n, i);
                // An element can be read successfully and still come back null; it is then left
                // out. Positions in node.elements can therefore differ from those in the file's
                // list.
                if (element) node.elements.push_back(std::move(element));
            }
        }
    }
    return true;
}

} // namespace

// Decodes one part's block at offset and moves offset to the byte after it. A block holds the part
// index, two flag words and then just the fields whose flags are set, so its length varies. On
// false, offset and block may be partly advanced or filled and shouldn't be used.
bool decodePartBlock(ByteReader& in, uint32_t& offset, const std::vector<PartValues>& inits,
                     const std::vector<SsbpMesh>& meshes, int partCount, PartBlock& block) {
    if (!in.has(offset, kMinBlockSize)) return false;
    Stream s{in, offset};
    // The cast makes the index signed, so 0xffff becomes -1 and is refused by the test below.
    block.partIndex = static_cast<int16_t>(s.u16());
    if (block.partIndex < 0 || block.partIndex >= partCount ||
        static_cast<size_t>(block.partIndex) >= inits.size())
        return false;
    const uint32_t f = s.u32();
    block.flags = f;
    block.flags2 = s.u32();
    PartValues& v = block.values;
    // Starts from the part's defaults, not from the previous frame, so a frame can be decoded
    // alone and in any order.
    v = inits[static_cast<size_t>(block.partIndex)];
    // The fields carry no tags, so the order of these tests is the layout of the block. Moving
    // one, or reading it with another width, would misread everything after it.
    if (f & kFlagCellIndex) v.cellIndex = static_cast<int16_t>(s.u16());
    if (f & kFlagPositionX) v.positionX = s.f32();
    if (f & kFlagPositionY) v.positionY = s.f32();
    if (f & kFlagPositionZ) v.positionZ = s.f32();
    if (f & kFlagPivotX) v.pivotX = s.f32();
    if (f & kFlagPivotY) v.pivotY = s.f32();
    if (f & kFlagRotationX) v.rotationX = s.f32();
    if (f & kFlagRotationY) v.rotationY = s.f32();
    if (f & kFlagRotationZ) v.rotationZ = s.f32();
    if (f & kFlagScaleX) v.scaleX = s.f32();
    if (f & kFlagScaleY) v.scaleY = s.f32();
    if (f & kFlagLocalScaleX) v.localScaleX = s.f32();
    if (f & kFlagLocalScaleY) v.localScaleY = s.f32();
    if (f & kFlagOpacity) v.opacity = s.u16();
    if (f & kFlagLocalOpacity) v.localOpacity = s.u16();
    if (f & kFlagSizeX) v.sizeX = s.f32();
    if (f & kFlagSizeY) v.sizeY = s.f32();
    if (f & kFlagUMove) v.uMove = s.f32();
    if (f & kFlagVMove) v.vMove = s.f32();
    if (f & kFlagUvRotation) v.uvRotation = s.f32();
    if (f & kFlagUScale) v.uScale = s.f32();
    if (f & kFlagVScale) v.vScale = s.f32();
    if (f & kFlagBoundingRadius) v.boundingRadius = s.f32();
    if (f & kFlagMaskThreshold) v.maskThreshold = s.u16();
    if (f & kFlagPriority) v.priority = s.u16();
    if (f & kFlagInstance) {
        v.instanceKeyFrame = s.s32();
        v.instanceStartFrame = s.s32();
        v.instanceEndFrame = s.s32();
        v.instanceLoopCount = s.s32();
        v.instanceSpeed = s.f32();
        v.instanceLoopFlags = s.s32();
    }
    if (f & kFlagEffect) {
        v.effectKeyFrame = s.s32();
        v.effectStartTime = s.s32();
        v.effectSpeed = s.f32();
        v.effectLoopFlags = s.s32();
    }
    block.deformCorners = 0;
    if (f & kFlagVertexTransform) {
        // Bits 0 to 3 say which corners have an x and y offset stored; the others get zero and
        // take no bytes. A value of 5 means corners 0 and 2, so 2 + 2 * 8 = 18 bytes are read,
        // counting this word.
        block.deformCorners = s.u16();
        for (int c = 0; c < 4; ++c) {
            block.deform[c][0] = block.deform[c][1] = 0;
            if (!(block.deformCorners & (1 << c))) continue;
            block.deform[c][0] = s.f32();
            block.deform[c][1] = s.f32();
        }
    }
    // Resets the colours even when the block has none, so a PartBlock used again keeps nothing
    // from an earlier decode. Slot 0 is for the colour of the whole part, slots 1 to 4 for the
    // corners.
    for (int i = 0; i < 5; ++i) {
        block.colorRate[i] = 1;
        block.color[i] = 0;
    }
    block.colorBlendType = block.colorTarget = 0;
    if (f & kFlagPartsColor) {
        const uint16_t word = s.u16();
        // One word carries two values: 0x0302 gives blend type 2 in the low byte and target 3 in
        // the high byte. If the target has the whole-part bit, a single rate and colour follow and
        // the corner bits are ignored; otherwise each corner bit set adds its own 8 bytes.
        block.colorBlendType = word & 0xff;
        block.colorTarget = word >> 8;
        if (block.colorTarget & kColorTargetWhole) {
            block.colorRate[0] = s.f32();
            block.color[0] = s.u32();
        } else {
            for (int c = 0; c < 4; ++c) {
                if (!(block.colorTarget & (1 << c))) continue;
                block.colorRate[c + 1] = s.f32();
                block.color[c + 1] = s.u32();
            }
        }
    }
    block.meshVerticesOffset = 0;
    block.meshVertexCount = 0;
    if (block.flags2 & kFlag2MeshVertices) {
        const size_t p = static_cast<size_t>(block.partIndex);
        // The block doesn't store a vertex count; it comes from the part's mesh. Decoding with
        // other meshes than those of the same animation would give the wrong length and lose the
        // start of the next block.
        const int count = p < meshes.size() ? meshes[p].vertexCount() : 0;
        if (count > 0) {
            // The vertices are not copied: the block notes where they start and skips them, 120
            // bytes for 10 vertices. Since nothing is read here, the reader's flag wouldn't notice
            // a cut-off list, hence the explicit check.
            block.meshVerticesOffset = offset;
            block.meshVertexCount = count;
            if (!in.has(offset, static_cast<uint64_t>(count) * 12)) return false;
            offset += static_cast<uint32_t>(count) * 12;
        }
    }
    // The field reads above aren't tested one by one. A block that runs past the end decodes as
    // zeros up to here and is refused by this single test.
    return in.ok();
}

bool SsbpFile::parse(const uint8_t* data, size_t size, std::string& error) {
    *this = SsbpFile();
    // Parsing starts from an empty SsbpFile, so nothing of an earlier file remains. The frame
    // offsets it stores are positions in data, so decoding frames later needs the same bytes
    // again.
    return Parser(data, size, *this).run(error);
}

} // namespace ss
