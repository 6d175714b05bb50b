/*
 * Fills one animation frame from its JSON object and hands its numbers out as cocos2d values. The
 * getters compute from the stored properties at each call, so they follow a later change of a
 * property.
 */
#include "data/project/FrameData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

FrameData::FrameData() {
    _id.set(0xFFFFFFFFu);
    _playSeId.set(-1);
    _playVoiceId.set(-1);
}

FrameData* FrameData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) FrameData(),
                        [&](FrameData* r) { return r->init(JsonReader(json)); });
}

bool FrameData::init(const JsonReader& json) {
    // Names and fields alternate, each name just before the field it fills. Two names swapped
    // between fields of one type still compile and fill the wrong fields.
    readAllFields(json, "id", _id, "frameCount300", _frameCount300, "interpType", _interpType, "playSe",
                  _playSe, "playSeId", _playSeId, "playVoice", _playVoice, "playVoiceId", _playVoiceId,
                  "centerOrigin", _centerOrigin, "originX", _originX, "originY", _originY, "offsetX",
                  _offsetX, "offsetY", _offsetY, "centerX", _centerX, "centerY", _centerY, "scalingX",
                  _scalingX, "scalingY", _scalingY, "flipX", _flipX, "flipY", _flipY, "rotation", _rotation,
                  "alpha", _alpha, "r", _r, "g", _g, "b", _b, "imageTileX", _imageTileX, "imageTileY",
                  _imageTileY);
    return true;
}

cocos2d::Color3B FrameData::getColor() const {
    // Alpha has no place in a Color3B and has to be taken from its own property.
    return cocos2d::Color3B(getR(), getG(), getB());
}

cocos2d::Vec2 FrameData::getScale() const {
    // 150 percent becomes 1.5. The flip flags take no part, so a caller applies them separately.
    return cocos2d::Vec2(static_cast<float>(getScalingX() * 0.01), static_cast<float>(getScalingY() * 0.01));
}

cocos2d::Vec2 FrameData::getOffset() const {
    return cocos2d::Vec2(static_cast<float>(getOffsetX()), static_cast<float>(getOffsetY()));
}

cocos2d::Vec2 FrameData::getCenter() const {
    return cocos2d::Vec2(static_cast<float>(getCenterX()), static_cast<float>(getCenterY()));
}

} // namespace rimo::data
