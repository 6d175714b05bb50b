// A filter effect that a scene puts on one of its layers when it starts.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/FilterEffect.h"

namespace rimo::data {

class SceneFilterEffectData : public cocos2d::Ref {
public:
    // Null when the filter effect can't be made.
    static SceneFilterEffectData* create(const JsonValue& json);

    RIMO_PROPERTY(int, id, Id)
    // The layer id minus 1.
    RIMO_PROPERTY(int, layerIndex, LayerIndex)
    RIMO_PROPERTY(bool, disabled, Disabled)
    RIMO_PROPERTY(FilterEffect*, filterEffect, FilterEffect)

protected:
    SceneFilterEffectData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
