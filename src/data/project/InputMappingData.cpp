/*
 * Builds, copies and saves the rows of the input mapping together with the operation keys. Rows
 * come in through deserialize, which init uses and which can be called again later to replace
 * them; the operation keys are put together only in init or copied from another mapping. Both sets
 * are dictionaries keyed by record id, and the lookups and counts treat an unset dictionary as an
 * empty one.
 */
#include "data/project/InputMappingData.h"

#include "data/FolderTree.h"
#include "data/UiText.h"

namespace rimo::data {

namespace {

struct BuiltInKey {
    unsigned int id;
    const char* name;
};

// The ids 21 to 25 have no built-in key, so getOperationKey finds them only when the file defines
// them.
const BuiltInKey kBuiltInKeys[] = {
    {1, "A"},
    {2, "B"},
    {3, "X"},
    {4, "Y"},
    {5, "R1"},
    {6, "R2"},
    {7, "L1"},
    {8, "L2"},
    {9, "Up"},
    {10, "Down"},
    {11, "Left"},
    {12, "Right"},
    {13, "Left stick(Up)"},
    {14, "Left stick(Down)"},
    {15, "Left stick(Left)"},
    {16, "Left stick(Right)"},
    {17, "Right stick(Up)"},
    {18, "Right stick(Down)"},
    {19, "Right stick(Left)"},
    {20, "Right stick(Right)"},
    {26, "OK"},
    {27, "CANCEL"},
};

// A new dictionary with a copy of every entry of source (Record::create(const Record*)), in order.
template <typename Record> cocos2d::__Dictionary* copyDictionary(cocos2d::__Dictionary* source) {
    auto* copy = cocos2d::__Dictionary::create();
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(source, element) {
        // The cast selects the create overload that copies a record instead of the one that reads
        // JSON. The new records are separate objects, so an edit to the copy leaves the source
        // alone.
        if (Record* record = Record::create(static_cast<const Record*>(element->getObject()))) {
            copy->setObject(record, element->getIntKey());
        }
    }
    return copy;
}

} // namespace

InputMappingData* InputMappingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) InputMappingData(),
                        [&](InputMappingData* r) { return r->init(JsonReader(json)); });
}

InputMappingData* InputMappingData::create(const InputMappingData* other) {
    if (!other) return nullptr;
    return finishCreate(new (std::nothrow) InputMappingData(), [&](InputMappingData* r) {
        r->copy(other);
        return true;
    });
}

bool InputMappingData::init(const JsonReader& json) {
    deserialize(json.get());
    auto* keys = cocos2d::__Dictionary::create();
    // The built-in names are stored translated; names from the file are the game's own.
    for (const BuiltInKey& key : kBuiltInKeys)
        keys->setObject(OperationKey::create(key.id, UiText::tr(key.name)), key.id);
    JsonReader fileKeys = json["operationKeyList"];
    for (size_t i = 0; i < fileKeys.size(); ++i) {
        OperationKey* key = OperationKey::create(fileKeys.at(i).get());
        // A file key with the id 26 replaces the built-in "OK". The built-in keys have to go in
        // first, or they would overwrite the game's own.
        keys->setObject(key, static_cast<intptr_t>(key->getId()));
    }
    setOperationKeyList(keys);
    return true;
}

// Writes the rows only, without the operation keys, so a mapping restored from this output needs
// its keys from elsewhere.
JsonValue InputMappingData::serialize(JsonDocument::AllocatorType& allocator) const {
    JsonValue rows(rapidjson::kArrayType);
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(getInputMappingList(), element) {
        // PushBack moves the value instead of copying it. The allocator has to be that of the
        // document that takes the result, as the values' memory belongs to it.
        rows.PushBack(static_cast<InputMapping*>(element->getObject())->serialize(allocator), allocator);
    }
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("inputMappingList", rows, allocator);
    return out;
}

bool InputMappingData::deserialize(const JsonValue& json) {
    const JsonReader list = JsonReader(json)["inputMappingList"];
    // A fresh dictionary, so the rows are replaced and not merged: a row whose id is absent from
    // the JSON is gone afterwards.
    auto* rows = cocos2d::__Dictionary::create();
    const size_t n = list.size();
    if (n > kMaxRows) {
        logLine("inputMappingList: %zu rows; the first %zu are read and the rest ignored", n, kMaxRows);
    }
    // As readRecordList reads a list: file order, a repeated id replaces the earlier row.
    for (size_t i = 0; i < n && i < kMaxRows; ++i) {
        InputMapping* row = InputMapping::create(list.at(i).get());
        if (!row) {
            logLine("inputMappingList: entry %zu could not be read and is left out", i);
            continue;
        }
        rows->setObject(row, static_cast<intptr_t>(row->getId()));
    }
    setInputMappingList(rows);
    return true;
}

void InputMappingData::copy(const InputMappingData* other) {
    if (!other) return;
    // Both dictionaries are replaced as a whole; what this mapping held before is not merged in.
    setInputMappingList(copyDictionary<InputMapping>(other->getInputMappingList()));
    setOperationKeyList(copyDictionary<OperationKey>(other->getOperationKeyList()));
}

InputMapping* InputMappingData::getInputMapping(unsigned int id) const {
    auto* list = getInputMappingList();
    return list ? static_cast<InputMapping*>(list->objectForKey(static_cast<intptr_t>(id))) : nullptr;
}

OperationKey* InputMappingData::getOperationKey(unsigned int id) const {
    auto* list = getOperationKeyList();
    return list ? static_cast<OperationKey*>(list->objectForKey(static_cast<intptr_t>(id))) : nullptr;
}

// Counts the rows kept, which can be fewer than the file's entries after repeated ids, unreadable
// entries and the limit.
int InputMappingData::getInputMappingCount() const {
    return getInputMappingList() ? static_cast<int>(getInputMappingList()->count()) : 0;
}

int InputMappingData::getOperationKeyCount() const {
    return getOperationKeyList() ? static_cast<int>(getOperationKeyList()->count()) : 0;
}

} // namespace rimo::data
