// The sample stage's hill: a slope rising from scene (704, 320) to (832, 256), half a pixel up per pixel
// to the right. The player's wall area is 24 wide centred on its x with its bottom at its position, so on
// the hill its lower right corner carries it, 0.1 above the line: y = 320 - (x + 12 - 704) / 2 - 0.1.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "SamplePlayerFixture.h"
#include "object/ObjectMovement.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

using cocos2d::Vec2;

namespace object_slopes_test {

// A floating slope between two scene points, and where the player starts towards it and which way (dx).
struct Approach {
    const char* what;
    Vec2 start, end;
    float x, y, dx;
};

class ObjectSlopes : public SamplePlayerFixture {
protected:
    static float onHill(float x) { return 320.0f - (x + 12.0f - 704.0f) * 0.5f - 0.1f; }

    // A slope in mid-air with no tile near it, between two scene points (solid, or passable from below), and
    // the player floating (no gravity) at (x, y), moved along x at 2 a frame towards dx.
    void floatTowardsSlope(Vec2 start, Vec2 end, float x, float y, float dx, bool passableFromLower = false) {
        rimo::SceneLayer* ground = play->scene()->getSceneLayer(1);
        ASSERT_NE(ground, nullptr);
        auto* slope = rimo::Slope::create(start, end, false, passableFromLower);
        slope->updateWorldSpaceRect();
        ground->getSlopeList()->addObject(slope);
        player->getObjectData()->setGravity(0);
        player->setPosition(x, y);
        play->step();
        player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(dx, 0), 2, false);
    }

    using Segments = std::vector<std::pair<Vec2, Vec2>>;

    // Slopes between the scene points given, in the sample's layer 1, joined where they share an end.
    rimo::SceneLayer* addJoinedSlopes(const Segments& slopes) {
        rimo::SceneLayer* ground = play->scene()->getSceneLayer(1);
        if (!ground) return nullptr;
        for (const auto& s : slopes) {
            auto* slope = rimo::Slope::create(s.first, s.second, false, false);
            slope->updateWorldSpaceRect();
            ground->getSlopeList()->addObject(slope);
        }
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(ground->getSlopeList(), item) {
            static_cast<rimo::Slope*>(item)->checkConnect(ground->getSlopeList());
        }
        return ground;
    }

    // The height an object stands on (scene y, down) with its bottom from l to r, over the floor (top 320)
    // and the slopes given (left end first).
    static float groundUnder(const Segments& slopes, float l, float r) {
        float top = 320.0f;
        for (const auto& s : slopes) {
            const float lo = std::max(l, s.first.x), hi = std::min(r, s.second.x);
            if (lo > hi) continue;
            auto at = [&](float x) {
                return s.first.y + (x - s.first.x) * (s.second.y - s.first.y) / (s.second.x - s.first.x);
            };
            top = std::min({top, at(lo), at(hi)});
        }
        return top;
    }

    // Steps until the player's move along x falls short of 2 (it has met something); false when it never
    // does within the frames given.
    bool stepUntilStopped(int frames) {
        Vec2 was = play->position(player);
        for (int frame = 0; frame < frames; ++frame) {
            play->step();
            const Vec2 p = play->position(player);
            if (std::fabs(was.x - p.x) < 2.0f - 1e-3f) return true;
            was = p;
        }
        return false;
    }

    // Steps the frames given and expects the player to stay at (x, y) in each.
    void expectHeldAt(float x, float y, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            play->step();
            const Vec2 p = play->position(player);
            ASSERT_NEAR(p.x, x, 1e-3f) << "frame " << frame;
            ASSERT_EQ(p.y, y) << "frame " << frame;
        }
    }
};

} // namespace object_slopes_test
using namespace object_slopes_test;

TEST_F(ObjectSlopes, AFallingObjectLandsOnTheHillAndStaysThere) {
    // From heights that give slow and fast landings (up to 8 pixels a frame).
    for (float top : {300.0f, 200.0f, 60.0f}) {
        SCOPED_TRACE(top);
        player->setPosition(720, top);
        for (int frame = 0; frame < 60; ++frame) {
            play->step();
            ASSERT_LE(play->position(player).y, onHill(720) + 1e-3f) << "below the hill in frame " << frame;
        }
        EXPECT_NEAR(play->position(player).y, onHill(720), 1e-3f);
        EXPECT_EQ(play->position(player).x, 720.0f);
        EXPECT_EQ(player->getSlopeBit(), 8);
        EXPECT_TRUE(player->getFloor());
        EXPECT_FALSE(player->getFalling());
        ASSERT_EQ(player->getSlopeTouchedList()->count(), 1);
        EXPECT_EQ(static_cast<rimo::Slope*>(player->getSlopeTouchedList()->getObjectAtIndex(0))->getType(), 0);
    }
}

