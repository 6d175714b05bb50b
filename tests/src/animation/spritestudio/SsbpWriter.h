// Writes binary animation files for tests, the fuzz harness and the sample game: cells, packs of parts
// with animations (part defaults and one list of part blocks per frame), and effects. Offsets are laid
// out by the writer; a block writes a value for each flag bit it has, in the file's order.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "animation/spritestudio/SsbpFile.h"

namespace rimo_test {

struct SsbpWriter {
    struct Cell {
        std::string name = "cell";
        std::string imagePath = "image.png";
        int mapIndex = 0;
        int wrapMode = 0, filterMode = 0;
        int x = 0, y = 0, width = 0, height = 0;
        float pivotX = 0, pivotY = 0;
        float u1 = 0, v1 = 0, u2 = 1, v2 = 1;
    };
    struct Part {
        Part(std::string name = "", int parent = -1, int type = 0, int alphaBlendType = 0,
             std::string instanceKey = "", std::string effectName = "", int maskInfluence = 0)
            : name(std::move(name)), parent(parent), type(type), alphaBlendType(alphaBlendType),
              instanceKey(std::move(instanceKey)), effectName(std::move(effectName)), maskInfluence(maskInfluence) {}
        std::string name;
        int parent;
        int type;
        int alphaBlendType;
        std::string instanceKey;
        std::string effectName;
        int maskInfluence;
    };
    struct Block {
        int part = 0;
        uint32_t flags = 0;
        uint32_t flags2 = 0;
        ss::PartValues v;
        int deformCorners = 0;
        float deform[4][2] = {};
        int colorBlendType = 0, colorTarget = 0;
        float colorRate[5] = {1, 1, 1, 1, 1};
        uint32_t color[5] = {};
        std::vector<float> meshVertices;
    };
    struct Mesh {
        bool bind = false;
        std::vector<float> uvs;
        std::vector<uint32_t> indices;
    };
    struct Animation {
        std::string name;
        std::vector<ss::PartValues> inits; // one per part
        std::vector<std::vector<Block>> frames;
        std::map<int, Mesh> meshes;        // by part index
        int firstFrame = 0, lastFrame = 0, fps = 30;
    };
    struct Pack {
        std::string name;
        std::vector<Part> parts;
        std::vector<Animation> animations;
    };
    struct EffectNode {
        int index = 0, parent = 0, kind = 0, cell = -1, blendType = 0;
        // Each element: its kind, then its parameters as 32-bit words.
        std::vector<std::vector<uint32_t>> elements;
    };
    struct Effect {
        std::string name;
        int fps = 30;
        bool fixedSeedInUse = false;
        int fixedSeed = 0;
        int layoutScaleX = 100, layoutScaleY = 100;
        std::vector<EffectNode> nodes;
    };

    std::string imageBaseDirectory;
    std::vector<Cell> cells;
    std::vector<Pack> packs;
    std::vector<Effect> effects;

    static uint32_t word(float f) {
        uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        return w;
    }

    std::vector<uint8_t> build() const {
        Out out;
        out.bytes.assign(36, 0);
        out.u32(0, 0x50425353);
        if (!imageBaseDirectory.empty()) out.laterString(12, imageBaseDirectory);
        out.s16(28, static_cast<int>(cells.size()));
        out.s16(30, static_cast<int>(packs.size()));
        out.s16(32, static_cast<int>(effects.size()));

        // Cell maps, one record per map index.
        std::map<int, uint32_t> maps;
        for (const Cell& c : cells) {
            if (maps.count(c.mapIndex)) continue;
            const uint32_t at = out.reserve(16);
            out.laterString(at + 4, c.imagePath);
            out.s16(at + 8, c.mapIndex);
            out.s16(at + 10, c.wrapMode);
            out.s16(at + 12, c.filterMode);
            maps[c.mapIndex] = at;
        }
        const uint32_t cellsAt = out.reserve(44 * cells.size());
        out.u32(16, cellsAt);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            const uint32_t at = cellsAt + 44 * static_cast<uint32_t>(i);
            out.laterString(at, c.name);
            out.u32(at + 4, maps[c.mapIndex]);
            out.s16(at + 10, c.x);
            out.s16(at + 12, c.y);
            out.s16(at + 14, c.width);
            out.s16(at + 16, c.height);
            const float f[] = {c.pivotX, c.pivotY, c.u1, c.v1, c.u2, c.v2};
            for (int k = 0; k < 6; ++k)
                out.u32(at + 20 + 4 * k, word(f[k]));
        }

