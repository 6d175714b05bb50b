// Textures by key (the full path of their file). Files can also be decoded on a loader thread; their
// textures are handed to the callbacks on the main thread, in the order they were asked for. A file that
// is there but can't be decoded is remembered: asking for it again gives null at once, without reading it,
// until the cache is emptied. A file that fails is reported once (log and failure handler) for the life of
// the cache.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/Ref.h"

NS_CC_BEGIN

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    TextureCache();
    ~TextureCache() override;

    // Loads (or finds) the texture of a file; the key is the file's full path. Null when it can't be read.
    Texture2D* addImage(const std::string& filepath);
    // Makes (or finds) the texture of an image under the key given.
    Texture2D* addImage(Image* image, const std::string& key);
    // Decodes the file on the loader thread; the callback gets the texture (null on failure) on the main
    // thread from deliverAsyncLoads(). A file already cached calls back at once, inside this call.
    void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    // Cancels the callback of pending loads of this file (the loads still fill the cache).
    void unbindImageAsync(const std::string& filepath);
    void unbindAllImageAsync();
    // Runs the callbacks of the loads finished so far, stopping at the first request still loading.
    void deliverAsyncLoads(float dt = 0.0f);
    // Whether loads wait to be delivered.
    bool hasPendingAsyncLoads() const;
    // Blocks until the loader thread has finished everything asked of it (for tests and shutdown).
    void waitForQuit();
    // The loader thread waits this long before reading each file, as a slow disk would (tests of slow loads).
    void setLoaderDelay(float seconds) { _loaderDelay = seconds; }

    Texture2D* getTextureForKey(const std::string& key) const;
    bool reloadTexture(const std::string& fileName);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    std::string getCachedTextureInfo() const;
    // The key a file name is cached under (its full path; the name itself when the file is not found).
    std::string keyForFile(const std::string& filepath) const;

    // Called by the scheduler hook with true when deliveries must start being polled, false when idle.
    static void setDeliveryScheduler(const std::function<void(TextureCache*, bool)>& hook);
    // Told, on the main thread, of each file that can't be decoded: its key and the reason.
    static void setLoadFailureHandler(const std::function<void(const std::string&, const std::string&)>& handler);

private:
    struct AsyncRequest {
        std::string fullPath;
        std::function<void(Texture2D*)> callback;
        Image* image = nullptr;
        std::string error;
        bool done = false;
    };
    void fileFailed(const std::string& key, const std::string& why);

    void loaderMain();
    void startLoader();
    void setDeliveryActive(bool active);

    std::map<std::string, Texture2D*> _textures;
    std::set<std::string> _failedFiles;   // not read again until the cache is emptied
    std::set<std::string> _reportedFiles; // reported once

    mutable std::mutex _mutex;
    std::condition_variable _cv;
    std::condition_variable _idleCv;
    std::deque<std::shared_ptr<AsyncRequest>> _requests; // in request order, until delivered
    std::deque<std::shared_ptr<AsyncRequest>> _toLoad;   // waiting for the loader thread
    std::thread _loader;
    bool _quit = false;
    bool _loading = false;
    bool _deliveryActive = false;
    std::atomic<float> _loaderDelay{0.0f};
};

NS_CC_END
