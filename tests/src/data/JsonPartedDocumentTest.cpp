#include "data/JsonPartedDocument.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "data/JsonReader.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RIMO_JSON_PARTED_HEAP_IS_A_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RIMO_JSON_PARTED_HEAP_IS_A_SANITIZERS 1
#endif
#endif

using rimo::data::JsonDocument;
using rimo::data::JsonPartedDocument;
using rimo::data::JsonReader;
using rimo::data::JsonValue;

namespace json_parted_document_test {

// The value written out, members in their order (a repeated name shows twice).
std::string written(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// n elements of a list, enough of them to fill more memory than a small member does.
std::string elements(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? ", " : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "v": [0.5, "s", {}]})";
    return text;
}

std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// A parted parse makes the document a plain parse in place makes, with the same answer and reason when the
// text is no JSON, whatever the top level and the members are.
TEST(JsonPartedDocument, ParsesAsAPlainParseInPlace) {
    const std::string texts[] = {
        R"({"a": [1, 2, {"b": [3]}], "n": 5, "o": {"x": "y", "z": [[], {}]}, "s": "t", "e": [], "f": {}})",
        R"({"first": 1, "list": [{"id": 1, "children": [{"id": 2}]}], "last": [true, false, null]})",
        R"({"x": 1.5, "big": 99999999999999999999, "neg": -2147483649, "tiny": 1e-320, "u": 4294967295})",
        R"({"esc": "a\"b\\c\u00e9\n", "arr": ["\u3042", "x\ty"]})",
        R"({"a": [1], "a": {"b": 2}, "a": 3})",
        "\xEF\xBB\xBF{\"bom\": [1]}",
        R"([{"a": [1]}, [2, [3]], 4])",
        "{}",
        "[]",
        "5",
        "\"s\"",
        "null",
        "  {\"a\" : [ ] }  ",
        // Failures: inside a member, at the top level, before and after a member has been read.
        R"({"a": [1, 2)",
        R"({"a": [1,], "b": 2})",
        R"({"a": {"b": 1} "c": 2})",
        R"({"a": [1]}, 5)",
        R"({"a": 1e999})",
        R"({"list": [1e999]})",
        std::string("{\"a\": \"x\0y\"}", 12),
        "",
        "{",
        "{\"deep\": " + nested(JsonReader::MaxDepth - 1) + "}",
        "{\"deep\": " + nested(JsonReader::MaxDepth) + "}",
        // Members large enough to keep memory of their own, beside small ones and a name repeated.
        "{\"big\": [" + elements(3000) + "], \"s\": [1], \"o\": {\"a\": [" + elements(2000) + "]}, \"big\": {}}",
        "{\"big\": [" + elements(3000) + "], \"cut\": [" + elements(10),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        std::string plainText = text;
        JsonDocument plain;
        std::string plainError;
        const bool plainParsed = JsonReader::parseInPlace(plainText, plain, &plainError);

        std::string partedText = text;
        JsonPartedDocument parted;
        std::string partedError;
        EXPECT_EQ(JsonPartedDocument::parseInPlace(partedText, parted, &partedError), plainParsed);
        EXPECT_EQ(partedError, plainError);
        EXPECT_EQ(written(parted.doc()), written(plain));
    }
}

// A document that parsed before and then meets text that does not becomes null, as a plain one does.
TEST(JsonPartedDocument, AFailedParseLeavesNothingOfAnEarlierOne) {
    JsonPartedDocument parted;
    std::string good = R"({"a": [1, 2], "b": {"c": 3}})";
    ASSERT_TRUE(JsonPartedDocument::parseInPlace(good, parted));
    std::string bad = R"({"a": [1, 2], "b": {"c": )";
    EXPECT_FALSE(JsonPartedDocument::parseInPlace(bad, parted));
    EXPECT_TRUE(parted.doc().IsNull());
}

