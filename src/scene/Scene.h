// One played scene: the engine node under which the whole game world of a scene lives. Built from a scene
// definition, it owns its scene layers (one per layer of the definition, made from the highest layer id
// down to 1, so every pass over them runs from the back layer to layer 1, the front layer), the menu layers
// shown over it, and the two counters from which the instance ids of objects made at run time are issued.
//
// Life: create -> start (phase 1, then 2) -> one update per frame -> stop (3) and/or end (4). end is the
// only teardown: it detaches everything from the node tree; the scene dies with its last reference.
//
// Coordinates: scene coordinates are the project's (origin top-left, y down, pixels); engine coordinates
// have y up. Convert only through the static conversions below. Times ending in 300 are in 1/300 s.
#pragma once

#include <memory>
#include <set>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayData.h"
#include "data/project/SceneData.h"
#include "effects/ViewportLight.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "scene/Camera.h"
#include "scene/CameraObject.h"
#include "scene/SceneBackground.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneGravity.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"
#include "scene/SceneVariableTimer.h"

namespace rimo {

class BaseLayer;
class Object;
class OthersCourse;

// While it runs, the scene answers the play state's questions about its instances (single instance ids).
class Scene : public cocos2d::Node, public data::SceneInstanceSource {
public:
    // How the scene was made.
    enum EnumCreateType : int {
        kCreateTypeCanvas = 0,       // the game canvas and the loading screen
        kCreateTypeChange = 1,       // the game layer's scene change
        kCreateTypeChangeCarry = 2,  // a scene change whose carried players the start points skip
        kCreateTypeLoadEffect = 3,   // a saved game loaded with its load effect
    };
    enum EnumPhase : int {
        kPhaseNone = 0,
        kPhaseStarting = 1,
        kPhaseRunning = 2,
        kPhaseStopped = 3,
        kPhaseEnded = 4,
    };

    static constexpr int MENU_SCENE_ID = data::SceneData::MenuSceneId;
    static constexpr int MENU_LAYER_ID = data::SceneData::MenuLayerId;
    static constexpr int START_SCENE_ID = -1;

    // Null when the scene data is null or the menu scene is missing from the project.
    static Scene* create(data::SceneData* sceneData, int startPointGroupIdx, EnumCreateType createType);

    ~Scene() override;

    // ---- creation, start and end (Scene.cpp)
    virtual int getWaitDuration300() const { return _waitDuration300; }
    virtual void setWaitDuration300(int duration300) { _waitDuration300 = duration300; }
    virtual bool init(data::SceneData* sceneData, int startPointGroupIdx, EnumCreateType createType);

    // The host layer the scene is shown in (set by start).
    RIMO_PROPERTY(cocos2d::Layer*, layer, Layer)
    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    // The scene background (colour and image), made by init and taken down by end.
    RIMO_PROPERTY(SceneBackground*, sceneBackground, SceneBackground)
public:
    // The camera takes the host layer and its menu camera joins the running engine scene; undone by detach.
    // The host layer calls them when it attaches and detaches the scene.
    void attachCamera(cocos2d::Layer* hostLayer);
    void detachCamera();
    // SceneLayer by layer id, inserted from the back layer to layer 1.
    RIMO_PROPERTY(cocos2d::__Dictionary*, sceneLayerList, SceneLayerList)
    // SceneLayer by layer id, in the order they were added.
    RIMO_PROPERTY(cocos2d::__Dictionary*, menuLayerList, MenuLayerList)
    // RenderTextureCtrl by key: each scene layer's render-texture chain, under the layer id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, renderTextureCtrlList, RenderTextureCtrlList)
    RIMO_PROPERTY(Camera*, camera, Camera)
    RIMO_PROPERTY(SceneGravity*, sceneGravity, SceneGravity)
    RIMO_PROPERTY(SceneWater*, sceneWater, SceneWater)
    RIMO_PROPERTY(SceneGameSpeed*, sceneGameSpeed, SceneGameSpeed)
    RIMO_PROPERTY(SceneShake*, shake, Shake)
    // The lights of the scene's layers.
    RIMO_PROPERTY(ViewportLight*, viewportLight, ViewportLight)
    RIMO_PROPERTY(cocos2d::Vec2, sceneSize, SceneSize)
    // SceneVariableTimer entries, in the order they were made.
    RIMO_PROPERTY(cocos2d::__Array*, variableTimerList, VariableTimerList)
    // CameraObject entries, the placed camera parts.
    RIMO_PROPERTY(cocos2d::__Array*, cameraObjectList, CameraObjectList)
    // The camera part in force.
    RIMO_PROPERTY(CameraObject*, currentCameraObject, CurrentCameraObject)
    // OthersCourse entries, the placed line, curve and circle courses.
    RIMO_PROPERTY(cocos2d::__Array*, courseList, CourseList)
    // Seconds of frame time since the scene was made.
    RIMO_PROPERTY(float, elapsedTime, ElapsedTime)
    RIMO_PROPERTY(EnumCreateType, createType, CreateType)
    RIMO_PROPERTY(EnumPhase, scenePhase, ScenePhase)
    // While set, objects do not choose their next action (the game layer's zero-time updates).
    RIMO_PROPERTY(bool, ignoredUpdateActionFlag, IgnoredUpdateActionFlag)

public:
    SceneLayer* createSceneLayer(data::SceneData* sceneData, int layerId, cocos2d::Size size,
                                 int startPointGroupIdx);
    SceneLayer* createMenuLayer(data::SceneData* menuSceneData, int layerId, cocos2d::Size size);
    void start(cocos2d::Layer* hostLayer, bool applyScreenSettings);
    void stop();
    void end();

