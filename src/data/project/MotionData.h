// A motion of an animation (walk, jump, ...): how long and how often it plays, and its direction variants.
#pragma once

#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/project/DirectionData.h"

namespace rimo::data {

class AnimationData;

class MotionData : public cocos2d::Ref {
public:
    static MotionData* create(const JsonValue& json);
    // The single motion of an effect animation: id 1, with the animation's length and looping.
    static MotionData* create(AnimationData* animation);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    // The length the authoring tool shows, in 1/300 s.
    RIMO_PROPERTY(int, dispFrameCount300, DispFrameCount300)
    RIMO_PROPERTY(unsigned int, loopCount, LoopCount)
    RIMO_PROPERTY(bool, infiniteLoop, InfiniteLoop)
    RIMO_PROPERTY(bool, reversePlay, ReversePlay)
    // DirectionData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, directionList, DirectionList)
    RIMO_TEXT_CHARS(name, Name)

public:
    DirectionData* getDirectionData(int id) const;
    // The variant to show for an object moving in directionBit (0 none) while currentDirectionBit (0 none)
    // is shown: an exact match, else a generated variant, else a neighbour of the direction (unless the one
    // shown is already a neighbour), else the one shown, else the first variant that is not generated.
    DirectionData* getDirectionDataByDirectionBit(int directionBit, int currentDirectionBit) const;

protected:
    MotionData() = default;
    virtual bool init(const JsonReader& json);
    virtual bool init(AnimationData* animation);
};

} // namespace rimo::data
