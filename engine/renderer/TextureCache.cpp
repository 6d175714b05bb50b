/*
 * Keeps textures in a map by key, holding one reference to each, and fills it from files or
 * images, at once or through a loader thread. An async request joins two queues: _toLoad feeds the
 * loader, which only decodes pixels, while _requests fixes the order in which deliverAsyncLoads
 * makes textures and runs callbacks. _mutex guards the queues, the _quit and _loading flags and
 * the hand-over of each request. The texture map and the failure sets are used without it, so they
 * must stay on the main thread. A request switches polling for deliveries on; it goes off once
 * none is left.
 */
#include "renderer/TextureCache.h"

#include <chrono>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {
TextureCache* s_instance = nullptr;

// A local static is built on first use, so setting the hook during static initialisation works
// too. An empty function means the director's scheduler is used.
std::function<void(TextureCache*, bool)>& deliveryHook() {
    static std::function<void(TextureCache*, bool)> hook;
    return hook;
}

std::function<void(const std::string&, const std::string&)>& failureHandler() {
    static std::function<void(const std::string&, const std::string&)> handler;
    return handler;
}
} // namespace

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

void TextureCache::setDeliveryScheduler(const std::function<void(TextureCache*, bool)>& hook) {
    deliveryHook() = hook;
}

void TextureCache::setLoadFailureHandler(
    const std::function<void(const std::string&, const std::string&)>& handler) {
    failureHandler() = handler;
}

void TextureCache::fileFailed(const std::string& key, const std::string& why) {
    // A missing file may be written later (a capture, say); one that is there and fails stays failed.
    if (FileUtils::getInstance()->isFileExist(key)) _failedFiles.insert(key);
    // insert() gives false for a key already in the set, so a repeated failure ends here without a
    // log line or a handler call.
    if (!_reportedFiles.insert(key).second) return;
    log("TextureCache: cannot load \"%s\" (%s)", key.c_str(), why.c_str());
    if (failureHandler()) failureHandler()(key, why);
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    {
        // _quit changes under the lock so that the loader can't test it, miss the notify and then
        // sleep for good.
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _cv.notify_all();
    // The join must come before the requests are freed: a decode under way runs to its end and
    // still writes into its request.
    if (_loader.joinable()) _loader.join();
    for (auto& r : _requests)
        CC_SAFE_RELEASE(r->image);
    // The timer's lambda holds a bare this, so it has to leave the scheduler before the cache is
    // gone.
    setDeliveryActive(false);
    for (auto& kv : _textures)
        kv.second->release();
}

std::string TextureCache::keyForFile(const std::string& filepath) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(filepath);
    return full.empty() ? filepath : full;
}

// The pointer returned is borrowed from the map; a caller that keeps it must retain it. The map is
// searched before _failedFiles, so a texture stored under the key from an image is found even if
// the file itself once failed.
Texture2D* TextureCache::addImage(const std::string& filepath) {
    if (filepath.empty()) return nullptr;
    std::string key = keyForFile(filepath);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    if (_failedFiles.count(key)) return nullptr;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(key)) texture = addImage(image, key);
    // An empty error means the pixels were decoded but the texture could not be made. The image is
    // released only afterwards, since its error is read here.
    if (!texture) fileFailed(key, image->getError().empty() ? "no texture can be made of it" : image->getError());
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    auto it = _textures.find(key);
    // A key already taken wins: the image passed in is ignored and the older texture returned.
    if (it != _textures.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    // The map takes over the reference that came with new, which is why nothing is released on
    // this path.
    _textures[key] = texture;
    return texture;
}

void TextureCache::startLoader() {
    if (!_loader.joinable()) _loader = std::thread(&TextureCache::loaderMain, this);
}

void TextureCache::loaderMain() {
    for (;;) {
        std::shared_ptr<AsyncRequest> req;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // The condition is tested before sleeping and after each wake-up, so work queued
            // earlier isn't missed and a spurious wake-up does no harm.
            _cv.wait(lock, [this] { return _quit || !_toLoad.empty(); });
            if (_quit) return;
            req = _toLoad.front();
            _toLoad.pop_front();
            // Set under the same lock as the pop; otherwise waitForQuit could see an empty queue
            // while a file is still being decoded.
            _loading = true;
        }
        if (const float delay = _loaderDelay.load(); delay > 0.0f)
            std::this_thread::sleep_for(std::chrono::duration<float>(delay));
        auto* image = new Image();
        std::string error;
        if (!image->initWithImageFile(req->fullPath)) {
            error = image->getError();
            image->release();
            image = nullptr;
        }
        {
            // The delay and the decoding ran without the lock, so the main thread could go on
            // queueing. Once done is seen true under the lock, the loader no longer touches the
            // request.
            std::lock_guard<std::mutex> lock(_mutex);
            req->image = image;
            req->error = error;
            req->done = true;
            _loading = false;
        }
        _idleCv.notify_all();
    }
}

