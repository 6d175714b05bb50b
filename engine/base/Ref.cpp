/*
 * Counts owners from 1 and deletes the object at 0.
 */
#include "base/Ref.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"

NS_CC_BEGIN

Ref::Ref() : _referenceCount(1) {}

Ref::~Ref() {
    // Derived destructors have already run here, so only the Ref part is left.
    if (_scriptObjectLinked) ScriptEngineManager::notifyObjectDestroyed(this);
}

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    if (_referenceCount == 0) return; // already being destroyed
    --_referenceCount;
    if (_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

NS_CC_END
