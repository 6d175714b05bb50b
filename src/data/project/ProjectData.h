// The root of the project data: everything read from "data/project.json". It holds the game's settings
// (with copies of their initial values for "Reset to Default"), the input mapping, the resource lists as
// folder trees keyed by id, and offers the lookups by id and name, the expansion of text tags and the
// content of the player's settings file "config.json".
#pragma once

#include <string>
#include <vector>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "data/object/ObjectData.h"
#include "data/project/ActionProgramSettingData.h"
#include "data/project/AnimParticleImageData.h"
#include "data/project/AnimationData.h"
#include "data/project/AnimationOnlyData.h"
#include "data/project/FontData.h"
#include "data/project/GameInformationData.h"
#include "data/project/ImageData.h"
#include "data/project/InputMappingData.h"
#include "data/project/MovieData.h"
#include "data/project/PlayerCharacterData.h"
#include "data/project/PluginData.h"
#include "data/project/SceneData.h"
#include "data/project/SoundData.h"
#include "data/project/SoundSettingData.h"
#include "data/project/SwitchData.h"
#include "data/project/TextData.h"
#include "data/project/TilesetData.h"
#include "data/project/TransitionFlowData.h"
#include "data/project/TransitionPortalData.h"
#include "data/project/VariableData.h"
#include "math/Geometry.h"

namespace rimo::data {

class JsonPartedDocument;

// Where the "\V[" text tag finds the values of variables: the running game's play state and scene.
class TextVariableSource {
public:
    virtual ~TextVariableSource() = default;
    // The variable named variableName (when not null) or numbered variableId: of the common variables when
    // instanceName is null and objectId is 0, of the first running instance of object type objectId when
    // instanceName is null and objectId > 0, of the running instance named instanceName otherwise.
    // Returns false when there is no such object, instance or variable.
    virtual bool findVariableValue(int objectId, const char* instanceName, int variableId,
                                   const char* variableName, double* value) = 0;
};

class ProjectData : public cocos2d::Ref {
public:
    enum class EnumGameType : int {};

    // Longest text that an expansion builds, and most tags it replaces (nested texts included).
    static constexpr size_t MaxExpandedTextLength = 64 * 1024;
    static constexpr int MaxTagReplacements = 1000;

    // Builds the root from the parsed project file. projectFolder is the folder that holds "data/", ending
    // in "/", or "". Null, with the reason in the log, when the file lacks "transitionFlow",
    // "transitionPortalList" or "playerCharacter", or is no JSON object.
    static ProjectData* create(const JsonValue& json, const std::string& projectFolder);
    // The same project from a parted document, each list let go as soon as its records are made (so the
    // document is left with those members null).
    static ProjectData* create(JsonPartedDocument& json, const std::string& projectFolder);
    // Why create() refuses a parsed project file ("the member \"transitionFlow\" is missing"), or "" when
    // it does not.
    static std::string getUnusableReason(const JsonValue& json);
    // Reads, parses and builds the project file at path; null, with the reason in the log, when the file
    // is missing, empty, not JSON or not a project.
    static ProjectData* createFromFile(const std::string& projectFilePath);
    // The folder that holds "data/": the path up to and including its second-last "/", or "" when the path
    // has fewer than two.
    static std::string getProjectFolder(const std::string& projectFilePath);

    // The project of the running game (not owned; cleared when that project is destroyed).
    static ProjectData* getCurrent();
    static void setCurrent(ProjectData* project);
    // Where "\V[" finds variables (not owned); null: every "\V[" tag is removed.
    static void setTextVariableSource(TextVariableSource* source);

    ~ProjectData() override;

