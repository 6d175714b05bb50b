#include "animation/AnimationMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Director.h"
#include "geometry/CubicSpline.h"
#include "sound/AudioManager.h"

namespace rimo {

namespace {

using data::FrameData;

class ManagerSoundSink : public AnimationSoundSink {
public:
    void playSe(int id) override { AudioManager::getInstance()->playSe(id); }
    void playVoice(int id) override { AudioManager::getInstance()->playVoice(id); }
};

ManagerSoundSink s_managerSoundSink;
AnimationSoundSink* s_soundSink = &s_managerSoundSink;

// A seek steps at most this many engine frames (more than a day of play)...
constexpr int kMaxSeekSteps = 60 * 60 * 60 * 24;
// ... and counts no more frames than this (what an endless motion jumps over is not stepped).
constexpr double kMaxSeekFrames = 4.0e18;

// The scale percentages are taken to factors with the single-precision 0.01.
constexpr double kPercent = 0.01f;

// The low 8 bits of the value truncated; 0 for a value no int holds.
uint8_t lowByte(float value) {
    if (!(value > -2147483520.0f && value < 2147483520.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int>(value) & 0xff);
}

// The most steps an endless loop's position is walked through by a seek before it gives up finding a repeat.
constexpr int64_t kMaxLoopWalk = 60 * 60 * 60 * 24;

struct LoopWrap {
    int64_t steps = 0; // the steps up to and with the wrap
    float time = 0.0f; // the position the wrap left
};

// The position of an endless loop of the length stepped by dt from time, after the last of the first
// `within` steps that took it back (a wrap, after which the frame is searched from the first: what follows
// depends on the position alone), taken as the steps take it: the sum in floats, and at a pass's end the
// double remainder by the length. Every pass leaves a remainder rounded its own way, so no product of steps
// finds it; but once a position left by a wrap comes again (found by keeping one and comparing the later
// ones with it, the kept one moved on at every power of two), the passes repeat, and as many whole rounds of
// them as fit are jumped over. False when no step within them takes the loop back, or the walk finds no
// repeat within kMaxLoopWalk steps.
bool lastLoopWrap(float time, float dt, float length, int64_t within, LoopWrap* last) {
    float kept = 0.0f;   // the position compared with
    int64_t keptAt = -1; // the steps up to its wrap; -1 before the first wrap
    int64_t power = 1, distance = 0;
    bool repeatFound = false;
    bool wrapped = false;
    int64_t walked = 0;
    for (int64_t step = 1; step <= within; ++step) {
        if (!repeatFound && ++walked > kMaxLoopWalk) return false;
        const float before = time;
        time += dt;
        if (time > length) time = static_cast<float>(std::fmod(static_cast<double>(time), static_cast<double>(length)));
        // A step that went on within the pass (also one longer than the loop that left it further on): its
        // frame depends on the frame before.
        if (time > before) continue;
        wrapped = true;
        last->steps = step;
        last->time = time;
        if (repeatFound) continue;
        if (keptAt >= 0 && time == kept) {
            const int64_t period = step - keptAt;
            step += (within - step) / period * period;
            last->steps = step;
            repeatFound = true;
            continue;
        }
        if (keptAt < 0 || distance == power) {
            kept = time;
            keptAt = step;
            power *= 2;
            distance = 0;
        }
        ++distance;
    }
    return wrapped;
}

// The largest span between frames the curve takes: three spans must fit the spline's int axis.
constexpr int64_t kMaxSpan = INT32_MAX / 4;

// A frame of no length shows its own value.
uint8_t byteRule(float from, float to, float duration, float spent) {
    if (from == to) return lowByte(to);
    if (duration <= 0.0f) return lowByte(from);
    return lowByte((from * (duration - spent) + to * spent) / duration);
}

float realRule(double from, double to, float duration, float spent) {
    if (from == to) return static_cast<float>(to);
    if (duration <= 0.0f) return static_cast<float>(from);
    double rest = static_cast<float>(duration - spent);
    return static_cast<float>((from * rest + to * static_cast<double>(spent)) / static_cast<double>(duration));
}

} // namespace

AnimationMotion* AnimationMotion::create(data::MotionData* motionData, data::ResourceInfoData* resourceInfo) {
    return data::finishCreate(new (std::nothrow) AnimationMotion(),
                              [&](AnimationMotion* m) { return m->init(motionData, resourceInfo); });
}

void AnimationMotion::setSoundSink(AnimationSoundSink* sink) {
    s_soundSink = sink ? sink : &s_managerSoundSink;
}

bool AnimationMotion::init(data::MotionData* motionData, data::ResourceInfoData* resourceInfo) {
    if (!motionData) return false;
    cocos2d::__Dictionary* directions = cocos2d::__Dictionary::create();
    if (cocos2d::__Dictionary* list = motionData->getDirectionList()) {
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(list, element) {
            auto* directionData = static_cast<data::DirectionData*>(element->getObject());
            AnimationDirection* direction = AnimationDirection::create(directionData, resourceInfo);
            if (!direction) return false;
            directions->setObject(direction, element->getIntKey());
        }
    }
    setAnimationDirectionList(directions);
    setMotionData(motionData);
    return true;
}

AnimationDirection* AnimationMotion::getAnimationDirection(int id) const {
    cocos2d::__Dictionary* list = getAnimationDirectionList();
    return list ? static_cast<AnimationDirection*>(list->objectForKey(static_cast<intptr_t>(id))) : nullptr;
}

AnimationDirection* AnimationMotion::getAnimationDirection(const char* name) const {
    cocos2d::__Dictionary* list = getAnimationDirectionList();
    if (!list || !name) return nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* direction = static_cast<AnimationDirection*>(element->getObject());
        if (std::strcmp(direction->getName(), name) == 0) return direction;
    }
    return nullptr;
}

int AnimationMotion::getAnimationDirectionCount() const {
    cocos2d::__Dictionary* list = getAnimationDirectionList();
    return list ? static_cast<int>(list->count()) : 0;
}

const char* AnimationMotion::getName() const {
    data::MotionData* motion = getMotionData();
    return motion ? motion->getName() : "";
}

bool AnimationMotion::isAnimationFinished() const {
    AnimationDirection* direction = getCurrentDirection();
    return direction && _elapsed300 >= static_cast<float>(direction->getMaxFrameCount300());
}

// ---------------------------------------------------------------- playing

void AnimationMotion::start(int directionId) {
    setCurrentDirection(getAnimationDirection(directionId));
    if (!_keepPosition) {
        _time = 0.0f;
        _loopCount = 0;
        setFrameDataNo(0);
        _frameChanged = true;
        _backward = false;
        _allAnimationFinished = false;
        _reachedLastFrame = false;
        _elapsed300 = 0.0f;
    }
    _keepPosition = false;
}

void AnimationMotion::play(int directionId) {
    start(directionId);
    update(0.0f);
}

void AnimationMotion::play(int directionId, float seekSeconds) {
    start(directionId);
    _lastSeekSteps = 0;
    const float interval = cocos2d::Director::getInstance()->getAnimationInterval();
    if (getCurrentDirection() && interval > 0.0f && seekSeconds > 0.0f)
        seekFrames(seekFrameCount(seekSeconds, interval), interval);
    update(0.0f);
}

int64_t AnimationMotion::seekFrameCount(float seconds, float interval) {
    // The seconds run down by a float subtraction of the interval per step, and a step is taken while any
    // are left: the rounding of those subtractions decides whether a last sliver takes a step of its own
    // (2 s of 1/60 s take 121). Nothing is stepped here, so even the longest run down is cheap.
    int64_t frames = 0;
    float left = seconds;
    while (left > 0.0f) {
        const float next = left - interval;
        // Seconds so many that the interval no longer takes anything off: the rest is counted by division.
        if (next == left) {
            const double rest = std::ceil(static_cast<double>(left) / static_cast<double>(interval));
            return frames + static_cast<int64_t>(std::min(rest, kMaxSeekFrames));
        }
        left = next;
        ++frames;
    }
    return frames;
}

void AnimationMotion::seekFrames(int64_t frames, float dt) {
    AnimationDirection* direction = getCurrentDirection();
    data::MotionData* motion = getMotionData();
    const bool endless = motion && motion->getInfiniteLoop() && _fixedFrameNo < 0;
    int64_t done = 0;
    auto step = [&] {
        skipOneFrame(dt);
        ++done;
        ++_lastSeekSteps;
    };
    // Frames passed over without a step still count as played.
    auto countPlayed = [&](int64_t passed) {
        const double played300 = static_cast<double>(passed) * static_cast<double>(dt) * 300.0;
        _elapsed300 = static_cast<float>(static_cast<double>(_elapsed300) + played300);
    };
    if (endless && !motion->getReversePlay() && frames > 1) {
        const float length = static_cast<float>(direction->getMaxFrameCount300()) / 300.0f;
        LoopWrap last;
        bool placed = false;
        if (length > 0.0f && lastLoopWrap(_time, dt, length, frames - 1, &last)) {
            // Where the steps leave the loop right after its last wrap before the end: the frame is searched
            // from the first, as the wrap does; the steps after it are stepped.
            const double position = static_cast<double>(last.time) * 300.0;
            for (int i = 0; i < direction->getAnimationFrameCount() && !placed; ++i) {
                if (direction->getAnimationFrame(i)->getEndFrameCount() <= position) continue;
                _time = last.time;
                setFrameDataNo(static_cast<uint32_t>(i));
                countPlayed(last.steps);
                done = last.steps;
                placed = true;
            }
        }
        const int64_t kept = length > 0.0f ? static_cast<int64_t>(std::ceil(length / dt)) + 2 : 0;
        if (!placed && length > 0.0f && frames > kept) {
            // So many passes that no repeat of them was found (or none that went back): the position is
            // the played time modulo the length (the length as the step takes it), which drifts by the
            // rounding of the passes jumped over. All but the last pass and a step or two are jumped over
            // (the frame is searched from the first again), the rest is stepped.
            const int64_t jumped = frames - kept;
            const double to = static_cast<double>(_time) + static_cast<double>(jumped) * static_cast<double>(dt);
            _time = static_cast<float>(std::fmod(to, static_cast<double>(length)));
            setFrameDataNo(0);
            countPlayed(jumped);
            done = jumped;
        }
    }
    // A back-and-forth motion turns at its end without the rest of the step, and comes back from below 0
    // with it: the length of its passes is not the length of the motion twice, and varies with where the
    // first pass began. But the state it turns in at the end is the same at every turn, so once two turns
    // leave the motion in the same state, everything after repeats: the states in between are kept and
    // the one the seek ends in is looked up.
    const bool findsRepeat = endless && motion->getReversePlay();
    struct State {
        float time;
        uint32_t frame;
        bool backward;
        bool frameChanged;
        bool operator==(const State& o) const {
            return time == o.time && frame == o.frame && backward == o.backward && frameChanged == o.frameChanged;
        }
    };
    auto state = [this] { return State{_time, getFrameDataNo(), _backward, _frameChanged}; };
    std::vector<State> trail;  // the state after every step from the first turn on
    std::vector<size_t> turns; // where in the trail each turn is
    constexpr size_t kMaxTrail = 1 << 14;
    constexpr size_t kMaxTurns = 8;
    while (done < frames) {
        // A finished motion no longer moves: the rest of the seek only counts as played.
        if (_allAnimationFinished) break;
        // A direction without its frame doesn't move at all.
        if (!direction->getAnimationFrame(static_cast<int>(getFrameDataNo()))) return;
        if (_lastSeekSteps >= kMaxSeekSteps) return;
        const bool wasBackward = _backward;
        const State before = state();
        const uint32_t loops = _loopCount;
        step();
        // A step that changed nothing is followed by more of the same (a motion of no length, a frozen
        // frame): the rest of the seek only counts as played.
        if (state() == before && _loopCount == loops && !_allAnimationFinished) break;
        if (!findsRepeat) continue;
        const bool turned = _backward && !wasBackward;
        if (trail.empty() && !turned) continue;
        trail.push_back(state());
        if (turned) {
            for (size_t at : turns) {
                if (!(trail[at] == trail.back())) continue;
                const size_t period = trail.size() - 1 - at;
                const int64_t left = frames - done;
                const State& end = trail[at + static_cast<size_t>(left % static_cast<int64_t>(period))];
                _time = end.time;
                setFrameDataNo(end.frame);
                _backward = end.backward;
                _frameChanged = end.frameChanged;
                countPlayed(left);
                return;
            }
            turns.push_back(trail.size() - 1);
        }
        if (turns.size() > kMaxTurns || trail.size() > kMaxTrail) {
            trail = std::vector<State>();
            turns.clear();
            // Stepped to the end from here.
            while (done < frames && _lastSeekSteps < kMaxSeekSteps) step();
            return;
        }
    }
    countPlayed(frames - done);
}

void AnimationMotion::stop() {
    setCurrentDirection(nullptr);
    _callbacks = DisplayCallbacks();
}

void AnimationMotion::skipOneFrame(float dt) {
    AnimationDirection* direction = getCurrentDirection();
    if (!direction || !direction->getAnimationFrame(static_cast<int>(getFrameDataNo()))) return;
    advance(dt, true);
}

void AnimationMotion::update(float dt) {
    AnimationDirection* direction = getCurrentDirection();
    if (!direction || getIgnored()) return;
    _reachedLastFrame = false;
    float time = _time;
    // Directions are at most INT32_MAX long (see AnimationDirection), so the position fits an int.
    int position300 = static_cast<int>(std::clamp(static_cast<double>(time) * 300.0, 0.0, double(INT32_MAX)));
    int count = direction->getAnimationFrameCount();
    if (_fixedFrameNo >= 0) setFrameDataNo(static_cast<uint32_t>(std::max(0, std::min(_fixedFrameNo, count - 1))));

    int index = static_cast<int>(getFrameDataNo());
    AnimationFrame* frame = direction->getAnimationFrame(index);
    if (!frame) {
        if ((_frameChanged || dt == 0.0f) && _callbacks.spriteFrame)
            _callbacks.spriteFrame(nullptr, cocos2d::Rect::ZERO);
        return;
    }
    AnimationFrame* next = direction->getAnimationFrame(index + 1);
    if (!next) next = frame;
    float duration = static_cast<float>(frame->getEndFrameCount() - frame->getStartFrameCount()) / 300.0f;
    float spent = std::min(duration, time - static_cast<float>(frame->getStartFrameCount()) / 300.0f);

    if (frame->getSpriteFrame() && (_frameChanged || dt == 0.0f) && _callbacks.spriteFrame)
        _callbacks.spriteFrame(frame->getSpriteFrame(), frame->getRect());
    data::FrameData* frameData = frame->getFrameData();
    if (_frameChanged && !getIgnoredSound()) {
        if (frameData->getPlaySe()) s_soundSink->playSe(frameData->getPlaySeId());
        if (frameData->getPlayVoice()) s_soundSink->playVoice(frameData->getPlayVoiceId());
    }
    if (_callbacks.flipX) _callbacks.flipX(frameData->getFlipX());
    if (_callbacks.flipY) _callbacks.flipY(frameData->getFlipY());
    sendDisplayValues(frame, next, duration, spent, position300);
    direction->update(position300);
    advance(dt, false);
}

void AnimationMotion::advance(float dt, bool skipping) {
    AnimationDirection* direction = getCurrentDirection();
    data::MotionData* motion = getMotionData();
    int count = direction->getAnimationFrameCount();
    uint32_t old = getFrameDataNo();
    float time = _time;
    float newTime = time;
    if (_fixedFrameNo < 0) {
        bool infinite = motion->getInfiniteLoop();
        bool reverse = motion->getReversePlay();
        unsigned loops = motion->getLoopCount();
        float length = static_cast<float>(direction->getMaxFrameCount300()) / 300.0f;
        // A motion of no length stays at 0 instead of taking a remainder by 0.
        auto wrap = [length](float t) {
            return length > 0.0f ? static_cast<float>(std::fmod(static_cast<double>(t), static_cast<double>(length)))
                                 : 0.0f;
        };
        if (_backward) {
            newTime = time - dt;
            if (reverse && newTime < 0.0f) {
                _reachedLastFrame = true;
                if (infinite) {
                    newTime = -newTime;
                    _backward = false;
                } else {
                    if (_loopCount < loops) ++_loopCount;
                    if (_loopCount >= loops) {
                        _allAnimationFinished = true;
                        newTime = 0.0f;
                    } else {
                        newTime = skipping ? -newTime : std::min(length, -newTime);
                        _backward = false;
                    }
                }
            }
        } else {
            newTime = time + dt;
            // A back half that ends in a step longer than twice the motion leaves the position past the
            // end; an update by no time (a play's display update) doesn't turn it there: only time does.
            if (newTime > length && dt > 0.0f) {
                if (reverse) {
                    _backward = true;
                    newTime = length;
                } else if (infinite) {
                    newTime = wrap(newTime);
                    _reachedLastFrame = true;
                } else {
                    if (_loopCount < loops) {
                        ++_loopCount;
                        newTime = wrap(newTime);
                    }
                    if (_loopCount >= loops) {
                        newTime = length;
                        _allAnimationFinished = true;
                    }
                    _reachedLastFrame = true;
                }
            }
        }
        // The frame at the new position: searched onwards when the position passed the frame's end,
        // from the start when it went back.
        int from = -1;
        AnimationFrame* frame = direction->getAnimationFrame(static_cast<int>(old));
        double position = static_cast<double>(newTime) * 300.0;
        if (newTime > time) {
            if (frame && position > frame->getEndFrameCount()) from = static_cast<int>(old) + 1;
        } else {
            from = 0;
        }
        for (int i = std::max(from, 0); from >= 0 && i < count; ++i) {
            if (direction->getAnimationFrame(i)->getEndFrameCount() > position) {
                setFrameDataNo(static_cast<uint32_t>(i));
                break;
            }
        }
        _time = newTime;
    } else if (skipping) {
        setFrameDataNo(static_cast<uint32_t>(std::max(0, std::min(_fixedFrameNo, count - 1))));
    }
    _frameChanged = getFrameDataNo() != old;
    _elapsed300 += dt * 300.0f;
}

void AnimationMotion::sendDisplayValues(AnimationFrame* frame, AnimationFrame* next, float duration, float spent,
                                        int position300) {
    const FrameData* f = frame->getFrameData();
    const FrameData* n = next->getFrameData();
    int index = static_cast<int>(getFrameDataNo());
    auto curve = [&](const char* name) { return getSplineInterpolate(position300, index, name); };
    auto curveByte = [&](const char* name) { return lowByte(curve(name)); };
    switch (f->getInterpType()) {
    case FrameData::Interpolate::None:
        if (_callbacks.opacity) _callbacks.opacity(f->getAlpha());
        if (_callbacks.color) _callbacks.color(f->getR(), f->getG(), f->getB());
        if (_callbacks.scale)
            _callbacks.scale(static_cast<float>(f->getScalingX() * kPercent),
                             static_cast<float>(f->getScalingY() * kPercent));
        if (_callbacks.rotation) _callbacks.rotation(static_cast<float>(f->getRotation()));
        if (_callbacks.offset) _callbacks.offset(static_cast<float>(f->getOffsetX()), static_cast<float>(f->getOffsetY()));
        if (_callbacks.center) _callbacks.center(static_cast<float>(f->getCenterX()), static_cast<float>(f->getCenterY()));
        break;
    case FrameData::Interpolate::Linear:
        if (_callbacks.opacity) _callbacks.opacity(byteRule(f->getAlpha(), n->getAlpha(), duration, spent));
        if (_callbacks.color)
            _callbacks.color(byteRule(f->getR(), n->getR(), duration, spent),
                             byteRule(f->getG(), n->getG(), duration, spent),
                             byteRule(f->getB(), n->getB(), duration, spent));
        if (_callbacks.scale)
            _callbacks.scale(static_cast<float>(realRule(f->getScalingX(), n->getScalingX(), duration, spent) * kPercent),
                             static_cast<float>(realRule(f->getScalingY(), n->getScalingY(), duration, spent) * kPercent));
        if (_callbacks.rotation) _callbacks.rotation(realRule(f->getRotation(), n->getRotation(), duration, spent));
        if (_callbacks.offset)
            _callbacks.offset(realRule(f->getOffsetX(), n->getOffsetX(), duration, spent),
                              realRule(f->getOffsetY(), n->getOffsetY(), duration, spent));
        if (_callbacks.center)
            _callbacks.center(realRule(f->getCenterX(), n->getCenterX(), duration, spent),
                              realRule(f->getCenterY(), n->getCenterY(), duration, spent));
        break;
    case FrameData::Interpolate::Curve:
        if (_callbacks.opacity) _callbacks.opacity(curveByte("alpha"));
        if (_callbacks.color) _callbacks.color(curveByte("r"), curveByte("g"), curveByte("b"));
        if (_callbacks.scale)
            _callbacks.scale(static_cast<float>(curve("scalingX") * kPercent),
                             static_cast<float>(curve("scalingY") * kPercent));
        if (_callbacks.rotation) _callbacks.rotation(curve("rotation"));
        if (_callbacks.offset) _callbacks.offset(curve("offsetX"), curve("offsetY"));
        if (_callbacks.center) _callbacks.center(curve("centerX"), curve("centerY"));
        break;
    default:
        break;
    }
}

float AnimationMotion::getSplineInterpolate(int position300, int frameIndex, const char* name) const {
    AnimationDirection* direction = getCurrentDirection();
    AnimationFrame* frame = direction->getAnimationFrame(frameIndex);
    AnimationFrame* next = direction->getAnimationFrame(frameIndex + 1);
    int64_t start = frame->getStartFrameCount();
    // The neighbours are spaced by the current frame's length, whatever their own. A frame of no length,
    // or one too long for the curve's int axis, shows its own value.
    int64_t span = next ? int64_t(next->getStartFrameCount()) - start : 0;
    if (span <= 0 || span > kMaxSpan) return getFrameKeyframeValue(frame->getFrameData(), name);
    int step = static_cast<int>(span);
    CubicSpline spline;
    if (frameIndex > 0)
        spline.addPoint(0, getFrameKeyframeValue(direction->getAnimationFrame(frameIndex - 1)->getFrameData(), name));
    spline.addPoint(step, getFrameKeyframeValue(frame->getFrameData(), name));
    spline.addPoint(2 * step, getFrameKeyframeValue(next->getFrameData(), name));
    if (AnimationFrame* after = direction->getAnimationFrame(frameIndex + 2))
        spline.addPoint(3 * step, getFrameKeyframeValue(after->getFrameData(), name));
    float value = spline.evaluate(static_cast<float>(span + (position300 - start)));
    bool isByte = std::strcmp(name, "alpha") == 0 || std::strcmp(name, "r") == 0 || std::strcmp(name, "g") == 0 ||
                  std::strcmp(name, "b") == 0;
    if (isByte) value = std::clamp(std::trunc(value + 0.5f), 0.0f, 255.0f);
    return value;
}

float AnimationMotion::getFrameKeyframeValue(const FrameData* f, const char* name) {
    struct Field {
        const char* name;
        double (*read)(const FrameData*);
    };
    static const Field kFields[] = {
        {"frameCount300", [](const FrameData* d) { return double(d->getFrameCount300()); }},
        {"interpType", [](const FrameData* d) { return double(static_cast<int>(d->getInterpType())); }},
        {"playSe", [](const FrameData* d) { return double(d->getPlaySe()); }},
        {"playSeId", [](const FrameData* d) { return double(d->getPlaySeId()); }},
        {"playVoice", [](const FrameData* d) { return double(d->getPlayVoice()); }},
        {"playVoiceId", [](const FrameData* d) { return double(d->getPlayVoiceId()); }},
        {"centerOrigin", [](const FrameData* d) { return double(d->getCenterOrigin()); }},
        {"originX", [](const FrameData* d) { return d->getOriginX(); }},
        {"originY", [](const FrameData* d) { return d->getOriginY(); }},
        {"offsetX", [](const FrameData* d) { return d->getOffsetX(); }},
        {"offsetY", [](const FrameData* d) { return d->getOffsetY(); }},
        {"centerX", [](const FrameData* d) { return d->getCenterX(); }},
        {"centerY", [](const FrameData* d) { return d->getCenterY(); }},
        {"scalingX", [](const FrameData* d) { return d->getScalingX(); }},
        {"scalingY", [](const FrameData* d) { return d->getScalingY(); }},
        {"flipX", [](const FrameData* d) { return double(d->getFlipX()); }},
        {"flipY", [](const FrameData* d) { return double(d->getFlipY()); }},
        {"rotation", [](const FrameData* d) { return d->getRotation(); }},
        {"alpha", [](const FrameData* d) { return double(d->getAlpha()); }},
        {"r", [](const FrameData* d) { return double(d->getR()); }},
        {"g", [](const FrameData* d) { return double(d->getG()); }},
        {"b", [](const FrameData* d) { return double(d->getB()); }},
    };
    if (!f || !name) return 0.0f;
    for (const Field& field : kFields)
        if (std::strcmp(field.name, name) == 0) return static_cast<float>(field.read(f));
    return 0.0f;
}

// ---------------------------------------------------------------- frozen frames

void AnimationMotion::setFixedFrameNo(int index) {
    _fixedFrameNo = index;
    AnimationDirection* direction = getCurrentDirection();
    AnimationFrame* frame = direction ? direction->getAnimationFrame(index) : nullptr;
    if (!frame) return;
    uint32_t start = frame->getStartFrameCount();
    _fixedFrame = static_cast<int>(start / 5);
    _time = static_cast<float>(start) / 300.0f;
}

void AnimationMotion::setFixedFrame(int frame) {
    _fixedFrameNo = -2;
    _fixedFrame = frame;
    AnimationDirection* direction = getCurrentDirection();
    if (frame < 0 || !direction) return;
    int count = direction->getAnimationFrameCount();
    if (count == 0) return;
    int64_t position = int64_t(frame) * 5;
    for (int i = 0; i < count; ++i) {
        AnimationFrame* f = direction->getAnimationFrame(i);
        if (f->getStartFrameCount() <= position && position < f->getEndFrameCount()) {
            _fixedFrameNo = i;
            _time = static_cast<float>(position) / 300.0f;
            return;
        }
    }
    _fixedFrameNo = count - 1;
    int64_t end = direction->getAnimationFrame(count - 1)->getEndFrameCount();
    _time = static_cast<float>(std::max<int64_t>(end - 1, 0)) / 300.0f;
}

} // namespace rimo
