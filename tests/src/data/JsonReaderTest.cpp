/*
 * Turns short JSON texts into documents and checks what comes out: which texts parse, what kind a
 * number takes, and what a typed read gives for a member that is absent or of another kind. A test
 * parses into a JsonDocument, then reads through a JsonReader or straight from the parsed value.
 * Failed parses are judged by the returned flag, the reason text and the state of the document.
 * The later tests demand exact numbers and compare the in-place parse with the copying one. No
 * state passes between tests, and the loops trace their row so that a failure names its text.
 */
#include "data/JsonReader.h"

#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "base/Boxes.h"

using rimo::data::JsonDocument;
using rimo::data::JsonReader;

namespace {

// One text with the result of each typed read of the same member. A read that does not fit the
// value gives 0, false or "", so a row usually has one or two columns that carry the real value
// and the rest show the fallback.
struct ReadCase {
    const char* json;
    int asInt;
    // A negative int wraps modulo 2^32, so -1 reads as 4294967295, while 3000000000 is too big for
    // an int but is kept here.
    unsigned int asUint;
    // Takes integers as well as fractions; 99999999999999999999 fits no 64-bit integer and is
    // still expected as 1e20.
    double asDouble;
    bool asBool;
    const char* asString;
};

// Member "k" read by each rule: an int takes only a JSON integer in range, a flag only the literal true.
const ReadCase kReadCases[] = {
    {R"({"k": 7})", 7, 7u, 7.0, false, ""},
    {R"({"k": -1})", -1, 4294967295u, -1.0, false, ""},
    {R"({"k": 7.5})", 0, 0u, 7.5, false, ""},
    {R"({"k": 7.0})", 0, 0u, 7.0, false, ""},
    {R"({"k": 3000000000})", 0, 3000000000u, 3e9, false, ""},
    {R"({"k": 99999999999999999999})", 0, 0u, 1e20, false, ""},
    {R"({"k": true})", 0, 0u, 0.0, true, ""},
    {R"({"k": 1})", 1, 1u, 1.0, false, ""},
    {R"({"k": "true"})", 0, 0u, 0.0, false, "true"},
    {R"({"k": null})", 0, 0u, 0.0, false, ""},
    {R"({"k": [1]})", 0, 0u, 0.0, false, ""},
    {R"({"k": {"k": 1}})", 0, 0u, 0.0, false, ""},
    {R"({})", 0, 0u, 0.0, false, ""},
    {R"({"K": 5})", 0, 0u, 0.0, false, ""},
    {R"([{"k": 5}])", 0, 0u, 0.0, false, ""},
    {R"(5)", 0, 0u, 0.0, false, ""},
    {R"("k")", 0, 0u, 0.0, false, ""},
};

// The rows whose root is an array, a number or a string must parse too and then give the
// fallbacks, so a reader may be asked for a member whatever its root is.
TEST(JsonReader, RequiredMembersFollowTheReadingRules) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.json);
        JsonDocument doc;
        ASSERT_TRUE(JsonReader::parse(c.json, doc));
        JsonReader json(doc);
        EXPECT_EQ(json.readInt("k"), c.asInt);
        EXPECT_EQ(json.readUint("k"), c.asUint);
        EXPECT_DOUBLE_EQ(json.readDouble("k"), c.asDouble);
        EXPECT_EQ(json.readBool("k"), c.asBool);
        EXPECT_EQ(json.readString("k"), c.asString);
        cocos2d::__String* text = json.readCCString("k");
        // The string object must exist even for an absent member, and the next line dereferences
        // it, hence ASSERT rather than EXPECT.
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->getCString(), c.asString);
    }
}

