// The Sound, Game screen and Game Data windows of the menu, and the name tables they share.
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "effects/RenderTextureCtrl.h"
#include "imgui/CCIMGUI.h"
#include "menu/DebugManager.h"
#include "menu/DebugMenuAccess.h"
#include "menu/DebugSettingsWindows.h"
#include "scene/Scene.h"
#include "script/JsPluginGlue.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "sound/AudioManager.h"

namespace rimo {

namespace {

using menu::tr;

using menu::project;

} // namespace

// Takes percentages and hands the audio manager fractions: 80 becomes 0.8. Without an audio
// manager nothing happens.
void DebugManager::applyVolumes(float bgm, float se, float voice) {
    AudioManager* audio = AudioManager::_audioManager;
    if (!audio) return;
    audio->setBgmVolume(bgm * 0.01f, 0.0f);
    audio->setSeVolume(se * 0.01f, 0.0f);
    audio->setVoiceVolume(voice * 0.01f, 0.0f);
}

// An index outside the language list, -1 included, changes nothing, so a record without a language
// can be passed in as it is.
void DebugManager::setMainLanguage(int index) {
    data::ProjectData* data = project();
    data::GameInformationData* info = data ? data->getGameInformation() : nullptr;
    if (!info || index < 0 || index >= info->getLanguageCount()) return;
    const std::string language = info->getLanguage(index);
    // Compared before the new language is set; afterwards both sides would be equal and the
    // plugins would not be told.
    const bool changed = !info->getMainLanguage() || language != info->getMainLanguage()->getCString();
    info->setMainLanguage(cocos2d::__String::create(language));
    // The plugins show their text in the language the game shows.
    if (changed) setLocaleJsPlugins(language);
}

// ---- Sound

void DebugManager::drawSoundWindow() {
    // Slider moves are heard at once but touch only the edited volumes. OK copies them to the
    // saved volumes and the project, while Cancel or closing the window plays the saved volumes
    // again.
    DebugSoundData* sound = getSoundData();
    if (!soundWindowOpen || !sound) return;
    menu::placeOpeningWindow(tr("Sound"), ImVec2(400, 250));
    bool ok = false;
    bool cancel = false;
    if (ImGui::Begin(tr("Sound"), &soundWindowOpen)) {
        AudioManager* audio = AudioManager::_audioManager;
        // Member pointers let one loop draw all three sliders: get and set reach the edited
        // volume, apply the matching audio call.
        struct Row {
            const char* text;
            const char* label;
            float (DebugSoundData::*get)() const;
            void (DebugSoundData::*set)(float);
            void (AudioManager::*apply)(float, float);
        };
        // The second column holds the slider labels, from which ImGui derives ids. They must
        // differ, or the sliders would react as one.
        const Row rows[] = {
            {"BGM Volume: ", "##", &DebugSoundData::getEditBgmVolume, &DebugSoundData::setEditBgmVolume,
             &AudioManager::setBgmVolume},
            {"SE Volume: ", " ", &DebugSoundData::getEditSeVolume, &DebugSoundData::setEditSeVolume,
             &AudioManager::setSeVolume},
            {"Voice Volume: ", "  ", &DebugSoundData::getEditVoiceVolume, &DebugSoundData::setEditVoiceVolume,
             &AudioManager::setVoiceVolume},
        };
        // The sliders in one column, right of the longest text.
        float column = 0.0f;
        for (const Row& row : rows)
            column = std::max(column, ImGui::CalcTextSize(tr(row.text)).x);
        // SameLine measures from the window's left edge, so the cursor's start is added to the
        // text width: a text 90 wide, a start of 8 and a spacing of 8 put the sliders at 106.
        column += ImGui::GetCursorPosX() + ImGui::GetStyle().ItemSpacing.x;
        for (const Row& row : rows) {
            ImGui::Text("%s", tr(row.text));
            ImGui::SameLine(column);
            float value = (sound->*row.get)();
            ImGui::SliderFloat(row.label, &value, 0.0f, 100.0f, "%.1f%%");
            // The slider works on a local copy, so the record and the audio are touched only when
            // the value really differs.
            if (value != (sound->*row.get)()) {
                (sound->*row.set)(value);
                if (audio) (audio->*row.apply)(value * 0.01f, 0.0f);
            }
        }
        ImGui::Separator();
        if (ImGui::Button(tr("Reset to Default"))) {
            // Only the edited volumes are reset, so Cancel can still return to the saved ones.
            sound->setEditBgmVolume(sound->getInitBgmVolume());
            sound->setEditSeVolume(sound->getInitSeVolume());
            sound->setEditVoiceVolume(sound->getInitVoiceVolume());
            // The sliders were already handled in this pass and would not notice the new values,
            // so they are applied here.
            applyVolumes(sound->getEditBgmVolume(), sound->getEditSeVolume(), sound->getEditVoiceVolume());
        }
        ImGui::SameLine(280);
        if (ImGui::Button(tr("OK"))) {
            ok = true;
            sound->setBgmVolume(sound->getEditBgmVolume());
            sound->setSeVolume(sound->getEditSeVolume());
            sound->setVoiceVolume(sound->getEditVoiceVolume());
            applyVolumes(sound->getBgmVolume(), sound->getSeVolume(), sound->getVoiceVolume());
            data::ProjectData* data = project();
            if (data && data->getSoundSetting()) {
                // The project keeps whole percentages and the cast cuts off the fraction: 79.6 is
                // stored as 79, while the record and the audio keep 79.6.
                data->getSoundSetting()->setBgmVolume(static_cast<int>(sound->getBgmVolume()));
                data->getSoundSetting()->setSeVolume(static_cast<int>(sound->getSeVolume()));
                data->getSoundSetting()->setVoiceVolume(static_cast<int>(sound->getVoiceVolume()));
            }
            saveConfig();
        }
        ImGui::SameLine();
        cancel = ImGui::Button(tr("Cancel"));
    }
    ImGui::End();
    // The title bar's close button clears soundWindowOpen inside Begin and counts as Cancel. This
    // test must come before the next line, which clears the same flag for OK.
    if (cancel || !soundWindowOpen) applyVolumes(sound->getBgmVolume(), sound->getSeVolume(), sound->getVoiceVolume());
    if (ok || cancel) soundWindowOpen = false;
}

// ---- Game screen

void DebugManager::copyShaderList(cocos2d::__Dictionary* from, bool toSaved) {
    // Copies value and enabled state one by one, so the two lists go on owning separate objects.
    // An effect missing from the source leaves its counterpart as it was. toSaved selects the
    // saved list as the target, otherwise the edited one.
    DebugDisplayData* display = getDisplayData();
    if (!display) return;
    for (int layerId : display->getLayerIds()) {
        for (const auto& entry : getShaderKindList()) {
            DebugShaderData* source = DebugDisplayData::findShader(from, layerId, entry.second);
            if (!source) continue;
            if (toSaved) {
                display->setLayerShader(source->getValue(), layerId, entry.second, source->getEnabled());
            } else {
                display->setEditLayerShader(source->getValue(), layerId, entry.second, source->getEnabled());
            }
        }
    }
}

// Brings one layer's effect chain in line with the edited list, not the saved one. Layer 0 is the
// scene background; other ids are looked up among the scene's layers, and an unknown one is
// ignored.
void DebugManager::applyLayerShaders(int layerId, DebugDisplayData* display) {
    Scene* scene = menu::currentScene();
    if (!scene || !display) return;
    RenderTextureCtrl* chain = nullptr;
    if (layerId == 0) {
        chain = scene->getSceneBackground() ? scene->getSceneBackground()->getRenderTexture() : nullptr;
    } else if (scene->getSceneLayerList()) {
        auto* layer = dynamic_cast<SceneLayer*>(scene->getSceneLayerList()->objectForKey(layerId));
        chain = layer ? layer->getRenderTexture() : nullptr;
    }
    auto* kinds = display->getEditShaderList()
                      ? dynamic_cast<cocos2d::__Dictionary*>(display->getEditShaderList()->objectForKey(layerId))
                      : nullptr;
    if (!chain || !kinds) return;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(kinds, element) {
        auto* setting = dynamic_cast<DebugShaderData*>(element->getObject());
        if (!setting) continue;
        // Settings are percentages and the chain takes fractions: 45 becomes 0.45.
        const float value = setting->getValue() * 0.01f;
        const auto kind = static_cast<Shader::ShaderKind>(element->getIntKey());
        Shader* shader = chain->getShader(kind);
        // An enabled effect is added if the chain lacks it, then given its intensity, so repeated
        // calls do not stack copies. A disabled one is removed only if present.
        if (setting->getEnabled()) {
            if (!shader) shader = chain->addShader(kind, value, 0.0f);
            if (shader) shader->setIntensity(value, 0.0f);
        } else if (shader) {
            chain->removeShader(shader);
        }
    }
}

void DebugManager::drawGameScreenWindow() {
    // Window mode, magnification and language take effect as soon as they are changed, with the
    // edited values recording them. The saved values stay as they were until OK, which is what
    // lets Cancel undo the changes.
    DebugDisplayData* display = getDisplayData();
    if (!gameScreenOpen || !display || !menu::currentScene()) return;
    data::ProjectData* data = project();
    data::GameInformationData* info = data ? data->getGameInformation() : nullptr;
    menu::placeOpeningWindow(tr("Game screen settings"), ImVec2(320, 200));
    bool ok = false;
    bool cancel = false;
    if (ImGui::Begin(tr("Game screen settings"), &gameScreenOpen)) {
        int mode = display->getEditFullScreen() ? 1 : 0;
        ImGui::RadioButton(tr("Window"), &mode, 0);
        ImGui::SameLine();
        ImGui::RadioButton(tr("Full screen"), &mode, 1);
        // Set on the switch from full screen to a window, because a magnification changed during
        // full screen was only recorded and has to be applied now.
        bool nowWindow = false;
        if ((mode == 1) != display->getEditFullScreen()) {
            setFullScreen(mode == 1);
            display->setEditFullScreen(mode == 1);
            nowWindow = mode == 0;
        }
        bool magnify = display->getEditMagnifyWindow();
        const bool magnifyClicked = ImGui::Checkbox(tr("Magnify"), &magnify);
        if (magnify != display->getEditMagnifyWindow()) display->setEditMagnifyWindow(magnify);
        ImGui::SameLine();
        ImGui::BeginChild("MagnifyWindow", ImVec2(200, 28));
        // A magnification the list doesn't offer (from a file) shows no entry and stays until one is chosen.
        int item = menu::magnificationListEntry(display->getEditWindowMagnification());
        // The number of labels must match kListedMagnifications, which the combo uses as its
        // count.
        const char* const sizes[menu::kListedMagnifications] = {"x2", "x3", "x4"};
        const bool comboChanged = ImGui::Combo(" ", &item, sizes, menu::kListedMagnifications);
        ImGui::EndChild();
        if (magnifyClicked || comboChanged || nowWindow) {
            // The combo counts from 0, so the first listed magnification is added to get the real
            // one. With no entry chosen, item is negative and the stored value is kept.
            if (item >= 0) display->setEditWindowMagnification(item + menu::kFirstListedMagnification);
            // In full screen the choice is only recorded.
            if (!display->getEditFullScreen())
                applyWindowMagnify(display->getEditMagnifyWindow(), display->getEditWindowMagnification());
        }
        ImGui::Separator();
        ImGui::Separator();
        ImGui::BeginGroup();
        ImGui::Text("%s", tr("Language settings"));
        ImGui::BeginGroup();
        ImGui::Text("%s", tr("Language:"));
        ImGui::SameLine();
        // Without project information the count is 0, and the combo below is skipped.
        const int languageCount = info ? info->getLanguageCount() : 0;
        std::vector<std::string> names;
        for (int i = 0; i < languageCount; ++i) {
            const char* name = getLanguageDisplayName(info->getLanguage(i));
            names.emplace_back(*name ? name : info->getLanguage(i)); // an unknown code shows as itself
        }
        // No language chosen (-1) or one the list no longer has: the project's first language is shown.
        int language = display->getEditLanguage();
        // Only the local value is corrected. The edited language keeps its -1 or outdated index
        // until the user picks an entry.
        if (language < 0 || language >= languageCount) language = 0;
        if (languageCount > 0 &&
            ImGui::Combo("  ", &language, [](void* data, int i, const char** out) {
                *out = (*static_cast<std::vector<std::string>*>(data))[i].c_str();
                return true;
            }, &names, languageCount)) {
            // Compared with the edited value, not the shown one: if that is -1 while the first
            // language is shown, picking the first entry still sets it.
            if (language != display->getEditLanguage()) {
                setMainLanguage(language);
                display->setEditLanguage(language);
            }
        }
        ImGui::EndGroup();
        ImGui::EndGroup();
        ImGui::Separator();
        if (ImGui::Button(tr("Reset to Default"))) {
            // The edited values are replaced first and then applied from there; the saved ones
            // stay available to Cancel.
            display->setEditFullScreen(display->getInitFullScreen());
            display->setEditMagnifyWindow(display->getInitMagnifyWindow());
            display->setEditWindowMagnification(display->getInitWindowMagnification());
            display->setEditLanguage(display->getInitLanguage());
            copyShaderList(display->getInitShaderList(), false);
            applyWindowMagnify(display->getEditMagnifyWindow(), display->getEditWindowMagnification());
            setFullScreen(display->getEditFullScreen());
            setMainLanguage(display->getEditLanguage());
        }
        ImGui::SameLine(190);
        if (ImGui::Button(tr("OK"))) {
            ok = true;
            // Edited values become the saved ones first, and the project is then filled from the
            // saved ones. The language reaches the project through setMainLanguage, and saveConfig
            // comes last, once everything is in place.
            display->setFullScreen(display->getEditFullScreen());
            display->setMagnifyWindow(display->getEditMagnifyWindow());
            display->setWindowMagnification(display->getEditWindowMagnification());
            display->setLanguage(display->getEditLanguage());
            copyShaderList(display->getEditShaderList(), true);
            if (data) {
                data->setScreenSettings(display->getFullScreen() ? 1 : 0);
                data->setMagnifyWindow(display->getMagnifyWindow());
                data->setWindowMagnification(display->getWindowMagnification());
            }
            setMainLanguage(display->getLanguage());
            saveConfig();
        }
        ImGui::SameLine();
        cancel = ImGui::Button(tr("Cancel"));
    }
    ImGui::End();
    // Covers Cancel and the title bar's close button. OK does not get here, since gameScreenOpen
    // is still true at this point and is cleared only below.
    if (cancel || !gameScreenOpen) {
        applyWindowMagnify(display->getMagnifyWindow(), display->getWindowMagnification());
        setFullScreen(display->getFullScreen());
        setMainLanguage(display->getLanguage());
        // Copies the saved effects over the edited list, so changes that were not confirmed are
        // dropped from it.
        copyShaderList(display->getShaderList(), false);
    }
    if (ok || cancel) gameScreenOpen = false;
}

// ---- Game Data

void DebugManager::drawGameDataPopup() {
    if (!gameDataOpen) return;
    // OpenPopup and BeginPopupModal find each other by this name, so both must get the same text.
    const char* name = tr("Game Data");
    // Requested on each draw while gameDataOpen holds; the popup's close button clears that flag
    // and so ends it.
    ImGui::OpenPopup(name);
    ImGui::SetNextWindowSize(ImVec2(300, 200), ImGuiCond_Appearing);
    if (ImGui::BeginPopupModal(name, &gameDataOpen)) {
        data::ProjectData* data = project();
        data::GameInformationData* info = data ? data->getGameInformation() : nullptr;
        if (info) {
            // The translated text is itself the format string, so each translation must keep
            // exactly one %s.
            ImGui::TextWrapped(tr("Title: %s"), data::textChars(info->getTitle()));
            ImGui::TextWrapped(tr("Creator: %s"), data::textChars(info->getAuthor()));
            ImGui::TextWrapped(tr("Genre: %s"), data::textChars(info->getGenre()));
            ImGui::TextWrapped(tr("Content: %s"), data::textChars(info->getDescription()));
        }
        // EndPopup belongs inside the block: it may be called only when BeginPopupModal returned
        // true.
        ImGui::EndPopup();
    }
}

} // namespace rimo
