// Writes the sample game's SpriteStudio animation: "windmill.ssbp" and its image "windmill.png" (a post,
// a blade and a spark, 16 x 16 pixels each, side by side). Pack "windmill", animation "turn": 60 frames
// at 30 frames per second in which the blades turn once round the post's top and sparks fly up.
//
//   rimo-make-ss-sample <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "src/animation/spritestudio/SsbpWriter.h"

using rimo_test::SsbpWriter;

namespace {

constexpr int kCell = 16;

void writeImage(const std::string& path) {
    const int w = kCell * 3, h = kCell;
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 0);
    auto set = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 6; x < 10; ++x)
            set(x, y, 120, 80, 40); // post
        for (int x = kCell; x < 2 * kCell; ++x)
            if (y >= 6 && y < 10) set(x, y, 230, 230, 240); // blade
    }
    for (int y = 5; y < 11; ++y)
        for (int x = 2 * kCell + 5; x < 2 * kCell + 11; ++x)
            set(x, y, 255, 220, 60); // spark
    auto* image = new cocos2d::Image();
    image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
    image->saveToFile(path, false);
    image->release();
}

SsbpWriter::Block block(int part, uint32_t flags, const ss::PartValues& v = ss::PartValues()) {
    SsbpWriter::Block b;
    b.part = part;
    b.flags = flags;
    b.v = v;
    return b;
}

ss::PartValues at(int cell, float x, float y) {
    ss::PartValues v;
    v.cellIndex = cell;
    v.positionX = x;
    v.positionY = y;
    v.sizeX = v.sizeY = 0;
    return v;
}

SsbpWriter windmill() {
    SsbpWriter w;
    const char* names[] = {"post", "blade", "spark"};
    for (int i = 0; i < 3; ++i) {
        SsbpWriter::Cell c;
        c.name = names[i];
        c.imagePath = "windmill.png";
        c.x = i * kCell;
        c.width = c.height = kCell;
        c.u1 = static_cast<float>(i) / 3, c.u2 = static_cast<float>(i + 1) / 3;
        c.v1 = 0, c.v2 = 1;
        c.filterMode = 0;
        w.cells.push_back(c);
    }
    SsbpWriter::Pack pack;
    pack.name = "windmill";
    // The post is scaled 1 x 3; the hub at its top carries two blades; sparks rise from the hub.
    pack.parts = {{"root", -1, 1}, {"post", 0, 0}, {"hub", 0, 1}, {"blade1", 2, 0}, {"blade2", 2, 0},
                  {"sparks", 2, 0, 2, "", "sparks"}};
    SsbpWriter::Animation turn;
    turn.name = "turn";
    turn.lastFrame = 59;
    ss::PartValues post = at(0, 0, 24);
    post.scaleY = 3;
    ss::PartValues hub = at(-1, 0, 48);
    ss::PartValues blade1 = at(1, 8, 0);
    ss::PartValues blade2 = at(1, -8, 0);
    ss::PartValues sparks = at(2, 0, 0);
    sparks.effectSpeed = 1;
    sparks.effectLoopFlags = 0;
    turn.inits = {at(-1, 0, 0), post, hub, blade1, blade2, sparks};
    for (int f = 0; f <= 59; ++f) {
        ss::PartValues turning = hub;
        turning.rotationZ = -6.0f * static_cast<float>(f);
        turn.frames.push_back({block(0, 0), block(1, 0), block(2, ss::kFlagRotationZ, turning), block(3, 0),
                               block(4, 0), block(5, 0)});
    }
    pack.animations.push_back(turn);
    w.packs.push_back(pack);

    SsbpWriter::Effect effect;
    effect.name = "sparks";
    // A fixed seed: the sparks fly the same way at every showing.
    effect.fixedSeedInUse = true;
    effect.fixedSeed = 1;
    auto f = SsbpWriter::word;
    SsbpWriter::EffectNode emitter{1, 0, 1, 2, 1, {}};
    // 8 sparks, one every 6 frames, living 30 to 40 frames, rising at 1 to 2 pixels a frame within
    // 40 degrees of up, shrinking and fading out; emitting for ever.
    emitter.elements = {{1, 0, 8, 1, 6, 60, f(1), f(2), 30, 40, f(0), f(40)},
                        {4, f(0), f(-0.05f)},
                        {12, f(10), f(60)},
                        {14, f(0.2f), f(0.4f), f(0.2f), f(0.4f), f(1), f(1)},
                        {17}};
    effect.nodes = {{0, -1, 0, -1, 0, {}}, emitter};
    w.effects.push_back(effect);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    writeImage(folder + "windmill.png");
    const std::vector<uint8_t> bytes = windmill().build();
    std::ofstream out(folder + "windmill.ssbp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
