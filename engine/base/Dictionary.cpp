/*
 * Stores reference-counted objects under string or integer keys and keeps them in insertion order.
 * Each element sits both in a key map, for lookup, and in a linked list, for walks. The first
 * stored entry fixes the key type, and calls with the other type then find and change nothing.
 * Storing goes through put() and removal through detach(), and both renew the stamp. While
 * _iterating is above zero, removed elements stay linked so that a walk can step past them;
 * sweep() frees them afterwards.
 */
#include "base/Dictionary.h"

#include <atomic>
#include <cstdlib>

#include "base/Array.h"
#include "base/Boxes.h"
#include "base/RandomSource.h"

NS_CC_BEGIN

__Dictionary::__Dictionary() = default;

// One counter serves all dictionaries, so a stamp drawn here is not shared by two of them. The
// first is 1, which leaves 0 free. Relaxed ordering is enough, as only uniqueness matters.
uint64_t __Dictionary::nextStamp() {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

__Dictionary::~__Dictionary() {
    // No walk can be in progress: a walk retains the dictionary.
    removeAllObjects();
    sweep();
}

__Dictionary* __Dictionary::create() {
    auto* d = new (std::nothrow) __Dictionary();
    if (d && d->init()) {
        d->autorelease();
        return d;
    }
    delete d;
    return nullptr;
}

__Dictionary* __Dictionary::createWithDictionary(__Dictionary* srcDict) {
    return srcDict ? srcDict->clone() : create();
}

bool __Dictionary::init() { return true; }

// Only links and counts the element; put() has already entered it in the key map.
void __Dictionary::append(DictElement* e) {
    e->_prev = _tail;
    e->_next = nullptr;
    if (_tail)
        _tail->_next = e;
    else
        _head = e;
    _tail = e;
    ++_count;
}

// Takes a live element out of the key maps and releases its object. Outside a walk the element is freed
// at once; during a walk it stays linked, marked removed, until the walk ends.
void __Dictionary::detach(DictElement* e) {
    // The key is read from the element itself, so this must come before unlink() can delete it.
    if (_dictType == DictType::STRING)
        _strMap.erase(e->_strKey);
    else
        _intMap.erase(e->_intKey);
    --_count;
    _stamp = nextStamp();
    // The object is released last, through a local copy. Its destructor may call back into this
    // dictionary, so the map, count and links must be consistent by then, and e may already be
    // freed.
    Ref* obj = e->_object;
    e->_object = nullptr;
    e->_removed = true;
    if (_iterating > 0)
        _hasRemoved = true;
    else
        unlink(e);
    CC_SAFE_RELEASE(obj);
}

// Leaves _count alone, because detach() has already lowered it.
void __Dictionary::unlink(DictElement* e) {
    if (e->_prev)
        e->_prev->_next = e->_next;
    else
        _head = e->_next;
    if (e->_next)
        e->_next->_prev = e->_prev;
    else
        _tail = e->_prev;
    delete e;
}

void __Dictionary::sweep() {
    // With nested walks only the end of the outermost one may free elements, since an outer walk
    // can still stand on a removed one.
    if (!_hasRemoved || _iterating > 0) return;
    _hasRemoved = false;
    DictElement* e = _head;
    while (e) {
        // Read before unlink() deletes e.
        DictElement* next = e->_next;
        if (e->_removed) unlink(e);
        e = next;
    }
}

__Array* __Dictionary::allKeys() const {
    __Array* keys = __Array::createWithCapacity(static_cast<ssize_t>(_count));
    for (DictElement* e = firstElement(); e; e = nextElement(e)) {
        if (_dictType == DictType::STRING)
            keys->addObject(__String::create(e->_strKey));
        else
            keys->addObject(__Integer::create(static_cast<int>(e->_intKey)));
    }
    return keys;
}

__Array* __Dictionary::allKeysForObject(Ref* object) const {
    __Array* keys = __Array::create();
    for (DictElement* e = firstElement(); e; e = nextElement(e)) {
        // Matches the same pointer or, failing that, an object the stored one calls equal, so a
        // __String finds others with the same text.
        if (e->_object != object && !(object && e->_object && e->_object->isEqual(object))) continue;
        if (_dictType == DictType::STRING)
            keys->addObject(__String::create(e->_strKey));
        else
            keys->addObject(__Integer::create(static_cast<int>(e->_intKey)));
    }
    return keys;
}

// The result is not retained for the caller; removing or replacing the entry may delete it.
Ref* __Dictionary::objectForKey(const std::string& key) const {
    if (_dictType != DictType::STRING) return nullptr;
    auto it = _strMap.find(key);
    return it == _strMap.end() ? nullptr : it->second->_object;
}

Ref* __Dictionary::objectForKey(intptr_t key) const {
    if (_dictType != DictType::INT) return nullptr;
    auto it = _intMap.find(key);
    return it == _intMap.end() ? nullptr : it->second->_object;
}

// A missing key and a value that is not a __String both give a new empty string, so callers cannot
// tell these cases apart here.
const __String* __Dictionary::valueForKey(const std::string& key) const {
    auto* s = dynamic_cast<__String*>(objectForKey(key));
    return s ? s : __String::create("");
}

const __String* __Dictionary::valueForKey(intptr_t key) const {
    auto* s = dynamic_cast<__String*>(objectForKey(key));
    return s ? s : __String::create("");
}

// Shared by both setters. A null object or a key of the wrong type is ignored; null does not
// remove the entry.
template <typename Key, typename KeyMap>
void __Dictionary::put(KeyMap& keyMap, DictType type, const Key& key, Ref* object) {
    if (!object) return;
    if (_dictType == DictType::UNKNOWN) _dictType = type;
    if (_dictType != type) return;
    auto it = keyMap.find(key);
    // Storing the same object again changes nothing: its place in the order and the stamp stay as
    // they were.
    if (it != keyMap.end() && it->second->_object == object) return;
    object->retain(); // before detaching: the old entry may hold the last other reference
    // A replaced key gets a new element at the tail: after storing a, b and then another object
    // under a, the order is b, a.
    if (it != keyMap.end()) detach(it->second);
    auto* e = new DictElement(key, object);
    keyMap[key] = e;
    append(e);
    _stamp = nextStamp();
}

void __Dictionary::setObject(Ref* object, const std::string& key) {
    put(_strMap, DictType::STRING, key, object);
}

void __Dictionary::setObject(Ref* object, intptr_t key) {
    put(_intMap, DictType::INT, key, object);
}

void __Dictionary::removeObjectForKey(const std::string& key) {
    if (_dictType != DictType::STRING) return;
    auto it = _strMap.find(key);
    if (it != _strMap.end()) detach(it->second);
}

void __Dictionary::removeObjectForKey(intptr_t key) {
    if (_dictType != DictType::INT) return;
    auto it = _intMap.find(key);
    if (it != _intMap.end()) detach(it->second);
}

// Entries that are neither __String nor __Integer are skipped, and keys of the type this
// dictionary does not use have no effect.
void __Dictionary::removeObjectsForKeys(__Array* keyArray) {
    if (!keyArray) return;
    for (Ref* k : keyArray->data) {
        if (auto* s = dynamic_cast<__String*>(k))
            removeObjectForKey(s->getCString());
        else if (auto* i = dynamic_cast<__Integer*>(k))
            removeObjectForKey(static_cast<intptr_t>(i->getValue()));
    }
}

void __Dictionary::removeObjectForElememt(DictElement* element) {
    // An element removed during a walk is still linked and can be passed in again; a second
    // detach() would lower _count twice.
    if (!element || element->_removed) return;
    detach(element);
}

void __Dictionary::removeAllObjects() {
    // Hold the elements while releasing: a destructor may touch this dictionary.
    ++_iterating;
    // The raised counter keeps each detached element allocated, so stepping on from e is still
    // valid.
    for (DictElement* e = firstElement(); e; e = nextElement(e)) detach(e);
    --_iterating;
    sweep();
    // An empty dictionary may take either key type again. A destructor may have stored a new entry
    // meanwhile, in which case the type must stay.
    if (_count == 0) _dictType = DictType::UNKNOWN;
}

Ref* __Dictionary::randomObject() const {
    if (_count == 0) return nullptr;
    // The list has no random access, so the cost grows with the chosen position.
    size_t n = randomIndex(static_cast<size_t>(_count));
    DictElement* e = firstElement();
    while (n-- > 0) e = nextElement(e);
    return e ? e->_object : nullptr;
}

// Copies in walk order, so the clone has the same order. Objects that are Clonable are cloned in
// turn; others are shared and retained by both dictionaries.
__Dictionary* __Dictionary::clone() const {
    __Dictionary* d = create();
    for (DictElement* e = firstElement(); e; e = nextElement(e)) {
        Ref* obj = e->_object;
        if (auto* c = dynamic_cast<Clonable*>(obj)) {
            // Clonable is not itself a Ref, hence the cross-cast; if it or the clone fails, the
            // original object is shared instead.
            if (Ref* copy = dynamic_cast<Ref*>(c->clone())) obj = copy;
        }
        if (_dictType == DictType::STRING)
            d->setObject(obj, e->_strKey);
        else
            d->setObject(obj, e->_intKey);
    }
    return d;
}

NS_CC_END
