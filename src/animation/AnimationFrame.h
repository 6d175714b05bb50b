// One frame of an animation direction at run time: the cell of the animation's sheet it shows and its span
// on the direction's time line. Times whose names end in 300 are in 1/300 s from the direction's start.
#pragma once

#include <cstdint>

#include "2d/SpriteFrame.h"
#include "data/Record.h"
#include "data/project/FrameData.h"
#include "data/project/ResourceInfoData.h"
#include "math/Geometry.h"

namespace rimo {

class AnimationFrame : public cocos2d::Ref {
public:
    // Never null for a frame data: a resource without a usable image gives a frame without a sprite frame.
    static AnimationFrame* create(data::FrameData* frameData, data::ResourceInfoData* resourceInfo);

    virtual bool init(data::FrameData* frameData, data::ResourceInfoData* resourceInfo);

    RIMO_PROPERTY(data::FrameData*, frameData, FrameData)
    // The cell of the sheet; null without an image.
    RIMO_PROPERTY(cocos2d::SpriteFrame*, spriteFrame, SpriteFrame)
    // The cell in the sheet, pixels from the top-left corner; zero without an image.
    RIMO_PROPERTY(cocos2d::Rect, rect, Rect)
    RIMO_PROPERTY(uint32_t, startFrameCount, StartFrameCount)
    RIMO_PROPERTY(uint32_t, endFrameCount, EndFrameCount)

    // The size of one cell of the resource's image: texture size over the column and row counts (whole
    // pixels). Zero when the resource names no image of the current project or a count is 0.
    static cocos2d::Size getCellSize(const data::ResourceInfoData* resourceInfo);
};

} // namespace rimo
