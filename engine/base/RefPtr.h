// RefPtr<T>: a smart pointer that retains the engine object it points to.
#pragma once

#include <cstddef>
#include <utility>

#include "base/Ref.h"

NS_CC_BEGIN

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* ptr) : _ptr(ptr) { CC_SAFE_RETAIN(_ptr); }
    RefPtr(const RefPtr& other) : _ptr(other._ptr) { CC_SAFE_RETAIN(_ptr); }
    // Takes over the other pointer's reference, so the count does not change.
    RefPtr(RefPtr&& other) noexcept : _ptr(other._ptr) { other._ptr = nullptr; }
    ~RefPtr() { CC_SAFE_RELEASE(_ptr); }

    RefPtr& operator=(const RefPtr& other) { return *this = other._ptr; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            // Both pointers are settled before the release, because a destructor it runs may reach
            // them again.
            T* old = _ptr;
            _ptr = other._ptr;
            other._ptr = nullptr;
            CC_SAFE_RELEASE(old);
        }
        return *this;
    }
    RefPtr& operator=(T* ptr) {
        if (ptr != _ptr) {
            // Retained before the old object is released, as the old one may hold the last
            // reference to the new one.
            CC_SAFE_RETAIN(ptr);
            T* old = _ptr;
            _ptr = ptr;
            CC_SAFE_RELEASE(old);
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    // Gives a borrowed pointer; a raw copy kept beyond this RefPtr needs its own retain.
    operator T*() const { return _ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    void reset() { *this = nullptr; }
    // Makes this point to ptr without retaining it (takes over a reference the caller owned).
    void weakAssign(T* ptr) {
        CC_SAFE_RELEASE(_ptr);
        _ptr = ptr;
    }

private:
    T* _ptr = nullptr;
};

template <class T, class... Args> RefPtr<T> makeRef(Args&&... args) {
    RefPtr<T> p;
    // A new Ref starts with a count of 1 and p adopts that reference. The retaining constructor
    // would make it 2, and the object would outlive its last RefPtr.
    p.weakAssign(new T(std::forward<Args>(args)...));
    return p;
}

NS_CC_END
