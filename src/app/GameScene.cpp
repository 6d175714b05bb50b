/*
 * Builds the layer that hosts the game and drives it frame by frame. init makes the nodes that
 * scene changes draw with, schedules the update and starts the scripts. update steps the current
 * scene, serves the manager's requests and starts at most one scene change; while moveState is not
 * 0, the change's own steps run in place of the scene's. The debug window stands apart: debugInit
 * registers it and the destructor takes it away.
 */
#include "app/GameScene.h"

#include "app/GameManager.h"
#include "app/GameSubsystems.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/ScriptEngineManager.h"
#include "effects/PrimitiveManager.h"
#include "input/InputManager.h"
#include "platform/FileUtils.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "imgui/CCIMGUI.h"
#include "imgui/ImGuiLayer.h"

#include <imgui.h>

using namespace cocos2d;

std::string GameScene::mFontName = "fonts/ARIALUNI.TTF";

GameScene* GameScene::create(int sceneId) {
    return rimo::data::finishCreate(new (std::nothrow) GameScene(),
                                    [&](GameScene* layer) { return layer->init(sceneId); });
}

// debugInit reads the name when it fills the font atlas, so a name set after that does not change
// the atlas already built.
void GameScene::setFontName(const std::string& name) {
    mFontName = "fonts/" + name + ".ttf";
}

GameScene::~GameScene() {
    // The draw callback holds a bare pointer to this layer and the scheduler entry is keyed by it,
    // so both must go before the layer does. The flag spares a layer that never ran debugInit.
    if (debugRegistered) {
        cocos2d::CCIMGUI::getInstance()->removeImGUI("DebugWindowId");
        Director::getInstance()->getScheduler()->unschedule("checkImGUI", this);
    }
}

void GameScene::debugDrawMainMenuBar() {
    // ImGui wants the matching End call only when Begin returned true, for the bar as for the menu
    // inside it.
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("設定")) {
        ImGui::MenuItem("判定エリア表示", nullptr, &showCollisionArea);
        // MenuItem flips the bool itself and returns true only on the click, so the director is
        // told just when the setting changes.
        if (ImGui::MenuItem("フレームレート表示", nullptr, &showFrameRate))
            Director::getInstance()->setDisplayStats(showFrameRate);
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

void GameScene::debugDraw() {
    if (getDebugFlag()) debugDrawMainMenuBar();
}

void GameScene::debugInit() {
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        ImFontConfig config;
        // One sample per axis keeps the atlas texture small, which counts here because the full
        // Chinese range holds many thousands of glyphs.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        const std::string file = FileUtils::getInstance()->fullPathForFilename(mFontName);
        // A missing file would stop ImGui: the atlas keeps its fonts then.
        if (!file.empty() && FileUtils::getInstance()->isFileExist(file))
            io.Fonts->AddFontFromFileTTF(file.c_str(), 16.0f, &config, io.Fonts->GetGlyphRangesChineseFull());
        io.Fonts->Build();
        cocos2d::CCIMGUI::getInstance()->markFontAtlasChanged();
    }
    cocos2d::CCIMGUI::getInstance()->addImGUI([this] { debugDraw(); }, "DebugWindowId");
    // Interval 0 makes this run every frame. The ImGui layer is a child of the running scene and
    // is lost when the director replaces that scene, so it is added again to whichever scene runs
    // now; the lookup by name prevents a second one. The order is the largest int, which draws it
    // over its siblings.
    Director::getInstance()->getScheduler()->schedule(
        [](float) {
            cocos2d::Scene* running = Director::getInstance()->getRunningScene();
            if (running && !running->getChildByName("debugLayer")) {
                if (cocos2d::ImGuiLayer* layer = cocos2d::ImGuiLayer::create())
                    running->addChild(layer, 2147483647, "debugLayer");
            }
        },
        this, 0.0f, false, "checkImGUI");
    debugRegistered = true;
    showFrameRate = true;
    Director::getInstance()->setDisplayStats(true);
}

void GameScene::debugGUI() {
    if (rimo::GameMenu* menu = rimo::gameSubsystems().menu) menu->showWindow(this);
}

void GameScene::close() {
    Director::getInstance()->end();
}

