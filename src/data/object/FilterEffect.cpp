/*
 * Reads a filter effect from a project-file value or a script object, each wrapped as a
 * PropertySource so that both end in read(). The last argument of a field call is the value for a
 * member the script leaves out; a project file gets 0 there. A script object with only effectType
 * set to sepia thus has strength 100, the same project value 0.
 */
#include "data/object/FilterEffect.h"

#include "data/object/PropertySource.h"

namespace rimo::data {

FilterEffect* FilterEffect::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) FilterEffect(), [&](FilterEffect* r) { return r->init(json); });
}

FilterEffect* FilterEffect::create(void* context, void* object) {
    return create(ScriptPropertySource(cocos2d::ScriptObject::fromOpaque(context, object)));
}

FilterEffect* FilterEffect::create(const PropertySource& source) {
    return finishCreate(new (std::nothrow) FilterEffect(), [&](FilterEffect* r) {
        r->read(source);
        return true;
    });
}

bool FilterEffect::init(const JsonValue& json) {
    read(JsonPropertySource(JsonReader(json)));
    return true;
}

// Reads the fields of every kind whatever effectType says, so a record also holds values its own
// kind doesn't use.
void FilterEffect::read(const PropertySource& in) {
    in.field("effectType", _effectType, kEffectTypeNoise);
    in.field("noise", _noise, 100);
    in.field("mosaic", _mosaic, 100);
    in.field("monochrome", _monochrome, 100);
    in.field("sepia", _sepia, 100);
    in.field("negaPosiReverse", _negaPosiReverse, 100);
    in.field("defocus", _defocus, 100);
    in.field("chromaticAberration", _chromaticAberration, 100);
    in.field("darkness", _darkness, 100);
    in.field("imageId", _imageId, -1);
    in.field("imageTransparency", _imageTransparency, 0);
    // The project file has no placement; the field keeps its start value there.
    if (in.isScript()) in.field("imagePlacement", _imagePlacement, kPlacementTypeDefault);
    in.field("fillA", _fillA, 255);
    in.field("fillR", _fillR, 255);
    in.field("fillG", _fillG, 255);
    in.field("fillB", _fillB, 255);
    in.field("duration300", _duration300, 300);
}

} // namespace rimo::data
