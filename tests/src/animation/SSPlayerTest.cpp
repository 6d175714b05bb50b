// The SpriteStudio player through the animation node: a project whose animation resource is a
// SpriteStudio project, played from the animation file of the same name written by the test.
#include "AnimationTestSupport.h"

#include <cmath>

#include "../../engine/support/RuntimeTest.h"
#include "animation/Player.h"
#include "animation/SSPlayer.h"
#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsPlatform.h"
#include "data/DataLog.h"
#include "src/animation/spritestudio/SsTestFiles.h"

using namespace rimo;
using namespace rimo::test;

namespace ss_player_test {

// Frames 0 to 30 of "pack/anime" (the blue part moves right one pixel a frame), plus "pack/short" of
// frames 0 and 1.
rimo_test::SsbpWriter heroFile() {
    rimo_test::SsbpWriter w = rimo_test::twoPartFile();
    rimo_test::SsbpWriter::Animation& anime = w.packs[0].animations[0];
    anime.lastFrame = 30;
    anime.frames.clear();
    for (int f = 0; f <= 30; ++f)
        anime.frames.push_back({rimo_test::block(0, 0), rimo_test::block(1, 0),
                                rimo_test::block(2, ss::kFlagPositionX, rimo_test::partAt(1, 10.0f + f, 0))});
    rimo_test::SsbpWriter::Animation shortOne = anime;
    shortOne.name = "short";
    shortOne.lastFrame = 1;
    shortOne.frames.resize(2);
    w.packs[0].animations.push_back(shortOne);
    return w;
}

// A direction of the SpriteStudio resource (resource info 1) naming animationName, with frames of the
// given lengths in 1/300 s.
std::string ssDirection(int id, const std::string& animationName, const std::vector<int>& counts300,
                        const std::string& timelines = "[]") {
    std::vector<FrameSpec> frames;
    for (int count : counts300) {
        FrameSpec f;
        f.count300 = count;
        frames.push_back(f);
    }
    std::string json = directionJson(id, 1, frames, timelines);
    const std::string empty = R"("animationName": "")";
    json.replace(json.find(empty), empty.size(), "\"animationName\": \"" + animationName + "\"");
    return json;
}

data::AnimationData* ssAnimation(const std::string& motions) {
    return data::test::fromJson<data::AnimationData>(
        R"({"id": 1, "name": "A", "folder": false, "type": 0, "originType": 0, "originX": 0, "originY": 0,
        "resourceInfoList": [{"id": 1, "image": false, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
        "motionList": [)" + motions + R"(], "frameList": [], "memo": ""})");
}

class SSPlayerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ss::ResourceManager::getInstance()->removeAll();
        dir = rimo_test::scratchDir("ss-player");
        rimo_test::writePng("red.png", 8, 8, 255, 0, 0);
        rimo_test::writePng("blue.png", 8, 8, 0, 0, 255);
        const std::vector<uint8_t> bytes = heroFile().build();
        std::ofstream(dir + "hero.ssbp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        previous = data::ProjectData::getCurrent();
        CC_SAFE_RETAIN(previous);
        const std::string text = data::test::withMember(
            data::test::minimalProjectText(), "animationOnlyList",
            R"([{"id": 1, "name": "Hero", "filename": "hero.sspj", "srcFilename": "hero.sspj", "folder": false,
                "animationInfoList": [
                    {"name": "pack/anime", "totalFrameCount": 31, "keyframeList": [], "imageWidth": 100,
                     "imageHeight": 80, "originX": 50, "originY": 70},
                    {"name": "pack/short", "totalFrameCount": 2, "keyframeList": [], "imageWidth": 10,
                     "imageHeight": 10, "originX": 0, "originY": 0},
                    {"name": "pack/none", "totalFrameCount": 2, "keyframeList": [], "imageWidth": 10,
                     "imageHeight": 10, "originX": 0, "originY": 0}]}])");
        project = data::test::loadProject(text, dir);
        ASSERT_NE(project, nullptr);
        project->retain();
        data::ProjectData::setCurrent(project);
    }
    void TearDown() override {
        data::ProjectData::setCurrent(previous);
        CC_SAFE_RELEASE(previous);
        CC_SAFE_RELEASE(project);
        ss::ResourceManager::getInstance()->removeAll();
        cocos2d::FileUtils::getInstance()->removeDirectory(dir);
        RuntimeTest::TearDown();
    }

    // Motion 1: direction 1 "pack/anime" over 150/300 s (two frames of 75), direction 2 "pack/short",
    // direction 3 an animation the file doesn't have, direction 4 one the resource doesn't describe.
    // Motion 2 plays "pack/anime" over 60/300 s twice and stops.
    Player* makePlayer() {
        const std::string timelines = "[" + timelineJson(1, 1, {{0, 1, 2, 6, 8}}) + "]";
        const std::string directions = ssDirection(1, "pack/anime", {75, 75}, timelines) + ", " +
                                       ssDirection(2, "pack/short", {30}) + ", " + ssDirection(3, "pack/none", {30}) +
                                       ", " + ssDirection(4, "other/thing", {30});
        Player* player = Player::create(ssAnimation(motionJson(1, directions, true, 1, false) + ", " +
                                                    motionJson(2, ssDirection(1, "pack/anime", {60}), false, 2, false)));
        EXPECT_NE(player, nullptr);
        return player;
    }

    std::string dir;
    data::ProjectData* project = nullptr;
    data::ProjectData* previous = nullptr;
};

} // namespace ss_player_test
using namespace ss_player_test;

