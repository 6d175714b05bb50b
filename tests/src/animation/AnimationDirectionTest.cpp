/*
 * Checks how stored animation records become frame spans, sheet cells and interpolated areas.
 * Small helpers turn specs into JSON, parse that into data objects and hand them to the classes
 * under test. Times are counted in 1/300 s, and five of these counts make one animation frame. The
 * direction tests lay frames end to end and cut their images out of a sheet, while the timeline
 * tests build keys, call update with a position and then read the resulting area.
 */
#include "AnimationTestSupport.h"

#include "animation/AnimationDirection.h"

using namespace rimo;
using namespace rimo::test;

namespace {

data::DirectionData* directionData(const std::vector<FrameSpec>& frames, const std::string& timelines = "[]") {
    return data::test::fromJson<data::DirectionData>(directionJson(1, 1, frames, timelines));
}

// The defaults cut the test image into 4 by 2 cells. Zero counts or an unknown imageId are passed
// on unchanged, which is how the tests below get a sheet without usable cells.
data::ResourceInfoData* sheetResource(int columns = 4, int rows = 2, int imageId = 1) {
    return data::test::fromJson<data::ResourceInfoData>(
        R"({"id": 1, "image": true, "imageId": )" + std::to_string(imageId) + R"(, "hdivCount": )" +
        std::to_string(columns) + R"(, "vdivCount": )" + std::to_string(rows) + "}");
}

AnimationTimeline* timeline(const std::vector<AreaKey>& keys) {
    return AnimationTimeline::create(data::test::fromJson<data::TimelineInfoData>(timelineJson(1, 1, keys)));
}

TEST(AnimationDirection, FramesFollowEachOtherOnTheTimeLine) {
    FrameSpec a, b, c;
    a.count300 = 10;
    b.count300 = 0;
    c.count300 = 15;
    AnimationDirection* direction = AnimationDirection::create(directionData({a, b, c}), nullptr);
    ASSERT_NE(direction, nullptr);
    // Each start is the sum of the counts before it. The middle frame has count 0, so it starts
    // and ends at 10 and takes no time, yet keeps its index.
    const uint32_t spans[3][2] = {{0, 10}, {10, 10}, {10, 25}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(direction->getAnimationFrame(i)->getStartFrameCount(), spans[i][0]);
        EXPECT_EQ(direction->getAnimationFrame(i)->getEndFrameCount(), spans[i][1]);
    }
    EXPECT_EQ(direction->getMaxFrameCount300(), 25u);
    // 25 counts at five to a frame give 5.
    EXPECT_EQ(direction->getMaxFrame(), 5u);
    // An index past either end gives null instead of a neighbouring frame.
    EXPECT_EQ(direction->getAnimationFrame(3), nullptr);
    EXPECT_EQ(direction->getAnimationFrame(-1), nullptr);

    AnimationDirection* empty = AnimationDirection::create(directionData({}), nullptr);
    EXPECT_EQ(empty->getMaxFrameCount300(), 0u);
    EXPECT_EQ(empty->getMaxFrame(), 0u);
    EXPECT_EQ(empty->getAnimationFrame(0), nullptr);
}

TEST(AnimationDirection, FramesAreCellsOfTheSheet) {
    ScratchProject project("anim-cells");
    project.load();
    FrameSpec f;
    f.tileX = 2;
    f.tileY = 1;
    AnimationFrame* frame = AnimationFrame::create(data::test::fromJson<data::FrameData>(frameJson(1, f)),
                                                   sheetResource());
    ASSERT_NE(frame->getSpriteFrame(), nullptr);
    // Column 2 and row 1 of 16-pixel cells: 2 x 16 = 32 across, 1 x 16 = 16 down.
    EXPECT_EQ(frame->getRect(), cocos2d::Rect(32, 16, 16, 16));
    // 64 pixels in 3 columns: cells of 21 pixels, the remainder dropped.
    EXPECT_EQ(AnimationFrame::getCellSize(sheetResource(3, 2)), cocos2d::Size(21, 16));
}

TEST(AnimationDirection, ASheetWithoutCellsGivesFramesWithoutImage) {
    ScratchProject project("anim-nocells");
    project.load();
    FrameSpec f;
    f.tileX = 1;
    data::FrameData* frameData = data::test::fromJson<data::FrameData>(frameJson(1, f));
    struct Case {
        const char* what;
        data::ResourceInfoData* resource;
    } cases[] = {
        {"no columns", sheetResource(0, 2)},
        {"no rows", sheetResource(4, 0)},
        {"no such image", sheetResource(4, 2, 99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationFrame* frame = AnimationFrame::create(frameData, c.resource);
        // The frame object must exist even when its image can't be cut out; only the sprite frame
        // is null and the rect zero.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getSpriteFrame(), nullptr);
        EXPECT_EQ(frame->getRect(), cocos2d::Rect::ZERO);
    }
}

TEST(AnimationTimeline, AreaAtEachPosition) {
    // Keys at frames 0 and 10, x from 0 to 100.
    struct Case {
        const char* what;
        std::vector<AreaKey> keys;
        // Divided by five and rounded down before the keys are looked up: 25 is frame 5, halfway
        // between keys at 0 and 10, so x is 50, while 4 is still frame 0 and moves nothing.
        int position300;
        cocos2d::Rect expected;
        // Belongs to the key in force and isn't blended: false under the first key even halfway to
        // the next, true under the second, false again under the third.
        bool backSide;
    } cases[] = {
        {"linear, halfway", {{0, 0, 0, 10, 10, 1}, {10, 100, 0, 10, 10, 0}}, 25, {50, 0, 10, 10}, false},
        {"positions 0 to 4 are frame 0", {{0, 0, 0, 10, 10, 1}, {1, 100, 0, 10, 10, 0}}, 4, {0, 0, 10, 10}, false},
        {"position 5 is frame 1", {{0, 0, 0, 10, 10, 0}, {1, 100, 0, 10, 10, 0}}, 5, {100, 0, 10, 10}, true},
        {"at the second key", {{0, 0, 0, 10, 10, 1}, {10, 100, 0, 10, 10, 1}}, 50, {100, 0, 10, 10}, true},
        {"after the last key", {{0, 0, 0, 10, 10, 1}, {10, 100, 0, 10, 10, 1}}, 500, {100, 0, 10, 10}, true},
        {"same frame: the later key", {{0, 0, 0, 10, 10, 0}, {3, 7, 0, 1, 1, 0}, {3, 9, 9, 2, 2, 0}}, 15, {9, 9, 2, 2}, false},
        {"before the first key", {{2, 5, 5, 5, 5, 0}}, 9, {0, 0, 0, 0}, false},
        {"key not valid", {{0, 1, 1, 5, 5, 0, false}}, 0, {0, 0, 0, 0}, false},
        {"curve, last key", {{0, 0, 0, 10, 10, 2}, {10, 100, 50, 20, 20, 2}}, 60, {100, 50, 20, 20}, true},
        {"curve, first of two keys", {{0, 0, 0, 10, 10, 2}, {10, 100, 50, 20, 20, 2}}, 25, {50, 25, 15, 15}, false},
        {"unknown interpolation", {{0, 1, 1, 5, 5, 7}}, 0, {0, 0, 0, 0}, false},
        {"no keys", {}, 0, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationTimeline* t = timeline(c.keys);
        t->update(c.position300);
        EXPECT_EQ(t->getRect(), c.expected);
        EXPECT_EQ(t->getBackSide(), c.backSide);
    }
}

TEST(AnimationTimeline, CurveIsTheNaturalSplineThroughNeighbouringKeys) {
    // Through (10, 0), (20, 100), (30, 0): the second derivative at the middle is -3, so halfway between the
    // first two keys the curve gives 75 - 125 x 3 / 60 = 68.75.
    AnimationTimeline* t = timeline({{0, 0, 0, 0, 0, 2}, {10, 100, 0, 0, 0, 2}, {20, 0, 0, 0, 0, 2}});
    t->update(25);
    // The third key bends the curve: with only the first two, the same position would lie on a
    // straight line at 50.
    EXPECT_NEAR(t->getRect().origin.x, 68.75f, 1e-3f);
}

TEST(AnimationTimeline, KeysOutOfOrderOrFarApartHoldTheirValues) {
    struct Case {
        const char* what;
        std::vector<AreaKey> keys;
        int position300;
        float x;
    } cases[] = {
        {"curve to a key too far away", {{0, 7, 0, 1, 1, 2}, {INT32_MAX, 100, 0, 1, 1, 2}}, 50, 7},
        {"linear to the end of time", {{INT32_MIN, 0, 0, 1, 1, 1}, {INT32_MAX, 100, 0, 1, 1, 1}}, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationTimeline* t = timeline(c.keys);
        t->update(c.position300);
        EXPECT_NEAR(t->getRect().origin.x, c.x, 1e-3f);
    }
    // A curve toward a key listed later but keyed earlier.
    AnimationTimeline* backwards = timeline({{10, 7, 0, 1, 1, 2}, {3, 100, 0, 1, 1, 2}});
    // The span to the next key is 3 - 10 = -7, which can't be divided into progress, so the first
    // key's own x comes back exactly.
    EXPECT_EQ(backwards->getSplineInterpolate(12, 0, "x"), 7.0f);
}

TEST(AnimationDirection, LengthStopsAtTheLargestPosition) {
    FrameSpec a, b, c;
    a.count300 = 2000000000;
    b.count300 = 2000000000;
    c.count300 = 100;
    AnimationDirection* direction = AnimationDirection::create(directionData({a, b, c}), nullptr);
    // The first two counts add up to 4000000000, which fits uint32_t but not the signed positions
    // a timeline takes, so the sum stops at INT32_MAX. The third frame then starts and ends there,
    // with no length left.
    EXPECT_EQ(direction->getMaxFrameCount300(), uint32_t(INT32_MAX));
    EXPECT_EQ(direction->getAnimationFrame(2)->getStartFrameCount(), uint32_t(INT32_MAX));
    EXPECT_EQ(direction->getAnimationFrame(2)->getEndFrameCount(), uint32_t(INT32_MAX));
}

} // namespace
