// An animation of the project: a motion animation (motions with direction variants of frames and area
// timelines), an effect animation (one run of frames, held as one motion with one direction so that both
// kinds play alike) or a particle animation (emitter settings). Animations form a folder tree.
#pragma once

#include "base/Dictionary.h"
#include "data/FolderTree.h"
#include "data/project/AnimeParticleData.h"
#include "data/project/FrameData.h"
#include "data/project/MotionData.h"
#include "data/project/ResourceInfoData.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo::data {

class AnimationData : public FolderTreeRecord<AnimationData> {
public:
    // Any other type holds no lists.
    enum class EnumAnimType : int { Motion = 0, Effect = 1, Particle = 2 };
    // Where the image's origin is: top-left corner, centre, middle of the bottom edge, or (originX, originY)
    // from the top-left corner, y downwards.
    enum class EnumOriginType : int { TopLeft = 0, Center = 1, BottomCenter = 2, Custom = 3 };

    static AnimationData* create(const JsonValue& json);

    RIMO_PROPERTY(EnumAnimType, type, Type)
    RIMO_PROPERTY(EnumOriginType, originType, OriginType)
    RIMO_PROPERTY(int, originX, OriginX)
    RIMO_PROPERTY(int, originY, OriginY)
    // An effect's length in 1/300 s, and its looping.
    RIMO_PROPERTY(int, frameCount300, FrameCount300)
    RIMO_PROPERTY(bool, infiniteLoop, InfiniteLoop)
    RIMO_PROPERTY(int, loopCount, LoopCount)
    RIMO_PROPERTY(bool, reversePlay, ReversePlay)
    // ResourceInfoData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, resourceInfoList, ResourceInfoList)
    // MotionData by id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, motionList, MotionList)
    // FrameData by id (effect animations).
    RIMO_PROPERTY(cocos2d::__Dictionary*, frameList, FrameList)
    // AnimeParticleData by id (particle animations).
    RIMO_PROPERTY(cocos2d::__Dictionary*, particleList, ParticleList)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    RIMO_TEXT_CHARS(memo, Memo)

public:
    // For id below 0 the first image; otherwise the one with this id; null when there is none.
    ResourceInfoData* getResourceInfoData(int id) const;
    MotionData* getMotionData(int id) const;
    DirectionData* getDirectionData(int motionId, int directionId) const;
    // The offset at which the players place an image of this size, by originType.
    cocos2d::Vec2 calcOriginPosition(const cocos2d::Size& size) const;

protected:
    AnimationData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
