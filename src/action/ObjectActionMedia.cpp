// Audio Playback (25) and Stop Audio Item (51), through the sound manager. Fades are in 1/300 s.
#include "action/ObjectAction.h"
#include "sound/AudioManager.h"

namespace rimo {

void ObjectAction::execActionSoundPlay(data::ObjectCommandSoundPlayData* command) {
    if (!command) return;
    const float fade = command->getFadein() ? command->getDuration300() / 300.0f : 0.0f;
    AudioManager* audio = AudioManager::getInstance();
    switch (command->getSoundType()) {
    case data::ObjectCommandSoundPlayData::kSoundSe:
        audio->playSe(command->getSeId(), command->getLoop(), command->getVolume(), command->getPan(),
                      command->getPitch(), fade);
        break;
    case data::ObjectCommandSoundPlayData::kSoundVoice:
        audio->playVoice(command->getVoiceId(), command->getLoop(), command->getVolume(), command->getPan(),
                         command->getPitch(), fade);
        break;
    case data::ObjectCommandSoundPlayData::kSoundBgm:
        audio->playBgm(command->getBgmId(), command->getLoop(), command->getVolume(), command->getPan(),
                       command->getPitch(), fade);
        break;
    default: break;
    }
}

void ObjectAction::execActionSoundStop(data::ObjectCommandSoundStopData* command) {
    if (!command) return;
    const float fade = command->getFadeout() ? command->getDuration300() / 300.0f : 0.0f;
    AudioManager* audio = AudioManager::getInstance();
    switch (command->getSoundType()) {
    case data::ObjectCommandSoundPlayData::kSoundSe: audio->stopAllSe(fade); break;
    case data::ObjectCommandSoundPlayData::kSoundVoice: audio->stopAllVoice(fade); break;
    case data::ObjectCommandSoundPlayData::kSoundBgm: audio->stopAllBgm(fade); break;
    default: break;
    }
}

} // namespace rimo
