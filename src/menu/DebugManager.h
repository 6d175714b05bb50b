// The settings and debug menu: an ImGui menu bar with the Sound, Operation settings, Game screen and Game
// Data windows, the debug windows and the tile grid, and the action-log console. Made once at start-up
// (or at first use) and kept for the process. Its per-frame update (scheduler priority 3) handles F1 (menu
// bar on and off) and Escape (full screen and window); its ImGui callback draws the menu and runs F4's
// developer script. Settings windows edit a copy that is applied at once: OK saves it (config.json),
// Cancel re-applies the saved copy, Reset to Default loads the project's initial values.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "math/Vec2.h"
#include "menu/DebugDeviceController.h"
#include "menu/DebugExecuteLogWindow.h"
#include "menu/DebugInfoWindows.h"
#include "menu/DebugSettingsData.h"

#include "app/GameScene.h"
#include "scene/DebugMenu.h"

namespace cocos2d {
class RenderTexture;
}

namespace rimo {

class GameMenu;
class Object;
class Scene;

// The running game reaches it as its debug menu (rimo::DebugMenu): it registers when made and leaves when
// purged.
class DebugManager : public cocos2d::Ref, public DebugMenu {
public:
    static constexpr int UPDATE_PRIORITY = 3;
    static constexpr int KEY_ESCAPE = 6;
    static constexpr int KEY_F1 = 47;
    static constexpr int KEY_F4 = 50;
    static constexpr const char* DRAW_CALLBACK_NAME = "DebugWindowId";
    static constexpr const char* LAYER_NAME = "ImGUILayer";
    static constexpr const char* CHECK_LAYER_KEY = "checkImGUI";

    // Made on first use (init's result is not looked at); lives until purge().
    static DebugManager* getInstance();
    // Null before the first getInstance and after purge.
    static DebugManager* getInstanceIfMade();
    static void purge();
    // The menu as the game manager makes, purges and asks it; start-up registers it.
    static GameMenu* gameMenu();

    ~DebugManager() override;
    virtual bool init();

    // The menu font file becomes "fonts/" + name + ".ttf"; see resolveFontFile.
    static void setFontName(const std::string& name);
    static const std::string& getFontPath();
    // The file the atlas loads for a menu font path: the game's own copy when it ships one, else the path as
    // the file search finds it (the player's folder among others), else the installed CJK font of the
    // system (Noto Sans CJK), with the face index of the locale's script. Empty when none exists.
    static std::string resolveFontFile(const std::string& fontPath, const std::string& locale, int* faceIndex);
    // Adds the menu font to the current ImGui context's atlas and builds it. False without a context, or
    // when no font file can be found (the atlas then has ImGui's own font).
    static bool buildFontAtlas();

    void showDebugWindow(GameScene* layer);
    void hideDebugWindow();
    bool isWindowShown() const { return windowShown; }
    virtual void update(float dt);
    // The ImGui callback: F4's script, then the menu when it is visible. Call inside an ImGui frame.
    void draw();

    static void setFullScreen(bool fullScreen);
    static void setWindowMagnify(float zoom, const cocos2d::Size& size);
    void applyWindowMagnify(bool magnify, int magnification);
    // In a window: the project's magnification and screen size, unless the view already has them.
    static void checkWindowMagnification();
    // A scene that applies the project's screen settings: full screen or window, then the magnification.
    static void applyProjectScreenSettings();

    void createDisplayData();
    void createTileGrid();
    void removeTileGrid();
    void visitSceneTileMaps();
    int getSceneIndexById(int sceneId) const;
    int getSceneIndexByName(const std::string& name) const;
    void showObjectInfoWindow(Object* object, const cocos2d::Vec2& position);
    void removeObjectInfoWindow(Object* object);
    DebugObjectInfoWindow* getObjectInfoWindow(Object* object) const;
    // The scene end's reset: windows closed, popups asked closed, selections cleared.
    void resetAtSceneEnd();

    // What the running game asks of the menu (DebugMenu).
    void addCommandLog(Object* object, const char* action, const char* command);
    void moveObjectInfoWindow(Object* from, Object* to);
    void applyScreenSettings() { applyProjectScreenSettings(); }
    // The scene's index in the menu's list, its display data, and the tile grid and tile-map walk the
    // menu has on.
    void startScene(int sceneId);
    void stopScene();

    // Windows (each drawn by draw while the menu is visible).
    void drawMainMenuBar();
    void drawSoundWindow();
    void drawOperationSettingsWindow();
    bool drawKeySettingsPopup();
    void drawGameScreenWindow();
    void drawGameDataPopup();
    void drawFrameRateWindow();
    void drawObjectInformationWindow();
    void drawObjectInfoWindows();
    // The edited screen effects of one layer (0: the background) on its render-texture chain.
    void applyLayerShaders(int layerId, DebugDisplayData* display);

