// SpriteStudio animation files: any bytes are read as an animation file; a file that is accepted is
// played whole, every animation frame by frame (with its instances and effects, whose particles are
// evaluated as a draw would), headless.
#include "FuzzSupport.h"

#include "../src/animation/spritestudio/SsbpWriter.h"
#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsEffectRender.h"
#include "animation/spritestudio/SsPlatform.h"

using namespace rimo;
using rimo_test::SsbpWriter;

namespace {

// Makes one part's record for one frame. A caller passes `v` only when the record should carry
// values other than those of a fresh PartValues; extra fields such as colours or mesh points are
// set on the returned block afterwards.
SsbpWriter::Block block(int part, uint32_t flags, const ss::PartValues& v = ss::PartValues()) {
    SsbpWriter::Block b;
    b.part = part;
    b.flags = flags;
    b.v = v;
    return b;
}

// A file that uses every kind of record: cells of two images, a mesh, a mask, part colours, vertex
// deformation, an instance part and an effect with every element kind and a child emitter.
SsbpWriter richFile() {
    SsbpWriter w;
    SsbpWriter::Cell cell;
    cell.width = cell.height = 8;
    // Copied after the size is set, so both cells are 8 by 8 and differ only in image and map
    // index.
    SsbpWriter::Cell other = cell;
    other.imagePath = "other.png";
    other.mapIndex = 1;
    w.cells = {cell, other};
    SsbpWriter::Pack pack;
    pack.name = "p";
    // A part's position here is its number everywhere below: 1 is body, 2 mask, 3 inst, 4 fx, 5
    // mesh. The texts "p/inner" and "fx" have to match the pack, animation and effect names given
    // further down.
    pack.parts = {{"root", -1, 1}, {"body", 0, 0}, {"mask", 0, 9}, {"inst", 1, 3, 0, "p/inner"},
                  {"fx", 0, 0, 2, "", "fx", 1}, {"mesh", 1, 6}};
    SsbpWriter::Animation main;
    main.name = "main";
    main.lastFrame = 3;
    ss::PartValues v;
    v.cellIndex = 0;
    v.instanceEndFrame = 1;
    v.instanceLoopCount = 2;
    v.instanceSpeed = 1;
    v.instanceLoopFlags = ss::kInstancePingPong;
    v.effectSpeed = 1;
    // One set of starting values for each of the six parts; a part added above needs this count
    // raised too.
    main.inits.assign(6, v);
    SsbpWriter::Mesh mesh;
    mesh.uvs = {0, 0, 1, 0, 0, 1};
    mesh.indices = {0, 1, 2};
    // Keyed by part number, so 5 is the "mesh" part. Three points with two texture coordinates
    // each make one triangle, and every frame below gives the same three points three coordinates
    // each, nine numbers.
    main.meshes[5] = mesh;
    // The last frame counts, so lastFrame 3 means four frames.
    for (int f = 0; f <= 3; ++f) {
        SsbpWriter::Block colored = block(1, ss::kFlagPartsColor | ss::kFlagVertexTransform | ss::kFlagLocalScaleX);
        colored.colorTarget = ss::kCornerTopLeft | ss::kCornerBottomRight;
        colored.color[1] = 0x80ff0000;
        colored.deformCorners = 0x5;
        SsbpWriter::Block meshBlock = block(5, 0);
        meshBlock.flags2 = ss::kFlag2MeshVertices;
        meshBlock.meshVertices = {0, 0, 0, 8, 0, 0, 0, 8, 0};
        main.frames.push_back({block(0, 0), colored, block(2, ss::kFlagMaskThreshold, v),
                               block(3, ss::kFlagInstance, v), block(4, ss::kFlagEffect, v), meshBlock});
    }
    SsbpWriter::Animation inner;
    inner.name = "inner";
    inner.lastFrame = 1;
    inner.inits.assign(6, v);
    // Two frames for lastFrame 1, each with a plain record for all six parts.
    inner.frames.assign(2, {block(0, 0), block(1, 0), block(2, 0), block(3, 0), block(4, 0), block(5, 0)});
    pack.animations = {main, inner};
    w.packs.push_back(pack);

    SsbpWriter::Effect fx;
    fx.name = "fx";
    // Passes a float through the writer's word function so that it can stand in one list with
    // integers. Each element list starts with its kind: 1 to 16 here, 17 in the child.
    auto f = SsbpWriter::word;
    SsbpWriter::EffectNode emitter{1, 0, 1, 0, 1, {}};
    emitter.elements = {{1, 0, 4, 2, 2, 30, f(1), f(3), 5, 10, f(0), f(45)},
                        {2, 9}, {3, 1}, {4, f(0), f(-1)}, {5, f(-2), f(2), f(-2), f(2)},
                        {6, f(0), f(90), f(1), f(5)}, {7, f(2), f(50)}, {8, f(0), f(4)}, {9, f(1), f(2)},
                        {10, 0xff0000ff, 0x80ff0000}, {11, 0xffffffff, 0}, {12, f(20), f(60)},
                        {13, f(1), f(2), f(1), f(2), f(1), f(1)}, {14, f(0), f(1), f(0), f(1), f(1), f(2)},
                        {15, f(10), f(10), f(3)}, {16, f(15)}};
    SsbpWriter::EffectNode carried{2, 1, 2, -1, 0, {}};
    SsbpWriter::EffectNode child{3, 2, 1, 1, 0, {{1, 0, 2, 1, 3, 20, f(1), f(1), 4, 8, f(90), f(10)}, {17}}};
    // A node's first number is its position in this list and its second the position of the node
    // before it, with -1 at the root, so the order must stay 0, 1, 2, 3.
    fx.nodes = {{0, -1, 0, -1, 0, {}}, emitter, carried, child};
    w.effects.push_back(fx);
    return w;
}

std::string bytesText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    ss::initPlatform();
    if (fuzz::wantSeeds()) {
        fuzz::writeSeed("rich.ssbp", bytesText(richFile().build()));
        // The small seed is the rich one cut down to root, body and mask. Whatever refers to parts
        // 3 to 5 has to go with them: the effect, the inner animation (the last one in the pack),
        // the frame records past the third and the mesh stored under 5.
        SsbpWriter small = richFile();
        small.effects.clear();
        small.packs[0].animations.pop_back();
        small.packs[0].parts.resize(3);
        for (auto& frame : small.packs[0].animations[0].frames)
            frame.resize(3);
        small.packs[0].animations[0].meshes.clear();
        fuzz::writeSeed("small.ssbp", bytesText(small.build()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    // Starts each input with an empty manager, so a result depends on that input alone.
    manager->removeAll();
    const std::string key = manager->addDataSet("fuzz", std::vector<uint8_t>(bytes, bytes + size), "");
    // An empty key means the bytes were refused, which is an accepted outcome.
    if (key.empty()) return 0;
    ss::ResourceSet* set = manager->getData(key);
    for (const auto& [animeKey, entry] : set->animations) {
        // A new player for each animation, so no playing state passes from one to the next; it
        // goes out of scope before the data set is removed below.
        ss::AnimePlayer player(manager, nullptr);
        player.setDataSet(key);
        // An animation the accepted set lists must be playable, so a refusal here is a failure.
        if (!player.play(animeKey, 2, -1)) std::abort();
        // One update more than there are frames, to step beyond the end: frames 0 to 3 give 3 - 0
        // + 2 = 5. The loop stops at 64 so that a long animation can't hold up the run.
        const int frames = entry.animation->lastFrame - entry.animation->firstFrame + 2;
        for (int i = 0; i < frames && i < 64; ++i) {
            player.setPlayerColor(255, 128, 0);
            player.update(i % 3 == 0 ? 1.0f / 60 : 1.0f / 30);
            for (const auto& part : player.getParts()) {
                if (!part->effect) continue;
                // The callback is empty because the walk itself is the test: it computes the
                // particles.
                part->effect->forEachParticle([](const ss::SsEffectEmitter&, const ss::SsEffectParticle&) {});
            }
        }
        // One step of 1000 seconds makes the player cope with a jump far longer than a frame.
        player.update(1000.0f);
    }
    manager->removeAll();
    return 0;
}
