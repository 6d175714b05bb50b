// The binary animation file ("ssbp") as the runtime reads it.
//
// All numbers are little-endian; an offset is an unsigned 32-bit byte position from the start of the file
// and a string is NUL-terminated at an offset. The file is untrusted: SsbpFile::parse checks every offset,
// count, string and index against the file and its own tables (and walks every frame's part blocks once),
// and refuses the file with a message naming the first fault. The parsed records below hold the values;
// only the frame blocks are decoded from the bytes again at run time, through the same checked reader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ss {

class SsEffectElementBase;

// Bounds-checked reads of a byte buffer. A read outside the buffer yields 0 and clears ok().
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool ok() const { return _ok; }
    size_t size() const { return _size; }
    // Whether [offset, offset + count) lies in the buffer.
    bool has(uint64_t offset, uint64_t count) const { return offset <= _size && count <= _size - offset; }

    uint16_t u16(uint64_t offset);
    int16_t s16(uint64_t offset) { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(uint64_t offset);
    int32_t s32(uint64_t offset) { return static_cast<int32_t>(u32(offset)); }
    float f32(uint64_t offset);
    // The NUL-terminated string at offset ("" and not ok when it runs past the end).
    std::string string(uint64_t offset);
    // The string at the offset stored at offset ("" when that offset is 0 and zeroMeansNone).
    std::string stringAt(uint64_t offset, bool zeroMeansNone = false);
    void fail() { _ok = false; }

private:
    const uint8_t* _data;
    size_t _size;
    bool _ok = true;
};

// Part types with their own handling.
enum PartType { kPartNormal = 0, kPartNull = 1, kPartInstance = 3, kPartMesh = 6, kPartMask = 9 };

// Frame flag bits (first flag word).
enum PartFlag : uint32_t {
    kFlagInvisible = 0x1,
    kFlagFlipH = 0x2,
    kFlagFlipV = 0x4,
    kFlagCellIndex = 0x8,
    kFlagPositionX = 0x10,
    kFlagPositionY = 0x20,
    kFlagPositionZ = 0x40,
    kFlagPivotX = 0x80,
    kFlagPivotY = 0x100,
    kFlagRotationX = 0x200,
    kFlagRotationY = 0x400,
    kFlagRotationZ = 0x800,
    kFlagScaleX = 0x1000,
    kFlagScaleY = 0x2000,
    kFlagLocalScaleX = 0x4000,
    kFlagLocalScaleY = 0x8000,
    kFlagOpacity = 0x10000,
    kFlagLocalOpacity = 0x20000,
    kFlagPartsColor = 0x40000,
    kFlagVertexTransform = 0x80000,
    kFlagSizeX = 0x100000,
    kFlagSizeY = 0x200000,
    kFlagUMove = 0x400000,
    kFlagVMove = 0x800000,
    kFlagUvRotation = 0x1000000,
    kFlagUScale = 0x2000000,
    kFlagVScale = 0x4000000,
    kFlagBoundingRadius = 0x8000000,
    kFlagMaskThreshold = 0x10000000,
    kFlagPriority = 0x20000000,
    kFlagInstance = 0x40000000,
    kFlagEffect = 0x80000000u,
};
// Second flag word.
constexpr uint32_t kFlag2MeshVertices = 0x1;

// Instance loop flags and the effect's.
enum InstanceLoopFlag { kInstanceInfinity = 0x1, kInstanceReverse = 0x2, kInstancePingPong = 0x4,
                        kInstanceIndependent = 0x8 };
constexpr int kEffectIndependent = 0x1;

// Corner order of the quad and of corner bits: top left, top right, bottom left, bottom right.
enum CornerBit { kCornerTopLeft = 0x1, kCornerTopRight = 0x2, kCornerBottomLeft = 0x4, kCornerBottomRight = 0x8 };
constexpr int kColorTargetWhole = 0x10;

struct SsbpCellMap {
    std::string imagePath;
    int index = 0;
    int wrapMode = 0;
    int filterMode = 0;
};

struct SsbpCell {
    std::string name;
    SsbpCellMap map;
    int x = 0, y = 0, width = 0, height = 0;
    // Pivot as a fraction of the size from the centre; texture coordinates of the edges.
    float pivotX = 0, pivotY = 0;
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
};

