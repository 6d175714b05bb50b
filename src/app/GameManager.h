// The process-wide game manager: the project data, the scene-change bookkeeping shared by the game layer,
// portals and scene links, the play time, the pending scene request, the canvas (the engine scene with its
// physics world that hosts the game), the player's settings file, the logs and the interface translation.
//
// Made by the first getInstance(), which schedules its per-frame update at priority 1; torn down by
// purge() at shutdown.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "app/GameManagerInputState.h"
#include "app/SoftReset.h"
#include "base/Array.h"
#include "base/Boxes.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/PlayData.h"
#include "data/project/MoveSettingData.h"
#include "data/project/ProjectData.h"
#include "scene/Scene.h"
#include "timing/Timer.h"

namespace cocos2d {
class PhysicsContact;
class PhysicsContactPreSolve;
class PhysicsShape;
class PhysicsBody;
class PhysicsWorld;
} // namespace cocos2d

namespace rimo {
class Slope;
} // namespace rimo

class GameManager : public cocos2d::Ref {
public:
    // One translation of an English text.
    struct LocaleText {
        std::string locale; // "ja_JP", "zh_CN", ...
        std::string text;
    };
    using TranslationMap = std::map<std::string, std::map<std::string, std::vector<LocaleText>>>;

    // A player character that the next scene must not create.
    class IgnoreCreateObjectData : public cocos2d::Ref {
    public:
        // playerNo counts from 1.
        static IgnoreCreateObjectData* create(int playerNo, int objectId);
        int getPlayerNo() const { return _playerNo; }
        int getObjectId() const { return _objectId; }

    private:
        IgnoreCreateObjectData(int playerNo, int objectId) : _playerNo(playerNo), _objectId(objectId) {}
        int _playerNo;
        int _objectId;
    };

    // The loading wait of a scene change.
    enum EnumStateLoading {
        kStateLoadingNone = 0,      // no wait
        kStateLoadingStart = 1,     // the wait begins: its timer starts next
        kStateLoadingWaiting = 2,   // preloading runs; the loading scene shows after a second
        kStateLoadingFinished = 3,  // preloading ended without showing the loading scene
        kStateLoadingShowScene = 4, // the loading scene is put up
        kStateLoadingShowing = 5,   // the loading scene shows while preloading runs
        kStateLoadingSceneDone = 6, // the loading scene was taken down
    };

    // What updateSceneState() carries out at the start of the next frame.
    enum EnumSceneRequest {
        kSceneRequestNone = 0,
        kSceneRequestStart = 1,        // start the project at requestSceneId
        kSceneRequestRestart = 2,      // the soft reset
        kSceneRequestStop = 3,         // end the project
        kSceneRequestLoadAndStart = 4, // load requestProjectFilePath and start it at requestSceneId
    };

    static constexpr int USE_SCENE_SETTING_BGM = -1;
    static constexpr int UPDATE_PRIORITY = 1;
    static constexpr int PHYSICS_ITERATIONS = 30;

    static GameManager* getInstance();
    // The manager if it exists; never makes one.
    static GameManager* peekInstance() { return _gameManager; }
    // Tears the manager down, with the managers it releases (input among them); empties the translation
    // table even when there is no manager.
    static void purge();

