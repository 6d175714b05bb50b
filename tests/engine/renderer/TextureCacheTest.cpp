/*
 * Checks how the texture cache shares, loads and forgets textures. Each test gets four small PNG
 * files and a cache of its own; one test uses the director's shared cache instead. Direct loads
 * return the texture or null. Loads in the background are queued by a request, finished by
 * waitForQuit and handed to their callbacks by a later delivery on the calling thread. The
 * delivery scheduler and the failure handler are static, so a test that sets one must not leave it
 * behind.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/renderer/TestPictures.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace texture_cache_test {
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = rimo_test::scratchDir("texcache");
        // File i is i + 1 pixels wide, so a test can tell from a texture's width which file it
        // came from.
        for (int i = 0; i < 4; ++i) {
            auto px = rimo_test::pixels(i + 1, 2, [i](int, int) {
                return std::array<unsigned char, 4>{static_cast<unsigned char>(i * 60), 0, 0, 255};
            });
            ASSERT_TRUE(rimo_test::writePicture(file(i), px, i + 1, 2));
        }
        cache = new TextureCache();
    }
    void TearDown() override {
        cache->release();
        // The hook captures a test's local variables by reference, so it must not stay set for the
        // tests that follow.
        TextureCache::setDeliveryScheduler(nullptr);
        FileUtils::getInstance()->removeDirectory(dir);
    }
    std::string file(int i) const { return dir + "p" + std::to_string(i) + ".png"; }

    // Delivers until no load is pending.
    void deliverAll() {
        // This finishes the loading but runs no callbacks; the delivery after it does, so the
        // order matters.
        cache->waitForQuit();
        cache->deliverAsyncLoads();
    }

    std::string dir;
    TextureCache* cache = nullptr;
};
} // namespace texture_cache_test
using namespace texture_cache_test;

TEST_F(TextureCacheTest, OneTexturePerFileKeyedByFullPath) {
    // A name found through the search paths is the same texture as its full path.
    FileUtils* fu = FileUtils::getInstance();
    // Search paths are shared by the whole process. They are put back right after the load, before
    // an assertion can end the test.
    const std::vector<std::string> oldPaths = fu->getSearchPaths();
    fu->addSearchPath(dir, true);
    Texture2D* a = cache->addImage("p1.png");
    fu->setSearchPaths(oldPaths);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage(file(1)), a);
    EXPECT_EQ(a->getPath(), file(1));
    EXPECT_EQ(cache->getTextureForKey(file(1)), a);
    EXPECT_EQ(a->getPixelsWide(), 2);
    EXPECT_EQ(cache->addImage(dir + "missing.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey(dir + "missing.png"), nullptr);

    // The extra hold keeps the texture alive after removal. The count of 1 below is this hold, so
    // the cache had one of its own and released it.
    a->retain();
    cache->removeTextureForKey(file(1));
    EXPECT_EQ(cache->getTextureForKey(file(1)), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u); // the cache let go of it
    Texture2D* again = cache->addImage(file(1));
    EXPECT_NE(again, nullptr);
    a->release();

    cache->addImage(file(2));
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureForKey(file(2)), nullptr);
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackInRequestOrderOnTheCallersThread) {
    std::vector<std::string> delivered;
    std::vector<Texture2D*> textures;
    int hookCalls = 0;
    bool active = false;
    TextureCache::setDeliveryScheduler([&](TextureCache*, bool on) {
        ++hookCalls;
        active = on;
    });
    // One file is asked for twice, with a missing one in between, to show that neither a failure
    // nor a repeat upsets the order.
    const std::vector<std::string> requests = {file(3), dir + "missing.png", file(0), file(3)};
    for (const std::string& r : requests) {
        cache->addImageAsync(r, [&, r](Texture2D* t) {
            delivered.push_back(r);
            textures.push_back(t);
        });
    }
    EXPECT_TRUE(active);
    EXPECT_TRUE(delivered.empty()); // nothing is called back from inside the request
    deliverAll();
    EXPECT_EQ(delivered, requests);
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_NE(textures[0], nullptr);
    EXPECT_EQ(textures[1], nullptr); // failure reaches the callback as null
    EXPECT_EQ(textures[2]->getPixelsWide(), 1);
    EXPECT_EQ(textures[3], textures[0]); // the same file twice: one texture
    EXPECT_FALSE(active);
    // Two calls for four requests: on when loads begin to wait, off when none are left.
    EXPECT_EQ(hookCalls, 2);

    // A cached file calls back at once.
    bool called = false;
    // No delivery is run here: the callback has fired by the time the request returns.
    cache->addImageAsync(file(0), [&](Texture2D* t) { called = (t == textures[2]); });
    EXPECT_TRUE(called);
}

TEST_F(TextureCacheTest, UnboundCallbacksAreSkippedButTheTextureIsCached) {
    bool called = false;
    cache->addImageAsync(file(2), [&](Texture2D*) { called = true; });
    // Unbinding drops the callback for this path but doesn't cancel the load.
    cache->unbindImageAsync(file(2));
    deliverAll();
    EXPECT_FALSE(called);
    EXPECT_NE(cache->getTextureForKey(file(2)), nullptr);
}

TEST_F(TextureCacheTest, DirectorDeliversAsyncLoadsAfterTheFrameUpdates) {
    // The director's own cache, driven by its scheduler: the callback comes from a frame, not the request.
    Director* director = Director::getInstance();
    TextureCache* shared = director->getTextureCache();
    ASSERT_EQ(shared, TextureCache::getInstance());
    Texture2D* got = nullptr;
    int calls = 0;
    shared->addImageAsync(file(2), [&](Texture2D* t) {
        got = t;
        ++calls;
    });
    // With the loading finished, a count still at 0 shows that the callback waits for a frame and
    // not for the file.
    shared->waitForQuit();
    EXPECT_EQ(calls, 0);
    // Gives the callback up to three frames and stops at the first one that brings it.
    for (int i = 0; i < 3 && calls == 0; ++i)
        director->stepFrames(1, 1.0f / 60);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->getPixelsWide(), 3);
    EXPECT_FALSE(shared->hasPendingAsyncLoads());
    // The shared cache outlives this test, while the file is about to be deleted.
    shared->removeTextureForKey(file(2));
}

TEST_F(TextureCacheTest, AFileThatCantBeDecodedIsReportedOnceAndNotReadAgain) {
    std::vector<std::string> reports;
    TextureCache::setLoadFailureHandler(
        [&](const std::string& path, const std::string& why) { reports.push_back(path + ": " + why); });
    // Its header is whole, so its size reads; its picture data is cut short.
    const Data whole = FileUtils::getInstance()->getDataFromFile(file(3));
    const std::string cut = dir + "cut.png";
    // 45 bytes reach past the signature and header chunk, which take 33. The length is passed
    // because the bytes contain zeros, which would end a plain C string.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
        std::string(reinterpret_cast<const char*>(whole.getBytes()), 45), cut));
    int width = 0, height = 0;
    const Data cutBytes = FileUtils::getInstance()->getDataFromFile(cut);
    ASSERT_TRUE(Image::readImageSize(cutBytes.getBytes(), cutBytes.getSize(), &width, &height));
    // The first failure is remembered, so the later uses return null without a second report.
    for (int use = 0; use < 3; ++use) EXPECT_EQ(cache->addImage(cut), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(cut + ": ", 0), 0u) << reports[0];
    // Mended on disk, it is read again once the cache is emptied, and not reported twice.
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(whole, cut));
    // Still null although the file is now whole: the remembered failure lasts until the cache is
    // emptied.
    EXPECT_EQ(cache->addImage(cut), nullptr);
    cache->removeAllTextures();
    EXPECT_NE(cache->addImage(cut), nullptr);
    // A missing file is reported once, and read when it appears.
    const std::string later = dir + "later.png";
    EXPECT_EQ(cache->addImage(later), nullptr);
    EXPECT_EQ(cache->addImage(later), nullptr);
    // One report for the cut file and one for the missing one.
    EXPECT_EQ(reports.size(), 2u);
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(whole, later));
    // Unlike a damaged file, a missing one needs no emptying of the cache before it can load.
    EXPECT_NE(cache->addImage(later), nullptr);
    // The handler writes to the local list of reports, so it is removed before that list goes.
    TextureCache::setLoadFailureHandler(nullptr);
}