        const uint32_t packsAt = out.reserve(16 * packs.size());
        out.u32(20, packsAt);
        for (size_t p = 0; p < packs.size(); ++p) {
            const Pack& pack = packs[p];
            const uint32_t at = packsAt + 16 * static_cast<uint32_t>(p);
            out.laterString(at, pack.name);
            out.s16(at + 12, static_cast<int>(pack.parts.size()));
            out.s16(at + 14, static_cast<int>(pack.animations.size()));
            const uint32_t partsAt = out.reserve(32 * pack.parts.size());
            out.u32(at + 4, partsAt);
            for (size_t i = 0; i < pack.parts.size(); ++i) {
                const Part& part = pack.parts[i];
                const uint32_t q = partsAt + 32 * static_cast<uint32_t>(i);
                out.laterString(q, part.name);
                out.s16(q + 4, static_cast<int>(i));
                out.s16(q + 6, part.parent);
                out.s16(q + 8, part.type);
                out.s16(q + 12, part.alphaBlendType);
                out.laterString(q + 16, part.instanceKey);
                out.laterString(q + 20, part.effectName);
                out.s16(q + 28, part.maskInfluence);
            }
            const uint32_t animesAt = out.reserve(52 * pack.animations.size());
            out.u32(at + 8, animesAt);
            for (size_t a = 0; a < pack.animations.size(); ++a)
                writeAnimation(out, animesAt + 52 * static_cast<uint32_t>(a), pack, pack.animations[a]);
        }

