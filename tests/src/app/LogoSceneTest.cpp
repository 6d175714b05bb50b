// The logo screen without a window: its image, its fade and the hand-over to the game canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <GLFW/glfw3.h>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/LogoScene.h"
#include "base/Controller.h"
#include "input/InputManager.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "platform/InputFeed.h"

#include "GameManagerFixture.h"
#include "src/input/InputTestSupport.h"

using namespace cocos2d;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Program key code of the space bar; PC button id of the left click.
constexpr int kSpace = 59;
constexpr int kLeftClick = 4;

// Writes a w x h logo image into the folder's "img/".
void writeLogo(const std::string& folder, const char* name, int w, int h) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 200);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), w, h, 8, false));
    std::filesystem::create_directories(folder + "img");
    ASSERT_TRUE(image.saveToFile(folder + "img/" + name, false));
}

JoystickSnapshot genericPad(int button) {
    JoystickSnapshot pad;
    pad.present = true;
    pad.name = "Generic Pad";
    pad.buttons.assign(4, 0);
    pad.buttons[button] = 1;
    return pad;
}

// A window without a surface whose pad has button 1 down from before the program started: each poll reads the
// pad as the window does, so the press is reported by the first poll and never again.
class HeldPadView : public GLView {
public:
    static HeldPadView* create() {
        auto* view = new HeldPadView();
        view->setFrameSize(480.0f, 320.0f);
        view->autorelease();
        return view;
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override { InputFeed::joystick(0, genericPad(1)); }
};

class LogoSceneTest : public GameManagerFixture {
protected:
    void SetUp() override {
        GameManagerFixture::SetUp();
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        director()->setAnimationInterval(kFrame);
        startInput();
    }

    // The game's operation keys: A on the space bar and pad input 0, B on the left click and pad input 1.
    static void startInput() {
        using namespace inputtest;
        ASSERT_TRUE(InputManager::getInstance()->init(
            makeMapping({{kKeyA, 0, 0, 0, pcKey(kSpace)}, {kKeyB, 1, 1, 1, kLeftClick}})));
    }

    // Runs the logo screen of the locale as the first scene.
    LogoScene* runLogo(const std::string& locale = "en_US") {
        LogoScene* logo = LogoScene::create(locale);
        if (!logo) return nullptr;
        Scene* scene = Scene::create();
        scene->addChild(logo);
        director()->runWithScene(scene);
        step(1, kFrame);
        logoScene = scene;
        return logo;
    }
    bool handedOver() const { return director()->getRunningScene() != logoScene; }
    Scene* logoScene = nullptr;
};

TEST_F(LogoSceneTest, ImageOfTheLocaleScaledToFitTheVisibleArea) {
    writeLogo(dir.path(), "logo_en_US.png", 1920, 1080);
    writeLogo(dir.path(), "logo_ja_JP.png", 300, 100);
    director()->setWinSize(Size(960, 640));
    struct Case {
        const char* locale;
        float scale;
        float width; // of the image
    };
    const Case cases[] = {
        {"en_US", 0.5f, 1920}, // the smaller of 960/1920 and 640/1080
        {"zh_CN", 0.5f, 1920}, // every locale but Japanese shows the English logo
        {"ja_JP", 1.0f, 300},  // a smaller image keeps its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        LogoScene* logo = LogoScene::create(c.locale);
        ASSERT_NE(logo, nullptr);
        Sprite* sprite = logo->getLogo();
        EXPECT_FLOAT_EQ(sprite->getScale(), c.scale);
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, c.width);
        EXPECT_EQ(sprite->getPosition(), Vec2(480, 320));
    }
    std::filesystem::remove(dir / "img/logo_en_US.png");
    EXPECT_EQ(LogoScene::create("en_US"), nullptr);
}

