// The sample game's first stage, reached from the flow's start screen.
#include <GLFW/glfw3.h>

#include "SceneFixture.h"
#include "geometry/AreaData.h"
#include "data/JsonReader.h"
#include "data/object/ObjectInvincibleSettingData.h"
#include "object/ObjectInvincible.h"
#include "object/ObjectVisible.h"

#include <algorithm>
#include <vector>

using cocos2d::Vec2;

class SampleStage : public SceneFixture {};

TEST_F(SampleStage, TheStartScreenLeadsToTheStageWithItsPlayerAndEnemy) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSceneData()->getId(), 1);
    ASSERT_NE(scene->getSceneLayer(1), nullptr);
    ASSERT_NE(scene->getSceneLayer(2), nullptr);

    // The start point makes player 1's character; the walker was placed at x 400 and walks left.
    rimo::Object* player = play->findObject(1);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(player->getPlayerId(), 1);
    EXPECT_EQ(player->getLayerId(), 1);
    // The scene has run two frames (the project start's own step, then the game's frame 1): gravity 1 at
    // 50 % pulled both by half a pixel and then by one (the floor is still 30.5 below them).
    EXPECT_EQ(play->position(player), Vec2(64, 289.5f));
    EXPECT_NEAR(play->position(walker).x, 400 - 0.6f * 2, 1e-3);
    EXPECT_EQ(play->position(walker).y, 289.5f);
    EXPECT_EQ(play->currentAction(walker), 1);
    EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), player->getInstanceId());
    // The torch waits for the camera: its placed point (128, 288) is on the first screen, so it is there too,
    // as are the fire pot, the lift and the lantern the lift carries, and the platform on the lift course
    // (640, 224), within the camera's margin, the sign, and the door to stage 2, the warp pipe and the pause key's
    // object, which stand from the start, the empty block's picture, hidden until the coin block has paid; and
    // the HUD on the stage's menu layer.
    EXPECT_EQ(play->objects().size(), 13u);
    EXPECT_NE(play->findObject("HUD"), nullptr);
    EXPECT_NE(play->findObject("Torch"), nullptr);

    // Both show their animations: each has an animation node with a concrete player and areas.
    for (rimo::Object* object : {player, walker}) {
        ASSERT_NE(object->getPlayer(), nullptr);
        EXPECT_NE(object->getBasePlayer(), nullptr);
        EXPECT_GT(object->getContentSize().width, 0.0f);
    }
    // The player's engine position is the scene position with y turned over (scene height 360).
    EXPECT_EQ(player->getPlayer()->getPosition(), Vec2(64, 360 - 289.5f));
}

TEST_F(SampleStage, TheObjectsAnimateFrameAfterFrameAndFall) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    // The walk motion runs through its 4 frames of 1/5 s: after 30 frames it has played 0.5 s.
    rimo::AnimationMotion* motion = walker->getBasePlayer()->getCurrentAnimationMotion();
    ASSERT_NE(motion, nullptr);
    const float start = motion->getTime();
    play->step(30);
    EXPECT_NEAR(motion->getTime() - start, 0.5f, 1e-3f);
    // Fallen onto the floor (row 10 at scene y 320); the walker's wall area ends 2 above its position.
    EXPECT_EQ(play->position(walker).y, 322);
    walker->updateTimelineListCache();
    EXPECT_FALSE(walker->getHitVertListCache().empty());
}

