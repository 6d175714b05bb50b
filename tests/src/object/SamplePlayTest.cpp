// The sample's stage 1 played with keys: the player walks and jumps with the project's settings, the walker
// patrols and turns at the pillar, and the stage can be played from the start to the door to stage 2.
//
// The settings: gravity 1 at 50 % (0.5 px a frame per frame, falls limited to 8), jump speed 9 at 100 %; the
// player accelerates by 0.25 up to 2.5 px a frame with the walk (and jump and fall) at 160 %, so by 0.4 up to
// 4; the move-speed rate climbs to a new action's rate over 0.2 s (object variable 31), 12 frames. The walker
// walks at speed 1 at 60 %: 0.6 px a frame.
#include <GLFW/glfw3.h>

#include <cmath>
#include <vector>

#include "SampleStageObjects.h"
#include "SampleWalk.h"
#include "object/ObjectMovement.h"
#include "action/ObjectAction.h"
#include "data/JsonReader.h"
#include "data/object/ObjectCommandData.h"

using cocos2d::Vec2;

namespace {

constexpr int kJump = 3;
constexpr int kFall = 4;
constexpr int kStageTwo = 3;

using SamplePlay = SampleStageObjects;

} // namespace

TEST_F(SamplePlay, ThePlayerWalksRightAtTheProjectsSpeeds) {
    standReady();
    const Vec2 start = play->position(player);
    ASSERT_EQ(start, Vec2(64, 320));
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    // At 4 a frame from frame 17 on (SampleWalk.h). From frame 56 the pillar (x 256) stops the player's right
    // edge, 12 right of its position.
    std::vector<SampleWalkRow> rows = sampleWalkStart();
    rows.insert(rows.end(), {{50, 222.3333f}, {55, 242.3333f}, {56, 244.0f}, {60, 244.0f}});
    expectSampleWalk(*play, player, rows);
    EXPECT_EQ(player->getInputDirectionId(), 6);
}

TEST_F(SamplePlay, ThePlayerFencedInToTheScreensLeftStopsAtTheFence) {
    // The player's restriction keeps it to the screen's left 150 px while its switch "Fenced in" is on.
    standReady();
    player->getPlayObjectData()->getSwitchDataByName("Fenced in")->setValue(true);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(60);
    // Its right edge, 12 right of its position, rests on the fence.
    EXPECT_NEAR(play->position(player).x, 138.0f, 1e-3);
    EXPECT_EQ(play->position(player).y, 320.0f);
    EXPECT_TRUE(player->getTileWallBit() & 4);
}

TEST_F(SamplePlay, AJumpFromTheFloorTopsOutInItsEighteenthFrameAndLandsInItsThirtyFifth) {
    standReady();
    tap(GLFW_KEY_Z);
    // The jump frame gives 9 up and takes 0.5 of gravity; each frame after takes 0.5 more: up 9 - 0.5 k in
    // frame k, 0 in frame 18 (the top: 76.5 px up). Down from there 0.5 j, at most 8 a frame: 68 px in 16
    // frames, then 8 to 319.5, which is within 0.6 of the floor: the wall step settles it onto the floor at
    // 320 in the same frame, and it stands from the next.
    struct Row {
        int frame;
        float y;
        int action;
        bool top;
    };
    const std::vector<Row> rows = {{1, 311.5f, kJump, false},  {2, 303.5f, kJump, false},
                                   {17, 243.5f, kJump, false}, {18, 243.5f, kJump, true},
                                   {19, 244.0f, kFall, false}, {34, 311.5f, kFall, false},
                                   {35, 320.0f, kFall, false}, {36, 320.0f, 1, false}};
    int frame = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        play->step(row.frame - frame);
        frame = row.frame;
        EXPECT_FLOAT_EQ(play->position(player).y, row.y);
        EXPECT_EQ(play->currentAction(player), row.action);
        EXPECT_EQ(player->getJumpTop(), row.top);
        EXPECT_EQ(play->position(player).x, 64.0f);
    }
    // And goes on standing.
    play->step();
    EXPECT_TRUE(player->getFloor());
    EXPECT_EQ(play->currentAction(player), 1);
}

