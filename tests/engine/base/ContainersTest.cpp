/*
 * Pins down how the reference-counted containers own, order and walk their objects. Most ownership
 * checks use an object that adds to a counter in its destructor, so a test can tell the exact step
 * at which the last reference went. The walks are tried with bodies that add, remove, drop the
 * container or break, since the macros must survive these. Vector, Map, RefPtr and Value are
 * checked for what a copy shares and what it duplicates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Array.h"
#include "base/AutoreleasePool.h"
#include "base/Boxes.h"
#include "base/Dictionary.h"
#include "base/Map.h"
#include "base/RefPtr.h"
#include "base/Value.h"
#include "base/Vector.h"

using namespace cocos2d;

namespace {

// Counts destructions so tests can see exactly when objects die.
struct Probe : public Ref {
    // A new object starts with one reference, owned by its creator. The counter belongs to the
    // test and must outlive the object.
    explicit Probe(int* deaths, int id = 0) : deaths(deaths), id(id) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
    int id;
};

std::vector<intptr_t> intKeys(__Dictionary* d) {
    std::vector<intptr_t> keys;
    DictElement* e = nullptr;
    CCDICT_FOREACH(d, e) { keys.push_back(e->getIntKey()); }
    return keys;
}

} // namespace

TEST(Autorelease, ObjectLivesUntilThePoolIsCleared) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    p->autorelease();
    EXPECT_EQ(deaths, 0);
    auto* retained = new Probe(&deaths);
    // Autorelease passes the creator's reference to the pool. With the extra retain this object
    // has two, so clearing the pool leaves one, while the other object dies.
    retained->autorelease();
    retained->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(retained->getReferenceCount(), 1u);
    retained->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Autorelease, NestedPoolTakesObjectsWhileItIsCurrent) {
    int deaths = 0;
    {
        // Constructing a pool makes it the current one; leaving the block destroys it and releases
        // what it took.
        AutoreleasePool inner;
        (new Probe(&deaths))->autorelease();
        EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool() == &inner);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Array, ForEachStopsAtFirstNull) {
    __Array* a = __Array::create();
    a->addObject(__Integer::create(1));
    a->addObject(__Integer::create(2));
    // The null is stored and counted, but it ends the walk, so 4 is not reached.
    a->addObject(nullptr);
    a->addObject(__Integer::create(4));
    EXPECT_EQ(a->count(), 4);
    std::vector<int> seen;
    Ref* obj = nullptr;
    CCARRAY_FOREACH(a, obj) { seen.push_back(static_cast<__Integer*>(obj)->getValue()); }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Array, RemovalDuringWalkIsSafeAndAdditionsAreNotVisited) {
    __Array* a = __Array::create();
    for (int i = 0; i < 5; ++i) a->addObject(__Integer::create(i));
    int visits = 0;
    Ref* obj = nullptr;
    // Each pass appends one element and, the count then being above 3, drops the first, so the
    // array stays at five. Only bounds on the number of visits are checked, not which elements are
    // seen.
    CCARRAY_FOREACH(a, obj) {
        ++visits;
        a->addObject(__Integer::create(100));
        if (a->count() > 3) a->removeObjectAtIndex(0);
    }
    EXPECT_LE(visits, 5);
    EXPECT_GT(visits, 0);
}

// The array expression is a query that builds a new array (asked for once, not at every step), and a body
// that drops the array it walks (a member list replaced) neither ends the walk nor frees the array under it;
// the array goes when the walk ends, after a break as well.
TEST(Array, ForEachTakesItsArrayOnceAndHoldsItForTheWalk) {
    int deaths = 0;
    int queries = 0;
    RefPtr<__Array> member;
    auto query = [&]() {
        ++queries;
        // Held by the member alone once the pool that made it is gone.
        AutoreleasePool inner;
        __Array* made = __Array::create();
        for (int i = 0; i < 4; ++i) {
            auto* probe = new Probe(&deaths, i);
            made->addObject(probe);
            // Gives up the creator's reference, so the array is the sole owner and the death count
            // shows when the array itself goes.
            probe->release();
        }
        // Must happen before the inner pool ends: the pool's reference goes on return, and without
        // this one the returned pointer would dangle.
        member = made;
        return made;
    };
    std::vector<int> seen;
    Ref* obj = nullptr;
    CCARRAY_FOREACH(query(), obj) {
        seen.push_back(static_cast<Probe*>(obj)->id);
        // From the first pass on, the walk's own reference is all that keeps the array and its
        // four objects alive.
        member = nullptr;
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(deaths, 4);

    seen.clear();
    CCARRAY_FOREACH(query(), obj) {
        seen.push_back(static_cast<Probe*>(obj)->id);
        member = nullptr;
        if (seen.size() == 2) break;
    }
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    // Four deaths from the first walk and four from this one: the two objects not visited before
    // the break die as well.
    EXPECT_EQ(deaths, 8);
}

TEST(Array, RetainsAndReleasesAndComparesByContent) {
    int deaths = 0;
    __Array* a = __Array::create();
    auto* p = new Probe(&deaths);
    a->addObject(p);
    a->insertObject(__Integer::create(7), 0);
    p->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->getIndexOfObject(p), 1);
    a->removeObject(p);
    EXPECT_EQ(deaths, 1);
    // The null marks the end of the argument list.
    __Array* b = __Array::create(__String::create("x"), __Integer::create(3), nullptr);
    __Array* c = __Array::create(__String::create("x"), __Integer::create(3), nullptr);
    EXPECT_TRUE(b->isEqualToArray(c));
    c->replaceObjectAtIndex(1, __Integer::create(4));
    EXPECT_FALSE(b->isEqualToArray(c));
    // An index past the end gives null.
    EXPECT_EQ(a->getObjectAtIndex(5), nullptr);
}

TEST(Dictionary, IteratesInInsertionOrderAndResetMovesToEnd) {
    __Dictionary* d = __Dictionary::create();
    auto* a = __Integer::create(1);
    d->setObject(a, 30);
    d->setObject(__Integer::create(2), 10);
    d->setObject(__Integer::create(3), 20);
    EXPECT_EQ(intKeys(d), (std::vector<intptr_t>{30, 10, 20}));
    d->setObject(a, 30); // same object: unchanged
    EXPECT_EQ(intKeys(d), (std::vector<intptr_t>{30, 10, 20}));
    d->setObject(__Integer::create(9), 30); // new object: moves last
    EXPECT_EQ(intKeys(d), (std::vector<intptr_t>{10, 20, 30}));
    EXPECT_EQ(static_cast<__Integer*>(d->objectForKey(30))->getValue(), 9);
    // Setting a null object adds no entry, so the count stays at three.
    d->setObject(nullptr, 40);
    EXPECT_EQ(d->count(), 3u);
    EXPECT_EQ(d->objectForKey(40), nullptr);
}

TEST(Dictionary, TextKeysAndAllKeysKeepOrder) {
    __Dictionary* d = __Dictionary::create();
    d->setObject(__String::create("one"), "b");
    d->setObject(__String::create("two"), "a");
    d->setObject(__String::create("three"), "c");
    __Array* keys = d->allKeys();
    ASSERT_EQ(keys->count(), 3);
    EXPECT_STREQ(static_cast<__String*>(keys->getObjectAtIndex(0))->getCString(), "b");
    EXPECT_STREQ(static_cast<__String*>(keys->getObjectAtIndex(2))->getCString(), "c");
    EXPECT_STREQ(d->valueForKey("a")->getCString(), "two");
    // A missing key gives an empty string object here, not null, so the result can be used
    // directly.
    EXPECT_STREQ(d->valueForKey("zz")->getCString(), "");
    EXPECT_EQ(d->objectForKey(1), nullptr); // wrong key kind
}

TEST(Dictionary, RemovingDuringWalkIsSafe) {
    int deaths = 0;
    __Dictionary* d = __Dictionary::create();
    for (int i = 1; i <= 5; ++i) {
        auto* p = new Probe(&deaths, i);
        d->setObject(p, i);
        p->release();
    }
    std::vector<int> seen;
    DictElement* e = nullptr;
    CCDICT_FOREACH(d, e) {
        seen.push_back(static_cast<Probe*>(e->getObject())->id);
        d->removeObjectForElememt(e);             // the current one
        // The element is read after its own entry was removed, so it has to stay valid until the
        // walk moves on. At key 2 the entry for 3 goes before its turn, which is why 3 is missing
        // from the list seen.
        if (e->getIntKey() == 2) d->removeObjectForKey(3); // one ahead
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(d->count(), 0u);
    EXPECT_EQ(deaths, 5);
    d->setObject(__Integer::create(1), 8);
    EXPECT_EQ(intKeys(d), (std::vector<intptr_t>{8}));
}

TEST(Dictionary, BreakOutOfWalkStillCleansUp) {
    __Dictionary* d = __Dictionary::create();
    for (int i = 0; i < 4; ++i) d->setObject(__Integer::create(i), i);
    DictElement* e = nullptr;
    CCDICT_FOREACH(d, e) {
        d->removeObjectForKey(e->getIntKey());
        break;
    }
    // Key 0 was removed just before the break; the entry must not linger because the walk was cut
    // short.
    EXPECT_EQ(intKeys(d), (std::vector<intptr_t>{1, 2, 3}));
    __Dictionary* copy = d->clone();
    EXPECT_EQ(intKeys(copy), (std::vector<intptr_t>{1, 2, 3}));
    // The clone holds its own copies of the values, not the same objects.
    EXPECT_NE(copy->objectForKey(1), d->objectForKey(1));
}

TEST(Containers, VectorMapAndRefPtrHoldReferences) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    {
        Vector<Probe*> v;
        v.pushBack(p);
        Map<int, Probe*> m;
        m.insert(1, p);
        RefPtr<Probe> r(p);
        // One reference for the creator and one each for the vector, the map and the pointer;
        // copying the vector adds a fifth.
        EXPECT_EQ(p->getReferenceCount(), 4u);
        Vector<Probe*> copy = v;
        EXPECT_EQ(p->getReferenceCount(), 5u);
        // Erasing from one vector leaves the map's entry and the copied vector untouched.
        v.eraseObject(p);
        EXPECT_EQ(m.at(1), p);
        EXPECT_EQ(m.at(2), nullptr);
    }
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Value, ConvertsBetweenKindsAndCopiesContainersDeeply) {
    EXPECT_EQ(Value("42").asInt(), 42);
    EXPECT_EQ(Value(3.75).asInt(), 3);
    // Out-of-range numbers are clamped: a huge value becomes the largest int, a negative one
    // becomes 0 as unsigned, and NaN becomes 0. A plain cast of these would be undefined in C++.
    EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e300).asUnsignedInt(), 0u);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_FLOAT_EQ(Value(7).asFloat(), 7.0f);
    ValueMap m;
    m["a"] = Value(1);
    Value v(m);
    Value w = v;
    // Changing the copy's map must not reach the original, which still holds 1.
    w.asValueMap()["a"] = Value(2);
    EXPECT_EQ(v.asValueMap().at("a").asInt(), 1);
    EXPECT_NE(v, w);
    EXPECT_TRUE(Value().isNull());
}
