#include "animation/AnimationTimeline.h"

#include <cstring>

#include "geometry/CubicSpline.h"

namespace rimo {

using data::TimelineInfoAreaData;

AnimationTimeline* AnimationTimeline::create(data::TimelineInfoData* timelineInfo) {
    return data::finishCreate(new (std::nothrow) AnimationTimeline(),
                              [&](AnimationTimeline* t) { return t->init(timelineInfo); });
}

bool AnimationTimeline::init(data::TimelineInfoData* timelineInfo) {
    setTimelineInfoData(timelineInfo);
    setRect(cocos2d::Rect::ZERO);
    return true;
}

TimelineInfoAreaData* AnimationTimeline::getTimelineAreaData(int frame) const {
    data::TimelineInfoData* info = getTimelineInfoData();
    cocos2d::__Array* areas = info ? info->getAreaList() : nullptr;
    if (!areas) return nullptr;
    TimelineInfoAreaData* inForce = nullptr;
    for (ssize_t i = 0; i < areas->count(); ++i) {
        auto* area = static_cast<TimelineInfoAreaData*>(areas->getObjectAtIndex(i));
        if (!area || area->getFrame() > frame) break;
        inForce = area;
    }
    return inForce;
}

int AnimationTimeline::getTimelineAreaDataNo(TimelineInfoAreaData* area) const {
    data::TimelineInfoData* info = getTimelineInfoData();
    cocos2d::__Array* areas = info ? info->getAreaList() : nullptr;
    if (!areas || !area) return -1;
    return static_cast<int>(areas->getIndexOfObject(area));
}

float AnimationTimeline::getFrameKeyframeValue(const TimelineInfoAreaData* area, const char* name) {
    if (!area) return 0.0f;
    if (std::strcmp(name, "x") == 0) return static_cast<float>(area->getX());
    if (std::strcmp(name, "y") == 0) return static_cast<float>(area->getY());
    if (std::strcmp(name, "width") == 0) return static_cast<float>(area->getWidth());
    if (std::strcmp(name, "height") == 0) return static_cast<float>(area->getHeight());
    return 0.0f;
}

float AnimationTimeline::getSplineInterpolate(int frame, int keyIndex, const char* name) const {
    data::TimelineInfoData* info = getTimelineInfoData();
    TimelineInfoAreaData* key = info->getAreaData(keyIndex);
    TimelineInfoAreaData* next = info->getAreaData(keyIndex + 1);
    if (!next) return getFrameKeyframeValue(key, name);
    // The neighbours are spaced by this key's span, whatever their own.
    int span = next->getFrame() - key->getFrame();
    CubicSpline spline;
    if (keyIndex > 0) spline.addPoint(0, getFrameKeyframeValue(info->getAreaData(keyIndex - 1), name));
    spline.addPoint(span, getFrameKeyframeValue(key, name));
    spline.addPoint(2 * span, getFrameKeyframeValue(next, name));
    if (TimelineInfoAreaData* after = info->getAreaData(keyIndex + 2))
        spline.addPoint(3 * span, getFrameKeyframeValue(after, name));
    return spline.evaluate(static_cast<float>(span + (frame - key->getFrame())));
}

void AnimationTimeline::update(int position300) {
    setRect(cocos2d::Rect::ZERO);
    setBackSide(false);
    int frame = position300 / 5;
    TimelineInfoAreaData* key = getTimelineAreaData(frame);
    if (!key || !key->getValid()) return;
    int index = getTimelineAreaDataNo(key);
    TimelineInfoAreaData* next = getTimelineInfoData()->getAreaData(index + 1);
    if (!next) next = key;
    switch (key->getInterpType()) {
    case TimelineInfoAreaData::EnumInterpType::None:
        setRect(cocos2d::Rect(static_cast<float>(key->getX()), static_cast<float>(key->getY()),
                              static_cast<float>(key->getWidth()), static_cast<float>(key->getHeight())));
        break;
    case TimelineInfoAreaData::EnumInterpType::Linear: {
        int span = next->getFrame() - key->getFrame();
        if (span == 0) {
            setRect(cocos2d::Rect(static_cast<float>(next->getX()), static_cast<float>(next->getY()),
                                  static_cast<float>(next->getWidth()), static_cast<float>(next->getHeight())));
            break;
        }
        double l = static_cast<float>(span);
        double t = static_cast<float>(frame - key->getFrame());
        auto mix = [&](double a, double b) {
            return static_cast<float>(a == b ? b : (a * (l - t) + b * t) / l);
        };
        setRect(cocos2d::Rect(mix(key->getX(), next->getX()), mix(key->getY(), next->getY()),
                              mix(key->getWidth(), next->getWidth()), mix(key->getHeight(), next->getHeight())));
        break;
    }
    case TimelineInfoAreaData::EnumInterpType::Curve: {
        float height = getSplineInterpolate(frame, index, "height");
        float width = getSplineInterpolate(frame, index, "width");
        float y = getSplineInterpolate(frame, index, "y");
        float x = getSplineInterpolate(frame, index, "x");
        setRect(cocos2d::Rect(x, y, width, height));
        break;
    }
    default:
        break;
    }
    setBackSide(key->getBackside());
}

} // namespace rimo
