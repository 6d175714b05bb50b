// Audio Playback (25) and Stop Audio Item (51), through the sound manager; Show Effect (28) and Hide
// Effects (44), through the effect manager; Play Video (29) and Display Image (30), through the movie and
// image managers. Fades and durations are in 1/300 s. Also the objects at which
// the text, effect and particle commands start and from which they remove effects.
#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "effects/EffectManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ShownMedia.h"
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

// ------------------------------------------------------------------------------------------------ effects

void ObjectAction::execActionEffectShow(data::ObjectCommandEffectShowData* command) {
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    if (!command || !_object || !project || command->getEffectId() < 0) return;
    data::AnimationData* animation = project->getAnimationData(command->getEffectId());
    if (!animation || animation->getType() != data::AnimationData::EnumAnimType::Effect) return;
    const int duration = command->getDurationUnlimited() ? -1 : command->getDuration300();
    const cocos2d::Vec2 offset(static_cast<float>(command->getAdjustX()), static_cast<float>(command->getAdjustY()));
    EffectManager* effects = EffectManager::getInstance();
    // A connection point only at the acting object.
    const int connectId = command->getPositionType() == 0 && command->getUseConnect() ? command->getConnectId() : -1;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMediaBaseObjects(command->getPositionType()), item) {
        effects->addEffectAnimation(static_cast<Object*>(item), offset, connectId, duration, animation);
    }
}

void ObjectAction::execActionEffectRemove(data::ObjectCommandEffectRemoveData* command) {
    if (!command || command->getEffectId() == -1) return;
    EffectManager* effects = EffectManager::getInstance();
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getMediaRemoveTargets(command->getTargettingType(), command->getTargetObjectId(),
                                          command->getTargetObjectGroup()),
                    item) {
        auto* object = static_cast<Object*>(item);
        if (command->getEffectId() == -2)
            effects->removeEffectAll(object, true);
        else
            effects->removeEffect(object, command->getEffectId(), true);
    }
}

// ------------------------------------------------------------------------------------------------ movies and images

void ObjectAction::execActionMovieShow(data::ObjectCommandMovieShowData* command) {
    ShownMovies* movies = ShownMovies::getCurrent();
    if (command && _object && movies) movies->addMovie(_object, command);
}

void ObjectAction::execActionImageShow(data::ObjectCommandImageShowData* command) {
    ShownImages* images = ShownImages::getCurrent();
    if (command && _object && images) images->addImage(_object, command);
}

// ------------------------------------------------------------------------------------------------ media targets

cocos2d::__Array* ObjectAction::getMediaBaseObjects(int positionType) const {
    auto* result = cocos2d::__Array::create();
    if (!_object) return result;
    if (positionType == 0) {
        result->addObject(_object);
    } else if (positionType == 1) {
        Scene* scene = getScene();
        SceneLayer* layer = getSceneLayer();
        if (scene && layer) result->addObjectsFromArray(scene->getObjectAllLocked(_object->getInstanceId(), layer->getType()));
    }
    return result;
}

cocos2d::__Array* ObjectAction::getMediaRemoveTargets(int targettingType, int objectId, int group) const {
    auto* result = cocos2d::__Array::create();
    Scene* scene = getScene();
    SceneLayer* layer = getSceneLayer();
    if (!_object || !scene || !layer) return result;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(scene->getObjectAll(layer->getType()), item) {
        auto* object = dynamic_cast<Object*>(item);
        if (!object) break;
        bool take = false;
        switch (targettingType) {
        case 0: take = group == -1 || object->getObjectData()->getGroup() == group; break;
        case 1:
            if (objectId == -2) take = object == _object;
            else if (objectId == -3) take = object != _object;
            else take = objectId > 0 && object->getObjectData()->getId() == static_cast<unsigned int>(objectId);
            break;
        case 5: take = true; break;
        default: break;
        }
        if (take) result->addObject(object);
    }
    return result;
}

} // namespace rimo
