// Text tags: any text is expanded against the sample game's texts, with more texts that refer to each
// other and to themselves, and variables of every kind of value. An expansion never grows past the
// longest text it may build.
#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace rimo;
using namespace rimo::data;

namespace {

// Answers variable lookups from the ids and names alone, so the same input gets the same values in
// every run.
class FuzzVariables : public TextVariableSource {
public:
    bool findVariableValue(int objectId, const char* instanceName, int variableId, const char* variableName,
                           double* value) override {
        // Not a number, both infinities and sizes beyond the integer types (1e19 doesn't fit a
        // signed 64-bit one) stand beside ordinary fractions and zero, to try the number
        // formatting.
        static const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        -1e300,
                                        1e19,
                                        123.456789,
                                        -0.5,
                                        0.0};
        // Casting before the sum lets negative ids wrap instead of overflowing, and a null name
        // counts as length 0. Object 1 and variable 2 without names give 7 + 2 = 9, which is found
        // and picks entry 9 % 8 = 1, infinity.
        const size_t pick = static_cast<size_t>(objectId) * 7 + static_cast<size_t>(variableId) +
                            (instanceName ? std::strlen(instanceName) : 0) +
                            (variableName ? std::strlen(variableName) * 3 : 0);
        // Sums such as 8 or 17 report an unknown variable and leave `value` untouched.
        if (pick % 9 == 8) return false;
        *value = values[pick % 8];
        return true;
    }
};

// The sample's texts and more: chains, loops, many tags and long texts.
const char* const kExtraTexts = R"json([
    {"id": 50, "name": "Chain", "folder": false, "text": {"en_US": "[\\T[51]|\\T[51]]", "ja_JP": "\\T[50]"}},
    {"id": 51, "name": "Chain 2", "folder": false, "text": {"en_US": "(\\T[52]\\V[0,1,2])"}},
    {"id": 52, "name": "Chain 3", "folder": false, "text": {"en_US": "\\T[50]\\T[Chain]\\O[1]\\V[Hero,Coins,-3]"}},
    {"id": 53, "name": "Many", "folder": false,
     "text": {"en_US": "\\V[0,1]\\V[0,2]\\V[0,3]\\V[0,4]\\V[0,5]\\V[0,6]\\V[0,7]\\V[0,8]\\T[54]\\T[54]"}},
    {"id": 54, "name": "Long", "folder": false,
     "text": {"en_US": "0123456789012345678901234567890123456789012345678901234567890123456789"}},
    {"id": 1000, "name": "Folder", "folder": true, "children": [
        {"id": 55, "name": "Inside", "folder": false, "text": {"en_US": "\\T[Many]\\T[53]\\T[Inside]"}}
    ]}
])json";

ProjectData* s_project = nullptr;
// Registered by address in the setup, so it has to outlive every expansion.
FuzzVariables s_variables;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    JsonDocument doc;
    doc.CopyFrom(fuzz::sampleProjectJson(), doc.GetAllocator());
    JsonDocument extra;
    JsonReader::parse(kExtraTexts, extra);
    // Each text is copied with the allocator of `doc`, since the memory of `extra` goes away when
    // this function returns.
    for (JsonValue& text : extra.GetArray())
        doc["textList"].PushBack(JsonValue(text, doc.GetAllocator()), doc.GetAllocator());
    s_project = ProjectData::create(doc, fuzz::sampleFolder());
    if (!s_project) {
        std::fprintf(stderr, "the text project can't be built\n");
        std::abort();
    }
    // Keeps the project alive between inputs, as the pool is drained after each one.
    s_project->retain();
    ProjectData::setTextVariableSource(&s_variables);
    if (fuzz::wantSeeds()) {
        for (const JsonValue& text : doc["textList"].GetArray()) {
            // Folders and texts without an en_US version give no seed.
            if (text.HasMember("text") && text["text"].IsObject() && text["text"].HasMember("en_US"))
                fuzz::writeSeed("text-" + std::to_string(text["id"].GetInt()),
                                text["text"]["en_US"].GetString());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The input's length picks the language: none, a known one or an unknown one. Four bytes give
    // 4 % 3 = 1, ja_JP.
    static const char* const languages[] = {nullptr, "ja_JP", "xx_XX"};
    const std::string text = fuzz::textOf(bytes, size);
    // Empty for each input, so nothing from an earlier expansion counts.
    std::vector<int> visited;
    const std::string expanded = s_project->getExpandedText(languages[size % 3], text, visited);
    // A text already longer than the limit may keep its own length, hence the larger of the two.
    if (expanded.size() > std::max(text.size(), ProjectData::MaxExpandedTextLength)) {
        std::fprintf(stderr, "an expansion of %zu bytes grew to %zu\n", text.size(), expanded.size());
        std::abort();
    }
    // Autoreleased objects would otherwise pile up over the run.
    fuzz::drainPool();
    return 0;
}
