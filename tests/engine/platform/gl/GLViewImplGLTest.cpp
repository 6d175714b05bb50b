// The game window's size and place: a zoom is bounded by the largest window side the GL context allows and
// by the screen, and the window keeps its place when it is resized and when it leaves full screen.
#include <gtest/gtest.h>

// GLEW first: GLFW would bring in the system's gl.h before it.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/gl/GLTestView.h"
#include "platform/GLViewImpl.h"

using namespace cocos2d;

namespace glview_impl_gl_test {

class GLViewImplGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = rimo_test::glTestView();
        ASSERT_NE(view, nullptr);
    }
    // Back to the shared view's own state for the other drawing tests.
    void TearDown() override {
        if (!view) return;
        view->setFullScreen(false, rimo_test::kViewWidth, rimo_test::kViewHeight);
        view->setFrameZoomFactor(1.0f);
        view->setFrameSize(rimo_test::kViewWidth, rimo_test::kViewHeight);
        view->setDesignResolutionSize(rimo_test::kViewWidth, rimo_test::kViewHeight,
                                      ResolutionPolicy::SHOW_ALL);
    }
    void windowSize(int& w, int& h) {
        glfwPollEvents();
        glfwGetWindowSize(view->getWindow(), &w, &h);
    }
    void windowPlace(int& x, int& y) {
        glfwPollEvents();
        glfwGetWindowPos(view->getWindow(), &x, &y);
    }
    GLViewImpl* view = nullptr;
};

TEST_F(GLViewImplGLTest, ZoomIsBoundedByTheLargestWindowSide) {
    const int side = view->getMaxWindowSide();
    GLint viewport[2] = {0, 0}, texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    EXPECT_LE(side, GLViewImpl::MAX_WINDOW_SIDE);
    EXPECT_LE(side, viewport[0]);
    EXPECT_LE(side, viewport[1]);
    EXPECT_LE(side, texture);

    // The window fits the largest side and the screen's work area.
    const Size screen = GLViewImpl::primaryWorkArea();
    ASSERT_GT(screen.width, 0);
    const float largestWhole = std::floor(std::min({static_cast<float>(side) / rimo_test::kViewWidth,
                                                    screen.width / rimo_test::kViewWidth,
                                                    screen.height / rimo_test::kViewHeight}));
    const struct {
        float asked;
        float taken;
    } cases[] = {
        {3.0f, 3.0f},
        {13.0f, std::min(13.0f, largestWhole)},
        {1000.0f, largestWhole},
        {static_cast<float>(INT_MAX), largestWhole},
        {std::numeric_limits<float>::infinity(), 1.0f}, // not a zoom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        view->setFrameZoomFactor(1.0f);
        view->setFrameZoomFactor(c.asked);
        EXPECT_EQ(view->getFrameZoomFactor(), c.taken);
        int w = 0, h = 0;
        windowSize(w, h);
        EXPECT_EQ(w, static_cast<int>(rimo_test::kViewWidth * c.taken));
        EXPECT_EQ(h, static_cast<int>(rimo_test::kViewHeight * c.taken));
        EXPECT_LE(w, side);
        EXPECT_LE(w, screen.width);
        EXPECT_LE(h, screen.height);
    }
    // no zoom at all is no change
    view->setFrameZoomFactor(2.0f);
    for (float nothing : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
        view->setFrameZoomFactor(nothing);
        EXPECT_EQ(view->getFrameZoomFactor(), 2.0f) << nothing;
    }
    // a frame larger than the side or the screen at zoom 1 is shown smaller, its aspect kept
    EXPECT_FLOAT_EQ(view->boundedZoomFactor(Size(side * 2.0f, 10), 1.0f),
                    std::min(0.5f, screen.width / (side * 2.0f)));
    EXPECT_FLOAT_EQ(view->boundedZoomFactor(Size(screen.width * 2.0f, 10), 2.0f),
                    std::min(0.5f, side / (screen.width * 2.0f)));
    EXPECT_FLOAT_EQ(view->boundedZoomFactor(Size(10, screen.height * 4.0f), 1.0f),
                    std::min(0.25f, side / (screen.height * 4.0f)));
    EXPECT_EQ(view->boundedZoomFactor(Size(10, 10), -1.0f), 1.0f);
}

TEST_F(GLViewImplGLTest, WindowKeepsItsPlaceWhenResizedAndWhenLeavingFullScreen) {
    glfwSetWindowPos(view->getWindow(), 200, 150);
    int x = 0, y = 0;
    windowPlace(x, y);
    ASSERT_EQ(x, 200);
    ASSERT_EQ(y, 150);

    // a window made a window again (the settings' Cancel, close box or Reset) stays where it is
    view->setFullScreen(false, 80, 60);
    windowPlace(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    int w = 0, h = 0;
    windowSize(w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);

    // full screen and back: the window goes back where it was, at its size
    view->setFullScreen(true, 0, 0);
    EXPECT_TRUE(view->isFullscreen());
    view->setFullScreen(false, 0, 0);
    EXPECT_FALSE(view->isFullscreen());
    windowPlace(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    windowSize(w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
}

} // namespace glview_impl_gl_test
