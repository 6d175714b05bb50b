// The records behind the Sound and Game screen windows: each holds the saved state (what applies outside
// the window), the project's initial values (Reset to Default) and the edited copy (the window's controls).
#pragma once

#include <string>

#include "base/Dictionary.h"
#include "base/Ref.h"
#include "base/Boxes.h"
#include "data/Record.h"

namespace rimo {

namespace data {
class ProjectData;
}

// Volumes in percent, 0 to 100.
class DebugSoundData : public cocos2d::Ref {
public:
    static DebugSoundData* create(float initBgm, float initSe, float initVoice, float bgm, float se, float voice);
    virtual bool init(float initBgm, float initSe, float initVoice, float bgm, float se, float voice);

    RIMO_PROPERTY(float, bgmVolume, BgmVolume)
    RIMO_PROPERTY(float, seVolume, SeVolume)
    RIMO_PROPERTY(float, voiceVolume, VoiceVolume)
    RIMO_PROPERTY(float, initBgmVolume, InitBgmVolume)
    RIMO_PROPERTY(float, initSeVolume, InitSeVolume)
    RIMO_PROPERTY(float, initVoiceVolume, InitVoiceVolume)
    RIMO_PROPERTY(float, editBgmVolume, EditBgmVolume)
    RIMO_PROPERTY(float, editSeVolume, EditSeVolume)
    RIMO_PROPERTY(float, editVoiceVolume, EditVoiceVolume)

protected:
    DebugSoundData() = default;
};

// One screen effect of one layer (0: the scene background).
class DebugShaderData : public cocos2d::Ref {
public:
    static DebugShaderData* create(int layerId, int kind, cocos2d::__String* name);
    // False when the name is missing. listIndex: kind 0 gives 0, 1 gives 1, 7 gives 2.
    virtual bool init(int layerId, int kind, cocos2d::__String* name);

    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(int, layerId, LayerId)
    RIMO_PROPERTY(int, kind, Kind)
    RIMO_PROPERTY(bool, enabled, Enabled)
    RIMO_PROPERTY(float, value, Value)
    RIMO_PROPERTY(int, listIndex, ListIndex)

protected:
    DebugShaderData() = default;
};

// The running scene's screen settings: full screen, magnification, language and the screen effects of each
// layer (layer id -> kind -> DebugShaderData).
class DebugDisplayData : public cocos2d::Ref {
public:
    // Null when no scene runs.
    static DebugDisplayData* create(data::ProjectData* project);
    virtual bool init(data::ProjectData* project);

    RIMO_PROPERTY(cocos2d::__Dictionary*, shaderList, ShaderList)
    RIMO_PROPERTY(bool, fullScreen, FullScreen)
    RIMO_PROPERTY(bool, magnifyWindow, MagnifyWindow)
    RIMO_PROPERTY(int, windowMagnification, WindowMagnification)
    RIMO_PROPERTY(int, language, Language)
    RIMO_PROPERTY(cocos2d::__Dictionary*, initShaderList, InitShaderList)
    RIMO_PROPERTY(bool, initFullScreen, InitFullScreen)
    RIMO_PROPERTY(bool, initMagnifyWindow, InitMagnifyWindow)
    RIMO_PROPERTY(int, initWindowMagnification, InitWindowMagnification)
    RIMO_PROPERTY(int, initLanguage, InitLanguage)
    RIMO_PROPERTY(cocos2d::__Dictionary*, editShaderList, EditShaderList)
    RIMO_PROPERTY(bool, editFullScreen, EditFullScreen)
    RIMO_PROPERTY(bool, editMagnifyWindow, EditMagnifyWindow)
    RIMO_PROPERTY(int, editWindowMagnification, EditWindowMagnification)
    RIMO_PROPERTY(int, editLanguage, EditLanguage)

public:
    void setLayerShader(float value, int layerId, int kind, bool enabled);
    void setEditLayerShader(float value, int layerId, int kind, bool enabled);
    // The layer ids the lists hold: the running scene's layers, then 0.
    const std::vector<int>& getLayerIds() const { return _layerIds; }
    static DebugShaderData* findShader(cocos2d::__Dictionary* list, int layerId, int kind);

protected:
    DebugDisplayData() = default;
    cocos2d::__Dictionary* makeShaderList(data::ProjectData* project) const;
    static void setShader(cocos2d::__Dictionary* list, float value, int layerId, int kind, bool enabled);
    std::vector<int> _layerIds;
};

} // namespace rimo
