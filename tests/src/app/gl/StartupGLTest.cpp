// Start-up of the sample game in a window: the window and its action-log header, the logo that shows and
// fades, and the game canvas that follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "2d/Scene.h"
#include "app/ActionLog.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "base/Director.h"
#include "input/InputManager.h"
#include "physics/PhysicsWorld.h"
#include "system/CommandLine.h"
#include "platform/GLViewImpl.h"
#include "platform/Image.h"
#include "platform/Screenshot.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "script/ScriptingCore.h"
#include "sound/AudioManager.h"
#include "src/app/TempFolder.h"

using namespace cocos2d;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kZoom = 2; // the sample's window magnification

// Reads the drawn frame back from inside the render queue, after everything else and before the swap.
class CaptureNode : public Node {
public:
    static CaptureNode* create() {
        auto* node = new CaptureNode();
        node->init();
        node->autorelease();
        node->setGlobalZOrder(10000);
        return node;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        _command.func = [this] {
            CC_SAFE_RELEASE(image);
            image = utils::captureViewport();
        };
        renderer->addCommand(&_command);
    }
    ~CaptureNode() override { CC_SAFE_RELEASE(image); }
    Image* image = nullptr;

private:
    CustomCommand _command;
};

struct Pixel {
    int r, g, b;
    int brightness() const { return std::max(r, std::max(g, b)); }
};

class StartupGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        rimo::ActionLog::actionLog().setFolders(dir.path(), dir.path());
        GLViewImpl::setStartHidden(true);
        const char* argv[] = {"rimo-player", sample.c_str()};
        rimo::CommandLine::set(2, argv);
    }
    void TearDown() override {
        Director::getInstance()->end();
        Director::getInstance()->mainLoop(0.0f);
        app.reset();
        ScriptingCore::shutdownEngine();
        rimo::ActionLog::actionLog().setFolders("", "");
        rimo::CommandLine::set(0, nullptr);
    }

    // Steps frames until the given time after start-up, then draws one more frame and reads it back
    // (rows top to bottom). The picture is also kept in the build tree for a person to look at.
    Image* frameAt(float seconds, const std::string& name) {
        Director* director = Director::getInstance();
        while (elapsed + kFrame < seconds) {
            director->mainLoop(kFrame);
            elapsed += kFrame;
        }
        CaptureNode* capture = CaptureNode::create();
        director->getRunningScene()->addChild(capture);
        director->mainLoop(kFrame);
        elapsed += kFrame;
        Image* image = capture->image;
        if (image) {
            image->retain();
            std::filesystem::create_directories(std::string(RIMO_BINARY_DIR) + "/test-screens");
            image->saveToFile(std::string(RIMO_BINARY_DIR) + "/test-screens/startup-" + name + ".png", false);
            image->autorelease();
        }
        capture->removeFromParent();
        return image;
    }
    // The pixel at design coordinates, y down from the top.
    static Pixel at(Image* image, int x, int y) {
        const unsigned char* p =
            image->getData() + (static_cast<size_t>(y * kZoom) * image->getWidth() + x * kZoom) * 4;
        return {p[0], p[1], p[2]};
    }

    TempFolder dir{"startup-gl"};
    const std::string sample = std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json";
    std::unique_ptr<AppDelegate> app = std::make_unique<AppDelegate>();
    float elapsed = 0.0f;
};

TEST_F(StartupGLTest, SampleGameOpensItsWindowShowsTheLogoThenTheCanvas) {
    app->initGLContextAttrs();
    ASSERT_TRUE(app->applicationDidFinishLaunching());

    // the window: the game's title, its screen size at its magnification
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Rimo Sample");
    EXPECT_EQ(view->getFrameSize(), Size(640, 360));
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 2.0f);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 360));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_EQ(GameManager::getInstance()->getAppName()->getCString(), std::string("rimo-player"));

    // input and sound run with the game's settings, and input reads the game through the game manager
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    ASSERT_NE(InputManager::_inputManager, nullptr);
    EXPECT_EQ(InputManager::_inputManager->getInputMappingData(), project->getInputMapping());
    EXPECT_EQ(InputGameState::getCurrent(), GameManager::getInstance()->getInputGameState());
    ASSERT_NE(AudioManager::_audioManager, nullptr);
    EXPECT_FLOAT_EQ(AudioManager::_audioManager->getSeVolume(), 0.9f);

    // the action log: the project file, then the header sections, each closed by a rule
    const std::string log = TempFolder::read(dir / "action_log.txt");
    const std::string rule = "[^\\n]*\\] #{92}\\n";
    const std::string line = "\\[\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\] ";
    const std::regex header("^" + line + "projectFilePath:\\n" + line + sample + "\\n" + rule + line +
                            "# Action log \\n" + rule + line + "# OpenGL\\n" + line + "Vender : .+\\n" +
                            line + "GPU    : .+\\n" + line + "OpenGL ver\\.\\d.+\\n" + rule + line +
                            "# GLFW\\n" + line + "3\\.\\d.+\\n" + rule + line + "# cocos2d Configuration\\n" +
                            line + "engine\\.version: [^]*?\\n" + rule + line + "# Language:\\d+\\n" + rule);
    EXPECT_TRUE(std::regex_search(log, header)) << log;

    // the logo: whole at half a second, half faded at a second and a quarter
    const int tileX = 151, tileY = 200; // inside the logo's tile, beside its play mark
    Image* shown = frameAt(0.5f, "logo");
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->getWidth(), 640 * kZoom);
    // what the logo shows stands in the middle of the screen: as much black on its left as on its right,
    // above as below
    int left = 640, right = -1, top = 360, bottom = -1;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (at(shown, x, y).brightness() < 16) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left);
    EXPECT_NEAR(left, 639 - right, 2) << left << ".." << right;
    EXPECT_NEAR(top, 359 - bottom, 2) << top << ".." << bottom;
    const Pixel tile = at(shown, tileX, tileY);
    EXPECT_GT(tile.b, 150);
    EXPECT_LT(tile.r, tile.b);
    EXPECT_EQ(at(shown, 5, 5).brightness(), 0);
    Image* fading = frameAt(1.25f, "logo-fading");
    ASSERT_NE(fading, nullptr);
    EXPECT_NEAR(at(fading, tileX, tileY).b, tile.b / 2, 25);

    // then the game canvas, with its physics world, showing the title the flow's start leads to
    Image* canvas = frameAt(1.7f, "canvas");
    ASSERT_NE(canvas, nullptr);
    Scene* running = director->getRunningScene();
    ASSERT_NE(running->getPhysicsWorld(), nullptr);
    EXPECT_EQ(running->getPhysicsWorld(), GameManager::getInstance()->getPhysicsWorld());
    ASSERT_NE(GameManager::getInstance()->getCurrentScene(), nullptr);
    EXPECT_EQ(GameManager::getInstance()->getCurrentScene()->getSceneData()->getId(), 2);
}

} // namespace
