// One direction variant of a motion: the frames it plays, the keyed areas of its timelines, and which
// directions it serves.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/FrameData.h"
#include "data/project/TimelineInfoData.h"

namespace rimo::data {

class AnimationData;

class DirectionData : public cocos2d::Ref {
public:
    static DirectionData* create(const JsonValue& json);
    // The single direction of an effect animation: id 1, the animation's frames and first image.
    static DirectionData* create(AnimationData* animation);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // Direction n (numeric keypad layout) sets bit n.
    RIMO_PROPERTY(int, directionBit, DirectionBit)
    // Serves every direction, turned toward the one shown.
    RIMO_PROPERTY(bool, autoGeneration, AutoGeneration)
    RIMO_PROPERTY(bool, yFlip, YFlip)
    // The id of the image in the animation's resource list.
    RIMO_PROPERTY(int, resourceInfoId, ResourceInfoId)
    // The animation inside an externally made animation resource.
    RIMO_PROPERTY(cocos2d::__String*, animationName, AnimationName)
    // TimelineInfoData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, timelineInfoList, TimelineInfoList)
    // FrameData by id, in play order.
    RIMO_PROPERTY(cocos2d::__Dictionary*, frameList, FrameList)
    RIMO_PROPERTY(int, imageWidth, ImageWidth)
    RIMO_PROPERTY(int, imageHeight, ImageHeight)
    RIMO_TEXT_CHARS(name, Name)
    RIMO_TEXT_CHARS(animationName, AnimationName)

public:
    TimelineInfoData* getTimelineInfoData(int id) const;

protected:
    DirectionData() = default;
    virtual bool init(const JsonReader& json);
    virtual bool init(AnimationData* animation);
};

} // namespace rimo::data
