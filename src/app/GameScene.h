// The game layer: the engine layer that hosts the game while a project runs. The canvas holds one; the
// running rimo::Scene is its child (z 1000, tag 1000). Once per frame, at scheduler priority 2 (after the
// input manager at 0 and the game manager at 1), it steps the game by the fixed frame interval, not by the
// measured time: the current scene, the game manager's pending requests, the play state, then the test
// for a scene change.
#pragma once

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/RenderTexture.h"
#include "base/Array.h"
#include "base/RefPtr.h"
#include "data/Record.h"
#include "data/project/BaseSceneChangeEffectData.h"
#include "input/InputEventListener.h"
#include "scene/BaseLayer.h"
#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "timing/Timer.h"

namespace rimo {
class Object;
class Scene;
}

class GameScene : public rimo::BaseLayer, public InputEventListener {
public:
    // One picture carried across the screen while a sliding portal change moves both scenes: the
    // animation node of a copy of a touched player (or of its child), in the carrier node's coordinates.
    class SlideLinkData : public cocos2d::Ref {
    public:
        static SlideLinkData* create(cocos2d::Node* node, const cocos2d::Vec2& startOffset,
                                     const cocos2d::Vec2& appearPosition);
        virtual bool init(cocos2d::Node* node, const cocos2d::Vec2& startOffset, const cocos2d::Vec2& appearPosition);

        RIMO_PROPERTY(cocos2d::Node*, object, Object)
        // The node's engine position minus the old camera's centre.
        RIMO_PROPERTY(cocos2d::Vec2, startOffset, StartOffset)
        // Scene coordinates in the new scene.
        RIMO_PROPERTY(cocos2d::Vec2, appearPosition, AppearPosition)
        RIMO_PROPERTY(cocos2d::Quaternion, startRotation, StartRotation)
        // The whole move and scale change of the entering half; seconds.
        RIMO_PROPERTY(cocos2d::Vec2, moveDelta, MoveDelta)
        RIMO_PROPERTY(cocos2d::Vec2, scaleDelta, ScaleDelta)
        RIMO_PROPERTY(float, duration, Duration)
    };

    static constexpr int UPDATE_PRIORITY = 2;
    // The running scene's order and tag in the layer.
    static constexpr int SCENE_Z_ORDER = 1000;
    static constexpr int SCENE_TAG = 1000;

    // The argument is not used.
    static GameScene* create(int sceneId);
    static std::string mFontName;
    // mFontName := "fonts/" + name + ".ttf".
    static void setFontName(const std::string& name);

    ~GameScene() override;

    // One frame; dt (the measured time) is not used: the game steps by the animation interval.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    virtual bool init(int sceneId);
    virtual void onEnterTranslationDidFinish();

    RIMO_PROPERTY(bool, debugFlag, DebugFlag)
    RIMO_PROPERTY(cocos2d::__Array*, logList, LogList)
    // FlowLinkData leaving curSceneId, highest priority first.
    RIMO_PROPERTY(cocos2d::__Array*, curSceneLinkDataList, CurSceneLinkDataList)
    RIMO_PROPERTY(cocos2d::RenderTexture*, fadeSpriteBefore, FadeSpriteBefore)
    RIMO_PROPERTY(cocos2d::RenderTexture*, fadeSpriteAfter, FadeSpriteAfter)
    RIMO_PROPERTY(int, targetSceneLinkDataIdx, TargetSceneLinkDataIdx)
    RIMO_PROPERTY(int, startPointGroupIdx, StartPointGroupIdx)
    RIMO_PROPERTY(cocos2d::LayerColor*, layerColor, LayerColor)
    RIMO_PROPERTY(cocos2d::Vec2, preSceneCameraPos, PreSceneCameraPos)
    RIMO_PROPERTY(cocos2d::Vec2, preSceneCameraScale, PreSceneCameraScale)
    // The turn of the camera of the scene being left.
    RIMO_PROPERTY(cocos2d::Quaternion, preSceneCameraRotationQuat, PreSceneCameraRotationQuat)
    RIMO_PROPERTY(cocos2d::__Array*, moveObjectList, MoveObjectList)
    // Seconds.
    RIMO_PROPERTY(float, moveObjectDuration, MoveObjectDuration)
    RIMO_PROPERTY(cocos2d::Node*, moveObjectParent, MoveObjectParent)
    RIMO_PROPERTY(rimo::Timer*, timer, Timer)
    RIMO_PROPERTY(cocos2d::Vec2, loadDataFadingCameraPos, LoadDataFadingCameraPos)

public:
    // curSceneId := sceneId, then the list of scene links is rebuilt.
    void initCurSceneLinkDataList(int sceneId);
    void updateCurSceneLinkDataList();
    // The game manager's current scene. Non-const: the engine's const getScene is another.
    rimo::Scene* getScene();
    int getCurSceneId() const { return curSceneId; }
    int getFrameCount() const { return frameCount; }
    // Seconds stepped, the sum of the fixed frame intervals.
    float getTotalTime() const { return totalTime; }
    // 0 no scene change; 1 leaving effect; 2 entering effect; 3 load-data effect.
    int getMoveState() const { return moveState; }

