// Frames driven by the director through the window: render-texture drawing queued in the update lands
// before the scene, and the design resolution letter-boxes the frame.
#include <gtest/gtest.h>

#include "2d/DrawNode.h"
#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "engine/gl/GLTestView.h"
#include "renderer/CustomCommand.h"

using namespace cocos2d;
using rimo_test::near;

namespace director_frame_gl_test {
// Reads the frame back from inside the queue, after everything drawn before it (and before the swap).
class CaptureNode : public Node {
public:
    static CaptureNode* create() {
        auto* n = new CaptureNode();
        n->init();
        n->autorelease();
        n->setGlobalZOrder(1000);
        return n;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(_globalZOrder);
        _command.func = [this] { frame = rimo_test::readFrame(); };
        renderer->addCommand(&_command);
    }
    rimo_test::Frame frame;

private:
    CustomCommand _command;
};

// Runs frames with the test window as the director's view, then detaches it again.
class DirectorFrameGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(rimo_test::glTestView(), nullptr);
        director = Director::getInstance();
        director->setOpenGLView(rimo_test::glTestView());
        director->setProjection(Director::Projection::_2D);
        director->setClearColor(Color4F(0, 0, 0, 1));
    }
    void TearDown() override {
        rimo_test::glTestView()->setDesignResolutionSize(rimo_test::kViewWidth, rimo_test::kViewHeight,
                                                         ResolutionPolicy::SHOW_ALL);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->setOpenGLView(nullptr);
    }
    Director* director = nullptr;
};

DrawNode* square(float x, float y, float size, const Color4F& color) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(x, y), Vec2(x + size, y + size), color);
    return d;
}
} // namespace director_frame_gl_test
using namespace director_frame_gl_test;

TEST_F(DirectorFrameGL, RenderTextureDrawnInTheUpdateShowsInTheSameFrame) {
    Scene* scene = Scene::create();
    RenderTexture* rt = RenderTexture::create(20, 20);
    rt->setPosition(30, 30);
    scene->addChild(rt);
    CaptureNode* capture = CaptureNode::create();
    scene->addChild(capture);
    DrawNode* content = square(0, 0, 20, Color4F(0, 1, 0, 1));
    content->retain();
    int updates = 0;
    director->getScheduler()->schedulePerFrame(
        [&](float) {
            // Each update paints the texture anew: green on the second frame.
            ++updates;
            rt->beginWithClear(updates == 2 ? 0.0f : 1.0f, 0, 0, 1);
            if (updates == 2) content->visit();
            rt->end();
        },
        this, 0, false);
    director->runWithScene(scene);
    director->stepFrames(1, 1.0f / 60);
    EXPECT_TRUE(near(capture->frame.at(30, 30), Color4B(255, 0, 0, 255)));
    director->stepFrames(1, 1.0f / 60);
    EXPECT_TRUE(near(capture->frame.at(30, 30), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(capture->frame.at(5, 5), Color4B(0, 0, 0, 255)));
    content->release();
}

TEST_F(DirectorFrameGL, ShowAllLetterboxesTheDesignArea) {
    // A 80x30 design in the 160x120 frame: scale 2, bars of 30 pixels above and below.
    GLViewImpl* view = rimo_test::glTestView();
    view->setDesignResolutionSize(80, 30, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(director->getWinSize(), Size(80, 30));
    EXPECT_EQ(view->getViewPortRect(), Rect(0, 30, 160, 60));
    // The window's top-left pixel row 30 is the design area's top edge.
    EXPECT_EQ(view->convertWindowPointToDesign(0, 30), Vec2(0, 30));
    EXPECT_EQ(view->convertWindowPointToDesign(160, 90), Vec2(80, 0));

    Scene* scene = Scene::create();
    scene->addChild(square(0, 0, 10, Color4F(1, 1, 1, 1)));
    CaptureNode* capture = CaptureNode::create();
    scene->addChild(capture);
    director->replaceScene(scene);
    director->stepFrames(1, 1.0f / 60);
    const rimo_test::Frame& f = capture->frame;
    ASSERT_EQ(f.width, rimo_test::kViewWidth);
    EXPECT_TRUE(near(f.at(5, 35), Color4B::WHITE));        // design (2.5, 2.5)
    EXPECT_TRUE(near(f.at(5, 25), Color4B(0, 0, 0, 255))); // in the lower bar
    EXPECT_TRUE(near(f.at(25, 35), Color4B(0, 0, 0, 255)));
}
