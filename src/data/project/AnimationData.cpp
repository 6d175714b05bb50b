/*
 * Reads an animation from the project file and answers lookups into its motions, directions and
 * images. The type decides which lists are filled; an effect puts its single image and a motion
 * built from itself into dictionaries, so the same getters serve it as a motion animation. Lookups
 * give null when a step finds nothing, and calcOriginPosition turns the origin setting into a
 * placement offset.
 */
#include "data/project/AnimationData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

AnimationData* AnimationData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) AnimationData(),
                        [&](AnimationData* r) { return r->init(JsonReader(json)); });
}

bool AnimationData::init(const JsonReader& json) {
    // True ends the reading here with success: type, lists and memo keep their start values, so
    // the getters below must cope with lists that were never set.
    if (readTreeFields(json)) return true;

    readField(json, "type", _type);
    switch (getType()) {
    case EnumAnimType::Motion:
        readOptional(json, "originType", _originType);
        readOptional(json, "originX", _originX);
        readOptional(json, "originY", _originY);
        setResourceInfoList(readRecordList<ResourceInfoData>(json["resourceInfoList"], "resourceInfoList"));
        setMotionList(readRecordList<MotionData>(json["motionList"], "motionList"));
        break;
    case EnumAnimType::Effect: {
        readOptional(json, "originType", _originType);
        readOptional(json, "originX", _originX);
        readOptional(json, "originY", _originY);
        readOptional(json, "frameCount300", _frameCount300);
        readOptional(json, "infiniteLoop", _infiniteLoop);
        readOptional(json, "loopCount", _loopCount);
        readOptional(json, "reversePlay", _reversePlay);
        setFrameList(readRecordList<FrameData>(json["frameList"], "frameList"));
        auto* resources = cocos2d::__Dictionary::create();
        ResourceInfoData* resource = ResourceInfoData::create(json["resourceInfo"].get());
        if (resource) resources->setObject(resource, static_cast<intptr_t>(resource->getId()));
        setResourceInfoList(resources);
        auto* motions = cocos2d::__Dictionary::create();
        // The motion is made from this record, so keep this after the origin, loop and frame
        // fields: it can see only what has been set by now.
        MotionData* motion = MotionData::create(this);
        if (motion) motions->setObject(motion, static_cast<intptr_t>(motion->getId()));
        setMotionList(motions);
        break;
    }
    case EnumAnimType::Particle:
        setParticleList(readRecordList<AnimeParticleData>(json["particleList"], "particleList"));
        break;
    default:
        logLine("animation %u (%s): type %d is none of motion, effect or particle; it holds nothing", getId(),
                getName(), static_cast<int>(getType()));
        break;
    }
    readField(json, "memo", _memo);
    return true;
}

ResourceInfoData* AnimationData::getResourceInfoData(int id) const {
    cocos2d::__Dictionary* list = getResourceInfoList();
    if (!list) return nullptr;
    if (id < 0) {
        cocos2d::DictElement* element = nullptr;
        // The loop returns on its first pass; it serves only to fetch one entry without knowing
        // its key.
        CCDICT_FOREACH(list, element) {
            return static_cast<ResourceInfoData*>(element->getObject());
        }
        return nullptr;
    }
    return recordForKey<ResourceInfoData>(list, id);
}

MotionData* AnimationData::getMotionData(int id) const {
    if (getFolder()) return nullptr;
    // The id is widened as unsigned, so -1 searches for key 4294967295 where intptr_t has 64 bits;
    // a negative id does not mean the first entry here.
    return recordForKey<MotionData>(getMotionList(), static_cast<intptr_t>(static_cast<unsigned int>(id)));
}

DirectionData* AnimationData::getDirectionData(int motionId, int directionId) const {
    MotionData* motion = getMotionData(motionId);
    return motion ? motion->getDirectionData(directionId) : nullptr;
}

// An image of 100 by 40 gives (-50, 20) for Center and (-50, 40) for BottomCenter; Custom with
// origin (10, 5) gives (-10, 5). TopLeft and unknown types give no offset.
cocos2d::Vec2 AnimationData::calcOriginPosition(const cocos2d::Size& size) const {
    switch (getOriginType()) {
    case EnumOriginType::Center:
        return cocos2d::Vec2(-size.width * 0.5f, size.height * 0.5f);
    case EnumOriginType::BottomCenter:
        return cocos2d::Vec2(-size.width * 0.5f, size.height);
    case EnumOriginType::Custom:
        return cocos2d::Vec2(static_cast<float>(-getOriginX()), static_cast<float>(getOriginY()));
    default:
        return cocos2d::Vec2(0.0f, 0.0f);
    }
}

} // namespace rimo::data
