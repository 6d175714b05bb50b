#include "data/object/ObjectData.h"

namespace rimo::data {

ObjectData* ObjectData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectData(), [&](ObjectData* r) { return r->init(json); });
}

bool ObjectData::init(const JsonValue& json) {
    readTreeFields(JsonReader(json));
    return true;
}

} // namespace rimo::data
