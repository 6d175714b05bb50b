#include <gtest/gtest.h>

#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SSPlayerControl.h"
#include "animation/spritestudio/SsPlatform.h"
#include "data/DataLog.h"
#include "src/animation/spritestudio/SsTestFiles.h"

using namespace rimo_test;

TEST(SSPlayerControl, MovingTheNodeRecomputesThePartsAtOnceButStandingStillDoesNot) {
    ss::ResourceManager::getInstance()->removeAll();
    rimo::data::setLogSink([](const char*) {}); // the test's images don't exist
    ASSERT_EQ(ss::ResourceManager::getInstance()->addDataSet("host", twoPartFile().build(), ""), "host");
    ss::SSPlayerControl* node = ss::SSPlayerControl::create();
    node->retain();
    ss::AnimePlayer& player = *node->getAnimePlayer();
    ASSERT_TRUE(player.setDataSet("host"));
    ASSERT_TRUE(player.play("pack/anime"));
    player.setPaused(true);
    node->setPosition(20, 30);
    EXPECT_EQ(player.rootState().matrix.m[12], 20);
    EXPECT_EQ(player.getParts()[2]->state.x, 10);

    // The frame changes behind the node's back: the same position computes nothing, another one does.
    player.setPlayingFrame(5);
    node->setPosition(20, 30);
    EXPECT_EQ(player.getParts()[2]->state.x, 10);
    node->setPosition(21, 30);
    EXPECT_EQ(player.getParts()[2]->state.x, 15);
    EXPECT_EQ(player.rootState().matrix.m[12], 21);

    // The node's displayed opacity reaches every part at its update.
    node->setOpacity(51);
    node->update(0);
    EXPECT_EQ(player.getParts()[1]->accOpacity, 51);
    node->release();
    rimo::data::setLogSink(nullptr);
    ss::ResourceManager::getInstance()->removeAll();
}
