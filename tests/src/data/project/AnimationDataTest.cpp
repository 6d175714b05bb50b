/*
 * Feeds small JSON texts to the readers of animation, motion, direction, frame and particle
 * records and checks what comes out. The builders at the top write the parts that repeat, and
 * fromJson turns the finished text into a record. The tests follow an animation's type to the
 * lists it reads, look up nested records by id, and work through two calculations: the offset of
 * the origin and the choice of a direction variant. Missing members are part of the input, since
 * their defaults are checked too.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Only the id and the duration vary. The fixed values are relied on by the frame checks below:
// alpha 256 and blue 511 do not fit in 8 bits, and the scalings are percentages.
std::string frame(int id, int count300) {
    return "{\"id\": " + std::to_string(id) + ", \"frameCount300\": " + std::to_string(count300) +
           R"(, "interpType": 1, "playSe": true, "playSeId": 3, "playVoice": false, "playVoiceId": -1,
        "centerOrigin": false, "originX": 0, "originY": 0, "offsetX": 2.5, "offsetY": -1, "centerX": 16,
        "centerY": 8, "scalingX": 150, "scalingY": 50, "flipX": true, "flipY": false, "rotation": 30,
        "alpha": 256, "r": 255, "g": 128, "b": 511, "imageTileX": 1, "imageTileY": 0})";
}

// A direction variant serving the directions in bits, with no frames.
std::string variant(int id, int bits, bool generated = false) {
    // The frame list is empty because the choice of a variant is judged by its id alone. A
    // generated variant is given direction bits of 0 by the tests, so it cannot match a direction
    // exactly.
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"v\", \"directionBit\": " + std::to_string(bits) +
           ", \"autoGeneration\": " + (generated ? "true" : "false") +
           R"(, "yFlip": false, "resourceInfoId": 1,
        "animationName": "", "timelineInfoList": [], "frameList": [], "imageWidth": 32, "imageHeight": 32})";
}

// Joins the variants in the order given, with a comma before each but the first. No variants give
// an empty directionList, which the last selection case needs.
MotionData* motionWith(const std::vector<std::string>& variants) {
    std::string list;
    for (const auto& v : variants)
        list += (list.empty() ? "" : ", ") + v;
    return fromJson<MotionData>(R"({"id": 1, "name": "m", "dispFrameCount300": 60, "loopCount": 1,
        "infiniteLoop": true, "reversePlay": false, "directionList": [)" +
                                list + "]}");
}

constexpr int bit(int direction) {
    // Direction 6 gives 64, the mask the variant named "Right" has in the first test.
    return 1 << direction;
}

TEST(AnimationData, MotionAnimationWithFramesAndTimelines) {
    AnimationData* animation =
        fromJson<AnimationData>(R"({"id": 4, "name": "Hero", "folder": false, "type": 0,
        "originType": 3, "originX": 10, "originY": 20,
        "resourceInfoList": [{"id": 2, "image": true, "imageId": 7, "hdivCount": 4, "vdivCount": 2},
                             {"id": 1, "image": false, "imageId": 3, "hdivCount": 1, "vdivCount": 1}],
        "motionList": [{"id": 1, "name": "Walk", "dispFrameCount300": 240, "loopCount": 2, "infiniteLoop": false,
            "reversePlay": true, "directionList": [{"id": 1, "name": "Right", "directionBit": 64,
                "autoGeneration": false, "yFlip": true, "resourceInfoId": 2, "animationName": "run",
                "timelineInfoList": [{"id": 1, "name": "Hit", "timelineType": 1, "areaList": [
                    {"frame": 0, "x": 1, "y": 2, "width": 20, "height": 28.5, "backside": false, "valid": true,
                     "interpType": 1},
                    {"frame": 12, "x": 1, "y": 2, "width": 20, "height": 28, "backside": true, "valid": false,
                     "interpType": 0}]}],
                "frameList": [)" +
                                frame(1, 60) + ", " + frame(2, 90) + ", " + frame(1, 30) + R"(],
                "imageWidth": 32, "imageHeight": 48}]}],
        "frameList": [)" + frame(9, 10) +
                                R"(], "memo": "hero"})");
    ASSERT_NE(animation, nullptr);
    EXPECT_STREQ(animation->getMemo(), "hero");
    EXPECT_EQ(animation->getResourceInfoData(-1)->getImageId(), 7u); // the first in file order
    EXPECT_FALSE(animation->getResourceInfoData(1)->getImage());
    // An unknown id gives null; only -1 falls back to the first resource.
    EXPECT_EQ(animation->getResourceInfoData(5), nullptr);
    EXPECT_EQ(animation->getFrameList(), nullptr); // a motion animation reads no frames of its own

    MotionData* walk = animation->getMotionData(1);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getLoopCount(), 2u);
    EXPECT_TRUE(walk->getReversePlay());
    DirectionData* right = animation->getDirectionData(1, 1);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->getYFlip());
    EXPECT_STREQ(right->getAnimationName(), "run");
    EXPECT_EQ(right->getImageHeight(), 48);
    // The motion's id comes first and the direction's second. This misses the direction and the
    // next line the motion, and both give null.
    EXPECT_EQ(animation->getDirectionData(1, 2), nullptr);
    EXPECT_EQ(animation->getDirectionData(2, 1), nullptr);

    // Frame 1 read again replaces the first and plays last.
    std::vector<int> timings;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(right->getFrameList(), element) {
        timings.push_back(static_cast<FrameData*>(element->getObject())->getFrameCount300());
    }
    // The file gives frame 1 with 60, frame 2 with 90 and frame 1 with 30. The 60 is gone, and the
    // 30 stands behind the 90 instead of taking the old place.
    EXPECT_EQ(timings, (std::vector<int>{90, 30}));
    auto* first = static_cast<FrameData*>(right->getFrameList()->objectForKey(2));
    EXPECT_EQ(first->getInterpType(), FrameData::Interpolate::Linear);
    EXPECT_EQ(first->getAlpha(), 0); // the low 8 bits of 256
    // Blue is cut to its low 8 bits as alpha is: 511 becomes 255.
    EXPECT_EQ(first->getColor(), cocos2d::Color3B(255, 128, 255));
    // Scalings are percentages: 150 gives 1.5 and 50 gives 0.5.
    EXPECT_EQ(first->getScale(), cocos2d::Vec2(1.5f, 0.5f));
    EXPECT_EQ(first->getOffset(), cocos2d::Vec2(2.5f, -1.0f));
    EXPECT_EQ(first->getCenter(), cocos2d::Vec2(16.0f, 8.0f));

    TimelineInfoData* hit = right->getTimelineInfoData(1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getTimelineType(), TimelineInfoData::EnumTimelineType::Hit);
    EXPECT_DOUBLE_EQ(hit->getAreaData(0)->getHeight(), 28.5);
    // The argument is a position in the list and not a frame number: 1 finds the area whose frame
    // is 12.
    EXPECT_FALSE(hit->getAreaData(1)->getValid());
    EXPECT_TRUE(hit->getAreaData(1)->getBackside());
    EXPECT_EQ(hit->getAreaData(2), nullptr);
    // Here -1 is merely out of range and gives null, unlike in getResourceInfoData.
    EXPECT_EQ(hit->getAreaData(-1), nullptr);
}

TEST(AnimationData, EffectAnimationBecomesOneMotionWithOneDirection) {
    AnimationData* effect = fromJson<AnimationData>(R"({"id": 6, "name": "Spark", "folder": false, "type": 1,
        "frameCount300": 120, "infiniteLoop": true, "loopCount": 3, "reversePlay": true,
        "frameList": [)" + frame(4, 60) + ", " + frame(2, 60) +
                                                    R"(],
        "resourceInfo": {"id": 8, "image": true, "imageId": 1, "hdivCount": 4, "vdivCount": 1}, "memo": ""})");
    ASSERT_NE(effect, nullptr);
    // The JSON has no motion list. The reader builds one motion with id 1 holding one direction
    // with id 1, and copies the animation's name, duration and loop settings into that motion.
    ASSERT_EQ(effect->getMotionList()->count(), 1u);
    MotionData* motion = effect->getMotionData(1);
    ASSERT_NE(motion, nullptr);
    EXPECT_STREQ(motion->getName(), "Spark");
    EXPECT_EQ(motion->getDispFrameCount300(), 120);
    EXPECT_EQ(motion->getLoopCount(), 3u);
    EXPECT_TRUE(motion->getInfiniteLoop());
    EXPECT_TRUE(motion->getReversePlay());
    DirectionData* direction = effect->getDirectionData(1, 1);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->getResourceInfoId(), 8);
    EXPECT_EQ(direction->getDirectionBit(), 0);
    // The direction plays the animation's own frame records, in their order.
    ASSERT_EQ(direction->getFrameList()->count(), 2u);
    // Compares pointers: both dictionaries must hold the same frame object, not equal copies.
    EXPECT_EQ(direction->getFrameList()->objectForKey(4), effect->getFrameList()->objectForKey(4));
    cocos2d::DictElement* element = nullptr;
    std::vector<unsigned int> order;
    CCDICT_FOREACH(direction->getFrameList(), element) {
        order.push_back(static_cast<FrameData*>(element->getObject())->getId());
    }
    // The order is that of the file, so 4 comes before 2; sorting by id would fail here.
    EXPECT_EQ(order, (std::vector<unsigned int>{4, 2}));
}

TEST(AnimationData, FoldersParticlesAndOtherTypes) {
    AnimationData* folder = fromJson<AnimationData>(R"({"id": 100, "name": "F", "folder": true, "type": 0,
        "motionList": [{"id": 1}]})");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->getChildren(), nullptr);
    // A folder's motion list is not read even when the JSON gives one.
    EXPECT_EQ(folder->getMotionData(1), nullptr);
    // The memo is missing from the JSON and reads as an empty text, not as null.
    EXPECT_STREQ(folder->getMemo(), "");

    AnimationData* particles = fromJson<AnimationData>(R"({"id": 7, "name": "P", "folder": false, "type": 2,
        "particleList": [{"id": 3, "startR": 10}, {"id": 1, "startR": 20}], "memo": ""})");
    ASSERT_EQ(particles->getParticleList()->count(), 2u);
    // Found by its id and not by its position: id 1 is the second particle, the one with 20.
    EXPECT_EQ(static_cast<AnimeParticleData*>(particles->getParticleList()->objectForKey(1))->getStartR(),
              20);
    EXPECT_EQ(particles->getMotionList(), nullptr);
    // With no resources to fall back on, -1 gives null too.
    EXPECT_EQ(particles->getResourceInfoData(-1), nullptr);

    // Started only now, so that it captures what the unknown type logs.
    LogCapture log;
    AnimationData* unknown = fromJson<AnimationData>(R"({"id": 8, "name": "U", "folder": false, "type": 5,
        "motionList": [{"id": 1}], "memo": "x"})");
    ASSERT_NE(unknown, nullptr);
    // An unknown type still makes a record with its memo, but its motion list is skipped and the
    // type is named in the log.
    EXPECT_EQ(unknown->getMotionList(), nullptr);
    EXPECT_STREQ(unknown->getMemo(), "x");
    EXPECT_TRUE(log.contains("type 5"));
}

TEST(AnimationData, OriginOffsetByOriginType) {
    const struct {
        // For the 64 by 48 size used below, type 1 gives minus half the width and half the height,
        // (-32, 24), and type 2 minus half the width and the full height, (-32, 48). Type 3 takes
        // the animation's own origin with x negated, so (10, 20) becomes (-10, 20). Type 0 and the
        // unknown types 4 and -1 give no offset.
        int originType;
        float x;
        float y;
    } cases[] = {{0, 0, 0}, {1, -32, 24}, {2, -32, 48}, {3, -10, 20}, {4, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        AnimationData* animation = fromJson<AnimationData>(
            R"({"id": 1, "name": "a", "folder": false, "type": 0, "originX": 10, "originY": 20, "originType": )" +
            std::to_string(c.originType) + "}");
        EXPECT_EQ(animation->calcOriginPosition(cocos2d::Size(64, 48)), cocos2d::Vec2(c.x, c.y))
            << c.originType;
    }
}

// The cases pin the order of preference: an exact match, a generated variant, the variant shown if
// it is a keep direction of the new one, the neighbours in a fixed order, then the variant shown.
// With direction 1 and variants for 2 and 4, showing 2 keeps it, but showing nothing picks 4,
// which is tried first.
TEST(MotionData, DirectionVariantToShow) {
    const struct {
        const char* what;
        std::vector<std::string> variants;
        // Both this and the next member are masks made by bit, not direction numbers; 0 stands for
        // no direction.
        int moving;
        int shown;
        int expectedId; // 0: none
    } cases[] = {
        {"exact", {variant(1, bit(6)), variant(2, bit(4))}, bit(4), 0, 2},
        {"9 tries 6 first", {variant(1, bit(6)), variant(2, bit(4))}, bit(9), 0, 1},
        {"4 is no keep direction of 9", {variant(1, bit(6)), variant(2, bit(4))}, bit(9), bit(4), 1},
        {"8 tries 7 and 9, then keeps 4", {variant(1, bit(6)), variant(2, bit(4))}, bit(8), bit(4), 2},
        {"1 keeps the 2 shown", {variant(1, bit(2)), variant(2, bit(4))}, bit(1), bit(2), 1},
        {"1 tries 4 before 2", {variant(1, bit(2)), variant(2, bit(4))}, bit(1), 0, 2},
        {"3 tries 2 before 6", {variant(1, bit(6)), variant(2, bit(2))}, bit(3), 0, 2},
        {"generated before neighbours", {variant(1, bit(6)), variant(2, 0, true)}, bit(3), bit(6), 2},
        {"exact before generated", {variant(1, 0, true), variant(2, bit(3))}, bit(3), 0, 2},
        {"direction 5 keeps the one shown", {variant(1, bit(6)), variant(2, bit(4))}, bit(5), bit(4), 2},
        {"nothing moving: the last resort", {variant(1, bit(6)), variant(2, bit(4))}, 0, 0, 1},
        {"no variants", {}, bit(6), bit(6), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MotionData* motion = motionWith(c.variants);
        ASSERT_NE(motion, nullptr);
        DirectionData* chosen = motion->getDirectionDataByDirectionBit(c.moving, c.shown);
        // A null result is written as 0, which is unambiguous because the variants are numbered
        // from 1.
        EXPECT_EQ(chosen ? static_cast<int>(chosen->getId()) : 0, c.expectedId);
    }
}

TEST(AnimeParticleData, MiddleColoursDefaultToTheStartColours) {
    // Shared by both records. The start values all differ, so a middle value taken from the wrong
    // start member would show.
    const std::string start =
        R"("startAlpha": 200, "startAlphaDispersion": 5, "startR": 10, "startRDispersion": 1,
        "startG": 20, "startGDispersion": 2, "startB": 30, "startBDispersion": 3)";
    AnimeParticleData* plain = fromJson<AnimeParticleData>(
        "{\"id\": 1, \"name\": \"ignored\", \"description\": \"dust\", " + start + "}");
    ASSERT_NE(plain, nullptr);
    // The name in the JSON is not read and stays null, while the description beside it is.
    EXPECT_EQ(plain->getName(), nullptr);
    EXPECT_STREQ(plain->getDescription(), "dust");
    EXPECT_EQ(plain->getMiddleAlpha(), 200);
    EXPECT_EQ(plain->getMiddleAlphaDispersion(), 5);
    EXPECT_EQ(plain->getMiddleR(), 10);
    EXPECT_EQ(plain->getMiddleGDispersion(), 2);
    EXPECT_EQ(plain->getMiddleB(), 30);
    EXPECT_EQ(plain->getMiddleBDispersion(), 3);
    // The percentage has no start value to copy and falls back to 0.
    EXPECT_EQ(plain->getMiddlePercent(), 0);

    AnimeParticleData* partly = fromJson<AnimeParticleData>(
        "{\"id\": 1, " + start +
        R"(, "middleR": 99, "middlePercent": 40, "emitVolume": 12.5, "loop": true})");
    // The fallback works member by member: the 99 given for red is kept, while green, not given,
    // still takes its start value of 20.
    EXPECT_EQ(partly->getMiddleR(), 99);
    EXPECT_EQ(partly->getMiddleG(), 20);
    EXPECT_EQ(partly->getMiddlePercent(), 40);
    EXPECT_DOUBLE_EQ(partly->getEmitVolume(), 12.5);
    EXPECT_TRUE(partly->getLoop());
}

} // namespace
