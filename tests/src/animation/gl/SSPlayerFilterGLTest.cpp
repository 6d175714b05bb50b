// A SpriteStudio animation shown by the animation node always runs through its filter chain (whose alpha
// mask keeps the canvas): with or without a filter effect it shows every pixel the plain drawing shows.
#include "../AnimationTestSupport.h"

#include <filesystem>
#include <fstream>

#include "../../../engine/support/RuntimeTest.h"
#include "animation/Player.h"
#include "animation/SSPlayer.h"
#include "animation/spritestudio/SsPlatform.h"
#include "effects/RenderTexture.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/Shader.h"
#include "engine/gl/GLTestView.h"
#include "src/animation/spritestudio/SsTestFiles.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// Writes a SpriteStudio file with its two pictures to a scratch folder, makes a project naming it
// the current one, and offers a root node outside any scene to draw players from.
class SSPlayerFilterGL : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The resource manager is shared by the whole process, so sets loaded by earlier tests are
        // dropped before this "hero" file is written.
        ss::ResourceManager::getInstance()->removeAll();
        ss::initPlatform();
        dir = rimo_test::scratchDir("ss-filter-gl");
        // The pictures beside the animation file.
        std::filesystem::copy_file(rimo_test::writePng("red.png", 8, 8, 255, 0, 0), dir + "red.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(rimo_test::writePng("blue.png", 8, 8, 0, 0, 255), dir + "blue.png",
                                   std::filesystem::copy_options::overwrite_existing);
        // Red near the canvas's left edge, blue near its top (the canvas reaches 50 left and 40 up).
        rimo_test::SsbpWriter file = rimo_test::twoPartFile();
        // Both parts sit 6 pixels from a canvas edge, at -44 against -50 and at 34 against 40. A
        // canvas or mask laid out wrongly would cut into them and fail the comparison.
        file.packs[0].animations[0].inits[1] = rimo_test::partAt(0, -44, 0);
        file.packs[0].animations[0].inits[2] = rimo_test::partAt(1, 10, 34);
        const std::vector<uint8_t> bytes = file.build();
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the project is loaded.
        std::ofstream(dir + "hero.ssbp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        previous = data::ProjectData::getCurrent();
        CC_SAFE_RETAIN(previous);
        // The project names hero.sspj, while the animation is read from hero.ssbp beside it. The
        // canvas is 100 x 80 with its origin in the middle, at (50, 40).
        const std::string text = data::test::withMember(
            data::test::minimalProjectText(), "animationOnlyList",
            R"([{"id": 1, "name": "Hero", "filename": "hero.sspj", "srcFilename": "hero.sspj", "folder": false,
                "animationInfoList": [{"name": "pack/anime", "totalFrameCount": 10, "keyframeList": [],
                                       "imageWidth": 100, "imageHeight": 80, "originX": 50, "originY": 40}]}])");
        project = data::test::loadProject(text, dir);
        ASSERT_NE(project, nullptr);
        project->retain();
        data::ProjectData::setCurrent(project);
        root = cocos2d::Node::create();
        root->retain();
    }
    void TearDown() override {
        root->release();
        // The earlier project is made current before either reference is given up.
        data::ProjectData::setCurrent(previous);
        CC_SAFE_RELEASE(previous);
        CC_SAFE_RELEASE(project);
        ss::ResourceManager::getInstance()->removeAll();
        cocos2d::FileUtils::getInstance()->removeDirectory(dir);
        RuntimeTest::TearDown();
    }

    rimo_test::Frame draw(Player* player) {
        // An update of no time brings the player up to date without moving the motion on, so the
        // pictures compared show the same moment.
        player->update(0.0f);
        rimo_test::beginFrame(cocos2d::Color4F(0, 0, 0, 1));
        root->visit(cocos2d::Renderer::getInstance(), cocos2d::Mat4::IDENTITY, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        cocos2d::Renderer::getInstance()->render();
        return rimo_test::readFrame();
    }

    std::string dir;
    data::ProjectData* project = nullptr;
    data::ProjectData* previous = nullptr;
    cocos2d::Node* root = nullptr;
};

// Tells a part's pixel from the black background. The parts are pure red and pure blue, so green
// needs no test, and faint edge pixels of 128 or less count as background.
bool coloured(const cocos2d::Color4B& c) { return c.r > 128 || c.b > 128; }

} // namespace

TEST_F(SSPlayerFilterGL, TheChainShowsWhatThePlainDrawingShows) {
    REQUIRE_VIEW();
    FrameSpec frame;
    frame.count300 = 30;
    std::string direction = directionJson(1, 1, {frame});
    const std::string empty = R"("animationName": "")";
    // Fills in the empty animation name that directionJson() writes. If that text were not there,
    // find() would give npos and replace() would throw.
    direction.replace(direction.find(empty), empty.size(), R"("animationName": "pack/anime")");
    auto* animation = data::test::fromJson<data::AnimationData>(
        R"({"id": 1, "name": "A", "folder": false, "type": 0, "originType": 0, "originX": 0, "originY": 0,
        "resourceInfoList": [{"id": 1, "image": false, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
        "motionList": [)" + motionJson(1, direction, true, 1, false) + R"(], "frameList": [], "memo": ""})");
    Player* player = Player::create(animation);
    ASSERT_NE(player, nullptr);
    root->addChild(player);
    player->play(1, 1, false, false);
    player->setPosition(80.0f, 60.0f, false);
    ASSERT_EQ(player->getType(), BasePlayer::Type::SpriteStudio);
    // Made with the player: the chain and its alpha mask over the SpriteStudio player's mask texture.
    RenderTextureCtrl* chain = player->getRenderTexture();
    ASSERT_NE(chain, nullptr);
    Shader* mask = player->getShader(Shader::AlphaMask);
    ASSERT_NE(mask, nullptr);
    // It must be the very same texture object, not one of equal content, since the SpriteStudio
    // player owns the mask laid over its canvas.
    EXPECT_EQ(mask->getMaskTexture(), dynamic_cast<SSPlayer*>(player->getBasePlayer())->getMaskTexture());

    const rimo_test::Frame masked = draw(player);
    // With both values at 0 the gray filter is expected to leave the colours as they are, so this
    // picture can be held against the plain one too.
    player->setShader(Shader::ColorGray, 0.0f, 0.0f);
    const rimo_test::Frame filtered = draw(player);
    // The plain drawing: the chain taken away.
    chain->removeShaderAll();
    // The chain is emptied and its first texture detached before the chain itself leaves the tree.
    // The player then drops its reference, after which the chain pointer is not used again.
    if (RenderTexture* first = chain->getFirstRenderTexture()) first->removeFromParent();
    chain->removeFromParent();
    player->setRenderTexture(nullptr);
    // The node player has to be visible to draw itself now that the chain no longer shows its
    // picture.
    player->getNodePlayer()->setVisible(true);
    const rimo_test::Frame plain = draw(player);

    int shown = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const cocos2d::Color4B want = plain.at(x, y);
            // The comparison runs one way: a pixel coloured in the plain picture has to match in
            // the other two, and the remaining pixels are skipped.
            if (!coloured(want)) continue;
            ++shown;
            // Asserting ends the test at the first wrong pixel, where an expectation would report
            // thousands.
            ASSERT_TRUE(rimo_test::near(masked.at(x, y), want)) << "masked, at " << x << "," << y;
            ASSERT_TRUE(rimo_test::near(filtered.at(x, y), want)) << "filtered, at " << x << "," << y;
        }
    }
    // Both parts, 8 x 8 each.
    EXPECT_GE(shown, 2 * 64);
}
