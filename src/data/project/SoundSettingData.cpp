/*
 * Loads and saves the three sound volumes. Init runs deserialize and then copies the result into
 * the initial volumes, so a later deserialize of saved settings changes the current volumes and
 * leaves the initial ones alone. Serialize writes only the current three, under the names that
 * deserialize reads.
 */
#include "data/project/SoundSettingData.h"

namespace rimo::data {

SoundSettingData::SoundSettingData() {
    for (auto* volume :
         {&_bgmVolume, &_seVolume, &_voiceVolume, &_initBgmVolume, &_initSeVolume, &_initVoiceVolume}) {
        volume->set(100);
    }
}

SoundSettingData* SoundSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SoundSettingData(),
                        [&](SoundSettingData* r) { return r->init(JsonReader(json)); });
}

bool SoundSettingData::init(const JsonReader& json) {
    deserialize(json.get());
    // These copies must follow deserialize; made earlier, they would hold the constructor's 100
    // instead of the project's values.
    setInitBgmVolume(getBgmVolume());
    setInitSeVolume(getSeVolume());
    setInitVoiceVolume(getVoiceVolume());
    return true;
}

JsonValue SoundSettingData::serialize(JsonDocument::AllocatorType& allocator) const {
    JsonValue out(rapidjson::kObjectType);
    out.AddMember("bgmVolume", getBgmVolume(), allocator);
    out.AddMember("seVolume", getSeVolume(), allocator);
    out.AddMember("voiceVolume", getVoiceVolume(), allocator);
    return out;
}

bool SoundSettingData::deserialize(const JsonValue& value) {
    JsonReader json(value);
    setBgmVolume(json.readInt("bgmVolume"));
    setSeVolume(json.readInt("seVolume"));
    setVoiceVolume(json.readInt("voiceVolume"));
    return true;
}

} // namespace rimo::data