    // ---- frame (SceneFrame.cpp)
    // One frame of the scene, in a fixed order; dt is the fixed frame interval.
    void update(float dt) override;
    void updateSceneRenderTextureList(float dt, bool flag);
    // The transform the scene layers are captured with: the scene's placement moved by the camera's scroll.
    cocos2d::Mat4 getSceneLayerView() const;
    void pauseShader();
    void resumeShader();
    void procLoop();
    // A filter effect on the background (layer id 0) or on the scene layer of that id; an id without a
    // layer does nothing.
    void setShader(int layerId, Shader::ShaderKind kind, float value, float seconds);
    void removeShader(int layerId, Shader::ShaderKind kind, float seconds);

    // ---- gravity, water and game speed (SceneGravity.cpp)
    // Advances the gravity, the water and the game speed by a full frame.
    void updateGravityAndSpeed(float t);
    // The gravity vector (y up) and the water percentage; (0, -1) and 0 without them.
    cocos2d::Vec2 getGravityVector() const;
    float getWaterValue() const;
    // The time scale of a kind of target (SceneGameSpeed::Type); 1 without a game speed.
    float getGameSpeedTimeScale(int type, const Object* object) const;

    // ---- queries, instance ids and conversions (SceneQueries.cpp)
    SceneLayer* getSceneLayer(int layerId) const;
    SceneLayer* getSceneLayerFront() const;
    SceneLayer* getMenuLayer(int layerId) const;
    // The render-texture chain of the scene layer stored under key (its layer id); null when none.
    RenderTextureCtrl* getRenderTextureCtrl(int key) const;
    // The highest drawing order (the local z order of the first pass of each chain) among the scene layers
    // and the menu layers, the HUD layer 9999 included, so that a menu shown above it covers it; -1 when
    // there is no layer.
    int getTopPrioritySceneLayer() const;
    // The host layer when it is a base layer (the game layer); null otherwise.
    BaseLayer* getBaseLayer() const;
    // The first course with that id; null for a negative id or none.
    OthersCourse* getOthersCourse(int id) const;
    // Makes the placed line, curve and circle courses (SceneCourses.cpp).
    void createCourses();
    // Every object of the selected layers (0 scene layers, 1 menu layers, 2 both), layer by layer.
    cocos2d::__Array* getObjectAll(SceneLayer::EnumType type) const;
    cocos2d::__Array* getObjectAll(int objectId, SceneLayer::EnumType type) const;
    // The first object of that type and instance; negative ids match any. Null when none.
    Object* getObjectInstance(int objectId, int instanceId, SceneLayer::EnumType type) const;
    // Scene layers only: placed objects by their part's name first, then objects made at run time by
    // their type's name, layer by layer from the back.
    Object* getObjectInstanceByName(int objectId, const char* name) const;
    // The objects whose wall areas touch rect, once per touching area.
    cocos2d::__Array* getObjectAll(cocos2d::Rect rect, SceneLayer::EnumType type) const;
    cocos2d::__Array* getObjectAllObjGroup(data::ObjectData::EnumObjGroup group, bool onlyOperatable,
                                           SceneLayer::EnumType type) const;
    cocos2d::__Array* getObjectAllLocked(int instanceId, SceneLayer::EnumType type) const;
    Object* getObjectLocked(int instanceId) const;
    // The objects of the layers in front of layer layerId.
    cocos2d::__Array* getObjectAllFront(SceneLayer::EnumType type, int layerId) const;

