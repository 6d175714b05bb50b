// The engine's random draws come from the source the program hands it, and from nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Array.h"
#include "base/Boxes.h"
#include "base/Dictionary.h"
#include "base/RandomSource.h"
#include "base/Vector.h"

namespace random_source_test {

// A source that gives the values of a script in turn.
std::vector<int> s_script;
size_t s_next = 0;
int scripted() { return s_script[s_next++ % s_script.size()]; }

class EngineRandomSource : public ::testing::Test {
protected:
    void TearDown() override { cocos2d::setRandomSource(nullptr); }
};

} // namespace random_source_test
using namespace random_source_test;

TEST_F(EngineRandomSource, EveryContainerPicksTheElementItsSourceNames) {
    cocos2d::Vector<cocos2d::__Integer*> vector;
    cocos2d::__Array* array = cocos2d::__Array::create();
    cocos2d::__Dictionary* dictionary = cocos2d::__Dictionary::create();
    for (int i = 0; i < 3; ++i) {
        auto* element = cocos2d::__Integer::create(i);
        vector.pushBack(element);
        array->addObject(element);
        dictionary->setObject(element, "key" + std::to_string(i)); // insertion order
    }
    cocos2d::setRandomSource(&scripted);
    // Index = value modulo the count: the 15-bit generator's largest value included.
    struct Case {
        int value;
        int picked;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {5, 2}, {32767, 1}, {32766, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        s_script = {c.value};
        s_next = 0;
        EXPECT_EQ(vector.getRandomObject()->getValue(), c.picked);
        EXPECT_EQ(static_cast<cocos2d::__Integer*>(array->getRandomObject())->getValue(), c.picked);
        EXPECT_EQ(static_cast<cocos2d::__Integer*>(dictionary->randomObject())->getValue(), c.picked);
        EXPECT_EQ(s_next, 3u); // one draw each
    }
}

TEST_F(EngineRandomSource, EmptyContainersAndNoSourceDrawNothing) {
    s_script = {2};
    s_next = 0;
    cocos2d::setRandomSource(&scripted);
    EXPECT_EQ(cocos2d::Vector<cocos2d::__Integer*>().getRandomObject(), nullptr);
    EXPECT_EQ(cocos2d::__Array::create()->getRandomObject(), nullptr);
    EXPECT_EQ(cocos2d::__Dictionary::create()->randomObject(), nullptr);
    EXPECT_EQ(s_next, 0u);

    // Without a source every draw is the first element: nothing falls back to the C library's rand().
    cocos2d::setRandomSource(nullptr);
    cocos2d::__Array* array = cocos2d::__Array::create();
    array->addObject(cocos2d::__Integer::create(7));
    array->addObject(cocos2d::__Integer::create(8));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(static_cast<cocos2d::__Integer*>(array->getRandomObject())->getValue(), 7);
}