    RIMO_PROPERTY(cocos2d::__String*, gameIcon, GameIcon)
    RIMO_PROPERTY(EnumGameType, gameType, GameType)
    RIMO_PROPERTY(int, playerCount, PlayerCount)
    RIMO_PROPERTY(int, tileWidth, TileWidth)
    RIMO_PROPERTY(int, tileHeight, TileHeight)
    RIMO_PROPERTY(int, screenWidth, ScreenWidth)
    RIMO_PROPERTY(int, screenHeight, ScreenHeight)
    // 0 window, 1 full screen.
    RIMO_PROPERTY(int, screenSettings, ScreenSettings)
    RIMO_PROPERTY(int, initScreenSettings, InitScreenSettings)
    RIMO_PROPERTY(bool, magnifyWindow, MagnifyWindow)
    RIMO_PROPERTY(bool, initMagnifyWindow, InitMagnifyWindow)
    RIMO_PROPERTY(int, windowMagnification, WindowMagnification)
    RIMO_PROPERTY(int, initWindowMagnification, InitWindowMagnification)
    RIMO_PROPERTY(bool, displayMenuBar, DisplayMenuBar)
    RIMO_PROPERTY(bool, displayMousePointer, DisplayMousePointer)
    // The scene shown while loading; negative: none.
    RIMO_PROPERTY(int, loadingSceneId, LoadingSceneId)
    RIMO_PROPERTY(GameInformationData*, gameInformation, GameInformation)
    RIMO_PROPERTY(SoundSettingData*, soundSetting, SoundSetting)
    RIMO_PROPERTY(ActionProgramSettingData*, actionProgramSetting, ActionProgramSetting)
    // Screen effects by index (0 analog TV, 1 defocus, 2 retro game machine): strength in percent, and on.
    RIMO_PROPERTY(cocos2d::__Array*, screenEffectValueList, ScreenEffectValueList)
    RIMO_PROPERTY(cocos2d::__Array*, screenEffectFlagList, ScreenEffectFlagList)
    RIMO_PROPERTY(InputMappingData*, inputMapping, InputMapping)
    RIMO_PROPERTY(InputMappingData*, initInputMapping, InitInputMapping)
    RIMO_PROPERTY(cocos2d::__Dictionary*, sceneList, SceneList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, tilesetList, TilesetList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, fontList, FontList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, imageList, ImageList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, movieList, MovieList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, bgmList, BgmList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, seList, SeList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, voiceList, VoiceList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, variableList, VariableList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, switchList, SwitchList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, textList, TextList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, animationOnlyList, AnimationOnlyList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, objectList, ObjectList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, animationList, AnimationList)
    RIMO_PROPERTY(ObjectActionProgramSettingsData*, objectActionProgramSettings, ObjectActionProgramSettings)
    RIMO_PROPERTY(cocos2d::__Dictionary*, animParticleImageList, AnimParticleImageList)
    // The scene flow, and the portals (a folder tree in an array).
    RIMO_PROPERTY(TransitionFlowData*, transitionFlow, TransitionFlow)
    RIMO_PROPERTY(cocos2d::__Array*, transitionPortalList, TransitionPortalList)
    RIMO_PROPERTY(PlayerCharacterData*, playerCharacterData, PlayerCharacterData)
    RIMO_PROPERTY(cocos2d::__Dictionary*, pluginList, PluginList)
    // Names of the object groups.
    RIMO_PROPERTY(cocos2d::__Array*, objectGroup, ObjectGroup)
    RIMO_TEXT_CHARS(gameIcon, GameIcon)

public:
    cocos2d::Size getTileSize() const;
    cocos2d::Size getScreenSize() const;
    // The scene's size in pixels: its screens across and down times the screen size.
    cocos2d::Size getSceneSize(const SceneData* scene) const;
    // Whether screen effect index is on; its strength goes to *value when value is not null. An index
    // outside either list gives false and 0.
    bool getScreenEffect(int index, float* value = nullptr) const;
    // How many screen effects are on.
    int getScreenEffectCount() const;

    // Lookups by id: depth first through the folder trees, a folder compared before its content; null when
    // nothing has the id.
    SceneData* getSceneData(int id) const;
    SceneData* getMenuSceneData() const;
    TilesetData* getTilesetData(int id) const;
    FontData* getFontData(int id) const;
    ImageData* getImageData(int id) const;
    TextData* getTextData(int id) const;
    MovieData* getMovieData(int id) const;
    BgmData* getBgmData(int id) const;
    SeData* getSeData(int id) const;
    VoiceData* getVoiceData(int id) const;
    VariableData* getVariableData(int id) const;
    SwitchData* getSwitchData(int id) const;
    AnimationData* getAnimationData(int id) const;
    AnimationOnlyData* getAnimationOnlyData(int id) const;
    ObjectData* getObjectData(int id) const;
    PluginData* getPluginData(int id) const;
    // The particle images are a flat list.
    AnimParticleImageData* getParticleImageData(int id) const;

