// The around-character view's set-up and the scene-loop copy, on the camera stage (1920 x 720) whose hero
// shows the walker's animation.
#include "../scene/SceneFixture.h"

#include <algorithm>

#include "data/JsonReader.h"
#include "object/ObjectLoopCopy.h"
#include "platform/GL.h"

using cocos2d::Vec2;
namespace data = rimo::data;

namespace {

// Builds the setting by the same JSON route as project data, so a test varies just the three
// arguments. The rest is fixed and the expected numbers below depend on it: a 100 x 60 window has
// half axes 50 and 30, and transparency 25 leaves an alpha of 0.75.
data::ObjectAroundCharacterViewSettingData* viewSetting(bool tileOn, bool objectOn, int viewType) {
    data::JsonDocument doc;
    data::JsonReader::parse(R"({"tileOn": )" + std::string(tileOn ? "true" : "false") + R"(, "objectOn": )" +
                                std::string(objectOn ? "true" : "false") + R"(, "viewType": )" +
                                std::to_string(viewType) +
                                R"(, "multiplyFill": false, "fillA": 255, "fillR": 0, "fillG": 0, "fillB": 255,
                                    "transparency": 25, "width": 100, "height": 60})",
                            doc);
    return data::ObjectAroundCharacterViewSettingData::create(doc);
}

} // namespace

// A fatal assertion in SetUp keeps the test body from running, so the tests use scene, hero and
// the hero's player without checking them again.
class ObjectView : public SceneFixture {
protected:
    void SetUp() override {
        scene = startFixture("camera-parts");
        ASSERT_NE(scene, nullptr);
        hero = play->findObject("Hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->getPlayer(), nullptr);
    }

    rimo::Scene* scene = nullptr;
    rimo::Object* hero = nullptr;
};

// The target bits add up: 1 for tiles, 2 for objects, so both give 3. With a target present, view
// type 0 gives a silhouette and types 1 and 2 a mask; with no target, neither is made.
TEST_F(ObjectView, SetUpMakesTheSilhouetteOrTheWindowTheSettingAsksFor) {
    struct Case {
        const char* name;
        bool tileOn, objectOn;
        int viewType;
        int targetBits;
        bool silhouette, mask;
    };
    const Case cases[] = {
        {"neither tiles nor objects", false, false, 0, 0, false, false},
        {"silhouette over tiles", true, false, 0, 1, true, false},
        {"ellipse window over objects", false, true, 1, 2, false, true},
        {"rectangle window over both", true, true, 2, 3, false, true},
    };
    data::ObjectData* type = hero->getObjectData();
    type->setAroundCharacterViewSettingFlag(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->setAroundCharacterViewSetting(viewSetting(c.tileOn, c.objectOn, c.viewType));
        // Both nodes are dropped before each row, so a node found afterwards was made by this
        // row's set-up and is not left from the row before.
        hero->setSilhouetteNode(nullptr);
        hero->setTransparentMaskNode(nullptr);
        hero->setUpArroundCharacterView();
        EXPECT_EQ(hero->getOverlapEffectTargetBits(), c.targetBits);
        EXPECT_EQ(hero->getSilhouetteEnabled(), c.silhouette);
        EXPECT_EQ(hero->getSilhouetteNode() != nullptr, c.silhouette);
        EXPECT_EQ(hero->getTransparentMaskEnabled(), c.mask);
        EXPECT_EQ(hero->getTransparentMaskNode() != nullptr, c.mask);
        if (c.silhouette) {
            EXPECT_NE(hero->getSilhouetteNode()->getCopy(), nullptr);
        }
        if (c.mask) {
            cocos2d::DrawNode* mask = hero->getTransparentMaskNode();
            EXPECT_FALSE(mask->isVisible());
            // GL_ZERO with GL_SRC_ALPHA drops the mask's own colour and multiplies what is already
            // drawn by the mask's alpha: at 0.75, three quarters of it remains.
            EXPECT_EQ(mask->getBlendFunc().src, static_cast<GLenum>(GL_ZERO));
            EXPECT_EQ(mask->getBlendFunc().dst, static_cast<GLenum>(GL_SRC_ALPHA));
        }
    }
}

TEST_F(ObjectView, TheEllipseWindowHasHalfAxesOfTheSettingTimesTheScale) {
    data::ObjectData* type = hero->getObjectData();
    type->setAroundCharacterViewSettingFlag(true);
    type->setAroundCharacterViewSetting(viewSetting(true, false, 1));
    // Different factors on the two axes show up a swapped or shared scale: 50 x 2 is 100 across,
    // 30 x 0.5 is 15 up.
    hero->setScale(Vec2(2.0f, 0.5f));
    hero->setUpArroundCharacterView();
    cocos2d::DrawNode* mask = hero->getTransparentMaskNode();
    ASSERT_NE(mask, nullptr);
    const auto& v = mask->getTriangleVertices();
    // A fan over n points has n - 2 triangles of three vertices each, here 1074 vertices.
    ASSERT_EQ(v.size(), 358u * 3);  // a fan over 360 points
    // The largest coordinates equal the half axes because the window is drawn around the node's
    // origin.
    float maxX = 0, maxY = 0;
    for (const auto& p : v) {
        maxX = std::max(maxX, p.vertices.x);
        maxY = std::max(maxY, p.vertices.y);
    }
    EXPECT_NEAR(maxX, 50 * 2.0f, 1e-3);
    EXPECT_NEAR(maxY, 30 * 0.5f, 1e-3);
    // Transparency 25: the window's alpha is 0.75.
    EXPECT_NEAR(v[0].colors.a / 255.0f, 0.75f, 0.01f);
}

TEST_F(ObjectView, TheLoopCopyShowsOneSceneWidthAwayWhileTheObjectCrossesAnEdge) {
    const float w = scene->getSceneSize().x;
    hero->setPosition(w / 2, 300);
    const cocos2d::Rect rect = hero->getRect();
    // Measured once in mid-scene, this lets each row place the rectangle's edge exactly. Were it
    // 40 wide and centred, lead would be -20: the first row's x is w - 19 and its right edge w +
    // 1, the last row's x is 19 and its left edge -1. Both are one pixel over.
    const float lead = rect.getMinX() - w / 2;  // where the rectangle starts, relative to the position
    struct Case {
        const char* name;
        float x;
        bool shown;
        // The copy goes to the opposite side: an object leaving on the right reappears one width
        // to the left, hence -w.
        float shift;
    };
    const Case cases[] = {
        {"over the right edge", w + 1 - rect.size.width - lead, true, -w},
        {"inside", w / 2, false, 0},
        {"over the left edge", -1 - lead, true, w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.x >= 0 && c.x <= w);  // the walker is centred on its position
        hero->setPosition(c.x, 300);
        hero->loopHorizontal(true);
        rimo::ObjectSceneLoop* loop = hero->getObjectSceneLoop();
        if (!c.shown) {
            // The row before has already asked for a copy, so one may still exist here; it only
            // has to be hidden.
            if (loop) {
                EXPECT_FALSE(loop->isVisible());
            }
            continue;
        }
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loop->isVisible());
        // The object's position is in scene coordinates and the copy's in the engine's, so it is
        // converted before the shift is added, which touches x alone.
        const Vec2 at = rimo::Scene::getPositionCocos2dFromScene(hero->getPosition(), hero->getSceneData());
        EXPECT_EQ(loop->getPosition(), at + Vec2(c.shift, 0));
        ASSERT_NE(loop->getPlayer(), nullptr);
        EXPECT_EQ(loop->getPlayer()->getCurrentActionNo(), hero->getPlayer()->getCurrentActionNo());
    }
}