TEST_F(SampleStage, AreasAndPausesOfAnAnimatedObject) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    // The walk motion's hit area (timeline 2) in scene space lies around the walker's position.
    const cocos2d::Rect hit = walker->getAreaRect(2);
    EXPECT_GT(hit.size.width, 0.0f);
    EXPECT_TRUE(hit.intersectsRect(cocos2d::Rect(368, 256, 64, 64)));
    EXPECT_TRUE(walker->existsArea(2));
    EXPECT_EQ(walker->getAreaRect(77), cocos2d::Rect::ZERO);
    // The hit area's record: the walker's size from its position, moved to the area's corner.
    rimo::AreaData* area = walker->getAreaData(2);
    ASSERT_NE(area, nullptr);
    // The walk motion's hit area lies 3 right and 12 down of the corner; a drawn direction is not turned.
    EXPECT_EQ(area->getOffset(), Vec2(3, 12));
    EXPECT_EQ(area->getAngle(), 0.0f);
    EXPECT_EQ(area->getRect(), cocos2d::Rect(walker->getPosition() + Vec2(3, 12), walker->getContentSize()));
    EXPECT_EQ(area->getVertice3(), walker->getPosition() + Vec2(3 + 32, 12 + 32));
    EXPECT_EQ(walker->getAreaData(77), nullptr);
    // A disabled object has no areas.
    walker->setDisabled(true);
    EXPECT_FALSE(walker->existsArea(2));
    EXPECT_EQ(walker->getAreaData(2), nullptr);
    EXPECT_EQ(walker->getAreaRect(2), cocos2d::Rect(play->position(walker), cocos2d::Size::ZERO));
    // Its frame's caches are emptied, whatever they held.
    walker->setDisabled(false);
    walker->updateTimelineListCache();
    ASSERT_FALSE(walker->getHitVertListCache().empty());
    walker->setDisabled(true);
    walker->updateTimelineListCache();
    for (const std::vector<rimo::Vertex4>* cache :
         {&walker->getWallVertListCache(), &walker->getHitVertListCache(), &walker->getAttackVertListCache()})
        EXPECT_TRUE(cache->empty());
    for (const cocos2d::Rect& rect :
         {walker->getWallVertRectCache(), walker->getHitVertRectCache(), walker->getAttackVertRectCache()})
        EXPECT_EQ(rect, cocos2d::Rect::ZERO);
    walker->setDisabled(false);

    // A debugging frame hung under the inner player is shown and hidden through the object.
    auto* frame = cocos2d::Node::create();
    frame->setName(rimo::BasePlayer::DebugDisplayName);
    walker->getPlayer()->getNodePlayer()->addChild(frame);
    walker->setVisibleDebugDisplayPlayer(false);
    EXPECT_FALSE(frame->isVisible());
    walker->setVisibleDebugDisplayPlayer(true);
    EXPECT_TRUE(frame->isVisible());

    // Pausing the action ignores it until the pause ends.
    walker->pauseAction(0.5f);
    EXPECT_TRUE(walker->getCurrentObjectAction()->getIgnored());
    play->step(32);
    EXPECT_FALSE(walker->getCurrentObjectAction()->getIgnored());
    walker->pauseAnimation(0.25f);
    EXPECT_TRUE(walker->getBasePlayer()->getCurrentAnimationMotion()->getIgnored());
    play->step(17);
    EXPECT_FALSE(walker->getBasePlayer()->getCurrentAnimationMotion()->getIgnored());
}

TEST_F(SampleStage, AreaNodesAndTheRectangleQueryUseTheAreasInLayerSpace) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    // The walk motion has one wall area (timeline 1) and one hit area (timeline 2).
    cocos2d::Node* hit = walker->getAreaNode(rimo::Player::EnumTimelineType(1));
    ASSERT_NE(hit, nullptr);
    cocos2d::Node* byId = walker->getAreaNode(2);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(hit->getBoundingBox(), byId->getBoundingBox());
    EXPECT_EQ(walker->getAreaNode(77), nullptr);
    EXPECT_FALSE(walker->getAreaBackSide(2));
    // The total rectangle spans the wall and the hit area together, as the node of every kind does.
    Vec2 totalOrigin(-1, -1);
    cocos2d::Size totalSize(-1, -1);
    walker->getAreaTotalRect(static_cast<int>(rimo::Player::kTimelineTypeAllButConnection), &totalOrigin, &totalSize);
    const cocos2d::Rect both = walker->getAreaNode(rimo::Player::kTimelineTypeAll)->getBoundingBox();
    EXPECT_EQ(cocos2d::Rect(totalOrigin, totalSize), both);
    EXPECT_GT(both.size.height, hit->getBoundingBox().size.height);
    walker->getAreaTotalRect(3, &totalOrigin, &totalSize);
    EXPECT_EQ(cocos2d::Rect(totalOrigin, totalSize), cocos2d::Rect::ZERO);
    cocos2d::__Array* shifted = walker->getAreaArray(Vec2(10, 5), 1);
    ASSERT_EQ(shifted->count(), 1);
    EXPECT_EQ(static_cast<cocos2d::Node*>(shifted->getObjectAtIndex(0))->getPosition(),
              byId->getPosition() + Vec2(10, 5));
    Vec2 point;
    EXPECT_FALSE(walker->getConnectionPoint(3, &point));

    // Layer space has y up: the walker stands at (400, 72) there.
    cocos2d::Node* wall = walker->getAreaNode(rimo::Player::EnumTimelineType(0));
    ASSERT_NE(wall, nullptr);
    const cocos2d::Rect box = wall->getBoundingBox();
    cocos2d::__Array* touching = scene->getObjectAll(box, rimo::SceneLayer::kTypeScene);
    ASSERT_EQ(touching->count(), 1);
    EXPECT_EQ(touching->getObjectAtIndex(0), walker);
    EXPECT_EQ(scene->getObjectAll(cocos2d::Rect(1000, 300, 10, 10), rimo::SceneLayer::kTypeScene)->count(), 0);
}

