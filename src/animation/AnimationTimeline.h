// One area track of an animation direction at run time: the wall, hit, attack or connection rectangle
// in force at the last update, from the track's keys. Keys are in frames of 1/60 s; positions passed to
// update are in 1/300 s (five per frame).
#pragma once

#include <cstdint>

#include "data/Record.h"
#include "data/project/TimelineInfoData.h"
#include "geometry/Vertex4.h"
#include "math/Geometry.h"

namespace rimo {

class AnimationTimeline : public cocos2d::Ref {
public:
    static AnimationTimeline* create(data::TimelineInfoData* timelineInfo);

    virtual bool init(data::TimelineInfoData* timelineInfo);

    RIMO_PROPERTY(data::TimelineInfoData*, timelineInfoData, TimelineInfoData)
    // The area at the last update, in the frame's pixel space (y down); zero when no area applies.
    RIMO_PROPERTY(cocos2d::Rect, rect, Rect)
    // The key in force asks for things tied to this area to be drawn behind the object.
    RIMO_PROPERTY(bool, backSide, BackSide)

public:
    // Recomputes rect and backSide for position300.
    void update(int position300);
    // The last key whose frame is at most frame; null before the first key or without keys.
    data::TimelineInfoAreaData* getTimelineAreaData(int frame) const;
    // The index of the key in the track, -1 when it isn't there.
    int getTimelineAreaDataNo(data::TimelineInfoAreaData* area) const;
    // The curve value at frame between key keyIndex and the next, through up to four keys spaced evenly.
    float getSplineInterpolate(int frame, int keyIndex, const char* name) const;
    // "x", "y", "width" or "height" of the key; 0 for any other name.
    static float getFrameKeyframeValue(const data::TimelineInfoAreaData* area, const char* name);

    // The area's last conversion into layer space by the player (PlayerAreas.cpp), with everything it was
    // worked out from: the same inputs give the same quad.
    struct LayerQuad {
        std::uint64_t matrices = 0; // the player's area matrices' generation; 0: none yet
        int kind = -1;
        cocos2d::Rect rect;
        int bits = 0;
        int amount = 0;
        cocos2d::Vec2 originOffset;
        float height = 0.0f;
        Vertex4 quad;
    };
    LayerQuad& getLayerQuad() { return _layerQuad; }

private:
    LayerQuad _layerQuad;
};

} // namespace rimo