// Absent and unreadable are different here: without the member the field keeps 42 and the call
// returns false, but a present 5.5 or null overwrites it with 0 and returns true. A root that is
// no object counts as absent.
TEST(JsonReader, OptionalMembersKeepTheStartValueOnlyWhenAbsent) {
    struct Case {
        const char* json;
        bool present;
        int expected;
    };
    const Case cases[] = {
        {R"({})", false, 42},       {R"({"other": 1})", false, 42}, {R"({"k": 5})", true, 5},
        {R"({"k": 5.5})", true, 0}, {R"({"k": null})", true, 0},    {R"([1, 2])", false, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JsonDocument doc;
        ASSERT_TRUE(JsonReader::parse(c.json, doc));
        // 42 differs from both values a read can store in these rows, 5 and 0, so an untouched
        // field cannot be mistaken for a fallback.
        int field = 42;
        EXPECT_EQ(JsonReader(doc).readOptional("k", field), c.present);
        EXPECT_EQ(field, c.expected);
    }
}

TEST(JsonReader, ArraysAreBoundedAndNestedMembersOfAbsentValuesAreAbsent) {
    JsonDocument doc;
    ASSERT_TRUE(JsonReader::parse(R"({"list": [1, "two", 3], "n": 4})", doc));
    JsonReader json(doc);
    EXPECT_EQ(json["list"].size(), 3u);
    EXPECT_EQ(json["list"].at(0).toInt(), 1);
    EXPECT_EQ(json["list"].at(1).toInt(), 0);
    EXPECT_FALSE(json["list"].at(3).isPresent());
    // This is the largest size_t; a bounds check that added one to the index would wrap to 0 and
    // let it through.
    EXPECT_FALSE(json["list"].at(static_cast<size_t>(-1)).isPresent());
    EXPECT_EQ(json["n"].size(), 0u);
    EXPECT_FALSE(json["n"].at(0).isPresent());
    // Looking up a member of an absent value gives another absent reader, so callers can descend
    // several levels and test only the end.
    EXPECT_FALSE(json["missing"]["deeper"]["still"].isPresent());
    EXPECT_EQ(json["missing"]["deeper"].readInt("x"), 0);
    EXPECT_TRUE(json["missing"].get().IsNull());
}

TEST(JsonReader, MalformedTextFailsWithAReasonAndLeavesANullDocument) {
    // Far more open brackets than the depth limit allows: the parse has to stop with an error
    // instead of recursing once for each bracket.
    const std::string deep(100000, '[');
    const std::string cases[] = {
        "",
        "   ",
        "{",
        R"({"a":})",
        "[1, 2",
        "nul",
        R"({"a": 1} x)",
        "1e400",
        R"("\uD800")",
        R"({"a": "unterminated)",
        "{\"a\": \"nul\0inside\"}",
        deep,
    };
    for (const std::string& text : cases) {
        // Only the first 40 characters are traced, because the deep case is 100000 long.
        SCOPED_TRACE(text.substr(0, 40));
        JsonDocument doc;
        std::string error;
        EXPECT_FALSE(JsonReader::parse(text, doc, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(doc.IsNull());
    }
}

TEST(JsonReader, ALeadingByteOrderMarkIsSkippedOnlyAtTheStart) {
    JsonDocument doc;
    ASSERT_TRUE(JsonReader::parse("\xEF\xBB\xBF{\"a\": 1}", doc));
    EXPECT_EQ(doc["a"].GetInt(), 1);
    // After the mark is skipped nothing is left, and an empty text is an error. In the next case
    // the second mark is ordinary, unexpected input.
    EXPECT_FALSE(JsonReader::parse("\xEF\xBB\xBF", doc));
    EXPECT_FALSE(JsonReader::parse("\xEF\xBB\xBF\xEF\xBB\xBF{}", doc));
    EXPECT_FALSE(JsonReader::parse("{}\xEF\xBB\xBF", doc));
}

// The limit itself is allowed and one level more is refused, with a reason that mentions nesting.
TEST(JsonReader, NestingIsAcceptedUpToTheLimit) {
    const int limit = JsonReader::MaxDepth;
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(JsonReader::parse(std::string(limit, '[') + std::string(limit, ']'), doc, &error)) << error;
    EXPECT_FALSE(JsonReader::parse(std::string(limit + 1, '[') + std::string(limit + 1, ']'), doc, &error));
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
}

} // namespace

// Save files hold numbers as the writer writes them (the shortest text that reads back to the same double):
// each must read back to exactly that double, or a saved variable changes on every load.
TEST(JsonReader, NumbersReadBackExactlyAsTheyWereWritten) {
    // The set includes the smallest positive double, 5e-324, the largest finite one, and sums such
    // as 0.1 + 0.2 that need 17 digits.
    const double values[] = {0.1 + 0.2,
                             16.0 / 15,
                             -16.0 / 15,
                             1.000000000000006e-08,
                             2.222222222222222e+83,
                             1e65 + 1e50,
                             6.148914691236517e-46,
                             -1.7777777777777777e+103,
                             5e-324,
                             1.7976931348623157e308};
    for (double value : values) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartArray();
        writer.Double(value);
        writer.EndArray();
        SCOPED_TRACE(buffer.GetString());
        JsonDocument doc;
        ASSERT_TRUE(JsonReader::parse(buffer.GetString(), doc));
        // Plain equality is deliberate: EXPECT_DOUBLE_EQ would accept a neighbouring double up to
        // four steps away.
        EXPECT_EQ(JsonReader(doc).at(0).toDouble(), value);
    }
}

