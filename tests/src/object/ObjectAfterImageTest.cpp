// After-image spacing, recycling and fade, frame by frame (5/300 s per frame), on a host without an
// animation: the snapshots' timing runs without copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "object/ObjectAfterImage.h"

using rimo::ObjectAfterImage;
namespace data = rimo::data;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Settings {
    int count = 3;
    double interval = 0.1;  // 30/300 s: a snapshot every 6 frames
    int duration300 = 75;   // 15 frames on screen
    bool fade = false;
    double fadeStart300 = 0;
};

class FakeHost : public rimo::AfterImageHost {
public:
    explicit FakeHost(const Settings& s) {
        data::JsonDocument doc;
        data::JsonReader::parse(R"({"id": 3, "group": 1})", doc);
        type = data::ObjectData::create(doc);
        type->retain();
        type->setAfterimageCount(s.count);
        type->setAfterimageInterval(s.interval);
        type->setAfterimageDuration300(s.duration300);
        type->setFadeoutAfterimage(s.fade);
        type->setFadeoutAfterimageStart300(s.fadeStart300);
    }
    ~FakeHost() override { type->release(); }
    data::ObjectData* getAfterImageObjectData() const override { return type; }
    data::AnimationData* getAfterImageAnimation(int) const override { return nullptr; }
    bool isAfterImageSwitchOn() const override { return *switchOn; }
    rimo::Player* getAfterImageSourcePlayer() const override { return nullptr; }
    cocos2d::Node* getAfterImageParent() const override { return nullptr; }
    int getAfterImageMotionId() const override { return -1; }
    int getAfterImageDirectionId() const override { return -1; }

    data::ObjectData* type = nullptr;
    std::shared_ptr<bool> switchOn = std::make_shared<bool>(true);
};

struct Trail {
    explicit Trail(const Settings& s) {
        auto host = std::make_unique<FakeHost>(s);
        switchOn = host->switchOn;
        afterImages = ObjectAfterImage::create(std::move(host));
        afterImages->retain();
    }
    ~Trail() { afterImages->release(); }
    ObjectAfterImage::AfterImage* at(int i) const {
        return static_cast<ObjectAfterImage::AfterImage*>(afterImages->getAfterImageList()->getObjectAtIndex(i));
    }
    int activeCount() const {
        int n = 0;
        for (int i = 0; i < afterImages->getAfterImageList()->count(); ++i) n += at(i)->getActive() ? 1 : 0;
        return n;
    }
    // Steps frames 1..count and records the number of snapshots on screen after each.
    std::vector<int> run(int count) {
        std::vector<int> out;
        for (int k = 0; k < count; ++k) {
            afterImages->update(kDt);
            out.push_back(activeCount());
        }
        return out;
    }

    ObjectAfterImage* afterImages = nullptr;
    std::shared_ptr<bool> switchOn;
};

} // namespace

TEST(ObjectAfterImage, DropsASnapshotEveryIntervalAndEachStaysForItsDuration) {
    Trail trail(Settings{});
    EXPECT_EQ(trail.afterImages->getCountdown300(), 30);
    // New snapshots at frames 6, 12, 18, 24; each lives 15 updates, so the first goes at frame 21.
    const std::vector<int> expected{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 2, 2, 3};
    EXPECT_EQ(trail.run(24), expected);
    // The idle one is taken and moved to the end: the newest sits last.
    EXPECT_EQ(trail.at(2)->getRemaining300(), 75);
}

TEST(ObjectAfterImage, RestartsTheOldestWhenAllAreOnScreen) {
    Settings s;
    s.count = 2;
    s.duration300 = 1000;
    Trail trail(s);
    trail.run(12);
    ObjectAfterImage::AfterImage* oldest = trail.at(0);
    ObjectAfterImage::AfterImage* newer = trail.at(1);
    ASSERT_TRUE(oldest->getActive() && newer->getActive());
    EXPECT_EQ(oldest->getRemaining300(), 1000 - 6 * 5);
    trail.run(6);
    EXPECT_EQ(trail.at(0), newer);
    EXPECT_EQ(trail.at(1), oldest);
    EXPECT_EQ(oldest->getRemaining300(), 1000);
}

