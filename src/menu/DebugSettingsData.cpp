/*
 * Builds the records that the settings windows edit, and changes the screen effects stored in
 * them. A display record takes its values from the project and its layer ids from the running
 * scene, then uses those ids to build three separate effect lists, so the ids must be gathered
 * first. Later lookups and changes go through the same two steps, layer id and then kind. Changing
 * a record has no effect on the picture or the sound by itself; the windows apply the values.
 */
#include "menu/DebugSettingsData.h"

#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "menu/DebugManager.h"
#include "menu/DebugMenuAccess.h"
#include "scene/Scene.h"

namespace rimo {

// ---- sound

DebugSoundData* DebugSoundData::create(float initBgm, float initSe, float initVoice, float bgm, float se,
                                       float voice) {
    // The record is returned autoreleased, so a caller that wants it beyond the current pool must
    // retain it. The other two create methods work the same way.
    auto* record = new DebugSoundData();
    if (record->init(initBgm, initSe, initVoice, bgm, se, voice)) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool DebugSoundData::init(float initBgm, float initSe, float initVoice, float bgm, float se, float voice) {
    setInitBgmVolume(initBgm);
    setInitSeVolume(initSe);
    setInitVoiceVolume(initVoice);
    setBgmVolume(bgm);
    setSeVolume(se);
    setVoiceVolume(voice);
    // The edited copy starts equal to the saved one, so the sliders open at the volumes in force.
    setEditBgmVolume(bgm);
    setEditSeVolume(se);
    setEditVoiceVolume(voice);
    return true;
}

// ---- one screen effect

DebugShaderData* DebugShaderData::create(int layerId, int kind, cocos2d::__String* name) {
    auto* record = new DebugShaderData();
    if (record->init(layerId, kind, name)) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool DebugShaderData::init(int layerId, int kind, cocos2d::__String* name) {
    setLayerId(layerId);
    setKind(kind);
    setName(name);
    // This index is what makeShaderList passes to getScreenEffect, so kind 7 reads effect 2. Other
    // kinds leave listIndex untouched.
    if (kind == 0) setListIndex(0);
    if (kind == 1) setListIndex(1);
    if (kind == 7) setListIndex(2);
    return name != nullptr;
}

// ---- the scene's screen settings

DebugDisplayData* DebugDisplayData::create(data::ProjectData* project) {
    auto* record = new DebugDisplayData();
    if (record->init(project)) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool DebugDisplayData::init(data::ProjectData* project) {
    Scene* scene = menu::currentScene();
    // Tested before any field is set; create then deletes the record and returns null.
    if (!scene || !project) return false;
    data::GameInformationData* info = project->getGameInformation();
    setFullScreen(project->getScreenSettings() != 0);
    setMagnifyWindow(project->getMagnifyWindow());
    setWindowMagnification(project->getWindowMagnification());
    // -1 means no language is known; setMainLanguage ignores it.
    setLanguage(info ? info->getMainLanguageId() : -1);
    setInitFullScreen(project->getInitScreenSettings() != 0);
    setInitMagnifyWindow(project->getInitMagnifyWindow());
    setInitWindowMagnification(project->getInitWindowMagnification());
    setInitLanguage(info ? info->getInitMainLanguageId() : -1);

    _layerIds.clear();
    if (data::SceneData* sceneData = scene->getSceneData()) {
        if (cocos2d::__Dictionary* layers = sceneData->getLayerList()) {
            cocos2d::DictElement* element = nullptr;
            CCDICT_FOREACH(layers, element) { _layerIds.push_back(static_cast<int>(element->getIntKey())); }
        }
    }
    // Added outside the checks, so the background has its entry even when the scene has no layer
    // list.
    _layerIds.push_back(0);
    // Three calls, not one shared result: each list owns its own effect objects, so an edit in one
    // cannot show up in the others.
    setShaderList(makeShaderList(project));
    setInitShaderList(makeShaderList(project));
    setEditShaderList(makeShaderList(project));
    return true;
}

// Each layer starts with the same project-wide effects. With scene layers 1 and 2 the ids are 1,
// 2, 0, which gives three inner dictionaries.
cocos2d::__Dictionary* DebugDisplayData::makeShaderList(data::ProjectData* project) const {
    auto* list = cocos2d::__Dictionary::create();
    for (int layerId : _layerIds) {
        auto* kinds = cocos2d::__Dictionary::create();
        for (const auto& entry : DebugManager::getShaderKindList()) {
            DebugShaderData* shader =
                DebugShaderData::create(layerId, entry.second, cocos2d::__String::create(entry.first));
            if (!shader) continue;
            float value = 0.0f;
            shader->setEnabled(project->getScreenEffect(shader->getListIndex(), &value));
            shader->setValue(value);
            kinds->setObject(shader, entry.second);
        }
        list->setObject(kinds, layerId);
    }
    return list;
}

// A null list, an unknown layer and an unknown kind all give null.
DebugShaderData* DebugDisplayData::findShader(cocos2d::__Dictionary* list, int layerId, int kind) {
    auto* kinds = list ? dynamic_cast<cocos2d::__Dictionary*>(list->objectForKey(layerId)) : nullptr;
    return kinds ? dynamic_cast<DebugShaderData*>(kinds->objectForKey(kind)) : nullptr;
}

void DebugDisplayData::setShader(cocos2d::__Dictionary* list, float value, int layerId, int kind, bool enabled) {
    auto* kinds = list ? dynamic_cast<cocos2d::__Dictionary*>(list->objectForKey(layerId)) : nullptr;
    // An unknown layer is ignored, whereas a missing kind within a known layer is created below.
    if (!kinds) return;
    auto* shader = dynamic_cast<DebugShaderData*>(kinds->objectForKey(kind));
    if (!shader) {
        const std::string name = DebugManager::nameOfCode(DebugManager::getShaderKindList(), kind);
        shader = DebugShaderData::create(layerId, kind, cocos2d::__String::create(name));
        if (!shader) return;
        kinds->setObject(shader, kind);
    }
    shader->setValue(value);
    shader->setEnabled(enabled);
}

void DebugDisplayData::setLayerShader(float value, int layerId, int kind, bool enabled) {
    setShader(getShaderList(), value, layerId, kind, enabled);
}

void DebugDisplayData::setEditLayerShader(float value, int layerId, int kind, bool enabled) {
    setShader(getEditShaderList(), value, layerId, kind, enabled);
}

} // namespace rimo
