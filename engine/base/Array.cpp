/*
 * Keeps raw object pointers in a vector and pairs each stored slot with one retain, given back
 * when the slot is emptied. An object held in two slots is therefore retained twice. Adding goes
 * through addObject or retains in place, while the removals taking a release flag can leave that
 * reference with the caller instead. The factories return autoreleased arrays, so a caller that
 * keeps one must retain it.
 */
#include "base/Array.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "base/RandomSource.h"

NS_CC_BEGIN

__Array::__Array() = default;

__Array::~__Array() { removeAllObjects(); }

__Array* __Array::create() {
    auto* a = new (std::nothrow) __Array();
    if (a && a->init()) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

// The argument list must end in nullptr, or the loop reads past it. A null first argument gives an
// empty array and the rest is not looked at.
__Array* __Array::create(Ref* object, ...) {
    __Array* a = create();
    if (!a || !object) return a;
    a->addObject(object);
    va_list args;
    va_start(args, object);
    for (Ref* o = va_arg(args, Ref*); o; o = va_arg(args, Ref*)) a->addObject(o);
    va_end(args);
    return a;
}

__Array* __Array::createWithObject(Ref* object) {
    __Array* a = create();
    if (a) a->addObject(object);
    return a;
}

__Array* __Array::createWithCapacity(ssize_t capacity) {
    __Array* a = create();
    if (a) a->initWithCapacity(capacity);
    return a;
}

__Array* __Array::createWithArray(__Array* otherArray) {
    __Array* a = create();
    if (a) a->initWithArray(otherArray);
    return a;
}

bool __Array::init() {
    removeAllObjects();
    return true;
}

bool __Array::initWithObject(Ref* object) {
    init();
    addObject(object);
    return true;
}

bool __Array::initWithCapacity(ssize_t capacity) {
    init();
    // A negative capacity is skipped, as the cast would turn it into a huge size.
    if (capacity > 0) data.reserve(static_cast<size_t>(capacity));
    return true;
}

bool __Array::initWithArray(__Array* otherArray) {
    init();
    addObjectsFromArray(otherArray);
    return true;
}

// Compares pointers, not isEqual(), so an equal but distinct object isn't found; nullptr finds the
// first null slot.
ssize_t __Array::getIndexOfObject(Ref* object) const {
    auto it = std::find(data.begin(), data.end(), object);
    return it == data.end() ? -1 : static_cast<ssize_t>(it - data.begin());
}

Ref* __Array::getObjectAtIndex(ssize_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return data[static_cast<size_t>(index)];
}

Ref* __Array::getLastObject() const { return data.empty() ? nullptr : data.back(); }

Ref* __Array::getRandomObject() const {
    if (data.empty()) return nullptr;
    return data[randomIndex(data.size())];
}

bool __Array::containsObject(Ref* object) const { return getIndexOfObject(object) >= 0; }

bool __Array::isEqualToArray(__Array* otherArray) const {
    if (!otherArray || otherArray->count() != count()) return false;
    for (size_t i = 0; i < data.size(); ++i) {
        Ref* a = data[i];
        Ref* b = otherArray->data[i];
        // Also lets two null slots match; a null against an object fails on the next line.
        if (a == b) continue;
        if (!a || !b || !a->isEqual(b)) return false;
    }
    return true;
}

void __Array::addObject(Ref* object) {
    CC_SAFE_RETAIN(object);
    data.push_back(object);
}

void __Array::addObjectsFromArray(__Array* otherArray) {
    if (!otherArray || otherArray == this) {
        if (otherArray == this) {
            // Appending to the vector while walking it would invalidate the iterators, so the walk
            // uses a copy: [A, B] becomes [A, B, A, B].
            std::vector<Ref*> copy = data;
            for (Ref* o : copy) addObject(o);
        }
        return;
    }
    for (Ref* o : otherArray->data) addObject(o);
}

void __Array::insertObject(Ref* object, ssize_t index) {
    // With 3 elements, index 10 becomes 3 and appends, and index -2 becomes 0.
    index = std::max<ssize_t>(0, std::min(index, count()));
    CC_SAFE_RETAIN(object);
    data.insert(data.begin() + index, object);
}

void __Array::setObject(Ref* object, ssize_t index) {
    if (index < 0 || index >= count()) return;
    Ref*& slot = data[static_cast<size_t>(index)];
    if (slot == object) return;
    CC_SAFE_RETAIN(object);
    Ref* old = slot;
    slot = object;
    // Released last, when the slot already holds the new object, in case the old one's destructor
    // looks at this array.
    CC_SAFE_RELEASE(old);
}

void __Array::removeLastObject(bool releaseObj) {
    if (data.empty()) return;
    removeObjectAtIndex(count() - 1, releaseObj);
}

void __Array::removeObject(Ref* object, bool releaseObj) {
    ssize_t i = getIndexOfObject(object);
    if (i >= 0) removeObjectAtIndex(i, releaseObj);
}

void __Array::removeObjectAtIndex(ssize_t index, bool releaseObj) {
    if (index < 0 || index >= count()) return;
    Ref* o = data[static_cast<size_t>(index)];
    data.erase(data.begin() + index);
    // Released after the slot is gone, so a destructor that looks at this array sees it consistent.
    if (releaseObj) CC_SAFE_RELEASE(o);
}

void __Array::removeObjectsInArray(__Array* otherArray) {
    if (!otherArray) return;
    // The copy keeps the walk valid when otherArray is this array. Each entry removes one slot
    // only: [A, B, A] without [A] leaves [B, A].
    std::vector<Ref*> others = otherArray->data;
    for (Ref* o : others) removeObject(o);
}

void __Array::removeAllObjects() {
    std::vector<Ref*> old;
    // The array is already empty when the releases run, so a destructor that reads or changes it
    // doesn't disturb this loop.
    old.swap(data);
    for (Ref* o : old) CC_SAFE_RELEASE(o);
}

void __Array::fastRemoveObject(Ref* object) {
    ssize_t i = getIndexOfObject(object);
    if (i >= 0) fastRemoveObjectAtIndex(i);
}

void __Array::fastRemoveObjectAtIndex(ssize_t index) {
    if (index < 0 || index >= count()) return;
    Ref* o = data[static_cast<size_t>(index)];
    // Removing index 1 from [A, B, C, D] gives [A, D, C]. For the last index this assigns the slot
    // to itself before the pop.
    data[static_cast<size_t>(index)] = data.back();
    data.pop_back();
    CC_SAFE_RELEASE(o);
}

void __Array::exchangeObject(Ref* object1, Ref* object2) {
    // An object that isn't found gives index -1, and the exchange is then refused.
    exchangeObjectAtIndex(getIndexOfObject(object1), getIndexOfObject(object2));
}

void __Array::exchangeObjectAtIndex(ssize_t index1, ssize_t index2) {
    if (index1 < 0 || index2 < 0 || index1 >= count() || index2 >= count()) return;
    std::swap(data[static_cast<size_t>(index1)], data[static_cast<size_t>(index2)]);
}

void __Array::replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObject) {
    if (index < 0 || index >= count()) return;
    // Retained before the old one is released, so replacing an object with itself can't destroy
    // it.
    CC_SAFE_RETAIN(object);
    Ref* old = data[static_cast<size_t>(index)];
    data[static_cast<size_t>(index)] = object;
    if (releaseObject) CC_SAFE_RELEASE(old);
}

void __Array::reverseObjects() { std::reverse(data.begin(), data.end()); }

__Array* __Array::clone() const {
    __Array* a = new (std::nothrow) __Array();
    a->autorelease();
    a->data.reserve(data.size());
    for (Ref* o : data) {
        Ref* copy = nullptr;
        // Clonable elements, nested arrays among them, are cloned; others, and clones that aren't
        // a Ref, fall back to sharing the original. A null slot stays null.
        if (auto* c = dynamic_cast<Clonable*>(o)) copy = dynamic_cast<Ref*>(c->clone());
        a->addObject(copy ? copy : o);
    }
    return a;
}

NS_CC_END
