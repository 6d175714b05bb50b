// Autorelease pools: objects handed to a pool are released when it is cleared (at the end of every
// frame, or on demand).
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class AutoreleasePool {
public:
    // Creates a pool and makes it the current one.
    AutoreleasePool();
    explicit AutoreleasePool(const std::string& name);
    // Clears the pool and removes it from the pool stack.
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every object once; objects autoreleased while clearing go to the next clear.
    void clear();
    bool contains(Ref* object) const;
    bool isClearing() const { return _isClearing; }
    size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
    bool _isClearing = false;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(Ref* obj) const;

private:
    PoolManager();
    ~PoolManager();
    void push(AutoreleasePool* pool);
    void pop();

    std::vector<AutoreleasePool*> _releasePoolStack;
    friend class AutoreleasePool;
};

NS_CC_END
