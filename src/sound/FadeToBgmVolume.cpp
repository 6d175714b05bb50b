/*
 * Moves the music volume along a straight line as the action's progress runs.
 */
#include "sound/FadeToBgmVolume.h"

#include <new>

#include "data/Record.h"
#include "sound/AudioManager.h"

FadeToBgmVolume* FadeToBgmVolume::create(float duration, float from, float to) {
    return rimo::data::finishCreate(new (std::nothrow) FadeToBgmVolume(), [&](FadeToBgmVolume* r) {
        return r->initWithDurationVolume(duration, from, to);
    });
}

bool FadeToBgmVolume::initWithDurationVolume(float duration, float from, float to) {
    if (!initWithDuration(duration)) return false;
    _from = from;
    _to = to;
    return true;
}

void FadeToBgmVolume::update(float t) {
    // Reads the pointer directly, as getInstance() would make a manager; without one the step does
    // nothing. From 1 to 0.2, t = 0.5 sets 0.6.
    if (AudioManager* manager = AudioManager::_audioManager)
        manager->setBgmVolume(_from + (_to - _from) * t, 0.0f);
}