        const uint32_t effectsAt = out.reserve(20 * effects.size());
        out.u32(24, effectsAt);
        for (size_t e = 0; e < effects.size(); ++e) {
            const Effect& effect = effects[e];
            const uint32_t at = effectsAt + 20 * static_cast<uint32_t>(e);
            out.laterString(at, effect.name);
            out.s16(at + 4, effect.fps);
            out.s16(at + 6, effect.fixedSeedInUse ? 1 : 0);
            out.s16(at + 8, effect.fixedSeed);
            out.s16(at + 10, effect.layoutScaleX);
            out.s16(at + 12, effect.layoutScaleY);
            out.s16(at + 14, static_cast<int>(effect.nodes.size()));
            const uint32_t nodesAt = out.reserve(16 * effect.nodes.size());
            out.u32(at + 16, nodesAt);
            for (size_t n = 0; n < effect.nodes.size(); ++n) {
                const EffectNode& node = effect.nodes[n];
                const uint32_t q = nodesAt + 16 * static_cast<uint32_t>(n);
                out.s16(q, node.index);
                out.s16(q + 2, node.parent);
                out.s16(q + 4, node.kind);
                out.s16(q + 6, node.cell);
                out.s16(q + 8, node.blendType);
                out.s16(q + 10, static_cast<int>(node.elements.size()));
                const uint32_t listAt = out.reserve(4 * node.elements.size());
                out.u32(q + 12, listAt);
                for (size_t i = 0; i < node.elements.size(); ++i) {
                    const uint32_t elementAt = out.reserve(4 * node.elements[i].size());
                    out.u32(listAt + 4 * static_cast<uint32_t>(i), elementAt);
                    for (size_t w = 0; w < node.elements[i].size(); ++w)
                        out.u32(elementAt + 4 * static_cast<uint32_t>(w), node.elements[i][w]);
                }
            }
        }
        out.writeStrings();
        return out.bytes;
    }

private:
    struct Out {
        std::vector<uint8_t> bytes;
        std::vector<std::pair<uint32_t, std::string>> strings;
        uint32_t reserve(size_t n) {
            while (bytes.size() % 4)
                bytes.push_back(0);
            const uint32_t at = static_cast<uint32_t>(bytes.size());
            bytes.resize(bytes.size() + n, 0);
            return at;
        }
        void u32(uint32_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        void s16(uint32_t at, int v) {
            bytes[at] = static_cast<uint8_t>(v);
            bytes[at + 1] = static_cast<uint8_t>(v >> 8);
        }
        void laterString(uint32_t at, const std::string& s) { strings.emplace_back(at, s); }
        void writeStrings() {
            for (const auto& [at, s] : strings) {
                const uint32_t where = static_cast<uint32_t>(bytes.size());
                bytes.insert(bytes.end(), s.begin(), s.end());
                bytes.push_back(0);
                u32(at, where);
            }
        }
        void add16(uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
        void add32(uint32_t v) {
            add16(static_cast<uint16_t>(v));
            add16(static_cast<uint16_t>(v >> 16));
        }
        void addF(float f) { add32(word(f)); }
    };

    static void writeInit(Out& out, uint32_t at, const ss::PartValues& v) {
        out.s16(at + 12, v.priority);
        out.s16(at + 14, v.cellIndex);
        out.s16(at + 16, v.opacity);
        out.s16(at + 18, v.localOpacity);
        out.s16(at + 20, v.maskThreshold);
        const float f[] = {v.positionX, v.positionY, v.positionZ, v.pivotX,     v.pivotY,     v.rotationX,
                           v.rotationY, v.rotationZ, v.scaleX,    v.scaleY,     v.localScaleX, v.localScaleY,
                           v.sizeX,     v.sizeY,     v.uMove,     v.vMove,      v.uvRotation, v.uScale,
                           v.vScale,    v.boundingRadius};
        for (int i = 0; i < 20; ++i)
            out.u32(at + 24 + 4 * i, word(f[i]));
        const uint32_t ints[] = {static_cast<uint32_t>(v.instanceKeyFrame), static_cast<uint32_t>(v.instanceStartFrame),
                                 static_cast<uint32_t>(v.instanceEndFrame), static_cast<uint32_t>(v.instanceLoopCount),
                                 word(v.instanceSpeed), static_cast<uint32_t>(v.instanceLoopFlags),
                                 static_cast<uint32_t>(v.effectKeyFrame), static_cast<uint32_t>(v.effectStartTime),
                                 word(v.effectSpeed), static_cast<uint32_t>(v.effectLoopFlags)};
        for (int i = 0; i < 10; ++i)
            out.u32(at + 104 + 4 * i, ints[i]);
    }

    static void writeBlock(Out& out, const Block& b) {
        const uint32_t f = b.flags;
        const ss::PartValues& v = b.v;
        out.add16(static_cast<uint16_t>(b.part));
        out.add32(f);
        out.add32(b.flags2);
        if (f & ss::kFlagCellIndex) out.add16(static_cast<uint16_t>(v.cellIndex));
        const std::pair<uint32_t, float> floats1[] = {
            {ss::kFlagPositionX, v.positionX}, {ss::kFlagPositionY, v.positionY}, {ss::kFlagPositionZ, v.positionZ},
            {ss::kFlagPivotX, v.pivotX},       {ss::kFlagPivotY, v.pivotY},       {ss::kFlagRotationX, v.rotationX},
            {ss::kFlagRotationY, v.rotationY}, {ss::kFlagRotationZ, v.rotationZ}, {ss::kFlagScaleX, v.scaleX},
            {ss::kFlagScaleY, v.scaleY},       {ss::kFlagLocalScaleX, v.localScaleX},
            {ss::kFlagLocalScaleY, v.localScaleY}};
        for (const auto& [bit, value] : floats1)
            if (f & bit) out.addF(value);
        if (f & ss::kFlagOpacity) out.add16(static_cast<uint16_t>(v.opacity));
        if (f & ss::kFlagLocalOpacity) out.add16(static_cast<uint16_t>(v.localOpacity));
        const std::pair<uint32_t, float> floats2[] = {
            {ss::kFlagSizeX, v.sizeX},   {ss::kFlagSizeY, v.sizeY},   {ss::kFlagUMove, v.uMove},
            {ss::kFlagVMove, v.vMove},   {ss::kFlagUvRotation, v.uvRotation}, {ss::kFlagUScale, v.uScale},
            {ss::kFlagVScale, v.vScale}, {ss::kFlagBoundingRadius, v.boundingRadius}};
        for (const auto& [bit, value] : floats2)
            if (f & bit) out.addF(value);
        if (f & ss::kFlagMaskThreshold) out.add16(static_cast<uint16_t>(v.maskThreshold));
        if (f & ss::kFlagPriority) out.add16(static_cast<uint16_t>(v.priority));
        if (f & ss::kFlagInstance) {
            out.add32(static_cast<uint32_t>(v.instanceKeyFrame));
            out.add32(static_cast<uint32_t>(v.instanceStartFrame));
            out.add32(static_cast<uint32_t>(v.instanceEndFrame));
            out.add32(static_cast<uint32_t>(v.instanceLoopCount));
            out.addF(v.instanceSpeed);
            out.add32(static_cast<uint32_t>(v.instanceLoopFlags));
        }
        if (f & ss::kFlagEffect) {
            out.add32(static_cast<uint32_t>(v.effectKeyFrame));
            out.add32(static_cast<uint32_t>(v.effectStartTime));
            out.addF(v.effectSpeed);
            out.add32(static_cast<uint32_t>(v.effectLoopFlags));
        }
        if (f & ss::kFlagVertexTransform) {
            out.add16(static_cast<uint16_t>(b.deformCorners));
            for (int c = 0; c < 4; ++c) {
                if (!(b.deformCorners & (1 << c))) continue;
                out.addF(b.deform[c][0]);
                out.addF(b.deform[c][1]);
            }
        }
        if (f & ss::kFlagPartsColor) {
            out.add16(static_cast<uint16_t>(b.colorBlendType | (b.colorTarget << 8)));
            if (b.colorTarget & ss::kColorTargetWhole) {
                out.addF(b.colorRate[0]);
                out.add32(b.color[0]);
            } else {
                for (int c = 0; c < 4; ++c) {
                    if (!(b.colorTarget & (1 << c))) continue;
                    out.addF(b.colorRate[c + 1]);
                    out.add32(b.color[c + 1]);
                }
            }
        }
        if (b.flags2 & ss::kFlag2MeshVertices) {
            for (float x : b.meshVertices)
                out.addF(x);
        }
    }

    static void writeAnimation(Out& out, uint32_t at, const Pack& pack, const Animation& anime) {
        out.laterString(at, anime.name);
        const uint32_t initsAt = out.reserve(144 * pack.parts.size());
        out.u32(at + 4, initsAt);
        for (size_t i = 0; i < pack.parts.size(); ++i)
            writeInit(out, initsAt + 144 * static_cast<uint32_t>(i), i < anime.inits.size() ? anime.inits[i] : ss::PartValues());
        const uint32_t tableAt = out.reserve(4 * anime.frames.size());
        out.u32(at + 8, tableAt);
        for (size_t f = 0; f < anime.frames.size(); ++f) {
            const uint32_t blocksAt = out.reserve(0);
            out.u32(tableAt + 4 * static_cast<uint32_t>(f), blocksAt);
            for (const Block& b : anime.frames[f])
                writeBlock(out, b);
        }
        if (!anime.meshes.empty()) {
            const uint32_t vertexTable = out.reserve(4 * pack.parts.size());
            const uint32_t triangleTable = out.reserve(4 * pack.parts.size());
            out.u32(at + 20, vertexTable);
            out.u32(at + 24, triangleTable);
            for (const auto& [part, mesh] : anime.meshes) {
                const uint32_t v = out.reserve(8 + 4 * mesh.uvs.size());
                out.u32(v, mesh.bind ? 1 : 0);
                out.u32(v + 4, static_cast<uint32_t>(mesh.uvs.size() / 2));
                for (size_t i = 0; i < mesh.uvs.size(); ++i)
                    out.u32(v + 8 + 4 * static_cast<uint32_t>(i), word(mesh.uvs[i]));
                const uint32_t t = out.reserve(4 + 4 * mesh.indices.size());
                out.u32(t, static_cast<uint32_t>(mesh.indices.size() / 3));
                for (size_t i = 0; i < mesh.indices.size(); ++i)
                    out.u32(t + 4 + 4 * static_cast<uint32_t>(i), mesh.indices[i]);
                out.u32(vertexTable + 4 * static_cast<uint32_t>(part), v);
                out.u32(triangleTable + 4 * static_cast<uint32_t>(part), t);
            }
        }
        out.s16(at + 28, anime.firstFrame);
        out.s16(at + 30, anime.lastFrame);
        out.s16(at + 34, anime.fps);
    }
};

} // namespace rimo_test
