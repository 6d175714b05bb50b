/*
 * Checks how project text is expanded when it holds tags for variables, texts and object names,
 * along with the number and splitting helpers. The fixture builds a project as JSON, loads it and
 * registers a fake variable source, so each expansion draws on the project's lists and on values
 * fixed here. Texts and object names may hold further tags, so many cases deal with nesting,
 * repetition and tags that lead back to themselves. The source is registered globally through a
 * raw pointer, so it must be set before expanding and cleared before the fixture goes away.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Variables of a made-up running game: common variables and the instances of object types.
class FakeVariables : public TextVariableSource {
public:
    struct Variable {
        int id;
        const char* name;
        double value;
    };
    std::vector<Variable> common;
    std::map<int, std::vector<Variable>> byObjectType; // the first running instance of each type
    std::map<std::string, std::vector<Variable>> byInstanceName;

    // An instance name takes precedence over objectId, and objectId 0 means the common variables.
    // Within the chosen list a non-null variableName takes precedence over variableId, and the
    // first match wins. On failure *value is left untouched, so callers must look at the result
    // first.
    bool findVariableValue(int objectId, const char* instanceName, int variableId, const char* variableName,
                           double* value) override {
        const std::vector<Variable>* list = nullptr;
        if (instanceName) {
            auto it = byInstanceName.find(instanceName);
            list = it == byInstanceName.end() ? nullptr : &it->second;
        } else if (objectId == 0) {
            list = &common;
        } else {
            auto it = byObjectType.find(objectId);
            list = it == byObjectType.end() ? nullptr : &it->second;
        }
        if (!list) return false;
        for (const Variable& v : *list) {
            if (variableName ? std::strcmp(v.name, variableName) == 0 : v.id == variableId) {
                *value = v.value;
                return true;
            }
        }
        return false;
    }
};

class TextTags : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text = withMember(minimalProjectText(), "gameInformation",
                                      R"({"language": ["en_US", "ja_JP"], "mainLanguage": "en_US"})");
        // Text 3 refers to itself and texts 5 and 6 to each other, while 4 reaches text 1 by name.
        // Only text 1 has a Japanese form.
        text = withMember(text, "textList", R"([
            {"id": 1, "name": "Greeting", "folder": false, "text": {"en_US": "Hello", "ja_JP": "Konnichiwa"}},
            {"id": 3, "name": "Self", "folder": false, "text": {"en_US": "Me\\T[3]!"}},
            {"id": 4, "name": "Nested", "folder": false, "text": {"en_US": "<\\T[Greeting]>"}},
            {"id": 5, "name": "Loop A", "folder": false, "text": {"en_US": "a\\T[6]"}},
            {"id": 6, "name": "Loop B", "folder": false, "text": {"en_US": "b\\T[5]"}}])");
        // Name 13 expands to itself at the same length, name 14 doubles its tag on each pass, and
        // name 15 leads from an object into the texts.
        text = withMember(text, "objectList", R"([
            {"id": 12, "name": "Hero", "folder": false},
            {"id": 13, "name": "\\O[13]", "folder": false},
            {"id": 14, "name": "\\O[14]\\O[14]", "folder": false},
            {"id": 15, "name": "x\\T[Nested]", "folder": false}])");
        text = withMember(text, "switchList", "[]");
        // An object type whose name brings its own tag back with 200 more bytes each time.
        JsonDocument doc;
        JsonReader::parse(text, doc);
        JsonValue grower(rapidjson::kObjectType);
        grower.AddMember("id", 16, doc.GetAllocator());
        // The allocator makes rapidjson copy the characters, which is needed because the
        // concatenated string is a temporary.
        grower.AddMember("name", JsonValue(("\\O[16]" + std::string(200, 'x')).c_str(), doc.GetAllocator()),
                         doc.GetAllocator());
        grower.AddMember("folder", false, doc.GetAllocator());
        doc["objectList"].PushBack(grower, doc.GetAllocator());
        // The document is written back to text because loadProject takes the project as a string.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        text = buffer.GetString();
        language = std::make_unique<UserLanguageGuard>("C");
        project = loadProject(text);
        ASSERT_NE(project, nullptr);
        // The fractions tell truncation from rounding: 37.9 must show as 37, -37.9 as -37, and
        // 2.999 with two decimals as 2.99. Variable 3 holds 12, the id of Hero, so that a variable
        // tag can supply the id inside an object tag.
        variables.common = {{2, "Score", 37.9}, {3, "Which", 12},    {4, "Pi", 3.14159},
                            {5, "Big", 1e300},  {6, "Neg", -37.9},   {7, "Almost3", 2.999},
                            {8, "Five", 5},     {9, "Money", 1234.5}};
        // Shares id 3 with a common variable but holds 9 instead of 12, so reading the wrong list
        // shows up.
        variables.byObjectType[5] = {{3, "HP", 9}};
        variables.byInstanceName["Hero"] = {{1, "HP", 42}};
        ProjectData::setTextVariableSource(&variables);
    }
    // Runs before the fixture's members are destroyed, so the global pointer never outlives the
    // variables it points to.
    void TearDown() override { ProjectData::setTextVariableSource(nullptr); }

    // Starts with an empty visited list on each call, so texts used by one expansion don't
    // suppress those of the next. A null language gives the en_US texts in these tests.
    std::string expand(const std::string& text, const char* lang = nullptr) {
        std::vector<int> visited;
        return project->getExpandedText(lang, text, visited);
    }

    std::unique_ptr<UserLanguageGuard> language;
    FakeVariables variables;
    ProjectData* project = nullptr;
};

// A text is inserted once per expansion: \T[5] becomes a\T[6], then ab\T[5], and the second visit
// to 5 adds nothing, leaving ab. Well-formed tags with an unknown target vanish, while unclosed,
// empty or escaped ones stay as written. A negative decimal count cuts digits left of the point,
// so 1234.5 with -2 gives 1200.000000.
TEST_F(TextTags, ExpansionCases) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"HP \\V[0,2]", "HP 37"},
        {"HP \\V[0,6]", "HP -37"},
        {"\\V[0,4,2]", "3.14"},
        {"\\V[0,7,2]", "2.99"},
        {"\\V[0,8,1]", "5.0"},
        {"\\V[0,9,-2]", "1200.000000"},
        {"\\V[0,Score]", "37"},
        {"\\V[5,3]", "9"},
        {"\\V[6,3]", ""},
        {"\\V[Hero,HP]", "42"},
        {"\\V[0]", ""},
        {"\\V[0,999]", ""},
        {"\\V[]", "\\V[]"},
        {"\\V[0\\,1]", "\\V[0\\,1]"},
        {"\\\\V[0,2]", "\\\\V[0,2]"},
        {"\\v[0,2]", "\\v[0,2]"},
        {"\\V[0,02]", ""}, // a leading zero makes it a name
        {"\\T[1]\\T[1]", "Hello"},
        {"\\T[Greeting]!", "Hello!"},
        {"\\T[3]", "Me!"},
        {"\\T[4]", "<Hello>"},
        {"\\T[5]", "ab"},
        {"\\T[99]x", "x"},
        {"\\O[12]", "Hero"},
        {"\\O[99]", ""},
        {"\\O[x]", ""},
        {"\\O[\\V[0,3]]", "Hero"}, // the inner tag first
        {"\\O[12", "\\O[12"},
        {"abcd", "abcd"},
        {"\\O[1", "\\O[1"},
        {"no tags at all", "no tags at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expand(c.text), c.expected);
    }
}

TEST_F(TextTags, LanguageOfNestedTextsAndTheVisitedList) {
    // Object names may repeat but texts may not. The first tag gives x<Hello>, and in the second
    // the Nested text is already visited, so just its x remains.
    EXPECT_EQ(expand("\\O[15]\\O[15]"), "x<Hello>x");
    EXPECT_EQ(expand("\\T[1]", "ja_JP"), "Konnichiwa");
    // A language the project lacks gives an empty text, with no fallback to the main language.
    EXPECT_EQ(expand("\\T[1]", "de_DE"), "");
    // With text 1 marked as visited beforehand, its own tag and the Greeting tag inside text 4
    // both come out empty. The call appends 4 to the caller's list and doesn't enter 1 again.
    std::vector<int> visited{1};
    EXPECT_EQ(project->getExpandedText(nullptr, "[\\T[1]][\\T[4]]", visited), "[][<>]");
    EXPECT_EQ(visited, (std::vector<int>{1, 4}));
}

// A length limit alone would not end \O[13], whose text never grows, so these cases need a bound
// on the work as well as on the size.
TEST_F(TextTags, ExpansionIsBoundedForTagsThatReproduceThemselves) {
    for (const char* text : {"\\O[13]", "\\O[14]", "\\O[16]"}) {
        SCOPED_TRACE(text);
        // Made anew for each text, so a message logged for one can't satisfy the check for the
        // next.
        LogCapture log;
        const std::string result = expand(text);
        EXPECT_LE(result.size(), ProjectData::MaxExpandedTextLength);
        EXPECT_TRUE(log.contains("expansion stopped"));
    }
}

// Decimals are capped at nine, even when the count itself doesn't fit an int. A value of 1e300 is
// held at 9200000000000000000, just below the largest signed 64-bit integer, and cutting 100
// digits from 37.9 leaves zero.
TEST_F(TextTags, DecimalsAndHugeValuesStayWithinBounds) {
    EXPECT_EQ(expand("\\V[0,4,100]"), "3.141590000");
    EXPECT_EQ(expand("\\V[0,4,99999999999999]"), "3.141590000");
    EXPECT_EQ(expand("\\V[0,Big]"), "9200000000000000000");
    EXPECT_EQ(expand("\\V[0,2,-100]"), "0.000000");
    EXPECT_EQ(expand("\\V[99999999999999999,2]"), "");
}

// On failure isNumber still stores what it read before stopping: 12a gives 12, and 2147483648
// gives 214748364 because the last digit would overflow. Signs, spaces and leading zeros are
// refused with 0.
TEST(TextTagHelpers, NumbersAndSplitting) {
    const struct {
        const char* text;
        bool number;
        int value;
    } numbers[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 214748364},
        {"07", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"", false, 0},
        {"12a", false, 12},
        {"00", false, 0},
        {" 1", false, 0},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so a call that fails to write its output is noticed.
        int value = -99;
        EXPECT_EQ(ProjectData::isNumber(c.text, &value), c.number);
        EXPECT_EQ(value, c.value);
    }
    int value = -99;
    EXPECT_FALSE(ProjectData::isNumber(nullptr, &value));
    EXPECT_EQ(value, 0);

    // Eight hex digits fill the 32 bits, so FFFFFFFF is accepted and reads as -1. A ninth digit is
    // refused, leaving the value of the first eight, 0x10000000.
    const struct {
        const char* text;
        bool hex;
        int value;
    } hexes[] = {{"ff", true, 255},
                 {"FF00", true, 0xFF00},
                 {"0", true, 0},
                 {"", false, 0},
                 {"fg", false, 15},
                 {"FFFFFFFF", true, -1},
                 {"100000000", false, 0x10000000}};
    for (const auto& c : hexes) {
        SCOPED_TRACE(c.text);
        value = -99;
        EXPECT_EQ(ProjectData::isHexNumber(c.text, &value), c.hex);
        EXPECT_EQ(value, c.value);
    }

    using Pieces = std::vector<std::string>;
    // Empty pieces at the start or in the middle are kept, but one after the last separator is
    // dropped. A lone comma therefore gives one empty piece and an empty string gives none.
    EXPECT_EQ(ProjectData::stringSplit("", ','), Pieces{});
    EXPECT_EQ(ProjectData::stringSplit(",a", ','), (Pieces{"", "a"}));
    EXPECT_EQ(ProjectData::stringSplit("a,,b", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(ProjectData::stringSplit("a,b,", ','), (Pieces{"a", "b"}));
    EXPECT_EQ(ProjectData::stringSplit(",", ','), (Pieces{""}));
}

} // namespace
