// The project's sound volumes (percent): the current ones, which the player changes in the settings, and
// the project's initial ones.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class SoundSettingData : public cocos2d::Ref {
public:
    static SoundSettingData* create(const JsonValue& json);

    RIMO_PROPERTY(int, bgmVolume, BgmVolume)
    RIMO_PROPERTY(int, seVolume, SeVolume)
    RIMO_PROPERTY(int, voiceVolume, VoiceVolume)
    RIMO_PROPERTY(int, initBgmVolume, InitBgmVolume)
    RIMO_PROPERTY(int, initSeVolume, InitSeVolume)
    RIMO_PROPERTY(int, initVoiceVolume, InitVoiceVolume)

public:
    // {"bgmVolume", "seVolume", "voiceVolume"} of the current volumes.
    JsonValue serialize(JsonDocument::AllocatorType& allocator) const;
    // Reads the same three members into the current volumes.
    bool deserialize(const JsonValue& json);

protected:
    SoundSettingData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
