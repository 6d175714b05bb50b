// Movies shown in the sample game's first stage with the generated test video: the stops they hold until
// the media ends, the pause of the movies that don't hold the game, the black plate, and files that can't
// play. libvlc plays in real time, so the frames are stepped at the game's pace.
#include <chrono>
#include <thread>

// GLEW before GLFW: the programs are built as one unit with the drawing tests.
#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include "../../scene/SceneFixture.h"
#include "../../app/TempFolder.h"
#include "src/media/MediaTestSupport.h"
#include "src/media/video/VideoTestSupport.h"

#include "app/ActionLog.h"
#include "data/project/ProjectData.h"
#include "gui/ActionCommandScrollMessageTextUi.h"
#include "gui/GuiManager.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"

namespace {

using rimo_test::movieCommand;

constexpr int kColourMovie = 101, kText = 102, kTruncated = 103, kEmpty = 104, kMissing = 105;

class MovieDisplay : public rimo_test::VideoTest {
protected:
    void SetUp() override {
        rimo_test::VideoTest::SetUp();
        if (IsSkipped()) return;
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(1)) << play->error();
        scene = play->scene();
        walker = play->findObject(2);
        ASSERT_NE(walker, nullptr);
        addMovie(kColourMovie, "colours.mp4");
        addMovie(kText, "text.mp4");
        addMovie(kTruncated, "truncated.mp4");
        addMovie(kEmpty, "empty.mp4");
        addMovie(kMissing, "no-such-video.mp4");
        play->step(5);
    }
    void TearDown() override {
        play.reset();
        rimo_test::VideoTest::TearDown();
    }
    static void addMovie(int id, const std::string& file, const std::string& folder = RIMO_TEST_MEDIA + "/video/") {
        rimo::data::JsonDocument doc;
        const std::string text = R"({"id": )" + std::to_string(id) + R"(, "name": "Test", "filename": ")" + file +
                                 R"(", "volume": 80, "width": 64, "height": 48})";
        ASSERT_TRUE(rimo::data::JsonReader::parse(text, doc));
        rimo::data::MovieData* movie = rimo::data::MovieData::create(doc, folder);
        ASSERT_NE(movie, nullptr);
        rimo::data::ProjectData::getCurrent()->getMovieList()->setObject(movie, id);
    }
    static std::vector<rimo::Movie*> movies() {
        std::vector<rimo::Movie*> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(MovieManager::getInstance()->getMovieList(), item) {
            out.push_back(static_cast<rimo::Movie*>(item));
        }
        return out;
    }
    // One frame at the game's pace.
    void frame() {
        play->step();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    // Frames until no movie is listed (at most the seconds: a hang guard only, since on a busy machine a movie plays
    // slower than its length); the frames stepped.
    int stepUntilNoMovie(double seconds = 120.0) {
        int frames = 0;
        while (!movies().empty() && frames < seconds * 60) {
            frame();
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<rimo::test::PlayHarness> play;
    rimo::Scene* scene = nullptr;
    rimo::Object* walker = nullptr;
};

TEST_F(MovieDisplay, PlaysAtTheProductOfBothVolumesAndHoldsTheGameUntilItsMediaEnds) {
    MovieManager::getInstance()->addMovie(walker, movieCommand(kColourMovie, {{"volume", "50"}, {"stopGame", "true"},
                                                                          {"defaultSize", "false"},
                                                                          {"width", "32"}, {"height", "24"}}));
    ASSERT_EQ(movies().size(), 1u);
    rimo::VideoSprite* sprite = movies()[0]->getVideoSprite();
    // Decoded at the movie's own size, shown at the command's.
    EXPECT_EQ(sprite->getTexWidth(), 64u);
    EXPECT_EQ(sprite->getContentSize(), cocos2d::Size(32, 24));
    EXPECT_EQ(sprite->getParent(), walker->getSceneLayer());
    EXPECT_EQ(scene->getWaitDuration300(), -1);
    frame();
    // 80 x 50 percent of percent.
    EXPECT_EQ(sprite->getAppliedVolume(), 40);
    const float x = play->position(walker).x;
    while (!movies().empty() && play->frame() < 600) {
        EXPECT_EQ(scene->getWaitDuration300(), -1);
        EXPECT_EQ(play->position(walker).x, x);
        frame();
    }
    EXPECT_TRUE(movies().empty());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    play->step();
    EXPECT_NE(play->position(walker).x, x);
}

TEST_F(MovieDisplay, OnlyTheFirstGameStoppingMoviePlaysTheOtherWaitsPaused) {
    MovieManager::getInstance()->addMovie(walker, movieCommand(kColourMovie, {{"stopGame", "true"}}));
    MovieManager::getInstance()->addMovie(walker, movieCommand(kColourMovie, {{"stopGame", "true"}, {"stopObject", "true"}}));
    ASSERT_EQ(movies().size(), 2u);
    cocos2d::RefPtr<rimo::Movie> first(movies()[0]), second(movies()[1]);
    frame();
    EXPECT_FALSE(first->isPause());
    EXPECT_TRUE(second->isPause());
    while (movies().size() == 2 && play->frame() < 120 * 60) { // (a hang guard only)
        EXPECT_TRUE(second->isPause());
        frame();
    }
    ASSERT_EQ(movies().size(), 1u);
    // The second still holds the game and the objects.
    EXPECT_EQ(scene->getWaitDuration300(), -1);
    EXPECT_EQ(walker->getWaitDuration300(), -1);
    frame();
    EXPECT_FALSE(second->isPause());
    stepUntilNoMovie();
    EXPECT_TRUE(movies().empty());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_EQ(walker->getWaitDuration300(), 0);
}

TEST_F(MovieDisplay, AGameStoppingImagePausesTheMoviesUntilTheFrameItCloses) {
    MovieManager::getInstance()->addMovie(walker, movieCommand(kColourMovie, {{"loop", "true"}}));
    frame();
    rimo::Movie* movie = movies()[0];
    EXPECT_FALSE(movie->isPause());
    // 30/300 s: the image closes at its sixth update, and the movie plays again in that frame.
    ImageManager::getInstance()->addImage(walker, rimo_test::imageCommand(3, {{"durationUnlimited", "false"},
                                                                              {"duration300", "30"},
                                                                              {"stopGame", "true"}}));
    for (int update = 1; update <= 6; ++update) {
        frame();
        SCOPED_TRACE(update);
        EXPECT_EQ(movie->isPause(), update < 6);
    }
}

TEST_F(MovieDisplay, TheBlackPlateCoversTheSceneJustBehindThePicture) {
    MovieManager::getInstance()->addMovie(walker, movieCommand(kColourMovie, {{"fillBlack", "true"}}));
    ASSERT_EQ(movies().size(), 1u);
    rimo::Movie* movie = movies()[0];
    cocos2d::Node* plate = movie->getFillBlackNode();
    ASSERT_NE(plate, nullptr);
    cocos2d::Node* layer = movie->getVideoSprite()->getParent();
    ASSERT_EQ(plate->getParent(), layer);
    const auto& children = layer->getChildren();
    const auto at = std::find(children.begin(), children.end(), plate);
    ASSERT_NE(at, children.end());
    EXPECT_EQ(*(at + 1), movie->getVideoSprite());
    const cocos2d::Vec2 area = scene->getSceneSize();
    EXPECT_EQ(plate->getContentSize(), cocos2d::Size(area.x, area.y));
    EXPECT_EQ(plate->getAnchorPoint(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(plate->getPosition(), cocos2d::Vec2::ZERO);
    MovieManager::getInstance()->removeMovie(walker);
    EXPECT_EQ(plate->getParent(), nullptr);
}

TEST_F(MovieDisplay, MoviesThatCanNotPlayEndAtOnceAndLeaveNoStopBehind) {
    for (int id : {kText, kTruncated, kEmpty, kMissing, 999}) {
        SCOPED_TRACE(id);
        MovieManager::getInstance()->addMovie(walker, movieCommand(id, {{"stopGame", "true"}, {"stopObject", "true"}}));
        stepUntilNoMovie();
        EXPECT_TRUE(movies().empty());
        EXPECT_EQ(scene->getWaitDuration300(), 0);
        EXPECT_EQ(walker->getWaitDuration300(), 0);
    }
}

TEST_F(MovieDisplay, AMovieFileThatCanNotBeDecodedIsLoggedOnce) {
    // Garbage (text) and a cut file, each played twice and also as another movie: one line naming each file;
    // a good movie leaves none. Copies of their own, so that plays of the same files elsewhere don't count.
    TempFolder dir("undecodable");
    const std::string video = RIMO_TEST_MEDIA + "/video/";
    TempFolder::write(dir / "garbage.mp4", TempFolder::read(video + "text.mp4"));
    TempFolder::write(dir / "cut.mp4", TempFolder::read(video + "truncated.mp4"));
    constexpr int kGarbage = 201, kGarbageAgain = 202, kCut = 203;
    addMovie(kGarbage, "garbage.mp4", dir.path());
    addMovie(kGarbageAgain, "garbage.mp4", dir.path());
    addMovie(kCut, "cut.mp4", dir.path());
    const std::string logPath = rimo::ActionLog::actionLog().currentPath();
    const size_t before = TempFolder::read(logPath).size();
    auto playEach = [&](std::initializer_list<int> ids) {
        for (int id : ids) {
            MovieManager::getInstance()->addMovie(walker, movieCommand(id, {}));
            stepUntilNoMovie();
            EXPECT_TRUE(movies().empty()) << id;
        }
    };
    auto lines = [&](const std::string& text) {
        const std::string log = TempFolder::read(logPath).substr(before);
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    };
    playEach({kGarbage, kCut, kColourMovie, kGarbage, kGarbageAgain, kCut});
    EXPECT_EQ(lines("\"" + dir / "garbage.mp4" + "\" of movie"), 1u);
    EXPECT_EQ(lines("\"" + dir / "cut.mp4" + "\" of movie"), 1u);
    EXPECT_EQ(lines("can't be decoded"), 2u);
    // The file rewritten with other bytes is another file.
    TempFolder::write(dir / "garbage.mp4", "other garbage");
    playEach({kGarbage});
    EXPECT_EQ(lines("\"" + dir / "garbage.mp4" + "\" of movie"), 2u);
}

TEST_F(MovieDisplay, AMovieWithNoLayerToGoToNeitherPlaysNorStops) {
    const int layerId = walker->getLayerId();
    walker->setLayerId(42);
    MovieManager::getInstance()->addMovie(walker, movieCommand(kColourMovie, {{"stopGame", "true"}}));
    walker->setLayerId(layerId);
    EXPECT_TRUE(movies().empty());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
}

} // namespace

namespace {

class SampleMovie : public rimo_test::VideoTest {
protected:
    void TearDown() override {
        play.reset();
        rimo_test::VideoTest::TearDown();
    }
    std::unique_ptr<rimo::test::PlayHarness> play;
};

rimo::ActionCommandScrollMessageTextUi* credits() {
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        if (auto* scroll = dynamic_cast<rimo::ActionCommandScrollMessageTextUi*>(item)) return scroll;
    }
    return nullptr;
}

TEST_F(SampleMovie, TheEndingPlaysOverABlackPlateBeforeTheCreditsRoll) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(3)) << play->error();
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    cocos2d::__Array* list = MovieManager::getInstance()->getMovieList();
    for (int i = 0; i < 300 && list->count() == 0; ++i)
        play->step();
    ASSERT_EQ(list->count(), 1);
    auto* movie = static_cast<rimo::Movie*>(list->getObjectAtIndex(0));
    EXPECT_EQ(movie->getMovieData()->getId(), 101);
    ASSERT_NE(movie->getFillBlackNode(), nullptr);
    EXPECT_EQ(movie->getVideoSprite()->getParent(), play->scene()->getSceneLayerFront());
    EXPECT_EQ(play->scene()->getWaitDuration300(), -1);
    // No credits over the ending while it plays; they come once it has ended, and roll.
    EXPECT_EQ(credits(), nullptr);
    for (int i = 0; i < 120 * 60 && list->count() > 0; ++i) { // (a hang guard only: a busy machine plays it slower)
        play->step();
        EXPECT_EQ(credits(), nullptr);
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(play->scene()->getWaitDuration300(), 0);
    rimo::ActionCommandScrollMessageTextUi* scroll = nullptr;
    for (int i = 0; i < 60 && !(scroll = credits()); ++i)
        play->step();
    ASSERT_NE(scroll, nullptr);
    const float start = scroll->getScrollPosition();
    play->step(3);
    EXPECT_NE(scroll->getScrollPosition(), start);
}

} // namespace
