// Shown images on the screen: an image of an object is drawn with the object in its layer's capture, one
// with priority in the scene background; both where the rules put them.
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"
#include "src/media/MediaTestSupport.h"

#include "media/Image.h"
#include "media/ImageManager.h"
#include "scene/Scene.h"

namespace image_capture_gl_test {

// The preview picture of stage 2: a 2-pixel white border around a dark blue sky.
constexpr int kPreviewImage = 101;
const rimo::test::Pixel kPreviewSky{0x27, 0x32, 0x4a};
const rimo::test::Pixel kBorderWhite{255, 255, 255};

// The sample's first scene in a window, two frames in, with its walker.
class ImageCaptureGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
        ASSERT_TRUE(play.openWindow());
        ASSERT_TRUE(play.start(1)) << play.error();
        walker = play.findObject(2);
        ASSERT_NE(walker, nullptr);
        play.step(2);
    }

    rimo::test::PlayHarness play;
    rimo::Object* walker = nullptr;
};

TEST_F(ImageCaptureGL, AnObjectsImageAndAPriorityImageAreDrawnWhereTheyStand) {
    // 80 above the walker, in its layer; and with priority in the background, aligned to the scene's
    // top left corner (the camera shows the scene's first screen).
    ImageManager::getInstance()->addImage(walker, rimo_test::imageCommand(kPreviewImage, {{"adjustY", "-80"}, {"stopGame", "true"}}));
    ImageManager::getInstance()->addImage(walker, rimo_test::imageCommand(kPreviewImage, {{"positionType", "2"},
                                                                                      {"horzAlign", "1"},
                                                                                      {"vertAlign", "1"},
                                                                                      {"priority", "true"}}));
    const cocos2d::Vec2 centre = walker->getCenterPosition() + cocos2d::Vec2(0, -80);
    play.step(2);
    cocos2d::Image* image = play.screenshot();
    ASSERT_NE(image, nullptr);
    const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
    EXPECT_TRUE(rimo::test::showsAt(image, x, y, kPreviewSky, 10));
    // The 2-pixel borders, 80 either side of a centre that may fall between pixels.
    EXPECT_TRUE(rimo::test::showsAt(image, x - 80, y, kBorderWhite, 10) || rimo::test::showsAt(image, x - 79, y, kBorderWhite, 10));
    EXPECT_TRUE(rimo::test::showsAt(image, x + 78, y, kBorderWhite, 10) || rimo::test::showsAt(image, x + 79, y, kBorderWhite, 10));
    EXPECT_TRUE(rimo::test::showsAt(image, 80, 20, kPreviewSky, 10));
    EXPECT_TRUE(rimo::test::showsAt(image, 0, 20, kBorderWhite, 10));
    image->release();
}

// An image of an object over the object itself: flagged behind it, the object is drawn over the image; else
// the image covers the object.
TEST_F(ImageCaptureGL, AnObjectsImageBehindItIsCoveredByItAndOneInFrontCoversIt) {
    play.scene()->setWaitDuration300(-1); // the walker stands where it is
    ImageManager::getInstance()->addImage(walker, rimo_test::imageCommand(kPreviewImage));
    auto* shown = static_cast<rimo::Image*>(ImageManager::getInstance()->getImageList()->getLastObject());
    ASSERT_NE(shown, nullptr);
    const cocos2d::Vec2 centre = walker->getCenterPosition();
    const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind);
        shown->setObjectBackside(behind);
        play.step(2);
        cocos2d::Image* image = play.screenshot();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(rimo::test::showsAt(image, x, y, kPreviewSky, 10), !behind);
        // Around the walker the picture shows either way.
        EXPECT_TRUE(rimo::test::showsAt(image, x + 60, y, kPreviewSky, 10));
        image->release();
    }
}

} // namespace image_capture_gl_test
