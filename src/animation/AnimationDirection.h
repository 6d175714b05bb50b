// One direction variant of a motion at run time: its frames in playing order with their spans, and its
// area tracks by id. Built once with its motion; lengths are in 1/300 s (maxFrameCount300) and in frames
// of 1/60 s (maxFrame). A direction lasts at most INT32_MAX units: frames past that are of no length.
#pragma once

#include <cstdint>

#include "animation/AnimationFrame.h"
#include "animation/AnimationTimeline.h"
#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/project/DirectionData.h"

namespace rimo {

class AnimationDirection : public cocos2d::Ref {
public:
    static AnimationDirection* create(data::DirectionData* directionData, data::ResourceInfoData* resourceInfo);

    virtual bool init(data::DirectionData* directionData, data::ResourceInfoData* resourceInfo);

    // AnimationFrame in playing order.
    RIMO_PROPERTY(cocos2d::__Array*, animationFrameList, AnimationFrameList)
    RIMO_PROPERTY(data::DirectionData*, directionData, DirectionData)
    RIMO_PROPERTY(uint32_t, maxFrameCount300, MaxFrameCount300)
    RIMO_PROPERTY(uint32_t, maxFrame, MaxFrame)
    // AnimationTimeline by timeline id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, animationTimelineList, AnimationTimelineList)

public:
    const char* getName() const;
    // The frame at index; null outside the list.
    AnimationFrame* getAnimationFrame(int index) const;
    int getAnimationFrameCount() const;
    AnimationTimeline* getAnimationTimeline(int id) const;
    // Moves every area track to position300.
    void update(int position300);
};

} // namespace rimo
