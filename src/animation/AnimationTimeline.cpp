/*
 * Turns a track of area keys into the one rectangle that applies at a given play position. An
 * update clears the old result, looks up the key in force and its successor, then holds the key's
 * values, mixes the two in a straight line or runs a curve through the neighbouring keys. The
 * outcome stays in the rect and back-side properties until the next update. Each result depends on
 * the position and the keys alone, so positions may come in any order, but the keys must be sorted
 * by frame.
 */
#include "animation/AnimationTimeline.h"

#include <cstdint>
#include <cstring>

#include "geometry/CubicSpline.h"

namespace rimo {

using data::TimelineInfoAreaData;

namespace {

// The largest span between keys the curve takes: three spans must fit the spline's int axis.
constexpr int64_t kMaxSpan = INT32_MAX / 4;

} // namespace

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
        // The search ends at the first later key, which is why the order of keys matters. With
        // keys at 0, 10 and 20, frame 15 gives the key at 10; of two keys on one frame the later
        // in the list wins.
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

// Uses the track data unchecked, so it must be set; update has already found a key by then.
float AnimationTimeline::getSplineInterpolate(int frame, int keyIndex, const char* name) const {
    data::TimelineInfoData* info = getTimelineInfoData();
    TimelineInfoAreaData* key = info->getAreaData(keyIndex);
    TimelineInfoAreaData* next = info->getAreaData(keyIndex + 1);
    // The neighbours are spaced by this key's span, whatever their own. Keys out of order, or too far apart
    // for the curve's whole-number axis, hold the key's value.
    int64_t span = next ? int64_t(next->getFrame()) - key->getFrame() : 0;
    // The last key has no successor, so its span is 0 and its value holds.
    if (span <= 0 || span > kMaxSpan) return getFrameKeyframeValue(key, name);
    int step = static_cast<int>(span);
    CubicSpline spline;
    // Without a previous key the point at 0 is left out, but the others keep their places, so the
    // position evaluated below needs no correction.
    if (keyIndex > 0) spline.addPoint(0, getFrameKeyframeValue(info->getAreaData(keyIndex - 1), name));
    spline.addPoint(step, getFrameKeyframeValue(key, name));
    spline.addPoint(2 * step, getFrameKeyframeValue(next, name));
    if (TimelineInfoAreaData* after = info->getAreaData(keyIndex + 2))
        spline.addPoint(3 * step, getFrameKeyframeValue(after, name));
    // The key sits at one span on the axis, hence the shift. For keys at frames 10 and 16, frame
    // 12 is evaluated at 6 + 2 = 8, between the points at 6 and 12.
    return spline.evaluate(static_cast<float>(span + (int64_t(frame) - key->getFrame())));
}

void AnimationTimeline::update(int position300) {
    // Cleared first, so that the early return below leaves no area from an earlier position.
    setRect(cocos2d::Rect::ZERO);
    setBackSide(false);
    // Whole frames only: positions 10 to 14 all give frame 2, so the area moves in steps of 1/60
    // s.
    int frame = position300 / 5;
    TimelineInfoAreaData* key = getTimelineAreaData(frame);
    // A key that isn't valid switches the area off until the next key takes over.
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
        int64_t span = int64_t(next->getFrame()) - key->getFrame();
        // Past the last key next is key itself; the mix below would divide by zero.
        if (span == 0) {
            setRect(cocos2d::Rect(static_cast<float>(next->getX()), static_cast<float>(next->getY()),
                                  static_cast<float>(next->getWidth()), static_cast<float>(next->getHeight())));
            break;
        }
        double l = static_cast<float>(span);
        double t = static_cast<float>(int64_t(frame) - key->getFrame());
        // From 10 to 20 over a span of 8, two frames in: (10 * 6 + 20 * 2) / 8 = 12.5. Equal ends
        // skip the arithmetic, so a resting value picks up no rounding.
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
    // Taken from the key in force without any mixing, whatever its interpolation type.
    setBackSide(key->getBackside());
}

} // namespace rimo