    // Saves config.json; a failed write keeps the old file, tells the console and shows on the menu bar.
    bool saveConfig();
    const std::string& getSaveError() const { return _saveError; }

    // Name tables (display name, code), built on first use and emptied by purge.
    using NameList = std::vector<std::pair<std::string, int>>;
    static const NameList& getShaderKindList();
    static const NameList& getPcInputNameList();
    static const NameList& getCustom1InputNameList();
    static const NameList& getCustom2InputNameList();
    static const NameList& getDiInputNameList();
    // "" for a code the list doesn't name.
    static std::string nameOfCode(const NameList& list, int code);
    // The untranslated name of a language code ("" when the table doesn't know it).
    static const char* getLanguageDisplayName(const std::string& code);
    // The connected controller slot of the device list's entry (2 and up: the (entry - 2)-th connected
    // controller in slot order), -1 when there is none.
    int getDeviceSlotOfEntry(int entry) const;
    // The key popup's device type: 0 Custom1, 1 Custom2, 2 other controller, 3 keyboard and mouse.
    int getKeySettingsDeviceType() const;
    static long long getReassignKeyId();
    static int getPendingInputCode();
    // The frame time averaged by the Frame Rate window (starts at 0.016 s).
    static float getSmoothedFrameTime();

    RIMO_PROPERTY(GameScene*, gameLayer, GameLayer)
    RIMO_PROPERTY(DebugSoundData*, soundData, SoundData)
    RIMO_PROPERTY(DebugDisplayData*, displayData, DisplayData)
    RIMO_PROPERTY(cocos2d::RenderTexture*, screenRenderTexture, ScreenRenderTexture)
    RIMO_PROPERTY(bool, menuVisible, MenuVisible)
    RIMO_PROPERTY(bool, objectInformationOpen, ObjectInformationOpen)
    RIMO_PROPERTY(bool, tileGridVisible, TileGridVisible)
    RIMO_PROPERTY(cocos2d::__Dictionary*, initInputMappingList, InitInputMappingList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, openInputMappingList, OpenInputMappingList)
    // Debug options read by other parts of the player; nothing in the menu switches them.
    RIMO_PROPERTY(bool, showWallArea, ShowWallArea)
    RIMO_PROPERTY(bool, showHitArea, ShowHitArea)
    RIMO_PROPERTY(bool, showAttackArea, ShowAttackArea)
    RIMO_PROPERTY(bool, showConnectionArea, ShowConnectionArea)
    RIMO_PROPERTY(bool, logWindowVisible, LogWindowVisible)
    RIMO_PROPERTY(bool, freeMovement, FreeMovement)
    RIMO_PROPERTY(bool, invincible, Invincible)
    RIMO_PROPERTY(bool, frameRateVisible, FrameRateVisible)
    RIMO_PROPERTY(bool, visitTileMaps, VisitTileMaps)
    RIMO_PROPERTY(cocos2d::__Array*, tileGridList, TileGridList)
    RIMO_PROPERTY(cocos2d::__Array*, deviceControllerList, DeviceControllerList)
    RIMO_PROPERTY(cocos2d::__Array*, objectInfoWindowList, ObjectInfoWindowList)
    RIMO_PROPERTY(DebugResourcesCommonWindow*, resourcesCommonWindow, ResourcesCommonWindow)
    RIMO_PROPERTY(int, sceneIndex, SceneIndex)
    RIMO_PROPERTY(DebugExecuteLogWindow*, executeLogWindow, ExecuteLogWindow)

public:
    // Window flags (public so the menu's tests can open windows the way the menu items do).
    bool screenCaptured = false;
    bool soundWindowOpen = false;
    bool operationSettingsOpen = false;
    bool keySettingsOpen = false;
    bool gameScreenOpen = false;
    bool gameDataOpen = false;
    bool closePopupRequest = false;
    int inputDeviceIndex = 0;
    int keySettingsMode = 0;
    int templateIndex = -1;

    // What the menu items do when they open or close a window.
    void openSoundWindow(bool open);
    void openOperationSettings();
    void openGameScreenWindow();
    // Empties the translated name lists; they are translated anew on their next use.
    static void purgeNameTables();
    // F4: runs "plugins/test.js" of the game, under the script time limit.
    void runDeveloperScript();

protected:
    DebugManager();
    void checkImGuiLayer(float dt);
    bool isKeyTriggered(int keyCode) const;
    static void applyVolumes(float bgm, float se, float voice);
    static void setMainLanguage(int index);
    // Copies every layer's screen effects from one of the display record's lists into another.
    void copyShaderList(cocos2d::__Dictionary* from, bool toSaved);

    void updateScreenPreview();
    // The key popup's "Key input": the input held on the chosen device becomes the pending code.
    void readPressedInput(int type);
    static std::vector<int> sceneLayerIds(Scene* scene);

    bool windowShown = false;
    unsigned int _lastF4Frame = ~0u;
    std::string _saveError;
};

} // namespace rimo
