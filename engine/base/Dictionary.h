// __Dictionary: reference-counted objects under int or text keys (one kind per dictionary), iterated in
// insertion order. Setting a key again with a different object moves the entry to the end; setting it with
// the same object changes nothing. Removing entries while walking with CCDICT_FOREACH is safe.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Ref.h"

NS_CC_BEGIN

class __Array;
class __String;

class DictElement {
public:
    const char* getStrKey() const { return _strKey.c_str(); }
    intptr_t getIntKey() const { return _intKey; }
    Ref* getObject() const { return _object; }

private:
    DictElement(const std::string& key, Ref* object) : _strKey(key), _object(object) {}
    DictElement(intptr_t key, Ref* object) : _intKey(key), _object(object) {}

    std::string _strKey;
    intptr_t _intKey = 0;
    Ref* _object = nullptr;
    DictElement* _prev = nullptr;
    DictElement* _next = nullptr;
    bool _removed = false;

    friend class __Dictionary;
    friend class DictIterationGuard;
};

class __Dictionary : public Ref, public Clonable {
public:
    static __Dictionary* create();
    static __Dictionary* createWithDictionary(__Dictionary* srcDict);

    ~__Dictionary() override;
    bool init();

    unsigned int count() const { return static_cast<unsigned int>(_count); }
    // Keys as __Integer or __String, in iteration order.
    __Array* allKeys() const;
    __Array* allKeysForObject(Ref* object) const;

    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(intptr_t key) const;
    const __String* valueForKey(const std::string& key) const;
    const __String* valueForKey(intptr_t key) const;

    // nullptr is refused. A dictionary takes only the key kind of its first entry.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, intptr_t key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeObjectsForKeys(__Array* keyArray);
    void removeObjectForElememt(DictElement* element);
    void removeAllObjects();

    Ref* randomObject() const;
    __Dictionary* clone() const override;

    // First live element in iteration order (nullptr when empty).
    DictElement* firstElement() const { return skipRemoved(_head); }
    static DictElement* nextElement(DictElement* e) { return e ? skipRemoved(e->_next) : nullptr; }

    enum class DictType { UNKNOWN = 0, STRING, INT };
    DictType getDictType() const { return _dictType; }

    // Renewed whenever an entry is added, replaced or removed, from one counter shared by all dictionaries:
    // no two dictionaries (even one made where a freed one lived) ever show the same stamp, so a cache kept
    // outside may hold (dictionary, stamp) and trust its lookups while both are unchanged.
    uint64_t getStamp() const { return _stamp; }

protected:
    __Dictionary();

private:
    static DictElement* skipRemoved(DictElement* e) {
        while (e && e->_removed) e = e->_next;
        return e;
    }
    template <typename Key, typename KeyMap>
    void put(KeyMap& keyMap, DictType type, const Key& key, Ref* object);
    void append(DictElement* e);
    void detach(DictElement* e);
    void unlink(DictElement* e);
    void sweep();
    static uint64_t nextStamp();

    DictElement* _head = nullptr;
    DictElement* _tail = nullptr;
    size_t _count = 0;
    int _iterating = 0;
    bool _hasRemoved = false;
    DictType _dictType = DictType::UNKNOWN;
    std::unordered_map<std::string, DictElement*> _strMap;
    std::unordered_map<intptr_t, DictElement*> _intMap;
    uint64_t _stamp = nextStamp();

    friend class DictIterationGuard;
};

// Keeps removed elements alive (as skipped entries) while a walk is in progress.
class DictIterationGuard {
public:
    explicit DictIterationGuard(__Dictionary* d) : _dict(d) {
        if (_dict) {
            _dict->retain();
            ++_dict->_iterating;
        }
    }
    ~DictIterationGuard() {
        if (_dict) {
            if (--_dict->_iterating == 0) _dict->sweep();
            _dict->release();
        }
    }
    DictIterationGuard(const DictIterationGuard&) = delete;
    DictIterationGuard& operator=(const DictIterationGuard&) = delete;

    DictElement* first() const { return _dict ? _dict->firstElement() : nullptr; }
    bool once = true;

private:
    __Dictionary* _dict;
};

NS_CC_END

#define CCDICT_FOREACH(__dict__, __el__)                                                                     \
    for (cocos2d::DictIterationGuard __guard__(__dict__); __guard__.once; __guard__.once = false)            \
        for ((__el__) = __guard__.first(); (__el__) != nullptr;                                              \
             (__el__) = cocos2d::__Dictionary::nextElement(__el__))
