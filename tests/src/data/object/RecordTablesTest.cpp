// Every command and link-condition class driven through its table in the project-file form: which class a
// type code makes, every field from its member, missing members and members of another kind, copies.
#include "RecordCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataLog.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// One record hierarchy under test: its case table, the JSON member that holds the type code and
// the factory that turns an element into a record. The tests loop over these, so both hierarchies
// go through the same checks.
struct Family {
    const char* name;
    // A reference, not a copy, so the table must outlive the family.
    const std::vector<RecordCase>& cases;
    const char* typeKey;
    std::function<cocos2d::Ref*(const JsonValue&)> create;
    // Codes for which create must return null and log one line. Every gap below endCode has to be
    // listed here, because the first test checks each code from 0 up. Negative codes, endCode
    // itself and 999 probe the outside of the range.
    std::vector<int> droppedCodes;
    int endCode; // codes from here to 999 make nothing
};

// Giving a class to the first code past the end means changing three things together. For command
// 56 that is a new case in the table, endCode raised to 57 and 56 taken out of the dropped codes.
std::vector<Family> families() {
    return {
        {"command",
         commandCases(),
         "commandType",
         [](const JsonValue& v) { return ObjectCommandData::create(v); },
         {-5, -1, 14, 15, 16, 22, 36, 37, 56, 57, 999},
         56},
        {"link condition",
         conditionCases(),
         "type",
         [](const JsonValue& v) { return ObjectActionLinkConditionData::create(v); },
         {-5, -1, 26, 27, 999},
         26},
    };
}

// Runs test for every case of both families with the record its element makes; parameters gives the
// parameter member's text of a case (empty for none).
void forEachRecord(const std::function<std::string(const RecordCase&)>& parameters,
                   const std::function<void(const RecordCase&, cocos2d::Ref*)>& test) {
    for (const Family& family : families()) {
        for (const RecordCase& c : family.cases) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(c.code));
            const std::string text = parameters(c);
            SCOPED_TRACE(text);
            Json json(elementText(c, family.typeKey, text));
            cocos2d::Ref* record = family.create(json.value());
            // ASSERT_NE returns from this helper only: the remaining records are skipped, but the
            // calling test carries on after the call.
            ASSERT_NE(record, nullptr);
            test(c, record);
        }
    }
}

std::string fullParameters(const RecordCase& c) {
    return objectText(c, fullValueText);
}

// Collects the data log while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so a capture must stay where it was built and
        // must clear the sink before it dies. Clearing sets null and does not bring back an
        // earlier sink, so captures should not be nested.
        setLogSink([this](const char* line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    std::vector<std::string> lines;
};

TEST(RecordTables, EveryTypeCodeMakesItsClassAndTheOthersAreDroppedWithALogLine) {
    cocos2d::AutoreleasePool pool;
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        // Each code below the end has a class or is dropped, never both.
        for (int code = 0; code < family.endCode; ++code) {
            const bool dropped = std::find(family.droppedCodes.begin(), family.droppedCodes.end(), code) !=
                                 family.droppedCodes.end();
            // Passes when exactly one of the two holds. Command code 14 is listed as dropped, so
            // findCase must return null for it; code 0 is not listed, so it needs a case.
            EXPECT_NE(findCase(family.cases, code) != nullptr, dropped) << code;
        }
        for (const RecordCase& c : family.cases) {
            SCOPED_TRACE(c.code);
            Json json(elementText(c, family.typeKey, ""));
            cocos2d::Ref* record = family.create(json.value());
            ASSERT_NE(record, nullptr);
            // typeid on the dereferenced record gives its dynamic type, so a base or derived class
            // of the expected one fails too.
            EXPECT_TRUE(typeid(*record) == *c.type) << typeid(*record).name();
        }
        for (int code : family.droppedCodes) {
            // A fresh capture for each code, so the count below belongs to this one element.
            LogCapture log;
            Json json(std::string("{\"id\": 3, \"") + family.typeKey + "\": " + std::to_string(code) + "}");
            EXPECT_EQ(family.create(json.value()), nullptr) << code;
            // ASSERT, because the next line reads the first entry.
            ASSERT_EQ(log.lines.size(), 1u) << code;
            EXPECT_NE(log.lines[0].find(std::to_string(code)), std::string::npos) << log.lines[0];
        }
    }
}

TEST(RecordTables, ElementsWithoutAUsableTypeCodeAreDroppedWithALogLine) {
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        const std::string key = std::string("\"") + family.typeKey + "\"";
        // The type code is in turn missing, a string, a fraction, null and too large for 32 bits;
        // the last three texts are not objects at all. 4294967296 is 2 to the power 32: cut to 32
        // bits it would become 0, a code that has a class.
        for (const std::string& text :
             {std::string("{\"id\": 1}"), "{" + key + ": \"3\"}", "{" + key + ": 3.5}", "{" + key + ": null}",
              "{" + key + ": 4294967296}", std::string("5"), std::string("[{\"id\": 1}]"),
              std::string("null")}) {
            LogCapture log;
            Json json(text);
            EXPECT_EQ(family.create(json.value()), nullptr) << text;
            EXPECT_EQ(log.lines.size(), 1u) << text;
        }
    }
}

