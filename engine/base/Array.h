// __Array: an ordered array of reference-counted objects that retains what it holds.
// A slot may hold nullptr; CCARRAY_FOREACH stops at the first null slot.
#pragma once

#include <sys/types.h>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class __Array : public Ref, public Clonable {
public:
    static __Array* create();
    // Creates an array of the objects given, up to the terminating nullptr.
    static __Array* create(Ref* object, ...);
    static __Array* createWithObject(Ref* object);
    static __Array* createWithCapacity(ssize_t capacity);
    static __Array* createWithArray(__Array* otherArray);

    ~__Array() override;

    bool init();
    bool initWithObject(Ref* object);
    bool initWithCapacity(ssize_t capacity);
    bool initWithArray(__Array* otherArray);

    ssize_t count() const { return static_cast<ssize_t>(data.size()); }
    ssize_t capacity() const { return static_cast<ssize_t>(data.capacity()); }
    // Index of the first slot holding object, or -1.
    ssize_t getIndexOfObject(Ref* object) const;
    // nullptr when the index is out of range.
    Ref* getObjectAtIndex(ssize_t index) const;
    Ref* getLastObject() const;
    Ref* getRandomObject() const;
    bool containsObject(Ref* object) const;
    // Same count and every element isEqual() to its counterpart.
    bool isEqualToArray(__Array* otherArray) const;

    void addObject(Ref* object);
    void addObjectsFromArray(__Array* otherArray);
    // Index clamped to 0..count.
    void insertObject(Ref* object, ssize_t index);
    void setObject(Ref* object, ssize_t index);
    void removeLastObject(bool releaseObj = true);
    // Removes the first slot holding object.
    void removeObject(Ref* object, bool releaseObj = true);
    void removeObjectAtIndex(ssize_t index, bool releaseObj = true);
    void removeObjectsInArray(__Array* otherArray);
    void removeAllObjects();
    // Removes by moving the last element into the slot (order not kept).
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(ssize_t index);
    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(ssize_t index1, ssize_t index2);
    void replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint() { data.shrink_to_fit(); }

    __Array* clone() const override;

    // Older names.
    Ref* objectAtIndex(ssize_t index) const { return getObjectAtIndex(index); }
    Ref* lastObject() const { return getLastObject(); }
    ssize_t indexOfObject(Ref* object) const { return getIndexOfObject(object); }

    std::vector<Ref*> data;

    std::vector<Ref*>::iterator begin() { return data.begin(); }
    std::vector<Ref*>::iterator end() { return data.end(); }

protected:
    __Array();
};

// Holds the array a loop walks for the whole loop: the loop takes its array expression once (it may be a
// query that builds a new array), and a body that replaces or drops the array it came from (a member
// list, say) leaves the walk on the array it started with.
class ArrayLoopHold {
public:
    explicit ArrayLoopHold(const __Array* array) : array(const_cast<__Array*>(array)) {
        if (this->array) this->array->retain();
    }
    ~ArrayLoopHold() {
        if (array) array->release();
    }
    ArrayLoopHold(const ArrayLoopHold&) = delete;
    ArrayLoopHold& operator=(const ArrayLoopHold&) = delete;

    __Array* const array;
    bool pending = true;
};

NS_CC_END

// Walks the array from the front and stops at the first null slot. Elements added during the walk are not
// visited; removals during the walk are safe. The array expression is evaluated once.
#define CCARRAY_FOREACH(__array__, __object__)                                                               \
    for (::cocos2d::ArrayLoopHold __hold__(__array__); __hold__.pending && __hold__.array;                   \
         __hold__.pending = false)                                                                           \
        for (ssize_t __i__ = 0, __n__ = __hold__.array->count();                                             \
             __i__ < __n__ && __i__ < __hold__.array->count() &&                                             \
             (((__object__) = __hold__.array->data[__i__]) != nullptr);                                      \
             ++__i__)

#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                                       \
    for (::cocos2d::ArrayLoopHold __hold__(__array__); __hold__.pending && __hold__.array;                   \
         __hold__.pending = false)                                                                           \
        for (ssize_t __i__ = __hold__.array->count() - 1;                                                    \
             __i__ >= 0 && __i__ < __hold__.array->count() &&                                                \
             (((__object__) = __hold__.array->data[__i__]) != nullptr);                                      \
             --__i__)