struct SsbpPart {
    std::string name;
    int index = 0;
    int parentIndex = -1;
    int type = 0;
    int alphaBlendType = 0;
    // Animation key an instance part plays, effect name of an effect part ("" for none).
    std::string instanceKey;
    std::string effectName;
    int maskInfluence = 0;
};

// The values of one part in one frame: the defaults of an animation, overridden by a frame's block.
struct PartValues {
    int32_t priority = 0, cellIndex = -1, opacity = 255, localOpacity = 255, maskThreshold = 0;
    float positionX = 0, positionY = 0, positionZ = 0;
    float pivotX = 0, pivotY = 0;
    float rotationX = 0, rotationY = 0, rotationZ = 0;
    float scaleX = 1, scaleY = 1, localScaleX = 1, localScaleY = 1;
    float sizeX = 1, sizeY = 1;
    float uMove = 0, vMove = 0, uvRotation = 0, uScale = 1, vScale = 1;
    float boundingRadius = 0;
    int32_t instanceKeyFrame = 0, instanceStartFrame = 0, instanceEndFrame = 0, instanceLoopCount = 0;
    float instanceSpeed = 0;
    int32_t instanceLoopFlags = 0;
    int32_t effectKeyFrame = 0, effectStartTime = 0;
    float effectSpeed = 0;
    int32_t effectLoopFlags = 0;
};

struct SsbpMesh {
    // Vertices given in the player's space (true) or the part's.
    bool bind = false;
    std::vector<float> uvs;        // u, v per vertex
    std::vector<uint16_t> indices; // three per triangle
    int vertexCount() const { return static_cast<int>(uvs.size() / 2); }
};

struct SsbpAnimation {
    std::string name;
    std::vector<PartValues> partInits;  // one per part
    std::vector<uint32_t> frameOffsets; // one per frame number 0 .. lastFrame
    std::vector<SsbpMesh> meshes;       // one per part (empty for parts that are not meshes)
    int firstFrame = 0;
    int lastFrame = 0;
    int fps = 0;
};

struct SsbpAnimePack {
    std::string name;
    std::vector<SsbpPart> parts;
    std::vector<SsbpAnimation> animations;
};

struct SsbpEffectNode {
    int index = 0;
    int parentIndex = 0;
    int kind = 0;
    int cellIndex = -1;
    int blendType = 0;
    std::vector<std::shared_ptr<SsEffectElementBase>> elements;
};

struct SsbpEffectFile {
    std::string name;
    int fps = 0;
    bool fixedSeedInUse = false;
    int fixedSeed = 0;
    int layoutScaleX = 100;
    int layoutScaleY = 100;
    std::vector<SsbpEffectNode> nodes;
};

// One part block of a frame, decoded.
struct PartBlock {
    int partIndex = 0;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    PartValues values;
    // Vertex deformation: corner mask and the x, y offsets of the corners TL, TR, BL, BR.
    int deformCorners = 0;
    float deform[4][2] = {};
    // Part colour: blend type, target, and rate and 0xAARRGGBB colour of the whole part (index 0) or of
    // the corners TL, TR, BL, BR (1 to 4).
    int colorBlendType = 0;
    int colorTarget = 0;
    float colorRate[5] = {1, 1, 1, 1, 1};
    uint32_t color[5] = {};
    // Offset of the mesh vertices (three floats each) in the file, and their count.
    uint32_t meshVerticesOffset = 0;
    int meshVertexCount = 0;
};

// Decodes the block at offset (advanced past it). vertexCounts gives each part's mesh vertex count
// (an empty vector: none). False when the block runs past the file or names a part beyond partCount.
bool decodePartBlock(ByteReader& in, uint32_t& offset, const std::vector<PartValues>& inits,
                     const std::vector<SsbpMesh>& meshes, int partCount, PartBlock& block);

// The whole file, parsed and checked.
struct SsbpFile {
    std::string imageBaseDirectory;
    std::vector<SsbpCell> cells;
    std::vector<SsbpAnimePack> packs;
    std::vector<SsbpEffectFile> effects;

    // Parses bytes; on failure error says what is wrong and the file must not be used.
    bool parse(const uint8_t* data, size_t size, std::string& error);
};

} // namespace ss