TEST_F(SSPlayerTest, TheNodeMakesASpriteStudioPlayerLaidOutByTheAnimationInfo) {
    Player* player = makePlayer();
    player->play(1, 1, false, false);
    ASSERT_EQ(player->getType(), BasePlayer::Type::SpriteStudio);
    auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    EXPECT_STREQ(ss->getDataKey()->getCString(), "hero");
    EXPECT_TRUE(ss->isShowing());
    EXPECT_EQ(ss->getOrigin(), cocos2d::Vec2(50, 10));
    EXPECT_EQ(ss->getContentSize(), cocos2d::Size(100, 80));
    EXPECT_EQ(ss->getOriginOffset(), cocos2d::Vec2(-50, 10));
    EXPECT_EQ(ss->getAnchorPoint(), cocos2d::Vec2(0, 1));
    EXPECT_EQ(ss->getAnimationRect(), cocos2d::Rect(50, 70, 100, 80));
    // The mask is the render texture's size (128, the power of two over 100), opaque over 100 x 80.
    ASSERT_NE(ss->getMaskTexture(), nullptr);
    EXPECT_EQ(ss->getMaskTexture()->getPixelsWide(), 128);
    const std::vector<uint8_t>& mask = ss->getMaskPixels();
    auto alphaAt = [&](int x, int y) { return mask[(static_cast<size_t>(y) * 128 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 255);
    EXPECT_EQ(alphaAt(99, 79), 255);
    EXPECT_EQ(alphaAt(100, 0), 0);
    EXPECT_EQ(alphaAt(0, 80), 0);
    EXPECT_EQ(mask[0], 0); // black
    // The timeline's areas come from the motion as for any player.
    player->update(0.0f);
    cocos2d::Rect rect;
    EXPECT_TRUE(player->convertToLayerSpaceTimelineRect(1, rect));
}

TEST_F(SSPlayerTest, TheMotionsTimePicksTheFrame) {
    Player* player = makePlayer();
    player->play(1, 1, false, false);
    auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    ss::AnimePlayer* core = ss->getAnimePlayer();
    // 0.5 s of motion over frames 0 to 30: at 0.25 s (15 frames) the frame is 75 x 29 / 150 = 14 before the
    // runtime's own step of half a frame (1/60 s at 30 frames per second).
    for (int i = 0; i < 15; ++i)
        player->update(1.0f / 60);
    EXPECT_NEAR(core->getCurrentEntry() ? core->getPlayingFrame() : -1, 14.5f, 1e-3);
    EXPECT_EQ(core->getParts()[2]->state.x, 24); // part "blue" at frame 14
    // The direction wraps with the motion.
    for (int i = 0; i < 15; ++i)
        player->update(1.0f / 60);
    EXPECT_LT(core->getPlayingFrame(), 2.0f);
}

TEST_F(SSPlayerTest, ASeekStartsLaterAndAShortAnimationStopsAtItsLastFrame) {
    Player* player = makePlayer();
    player->play(1, 1, false, false);
    auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    ss->play(1, 1, 0.1f, false);
    EXPECT_EQ(ss->getAnimePlayer()->getPlayingFrame(), 6.0f);
    ss->play(1, 2, 0.1f, false);
    EXPECT_EQ(ss->getAnimePlayer()->getAnimeKey(), "pack/short");
    EXPECT_EQ(ss->getAnimePlayer()->getPlayingFrame(), 1.0f);
}

TEST_F(SSPlayerTest, MotionColourTintsThePartsAndOpacityFadesThem) {
    Player* player = makePlayer();
    player->play(1, 1, false, false);
    auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    AnimationMotion* motion = ss->getCurrentAnimationMotion();
    ss->update(0);
    // What the motion's frame sends: the colour goes to the runtime, the opacity to the node.
    motion->getDisplayCallbacks().color(128, 255, 255);
    motion->getDisplayCallbacks().opacity(128);
    EXPECT_EQ(ss->getDisplayedOpacity(), 128);
    ss->getAnimePlayer()->setRootOpacity(ss->getDisplayedOpacity());
    ss->getAnimePlayer()->update(0);
    const ss::PartFrameState& red = ss->getAnimePlayer()->getParts()[1]->state;
    EXPECT_EQ(red.quad.tl.colors.r, 128);
    EXPECT_EQ(red.quad.tl.colors.g, 255);
    EXPECT_EQ(ss->getAnimePlayer()->getParts()[1]->accOpacity, 128);
}

TEST_F(SSPlayerTest, DirectionsTheFileOrResourceLacksShowNothing) {
    Player* player = makePlayer();
    for (int direction : {3, 4}) {
        SCOPED_TRACE(direction);
        player->play(1, direction, false, false);
        auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
        ASSERT_NE(ss, nullptr);
        EXPECT_FALSE(ss->isShowing());
        player->update(1.0f / 60); // the motion still runs
        EXPECT_TRUE(ss->getCurrentAnimationMotion()->isRunning());
    }
    player->play(1, 1, false, false);
    EXPECT_TRUE(dynamic_cast<SSPlayer*>(player->getBasePlayer())->isShowing());
}

TEST_F(SSPlayerTest, AMotionThatLoopsTwiceFinishes) {
    Player* player = makePlayer();
    player->play(2, 1, false, false);
    auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    AnimationMotion* motion = ss->getCurrentAnimationMotion();
    for (int i = 0; i < 12; ++i)
        player->update(1.0f / 60);
    EXPECT_TRUE(motion->isAnimationFinished());
    EXPECT_FALSE(motion->isAllAnimationFinished());
    for (int i = 0; i < 13; ++i)
        player->update(1.0f / 60);
    EXPECT_TRUE(motion->isAllAnimationFinished());
}

// A direction of no length gives the motion's time no span to stretch the animation over: the frame
// stays at the animation's first, from which the runtime takes its own step each update.
TEST_F(SSPlayerTest, ADirectionOfNoLengthHoldsTheFirstFrame) {
    Player* player = Player::create(ssAnimation(motionJson(1, ssDirection(1, "pack/anime", {}), true, 1, false)));
    ASSERT_NE(player, nullptr);
    player->play(1, 1, false, false);
    auto* ss = dynamic_cast<SSPlayer*>(player->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    ASSERT_TRUE(ss->isShowing());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        player->update(1.0f / 60);
        EXPECT_NEAR(ss->getAnimePlayer()->getPlayingFrame(), 0.5f, 1e-3); // half a frame at 30 per second
    }
}

// The adapter and the loader used to derive the data key differently (one preferred "\" and one "/",
// and a dot in a folder name broke one of them), so a set was loaded and then not found.
TEST_F(SSPlayerTest, TheAdapterFindsTheSetTheLoaderRegistered) {
    cocos2d::FileUtils::getInstance()->createDirectory(dir + "v1.2");
    const std::vector<uint8_t> bytes = heroFile().build();
    for (const char* name : {"v1.2/walk.ssbp", "v1.2/run"}) {
        SCOPED_TRACE(name);
        std::ofstream(dir + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::pair<std::string, const char*> cases[] = {{dir + "v1.2/walk.ssbp", "walk"}, {dir + "v1.2/run", "run"}};
    for (const auto& [path, key] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ss::ResourceManager::getInstance()->loadFile(path), key);
        EXPECT_EQ(SSPlayer::getDataKeyFromPath(path), key);
    }
    EXPECT_EQ(SSPlayer::getDataKeyFromPath("C:\\x.y\\hero.ssbp"), "hero");
    EXPECT_EQ(SSPlayer::getDataKeyFromPath("a\\b.c/hero.ssbp"), "hero");
}

// A file that can't be read used to go unreported and leave a player reading nothing.
TEST_F(SSPlayerTest, AnUnreadableFileMakesNoPlayerAndIsReportedOnce) {
    std::vector<std::string> lines;
    rimo::data::setLogSink([&lines](const char* line) { lines.push_back(line); });
    cocos2d::FileUtils::getInstance()->removeFile(dir + "hero.ssbp");
    for (int i = 0; i < 2; ++i) {
        Player* player = makePlayer();
        player->play(1, 1, false, false);
        EXPECT_EQ(player->getBasePlayer(), nullptr);
        EXPECT_EQ(player->getType(), BasePlayer::Type::None);
        player->update(1.0f / 60);
    }
    rimo::data::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Can't load project data > " + dir + "hero.ssbp");
}

TEST_F(SSPlayerTest, ADamagedFileMakesNoPlayerAndIsReportedOnce) {
    std::vector<std::string> lines;
    rimo::data::setLogSink([&lines](const char* line) { lines.push_back(line); });
    std::vector<uint8_t> bytes = heroFile().build();
    bytes.resize(bytes.size() / 2);
    std::ofstream(dir + "hero.ssbp", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (int i = 0; i < 2; ++i) {
        Player* player = makePlayer();
        player->play(1, 1, false, false);
        EXPECT_EQ(player->getBasePlayer(), nullptr);
        EXPECT_EQ(player->getType(), BasePlayer::Type::None);
    }
    rimo::data::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"hero\" is damaged"), std::string::npos) << lines[0];
}
