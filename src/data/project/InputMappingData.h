// The project's input mapping: the rows that map inputs to operation keys, and the operation keys.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/InputMapping.h"
#include "data/project/OperationKey.h"

namespace rimo::data {

class InputMappingData : public cocos2d::Ref {
public:
    // Most rows a mapping holds. A game gives each of its operation keys (some tens) a few inputs; the
    // input manager and the settings menu walk every row each frame, so rows past this many are not read.
    static constexpr size_t kMaxRows = 1024;

    // Reads an "inputMapping" object: its rows, then the built-in operation keys with the file's
    // "operationKeyList" laid over them.
    static InputMappingData* create(const JsonValue& json);
    // A deep copy of other (new rows and keys, same ids, same order); null when other is null.
    static InputMappingData* create(const InputMappingData* other);

    // Rows by row id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputMappingList, InputMappingList)
    // Operation keys by key id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, operationKeyList, OperationKeyList)

public:
    // {"inputMappingList": [rows in dictionary order]}.
    JsonValue serialize(JsonDocument::AllocatorType& allocator) const;
    // Replaces the rows by those of the member "inputMappingList" (its first kMaxRows elements; one line
    // in the log when there are more); the operation keys stay.
    bool deserialize(const JsonValue& json);
    void copy(const InputMappingData* other);

    InputMapping* getInputMapping(unsigned int id) const;
    OperationKey* getOperationKey(unsigned int id) const;
    int getInputMappingCount() const;
    int getOperationKeyCount() const;

protected:
    InputMappingData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