TEST_F(ObjectSlopes, AnObjectThatChecksNoTilesSettlesOntoTheHillsLine) {
    // Tiles out of the player's reckoning: where it lands on the hill it is set down onto the line itself,
    // not left 0.1 above it.
    player->getObjectData()->setCollideWithTileGroupBit(0);
    player->setPosition(720, 280);
    for (int frame = 0; frame < 60; ++frame) play->step();
    EXPECT_NEAR(play->position(player).y, onHill(720) + 0.1f, 1e-3f);
    EXPECT_EQ(play->position(player).x, 720.0f);
    EXPECT_EQ(player->getSlopeBit(), 8);
}

TEST_F(ObjectSlopes, AnObjectWalksUpAndDownTheHillFrameByFrame) {
    player->setPosition(720, 290);
    play->step(20);
    ASSERT_NEAR(play->position(player).y, onHill(720), 1e-3f);
    // A move of 2 a frame along x becomes 2 along the incline: 2 / sqrt(1.25) across.
    const float across = 2.0f / std::sqrt(1.25f);
    for (float dx : {100.0f, -100.0f}) {
        SCOPED_TRACE(dx > 0 ? "up" : "down");
        player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(dx, 0), 2, false);
        float x = play->position(player).x;
        for (int frame = 0; frame < 50; ++frame) {
            play->step();
            const Vec2 p = play->position(player);
            ASSERT_NEAR(p.x - x, dx > 0 ? across : -across, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(p.y, onHill(p.x), 2e-3f) << "frame " << frame;
            ASSERT_FALSE(player->getFalling()) << "frame " << frame;
            ASSERT_EQ(player->getSlopeBit(), 8) << "frame " << frame;
            x = p.x;
        }
    }
    // Back where it started.
    play->step(5);
    EXPECT_NEAR(play->position(player).x, 720.0f, 1e-3f);
    EXPECT_NEAR(play->position(player).y, onHill(720), 1e-3f);
}

TEST_F(ObjectSlopes, TheHillsSettingsApplyEveryFrameItIsTouched) {
    auto* ground = play->scene()->getSceneLayer(1);
    ASSERT_EQ(ground->getSlopeList()->count(), 1);
    auto* hill = static_cast<rimo::Slope*>(ground->getSlopeList()->getObjectAtIndex(0));
    rimo::data::OthersSlopeData* settings = hill->getSlopeData();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(play->objectVariable(player, rimo::data::HPId), 5.0);
    // Half a point a frame, truncated: 5 + -0.5 gives 4, then 3, ...; for the enemy group only: nothing.
    struct Case {
        int groups;
        double perFrame;
    } cases[] = {{2, -1.0}, {3, -1.0}};
    settings->setHpChanged(true);
    settings->setHpChange(-0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        settings->setObjectGroupBit(c.groups);
        player->getPlayObjectData()->setHp(5);
        player->setPosition(720, 290);
        // Down to the hill, then two frames on it. (In the frame after the object is put in the air its
        // wall-hit records of the frame before still stand on the hill.)
        int touched = 0;
        auto step = [&] {
            play->step();
            if (player->getSlopeTouchedList()->count() > 0) ++touched;
        };
        step();
        step();
        for (int frame = 0; frame < 30 && player->getSlopeBit() != 8; ++frame) step();
        step();
        step();
        ASSERT_GE(touched, 3);
        ASSERT_LT(touched, 5);
        const double expected = (c.groups & 1) ? std::max(0.0, 5.0 + c.perFrame * touched) : 5.0;
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), expected);
    }
}

TEST_F(ObjectSlopes, AHillThatKillsRemovesTheObjectAfterItsUpdate) {
    auto* hill = static_cast<rimo::Slope*>(play->scene()->getSceneLayer(1)->getSlopeList()->getObjectAtIndex(0));
    hill->getSlopeData()->setGetDead(true);
    player->setPosition(720, 300);
    for (int frame = 0; frame < 20 && play->findObject(1); ++frame) play->step();
    EXPECT_EQ(play->findObject(1), nullptr);
}

