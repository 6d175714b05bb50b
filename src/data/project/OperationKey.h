// An operation key of the game: an abstract button ("A", "Up", "OK") that action programs test.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class OperationKey : public cocos2d::Ref {
public:
    static OperationKey* create(const JsonValue& json);
    static OperationKey* create(unsigned int id, const char* name);
    // A copy of other; null when other is null.
    static OperationKey* create(const OperationKey* other);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)

public:
    void copy(const OperationKey* other);

protected:
    OperationKey() = default;
};

} // namespace rimo::data
