// Which drawn direction the sample's objects show while they move: the walker's and the player's motions
// are drawn facing right (bit 6) and left (bit 4), and the picture turns with the way they move.
#include "SampleStageObjects.h"

namespace {

using SampleDirections = SampleStageObjects;

// The direction bits of the drawing the object shows now; 0 without one.
int shownBits(rimo::Object* object) {
    rimo::Player* player = object->getPlayer();
    rimo::data::DirectionData* record = player ? player->getCurrentDirectionData() : nullptr;
    return record ? record->getDirectionBit() : 0;
}

constexpr int kRight = 1 << 6;
constexpr int kLeft = 1 << 4;

} // namespace

TEST_F(SampleDirections, TheWalkerShowsItsLeftPictureWalkingLeftAndItsRightOneAfterTurning) {
    struct Row {
        int frame;
        int action;
        int shown;
        int display;
    };
    // Walking left to the pillar, turning at frame 114, walking right from 115 (see the walker's turn in
    // the stage's play test).
    const std::vector<Row> rows = {{2, 1, kLeft, 4}, {100, 1, kLeft, 4}, {115, 3, kRight, 6}, {140, 3, kRight, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        play->step(row.frame - play->frame());
        ASSERT_EQ(play->currentAction(walker), row.action);
        EXPECT_EQ(shownBits(walker), row.shown);
        EXPECT_EQ(walker->getDispDirection(), row.display);
    }
}

TEST_F(SampleDirections, ThePlayerFacesTheWayItWalks) {
    standReady();
    EXPECT_EQ(shownBits(player), kRight);
    hold({GLFW_KEY_LEFT});
    play->step(5);
    EXPECT_EQ(shownBits(player), kLeft);
    EXPECT_EQ(player->getDispDirection(), 4);
    // Standing again, the player keeps facing left.
    release({GLFW_KEY_LEFT});
    play->step(20);
    EXPECT_EQ(play->currentAction(player), 1);
    EXPECT_EQ(shownBits(player), kLeft);
    hold({GLFW_KEY_RIGHT});
    play->step(5);
    EXPECT_EQ(shownBits(player), kRight);
    EXPECT_EQ(player->getDispDirection(), 6);
}