TEST_F(ObjectView, WithoutTheFixedCameraFlagNoLoopCopyIsMade) {
    const float w = scene->getSceneSize().x;
    // One pixel from the right edge the walker's rectangle reaches over it, so the false argument
    // is what prevents the copy.
    hero->setPosition(w - 1, 300);
    hero->loopHorizontal(false);
    EXPECT_EQ(hero->getObjectSceneLoop(), nullptr);
}

TEST_F(ObjectView, CoverFoundInOneFrameIsForgottenInTheNextWithoutCover) {
    data::ObjectData* type = hero->getObjectData();
    type->setAroundCharacterViewSettingFlag(true);
    type->setAroundCharacterViewSetting(viewSetting(false, true, 0));
    hero->setUpArroundCharacterView();
    ASSERT_TRUE(hero->getSilhouetteEnabled());
    // The hero stands in the open: nothing in front of it covers its centre.
    hero->setOverlapFlags(rimo::Object::OVERLAP_EFFECT_TARGET_OBJ);
    // The bit set by hand stands for cover found in an earlier frame; a single frame has to clear
    // it.
    play->step(1);
    EXPECT_EQ(hero->getOverlapFlags(), 0);
}

TEST_F(ObjectView, AnObjectInFrontCoveringTheCentreSetsTheObjectBit) {
    // The balloon stands on the back layer: the hero's layer is in front of it.
    rimo::Object* balloon = play->findObject("Balloon");
    ASSERT_NE(balloon, nullptr);
    // The target bits are set directly, without a view setting or set-up, since this test concerns
    // only the search for cover.
    balloon->setOverlapEffectTargetBits(rimo::Object::OVERLAP_EFFECT_TARGET_OBJ);
    struct Case {
        const char* name;
        Vec2 offset;
        int flags;
    };
    const Case cases[] = {
        {"behind the hero", Vec2(0, 0), rimo::Object::OVERLAP_EFFECT_TARGET_OBJ},
        {"far from the hero", Vec2(300, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hero's position is read afresh for each row, because the hero may have moved during
        // the step before.
        balloon->setPosition(hero->getPosition() + c.offset);
        // The balloon has no animation, so no wall correction clears its flags: each case starts clean.
        balloon->setOverlapFlags(0);
        play->step(1);
        EXPECT_EQ(balloon->getOverlapFlags(), c.flags);
    }
}