bool GameScene::init(int /*sceneId*/) {
    if (!rimo::BaseLayer::init()) return false;
    rimo::PrimitiveManager::getInstance();
    const Size size = Director::getInstance()->getVisibleSize();
    LayerColor* backdrop = LayerColor::create(Color4B::BLACK, size.width, size.height);
    backdrop->setVisible(false);
    // A Layer ignores its anchor point by default. With that off, anchor and position at zero put
    // the lower-left corner on this layer's origin.
    backdrop->setIgnoreAnchorPointForPosition(false);
    backdrop->setPosition(Vec2::ZERO);
    backdrop->setAnchorPoint(Vec2::ZERO);
    setLayerColor(backdrop);
    // The stacking runs upward from the game scene at 1000: backdrop 1099, snapshot before 1100,
    // snapshot after 1101, carrier node 1102. Carried pictures therefore show above both
    // snapshots.
    addChild(backdrop, 1099, 0);
    for (int i = 0; i < 2; ++i) {
        RenderTexture* snapshot = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                        Texture2D::PixelFormat::RGBA8888);
        // A snapshot that can't be made is skipped and its property stays unset; init still
        // succeeds.
        if (!snapshot) continue;
        snapshot->setVisible(false);
        snapshot->setPosition(Vec2::ZERO);
        snapshot->setCascadeOpacityEnabled(true);
        snapshot->setAnchorPoint(Vec2::ZERO);
        // The texture is shown through an inner sprite whose anchor is its centre by default;
        // without this the picture would sit half a screen off.
        if (snapshot->getSprite()) snapshot->getSprite()->setAnchorPoint(Vec2::ZERO);
        if (i == 0) {
            setFadeSpriteBefore(snapshot);
            addChild(snapshot, 1100, 1100);
        } else {
            setFadeSpriteAfter(snapshot);
            addChild(snapshot, 1101, 1100);
        }
    }
    setMoveObjectList(__Array::create());
    Node* carrier = Node::create();
    addChild(carrier, 1102, 1100);
    setMoveObjectParent(carrier);

    // No scene runs yet, so -1 replaces the member's initial 2 before the link list is built for
    // curSceneId.
    curSceneId = -1;
    setCurSceneLinkDataList(__Array::create());
    updateCurSceneLinkDataList();
    registerInputListener(getEventDispatcher(), this);
    if (rimo::GameMenu* menu = rimo::gameSubsystems().menu) menu->showWindow(this);
    setLogList(__Array::create());
    setTimer(rimo::Timer::create());
    Director::getInstance()->getScheduler()->scheduleUpdate(this, UPDATE_PRIORITY, false);

    // Comes last, so that the scripts start when the layer's nodes, lists and timer are in place.
    GameManager::startScripts();
    return true;
}

void GameScene::onEnter() {
    Layer::onEnter();
}

void GameScene::onExit() {
    Layer::onExit();
}

void GameScene::onEnterTranslationDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

rimo::Scene* GameScene::getScene() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

void GameScene::initCurSceneLinkDataList(int sceneId) {
    curSceneId = sceneId;
    updateCurSceneLinkDataList();
}

void GameScene::update(float /*dt*/) {
    GameManager* manager = GameManager::getInstance();
    rimo::data::PlayData* play = manager->getPlayData();
    rimo::data::PlaySwitchData* quit =
        play ? play->getCommonSwitchData(rimo::data::PlayData::QuitTheGameId) : nullptr;
    // Tested before anything is stepped, and before the timer starts, so this early return has no
    // timer to stop.
    if (quit && quit->getValue()) {
        Director::getInstance()->end();
        return;
    }
    // With an interval of 1/60, sixty updates add one second to totalTime, however long they
    // really took.
    const float dt = Director::getInstance()->getAnimationInterval();
    getTimer()->start();
    ++frameCount;
    totalTime += dt;
    rimo::BaseLayer::update(dt);
    if (moveState == 0) {
        rimo::Scene* scene = getScene();
        InputManager::getInstance();
        if (scene) {
            scene->update(dt);
            // The requests follow the scene's step, so one raised during that step can be served
            // in the same frame.
            manager->checkRequestVariableAndSwitch();
            manager->checkRequestSave();
            manager->checkRequestDelete();
            manager->checkRequestCopy();
            if (play) play->update(dt);
            // A load ends the frame here: the link tests below would otherwise judge a scene that
            // the load is replacing or restoring.
            if (manager->checkRequestLoad()) {
                calcLoadDataEffect();
                getTimer()->stop();
                return;
            }
        }
        // The order sets the precedence: a fired link beats the end of the scene, and a portal
        // move is considered only when neither applies.
        if (checkSceneLinkCondition()) {
            changeToNextScene();
        } else if (manager->getNeedTerminateScene() && scene) {
            // The scene ended and no link waits for it: it starts over (a stage after a game over), as a
            // plain cut; the link index left from an earlier change names none of this scene's links.
            if (scene->getSceneData() && manager->getNextSceneId() != scene->getSceneData()->getId())
                manager->setNextSceneId(scene->getSceneData()->getId());
            setTargetSceneLinkDataIdx(-1);
            changeToNextScene();
        } else {
            // Without a scene there is nothing to end.
            manager->setNeedTerminateScene(false);
            if (manager->getNeedPortalMove() && manager->getNextSceneId() >= 0) changeByPortal();
        }
    } else {
        // The flag is cleared before the call so that the entering half starts once. The carried
        // copies are stepped in this same frame too.
        if (_enteringPending) {
            _enteringPending = false;
            calcMoveEffect(false, _enteringPortal, false);
        }
        stepCarriedCopies(dt);
    }
    // Runs in both branches above, but only once the loading scene has become the current one.
    rimo::Scene* loading = manager->getLoadingScene();
    if (loading && loading == manager->getCurrentScene()) loading->update(dt);
    getTimer()->stop();
}
