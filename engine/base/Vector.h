// Vector<T>: an ordered list of reference-counted pointers that retains what it holds.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "base/RandomSource.h"
#include "base/Ref.h"

NS_CC_BEGIN

template <class T> class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    // Only reserves room: Vector(8) still has size 0.
    explicit Vector(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
    // Goes through pushBack, so null entries are skipped and the others retained.
    Vector(std::initializer_list<T> list) {
        for (T o : list) pushBack(o);
    }
    ~Vector() { clear(); }
    // Copies the pointers, not the objects; each copied entry then needs a reference of its own.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references move along with the array, so no count changes and other is left empty.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    // The new entries are in place and retained before the old ones are released, so code that
    // runs in a destructor sees the finished list. An object in both lists goes from a count of 2
    // to 3 and back to 2.
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            std::vector<T> old;
            old.swap(_data);
            _data = other._data;
            retainAll();
            for (T o : old) o->release();
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        // Without this test a move onto itself would clear the list.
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
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(ssize_t n) { _data.reserve(static_cast<size_t>(n)); }
    ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ssize_t max_size() const { return static_cast<ssize_t>(_data.max_size()); }

    // Compares pointers, not contents, and gives the first match or -1.
    ssize_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<ssize_t>(it - _data.begin());
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    // The index is not checked; it must lie in 0 to size() - 1.
    T at(ssize_t index) const { return _data[static_cast<size_t>(index)]; }
    // front and back need a list that isn't empty.
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    // The empty case is answered first, so randomIndex is never asked for an index out of zero
    // entries.
    T getRandomObject() const { return _data.empty() ? nullptr : _data[randomIndex(_data.size())]; }
    bool contains(T object) const { return find(object) != _data.end(); }
    // Compares the entries pair by pair with isEqual, so two lists of different objects can be
    // equal, but the order counts.
    bool equals(const Vector<T>& other) const {
        if (size() != other.size()) return false;
        for (size_t i = 0; i < _data.size(); ++i)
            if (!_data[i]->isEqual(other._data[i])) return false;
        return true;
    }

    // Null is ignored here, in insert and in replace, because the other methods call release on
    // entries without testing them.
    void pushBack(T object) {
        if (!object) return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector<T>& other) {
        // A copy, because other may be this same list, and growing it would invalidate the walk.
        // Appending [a, b] to itself gives [a, b, a, b].
        std::vector<T> items = other._data;
        for (T o : items) pushBack(o);
    }
    void insert(ssize_t index, T object) {
        if (!object) return;
        // Out-of-range positions are pulled to the nearest end: in a list of 3, index 10 appends
        // and index -2 inserts at the front.
        index = std::max<ssize_t>(0, std::min(index, size()));
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        // The entry leaves the list before its release, which may destroy the object, so the list
        // never holds a dead pointer.
        _data.pop_back();
        last->release();
    }
    // Removes the first match, or each match with removeAll. Every entry has its own reference, so
    // the object can't lose the list's last one before its last entry is gone.
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // Erasing invalidates the iterator; the loop goes on from the one returned.
                it = _data.erase(it);
                object->release();
                if (!removeAll) break;
            } else {
                ++it;
            }
        }
    }
    // The position is dereferenced, so it must not be end().
    iterator erase(iterator position) {
        T o = *position;
        iterator next = _data.erase(position);
        o->release();
        return next;
    }
    iterator erase(iterator first, iterator last) {
        // The pointers are noted first, since they are needed for the releases after the range has
        // left the list.
        std::vector<T> gone(first, last);
        iterator next = _data.erase(first, last);
        for (T o : gone) o->release();
        return next;
    }
    // Unlike insert, this doesn't clamp: the index must name an existing entry.
    iterator erase(ssize_t index) { return erase(_data.begin() + index); }
    // The list is already empty when the releases run. The swap also gives away the reserved
    // storage, so capacity has to be reserved again.
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T o : old) o->release();
    }
    // Exchanges the first occurrences of the two objects and does nothing if either is absent.
    // Counts don't change, as both stay in the list.
    void swap(T a, T b) {
        ssize_t ia = getIndex(a), ib = getIndex(b);
        if (ia >= 0 && ib >= 0) std::swap(_data[static_cast<size_t>(ia)], _data[static_cast<size_t>(ib)]);
    }
    void swap(ssize_t a, ssize_t b) { std::swap(_data[static_cast<size_t>(a)], _data[static_cast<size_t>(b)]); }
    void replace(ssize_t index, T object) {
        if (!object) return;
        // Retaining before the release matters when the object replaces itself: a count of 1 goes
        // to 2 and back to 1 instead of reaching 0.
        object->retain();
        T old = _data[static_cast<size_t>(index)];
        _data[static_cast<size_t>(index)] = object;
        old->release();
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    void shrinkToFit() { _data.shrink_to_fit(); }

private:
    // Meant for use right after the pointers were copied as raw data; a second call would add
    // references that nothing releases.
    void retainAll() {
        for (T o : _data) o->retain();
    }
    // The list owns one reference per entry, so an object stored twice is retained twice.
    std::vector<T> _data;
};

NS_CC_END