TEST_F(SampleStage, TheCameraFollowsThePlayerAcrossTheStageAndTheBackgroundScrollsAtHalfSpeed) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    rimo::Camera* camera = scene->getCamera();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(player, nullptr);
    rimo::SceneLayer* ground = scene->getSceneLayer(1);
    rimo::SceneLayer* background = scene->getSceneLayer(2);
    EXPECT_EQ(camera->getTargetObject(), player);
    // The view moves the default camera of the engine scene that shows the game; menu layers have their own.
    ASSERT_NE(camera->getLayer(), nullptr);
    ASSERT_NE(camera->getLayer()->getScene(), nullptr);
    EXPECT_EQ(camera->getCamera(), camera->getLayer()->getScene()->getDefaultCamera());
    EXPECT_EQ(camera->getMenuCamera()->getScene(), camera->getLayer()->getScene());
    // The stage is two screens wide (1280 x 360) and the camera is limited to it: at the start the view
    // shows the first screen.
    EXPECT_EQ(camera->getPosition(), Vec2(320, 180));

    // The player walks (moved by hand here) across the stage; the view follows and stops at the right edge.
    for (const float x : {400.0f, 640.0f, 900.0f, 1200.0f, 1240.0f, 100.0f}) {
        SCOPED_TRACE(x);
        player->setPosition(x, 288);
        play->step();
        const float centreX = player->getCenterDispPosition().x;
        const float expected = std::min(std::max(centreX, 320.0f), 960.0f);
        EXPECT_EQ(camera->getPosition(), Vec2(expected, 180));
        const float scroll = expected - 320;
        // The ground layer stays put (the view moves over it); the background, at 50 %, goes half the way
        // with the view, so it passes by at half the speed.
        EXPECT_EQ(ground->getPosition(), Vec2::ZERO);
        EXPECT_EQ(background->getPosition(), Vec2(scroll * 0.5f, 0));
        EXPECT_EQ(background->getSubSceneLayer()->getPosition(), Vec2(scroll * 0.5f, 0));
        // The player is on screen wherever it stands.
        EXPECT_TRUE(camera->isPositionScreenWithinCamera(player->getCenterPosition()));
    }
}

TEST_F(SampleStage, TheFrameAreaListsAreThoseEachKindGivesWhereverTheObjectsStand) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* hero = play->findObject(1);
    ASSERT_NE(hero, nullptr);
    // Every object's wall, hit and attack lists and their bounds, against the lists of each kind read alone,
    // frame after frame while the objects are turned, scaled and flipped (the lists are made in one walk).
    auto expectListsOfEachKind = [&](const char* when) {
        SCOPED_TRACE(when);
        for (rimo::Object* object : play->objects()) {
            object->updateTimelineListCache();
            const bool walls = object->getObjectData()->getCollideWithObjectGroupBit() != 0;
            const std::vector<rimo::Vertex4>* caches[] = {&object->getWallVertListCache(),
                                                          &object->getHitVertListCache(),
                                                          &object->getAttackVertListCache()};
            const cocos2d::Rect rects[] = {object->getWallVertRectCache(), object->getHitVertRectCache(),
                                           object->getAttackVertRectCache()};
            for (int kind = 0; kind < 3; ++kind) {
                std::vector<rimo::Vertex4> alone;
                if (kind != 0 || walls) object->getTimelineList(kind, alone);
                ASSERT_EQ(caches[kind]->size(), alone.size()) << object->getName() << ", kind " << kind;
                for (size_t k = 0; k < alone.size(); ++k)
                    for (int i = 0; i < 4; ++i) ASSERT_EQ((*caches[kind])[k][i], alone[k][i]);
                EXPECT_EQ(rects[kind], alone.empty() ? cocos2d::Rect::ZERO : rimo::Vertex4::getRectMerge(alone));
            }
        }
    };
    expectListsOfEachKind("as placed");
    size_t withAreas = 0;
    for (rimo::Object* object : play->objects()) withAreas += object->getHitVertListCache().empty() ? 0 : 1;
    EXPECT_GE(withAreas, 2u);
    const struct {
        float rotation;
        float scaleX, scaleY;
    } poses[] = {{30.0f, 1.0f, 1.0f}, {0.0f, 1.5f, 0.5f}, {-45.0f, -1.0f, 2.0f}, {0.0f, 1.0f, 1.0f}};
    for (const auto& pose : poses) {
        for (rimo::Object* object : play->objects()) {
            object->setRotation(pose.rotation);
            object->setScale(cocos2d::Vec2(pose.scaleX, pose.scaleY));
        }
        play->step(2);
        expectListsOfEachKind("turned or scaled");
    }
    // While an invincibility whose walls attack runs, the hero's hit quads follow its attack quads.
    hero->updateTimelineListCache();
    std::vector<rimo::Vertex4> attacks = hero->getAttackVertListCache();
    const std::vector<rimo::Vertex4> hits = hero->getHitVertListCache();
    ASSERT_FALSE(hits.empty());
    rimo::data::JsonDocument doc;
    rimo::data::JsonReader::parse(R"({"id": 1, "objectSwitch": false, "objectSwitchId": -1, "systemSwitchId": -1,
                                     "infinite": true, "wallAreaAttack": true})",
                                  doc);
    rimo::ObjectInvincible* invincible =
        rimo::ObjectInvincible::create(hero, rimo::data::ObjectInvincibleSettingData::create(doc));
    ASSERT_NE(invincible, nullptr);
    invincible->start();
    hero->getObjectVisible()->getObjectInvincibleList()->addObject(invincible);
    ASSERT_TRUE(hero->isWallAreaAttack());
    expectListsOfEachKind("walls attacking");
    attacks.insert(attacks.end(), hits.begin(), hits.end());
    ASSERT_EQ(hero->getAttackVertListCache().size(), attacks.size());
    for (size_t k = 0; k < attacks.size(); ++k)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(hero->getAttackVertListCache()[k][i], attacks[k][i]);
}