    // Debug entry points; nothing in the player calls them. debugInit adds the layer's font to the ImGui atlas
    // and draws debugDraw every frame: with DebugFlag set, a menu bar with the collision-area and frame-rate
    // switches. debugGUI hands the layer to the settings menu; close ends the engine.
    void debugInit();
    void debugDraw();
    void debugDrawMainMenuBar();
    void debugGUI();
    void close();

protected:
    GameScene() = default;

    bool debugRegistered = false;
    bool showCollisionArea = true;
    bool showFrameRate = false;
    int curSceneId = 2;
    int frameCount = 0;
    float totalTime = 0.0f;
    int moveState = 0;

public:
    // ---- scene links (SceneLinkCheck.cpp)
    // Tests the current links in order; when one fires: the game manager's previous and next scene ids,
    // TargetSceneLinkDataIdx and StartPointGroupIdx are set and true is returned.
    bool checkSceneLinkCondition();

    // ---- scene changes (SceneChange.cpp)
    // Starts the leaving half of a change through the fired link.
    void changeToNextScene();
    // Starts the leaving half of a portal move (PortalMove.cpp carries the players).
    void changeByPortal();
    // Starts one half of a change: the snapshot of the current scene (or black without one) runs the
    // half's effect on the game layer; the leaving half ends in the swap, which starts the entering half.
    void calcMoveEffect(bool preMove, bool portal, bool changeScene);
    // Draws the scene's background and scene layers (not its menu layers) into target as the screen
    // shows them through camera.
    void RenderSceneToFadeSprite(cocos2d::Camera* camera, cocos2d::RenderTexture* target, rimo::Scene* scene,
                                 cocos2d::Renderer* renderer, int effect);

    // ---- restoring a saved game (SaveFile.cpp)
    // Loads slot FileSlotId as LoadBit selects: with the scene bit the saved scene is rebuilt, otherwise
    // the play state and objects are restored into the running scene.
    void calcLoadDataEffect();

private:
    // One half's sound and music settings, taken from the change record.
    struct HalfSettings {
        int effect = 0;
        float seconds = 0.0f;
        float musicSeconds = 0.0f;
        bool slide = false;
        bool start = false;
        int bgmChangeType = 0;
        int bgmChangeTiming = 0;
        bool bgmFadeOut = false;
        int bgmId = -1;
        bool bgmLoop = false;
    };
    // The loading wait between the halves, once per frame; true when it is over.
    bool stepLoadingWait();
    void swapScenes(bool portal, bool changeScene, const HalfSettings& half);
    void applyHalfMusic(const HalfSettings& half, bool preMove);
    // The steps of the load-data effect (SaveFile.cpp).
    void takeLoadSnapshot();
    void endLoadedScene();
    bool startLoadedScene();
    void finishLoadEffect();
    // Portal moves (PortalMove.cpp): the players that a new scene must not make, and their arrival.
    void noteCarriedChildren();
    void prepareCarriedPlayers();
    void arriveCarriedPlayers(bool created);
    // Sliding portal changes: copies of the players' pictures set out (leaving half) and aimed at their
    // arrival (entering half), stepped each frame; the camera lined up with the destination portal.
    void makeCarriedCopies(const cocos2d::Vec2& corner, const cocos2d::Vec2& scale);
    void aimCarriedCopies(const cocos2d::Vec2& corner, const cocos2d::Vec2& scale, float seconds);
    void stepCarriedCopies(float dt);
    void alignCameraAfterSlide(int effect);

    // The objects a portal move placed in this swap. The settling updates find no portal around them yet
    // (hidden and disabled, they search nothing), which would take their portal-warped mark away and let
    // them walk back through the area they stand in: the swap gives it back after settling.
    std::vector<cocos2d::RefPtr<rimo::Object>> _arrivals;
    // The scene that ran when the leaving half started; the swap ends it.
    cocos2d::RefPtr<rimo::Scene> _leavingScene;
    // Set by the swap: the game layer's update of the same frame starts the entering half.
    bool _enteringPending = false;
    bool _enteringPortal = false;
    // The last arriving player's portal centres of a sliding change: the source in scene coordinates, the
    // destination in engine coordinates of the new scene.
    cocos2d::Vec2 _slideSource;
    cocos2d::Vec2 _slideDestination;
    bool _slideCentresKnown = false;
    // The record of the change that runs: the fired link or the portal's move setting.
    RIMO_PROPERTY(rimo::data::BaseSceneChangeEffectData*, moveRecord, MoveRecord)
};
