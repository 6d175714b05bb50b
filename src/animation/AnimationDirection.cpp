/*
 * Turns the frame and timeline records of a direction into run-time objects, laying the frames end
 * to end on one time line. init does all the building, and the other methods read what it stored.
 * Picking the frame for a position is left to AnimationMotion, which compares it with the spans
 * set here.
 */
#include "animation/AnimationDirection.h"

#include <algorithm>
#include <cstdint>

namespace rimo {

AnimationDirection* AnimationDirection::create(data::DirectionData* directionData,
                                               data::ResourceInfoData* resourceInfo) {
    return data::finishCreate(new (std::nothrow) AnimationDirection(),
                              [&](AnimationDirection* d) { return d->init(directionData, resourceInfo); });
}

bool AnimationDirection::init(data::DirectionData* directionData, data::ResourceInfoData* resourceInfo) {
    if (!directionData) return false;
    cocos2d::__Array* frames = cocos2d::__Array::create();
    uint32_t sum = 0;
    if (cocos2d::__Dictionary* frameList = directionData->getFrameList()) {
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(frameList, element) {
            auto* frameData = static_cast<data::FrameData*>(element->getObject());
            AnimationFrame* frame = AnimationFrame::create(frameData, resourceInfo);
            if (!frame) return false;
            // Each frame starts where the one before it ended, in the order the dictionary is
            // walked. Lengths of 30, -4 and 20 give the spans 0 to 30, 30 to 30 and 30 to 50.
            frame->setStartFrameCount(sum);
            // A negative length counts as none, so spans never run backwards; the whole direction stops
            // at INT32_MAX, so positions fit an int.
            int length = frameData->getFrameCount300();
            // sum never passes INT32_MAX, so the unsigned subtraction can't wrap.
            sum += std::min<uint32_t>(static_cast<uint32_t>(length > 0 ? length : 0), INT32_MAX - sum);
            frame->setEndFrameCount(sum);
            frames->addObject(frame);
        }
    }
    setAnimationFrameList(frames);
    setDirectionData(directionData);
    setMaxFrameCount300(sum);
    // Five units make one frame and a rest is dropped: 52 units give 10.
    setMaxFrame(sum / 5);
    cocos2d::__Dictionary* timelines = cocos2d::__Dictionary::create();
    if (cocos2d::__Dictionary* timelineInfoList = directionData->getTimelineInfoList()) {
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(timelineInfoList, element) {
            auto* info = static_cast<data::TimelineInfoData*>(element->getObject());
            // Keyed by the record's own id, not by its key in the source list; a later record with
            // the same id replaces the earlier.
            timelines->setObject(AnimationTimeline::create(info), static_cast<intptr_t>(info->getId()));
        }
    }
    setAnimationTimelineList(timelines);
    return true;
}

const char* AnimationDirection::getName() const {
    data::DirectionData* direction = getDirectionData();
    return direction ? direction->getName() : "";
}

AnimationFrame* AnimationDirection::getAnimationFrame(int index) const {
    cocos2d::__Array* frames = getAnimationFrameList();
    // AnimationMotion asks for the frame after the last one and relies on getting null there.
    if (!frames || index < 0 || index >= frames->count()) return nullptr;
    return static_cast<AnimationFrame*>(frames->getObjectAtIndex(index));
}

int AnimationDirection::getAnimationFrameCount() const {
    cocos2d::__Array* frames = getAnimationFrameList();
    return frames ? static_cast<int>(frames->count()) : 0;
}

AnimationTimeline* AnimationDirection::getAnimationTimeline(int id) const {
    cocos2d::__Dictionary* timelines = getAnimationTimelineList();
    return timelines ? static_cast<AnimationTimeline*>(timelines->objectForKey(static_cast<intptr_t>(id))) : nullptr;
}

// AnimationMotion calls this before it advances, so the tracks get the same position as the
// display values.
void AnimationDirection::update(int position300) {
    cocos2d::__Dictionary* timelines = getAnimationTimelineList();
    if (!timelines) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(timelines, element) {
        static_cast<AnimationTimeline*>(element->getObject())->update(position300);
    }
}

} // namespace rimo
