// Map<K, V>: reference-counted values under keys, retained while held. Lookups only (unordered).
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

template <class K, class V> class Map {
public:
    using RefMap = std::unordered_map<K, V>;
    using iterator = typename RefMap::iterator;
    using const_iterator = typename RefMap::const_iterator;

    Map() = default;
    ~Map() { clear(); }
    // Copying the table copies only pointers, so each object needs one more retain to match this
    // map's own release.
    Map(const Map& other) : _data(other._data) {
        for (auto& kv : _data) kv.second->retain();
    }
    // The references move along with the pointers, so no count changes.
    Map(Map&& other) noexcept : _data(std::move(other._data)) {}
    Map& operator=(const Map& other) {
        if (this != &other) {
            // The old table is released last, so an object held by both maps cannot reach a count
            // of zero in between.
            RefMap old;
            old.swap(_data);
            _data = other._data;
            for (auto& kv : _data) kv.second->retain();
            for (auto& kv : old) kv.second->release();
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }

    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    void reserve(ssize_t n) { _data.reserve(static_cast<size_t>(n)); }

    std::vector<K> keys() const {
        std::vector<K> k;
        k.reserve(_data.size());
        for (auto& kv : _data) k.push_back(kv.first);
        return k;
    }
    V at(const K& key) const {
        auto it = _data.find(key);
        // Null means only that the key is missing, because insert refuses null objects.
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }

    void insert(const K& key, V object) {
        if (!object) return;
        // Retained before the erase, so storing the same object under its key again cannot drop
        // its last reference.
        object->retain();
        erase(key);
        _data.emplace(key, object);
    }
    // The position must refer to an element, not end(), because it is read before the erase.
    iterator erase(const_iterator position) {
        V o = position->second;
        iterator next = _data.erase(position);
        o->release();
        return next;
    }
    size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        V o = it->second;
        _data.erase(it);
        // Released once the entry is gone, since a destructor may come back to this map.
        o->release();
        return 1;
    }
    void clear() {
        RefMap old;
        // The map is already empty when the destructors run, so code they call cannot disturb the
        // loop.
        old.swap(_data);
        for (auto& kv : old) kv.second->release();
    }

private:
    RefMap _data;
};

NS_CC_END