TEST_F(LogoSceneTest, FadesAfterASecondThenTheCanvasFollows) {
    writeLogo(dir.path(), "logo_en_US.png", 64, 32);
    LogoScene* logo = runLogo();
    ASSERT_NE(logo, nullptr);
    Sprite* sprite = logo->getLogo();

    step(57, kFrame); // 0.95 s
    EXPECT_EQ(sprite->getDisplayedOpacity(), 255);
    step(18, kFrame); // 1.25 s: halfway through the fade, which shows on the image
    EXPECT_NEAR(sprite->getDisplayedOpacity(), 128, 12);
    EXPECT_FALSE(handedOver());
    step(20, kFrame); // 1.58 s
    ASSERT_TRUE(handedOver());
    Scene* canvas = director()->getRunningScene();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getPhysicsWorld(), GameManager::getInstance()->getPhysicsWorld());
    EXPECT_EQ(GameManager::getInstance()->getNextSceneId(), 0);
    // no scene has run yet, so a start link waiting for no input fires in the first frame whatever is held
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), -1);
}

TEST_F(LogoSceneTest, FirstOperationKeyInputSkipsToAQuarterSecondFade) {
    writeLogo(dir.path(), "logo_en_US.png", 64, 32);
    struct Case {
        const char* name;
        std::function<void()> press;
        bool skips;
    };
    const Case cases[] = {
        {"key of an operation key", [] { InputFeed::key(GLFW_KEY_SPACE, 65, 1); }, true},
        {"mouse button of one", [] { InputFeed::mouseButton(0, 1, Vec2(10, 10)); }, true},
        {"controller button of one", [] { InputFeed::joystick(0, genericPad(1)); }, true},
        // down and up again between two frames: touched in the frame, though not held
        {"key tapped between two frames",
         [] {
             InputFeed::key(GLFW_KEY_SPACE, 65, 1);
             InputFeed::key(GLFW_KEY_SPACE, 65, 0);
         },
         true},
        // inputs that no operation key uses leave the logo to its own time
        {"other key", [] { InputFeed::key(GLFW_KEY_F4, 70, 1); }, false},
        {"other mouse button", [] { InputFeed::mouseButton(1, 1, Vec2(10, 10)); }, false},
        {"other controller button", [] { InputFeed::joystick(0, genericPad(3)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDirector();
        director()->setWinSize(Size(480, 320));
        director()->setAnimationInterval(kFrame);
        GameManager::purge();
        startInput();
        LogoScene* logo = runLogo();
        ASSERT_NE(logo, nullptr);
        step(6, kFrame); // 0.1 s
        const size_t logged = actionLogLines().size();
        c.press();
        step(1, kFrame);
        EXPECT_EQ(logo->isInputSeen(), c.skips);
        step(8, kFrame); // about half of the quarter second
        EXPECT_NEAR(logo->getLogo()->getDisplayedOpacity(), c.skips ? 128 : 255, 40);
        step(8, kFrame);
        EXPECT_EQ(handedOver(), c.skips) << "0.4 s after entering";
        std::vector<std::string> lines = actionLogLines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(logged));
        const std::vector<std::string> skipLines = {"pressed", "isInput"};
        EXPECT_EQ(lines, c.skips ? skipLines : std::vector<std::string>());
        Controller::removeAllControllers();
    }
}

TEST_F(LogoSceneTest, ButtonHeldFromTheFirstFrameSkipsTheLogoAfterAQuarterSecond) {
    writeLogo(dir.path(), "logo_en_US.png", 64, 32);
    LogoScene* logo = runLogo();
    ASSERT_NE(logo, nullptr);
    InputFeed::joystick(0, genericPad(1)); // held down from the logo's first frame on
    step(1, kFrame);
    EXPECT_TRUE(logo->isInputSeen());
    step(12, kFrame); // about 0.23 s after entering: still fading
    EXPECT_FALSE(handedOver());
    step(6, kFrame); // about 0.32 s
    EXPECT_TRUE(handedOver());
    Controller::removeAllControllers();
}

TEST_F(LogoSceneTest, ButtonHeldSinceLaunchSkipsTheLogo) {
    writeLogo(dir.path(), "logo_en_US.png", 64, 32);
    director()->setOpenGLView(HeldPadView::create());
    LogoScene* logo = runLogo(); // the first frame: the pad's button is read down
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isInputSeen());
    step(1, kFrame); // seen held in the frame after it was read
    EXPECT_TRUE(logo->isInputSeen());
    step(12, kFrame);
    EXPECT_FALSE(handedOver());
    step(6, kFrame);
    EXPECT_TRUE(handedOver());
    director()->setOpenGLView(nullptr);
    Controller::removeAllControllers();
}

} // namespace