// Letting go of a member makes it null and leaves its name and every other member as they were; values
// that are no member of their own, and members let go already, are left alone.
TEST(JsonPartedDocument, ReleaseLetsGoOfTheOneMemberOnly) {
    const std::string text =
        R"({"a": [1, {"x": "y"}], "b": {"c": [2, 3], "d": "e"}, "n": 5, "s": "t", "a2": ["z"], "a": [7]})";
    std::string copy = text;
    JsonPartedDocument parted;
    ASSERT_TRUE(JsonPartedDocument::parseInPlace(copy, parted));
    const JsonValue& doc = parted.doc();
    const auto member = [&](size_t index) -> const JsonValue& { return doc.MemberBegin()[index].value; };

    parted.release(&member(0));
    EXPECT_EQ(written(doc), R"({"a":null,"b":{"c":[2,3],"d":"e"},"n":5,"s":"t","a2":["z"],"a":[7]})");
    // Not members kept apart: a scalar member, a value inside a member, the document, null.
    parted.release(&member(2));
    parted.release(&member(3));
    parted.release(&member(1).MemberBegin()[0].value);
    parted.release(&doc);
    parted.release(nullptr);
    parted.release(&member(0));
    EXPECT_EQ(written(doc), R"({"a":null,"b":{"c":[2,3],"d":"e"},"n":5,"s":"t","a2":["z"],"a":[7]})");
    // The repeated name is a member of its own.
    parted.release(&member(5));
    parted.release(&member(1));
    EXPECT_EQ(written(doc), R"({"a":null,"b":null,"n":5,"s":"t","a2":["z"],"a":null})");
    parted.release(&member(4));
    EXPECT_EQ(written(doc), R"({"a":null,"b":null,"n":5,"s":"t","a2":null,"a":null})");
}

// Bytes the C library's heap has handed out and not had back.
size_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Bytes a document of text holds once parsed (the text itself not counted).
template <typename Document, typename Parse> size_t heldAfterParse(const std::string& text, Parse parse) {
    std::string copy = text;
    const size_t before = heapInUse();
    Document doc;
    EXPECT_TRUE(parse(copy, doc));
    const size_t after = heapInUse();
    return after > before ? after - before : 0;
}

// A file of many small top-level members (damaged, or made to harm) holds about what a plain parse holds,
// not a block of memory per member: here a plain parse holds some hundreds of kilobytes.
TEST(JsonPartedDocument, ManySmallMembersHoldAboutWhatAPlainParseHolds) {
#ifdef RIMO_JSON_PARTED_HEAP_IS_A_SANITIZERS
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose counts this reads";
#endif
    const std::string members[] = {"[1]", "{\"a\": 1}", "[{\"id\": 1, \"name\": \"n\"}]"};
    for (const std::string& member : members) {
        SCOPED_TRACE(member);
        std::string text = "{";
        for (int i = 0; i < 8000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": " + member;
        text += "}";
        const size_t plain = heldAfterParse<JsonDocument>(
            text, [](std::string& t, JsonDocument& d) { return JsonReader::parseInPlace(t, d); });
        const size_t parted = heldAfterParse<JsonPartedDocument>(
            text, [](std::string& t, JsonPartedDocument& d) { return JsonPartedDocument::parseInPlace(t, d); });
        EXPECT_GT(plain, 0u);
        EXPECT_LE(parted, 2 * plain + 1024 * 1024) << "plain " << plain;
    }
}

// A large list let go gives its memory back, and only its own: a small member beside it stays as it was.
TEST(JsonPartedDocument, ALargeMemberLetGoGivesItsMemoryBack) {
#ifdef RIMO_JSON_PARTED_HEAP_IS_A_SANITIZERS
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose counts this reads";
#endif
    std::string text = R"({"small": [1, 2], "large": [)";
    for (int i = 0; i < 20000; ++i) text += (i ? ", " : "") + std::string(R"({"id": 1, "v": [1.5, 2]})");
    text += "]}";
    JsonPartedDocument parted;
    ASSERT_TRUE(JsonPartedDocument::parseInPlace(text, parted));
    const JsonValue& doc = parted.doc();
    const size_t before = heapInUse();
    parted.release(&doc["large"]);
    const size_t after = heapInUse();
    // Each element holds some seventy bytes of the list's memory.
    EXPECT_GE(before - std::min(before, after), 20000u * 64) << before << " -> " << after;
    EXPECT_TRUE(doc["large"].IsNull());
    EXPECT_EQ(written(doc), R"({"small":[1,2],"large":null})");
}

} // namespace json_parted_document_test
