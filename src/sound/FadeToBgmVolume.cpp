#include "sound/FadeToBgmVolume.h"

#include <new>

#include "sound/AudioManager.h"

FadeToBgmVolume* FadeToBgmVolume::create(float duration, float from, float to) {
    auto* ret = new (std::nothrow) FadeToBgmVolume();
    if (ret && ret->initWithDurationVolume(duration, from, to)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool FadeToBgmVolume::initWithDurationVolume(float duration, float from, float to) {
    if (!initWithDuration(duration)) return false;
    _from = from;
    _to = to;
    return true;
}

void FadeToBgmVolume::update(float t) {
    if (AudioManager* manager = AudioManager::_audioManager)
        manager->setBgmVolume(_from + (_to - _from) * t, 0.0f);
}