    // Lookups by name (exact), the same walk.
    SceneData* getSceneDataByName(const char* name) const;
    FontData* getFontDataByName(const char* name) const;
    ImageData* getImageDataByName(const char* name) const;
    TextData* getTextDataByName(const char* name) const;
    MovieData* getMovieDataByName(const char* name) const;
    BgmData* getBgmDataByName(const char* name) const;
    SeData* getSeDataByName(const char* name) const;
    VoiceData* getVoiceDataByName(const char* name) const;
    AnimationData* getAnimationDataByName(const char* name) const;
    ObjectData* getObjectDataByName(const char* name) const;

    // Portals by id or name among the top-level entries of the portal list (portals in folders are not
    // found); null when none matches.
    TransitionPortalData* getTransitionPortalData(int id) const;
    TransitionPortalData* getTransitionPortalDataByName(const char* name) const;
    // Appends to out every portal of portals (folders searched through) that has an area on layer layerId
    // (from 1) of scene sceneId, once each, in list order.
    static void getPortalDataList(cocos2d::__Array* portals, int sceneId, int layerId, cocos2d::__Array* out);

    // New arrays: the id of every animation, folders included (a folder before its content); every
    // variable, switch, object type and plugin that is not a folder, in file order.
    cocos2d::__Array* getAnimationDataAllKeys() const;
    cocos2d::__Array* getVariableArray() const;
    cocos2d::__Array* getSwitchArray() const;
    cocos2d::__Array* getObjectArray() const;
    cocos2d::__Array* getPluginArray() const;

    // Replaces the tags "\V[object,variable(,decimals)]", "\T[text]" and "\O[object type id]" in text.
    // language: the language of "\T[" texts (null: the main language). visitedTextIds: ids of text
    // resources not to expand (again); the expansion adds those it expands.
    std::string getExpandedText(const char* language, const std::string& text,
                                std::vector<int>& visitedTextIds) const;
    // True for "0" or digits without sign or leading zero that fit an int, with the value in *value.
    static bool isNumber(const char* text, int* value);
    // True for a non-empty run of hexadecimal digits that fits an unsigned int, with the value in *value.
    static bool isHexNumber(const char* text, int* value);
    // Pieces of text between separators, empty ones included, but no empty piece after the last one.
    static std::vector<std::string> stringSplit(const std::string& text, char separator);

    // The content of "config.json": display, sound and input-mapping settings as they are now.
    JsonDocument serializeConfig() const;
    // Applies a parsed "config.json". A member that is missing, or of another kind, leaves its setting as
    // it is; the initial copies never change.
    void deserializeConfig(const JsonValue& config);

protected:
    ProjectData();
    virtual bool init(const JsonReader& json, const std::string& projectFolder);

    // The leftmost well-formed tag of text: before it, the tag itself, after it.
    static bool splitTextByTag(const std::string& text, std::string& before, std::string& tag,
                               std::string& after);

    ImageData* getImageData(int id, cocos2d::__Dictionary* list) const;
    MovieData* getMovieData(int id, cocos2d::__Dictionary* list) const;
    BgmData* getBgmData(int id, cocos2d::__Dictionary* list) const;
    SeData* getSeData(int id, cocos2d::__Dictionary* list) const;
    VoiceData* getVoiceData(int id, cocos2d::__Dictionary* list) const;
    VariableData* getVariableData(int id, cocos2d::__Dictionary* list) const;
    SwitchData* getSwitchData(int id, cocos2d::__Dictionary* list) const;
    AnimationData* getAnimationData(int id, cocos2d::__Dictionary* list) const;
    AnimParticleImageData* getParticleImageData(int id, cocos2d::__Dictionary* list) const;
    PluginData* getPluginData(int id, cocos2d::__Dictionary* list) const;

private:
    // The parted document that create() reads, while it does.
    JsonPartedDocument* _parted = nullptr;

    struct ExpansionBudget;
    std::string expandText(const char* language, const std::string& text, std::vector<int>& visitedTextIds,
                           ExpansionBudget& budget) const;
    std::string replaceTag(const char* language, const std::string& tag, std::vector<int>& visitedTextIds,
                           ExpansionBudget& budget) const;
};

} // namespace rimo::data
