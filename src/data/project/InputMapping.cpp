/*
 * Holds one row of the input mapping and translates its keyboard code between the engine's
 * numbering and Qt's. Reading converts to the engine form and writing converts back, both by
 * scanning a table expanded once from the runs below. Copying and comparing work on the engine
 * form and need no conversion.
 */
#include "data/project/InputMapping.h"

#include <vector>

namespace rimo::data {

namespace {

struct KeyPair {
    int engine;
    int qt;
};

// Runs of (engine code, Qt code, length): both codes rise by one along a run; -1 is a key without a Qt code.
// Order matters: a lookup takes the first pair that matches.
struct KeyRun {
    int engine;
    int qt;
    int length;
};

// Codes repeat on both sides, so order decides. Engine 6 has two Qt codes: both read as 6, and 6
// is written as the first, 16777216. Qt 65 lies in the run from 66 and in the run from 124: it
// reads as 93 by the earlier run, while 124 is still written as 65. Moving a run can change what
// existing files mean.
const KeyRun kKeyRuns[] = {
    {1, 16777224, 1},   {2, 16777254, 1},   {3, 16777225, 2},   {5, 16908289, 1},   {6, 16777216, 1},
    {6, 16777313, 1},   {7, 16777219, 1},   {8, 16777217, 2},   {10, 16777220, 1},  {11, 16777252, 1},
    {12, 16777248, 1},  {13, 16777248, 1},  {14, 16777249, 1},  {15, 16777249, 1},  {16, 16777251, 1},
    {17, 16777251, 1},  {18, 16777301, 1},  {19, 16777250, 1},  {20, 16777222, 1},  {21, 16777232, 1},
    {22, 16777238, 1},  {23, 16777223, 1},  {24, 16777233, 1},  {25, 16777239, 1},  {26, 16777234, 1},
    {27, 16777236, 1},  {28, 16777235, 1},  {29, 16777237, 1},  {30, 16777253, 1},  {35, 16777221, 1},
    {36, 16777232, 1},  {37, 16777235, 1},  {38, 16777238, 1},  {39, 16777234, 1},  {40, 16777227, 1},
    {41, 16777236, 1},  {42, 16777233, 1},  {43, 16777237, 1},  {44, 16777239, 1},  {45, 16777222, 2},
    {47, 16777264, 12}, {59, 32, 6},        {65, 94, 1},        {66, 38, 56},       {122, 95, 2},
    {124, 65, 26},      {150, 123, 4},      {154, -1, 1},       {155, -1, 1},       {156, 165, 1},
    {157, -1, 1},       {158, 16777362, 1}, {159, -1, 1},       {160, -1, 1},       {161, -1, 1},
    {162, -1, 1},       {163, -1, 1},       {164, 16777221, 1}, {165, 16908293, 1},
};

const std::vector<KeyPair>& keyTable() {
    // Built on the first call and shared from then on; the initialisation of a local static runs
    // only once, even with several threads.
    static const std::vector<KeyPair> table = [] {
        std::vector<KeyPair> pairs;
        for (const KeyRun& run : kKeyRuns) {
            for (int i = 0; i < run.length; ++i) {
                // The run {3, 16777225, 2} becomes 3 with 16777225 and 4 with 16777226. A run
                // without a Qt code stays at -1 instead of counting up.
                pairs.push_back({run.engine + i, run.qt < 0 ? -1 : run.qt + i});
            }
        }
        return pairs;
    }();
    return table;
}

// Shifts key codes clear of the values 0 to 31, which are not keys; key code 0 is stored as 32.
constexpr int KeyOffset = 32;

} // namespace

int InputMapping::pcInputFromFile(int value) {
    if (value < KeyOffset) return value;
    for (const KeyPair& pair : keyTable()) {
        // 97 in a file is Qt 65, which the table gives as engine 93, so 125 is kept in memory. The
        // difference is 0 or more here, so the entries marked -1 can't match.
        if (pair.qt == value - KeyOffset) return pair.engine + KeyOffset;
    }
    return value;
}

int InputMapping::pcInputToFile(int value) {
    if (value < KeyOffset) return value;
    for (const KeyPair& pair : keyTable()) {
        // The first pair with the engine code wins, so 125 in memory is engine 93 and goes back to
        // 97.
        if (pair.engine == value - KeyOffset) return pair.qt + KeyOffset;
    }
    return value;
}

InputMapping* InputMapping::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) InputMapping(),
                        [&](InputMapping* r) { return r->deserialize(json); });
}

InputMapping* InputMapping::create(const InputMapping* other) {
    if (!other) return nullptr;
    return finishCreate(new (std::nothrow) InputMapping(), [&](InputMapping* r) {
        r->copy(other);
        return true;
    });
}

// The output is made from the properties alone; a property added to the class also has to be added
// here, in deserialize, in copy and in the comparison.
JsonValue InputMapping::serialize(JsonDocument::AllocatorType& allocator) const {
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("id", getId(), allocator);
    out.AddMember("system", getSystem(), allocator);
    out.AddMember("keyId", getKeyId(), allocator);
    out.AddMember("custom1Input", getCustom1Input(), allocator);
    out.AddMember("custom2Input", getCustom2Input(), allocator);
    out.AddMember("diInput", getDiInput(), allocator);
    out.AddMember("pcInput", pcInputToFile(getPcInput()), allocator);
    return out;
}

bool InputMapping::deserialize(const JsonValue& value) {
    JsonReader json(value);
    setId(json.readUint("id"));
    setSystem(json.readBool("system"));
    setKeyId(json.readInt("keyId"));
    setCustom1Input(json.readInt("custom1Input"));
    setCustom2Input(json.readInt("custom2Input"));
    setDiInput(json.readInt("diInput"));
    setPcInput(pcInputFromFile(json.readInt("pcInput")));
    return true;
}

void InputMapping::copy(const InputMapping* other) {
    if (!other) return;
    setId(other->getId());
    setSystem(other->getSystem());
    setKeyId(other->getKeyId());
    setCustom1Input(other->getCustom1Input());
    setCustom2Input(other->getCustom2Input());
    setDiInput(other->getDiInput());
    // Copied as it stands, since both rows hold the engine form; converting here would change the
    // key.
    setPcInput(other->getPcInput());
}

bool InputMapping::operator==(const InputMapping& other) const {
    // The id counts as well, so two rows with the same inputs but different ids are not equal.
    return getId() == other.getId() && getSystem() == other.getSystem() && getKeyId() == other.getKeyId() &&
           getCustom1Input() == other.getCustom1Input() && getCustom2Input() == other.getCustom2Input() &&
           getDiInput() == other.getDiInput() && getPcInput() == other.getPcInput();
}

} // namespace rimo::data