// Z jumps on stage 2 as on stage 1, the same height in each frame of the jump: stage 2's physics parts fall under
// ten times stage 1's gravity, but as the stage starts its objects are given a tenth of it (a scene gravity
// change, which the physics world does not take). A game saved on stage 2 and loaded there jumps so too.
TEST_F(SampleStage, ZJumpsAsHighOnStageTwoAsOnStageOne) {
    auto tap = [&](int key) {
        play->pressKey(play->frame() + 1, key);
        play->releaseKey(play->frame() + 2, key);
        play->step();
    };
    // P opens the pause menu on its first line; Down moves its mark a line on, Jump takes the line.
    auto takeMenuLine = [&](int linesDown) {
        tap(GLFW_KEY_P);
        for (int i = 0; i < linesDown; ++i) {
            tap(GLFW_KEY_DOWN);
            play->step();
        }
        tap(GLFW_KEY_Z);
    };
    // The player's height above the ground in each frame from the one Z is pressed in until it is down again.
    auto jumpArc = [&](int sceneId, bool saveAndLoad) {
        std::vector<float> arc;
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start(sceneId)) {
            ADD_FAILURE() << play->error();
            return arc;
        }
        // Landed; the first key gives the player the keyboard.
        play->step(15);
        tap(GLFW_KEY_UP);
        play->step(20);
        if (saveAndLoad) {
            // Saved to slot 1 (the menu's second line); a second later the menu is back, and P resumes. Then
            // loaded from slot 1 (its fifth line): the stage is made again as it was saved.
            takeMenuLine(1);
            play->step(70);
            tap(GLFW_KEY_P);
            play->step(10);
            rimo::Object* saved = play->findObject(1);
            takeMenuLine(4);
            play->step(30);
            EXPECT_NE(play->findObject(1), saved) << "the stage is made again";
            tap(GLFW_KEY_UP);
            play->step(5);
        }
        rimo::Object* player = play->findObject(1);
        const float ground = play->position(player).y;
        play->pressKey(play->frame() + 1, GLFW_KEY_Z);
        play->releaseKey(play->frame() + 30, GLFW_KEY_Z);
        do {
            play->step();
            arc.push_back(ground - play->position(player).y);
        } while (arc.back() > 0.0f && arc.size() < 120);
        return arc;
    };
    const std::vector<float> one = jumpArc(1, false);
    ASSERT_FALSE(one.empty());
    EXPECT_GT(*std::max_element(one.begin(), one.end()), 60.0f);
    EXPECT_EQ(one.back(), 0.0f);
    EXPECT_EQ(jumpArc(3, false), one) << "stage 2";
    EXPECT_EQ(jumpArc(3, true), one) << "stage 2, loaded";
}
