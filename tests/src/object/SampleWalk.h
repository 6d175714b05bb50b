// The sample player's walk to the right from standing at (64, 320) on stage 1, frame by frame, for the tests
// that drive it by keyboard or by pad.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "object/Object.h"
#include "support/PlayHarness.h"

struct SampleWalkRow {
    int frame; // of holding the key, from 1
    float x;
};

// The walk's first 17 frames with the project's settings: the player accelerates by 0.25 up to 2.5 px a
// frame with the walk at 160 %, so by 0.4 up to 4, and the move-speed rate climbs to the walk's over 12
// frames. Frame k of holding uses the rate 1.6 (k - 1) / 12 until frame 13: the speed of frame k <= 13 is
// 0.4 / 12 (k - 1) k / 2, then 3.0, 3.4, 3.8 and 4 from frame 17 on.
inline std::vector<SampleWalkRow> sampleWalkStart() {
    return {{1, 64.0f}, {2, 64.0f + 1 / 30.0f}, {3, 64.0f + 4 / 30.0f}, {10, 69.5f}, {13, 76.1333f},
            {17, 90.3333f}};
}

// Steps to each row's frame, counted from now (the key held from the next frame), and checks that the player
// walks on the floor at the row's x.
inline void expectSampleWalk(rimo::test::PlayHarness& play, rimo::Object* player,
                             const std::vector<SampleWalkRow>& rows) {
    constexpr int kSampleWalkAction = 2;
    int frame = 0;
    for (const SampleWalkRow& row : rows) {
        SCOPED_TRACE(row.frame);
        play.step(row.frame - frame);
        frame = row.frame;
        EXPECT_NEAR(play.position(player).x, row.x, 1e-3);
        EXPECT_EQ(play.position(player).y, 320.0f);
        EXPECT_EQ(play.currentAction(player), kSampleWalkAction);
    }
}
