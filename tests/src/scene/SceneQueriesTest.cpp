/*
 * Checks the scene's static coordinate conversions and its object lookups against the "two-layers"
 * fixture. The position and rectangle cases rest on the scene height of 360, because scene y grows
 * downwards and engine y upwards. The lookups compare names in order, so they also pin the walk
 * from the back layer to the front one, with the menu last. One test starts no scene, to cover
 * conversions without a current one.
 */
#include "SceneFixture.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Scene;
using rimo::SceneLayer;

class SceneQueries : public SceneFixture {};

TEST_F(SceneQueries, ConversionsBetweenSceneAndEngineCoordinates) {
    // The fixture's scene is one screen of 360 pixels high.
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getSceneSize().y, 360.0f);
    struct Case {
        Vec2 scenePoint;
        Vec2 enginePoint;
    };
    // Engine y is 360 minus scene y: 20 gives 340, and 400 gives -40, so points outside the screen
    // are not clamped.
    for (const Case& c : {Case{{100, 20}, {100, 340}}, Case{{0, 0}, {0, 360}}, Case{{-5, 400}, {-5, -40}}}) {
        SCOPED_TRACE(c.scenePoint.y);
        EXPECT_EQ(Scene::getPositionCocos2dFromScene(c.scenePoint, scene), c.enginePoint);
        EXPECT_EQ(Scene::getPositionSceneFromCocos2d(c.enginePoint, scene), c.scenePoint);
        // No scene: the current one.
        EXPECT_EQ(Scene::getPositionCocos2dFromScene(c.scenePoint), c.enginePoint);
        // From the scene data alone, for a scene that may not exist yet.
        EXPECT_EQ(Scene::getPositionCocos2dFromScene(c.scenePoint, scene->getSceneData()), c.enginePoint);
    }
    // The origin moves from the top edge to the bottom one, so the height counts too: 360 - 20 -
    // 40 = 300.
    EXPECT_EQ(Scene::getRectCocos2dFromScene(Rect(10, 20, 30, 40), scene), Rect(10, 300, 30, 40));
    EXPECT_EQ(Scene::getRectSceneFromCocos2d(Rect(10, 300, 30, 40), scene), Rect(10, 20, 30, 40));
    struct Angle {
        float in;
        float toEngine;
        float toScene;
    };
    // Towards the engine the result is the angle minus 90, towards the scene 90 minus the angle;
    // 180 gives 90 and -90.
    for (const Angle& a : {Angle{0, -90, 90}, Angle{90, 0, 0}, Angle{180, 90, -90}}) {
        SCOPED_TRACE(a.in);
        EXPECT_EQ(Scene::getAngleCocos2dFromScene(a.in), a.toEngine);
        EXPECT_EQ(Scene::getAngleSceneFromCocos2d(a.in), a.toScene);
    }
}

TEST(SceneConversions, WithoutAnyScenePositionsAreZeroAndRectanglesKeepTheirSize) {
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(Vec2(100, 20)), Vec2::ZERO);
    EXPECT_EQ(Scene::getRectCocos2dFromScene(Rect(10, 20, 30, 40)), Rect(0, 0, 30, 40));
}

TEST_F(SceneQueries, ObjectsByTypeInstanceAndName) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(namesOf(scene->getObjectAll(SceneLayer::kTypeScene)),
              (std::vector<std::string>{"Crate B", "Hero", "Crate A", "Coin A"}));
    EXPECT_EQ(namesOf(scene->getObjectAll(SceneLayer::kTypeAll)),
              (std::vector<std::string>{"Crate B", "Hero", "Crate A", "Coin A", "Badge"}));
    EXPECT_EQ(namesOf(scene->getObjectAll(2, SceneLayer::kTypeAll)),
              (std::vector<std::string>{"Crate B", "Crate A", "Badge"}));
    // The first object of the back-most layer.
    EXPECT_EQ(scene->getObjectInstance(-1, -1, SceneLayer::kTypeScene), play->findObject("Crate B"));
    EXPECT_EQ(scene->getObjectInstance(2, 10, SceneLayer::kTypeAll), play->findObject("Crate A"));
    // Menu objects carry their part id plus 99999999, so Badge (part 5) is found only when the
    // menu layers are searched.
    EXPECT_EQ(scene->getObjectInstance(2, 99999999 + 5, SceneLayer::kTypeAll), play->findObject("Badge"));
    EXPECT_EQ(scene->getObjectInstance(2, 99999999 + 5, SceneLayer::kTypeScene), nullptr);
    // Names: a placed part's name finds placed objects only.
    EXPECT_EQ(scene->getObjectInstanceByName(-1, "Hero"), play->findObject("Hero"));
    EXPECT_EQ(scene->getObjectInstanceByName(2, "Hero"), nullptr);
    // The whole name must match: "Crate" does not find "Crate A".
    EXPECT_EQ(scene->getObjectInstanceByName(-1, "Crate"), nullptr);
    EXPECT_EQ(scene->getObjectInstanceByName(-1, nullptr), nullptr);
    // Only layers in front of layer 2 count, which leaves out that layer's own Crate B and Hero.
    EXPECT_EQ(namesOf(scene->getObjectAllFront(SceneLayer::kTypeScene, 2)),
              (std::vector<std::string>{"Crate A", "Coin A"}));
}
