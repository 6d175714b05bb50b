// One filter effect on an object's picture or on a scene: a picture effect at a strength in percent, an image
// laid over the picture, or a colour fill, coming in over duration300 (1/300 s). The kind chooses which
// fields count. Removal commands name kinds by a bit mask: kind n is bit n.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class PropertySource;

class FilterEffect : public cocos2d::Ref {
public:
    enum EnumEffectType : int {
        kEffectTypeNoise = 0,
        kEffectTypeMosaic,
        kEffectTypeMonochrome,
        kEffectTypeSepia,
        kEffectTypeNegaPosiReverse,
        kEffectTypeDefocus,
        kEffectTypeChromaticAberration,
        kEffectTypeDarkness,
        kEffectTypeImage,
        kEffectTypeFill,
        kEffectTypeMax
    };
    // Kept for the image kind; nothing reads it.
    enum EnumPlacementType : int { kPlacementTypeDefault = 0 };

    // From a project-file value; a missing member reads 0.
    static FilterEffect* create(const JsonValue& json);
    // From a script object (the script context and the address of a rooted object; the object may be null,
    // which gives the script defaults alone).
    static FilterEffect* create(void* context, void* object);
    // From either form.
    static FilterEffect* create(const PropertySource& source);

    FilterEffect() = default;

    RIMO_PROPERTY(EnumEffectType, effectType, EffectType)
    RIMO_PROPERTY(int, noise, Noise)
    RIMO_PROPERTY(int, mosaic, Mosaic)
    RIMO_PROPERTY(int, monochrome, Monochrome)
    RIMO_PROPERTY(int, sepia, Sepia)
    RIMO_PROPERTY(int, negaPosiReverse, NegaPosiReverse)
    RIMO_PROPERTY(int, defocus, Defocus)
    RIMO_PROPERTY(int, chromaticAberration, ChromaticAberration)
    RIMO_PROPERTY(int, darkness, Darkness)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(int, imageTransparency, ImageTransparency)
    RIMO_PROPERTY(EnumPlacementType, imagePlacement, ImagePlacement)
    RIMO_PROPERTY(int, fillA, FillA)
    RIMO_PROPERTY(int, fillR, FillR)
    RIMO_PROPERTY(int, fillG, FillG)
    RIMO_PROPERTY(int, fillB, FillB)
    RIMO_PROPERTY(int, duration300, Duration300)

protected:
    virtual bool init(const JsonValue& json);

private:
    void read(const PropertySource& source);
};

} // namespace rimo::data
