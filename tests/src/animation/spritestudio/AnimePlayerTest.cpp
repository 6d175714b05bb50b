/*
 * Checks how the SpriteStudio runtime steps through frames and computes the state of its parts,
 * without drawing anything. A test describes an animation file in memory, registers its bytes as
 * the set "test" and reads the parts after play() and update(). play() already computes the start
 * frame, so colours and parent matrices are set before it, and an update of 1/30 s then moves on
 * by one frame. The resource manager and the log sink are shared by the process, so the fixture
 * resets both around a test. Part 0 is the root, part 1 the one under test, and part 2 its child
 * where a test adds one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsEffectRender.h"
#include "animation/spritestudio/SsPlatform.h"
#include "data/DataLog.h"
#include "system/Random.h"
#include "src/animation/spritestudio/SsTestFiles.h"

using namespace rimo_test;

namespace anime_player_test {

class AnimePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ss::ResourceManager::getInstance()->removeAll();
        ss::initPlatform();
        // The sink holds a pointer to this fixture, so TearDown has to detach it; a later log line
        // would otherwise write into a destroyed object.
        rimo::data::setLogSink([this](const char* line) { lines.push_back(line); });
    }
    void TearDown() override {
        rimo::data::setLogSink(nullptr);
        ss::ResourceManager::getInstance()->removeAll();
    }
    // Registers the file as "test" and makes a player of it.
    ss::AnimePlayer& playerOf(const SsbpWriter& w) {
        EXPECT_EQ(ss::ResourceManager::getInstance()->addDataSet("test", w.build(), ""), "test");
        // Making a new player destroys the one before, so a reference from an earlier call of
        // playerOf() must not be used after this.
        player = std::make_unique<ss::AnimePlayer>(nullptr, nullptr);
        EXPECT_TRUE(player->setDataSet("test"));
        return *player;
    }
    std::vector<std::string> lines;
    std::unique_ptr<ss::AnimePlayer> player;
};

// A file with one pack of a root and one part (cell 0, 10 x 20 with pivot 0) and an animation of the given
// frames at 30 frames per second, each frame one block for the root and the part.
SsbpWriter onePart(std::vector<SsbpWriter::Block> partBlocks, int partType = 0) {
    SsbpWriter w;
    SsbpWriter::Cell cell;
    cell.width = 10;
    cell.height = 20;
    // The rectangle has different values on all four sides, which lets a flip or a swapped axis
    // show in the texture coordinates.
    cell.u1 = 0.25f, cell.v1 = 0.5f, cell.u2 = 0.75f, cell.v2 = 1.0f;
    w.cells = {cell};
    SsbpWriter::Pack pack;
    pack.name = "p";
    // A part is given by its name, the index of its parent and its type. The root has parent -1
    // and type 1, a null part.
    pack.parts = {{"root", -1, 1}, {"part", 0, partType}};
    SsbpWriter::Animation anime;
    anime.name = "a";
    // These are the defaults a part falls back to for values its block doesn't flag. A cell index
    // of -1 means no cell.
    anime.inits = {partAt(-1, 0, 0), partAt(0, 0, 0)};
    // The last frame is inclusive, so ten blocks give frames 0 to 9. At least one block is needed,
    // or it would be -1.
    anime.lastFrame = static_cast<int>(partBlocks.size()) - 1;
    for (SsbpWriter::Block b : partBlocks) {
        // The index is set on a copy, so callers may pass blocks made for no part in particular,
        // as frames() does.
        b.part = 1;
        anime.frames.push_back({block(0, 0), b});
    }
    pack.animations.push_back(anime);
    w.packs.push_back(pack);
    return w;
}

// Default blocks flag no values, so the part keeps its defaults in all these frames and only the
// timing matters.
std::vector<SsbpWriter::Block> frames(int count) { return std::vector<SsbpWriter::Block>(static_cast<size_t>(count)); }

} // namespace anime_player_test
using namespace anime_player_test;

TEST_F(AnimePlayerTest, UnknownKeysAreRefusedAndSaySo) {
    ss::AnimePlayer& p = playerOf(onePart(frames(3)));
    EXPECT_FALSE(p.play("p/none"));
    EXPECT_EQ(p.getCurrentEntry(), nullptr);
    EXPECT_EQ(lines.back(), "Not found animation > anime=p/none");
    // A player whose set was refused must still take update() and play() without harm.
    ss::AnimePlayer other(nullptr, nullptr);
    EXPECT_FALSE(other.setDataSet("nothing"));
    EXPECT_EQ(lines.back(), "Not found data > nothing");
    other.update(1.0f); // no set, no entry: nothing happens
    EXPECT_FALSE(other.play("p/a"));
}

TEST_F(AnimePlayerTest, ANegativeStartFrameStartsAtTheFirstFrame) {
    SsbpWriter w = onePart(frames(8));
    w.packs[0].animations[0].firstFrame = 2;
    ss::AnimePlayer& p = playerOf(w);
    for (int start : {-5, -1}) {
        SCOPED_TRACE(start);
        // The arguments after the key are the loop limit, where 0 means endless, and the start
        // frame. A negative start goes to the animation's own first frame, 2 here, not to 0.
        ASSERT_TRUE(p.play("p/a", 0, start));
        EXPECT_EQ(p.getPlayingFrame(), 2.0f);
    }
    // A start within range is a frame number of the animation, not an offset from its first frame:
    // 4 gives 4, not 6.
    ASSERT_TRUE(p.play("p/a", 0, 4));
    EXPECT_EQ(p.getPlayingFrame(), 4.0f);
}

TEST_F(AnimePlayerTest, StepsFrameByFrameAndEndsAtTheLoopLimit) {
    ss::AnimePlayer& p = playerOf(onePart(frames(10)));
    // Starting on the last frame with a limit of 2, the first update wraps to 0 and completes one
    // loop. Nine more reach frame 9 again, and the next completes the second loop and stops there
    // instead of wrapping.
    ASSERT_TRUE(p.play("p/a", 2, 9));
    p.update(1.0f / 30);
    EXPECT_NEAR(p.getPlayingFrame(), 0.0f, 1e-4);
    EXPECT_EQ(p.getLoopsDone(), 1);
    EXPECT_TRUE(p.isPlaying());
    for (int f = 1; f <= 9; ++f)
        p.update(1.0f / 30);
    EXPECT_NEAR(p.getPlayingFrame(), 9.0f, 1e-3);
    p.update(1.0f / 30);
    // A stopped player may stand at a fraction within its last frame, so only the whole frame is
    // compared.
    EXPECT_EQ(truncf(p.getPlayingFrame()), 9.0f);
    EXPECT_EQ(p.getLoopsDone(), 2);
    EXPECT_FALSE(p.isPlaying());
    p.update(1.0f);
    EXPECT_EQ(truncf(p.getPlayingFrame()), 9.0f);
}

TEST_F(AnimePlayerTest, ALargeStepCountsEveryWrap) {
    ss::AnimePlayer& p = playerOf(onePart(frames(10)));
    ASSERT_TRUE(p.play("p/a", 0, 3));
    // 3 + 47.5 frames: wraps after 9, 19, 29, 39 and 49 counted from 0; lands on 0.5.
    p.update(47.5f / 30);
    EXPECT_NEAR(p.getPlayingFrame(), 0.5f, 1e-3);
    EXPECT_EQ(p.getLoopsDone(), 5);
    EXPECT_EQ(p.getTotalWraps(), 5);
    // A limit of 3 stops on the last frame during a long step.
    ASSERT_TRUE(p.play("p/a", 3, 0));
    p.update(1000.0f);
    EXPECT_EQ(truncf(p.getPlayingFrame()), 9.0f);
    EXPECT_EQ(p.getLoopsDone(), 3);
    EXPECT_FALSE(p.isPlaying());
    // play() starts the loop count again but keeps the total of wraps. The 5 from before grow by
    // 2, because the third loop's end stops the player on frame 9 and is no wrap.
    EXPECT_EQ(p.getTotalWraps(), 7);
    // An endless step of absurd length ends quickly and keeps the frame in range.
    ASSERT_TRUE(p.play("p/a", 0, 0));
    // At this size a float no longer changes when 10 is taken off it, so wrapping by repeated
    // subtraction would run forever.
    p.update(1e30f);
    EXPECT_GE(p.getPlayingFrame(), 0.0f);
    EXPECT_LT(p.getPlayingFrame(), 10.0f);
}

TEST_F(AnimePlayerTest, PartValuesComeFromTheFrameOrTheDefaults) {
    ss::PartValues v = partAt(0, 0, 0);
    v.positionX = 5;
    v.rotationZ = 90;
    v.scaleX = 2;
    v.opacity = 128;
    // All flagged blocks carry the same v, but only the flagged values count: frame 0 takes x and
    // opacity, frame 1 rotation and scale, frame 2 nothing. A value not flagged returns to the
    // default instead of staying from the frame before, so x goes 5, 0, 0.
    std::vector<SsbpWriter::Block> keyed = {block(1, ss::kFlagPositionX | ss::kFlagOpacity, v),
                                            block(1, ss::kFlagRotationZ | ss::kFlagScaleX, v), block(1, 0)};
    ss::AnimePlayer& p = playerOf(onePart(keyed));
    ASSERT_TRUE(p.play("p/a"));
    // The sprites are updated in place, so one reference serves for all frames.
    const ss::CustomSprite& part = *p.getParts()[1];
    struct Expect {
        float x, rotation, scale;
        int opacity;
    };
    const Expect expect[] = {{5, 0, 1, 128}, {0, 90, 2, 255}, {0, 0, 1, 255}};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        if (f) p.update(1.0f / 30);
        EXPECT_EQ(part.state.x, expect[f].x);
        EXPECT_EQ(part.state.rotationZ, expect[f].rotation);
        EXPECT_EQ(part.state.scaleX, expect[f].scale);
        EXPECT_EQ(part.state.opacity, expect[f].opacity);
        EXPECT_EQ(part.accOpacity, expect[f].opacity);
        EXPECT_TRUE(part.state.visible);
        EXPECT_EQ(part.state.textureSlot, -1); // no image was found for the cell
    }
}

TEST_F(AnimePlayerTest, MatricesChainFromParentToChild) {
    SsbpWriter w = onePart(frames(1));
    SsbpWriter::Pack& pack = w.packs[0];
    // The new part is number 2 and hangs from part 1. Parts, defaults and the blocks of a frame go
    // by the same index, so a part added here needs an entry in the other two as well.
    pack.parts.push_back({"child", 1, 0});
    ss::PartValues parent = partAt(0, 100, 0);
    parent.rotationZ = 90;
    ss::PartValues child = partAt(0, 10, 0);
    pack.animations[0].inits = {partAt(-1, 0, 0), parent, child};
    pack.animations[0].frames[0] = {block(0, 0), block(1, 0), block(2, 0)};
    ss::AnimePlayer& p = playerOf(w);
    ss::Matrix world = ss::Matrix::translation(1000, 0, 0);
    p.setParentMatrix(world);
    ASSERT_TRUE(p.play("p/a"));
    // The child's origin: 10 along the parent's x axis, which points up after 90 degrees.
    float x, y, z;
    p.getParts()[2]->state.matrix.transform(0, 0, 0, x, y, z);
    EXPECT_NEAR(x, 100, 1e-4);
    EXPECT_NEAR(y, 10, 1e-4);
    // A point one unit along the child's x axis lands one unit higher, at (100, 11), which shows
    // that the child inherits the parent's turn of 90 degrees and not just its place.
    p.getParts()[2]->state.matrix.transform(1, 0, 0, x, y, z);
    EXPECT_NEAR(x, 100, 1e-4);
    EXPECT_NEAR(y, 11, 1e-4);
    EXPECT_EQ(p.getParts()[2]->accRotationZ, 90);
    // The parent matrix is found in the root state, with the x shift in element 12. The part
    // matrices above don't contain it: the child is at x 100, not 1100.
    EXPECT_EQ(p.rootState().matrix.m[12], 1000);
}

TEST_F(AnimePlayerTest, AChildOfAMirroredParentTurnsTheOtherWay) {
    SsbpWriter w = onePart(frames(1));
    SsbpWriter::Pack& pack = w.packs[0];
    pack.parts.push_back({"child", 1, 0});
    ss::PartValues parent = partAt(0, 0, 0);
    parent.scaleX = -1;
    ss::PartValues child = partAt(0, 0, 0);
    child.rotationZ = 30;
    pack.animations[0].inits = {partAt(-1, 0, 0), parent, child};
    pack.animations[0].frames[0] = {block(0, 0), block(1, 0), block(2, 0)};
    ss::AnimePlayer& p = playerOf(w);
    ASSERT_TRUE(p.play("p/a"));
    // The sign change is already in the part's own state, not just in the accumulated value. The
    // mirroring itself reaches the child as an accumulated scale of -1.
    EXPECT_EQ(p.getParts()[2]->state.rotationZ, -30);
    EXPECT_EQ(p.getParts()[2]->accRotationZ, -30);
    EXPECT_EQ(p.getParts()[2]->accScaleX, -1);
}

TEST_F(AnimePlayerTest, HiddenPartsAndPartsWithoutACell) {
    ss::PartValues noCell = partAt(-1, 0, 0);
    struct Case {
        const char* what;
        int type;
        SsbpWriter::Block block;
        bool visible;
    };
    // Flagging the cell index with -1 takes the cell away. Normal, null and mask parts are then
    // hidden, while an instance part stays visible, since its picture comes from a nested player
    // and not from a cell.
    const Case cases[] = {
        {"shown", 0, block(1, 0), true},
        {"hidden flag", 0, block(1, ss::kFlagInvisible), false},
        {"normal without a cell", 0, block(1, ss::kFlagCellIndex, noCell), false},
        {"null part without a cell", 1, block(1, ss::kFlagCellIndex, noCell), false},
        {"mask without a cell", 9, block(1, ss::kFlagCellIndex, noCell), false},
        {"instance without a cell", 3, block(1, ss::kFlagCellIndex, noCell), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases register their files under the same key, so the previous set has to go first.
        ss::ResourceManager::getInstance()->removeAll();
        ss::AnimePlayer& p = playerOf(onePart({c.block}, c.type));
        ASSERT_TRUE(p.play("p/a"));
        EXPECT_EQ(p.getParts()[1]->state.visible, c.visible);
        // A mask part is listed by its type, even while it is hidden for want of a cell.
        EXPECT_EQ(p.getMaskParts().size(), c.type == 9 ? 1u : 0u);
        ++n;
    }
}

TEST_F(AnimePlayerTest, QuadSizeFlipAndTextureTransforms) {
    ss::PartValues v = partAt(0, 0, 0);
    v.sizeX = 30;
    v.uScale = 2;
    v.uMove = 0.1f;
    // Each frame changes one thing, and frame 2 flags only the x size, so the height stays at the
    // cell's 20.
    std::vector<SsbpWriter::Block> keyed = {block(1, 0), block(1, ss::kFlagFlipH), block(1, ss::kFlagSizeX, v),
                                            block(1, ss::kFlagUScale | ss::kFlagUMove, v)};
    ss::AnimePlayer& p = playerOf(onePart(keyed));
    ASSERT_TRUE(p.play("p/a"));
    const ss::PartFrameState& s = p.getParts()[1]->state;
    // Frame 0: a 10 x 20 quad about the origin, the cell's coordinates.
    EXPECT_EQ(s.quad.tl.vertices.x, -5);
    EXPECT_EQ(s.quad.tl.vertices.y, 10);
    EXPECT_EQ(s.quad.br.vertices.x, 5);
    EXPECT_EQ(s.quad.br.vertices.y, -10);
    EXPECT_EQ(s.quad.tl.texCoords.u, 0.25f);
    EXPECT_EQ(s.quad.br.texCoords.v, 1.0f);
    // Frame 1: the flip mirrors the texture, not the quad.
    p.update(1.0f / 30);
    EXPECT_EQ(s.quad.tl.vertices.x, -5);
    EXPECT_FLOAT_EQ(s.quad.tl.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(s.quad.tr.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(s.quad.tl.texCoords.v, 0.5f);
    // Frame 2: the size widens the quad.
    p.update(1.0f / 30);
    // A width of 30 about the centre reaches 15 to either side.
    EXPECT_EQ(s.quad.tl.vertices.x, -15);
    EXPECT_EQ(s.quad.br.vertices.x, 15);
    EXPECT_EQ(s.quad.tl.vertices.y, 10);
    // Frame 3: u scaled about the centre 0.5, then moved.
    p.update(1.0f / 30);
    // The cell's u runs from 0.25 to 0.75. Doubled about 0.5 it runs from 0 to 1, and the move
    // makes that 0.1 to 1.1, so coordinates may pass 1 and are not clamped.
    EXPECT_FLOAT_EQ(s.quad.tl.texCoords.u, 0.5f - 0.5f + 0.1f);
    EXPECT_FLOAT_EQ(s.quad.tr.texCoords.u, 0.5f + 0.5f + 0.1f);
}

TEST_F(AnimePlayerTest, PlayerColourTintsPartsAndWholePartColours) {
    SsbpWriter::Block plain = block(1, 0);
    SsbpWriter::Block mix = block(1, ss::kFlagPartsColor);
    mix.colorTarget = ss::kColorTargetWhole;
    mix.colorBlendType = 0;
    mix.colorRate[0] = 0.25f;
    // The colour is 200 in red, green and blue. Tinted with the player's 255, 128, 0 it becomes
    // 200, 200 x 128 / 255 = 100 and 0.
    mix.color[0] = 0x10C8C8C8; // alpha 16
    SsbpWriter::Block add = mix;
    // Apart from the blend type this block equals the one before, so the difference in alpha, 16
    // against 255, comes from the blend type alone.
    add.colorBlendType = 2;
    SsbpWriter::Block corner = block(1, ss::kFlagPartsColor);
    corner.colorTarget = ss::kCornerTopRight;
    corner.colorRate[2] = 0.5f;
    corner.color[2] = 0x80102030;
    SsbpWriter::Block deform = block(1, ss::kFlagVertexTransform);
    deform.deformCorners = ss::kCornerBottomLeft;
    deform.deform[2][0] = -3;
    deform.deform[2][1] = 4;
    ss::AnimePlayer& p = playerOf(onePart({plain, mix, add, corner, deform}));
    p.setPlayerColor(255, 128, 0);
    ASSERT_TRUE(p.play("p/a"));
    const ss::PartFrameState& s = p.getParts()[1]->state;
    auto expectColor = [](const cocos2d::Color4B& c, int r, int g, int b, int a) {
        EXPECT_EQ(c.r, r);
        EXPECT_EQ(c.g, g);
        EXPECT_EQ(c.b, b);
        EXPECT_EQ(c.a, a);
    };
    expectColor(s.quad.tl.colors, 255, 128, 0, 255);
    expectColor(s.quad.br.colors, 255, 128, 0, 255);
    p.update(1.0f / 30);
    expectColor(s.quad.bl.colors, 200, 100, 0, 255); // blend type 0: alpha 255 whatever the colour's
    EXPECT_EQ(s.rates[0], 0.25f);
    EXPECT_EQ(s.colorTarget, ss::kColorTargetWhole);
    p.update(1.0f / 30);
    expectColor(s.quad.tr.colors, 200, 100, 0, 16);
    EXPECT_EQ(s.colorBlendType, 2);
    p.update(1.0f / 30);
    expectColor(s.quad.tr.colors, 0x10, 0x20, 0x30, 0x80); // a corner colour is not tinted
    expectColor(s.quad.tl.colors, 255, 128, 0, 255);
    // The block holds the top right corner's rate at index 2, but the part's state has it at index
    // 3, so an index can't be carried over from one to the other. A corner without a colour has
    // the rate 1.
    EXPECT_EQ(s.rates[3], 0.5f);
    EXPECT_EQ(s.rates[1], 1.0f);
    p.update(1.0f / 30);
    // The offsets are added to the corner's own place: -5 - 3 = -8 and -10 + 4 = -6. The other
    // corners stay where they were.
    EXPECT_EQ(s.quad.bl.vertices.x, -8);
    EXPECT_EQ(s.quad.bl.vertices.y, -6);
    EXPECT_EQ(s.quad.tl.vertices.x, -5);
}

TEST_F(AnimePlayerTest, LocalScaleAndLocalOpacityStayWithThePart) {
    SsbpWriter w = onePart(frames(1));
    SsbpWriter::Pack& pack = w.packs[0];
    pack.parts.push_back({"child", 1, 0});
    ss::PartValues v = partAt(0, 0, 0);
    v.localScaleX = 3;
    v.localOpacity = 40;
    v.opacity = 200;
    ss::PartValues child = partAt(0, 10, 0);
    pack.animations[0].frames[0] = {block(0, 0), block(1, ss::kFlagLocalScaleX | ss::kFlagLocalOpacity | ss::kFlagOpacity, v),
                                    block(2, ss::kFlagPositionX, child)};
    ss::AnimePlayer& p = playerOf(w);
    ASSERT_TRUE(p.play("p/a"));
    float x, y, z;
    p.getParts()[1]->state.matrix.transform(1, 0, 0, x, y, z);
    EXPECT_EQ(x, 3); // drawn three times wider
    p.getParts()[2]->state.matrix.transform(0, 0, 0, x, y, z);
    EXPECT_EQ(x, 10); // the child is placed without the local scale
    EXPECT_EQ(p.getParts()[1]->accOpacity, 200);
    EXPECT_EQ(p.getParts()[1]->state.localOpacity, 40);
    // The root opacity scales every part.
    p.setRootOpacity(128);
    // A new root opacity reaches the parts with the next update, even one of no time. The division
    // is in integers: 200 x 128 / 255 gives 100.
    p.update(0);
    EXPECT_EQ(p.getParts()[1]->accOpacity, 200 * 128 / 255);
}

// An instance part plays frames of another animation of the same file by its loop settings.
TEST_F(AnimePlayerTest, InstancePartsPlayTheirAnimationByTheirLoopSettings) {
    struct Case {
        const char* what;
        int flags;
        std::vector<int> frames;
    };
    // The lists give the inner frame expected at host frames 0 to 11, with a loop count of 1. A
    // ping-pong counts there and back as one loop, showing the turning frame twice, and then holds
    // where it ended. The endless flag overrides the count.
    const Case cases[] = {
        {"ping-pong", ss::kInstancePingPong, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 0}},
        {"ping-pong reversed", ss::kInstancePingPong | ss::kInstanceReverse, {4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 4, 4}},
        {"once", 0, {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"endless", ss::kInstanceInfinity, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ss::ResourceManager::getInstance()->removeAll();
        SsbpWriter w = onePart(frames(12), 3);
        SsbpWriter::Pack& pack = w.packs[0];
        // An instance names its animation by pack and animation name, here one in the same pack,
        // so the nested player has the same two parts.
        pack.parts[1].instanceKey = "p/inner";
        ss::PartValues inst = partAt(-1, 0, 0);
        inst.instanceStartFrame = 0;
        inst.instanceEndFrame = 4;
        inst.instanceLoopCount = 1;
        inst.instanceSpeed = 1;
        inst.instanceLoopFlags = c.flags;
        pack.animations[0].inits[1] = inst;
        SsbpWriter::Animation inner;
        inner.name = "inner";
        inner.lastFrame = 4;
        inner.inits = {partAt(-1, 0, 0), partAt(0, 0, 0)};
        // Part 1 stands at 100 times the frame number, so its x proves that the inner frame was
        // really computed and not just stored as the playing frame.
        for (int f = 0; f <= 4; ++f)
            inner.frames.push_back({block(0, 0), block(1, ss::kFlagPositionX, partAt(0, 100.0f * f, 0))});
        pack.animations.push_back(inner);
        ss::AnimePlayer& p = playerOf(w);
        ASSERT_TRUE(p.play("p/a"));
        ss::AnimePlayer* nested = p.getParts()[1]->instancePlayer.get();
        ASSERT_NE(nested, nullptr);
        // The nested player is paused because its host sets its frame; running on its own time as
        // well, it would drift from the loop settings.
        EXPECT_TRUE(nested->isPaused());
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f);
            if (f) p.update(1.0f / 30);
            EXPECT_EQ(truncf(nested->getPlayingFrame()), c.frames[f]);
            EXPECT_EQ(nested->getParts()[1]->state.x, 100.0f * c.frames[f]);
        }
    }
}

TEST_F(AnimePlayerTest, AnInstanceBeforeItsKeyFrameKeepsItsLastState) {
    SsbpWriter w = onePart(frames(4), 3);
    SsbpWriter::Pack& pack = w.packs[0];
    pack.parts[1].instanceKey = "p/a";
    ss::PartValues late = partAt(-1, 7, 0);
    late.instanceKeyFrame = 2;
    late.instanceEndFrame = 3;
    late.instanceSpeed = 1;
    late.instanceLoopFlags = ss::kInstanceInfinity;
    // Copied before late gets its x of 99, early keeps 7, so the part's x tells which of the two
    // blocks was applied.
    ss::PartValues early = late;
    early.instanceKeyFrame = 0;
    pack.animations[0].frames[0][1] = block(1, ss::kFlagPositionX | ss::kFlagInstance, early);
    pack.animations[0].frames[1][1] = block(1, ss::kFlagPositionX | ss::kFlagInstance, early);
    late.positionX = 99;
    pack.animations[0].frames[2][1] = block(1, ss::kFlagPositionX | ss::kFlagInstance, late);
    ss::AnimePlayer& p = playerOf(w);
    // Play starts on frame 1, whose block has the key frame 0. That is already reached, so the
    // part is computed at once and takes x 7.
    ASSERT_TRUE(p.play("p/a", 0, 1));
    EXPECT_EQ(p.getParts()[1]->state.x, 7);
    p.update(1.0f / 30); // frame 2 has the key frame at 2: computed
    EXPECT_EQ(p.getParts()[1]->state.x, 99);
}

// An animation whose instance part plays itself would nest without end.
TEST_F(AnimePlayerTest, AnAnimationThatPlaysItselfNestsOnlySoDeep) {
    SsbpWriter w = onePart(frames(2), 3);
    w.packs[0].parts[1].instanceKey = "p/a";
    ss::AnimePlayer& p = playerOf(w);
    ASSERT_TRUE(p.play("p/a"));
    int depth = 0;
    // Follows the chain of nested players until a part has none. The outermost player is not
    // counted, so 8 is the number of players nested inside it.
    for (ss::AnimePlayer* nested = &p; nested->getParts()[1]->instancePlayer; ++depth)
        nested = nested->getParts()[1]->instancePlayer.get();
    EXPECT_EQ(depth, 8);
    // An update passes down the whole chain and has to come back.
    p.update(1.0f / 30);
}

TEST_F(AnimePlayerTest, EffectPartsDriveTheirInstanceByTheFrame) {
    SsbpWriter w = onePart(frames(20), 0);
    // The part is tied to the effect by name, so this has to match the name of the effect added to
    // the file below.
    w.packs[0].parts[1].effectName = "spark";
    ss::PartValues v = partAt(0, 0, 0);
    v.effectKeyFrame = 5;
    v.effectStartTime = 2;
    v.effectSpeed = 2;
    w.packs[0].animations[0].inits[1] = v;
    w.effects.push_back({"spark", 30, false, 0, 100, 100,
                         {{0, -1, 0, -1, 0, {}}, {1, 0, 1, 0, 0, {{1, 0, 5, 1, 1, 30, 0, 0, 10, 10, 0, 0}}}}});
    ss::AnimePlayer& p = playerOf(w);
    ASSERT_TRUE(p.play("p/a"));
    ss::SsEffectRenderV2* effect = p.getParts()[1]->effect.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->isPlaying()); // before the key frame nothing happens
    for (int f = 1; f <= 8; ++f)
        p.update(1.0f / 30);
    EXPECT_TRUE(effect->isPlaying());
    // The effect's frame follows from the host's: frames since the key frame times the speed, plus
    // the start time. At host frame 8 that is (8 - 5) x 2 + 2 = 8.
    EXPECT_EQ(effect->getFrame(), (8 - 5) * 2 + 2);
    EXPECT_EQ(effect->seedOffset, 0);
}

TEST_F(AnimePlayerTest, EffectInstancesTakeTheirSeedsFromTheGamesGenerator) {
    SsbpWriter w = onePart(frames(20), 0);
    w.packs[0].parts[1].effectName = "spark";
    w.effects.push_back({"spark", 30, false, 0, 100, 100,
                         {{0, -1, 0, -1, 0, {}}, {1, 0, 1, 0, 0, {{1, 0, 5, 1, 1, 30, 0, 0, 10, 10, 0, 0}}}}});
    ASSERT_EQ(ss::ResourceManager::getInstance()->addDataSet("test", w.build(), ""), "test");
    // Builds a fresh player from the set registered above and returns its effect's seed, first
    // resetting the game's generator to a fixed state if asked.
    auto seedAfter = [&](bool reseed) {
        if (reseed) rimo::srand(5);
        ss::AnimePlayer p(nullptr, nullptr);
        EXPECT_TRUE(p.setDataSet("test"));
        EXPECT_TRUE(p.play("p/a"));
        ss::SsEffectRenderV2* effect = p.getParts()[1]->effect.get();
        EXPECT_NE(effect, nullptr);
        return effect ? effect->getSeed() : 0u;
    };
    const uint32_t first = seedAfter(true);
    EXPECT_EQ(seedAfter(true), first);
    // Without the reset the generator has moved on since the last player, so the next effect gets
    // another seed.
    EXPECT_NE(seedAfter(false), first);
}

// Opacities beyond a byte used to multiply up through nested players until the integers overflowed.
TEST_F(AnimePlayerTest, OpacitiesOutsideAByteAreKeptInRange) {
    ss::PartValues v = partAt(0, 0, 0);
    v.opacity = 60000;
    // In an unsigned 16-bit field -5 becomes 65531, so it is cut down to 255 like any value that
    // is too large, not raised to 0.
    v.localOpacity = -5;
    ss::AnimePlayer& p = playerOf(onePart({block(1, ss::kFlagOpacity | ss::kFlagLocalOpacity, v)}));
    // A root opacity of 1000 would take the accumulated value to 255 x 1000 / 255 = 1000, so the
    // product needs its limit as well as the factors.
    p.setRootOpacity(1000);
    ASSERT_TRUE(p.play("p/a"));
    EXPECT_EQ(p.getParts()[1]->state.opacity, 255);
    EXPECT_EQ(p.getParts()[1]->state.localOpacity, 255); // a frame holds it as an unsigned 16-bit value
    EXPECT_EQ(p.getParts()[1]->accOpacity, 255);
}

// The nested player of an instance part follows the host every frame, also when the part itself keeps
// still (its matrix is not recomputed then).
TEST_F(AnimePlayerTest, AnInstanceFollowsTheHostWhenOnlyTheHostMoves) {
    SsbpWriter w = onePart(frames(3), 3);
    w.packs[0].parts[1].instanceKey = "p/a";
    ss::PartValues inst = partAt(-1, 5, 0);
    inst.instanceEndFrame = 2;
    inst.instanceSpeed = 1;
    w.packs[0].animations[0].inits[1] = inst;
    ss::AnimePlayer& p = playerOf(w);
    ASSERT_TRUE(p.play("p/a"));
    ss::AnimePlayer* nested = p.getParts()[1]->instancePlayer.get();
    ASSERT_NE(nested, nullptr);
    // The nested root stands where the instance part is, at x 5, while the host has no parent
    // matrix yet.
    EXPECT_EQ(nested->rootState().matrix.m[12], 5);
    p.setParentMatrix(ss::Matrix::translation(100, 0, 0));
    p.update(1.0f / 30);
    // The host's new matrix is passed on with the update: 100 from the host and 5 from the part.
    // The same holds for the opacity below, which reaches the nested root as 102 because the part
    // itself is fully opaque.
    EXPECT_EQ(nested->rootState().matrix.m[12], 105);
    p.setRootOpacity(102);
    p.update(1.0f / 30);
    EXPECT_EQ(nested->rootState().opacity, 102);
}