    // Writes one line to the action log ("action_log.txt", or "action_log%d.txt" with mLogNumber above 0),
    // with the local time prefix when withTime is set. The first line of a run replaces the file.
    static void actionLog(bool withTime, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Writes one line, always with the time prefix, to "rimo_debug.txt".
    static void debugLog(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static void setLogNumber(int number);

    // The translation of an English interface text for the editor locale, or text itself (the same
    // pointer) when there is none. A context that isn't known falls back to the empty context.
    static const char* tr(const char* text, const char* context = "");

    // The save folder of a game for a writable path (ending in '/') and the game's folder (the one that
    // holds "data/", an absolute path): the parent of the writable folder, then the game folder's name
    // with a hash of its path ("quest-1f2e3d4c"), then "save/".
    static std::string saveDirFrom(const std::string& writablePath, const std::string& gameFolder);
    // The save folder of the game whose project file is given (a relative path is taken from the
    // current folder; links are followed).
    static std::string saveDirForProject(const std::string& projectFilePath);

    ~GameManager() override;

    // ---------------------------------------------------------------- frames
    // Per-frame update (priority 1): the pending scene request or the soft reset, then the play time.
    virtual void update(float dt);

    // ---------------------------------------------------------------- properties
    // The loaded project; it is also the project that the data records look things up in.
    virtual rimo::data::ProjectData* getProjectData() const;
    virtual void setProjectData(rimo::data::ProjectData* projectData);
    // The play state; it is also the play state that the data records find shared values in.
    virtual rimo::data::PlayData* getPlayData() const;
    virtual void setPlayData(rimo::data::PlayData* playData);
    // The running scene: set by its start, cleared by its stop and end.
    RIMO_PROPERTY(rimo::Scene*, currentScene, CurrentScene)
    // The project's loading scene, prepared by createCanvas.
    RIMO_PROPERTY(rimo::Scene*, loadingScene, LoadingScene)
    // The game layer of the current canvas, or its loading screen.
    RIMO_PROPERTY(cocos2d::Layer*, currentLayer, CurrentLayer)
    // Scene ids before and after the last scene change (set with setNextSceneId).
    virtual int getPrevSceneId() const {
        return _prevSceneId;
    }
    virtual int getNextSceneId() const {
        return _nextSceneId;
    }
    // What a load restores, as bits.
    RIMO_PROPERTY(int, loadBit, LoadBit)
    RIMO_PROPERTY(EnumStateLoading, stateLoading, StateLoading)
    // Stopwatch of the loading wait of a scene change; made idle, started by the wait.
    RIMO_PROPERTY(rimo::Timer*, loadingTimer, LoadingTimer)
    // The scene is to end (the scene-end command, the script API).
    RIMO_PROPERTY(bool, needTerminateScene, NeedTerminateScene)
    RIMO_PROPERTY(bool, needPortalMove, NeedPortalMove)
    RIMO_PROPERTY(bool, needSceneChange, NeedSceneChange)
    // Move settings of the portal being used.
    RIMO_PROPERTY(rimo::data::MoveSettingData*, portalData, PortalData)
    RIMO_PROPERTY(cocos2d::__Array*, portalTouchedPlayerList, PortalTouchedPlayerList)
    RIMO_PROPERTY(bool, isPortalMoving, IsPortalMoving)
    RIMO_PROPERTY(bool, isSceneMoving, IsSceneMoving)
    RIMO_PROPERTY(cocos2d::__Array*, sceneChangeReappearObjectList, SceneChangeReappearObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, notReappearObjectList, NotReappearObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, commandReappearObjectList, CommandReappearObjectList)
    // ObjectTakeoverStatesData: object states carried into the next scene.
    RIMO_PROPERTY(cocos2d::__Array*, sceneEndTakeoverStatesObjectList, SceneEndTakeoverStatesObjectList)
    RIMO_PROPERTY(bool, isBgmFadeOut, IsBgmFadeOut)
    RIMO_PROPERTY(int, loadSceneId, LoadSceneId)
    RIMO_PROPERTY(int, preMoveBgmId, PreMoveBgmId)
    RIMO_PROPERTY(int, preMoveBgmLoopFlag, PreMoveBgmLoopFlag)
    // Play time in seconds; grows in whole wall-clock seconds.
    RIMO_PROPERTY(double, currentTime, CurrentTime)
    // Play stopwatch, started when the manager is made.
    RIMO_PROPERTY(rimo::Timer*, timer, Timer)
    RIMO_PROPERTY(cocos2d::__String*, projectFilePath, ProjectFilePath)
    RIMO_PROPERTY(cocos2d::__String*, appName, AppName)
    RIMO_PROPERTY(cocos2d::__String*, appVersion, AppVersion)
    RIMO_PROPERTY(std::string, editorLocale, EditorLocale)
    // IgnoreCreateObjectData records.
    RIMO_PROPERTY(cocos2d::__Array*, ignoreCreatePlayerList, IgnoreCreatePlayerList)
    RIMO_PROPERTY(int, loadedBgmId, LoadedBgmId)
    RIMO_PROPERTY(bool, loadedBgmLoop, LoadedBgmLoop)
    RIMO_PROPERTY(bool, preloadBgmEnd, PreloadBgmEnd)
    // The physics world of the current canvas.
    virtual cocos2d::PhysicsWorld* getPhysicsWorld() const {
        return _physicsWorld;
    }
    // What input reads and writes of the running game through this manager (start-up installs it).
    InputGameState* getInputGameState() {
        return &_inputState;
    }
    // The last canvas built, running or not.
    cocos2d::Scene* getCanvas() const {
        return _canvas.get();
    }
    // Air resistance of the current scene.
    RIMO_PROPERTY(float, airResistance, AirResistance)
    RIMO_PROPERTY(bool, alivePhysicsObj, AlivePhysicsObj)

public:
    // PrevSceneId := NextSceneId, NextSceneId := sceneId; returns the new PrevSceneId.
    int setNextSceneId(int sceneId);
    // A portal move or a scene change is under way.
    bool isSceneChanging() const;
    // Removes the carried object states of that scene and scene layer.
    void removeTakeoverStatesObject(int sceneId, int sceneLayerId);
    void setCursorVisible(bool visible);

    // ---------------------------------------------------------------- switches and variables (GameManagerSwitches.cpp)
    // Running objects of the current scene: scene layers, then menu layers.
    rimo::Object* getTargetObjectByInstanceId(int instanceId) const;
    // Null without a current scene.
    cocos2d::__Array* getTargetObjectListByObjectId(int objectId) const;
    // Appends the records the (qualifier, object id, id) triple selects: object id 0 the common record;
    // qualifier -2 every running object of the type, -1 (through object variable 21) or n >= 1 the object
    // with that instance id.
    void getSwitchVariableDataList(int qualifier, int objectId, int id, bool isSwitch, cocos2d::__Array* out) const;
    // 0 on, 1 off, 2 turned on, 3 turned off.
    static bool checkSwitchCondition(int type, bool value, int state);
    // value against the operand: 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 !=; NaN operands compare as the rules say.
    bool checkVariableCondition(int compareValueType, double value, int op, double comparedValue, int qualifier,
                                int objectId, int variableId) const;
    // SwitchVariableAssignData entries, in order.
    void calcSwichVariableChange(cocos2d::__Array* list);
    static void assignSwitchData(int value, rimo::data::PlaySwitchData* record);
    static void assignVariableData(int op, rimo::data::PlayVariableData* record, double x);
    // ObjectActionExcecData entries: each target plays the action and runs it once at once.
    void calcObjectActionProgram(cocos2d::__Array* list);
    // Every frame: the reset request of the common switch InitId.
    void checkRequestVariableAndSwitch();
    // Applies the object system switches (disabled, invincible) to every running object.
    void updateObjectVariableAndSwitch();

    // ---------------------------------------------------------------- canvas
    // A new canvas, not yet running: an engine scene with a physics world (30 iterations, no gravity,
    // stepped by the game) whose contacts call into this manager, holding the loading screen when
    // loading is set. It becomes the current canvas (CurrentLayer, PhysicsWorld). The canvas takes the
    // device listeners that feed input.
    cocos2d::Scene* createCanvas(int sceneId, bool loading);
    // NextSceneId becomes 0 and a canvas the director's first scene.
    void startCanvas(bool loading);
    // NextSceneId becomes 0 and a canvas replaces the running scene.
    void restartCanvas(bool loading);
    // A canvas for sceneId (NextSceneId becomes sceneId), or for NextSceneId, replaces the running scene;
    // the raw input is reset.
    void changeCanvas(int sceneId, bool loading);
    void changeCanvas();

    // ---------------------------------------------------------------- physics (GameManagerPhysics.cpp)
    // The contact rules: which pairs of bodies touch (see GameManagerPhysics.cpp).
    bool onContactBeginCallback(cocos2d::PhysicsContact& contact);
    bool onContactPreSolveCallback(cocos2d::PhysicsContact& contact, cocos2d::PhysicsContactPreSolve& solve);
    void onContactSeparateCallback(cocos2d::PhysicsContact& contact);
    int getPhysicsIterations() const;
    void setPhysicsIterations(int iterations);
    // Gravity of strength (physics units of 48 px per s²) towards the angle, degrees clockwise from up.
    void setGravity(float strength, float angle);
    // The frame's step, then air resistance. Not stepped while only tile walls and slopes exist (after
    // one last step).
    void updatePhysics(float dt);
    // Air resistance of one body after a step of dt: quadratic drag, scaled to the frame and never
    // reversing a velocity component.
    static cocos2d::Vec2 airDragVelocity(const cocos2d::Vec2& velocity, double shapeArea, float mass,
                                         float airResistance, float dt);
    // True when a body at position (engine coordinates) is stopped by the tile's edge segment: it is
    // outside the tile on that edge's side by the one-way edge rule (collision/OneWayEdge.h).
    static bool checkPassTile(const cocos2d::PhysicsShape* segment, const cocos2d::Vec2& position);
    // A slope lets a body through from a side it is passable from (positive cross product: above a slope
    // whose start is its left end); on the line it always stops it. Engine coordinates.
    static bool checkPassSlope(const rimo::Slope* slope, const cocos2d::Vec2& position);

    // ---------------------------------------------------------------- files
    // The application folder followed by "game_data.json".
    std::string getFilePath() const;
    // The save folder, created when missing.
    std::string createAndGetSaveDir() const;
    // The save folder becomes that of the game whose project file is given (loadJsonFile does this).
    void useSaveDirOf(const std::string& projectFilePath);
    const std::string& getSaveDir() const {
        return _saveDir;
    }

    // ---------------------------------------------------------------- project lifecycle
    // The folder that holds "data/": the path up to and including its second-last '/', or "".
    static std::string getProjectPathFromProjectFile(const std::string& projectFilePath);
    // The same folder as an absolute path (from the current folder when the path is relative), or "".
    static std::string getGameFolderFromProjectFile(const std::string& projectFilePath);
    // Loads the project file: ProjectFilePath, the two action-log lines, the project data (only when
    // there is none yet), a new play state and the player's settings. False, with the reason in
    // getLoadError(), when the file is missing, not JSON or no project.
    bool loadJsonFile(const std::string& projectFilePath);
    bool loadProjectData(const std::string& projectFilePath) {
        return loadJsonFile(projectFilePath);
    }
    // Whether the loaded project can start: see whyNoSceneToStart.
    bool hasSceneToStart() const {
        return whyNoSceneToStart().empty();
    }
    // Why the loaded project can't start, "" when it can. The game's first scene is reached through a link
    // out of the flow's start screen: some such link must lead to a scene of the project, and so must the
    // link that the game layer takes at once when the game begins (nothing held).
    std::string whyNoSceneToStart() const;
    // Why a restart (F5) can't be served, "" when it can: it takes the first link of the flow's list out of
    // the start screen, which must then lead to a scene of the project. Such a game still starts; start-up
    // says this in a line, and a restart asked for leaves the game as it is, with a line.
    std::string whyNoSceneToRestart() const;
    // Why the last loadJsonFile failed ("" after a success).
    const std::string& getLoadError() const {
        return _loadError;
    }
    // Starts the project at a scene (negative: the start of the scene flow).
    virtual void startProjectData(int sceneId);
    // The soft reset of the running project.
    virtual void restartProjectData();
    // Ends the running project and releases its data.
    virtual void stopProjectData();
    virtual void loadAndStartProjectData(const std::string& projectFilePath, int sceneId);
    // Ends the current scene, if there is one.
    void endCurrentScene();
    // The script side of a project start, in order: "plugins/prepare.js", the global script object Rimo,
    // "plugins/init.js", the native plugins, the JavaScript plugins. Nothing without a script host.
    static void startScripts();
    // Its teardown at a stop, restart or program end: the JavaScript plugins, the native plugins, Rimo.
    static void stopScripts();
    // The project start's scene: makes the scene of sceneId (negative: the start of the flow), adds it to
    // the current layer, starts it, runs the layer's enter handler and steps it once by the frame interval
    // with the camera in place. False when the scene can't be made.
    bool createAndStartScene(int sceneId, bool applyScreenSettings);
    // The part every path shares (start, restart, scene change, load): the scene is made, added to the
    // current layer (z 0, tag 1000) and started. Null, with a line in the log, when it can't be made.
    rimo::Scene* createScene(int sceneId, int startPointGroupIdx, rimo::Scene::EnumCreateType createType,
                             bool applyScreenSettings);
    // Settles a scene that a change or a load has made: with its camera's move duration 0 and its action
    // links ignored, it is updated by 0 and drawn, twice; then the links are restored, the camera is
    // stepped by cameraStep seconds (when above 0) and its move duration restored.
    void settleScene(rimo::Scene* scene, float cameraStep);

    // Requests, carried out by the next update. A later request replaces an earlier one.
    void startScene(int sceneId);
    void restartScene();
    void stopScene();
    void loadAndStartScene(const std::string& projectFilePath, int sceneId);
    int getSceneRequest() const {
        return sceneRequest;
    }

    // The input manager's raw input forgets what is not held (nothing without an input manager).
    static void resetInputDataRaw();

    // ---- texture preloading (Preload.cpp)
    // Queues the scene's images (and those of the preloaded menu layers) for loading on the texture
    // cache's loader thread; nothing while a load runs.
    void loadResources(rimo::data::SceneData* scene);
    void loadResources(int sceneId);
    // Advances the state once a frame: 1 -> 2 when every queued texture has arrived, 2 -> 0 a frame later.
    void updateLoadResources();
    // Removes the scene's images from the texture cache; nothing while a load runs.
    void clearLoadResources(rimo::data::SceneData* scene);
    void clearLoadResources(int sceneId);
    void clearAllLoadResources();
    // 0 idle, 1 loading, 2 all loaded.
    int getLoadResourcesState() const { return loadResourcesState; }
    // The sound-effect ids (> 0) the scene's tiles, placed objects' animation frames and sound commands can
    // play; preloadSceneData loads each into the sound cache ahead of its first play.
    std::set<int> getSceneSeIdList(rimo::data::SceneData* scene) const;
    void preloadSceneData(rimo::data::SceneData* scene);
    // Paths queued by the current load (1 once loaded).
    const std::map<std::string, int>& getLoadingTextureList() const { return loadingTextureList; }

    // ---- scene music (SceneChangeMusic.cpp)
    // One music change, run by actions on the current layer: change type 1 stops (fading out over duration
    // seconds with fadeOut), 2 plays bgmId (-1: the current scene's setting) after its preload and the
    // delay; keep remembers the piece as the music from before the move. Nothing without a scene.
    void calcMoveBgmEffect(float duration, int changeType, bool fadeOut, int bgmId, bool loop, bool keep);
    void endBgmFadeOut(float volume);
    static void stopBgmAfterDelay();
    void markBgmPreloaded();
    // False while the preload runs; then the piece starts (unless the music carries on) and true.
    bool startPreloadedBgm(int bgmId, bool loop, bool carryOn);

    // ---- save files (SaveFile.cpp)
    // The save folder followed by "play_<slot>.json".
    std::string getSaveFilePath(int slot) const;
    // Writes the running game to slot FileSlotId. False without a scene, a slot, or when writing fails.
    bool saveData();
    // Reads and checks the file of slot FileSlotId; a damaged one is reported in the log. False when there
    // is no usable file.
    bool getSaveDataFile(rimo::data::JsonDocument& document) const;
    // Whether the slot FileSlotId has a file whose text parses as JSON.
    bool isExistsSaveData() const;
    // The saved scene of slot FileSlotId, or -1.
    int getSceneIdFromSaveDataFile() const;
    // The play state from slot FileSlotId, as LoadBit selects; with its scene bit, LoadSceneId. False, and
    // nothing changed, when there is no usable file.
    bool loadData();
    // Restores the file's scene look and objects into the current scene; LoadBit goes back to 15.
    bool attachLoadData();
    // Copies slot FileSlotId to slot CopyDestinationFileSlotId, text unchanged.
    bool copyData();
    bool deleteData();
    // Each serves its request switch once and turns it off.
    void checkRequestSave();
    void checkRequestDelete();
    void checkRequestCopy();
    // True when a load was requested and its file is usable.
    bool checkRequestLoad();

    // ---------------------------------------------------------------- the player's settings file
    // The save folder (created when missing) followed by "config.json".
    std::string getSaveConfigPath() const;
    bool isExistConfigData() const;
    // Longest settings file read. The longest the menu writes holds the most key rows a project can have
    // (kMaxRows), each with its widest numbers: some 300 KB; a longer file was not written by the menu
    // and is refused before it is read.
    static constexpr long long kMaxConfigBytes = 1LL << 20;
    // Applies "config.json" to the project's settings; a missing, empty, broken or overlong file changes
    // nothing.
    void loadConfig();
    // Writes the project's current settings to "config.json" (through a temporary file).
    bool saveConfig();

public:
    static int mLogNumber;
    static TranslationMap _translationMap;

protected:
    GameManager();
    virtual bool init();
    // The wall-clock time in whole seconds.
    virtual double wallClockSeconds() const;
    // Carries out the pending scene request, or watches for the soft reset.
    void updateSceneState();
    // The start scene of the flow for a negative scene id.
    int getStartSceneId(int sceneId) const;
    // Removes the global script object Rimo, if there is one.
    static void deleteScriptObject();
    // Empties the object lists that a project run fills.
    void clearObjectLists();

    static GameManager* _gameManager;

    double lastTime = 0;
    // Set when the scripts start, cleared by the first frame that updates them and by their stop: a project
    // start that finds them so (a new game layer has just started them) is that same start.
    bool _scriptsNotRunYet = false;
    float airDensity = 1.225f;
    float dragCoefficient = 0.05f;
    std::string _saveDir;
    rimo::data::PropertyValue<rimo::data::ProjectData*> _projectData;
    rimo::data::PropertyValue<rimo::data::PlayData*> _playData;
    int _prevSceneId = -1;
    int _nextSceneId = -1;
    int sceneRequest = kSceneRequestNone;
    std::string requestProjectFilePath;
    int requestSceneId = -1;
    // Texture preloading: 0 idle, 1 loading, 2 all loaded; the textures, 1 once loaded.
    int loadResourcesState = 0;
    std::map<std::string, int> loadingTextureList;
    // Queues one image file (skipped: missing files, GIF animations, paths already queued).
    void preloadTexture(const std::string& path);
    void markTextureLoaded(const std::string& path);
    // The current canvas; holding it keeps its physics world alive.
    rimo::data::PropertyValue<cocos2d::Scene*> _canvas;
    cocos2d::PhysicsWorld* _physicsWorld = nullptr;
    std::string _loadError;
    rimo::SoftReset _softReset;
    GameManagerInputState _inputState{this};
};