    // Issues a new instance id from the scene's or the menu scene's counter.
    int getObjectInstanceId(int objectId, bool isMenu);
    int getObjectInstanceId(Object* object);
    // The last id issued.
    int getObjectInstanceId(bool isMenu) const;
    void forceUpdateObjectInstanceId(int id, bool isMenu);
    int getObjectInstanceCount(int objectId) const;
    int setObjectInstanceCount(int objectId, int count);
    int incrementObjectInstanceCount(int objectId);
    // Never goes below 0.
    int decrementObjectInstanceCount(int objectId);
    void updateObjectInstanceCount(int objectId);
    // Hands the switches and variables of the previous scene's menu objects to this scene's.
    void setTakeOverMenuObject(cocos2d::__Array* objects);
    // The play state's questions, over the scene layers and the menu layers.
    bool hasInstance(int objectId, int instanceId) override;
    bool findLowestInstanceId(int objectId, const data::PlayObjectData* record, int* instanceIdValue) override;

    void setScale(float sx, float sy) override;

    // H is the scene height; a null scene means the current one, and with none the result is (0, 0).
    static cocos2d::Vec2 getPositionCocos2dFromScene(cocos2d::Vec2 p, Scene* scene = nullptr);
    static cocos2d::Vec2 getPositionSceneFromCocos2d(cocos2d::Vec2 p, Scene* scene = nullptr);
    // For a scene that may not exist yet: H = screen height x vertical screen count.
    static cocos2d::Vec2 getPositionCocos2dFromScene(cocos2d::Vec2 p, const data::SceneData* sceneData);
    static cocos2d::Vec2 getPositionSceneFromCocos2d(cocos2d::Vec2 p, const data::SceneData* sceneData);
    // (x, H - y - height, width, height); with no scene at all (0, 0, width, height).
    static cocos2d::Rect getRectCocos2dFromScene(cocos2d::Rect r, Scene* scene = nullptr);
    static cocos2d::Rect getRectSceneFromCocos2d(cocos2d::Rect r, Scene* scene = nullptr);
    // Degrees: a - 90, and 90 - a.
    static float getAngleCocos2dFromScene(float a);
    static float getAngleSceneFromCocos2d(float a);

    // ---- variable timers (SceneVariableTimers.cpp)
    // Starts, restarts (same direction) or reverses (other direction, keeping the value) the variable's
    // timer.
    void startVariableTimer(data::PlayVariableData* variable, bool countUp, double value);
    // Stops and drops the variable's timer; the variable keeps its value.
    void endVariableTimer(data::PlayVariableData* variable);
    // Drops the timers of the object's own variables.
    void removeObjectVariableTimer(Object* object);

    // ---- camera control (SceneCamera.cpp)
    // Makes the camera part current and sets the camera up from it.
    void changeCamera(CameraObject* part);

    // Every type of the play state counts its instances in the scene and the menu layers, and a type whose
    // single instance is unset takes its lowest instance id.
    void countObjectInstances();

    // The tilesets its layers' tile maps found unusable, shared by them all (see TileLayerInfo).
    const std::shared_ptr<std::set<int>>& getUnusableTilesets() const { return _unusableTilesets; }

    // Live scenes, for leak checks.
    static int getSceneCount() { return s_sceneCount; }

protected:
    Scene();
    // Instance bookkeeping at creation: single instance ids and instance counts of the play state.
    void initObjectInstances();
    // The largest placed-object id among all layers of the scene and of the menu scene (unsigned).
    unsigned int getMaxScenePartsId(data::SceneData* menuSceneData) const;

    // ---- variable timers (SceneVariableTimers.cpp)
    void updateVariableTimer(float dt);

    // ---- camera control (SceneCamera.cpp)
    // The camera parts of the scene's other parts, as children.
    void createCameraObjects();
    // The camera part of the smallest id, the earliest on a tie.
    CameraObject* getInitialCameraObject() const;
    // Refreshes every part's switch and switches parts; true when it switched.
    bool checkChangeCamera();
    // The frame's camera step: switching, the target, framing several players, then the camera's update.
    void updateCamera(float dt);
    // The first operatable player-group object of the scene layers, back to front.
    Object* getObjectPlayer() const;
    void frameAllPlayers(bool changed);

    int _waitDuration300 = 0;
    std::shared_ptr<std::set<int>> _unusableTilesets = std::make_shared<std::set<int>>();
    int _objectInstanceId = 0;
    int _menuObjectInstanceId = 0;

    static int s_sceneCount;
};

} // namespace rimo
