#include "data/project/AnimationData.h"

namespace rimo::data {

AnimationData* AnimationData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) AnimationData(),
                        [&](AnimationData* r) { return r->init(JsonReader(json)); });
}

bool AnimationData::init(const JsonReader& json) {
    readTreeFields(json);
    return true;
}

} // namespace rimo::data
