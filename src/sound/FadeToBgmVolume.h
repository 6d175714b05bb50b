// An action that moves the music channel's volume from one value to another over its duration.
#pragma once

#include "actions/ActionInterval.h"

class FadeToBgmVolume : public cocos2d::ActionInterval {
public:
    static FadeToBgmVolume* create(float duration, float from, float to);

    virtual bool initWithDurationVolume(float duration, float from, float to);
    void update(float t) override;

protected:
    FadeToBgmVolume() = default;

    float _from = 0.0f;
    float _to = 0.0f;
};