TEST(RecordTables, PluginCodesMakePluginRecordsThatNameThePluginAndIndex) {
    // The rows follow plugin = (code - 1000) / 100 with the remainder as index: 2345 leaves 1345,
    // so plugin 13 and index 45. 1099 and 1100 sit on either side of the step from one plugin to
    // the next.
    const struct {
        int code;
        int plugin;
        int index;
    } cases[] = {{1000, 0, 0}, {1099, 0, 99}, {1100, 1, 0}, {2345, 13, 45}};
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string code = std::to_string(c.code);
        // valueJson is a JSON string whose text happens to be an object, so the getter is compared
        // with the characters {}.
        Json command("{\"commandType\": " + code + ", \"custom\": {\"customId\": 7, \"valueJson\": \"{}\"}}");
        auto* custom = dynamic_cast<ObjectCommandCustomData*>(ObjectCommandData::create(command.value()));
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->getCommandType(), c.code);
        EXPECT_EQ(custom->getPluginId(), c.plugin);
        EXPECT_EQ(custom->getPluginIndex(), c.index);
        EXPECT_EQ(custom->getCustomId(), 7);
        EXPECT_STREQ(custom->getValueJson()->getCString(), "{}");

        Json condition("{\"type\": " + code + ", \"custom\": {\"customId\": 7, \"valueJson\": \"{}\"}}");
        auto* customCondition = dynamic_cast<ObjectActionLinkConditionCustomData*>(
            ObjectActionLinkConditionData::create(condition.value()));
        ASSERT_NE(customCondition, nullptr);
        EXPECT_EQ(customCondition->getType(), c.code);
        EXPECT_EQ(customCondition->getPluginId(), c.plugin);
        EXPECT_EQ(customCondition->getPluginIndex(), c.index);
        EXPECT_EQ(customCondition->getCustomId(), 7);
        EXPECT_STREQ(customCondition->getValueJson()->getCString(), "{}");
    }
}

TEST(RecordTables, EveryFieldReadsItsOwnMember) {
    cocos2d::AutoreleasePool pool;
    forEachRecord(fullParameters, [](const RecordCase& c, cocos2d::Ref* record) {
        EXPECT_EQ(fieldValues(c, record), fullValues(c));
    });
}

TEST(RecordTables, MissingMembersGiveZeroOrTheStartValue) {
    cocos2d::AutoreleasePool pool;
    // The empty text leaves the parameter member out, while {} gives one without members. Both
    // must end in the same values.
    for (const char* parameters : {"", "{}"}) {
        forEachRecord([&](const RecordCase&) { return std::string(parameters); },
                      [](const RecordCase& c, cocos2d::Ref* record) {
                          EXPECT_EQ(fieldValues(c, record), jsonAbsentValues(c));
                      });
    }
}

TEST(RecordTables, MembersOfAnotherKindReadAsAbsent) {
    // Per variant the text given to int, double and bool fields.
    const struct {
        const char* intText;
        const char* doubleText;
        const char* boolText;
    } variants[] = {
        {"\"7\"", "\"7.5\"", "1"},
        {"7.5", "[7]", "\"true\""},
        {"null", "{}", "null"},
        {"4294967296", "false", "{\"a\": true}"},
    };
    cocos2d::AutoreleasePool pool;
    LogCapture log; // reset lists of the wrong kind report their entries
    auto expectAbsent = [](const RecordCase& c, cocos2d::Ref* record) {
        EXPECT_EQ(fieldValues(c, record), jsonAbsentValues(c));
    };
    for (const auto& variant : variants) {
        forEachRecord(
            [&](const RecordCase& c) {
                // The text depends on the field's kind alone, so all fields of a record are wrong
                // in the same pass.
                return objectText(c, [&](Kind kind, size_t) -> std::string {
                    return kind == Kind::Int      ? variant.intText
                           : kind == Kind::Double ? variant.doubleText
                                                  : variant.boolText;
                });
            },
            expectAbsent);
    }
    // A parameter member that is no object has no members.
    for (const char* parameters : {"5", "[1, 2]", "\"text\"", "true"}) {
        forEachRecord([&](const RecordCase&) { return std::string(parameters); }, expectAbsent);
    }
}

TEST(RecordTables, CopiesAndAssignmentsHoldEveryField) {
    cocos2d::AutoreleasePool pool;
    forEachRecord(fullParameters, [](const RecordCase& c, cocos2d::Ref* record) {
        // Both copies exist before the first check runs, and each is compared with the full
        // values, not with the source record.
        for (cocos2d::Ref* copy : {c.copy(record), c.assign(record)}) {
            EXPECT_TRUE(typeid(*copy) == *c.type);
            // A copy starts with its own count of one, whatever the source's count is, and belongs
            // to the caller.
            EXPECT_EQ(copy->getReferenceCount(), 1u);
            EXPECT_EQ(fieldValues(c, copy), fullValues(c));
            // Drops that single reference and so frees the copy. The checks above are EXPECT,
            // which do not return, so a failure still reaches this line.
            copy->release();
        }
    });
}

} // namespace
