/*
 * Holds objects whose release is put off until their pool is cleared. Pools form a stack kept by
 * one manager: constructing a pool pushes it, destroying it pops, and the top one is current.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

NS_CC_BEGIN

AutoreleasePool::AutoreleasePool() : AutoreleasePool("") {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjects.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
    _isClearing = true;
    std::vector<Ref*> releasings;
    // An object added while the releases run lands in the emptied list and waits for the next
    // clear, leaving this loop undisturbed.
    releasings.swap(_managedObjects);
    for (Ref* obj : releasings) obj->release();
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

static PoolManager* s_poolManager = nullptr;

PoolManager* PoolManager::getInstance() {
    if (!s_poolManager) {
        // Stored before the pool is made, because the pool's constructor calls getInstance()
        // again.
        s_poolManager = new PoolManager();
        // The default pool registers itself through push().
        new AutoreleasePool("cocos2d autorelease pool");
    }
    return s_poolManager;
}

void PoolManager::destroyInstance() {
    // The pointer is cleared only afterwards, since the pools' destructors still reach the manager
    // through it.
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() { _releasePoolStack.reserve(10); }

PoolManager::~PoolManager() {
    while (!_releasePoolStack.empty()) {
        AutoreleasePool* pool = _releasePoolStack.back();
        delete pool; // pops itself
    }
}

AutoreleasePool* PoolManager::getCurrentPool() const { return _releasePoolStack.back(); }

bool PoolManager::isObjectInPools(Ref* obj) const {
    for (const auto* pool : _releasePoolStack)
        if (pool->contains(obj)) return true;
    return false;
}

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

// Drops the top whichever pool is being destroyed, so pools must be destroyed in reverse order of
// creation.
void PoolManager::pop() {
    if (!_releasePoolStack.empty()) _releasePoolStack.pop_back();
}

NS_CC_END
