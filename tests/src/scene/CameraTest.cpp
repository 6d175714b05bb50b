// The scene camera on its own, without a director: a scene record made from the sample stage's, a host
// layer and an engine camera node given by hand. Screen 640 x 360; positions given to targets are scene
// coordinates (y down), camera points are engine coordinates (y up).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "2d/Camera.h"
#include "2d/Layer.h"
#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "platform/FileUtils.h"
#include "scene/Camera.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::data::JsonDocument;
using rimo::data::JsonReader;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const Size kScreen(640, 360);

class CameraTest : public ::testing::Test {
protected:
    // The sample stage (2 x 1 screens, camera limits over the whole scene, layers at 100 % and 50 %),
    // changed by edit.
    rimo::data::SceneData* scene(const std::function<void(JsonDocument&)>& edit = nullptr) {
        const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(
            RIMO_SOURCE_DIR "/examples/sample/data/project.json");
        JsonDocument project;
        EXPECT_TRUE(JsonReader::parse(text, project));
        JsonDocument doc;
        doc.CopyFrom(project["sceneList"][0]["children"][0], doc.GetAllocator());
        if (edit) edit(doc);
        return rimo::data::SceneData::create(doc, kScreen);
    }
    static void setInt(JsonDocument& doc, const char* key, int value) { doc[key].SetInt(value); }
    static void setLimit(JsonDocument& doc, const Rect& r) {
        setInt(doc, "limitCameraX", static_cast<int>(r.origin.x));
        setInt(doc, "limitCameraY", static_cast<int>(r.origin.y));
        setInt(doc, "limitCameraWidth", static_cast<int>(r.size.width));
        setInt(doc, "limitCameraHeight", static_cast<int>(r.size.height));
    }
    static void setSpeeds(JsonDocument& doc, std::initializer_list<double> speeds) {
        auto& a = doc.GetAllocator();
        rapidjson::Value list(rapidjson::kArrayType);
        for (double s : speeds) list.PushBack(s, a);
        doc["layerMoveSpeed"] = list;
        // As many layers as speeds.
        for (size_t i = 3; i <= speeds.size(); ++i) {
            rapidjson::Value layer;
            layer.CopyFrom(doc["layer2"], a);
            const std::string name = "layer" + std::to_string(i);
            doc.AddMember(rapidjson::Value(name.c_str(), a), layer, a);
        }
    }
    // A camera with a host layer and an engine camera node, so that update runs.
    rimo::Camera* camera(rimo::data::SceneData* data) {
        rimo::Camera* c = rimo::Camera::create(data, kScreen);
        if (!c) return nullptr;
        c->setLayer(cocos2d::Layer::create());
        cocos2d::Camera* node = cocos2d::Camera::create();
        node->setContentSize(kScreen);
        node->setAnchorPoint(Vec2::ZERO);
        c->setCamera(node);
        return c;
    }
    static void frames(rimo::Camera* c, int n) {
        for (int i = 0; i < n; ++i) c->update(kFrame);
    }

    cocos2d::AutoreleasePool pool;
};

