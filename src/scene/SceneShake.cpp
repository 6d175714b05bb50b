/*
 * Computes the offset of a scene shake as a row of swings from side to side, each with a randomly
 * varied width and height. start stores the command, picks the fade type and the first directions;
 * each update turns the elapsed time into a fade factor and runs the state step, which sends both
 * axis timers to new targets. The timers are then stepped and their values published as the move
 * offset. A shake passes from start through shake and end to idle, and its command is released on
 * the way to idle.
 */
#include "scene/SceneShake.h"

#include "system/Random.h"

using cocos2d::Vec2;

namespace rimo {

namespace {

// A draw of the 15-bit generator in [0, 1).
float random01() {
    return static_cast<float>(rimo::rand()) / 32768.0f;
}

// Idle counts as ended, so a timer that is not running does not hold up the next swing.
bool hasEnded(const EventTimer* timer) {
    return timer->getState() == EventTimer::kStateEnd || timer->getState() == EventTimer::kStateIdle;
}

} // namespace

// ------------------------------------------------------------------------------------------------ ShakeTimer

SceneShake::ShakeTimer* SceneShake::ShakeTimer::create(float value) {
    return data::finishCreate(new (std::nothrow) ShakeTimer(), [&](ShakeTimer* t) { return t->init(value); });
}

bool SceneShake::ShakeTimer::init(float value) {
    if (!EventTimer::init()) return false;
    _value = _target = _startValue = _previousValue = value;
    setProcessingFunc([this](float) {
        _previousValue = _value;
        // Catches a duration of zero before the division below.
        if (_startValue == _target || _duration <= 0.0f) {
            _value = _target;
            return;
        }
        // Linear blend by time: from 0 to 10 over 0.2 s, at 0.05 s the value is (0.15 * 0 + 0.05 *
        // 10) / 0.2 = 2.5.
        _value = ((_duration - _elapsed) * _startValue + _elapsed * _target) / _duration;
    });
    setEndFunc([this]() {
        _previousValue = _value;
        // Lands exactly on the target, wherever the last step left the value.
        _value = _target;
    });
    return true;
}

void SceneShake::ShakeTimer::moveTo(float target, float seconds) {
    // Starts from the present value, so a swing that begins before the last one is done does not
    // jump.
    _startValue = _value;
    _target = target;
    start(seconds, nullptr);
}

// ------------------------------------------------------------------------------------------------ SceneShake

SceneShake* SceneShake::create(data::SceneData* sceneData) {
    return data::finishCreate(new (std::nothrow) SceneShake(), [&](SceneShake* s) { return s->init(sceneData); });
}

bool SceneShake::init(data::SceneData* sceneData) {
    // None means that no shake is running, and update then skips the state step. NoFade is a
    // running shake at full strength.
    setFadeType(kFadeTypeNone);
    setState(kStateIdle);
    setSceneData(sceneData);
    setShakeX(ShakeTimer::create(0.0f));
    setShakeY(ShakeTimer::create(0.0f));
    return getShakeX() && getShakeY();
}

void SceneShake::start(data::ObjectCommandSceneShakeData* command) {
    if (!command) return;
    setObjCommand(command);
    if (command->getFadeIn()) {
        setFadeType(command->getFadeOut() ? kFadeTypeInOut : kFadeTypeIn);
    } else {
        setFadeType(command->getFadeOut() ? kFadeTypeOut : kFadeTypeNoFade);
    }
    setState(kStateStart);
    setMoveXY(Vec2::ZERO);
    _elapsed = 0.0f;
    // Each axis gets its first direction by a separate even draw; after that swing alternates
    // them.
    _flipX = random01() * 100.0f > 50.0f;
    _flipY = random01() * 100.0f > 50.0f;
}

void SceneShake::stop() {
    // Only marks the end. The next update of a running shake releases the command and sends the
    // offset back to zero.
    setState(kStateEnd);
}

void SceneShake::update(float dt) {
    switch (getFadeType()) {
    case kFadeTypeNoFade:
        updateFadeNone(dt);
        break;
    case kFadeTypeIn:
        updateFadeIn(dt);
        break;
    case kFadeTypeOut:
        updateFadeOut(dt);
        break;
    case kFadeTypeInOut:
        updateFadeInOut(dt);
        break;
    default:
        break;
    }
    // Advanced after the state step, so the first update sees 0 elapsed. With a fade in, the first
    // swing therefore has a factor of 0 and stays at the centre.
    _elapsed += dt;
    getShakeX()->update(dt);
    getShakeY()->update(dt);
    setMoveXY(Vec2(getShakeX()->getValue(), getShakeY()->getValue()));
}

float SceneShake::getDurationSeconds() const {
    // Command times count 300 to the second: 450 is 1.5 s. Without a command the duration is 0.
    data::ObjectCommandSceneShakeData* command = getObjCommand();
    return command ? static_cast<float>(command->getDuration300()) / 300.0f : 0.0f;
}

// The fade factor runs on the share r of the duration gone; a shake of no length is at its end (r = 1).
void SceneShake::updateFadeNone(float /*dt*/) {
    updateState(1.0f);
}

void SceneShake::updateFadeIn(float /*dt*/) {
    const float d = getDurationSeconds();
    updateState(d > 0.0f ? _elapsed / d : 1.0f);
}

void SceneShake::updateFadeOut(float /*dt*/) {
    const float d = getDurationSeconds();
    updateState(1.0f - (d > 0.0f ? _elapsed / d : 1.0f));
}

void SceneShake::updateFadeInOut(float /*dt*/) {
    const float d = getDurationSeconds();
    const float r = d > 0.0f ? _elapsed / d : 1.0f;
    // Rises to full strength at half time and falls again: r = 0.25 gives 0.5, r = 0.5 gives 1, r
    // = 0.75 gives 0.5.
    updateState(r < 0.5f ? 2.0f * r : 2.0f * (1.0f - r));
}

void SceneShake::updateState(float fade) {
    data::ObjectCommandSceneShakeData* command = getObjCommand();
    const float interval = command ? static_cast<float>(command->getInterval300()) / 300.0f : 0.0f;
    switch (getState()) {
    case kStateStart:
        // The first swing goes from the centre out: half an interval.
        swing(fade, interval * 0.5f);
        setState(kStateShake);
        break;
    case kStateShake:
        // As soon as either axis is done both get a new target, which keeps them in step.
        if (hasEnded(getShakeX()) || hasEnded(getShakeY())) swing(fade, interval);
        // The clean-up waits for the next update, when the end state is handled.
        if (_elapsed >= getDurationSeconds()) setState(kStateEnd);
        break;
    case kStateEnd:
        setObjCommand(nullptr);
        setState(kStateIdle);
        setFadeType(kFadeTypeNone);
        for (ShakeTimer* timer : {getShakeX(), getShakeY()}) {
            timer->end();
            timer->moveTo(0.0f, 0.0f);
        }
        break;
    default:
        break;
    }
}

void SceneShake::swing(float fade, float seconds) {
    data::ObjectCommandSceneShakeData* command = getObjCommand();
    if (!command) return;
    const float u = random01();
    const float v = random01();
    const float width = static_cast<float>(command->getWidth());
    const float widthDispersion = static_cast<float>(command->getWidthDispersion());
    const float height = static_cast<float>(command->getHeight());
    const float heightDispersion = static_cast<float>(command->getHeightDispersion());
    // The dispersion is centred on the width: 10 with a dispersion of 4 ranges from 8 to just
    // under 12. For u = 0.25 it is 10 + 1 - 2 = 9, and a fade of 0.5 makes that 4.5.
    const float ax = (width + u * widthDispersion - widthDispersion * 0.5f) * fade;
    const float ay = (height + v * heightDispersion - heightDispersion * 0.5f) * fade;
    getShakeX()->moveTo(_flipX ? -ax : ax, seconds);
    getShakeY()->moveTo(_flipY ? -ay : ay, seconds);
    // Turned after every swing, so the next one goes to the other side of the centre.
    _flipX = !_flipX;
    _flipY = !_flipY;
}

} // namespace rimo
