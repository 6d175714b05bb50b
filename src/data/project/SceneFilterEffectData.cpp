/*
 * Reads a filter effect entry of a scene. Its plain members fall back to 0 or false, but the
 * nested effect is essential: when it can't be made, init fails and create gives null.
 */
#include "data/project/SceneFilterEffectData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

SceneFilterEffectData* SceneFilterEffectData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SceneFilterEffectData(),
                        [&](SceneFilterEffectData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool SceneFilterEffectData::init(const JsonReader& json) {
    readAllFields(json, "id", _id, "layerIndex", _layerIndex, "disabled", _disabled);
    FilterEffect* effect = FilterEffect::create(json["filterEffect"].get());
    if (!effect) return false;
    setFilterEffect(effect);
    return true;
}

} // namespace rimo::data