TEST_F(ObjectSlopes, AnObjectAsHighAsTheGapWalksOffTheHillsTopEndUnderTheBlocks) {
    // The blocks over the hill's top end (scene x 768 to 896, bottom y 224) leave 32 above the end (scene
    // (832, 256)), the player's height. Walking right at 2 a frame it goes up the hill and on past the end,
    // never pushed back.
    player->setPosition(720, 290);
    play->step(20);
    ASSERT_NEAR(play->position(player).y, onHill(720), 1e-3f);
    player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(200, 0), 2, false);
    float x = play->position(player).x;
    for (int frame = 0; frame < 100; ++frame) {
        play->step();
        ASSERT_GT(play->position(player).x, x) << "frame " << frame;
        x = play->position(player).x;
    }
    // The right edge is past the top end.
    EXPECT_GT(x + 12.0f, 860.0f);
}

TEST_F(ObjectSlopes, WithSlipOnAnObjectStandingOnTheHillSlidesDownTheLongerItStands) {
    player->setPosition(720, 290);
    play->step(20);
    ASSERT_NEAR(play->position(player).y, onHill(720), 1e-3f);
    // Five 1/300 s a frame while the hill is touched.
    const float before = player->getSlopeTouchedFrame();
    play->step();
    EXPECT_FLOAT_EQ(player->getSlopeTouchedFrame(), before + 5.0f);
    player->getPlayObjectData()->getSwitchData(rimo::data::SlipOnSlopeId)->setValue(true);
    std::vector<float> steps;
    for (int frame = 0; frame < 20; ++frame) {
        const float x = play->position(player).x;
        play->step();
        steps.push_back(play->position(player).x - x);
        ASSERT_NEAR(play->position(player).y, onHill(play->position(player).x), 2e-3f) << "frame " << frame;
    }
    // Downhill (to the left), never faster than the slope's slip value across a frame.
    for (float s : steps) {
        EXPECT_LT(s, 0.0f);
        EXPECT_GE(s, -1.5f);
    }
    // In the air the count starts again.
    player->setPosition(720, 100);
    play->step(3);
    EXPECT_EQ(player->getSlopeTouchedFrame(), 0.0f);
}

TEST_F(ObjectSlopes, AnObjectInTheAirIsHeldOffTheUpperEndOfAFloatingSlope) {
    // A slope in mid-air, no tile near it, falling from scene (300, 200) to (400, 100) left to right. The
    // player floats (no gravity) at height 120 and is moved left 2 a frame: its wall area (88 to 120 high,
    // 24 wide) runs into the slope's upper end. In the frame it gets there it stops 0.1 short of the end
    // (its left edge at 400.1), level, rather than passing into the slope and being thrown down.
    floatTowardsSlope(Vec2(300, 200), Vec2(400, 100), 440, 120, -100);
    ASSERT_TRUE(stepUntilStopped(30)) << "the player never reached the slope";
    EXPECT_NEAR(play->position(player).x, 412.1f, 1e-3f);
    EXPECT_EQ(play->position(player).y, 120.0f);
}