void TextureCache::addImageAsync(const std::string& filepath,
                                 const std::function<void(Texture2D*)>& callback) {
    std::string key = keyForFile(filepath);
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        if (callback) callback(it->second);
        return;
    }
    auto req = std::make_shared<AsyncRequest>();
    req->fullPath = key;
    req->callback = callback;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(req);
        // An empty name skips the loader but keeps its place in _requests, so its callback runs
        // from deliverAsyncLoads in its turn.
        if (filepath.empty()) {
            req->done = true;
        } else {
            _toLoad.push_back(req);
        }
        startLoader();
    }
    _cv.notify_one();
    setDeliveryActive(true);
}

void TextureCache::unbindImageAsync(const std::string& filepath) {
    std::string key = keyForFile(filepath);
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& r : _requests) {
        if (r->fullPath == key) r->callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& r : _requests)
        r->callback = nullptr;
}

bool TextureCache::hasPendingAsyncLoads() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_requests.empty();
}

// Waits for decoding only; the callbacks still need a call of deliverAsyncLoads.
void TextureCache::waitForQuit() {
    std::unique_lock<std::mutex> lock(_mutex);
    _idleCv.wait(lock, [this] { return _quit || (_toLoad.empty() && !_loading); });
}

void TextureCache::deliverAsyncLoads(float /*dt*/) {
    std::vector<std::shared_ptr<AsyncRequest>> ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        while (!_requests.empty() && _requests.front()->done) {
            ready.push_back(_requests.front());
            _requests.pop_front();
        }
    }
    // The lock is free again here because a callback may call addImageAsync, which takes it.
    for (auto& req : ready) {
        Texture2D* texture = nullptr;
        auto it = _textures.find(req->fullPath);
        // The texture may have arrived since the request, through addImage or an earlier request
        // for the same file; the newly decoded image is then dropped.
        if (it != _textures.end()) {
            texture = it->second;
        } else if (req->image) {
            texture = addImage(req->image, req->fullPath);
        }
        CC_SAFE_RELEASE(req->image);
        req->image = nullptr;
        if (!texture && !req->fullPath.empty())
            fileFailed(req->fullPath, req->error.empty() ? "no texture can be made of it" : req->error);
        if (req->callback) req->callback(texture);
    }
    // Asked after the callbacks, as they may have queued more loads that need the polling to go
    // on.
    if (!hasPendingAsyncLoads()) setDeliveryActive(false);
}

void TextureCache::setDeliveryActive(bool active) {
    if (deliveryHook()) {
        // The hook hears only of changes, so a second request while polling is on doesn't call it
        // again.
        if (active != _deliveryActive) deliveryHook()(this, active);
        _deliveryActive = active;
        return;
    }
    _deliveryActive = active;
    // Deliveries run as a timer of the director's scheduler, after the frame's updates. The director
    // may have been made anew since the last request, so check its scheduler each time.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    static const std::string kKey = "TextureCache::deliverAsyncLoads";
    if (active) {
        if (!scheduler->isScheduled(kKey, this)) {
            scheduler->schedule([this](float dt) { deliverAsyncLoads(dt); }, this, 0.0f, false, kKey);
        }
    } else {
        scheduler->unschedule(kKey, this);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as given first, which finds textures stored under keys that are no file
    // names, then as a file name.
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    it = _textures.find(keyForFile(key));
    return it == _textures.end() ? nullptr : it->second;
}

bool TextureCache::reloadTexture(const std::string& fileName) {
    std::string key = keyForFile(fileName);
    auto it = _textures.find(key);
    if (it == _textures.end()) return addImage(fileName) != nullptr;
    auto* image = new Image();
    // The Texture2D is refilled in place, so pointers to it stay good. If decoding fails, && stops
    // before the texture is touched.
    bool ok = image->initWithImageFile(key) && it->second->initWithImage(image);
    image->release();
    return ok;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyForFile(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& kv : _textures)
        kv.second->release();
    _textures.clear();
    // Failed files may be read again from here on, but _reportedFiles stays, so they aren't
    // reported twice.
    _failedFiles.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference. A texture a caller uses without retaining it
        // counts as unused too.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    size_t bytes = 0;
    for (auto& kv : _textures) {
        // Counts 4 bytes a pixel, widened to size_t before multiplying. KB are rounded down per
        // line and for the sum: two 16x8 textures of 512 bytes show 0 KB each but 1 KB in total.
        size_t b = static_cast<size_t>(kv.second->getPixelsWide()) * kv.second->getPixelsHigh() * 4;
        bytes += b;
        info += "\"" + kv.first + "\" rc=" + std::to_string(kv.second->getReferenceCount()) + " " +
                std::to_string(kv.second->getPixelsWide()) + "x" +
                std::to_string(kv.second->getPixelsHigh()) + " " + std::to_string(b / 1024) + " KB\n";
    }
    info += "TextureCache: " + std::to_string(_textures.size()) + " textures, " +
            std::to_string(bytes / 1024) + " KB\n";
    return info;
}

NS_CC_END
