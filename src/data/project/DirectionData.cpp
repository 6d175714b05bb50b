/*
 * Builds a direction variant either from its JSON or, for an effect animation, from the animation
 * itself. Both ways fill the same id-keyed dictionaries, so later lookups need not know which was
 * used.
 */
#include "data/project/DirectionData.h"

#include "data/project/AnimationData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

DirectionData* DirectionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) DirectionData(),
                        [&](DirectionData* r) { return r->init(JsonReader(json)); });
}

DirectionData* DirectionData::create(AnimationData* animation) {
    return finishCreate(new (std::nothrow) DirectionData(),
                        [&](DirectionData* r) { return r->init(animation); });
}

bool DirectionData::init(const JsonReader& json) {
    readAllFields(json, "id", _id, "name", _name, "directionBit", _directionBit, "autoGeneration",
                  _autoGeneration, "yFlip", _yFlip, "resourceInfoId", _resourceInfoId, "animationName",
                  _animationName);
    setTimelineInfoList(readRecordList<TimelineInfoData>(json["timelineInfoList"], "timelineInfoList"));
    setFrameList(readRecordList<FrameData>(json["frameList"], "frameList"));
    readAllFields(json, "imageWidth", _imageWidth, "imageHeight", _imageHeight);
    return true;
}

// Fails on a null animation. Names, direction bits and image size are not set on this route.
bool DirectionData::init(AnimationData* animation) {
    if (!animation) return false;
    setId(1);
    // The animation's own frame records, in their order.
    auto* frames = cocos2d::__Dictionary::create();
    if (cocos2d::__Dictionary* source = animation->getFrameList()) {
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(source, element) {
            // The records are shared, not cloned, so a change to a frame shows in the animation
            // too; the new dictionary only keeps its own set of keys.
            frames->setObject(element->getObject(), element->getIntKey());
        }
    }
    setFrameList(frames);
    setTimelineInfoList(cocos2d::__Dictionary::create());
    // An animation without images leaves resourceInfoId untouched and still succeeds.
    if (ResourceInfoData* first = animation->getResourceInfoData(-1)) {
        setResourceInfoId(static_cast<int>(first->getId()));
    }
    return true;
}

TimelineInfoData* DirectionData::getTimelineInfoData(int id) const {
    // Going through unsigned int keeps the key non-negative where intptr_t has 64 bits: id -1
    // looks up 4294967295.
    return recordForKey<TimelineInfoData>(getTimelineInfoList(),
                                          static_cast<intptr_t>(static_cast<unsigned int>(id)));
}

} // namespace rimo::data
