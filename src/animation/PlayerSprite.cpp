/*
 * A sprite for one project image whose opacity is driven by its own timer. A new sprite starts at
 * opacity 0 and moves to the requested value, and fadeOut sends it back to 0. Each call of update
 * advances the timer and copies its value to the sprite, so without those calls the opacity stands
 * still.
 */
#include "animation/PlayerSprite.h"

#include <algorithm>

#include "data/project/ImageData.h"
#include "data/project/ProjectData.h"

namespace rimo {

// ---------------------------------------------------------------- OpacityTimer

PlayerSprite::OpacityTimer* PlayerSprite::OpacityTimer::create(int value) {
    return data::finishCreate(new (std::nothrow) OpacityTimer(), [&](OpacityTimer* t) { return t->init(value); });
}

bool PlayerSprite::OpacityTimer::init(int value) {
    if (!EventTimer::init()) return false;
    _value = _target = _start = _previous = value;
    setProcessingFunc([this](float) {
        _previous = _value;
        float duration = getDuration();
        // Capped so that a long last frame does not run past the target.
        float elapsed = std::min(getElapsed(), duration);
        // A zero duration jumps to the target and avoids the division. Otherwise the value is
        // linear and cut to an integer: from 0 to 255 over 2 seconds, 0.5 seconds gives 63.75, so
        // 63.
        if (_start == _target || duration <= 0.0f)
            _value = _target;
        else
            _value = static_cast<int>(((duration - elapsed) * _start + elapsed * _target) / duration);
    });
    setEndFunc([this] {
        _previous = _value;
        _value = _target;
    });
    return true;
}

// Starts from the current value, so a fade-out begun halfway through a fade-in goes down from
// there without a jump.
void PlayerSprite::OpacityTimer::moveTo(int target, float seconds) {
    _start = _value;
    _target = target;
    start(seconds, nullptr);
}

// ---------------------------------------------------------------- PlayerSprite

PlayerSprite::PlayerSprite() {
    setImageId(-1);
}

PlayerSprite* PlayerSprite::create(int imageId, int opacity, float seconds) {
    return data::finishCreate(new (std::nothrow) PlayerSprite(),
                              [&](PlayerSprite* s) { return s->init(imageId, opacity, seconds); });
}

bool PlayerSprite::init(int imageId, int opacity, float seconds) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::ImageData* image = project ? project->getImageData(imageId) : nullptr;
    if (!image || !initWithFile(image->getFilename())) return false;
    OpacityTimer* timer = OpacityTimer::create(0);
    if (!timer) return false;
    setImageId(imageId);
    setOpacity(0);
    timer->moveTo(std::clamp(opacity, 0, 255), seconds);
    setOpacityTimer(timer);
    return true;
}

void PlayerSprite::update(float dt) {
    OpacityTimer* timer = getOpacityTimer();
    if (!timer) return;
    timer->update(dt);
    // Clamped before the cast, since a byte would wrap 256 to 0.
    setOpacity(static_cast<GLubyte>(std::clamp(timer->getValue(), 0, 255)));
}

void PlayerSprite::fadeOut(float seconds) {
    if (OpacityTimer* timer = getOpacityTimer()) timer->moveTo(0, seconds);
}

} // namespace rimo