TEST_F(ObjectSlopes, AnObjectKeptPushingIntoTheEndOfAFloatingSlopeIsHeldThereLevel) {
    // Pushed on into a slope's upper end for 40 frames after it stopped there, the player stays where it
    // stopped, as against a wall: it neither creeps into the slope nor is thrown along it. Its wall area
    // (32 high, 24 wide, bottom at its y) reaches over the end or up to it.
    struct Case {
        const char* what;
        Vec2 start, end;
        float x, y, dx, heldX;
    } cases[] = {
        {"upper end from the right", Vec2(300, 200), Vec2(400, 100), 440, 120, -100, 412.1f},
        {"upper end from the right, higher", Vec2(300, 200), Vec2(400, 100), 440, 110, -100, 412.1f},
        {"upper end from the left", Vec2(300, 100), Vec2(400, 200), 260, 120, 100, 287.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floatTowardsSlope(c.start, c.end, c.x, c.y, c.dx);
        ASSERT_TRUE(stepUntilStopped(30)) << "the player never reached the slope";
        EXPECT_NEAR(play->position(player).x, c.heldX, 1e-3f);
        EXPECT_EQ(play->position(player).y, c.y);
        expectHeldAt(c.heldX, c.y, 40);
        play->scene()->getSceneLayer(1)->getSlopeList()->removeLastObject();
    }
}

TEST_F(ObjectSlopes, AWalkerStepsOntoARampWhoseFootIsALittleAboveTheFloor) {
    // A ramp whose foot stands a few pixels above the floor (top 320): the player, walking into it by key
    // with its gravity, is set onto the foot's height as it meets it and walks on up the ramp, from either
    // side. It is not stopped at the foot as at a wall.
    struct Ramp {
        const char* what;
        Vec2 start, end;
        float x;
        int key;
    } ramps[] = {
        {"rising, foot 2 above", Vec2(96, 318), Vec2(192, 270), 56, GLFW_KEY_RIGHT},
        {"rising, foot 5 above", Vec2(96, 315), Vec2(192, 267), 56, GLFW_KEY_RIGHT},
        {"falling, foot 2 above", Vec2(96, 270), Vec2(192, 318), 232, GLFW_KEY_LEFT},
        {"falling, foot 5 above", Vec2(96, 267), Vec2(192, 315), 232, GLFW_KEY_LEFT},
    };
    for (const Ramp& r : ramps) {
        SCOPED_TRACE(r.what);
        rimo::SceneLayer* ground = addJoinedSlopes({{r.start, r.end}});
        ASSERT_NE(ground, nullptr);
        player->setPosition(r.x, 320);
        play->step(10);
        ASSERT_NEAR(play->position(player).y, 320.0f, 1e-3f);
        play->pressKey(play->frame() + 1, r.key);
        // The highest it gets (least y) while walking, and whether it was ever on the slope.
        const float foot = std::max(r.start.y, r.end.y);
        float highest = 320.0f;
        bool onSlope = false;
        for (int frame = 0; frame < 60; ++frame) {
            play->step();
            highest = std::min(highest, play->position(player).y);
            onSlope = onSlope || player->getSlopeBit() == 8;
        }
        play->releaseKey(play->frame() + 1, r.key);
        play->step();
        EXPECT_TRUE(onSlope);
        EXPECT_LT(highest, foot - 12.0f) << "stopped at x " << play->position(player).x;
        ground->getSlopeList()->removeLastObject();
    }
}

TEST_F(ObjectSlopes, AnObjectAtAFloatingSlopesFootClimbsItAFrameAtATime) {
    // Level with the foot, or below it by less than the slope rises under a frame's move, the player
    // walks on up the slope, never lifted by more than the climb of a frame (and the first frame's step
    // up to the foot), and ends on it with its leading lower corner 0.1 above the line.
    const Approach cases[] = {
        {"rising, level", Vec2(300, 200), Vec2(400, 100), 260, 200, 100},
        {"rising, 1 below", Vec2(300, 200), Vec2(400, 100), 260, 201, 100},
        {"falling, level", Vec2(300, 100), Vec2(400, 200), 440, 200, -100},
        {"falling, 1 below", Vec2(300, 100), Vec2(400, 200), 440, 201, -100},
    };
    for (const Approach& c : cases) {
        // (The first frame on it also lifts it from below the foot, and the 0.1 it keeps above the line.)
        const float perFrame = 2.0f / std::sqrt(2.0f) + (c.y - 200.0f) + 0.1f + 1e-3f;
        SCOPED_TRACE(c.what);
        floatTowardsSlope(c.start, c.end, c.x, c.y, c.dx);
        float y = play->position(player).y;
        for (int frame = 0; frame < 40; ++frame) {
            play->step();
            const float rise = y - play->position(player).y;
            ASSERT_LE(rise, perFrame) << "frame " << frame;
            y = play->position(player).y;
        }
        // The lower corner on the climbing side, over the line x + y = 500 (scene).
        const float corner = play->position(player).x + (c.dx > 0 ? 12.0f : -12.0f);
        const float line = c.dx > 0 ? 500.0f - corner : corner - 200.0f;
        EXPECT_NEAR(play->position(player).y, line - 0.1f, 2e-3f);
        EXPECT_EQ(player->getSlopeBit(), 8);
        play->scene()->getSceneLayer(1)->getSlopeList()->removeLastObject();
    }
}

TEST_F(ObjectSlopes, AnObjectComingOverAFloatingSlopesUpperEndALittleBelowItLandsThere) {
    // Its bottom a little below the upper end, its centre above the line carried on past the end: the
    // slope takes it at the end (it is not held there as at the foot, nor let on over the slope), and
    // from then on it stays on the slope.
    const Approach cases[] = {
        {"from the right, 1.5 below", Vec2(300, 200), Vec2(400, 100), 440, 101.5f, -100},
        {"from the right, 3 below", Vec2(300, 200), Vec2(400, 100), 440, 103, -100},
        {"from the left, 3 below", Vec2(300, 100), Vec2(400, 200), 260, 103, 100},
    };
    for (const Approach& c : cases) {
        SCOPED_TRACE(c.what);
        floatTowardsSlope(c.start, c.end, c.x, c.y, c.dx);
        // 14 frames to the end, then 16 more.
        for (int frame = 0; frame < 30; ++frame) {
            play->step();
            if (frame >= 15) {
                ASSERT_EQ(player->getSlopeBit(), 8) << "frame " << frame;
            }
        }
        play->scene()->getSceneLayer(1)->getSlopeList()->removeLastObject();
    }
}

TEST_F(ObjectSlopes, AnObjectWalksFromTheFloorOntoSlopesAndAlongThemFrameByFrame) {
    // Slopes standing on the floor (top 320), alone or joined end to end, walked over at 2 a frame along x
    // (no gravity once down: only the floor and the slopes set the height). In every frame the player moves
    // on, by at least the across of a 45-degree incline, and stands on what is highest under its bottom (24
    // wide): on the floor itself, or 0.1 above a slope. Then the same way back. (Each walk ends short of the
    // slopes' upper ends.)
    struct Walk {
        const char* what;
        Segments slopes;
        float x, dx; // dx: the way along x, its sign only
        int frames;
    };
    const Walk walks[] = {
        {"rising from the floor", {{Vec2(64, 320), Vec2(128, 288)}}, 24, 100, 30},
        {"falling to the floor", {{Vec2(16, 288), Vec2(80, 320)}}, 124, -100, 30},
        {"a valley", {{Vec2(16, 296), Vec2(64, 320)}, {Vec2(64, 320), Vec2(112, 296)}}, 40, 100, 20},
        {"rising onto a steeper one", {{Vec2(24, 320), Vec2(72, 296)}, {Vec2(72, 296), Vec2(104, 264)}}, 12, 100, 40},
    };
    const auto gravity = player->getObjectData()->getGravity();
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        player->getObjectData()->setGravity(gravity);
        rimo::SceneLayer* ground = addJoinedSlopes(w.slopes);
        ASSERT_NE(ground, nullptr);
        player->setPosition(w.x, 250);
        play->step(40);
        player->getObjectData()->setGravity(0);
        for (float dx : {w.dx, -w.dx}) {
            SCOPED_TRACE(dx == w.dx ? "there" : "back");
            // A move that ends a few frames after the walk.
            const float far = 2.0f * static_cast<float>(w.frames + 5);
            player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(dx > 0 ? far : -far, 0), 2,
                                                            false);
            Vec2 was = play->position(player);
            for (int frame = 0; frame < w.frames; ++frame) {
                play->step();
                const Vec2 p = play->position(player);
                ASSERT_GE((p.x - was.x) * (dx > 0 ? 1.0f : -1.0f), std::sqrt(2.0f) - 1e-3f)
                    << "frame " << frame;
                const float top = groundUnder(w.slopes, p.x - 12.0f, p.x + 12.0f);
                ASSERT_LE(p.y, top + 2e-3f) << "frame " << frame;
                ASSERT_GE(p.y, top - 0.1f - 2e-3f) << "frame " << frame;
                was = p;
            }
        }
        ground->getSlopeList()->removeAllObjects();
    }
}