TEST_F(CameraTest, TheViewFollowsItsTargetInsideTheLimits) {
    const struct {
        const char* what;
        int vertScreens;
        Rect limit;
        Vec2 target;
        Vec2 point;
    } cases[] = {
        {"middle", 1, Rect(0, 0, 1280, 360), Vec2(640, 200), Vec2(640, 180)},
        {"left edge", 1, Rect(0, 0, 1280, 360), Vec2(100, 100), Vec2(320, 180)},
        {"right edge", 1, Rect(0, 0, 1280, 360), Vec2(1200, 300), Vec2(960, 180)},
        {"top-left corner", 2, Rect(0, 0, 1280, 720), Vec2(0, 0), Vec2(320, 540)},
        {"bottom-right corner", 2, Rect(0, 0, 1280, 720), Vec2(1280, 720), Vec2(960, 180)},
        {"inside, two screens high", 2, Rect(0, 0, 1280, 720), Vec2(500, 400), Vec2(500, 320)},
        {"limit starts at x 200", 1, Rect(200, 0, 1080, 360), Vec2(0, 180), Vec2(520, 180)},
        {"limit ends at x 1000", 1, Rect(0, 0, 1000, 360), Vec2(1200, 180), Vec2(680, 180)},
        // The limits are narrower than the view: it centres on the scene on that axis.
        {"limit smaller than the screen", 1, Rect(0, 0, 400, 300), Vec2(100, 100), Vec2(640, 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rimo::Camera* cam = camera(scene([&](JsonDocument& d) {
            setInt(d, "vertScreenCount", c.vertScreens);
            setLimit(d, c.limit);
        }));
        ASSERT_NE(cam, nullptr);
        cam->setTargetPosition(c.target, false);
        frames(cam, 2);
        EXPECT_EQ(cam->getPosition(), c.point);
        // The engine camera node stands at the view's bottom-left corner; the layers are offset the other way.
        EXPECT_EQ(cam->getNodePosition(), c.point - Vec2(320, 180));
        EXPECT_EQ(cam->getLayerPosition()->getValue(), Vec2(320, 180) - c.point);
        EXPECT_EQ(cam->getCameraCenterPos(), c.point);
    }
}

TEST_F(CameraTest, WithoutLimitsTheViewStaysInTheScene) {
    rimo::Camera* cam = camera(scene([&](JsonDocument& d) {
        setLimit(d, Rect(200, 0, 400, 360));
        d.AddMember("disableLimitCamera", true, d.GetAllocator());
    }));
    ASSERT_NE(cam, nullptr);
    cam->setTargetPosition(Vec2(0, 180), false);
    frames(cam, 1);
    EXPECT_EQ(cam->getPosition(), Vec2(320, 180));
    cam->setTargetPosition(Vec2(1100, 180), false);
    frames(cam, 1);
    EXPECT_EQ(cam->getPosition(), Vec2(960, 180));
}

TEST_F(CameraTest, AFixedPositionIsShownExactlyAndIgnoresTheLimits) {
    rimo::Camera* cam = camera(scene());
    ASSERT_NE(cam, nullptr);
    // No camera part has set a display size yet: the layer position is taken over the screen, not over 0.
    cam->setTargetFixedPosition(Vec2(100, 100));
    EXPECT_EQ(cam->getCameraPosition()->getNextValue(), Vec2(100, 259));
    EXPECT_EQ(cam->getLayerPosition()->getNextValue(), Vec2(220, -79));
    frames(cam, 3);
    EXPECT_EQ(cam->getPosition(), Vec2(100, 259));
    EXPECT_EQ(cam->getNodePosition(), Vec2(100 - 320, 259 - 180));
    // Another target brings the limits back.
    cam->setTargetPosition(Vec2(100, 100), false);
    frames(cam, 1);
    EXPECT_EQ(cam->getPosition(), Vec2(320, 180));
}

TEST_F(CameraTest, LayersScrollByTheirMoveSpeedsFromTheStartingView) {
    rimo::Camera* cam = camera(scene([&](JsonDocument& d) { setSpeeds(d, {100, 50, 0, 200}); }));
    ASSERT_NE(cam, nullptr);
    cam->setTargetPosition(Vec2(640, 180), true);
    frames(cam, 1);
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(cam->getLayerOffset(id), Vec2::ZERO) << id;
    // The view moves 260 pixels right: a layer at s % moves s % of that on screen.
    cam->setTargetPosition(Vec2(900, 180), false);
    frames(cam, 1);
    const struct {
        int id;
        Vec2 offset;
    } cases[] = {{1, Vec2(0, 0)}, {2, Vec2(130, 0)}, {3, Vec2(260, 0)}, {4, Vec2(-260, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(cam->getLayerOffset(c.id), c.offset);
    }
    EXPECT_EQ(cam->getLayerOffset(9), Vec2::ZERO);
}

TEST_F(CameraTest, AutoScrollMovesByItsSpeedEveryFrameUpToTheBounds) {
    const struct {
        const char* what;
        std::initializer_list<double> speeds;
        int frames;
        float x;
    } cases[] = {
        {"all layers at 100 %", {100, 100}, 10, 340},
        {"all layers at 100 %, at the right bound", {100, 100}, 400, 960},
        // Through a layer at 50 % the view's half is 640 wide and the scroll may go on until that layer's
        // right edge shows: 2240 - 640.
        {"fastest layer at 50 %", {50, 50}, 400, 640 + 2 * 399},
        {"fastest layer at 50 %, at its bound", {50, 50}, 1000, 1600},
        // No layer moves: the half-view terms are 0.
        {"no layer moves", {0, 0}, 400, 1120},
        {"no layer moves, at the bound", {0, 0}, 1000, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rimo::Camera* cam = camera(scene([&](JsonDocument& d) {
            d["screenAutoScroll"].SetBool(true);
            d["screenAutoScrollSpeed"].SetDouble(2.0);
            d["screenAutoScrollDirection"].SetDouble(90.0);
            setSpeeds(d, c.speeds);
        }));
        ASSERT_NE(cam, nullptr);
        cam->setTargetPosition(Vec2(0, 180), false);
        ASSERT_EQ(cam->getPosition(), Vec2(320, 180));
        frames(cam, c.frames);
        EXPECT_FLOAT_EQ(cam->getPosition().x, c.x);
    }
}

TEST_F(CameraTest, TimedMovesZoomAndRotationEaseOut) {
    // A move of 2 s from 0 to 100 is at 100 - 100 x (1.5 / 2)^2 after 0.5 s.
    rimo::CameraVec2* value = rimo::CameraVec2::create(Vec2::ZERO);
    value->setValue(Vec2(100, 0), 2.0f);
    for (int i = 0; i < 30; ++i) value->update(kFrame);
    EXPECT_NEAR(value->getValue().x, 43.75f, 1e-3f);

    rimo::Camera* cam = camera(scene());
    ASSERT_NE(cam, nullptr);
    cam->setTargetPosition(Vec2(640, 180), false);
    frames(cam, 1);
    cam->setZoom(Vec2(640, 180), Vec2(2, 2), 0.49f);
    cam->getCameraRotationZ()->setValue(90.0f, 1.0f);
    const struct {
        int frame;
        float zoom;
        float rotation;
        bool zooming;
    } steps[] = {{15, 2.0f - (0.24f / 0.49f) * (0.24f / 0.49f), 90.0f - 90.0f * 0.75f * 0.75f, true},
                 {30, 2.0f, 67.5f, true},
                 {31, 2.0f, 90.0f - 90.0f * (29.0f / 60.0f) * (29.0f / 60.0f), false}};
    int at = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.frame);
        frames(cam, s.frame - at);
        at = s.frame;
        EXPECT_NEAR(cam->getZoom().x, s.zoom, 1e-3f);
        EXPECT_NEAR(cam->getCamera()->getScaleX(), s.zoom, 1e-3f);
        EXPECT_NEAR(cam->getCamera()->getRotation3D().z, s.rotation, 1e-3f);
        EXPECT_EQ(cam->isZooming(), s.zooming);
    }
    // A zoom of 0 would make the view collapse: it is refused.
    cam->setZoom(Vec2(640, 180), Vec2(0, 1), 0.0f);
    EXPECT_FALSE(cam->isZooming());
    EXPECT_EQ(cam->getZoom(), Vec2(2, 2));
}

TEST_F(CameraTest, OnScreenTestsTakeSceneCoordinates) {
    rimo::Camera* cam = camera(scene());
    ASSERT_NE(cam, nullptr);
    cam->setTargetPosition(Vec2(0, 0), false);
    frames(cam, 1);
    // The view shows scene x 0..640, y 0..360: left and bottom edges in, right and top edges out.
    const struct {
        Vec2 p;
        Vec2 margin;
        bool inside;
    } cases[] = {
        {Vec2(0, 360), Vec2::ZERO, true},   {Vec2(639, 1), Vec2::ZERO, true},  {Vec2(640, 200), Vec2::ZERO, false},
        {Vec2(0, 0), Vec2::ZERO, false},    {Vec2(-1, 200), Vec2::ZERO, false}, {Vec2(645, 200), Vec2(10, 10), true},
        {Vec2(300, -5), Vec2(10, 10), true}, {Vec2(300, -5), Vec2::ZERO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(cam->isPositionScreenWithinCamera(c.p, c.margin), c.inside);
    }
    EXPECT_TRUE(cam->isPositionScreenWithinCamera(Rect(630, 100, 20, 20)));
    EXPECT_FALSE(cam->isPositionScreenWithinCamera(Rect(700, 100, 20, 20)));
    EXPECT_EQ(cam->getPositionCameraFromScene(Vec2(320, 180)), Vec2::ZERO);
    EXPECT_EQ(cam->getPositionSceneFromCamera(Vec2(10, 10)), Vec2(330, 170));
}

TEST_F(CameraTest, BeforeItsFirstUpdateTheCameraAnswersFromItsPoint) {
    // No engine camera node yet: the on-screen tests read the camera point, not a node at the origin.
    rimo::Camera* cam = rimo::Camera::create(scene(), kScreen);
    ASSERT_NE(cam, nullptr);
    cam->setTargetPosition(Vec2(1000, 180), false);
    EXPECT_EQ(cam->getCameraCenterPos(), Vec2(960, 180));
    EXPECT_TRUE(cam->isPositionScreenWithinCamera(Vec2(1000, 180)));
    EXPECT_FALSE(cam->isPositionScreenWithinCamera(Vec2(100, 180)));
    // Without a host layer update does nothing.
    cam->update(kFrame);
    EXPECT_EQ(cam->getCamera(), nullptr);
    EXPECT_EQ(cam->getFrameCount(), 0);
}

TEST_F(CameraTest, ADisplaySizeOfNothingShowsTheScreen) {
    rimo::Camera* cam = camera(scene());
    ASSERT_NE(cam, nullptr);
    cam->setDisplaySize(320, 0);
    EXPECT_EQ(cam->getDisplaySize(), Size(320, 360));
    EXPECT_EQ(cam->getDisplaySizeRatio(), Vec2(0.5f, 1.0f));
    // Half the width shown: the view is 320 wide, so it may come 160 pixels nearer the left edge.
    cam->setTargetPosition(Vec2(0, 180), false);
    frames(cam, 1);
    EXPECT_EQ(cam->getPosition(), Vec2(160, 180));
}

} // namespace
