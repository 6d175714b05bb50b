// The sound resources: background music, sound effects and voices share their fields and reading.
#pragma once

#include <string>

#include "data/project/FileResourceRecord.h"

namespace rimo::data {

// Holds the playback settings shared by the three sound records below, which differ only in type.
// The derived class passes itself as the template argument, so create can allocate and return the
// concrete type. Init reads the tree fields first, then the file fields, then the settings.
template <typename Derived> class SoundData : public FileResourceRecord<Derived> {
public:
    static Derived* create(const JsonValue& json, const std::string& directory) {
        return finishCreate(new (std::nothrow) Derived(),
                            [&](Derived* r) { return r->init(JsonReader(json), directory); });
    }

    // Percent, 100 = full.
    RIMO_PROPERTY(int, volume, Volume)
    // Stereo position: 0 centre, negative left, positive right.
    RIMO_PROPERTY(int, pan, Pan)
    // 0 is the sound's natural pitch.
    RIMO_PROPERTY(int, pitch, Pitch)
    RIMO_PROPERTY(bool, loop, Loop)
    RIMO_PROPERTY(bool, srcLoop, SrcLoop)

public:
    // A volume of 80 gives 0.8. Nothing is clamped, so 150 would give 1.5.
    float getVolumeNormalize() const { return static_cast<float>(this->getVolume() * 0.01); }

protected:
    SoundData() { _volume.set(100); }

    virtual bool init(const JsonReader& json, const std::string& directory) {
        // When readTreeFields returns true the record ends here and keeps the volume of 100 from
        // the constructor.
        if (this->readTreeFields(json, directory)) return true;
        this->readFileFields(json, directory);
        this->setVolume(json.readInt("volume"));
        this->setPan(json.readInt("pan"));
        this->setPitch(json.readInt("pitch"));
        this->setLoop(json.readBool("loop"));
        this->setSrcLoop(json.readBool("srcLoop"));
        return true;
    }
};

class BgmData : public SoundData<BgmData> {
    // The constructor is private, so the base needs this friendship for the new in create.
    friend class SoundData<BgmData>;
    BgmData() = default;
};

class SeData : public SoundData<SeData> {
    friend class SoundData<SeData>;
    SeData() = default;
};

class VoiceData : public SoundData<VoiceData> {
    friend class SoundData<VoiceData>;
    VoiceData() = default;
};

} // namespace rimo::data