TEST_F(ObjectSlopes, AnObjectWalkingUnderAFloatingSlopeIsHeldWhereItsHeadMeetsIt) {
    // The player on the floor (its wall area 288 to 320 high, 24 wide) walks under a slope in mid-air. Where
    // the slope comes down to its head it stops, its head's corner 0.1 off the slope, or 1.1 off an end
    // that lies within its height; where the slope stays above its head it walks on.
    struct Case {
        const char* what;
        Vec2 start, end;
        float x, dx, heldX;
    } cases[] = {
        {"rising, underside from the right", Vec2(96, 300), Vec2(192, 280), 230, -100, 165.7f},
        {"falling, underside from the left", Vec2(96, 280), Vec2(192, 300), 40, 100, 122.3f},
        {"rising, foot within the head from the left", Vec2(96, 290), Vec2(192, 250), 40, 100, 82.9f},
        {"falling, foot within the head from the right", Vec2(96, 250), Vec2(192, 290), 230, -100, 205.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floatTowardsSlope(c.start, c.end, c.x, 320, c.dx);
        ASSERT_TRUE(stepUntilStopped(60)) << "the player never met the slope";
        expectHeldAt(c.heldX, 320, 20);
        play->scene()->getSceneLayer(1)->getSlopeList()->removeLastObject();
    }
    // Over its head all the way, or let through from below where it comes down: 50 frames at 2 a frame,
    // never held.
    struct Through {
        const char* what;
        Vec2 start, end;
        bool passableFromLower;
        float x, dx;
    } throughs[] = {
        {"over its head", Vec2(96, 286), Vec2(192, 250), false, 40, 100},
        {"passable from below, rising, from the right", Vec2(96, 300), Vec2(192, 280), true, 230, -100},
        {"passable from below, falling, from the left", Vec2(96, 280), Vec2(192, 300), true, 40, 100},
        {"passable from below, foot within the head", Vec2(96, 290), Vec2(192, 250), true, 40, 100},
    };
    for (const Through& t : throughs) {
        SCOPED_TRACE(t.what);
        floatTowardsSlope(t.start, t.end, t.x, 320, t.dx, t.passableFromLower);
        EXPECT_FALSE(stepUntilStopped(50));
        EXPECT_EQ(play->position(player).y, 320.0f);
        play->scene()->getSceneLayer(1)->getSlopeList()->removeLastObject();
    }
}


TEST_F(ObjectSlopes, AWalkerCrossesAPeakOrAValleyOfJoinedSlopesByKeyAFrameAtATime) {
    // Two slopes standing on the floor (top 320), joined where they meet, walked over by key (gravity on),
    // there and back, each way from a slope (not from the floor). In no frame does the player move along x
    // by more than its top speed, 4 a frame: crossing the top it is not thrown on by a second move. Nor does
    // it stand more than 0.1 above a valley's slopes under its bottom (24 wide), or above a peak's top:
    // walking up to the top it is not lifted a little more each frame. (In the frame it goes over a peak,
    // its sub-steps may leave it a little off the slope on the far side; so over a peak only the top bounds
    // it.) Come to rest, it stands on what is under it, 0.1 above a slope.
    struct Walk {
        const char* what;
        Vec2 a, joint, c; // the left end, where the two meet, the right end
        float x;
        int frames; // each way
    };
    const Walk walks[] = {
        {"a peak, half a pixel a pixel", Vec2(16, 320), Vec2(64, 296), Vec2(112, 320), 24, 28},
        {"a peak, 45 degrees", Vec2(16, 320), Vec2(64, 272), Vec2(112, 320), 24, 28},
        {"a valley, half a pixel a pixel", Vec2(16, 296), Vec2(64, 320), Vec2(112, 296), 40, 18},
        {"a valley, 45 degrees", Vec2(16, 272), Vec2(64, 320), Vec2(112, 272), 40, 18},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        const Segments slopes = {{w.a, w.joint}, {w.joint, w.c}};
        rimo::SceneLayer* ground = addJoinedSlopes(slopes);
        ASSERT_NE(ground, nullptr);
        player->setPosition(w.x, 250);
        play->step(40);
        for (int key : {GLFW_KEY_RIGHT, GLFW_KEY_LEFT}) {
            SCOPED_TRACE(key == GLFW_KEY_RIGHT ? "right" : "left");
            play->pressKey(play->frame() + 1, key);
            Vec2 was = play->position(player);
            for (int frame = 0; frame < w.frames; ++frame) {
                play->step();
                const Vec2 p = play->position(player);
                ASSERT_LE(std::fabs(p.x - was.x), 4.0f + 1e-3f) << "frame " << frame << " at x " << p.x;
                const float top = groundUnder(slopes, p.x - 12.0f, p.x + 12.0f);
                ASSERT_GE(p.y, std::min(top, w.joint.y) - 0.1f - 2e-3f) << "frame " << frame << " at x " << p.x;
                was = p;
            }
            play->releaseKey(play->frame() + 1, key);
            play->step(20);
            const Vec2 p = play->position(player);
            const float top = groundUnder(slopes, p.x - 12.0f, p.x + 12.0f);
            EXPECT_LE(p.y, top + 2e-3f) << "at x " << p.x;
            EXPECT_GE(p.y, top - 0.1f - 2e-3f) << "at x " << p.x;
        }
        ground->getSlopeList()->removeAllObjects();
    }
}

TEST_F(ObjectSlopes, AnObjectTurningBackOverAFloatingSlopesUpperEndIsNotLiftedAgain) {
    // The player floats (no gravity) up a slope in mid-air, on past its upper end by a few pixels (level,
    // 0.1 above the end), and turns back. Coming back over the end it is not lifted again: it never stands
    // more than 0.1 above the end.
    const Approach cases[] = {
        {"rising, from the left", Vec2(300, 200), Vec2(400, 100), 260, 200, 300},
        {"falling, from the right", Vec2(300, 100), Vec2(400, 200), 440, 200, -300},
    };
    for (const Approach& c : cases) {
        SCOPED_TRACE(c.what);
        floatTowardsSlope(c.start, c.end, c.x, c.y, c.dx);
        // The upper end, and how far the leading corner gets past it before the player turns.
        const Vec2 end = c.dx > 0 ? c.end : c.start;
        for (int frame = 0; frame < 200; ++frame) {
            const float corner = play->position(player).x + (c.dx > 0 ? 12.0f : -12.0f);
            if ((corner - end.x) * (c.dx > 0 ? 1.0f : -1.0f) > 5.0f) break;
            play->step();
        }
        ASSERT_NEAR(play->position(player).y, end.y - 0.1f, 2e-3f);
        player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(-c.dx, 0), 2, false);
        for (int frame = 0; frame < 10; ++frame) {
            play->step();
            ASSERT_GE(play->position(player).y, end.y - 0.1f - 2e-3f) << "frame " << frame;
        }
        play->scene()->getSceneLayer(1)->getSlopeList()->removeLastObject();
    }
}