// Integers take the narrowest kind that holds them; other numbers, zeros with any exponent included, the
// nearest double.
TEST(JsonReader, NumbersKeepTheirKindAndValue) {
    enum Kind { Int, Uint, Int64, Uint64, Double };
    // The integer rows sit on the borders between kinds: 4294967295 is the last Uint and
    // 4294967296 becomes Int64, while 18446744073709551616 is one past the last Uint64 and becomes
    // a Double.
    const struct {
        const char* text;
        Kind kind;
        double value;
    } cases[] = {
        {"-0", Int, 0.0},
        {"-2147483648", Int, -2147483648.0},
        {"-2147483649", Int64, -2147483649.0},
        {"4294967295", Uint, 4294967295.0},
        {"4294967296", Int64, 4294967296.0},
        {"-9223372036854775808", Int64, -9223372036854775808.0},
        {"18446744073709551615", Uint64, 18446744073709551615.0},
        {"18446744073709551616", Double, 18446744073709551616.0},
        {"0E-024", Double, 0.0},
        {"0.0000000000000000000000000000", Double, 0.0},
        {"-0e-400", Double, 0.0},
        {"1e-400", Double, 0.0},
        {"2.5e-320", Double, 2.5e-320},
        {"1.5", Double, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(JsonReader::parse(std::string("[") + c.text + "]", doc, &error)) << error;
        const rimo::data::JsonValue& v = doc[0];
        // The order picks the narrowest kind, since a small integer answers true to several of
        // these checks: 5 would be Int, Uint and Int64 at once.
        const Kind kind = v.IsDouble()  ? Double
                          : v.IsInt()   ? Int
                          : v.IsUint()  ? Uint
                          : v.IsInt64() ? Int64
                                        : Uint64;
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(v.GetDouble(), c.value);
    }
    JsonDocument doc;
    std::string error;
    // Just above the largest double, this must fail with a reason and not turn into infinity.
    EXPECT_FALSE(JsonReader::parse("[1.7976931348623159e308]", doc, &error));
    EXPECT_NE(error.find("too big"), std::string::npos) << error;
}

TEST(JsonReader, LookupsInAnyOrderFindTheSameMembers) {
    JsonDocument doc;
    ASSERT_TRUE(JsonReader::parse(R"({"a": 1, "b": 2, "c": 3, "d": 4})", doc));
    JsonReader reader(doc);
    // The keys go forward, repeat, miss and go back, so a lookup that starts from the last member
    // found must still reach those before it.
    const char* order[] = {"a", "b", "b", "d", "missing", "c", "a", "d", "c"};
    const int expected[] = {1, 2, 2, 4, -1, 3, 1, 4, 3};
    for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
        SCOPED_TRACE(order[i]);
        JsonReader member = reader[order[i]];
        // -1 stands for an absent member; no member of the document has that value.
        EXPECT_EQ(member.isPresent() ? member.toInt() : -1, expected[i]);
    }
}

// The project file is parsed in place: for every text the result is the copying parse's, the same values or
// the same failure and reason. Numbers are followed directly by more of the text there (no NUL ends them).
TEST(JsonReader, ParsingInPlaceGivesTheCopyingParsesResult) {
    const std::string deep(JsonReader::MaxDepth + 1, '[');
    const std::string cases[] = {
        R"({"a":1.25,"b":[2.5e3,-0.5E-2,7],"c":{"d":1e2}})",
        R"([1.5,1.5e1,0.1,2.2250738585072014e-308])",
        R"({"text":"tab\there \"quoted\" \\ \u00e9\u3042 \ud83d\ude00","empty":""})",
        R"({"key with \"escape\"":true,"":null})",
        "\xEF\xBB\xBF{\"a\": [1, 2.5]}",
        R"({"a": 1.5} x)",
        "[1.7976931348623159e308]",
        "[1.5x]",
        R"({"a": "unterminated)",
        "{\"a\": \"nul\0inside\"}",
        deep,
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        JsonDocument copied;
        std::string copiedError;
        const bool copiedOk = JsonReader::parse(text, copied, &copiedError);
        // Parsing in place writes into its buffer, so it gets a copy. The buffer is declared
        // before the document because the parsed strings may point into it and it must be
        // destroyed later.
        std::string buffer = text;
        JsonDocument inPlace;
        std::string inPlaceError;
        EXPECT_EQ(JsonReader::parseInPlace(buffer, inPlace, &inPlaceError), copiedOk);
        EXPECT_EQ(inPlaceError, copiedError);
        // After a failure both documents must be equally null. For good texts the written forms
        // are compared as well, because this equality ignores the order of members.
        EXPECT_TRUE(inPlace == copied);
        if (copiedOk) {
            rapidjson::StringBuffer a, b;
            rapidjson::Writer<rapidjson::StringBuffer> wa(a), wb(b);
            copied.Accept(wa);
            inPlace.Accept(wb);
            EXPECT_STREQ(b.GetString(), a.GetString());
        }
    }
}
