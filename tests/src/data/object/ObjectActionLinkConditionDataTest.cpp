/*
 * Builds link conditions from JSON through ObjectActionLinkConditionData::create and checks the
 * fields they end up with. The type number in the text decides the class, so conditionFrom casts
 * the result to the one a test expects. Records created this way belong to the autorelease pool a
 * test opens first, while copies made with new belong to the test. The copy test depends on that
 * difference when it counts references.
 */
#include "RecordCases.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/Boxes.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Gives null both when create does and when the record is of another class, so callers assert
// before use. The parsed text is gone on return, and the record has to stand without it.
template <typename T> T* conditionFrom(const std::string& text) {
    Json json(text);
    return dynamic_cast<T*>(ObjectActionLinkConditionData::create(json.value()));
}

TEST(ObjectActionLinkConditionData, BaseFieldsTakeOnlyTheirOwnKinds) {
    const struct {
        const char* members;
        bool ignored;
        bool condAnd;
        bool notFlag;
    } cases[] = {
        {R"("ignored": true, "condAnd": true, "notFlag": true)", true, true, true},
        {R"("ignored": 1, "condAnd": 1, "notFlag": 1)", false, false, false},
        {"", false, false, false}, // a missing "condAnd" closes the group
        {R"("condAnd": false, "notFlag": false)", false, false, false},
    };
    // Opened before the first create, it becomes the current pool and releases the records when
    // the test leaves the scope.
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        // The object stays open here so that members can follow, with a comma only if there are
        // some; the closing brace is added in the call below.
        std::string text = R"({"id": 5, "type": 18)";
        if (*c.members) text += std::string(", ") + c.members;
        auto* condition = conditionFrom<ObjectActionLinkConditionData>(text + "}");
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->getId(), 5u);
        EXPECT_EQ(condition->getType(), ObjectActionLinkConditionData::kTypeAnimationFinished);
        EXPECT_EQ(condition->getIgnored(), c.ignored);
        EXPECT_EQ(condition->getCondAnd(), c.condAnd);
        EXPECT_EQ(condition->getNotFlag(), c.notFlag);
    }

    // Start values differ from read ones: a fresh condition has condAnd true, but one read from
    // JSON without that member has false.
    ObjectActionLinkConditionData fresh;
    EXPECT_EQ(fresh.getType(), ObjectActionLinkConditionData::kTypeMax);
    EXPECT_TRUE(fresh.getCondAnd());
    ObjectActionLinkConditionCustomData custom;
    EXPECT_EQ(custom.getCustomId(), -1);
    EXPECT_EQ(custom.getValueJson(), nullptr);
}

TEST(ObjectActionLinkConditionData, ASingleDirectionStandsForItsBit) {
    // The bit is 1 shifted by the direction, so 6 gives 64. Only the low five bits of the
    // direction count: 37 acts as 5 and gives 32, and -1 acts as 31. An integer directionBit wins
    // over direction; a string one is passed over. With neither, the result is 0, not 1.
    const struct {
        const char* members;
        int directionBit;
    } cases[] = {
        {R"("direction": 6)", 64},
        {R"("direction": 6, "directionBit": 990)", 990},
        {"", 0},
        {R"("direction": 37)", 32},
        {R"("direction": 31)", INT_MIN},
        {R"("direction": -1)", INT_MIN},
        {R"("direction": "6")", 0},
        {R"("direction": 6, "directionBit": "990")", 64},
    };
    cocos2d::AutoreleasePool pool;
    for (const char* key : {"attackAreaNear", "objectNear", "objectFacingDirection"}) {
        const int type = std::string(key) == "attackAreaNear" ? 6 : std::string(key) == "objectNear" ? 7 : 11;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(key) + " " + c.members);
            Json json("{\"type\": " + std::to_string(type) + ", \"" + key + "\": {" + c.members + "}}");
            ObjectActionLinkConditionData* condition = ObjectActionLinkConditionData::create(json.value());
            ASSERT_NE(condition, nullptr);
            const RecordCase* table = findCase(conditionCases(), type);
            ASSERT_NE(table, nullptr);
            // The getter comes from the shared case table, which spares a cast to a different
            // class for each of the three types.
            for (const FieldCase& f : table->fields) {
                if (std::string(f.key) == "directionBit") {
                    EXPECT_EQ(f.get(condition), c.directionBit);
                }
            }
        }
    }
}

TEST(ObjectActionLinkConditionData, CopiesHoldTheirOwnReferenceToTheText) {
    cocos2d::AutoreleasePool pool;
    auto* script =
        conditionFrom<ObjectActionLinkConditionScriptData>(R"({"type": 24, "script": {"script": "a > 1"}})");
    auto* custom = conditionFrom<ObjectActionLinkConditionCustomData>(
        R"({"type": 1500, "custom": {"valueJson": "[1]"}})");
    ASSERT_TRUE(script && custom);

    // Counts are compared with this starting point, not with fixed numbers, since other holders
    // may exist.
    const unsigned scriptRefs = script->getScript()->getReferenceCount();
    const unsigned customRefs = custom->getValueJson()->getReferenceCount();
    auto* scriptCopy = new ObjectActionLinkConditionScriptData(*script);
    EXPECT_EQ(scriptCopy->getScript(), script->getScript());
    EXPECT_EQ(script->getScript()->getReferenceCount(), scriptRefs + 1);
    // This copy goes through assignment to an existing record, the other through the copy
    // constructor.
    auto* customCopy = new ObjectActionLinkConditionCustomData();
    *customCopy = *custom;
    EXPECT_EQ(customCopy->getValueJson(), custom->getValueJson());
    EXPECT_EQ(customCopy->getType(), 1500);
    EXPECT_EQ(custom->getValueJson()->getReferenceCount(), customRefs + 1);

    // The originals go; the copies keep their texts.
    script->retain();
    custom->retain();
    // The extra retains carry both records through this clear, so the releases below are what
    // destroys them. After that the script copy is the sole holder of its text, with a count of 1.
    pool.clear();
    script->release();
    custom->release();
    EXPECT_STREQ(scriptCopy->getScript()->getCString(), "a > 1");
    EXPECT_EQ(scriptCopy->getScript()->getReferenceCount(), 1u);
    EXPECT_STREQ(customCopy->getValueJson()->getCString(), "[1]");
    scriptCopy->release();
    customCopy->release();
}

} // namespace
