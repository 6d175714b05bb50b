/*
 * Keeps one shared table of sprite frames by name and owns one reference to each frame in it.
 * Adding a frame retains it, and every removal path releases it before the entry goes. Lookups
 * hand out the stored pointer without retaining it, so a caller that keeps a frame must retain it.
 */
#include "2d/SpriteFrameCache.h"

#include "2d/SpriteFrame.h"

NS_CC_BEGIN

namespace {
SpriteFrameCache* s_instance = nullptr;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance = new SpriteFrameCache();
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its own name
    // cannot destroy it.
    frame->retain();
    auto it = _frames.find(frameName);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames[frameName] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& kv : _frames)
        kv.second->release();
    _frames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means that the cache's own reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

NS_CC_END