TEST_F(ObjectSlopes, AJumperComingDownAcrossAPeakStandsOnItsTopFrameByFrame) {
    // Two slopes standing on the floor (top 320), joined at a peak. The player jumps from the floor beside
    // them and is carried over the peak by key, from starting points that bring it down across the top in
    // different frames. In no frame does the top stand inside it by more than a pixel (its bottom, 24 wide,
    // below the highest ground under it): coming down with the top between its corners, it stands on it.
    struct Peak {
        const char* what;
        Vec2 joint;
    };
    const Peak peaks[] = {{"half a pixel a pixel", Vec2(64, 296)}, {"45 degrees", Vec2(64, 272)}};
    for (const Peak& k : peaks) {
        SCOPED_TRACE(k.what);
        const Segments slopes = {{Vec2(16, 320), k.joint}, {k.joint, Vec2(112, 320)}};
        rimo::SceneLayer* ground = addJoinedSlopes(slopes);
        ASSERT_NE(ground, nullptr);
        for (float away : {60.0f, 63.0f, 66.0f, 69.0f}) {
            for (int key : {GLFW_KEY_LEFT, GLFW_KEY_RIGHT}) {
                SCOPED_TRACE(testing::Message() << (key == GLFW_KEY_LEFT ? "leftwards from " : "rightwards from ")
                                                << away);
                player->setPosition(key == GLFW_KEY_LEFT ? 64 + away : 64 - away, 250);
                play->step(40);
                play->pressKey(play->frame() + 1, GLFW_KEY_Z);
                play->releaseKey(play->frame() + 3, GLFW_KEY_Z);
                play->pressKey(play->frame() + 1, key);
                for (int frame = 0; frame < 40; ++frame) {
                    play->step();
                    const Vec2 p = play->position(player);
                    ASSERT_LE(p.y, groundUnder(slopes, p.x - 12.0f, p.x + 12.0f) + 1.0f)
                        << "frame " << frame << " at x " << p.x;
                }
                play->releaseKey(play->frame() + 1, key);
                play->step(20);
            }
        }
        ground->getSlopeList()->removeAllObjects();
    }
}