TEST(ObjectAfterImage, FadesFromTheFadeStartToTheEnd) {
    struct Case {
        const char* name;
        double fadeStart300;
        std::vector<float> alphas;  // after updates 1.. of one snapshot
    };
    // Duration 75, span 75 - 25 = 50: elapsed 25 gives 1, every further 5/300 s takes 0.1 off.
    const std::vector<Case> cases{
        {"fade from 25", 25, {1, 1, 1, 1, 1, 1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}},
        {"fade start at the duration never fades", 75, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"fade start beyond the duration", 100, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.count = 1;
        s.interval = 1.0;  // one snapshot in this run
        s.fade = true;
        s.fadeStart300 = c.fadeStart300;
        Trail trail(s);
        trail.run(60);  // started at frame 60
        ObjectAfterImage::AfterImage* image = trail.at(0);
        ASSERT_TRUE(image->getActive());
        for (size_t k = 0; k < c.alphas.size(); ++k) {
            trail.afterImages->update(kDt);
            EXPECT_NEAR(image->getAlpha(), c.alphas[k], 1e-5) << "update " << k + 1;
        }
        // The 15th update ends it.
        trail.afterImages->update(kDt);
        EXPECT_FALSE(image->getActive());
    }
}

TEST(ObjectAfterImage, SwitchOffTakesAllDownAndHoldsTheCountdown) {
    Trail trail(Settings{});
    trail.run(14);  // two on screen, countdown 30 - 2 * 5 = 20
    ASSERT_EQ(trail.activeCount(), 2);
    ASSERT_EQ(trail.afterImages->getCountdown300(), 20);
    *trail.switchOn = false;
    EXPECT_EQ(trail.run(10), std::vector<int>(10, 0));
    EXPECT_EQ(trail.afterImages->getCountdown300(), 20);
    *trail.switchOn = true;
    // Four more frames reach 0: the next snapshot comes where the count stopped.
    EXPECT_EQ(trail.run(4), (std::vector<int>{0, 0, 0, 1}));
}

TEST(ObjectAfterImage, NothingIsShownWithoutAPoolOrWithATooShortInterval) {
    struct Case {
        const char* name;
        int count;
        double interval;
    };
    for (const Case& c : {Case{"count 0", 0, 0.1}, Case{"interval below 1/300 s", 3, 0.002}}) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.count = c.count;
        s.interval = c.interval;
        Trail trail(s);
        EXPECT_EQ(trail.afterImages->getAfterImageList()->count(), c.count);
        EXPECT_EQ(trail.afterImages->getCountdown300(), 0);
        EXPECT_EQ(trail.run(120), std::vector<int>(120, 0));
    }
}

TEST(ObjectAfterImage, IntervalsAndLifetimesBetweenWholeFramesLastIntoTheFrameTheyEndIn) {
    // Each frame takes 5/300 s off what is left; a time that is not a whole number of frames runs on to the
    // end of the frame in which it runs out. An interval of 0.02 s (6/300) has 1/300 left after one frame, so
    // the first snapshot comes with the second; one of 0.04 s (12/300) comes with the third.
    struct Case {
        double interval;
        int duration300;
        int firstSnapshotUpdate;
        int updatesShown;
    };
    const Case cases[] = {
        {0.02, 6, 2, 2}, {0.04, 12, 3, 3}, {0.1, 16, 6, 4}, {0.1, 25, 6, 5}, {0.1, 11, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " s, lifetime " + std::to_string(c.duration300));
        Settings s;
        s.count = 1;
        s.interval = c.interval;
        s.duration300 = c.duration300;
        Trail trail(s);
        std::vector<int> shown;
        int first = 0;
        for (int k = 1; k <= 30 && trail.at(0)->getRemaining300() == 0 && !trail.at(0)->getActive(); ++k) {
            trail.afterImages->update(kDt);
            if (trail.at(0)->getActive()) first = k;
        }
        EXPECT_EQ(first, c.firstSnapshotUpdate);
        // The snapshot started by that update is on screen after it and after each update that leaves it time.
        int updates = 1;
        while (updates < 30) {
            trail.afterImages->update(kDt);
            if (!trail.at(0)->getActive() || trail.at(0)->getRemaining300() == c.duration300) break;
            ++updates;
        }
        EXPECT_EQ(updates, c.updatesShown);
    }
}