TEST_F(SamplePlay, TheWalkerTurnsAtThePillarAndWalksBack) {
    // Left at 0.6 a frame from x 400 (the scene's frame n at 400 - 0.6 n) until the pillar shows one tile
    // ahead; the turn stands for a frame, the walk back starts at the stand's 0 % and its rate climbs to 60 %
    // in 12 frames: 0.05 more each frame up to 0.6. The project start steps the scene once before the
    // game's frame 1, so the scene's frame n is the game's frame n - 1.
    struct Row {
        int frame;
        float x;
        int action;
    };
    const std::vector<Row> rows = {{112, 332.8f, 1},  {113, 332.2f, 1},  {114, 332.2f, 2},  {115, 332.2f, 3},
                                   {116, 332.25f, 3}, {117, 332.35f, 3}, {118, 332.5f, 3},  {127, 336.1f, 3},
                                   {128, 336.7f, 3},  {140, 343.9f, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        play->step(row.frame - 1 - play->frame());
        EXPECT_NEAR(play->position(walker).x, row.x, 1e-3);
        EXPECT_EQ(play->currentAction(walker), row.action);
    }
    EXPECT_EQ(walker->getMoveDirection(), 6);
}

TEST_F(SamplePlay, TheStageIsPlayableFromTheStartToTheDoor) {
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    // Jumps: onto the pillar, over the gap (x 640 to 704) and, once down from the hill's top end (x 832)
    // on the floor, onto the low wall (x 960).
    std::vector<float> jumpAt = {190, 560, 920};
    double hp = play->objectVariable(player, rimo::data::HPId);
    int hits = 0;
    bool hidden = false, shownAgain = false;
    float lowest = 0;
    for (int k = 0; k < 600 && play->position(player).x < 1200; ++k) {
        if (!jumpAt.empty() && play->position(player).x >= jumpAt.front()) {
            tap(GLFW_KEY_Z);
            jumpAt.erase(jumpAt.begin());
        }
        play->step();
        const double now = play->objectVariable(player, rimo::data::HPId);
        if (now < hp) ++hits;
        hp = now;
        if (player->isInvincible()) {
            hidden = hidden || !player->isVisible();
            shownAgain = shownAgain || (hidden && player->isVisible());
        }
        lowest = std::max(lowest, play->position(player).y);
    }
    // The walker met the player once on the way (its attack is 1) and the player blinked.
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(hp, 4.0);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(jumpAt.empty());
    // Never into the gap: the floor's top is 320.
    EXPECT_EQ(lowest, 320.0f);
    // Up at the door, in front of the end wall, leads to stage 2.
    ASSERT_GE(play->position(player).x, 1200.0f);
    play->step(20);
    EXPECT_NEAR(play->position(player).x, 1204.0f, 0.5f);
    play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    for (int k = 0; k < 120 && play->scene() && play->scene()->getSceneData()->getId() == 1; ++k) play->step();
    ASSERT_NE(play->scene(), nullptr);
    EXPECT_EQ(play->scene()->getSceneData()->getId(), kStageTwo);
}

TEST_F(SamplePlay, AWalkerMadeWithGridMagnetSnapsAndShowsItInItsVariables) {
    play->step(2);
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "commandType": 2, "ignored": false, "instanceConfigurable": false, "objectCreate":
            {"objectId": 2, "createPosition": 0, "adjustX": 7, "adjustY": -45, "probability": 100,
             "gridMagnet": true}})",
        doc));
    auto* command = rimo::data::ObjectCommandObjectCreateData::create(doc);
    ASSERT_NE(command, nullptr);
    const int before = play->scene()->getObjectInstanceCount(2);
    player->getCurrentObjectAction()->execCommand(command);
    ASSERT_EQ(play->scene()->getObjectInstanceCount(2), before + 1);
    rimo::Object* made = nullptr;
    for (rimo::Object* o : play->objects())
        if (o->getObjectData()->getId() == 2 && o != walker) made = o;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->getNeedAbsorbToTileCorners());
    const cocos2d::Vec2 placed = made->getPosition();
    play->step();
    EXPECT_FALSE(made->getNeedAbsorbToTileCorners());
    const cocos2d::Vec2 snapped = made->getPosition();
    // Moved to a tile corner (the snap itself is tested with the object's tile corners).
    EXPECT_NE(snapped, placed);
    EXPECT_FLOAT_EQ(play->objectVariable(made, rimo::data::XId), snapped.x);
    EXPECT_FLOAT_EQ(play->objectVariable(made, rimo::data::YId), snapped.y);
}
