/*
 * Builds operation keys from a JSON record, from an id and a name, or as a copy of another key,
 * each filled in by the callback handed to finishCreate.
 */
#include "data/project/OperationKey.h"

namespace rimo::data {

OperationKey* OperationKey::create(const JsonValue& value) {
    return finishCreate(new (std::nothrow) OperationKey(), [&](OperationKey* r) {
        JsonReader json(value);
        r->setId(json.readUint("id"));
        r->setName(json.readCCString("name"));
        return true;
    });
}

OperationKey* OperationKey::create(unsigned int id, const char* name) {
    return finishCreate(new (std::nothrow) OperationKey(), [&](OperationKey* r) {
        r->setId(id);
        // A null name becomes an empty string, so a key made this way has a name object.
        r->setName(cocos2d::__String::create(name ? name : ""));
        return true;
    });
}

OperationKey* OperationKey::create(const OperationKey* other) {
    if (!other) return nullptr;
    return finishCreate(new (std::nothrow) OperationKey(), [&](OperationKey* r) {
        r->copy(other);
        return true;
    });
}

void OperationKey::copy(const OperationKey* other) {
    if (!other) return;
    setId(other->getId());
    // The copy gets a string object of its own rather than sharing the other key's; a null name
    // stays null.
    setName(other->getName() ? cocos2d::__String::create(other->getName()->getCString()) : nullptr);
}

} // namespace rimo::data
