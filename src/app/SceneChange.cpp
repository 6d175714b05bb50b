// A scene change on the game layer, through a scene link or a portal. It runs in two halves, each an effect
// on a snapshot: the leaving half shows the old scene, starts preloading the next one and ends in the swap
// (after the loading wait); the swap ends the old scene, makes the new one, makes the link's switch and
// variable assignments and starts the entering half on a snapshot of the new scene. At the end of the
// entering half the post-move object actions run and the new scene's links take over.
//
// The halves are action sequences on the snapshots, stepped by the engine's action manager before the game
// layer's own update of the frame; while one runs (moveState 1 or 2) the game layer does not step the scene.
// Each half is started from the game layer's update (the leaving one when a link fires, the entering one
// in the frame of the swap), so each half's clock starts in the frame after.
// Snapshots are drawn in screen pixels and placed at the screen's bottom-left corner in the game layer, so
// they cover the picture the camera shows however far the camera has scrolled.
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/SceneChangeEffect.h"
#include "base/Director.h"
#include "data/project/FlowLinkData.h"
#include "data/project/TransitionFlowData.h"
#include "object/Object.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "sound/AudioManager.h"
#include "timing/IfCallFunc.h"
#include "timing/Sequence.h"

USING_NS_CC;

namespace {

// Whether the link leaves the flow's start screen (the first screen whose scene-or-menu id is -1).
bool leavesStartScreen(const rimo::data::FlowLinkData* link) {
    GameManager* manager = GameManager::peekInstance();
    rimo::data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    rimo::data::TransitionFlowData* flow = project ? project->getTransitionFlow() : nullptr;
    __Array* pair = link->getscreenIdPair();
    auto* from = pair && pair->count() > 0 ? dynamic_cast<__Integer*>(pair->getObjectAtIndex(0)) : nullptr;
    if (!flow || !from) return false;
    Ref* item = nullptr;
    CCARRAY_FOREACH(flow->getFlowScreenList(), item) {
        auto* screen = dynamic_cast<rimo::data::FlowScreenData*>(item);
        if (screen && screen->getSceneMenuId() == -1) return screen->getId() == from->getValue();
    }
    return false;
}

// The engine camera the scene is seen through: the scene camera's, else the running scene's default.
Camera* viewCamera(rimo::Scene* scene) {
    if (scene && scene->getCamera() && scene->getCamera()->getCamera()) return scene->getCamera()->getCamera();
    cocos2d::Scene* running = Director::getInstance()->getRunningScene();
    return running ? running->getDefaultCamera() : nullptr;
}

// The world point at the screen's bottom-left corner and the camera's scale.
void screenCorner(Camera* camera, Vec2& corner, Vec2& scale) {
    scale = camera ? Vec2(camera->getScaleX(), camera->getScaleY()) : Vec2(1.0f, 1.0f);
    if (!camera) {
        corner = Vec2::ZERO;
        return;
    }
    const Size size = camera->getContentSize();
    const Vec2 anchor = camera->getAnchorPoint();
    corner = camera->getPosition() - Vec2(size.width * anchor.x * scale.x, size.height * anchor.y * scale.y);
}

// Null when the half has nothing to run: a motion of no time would still hold the sequence for a frame.
FiniteTimeAction* motionOf(const rimo::MoveEffectPlan& plan, float seconds) {
    using Motion = rimo::MoveEffectPlan::Motion;
    if (!(seconds > 0.0f)) return nullptr;
    switch (plan.motion) {
    case Motion::FadeOut: return FadeOut::create(seconds);
    case Motion::FadeIn: return FadeIn::create(seconds);
    case Motion::MoveBy: return MoveBy::create(seconds, plan.moveBy);
    case Motion::Hold: return DelayTime::create(seconds);
    case Motion::None: break;
    }
    return nullptr;
}

} // namespace

void GameScene::changeToNextScene() {
    GameManager* manager = GameManager::getInstance();
    __Array* links = getCurSceneLinkDataList();
    const int index = getTargetSceneLinkDataIdx();
    setMoveRecord(index >= 0 && index < links->count()
                      ? static_cast<rimo::data::FlowLinkData*>(links->getObjectAtIndex(index))
                      : nullptr);
    manager->setIsSceneMoving(true);
    manager->setNeedTerminateScene(false);
    calcMoveEffect(true, false, true);
}

void GameScene::calcMoveEffect(bool preMove, bool portal, bool changeScene) {
    GameManager* manager = GameManager::getInstance();
    rimo::Scene* scene = manager->getCurrentScene();
    Camera* camera = viewCamera(scene);
    Vec2 corner, scale;
    screenCorner(camera, corner, scale);
    const Size visible = Director::getInstance()->getVisibleSize();
    moveState = preMove ? 1 : 2;
    if (preMove) _leavingScene = scene;

    rimo::data::BaseSceneChangeEffectData* record = getMoveRecord();
    HalfSettings half;
    if (record) {
        const auto pre = static_cast<int>(record->getPreMoveEffect());
        const auto post = static_cast<int>(record->getPostMoveEffect());
        half.start = !portal && leavesStartScreen(static_cast<rimo::data::FlowLinkData*>(record));
        const rimo::MoveEffectTiming timing = rimo::chooseMoveEffect(
            preMove, pre, record->getPreMoveDuration300(), post, record->getPostMoveDuration300(), half.start);
        half.effect = timing.effect;
        half.seconds = timing.seconds;
        half.musicSeconds = timing.musicSeconds;
        half.slide = timing.slide;
        half.bgmChangeType = static_cast<int>(preMove ? record->getPreMoveBgmChangeType()
                                                      : record->getPostMoveBgmChangeType());
        half.bgmChangeTiming = static_cast<int>(preMove ? record->getPreMoveBgmChangeTiming()
                                                        : record->getPostMoveBgmChangeTiming());
        half.bgmFadeOut = preMove ? record->getPreMoveBgmFadeout() : record->getPostMoveBgmFadeout();
        half.bgmId = preMove ? record->getPreMoveBgmId() : record->getPostMoveBgmId();
        half.bgmLoop = preMove ? record->getPreMoveBgmLoop() : record->getPostMoveBgmLoop();
        if (preMove && half.slide && scene) scene->updateSceneRenderTextureList(0.1f, true);
        const bool playSe = preMove ? record->getPreMovePlaySe() : record->getPostMovePlaySe();
        if (playSe && AudioManager::_audioManager)
            AudioManager::_audioManager->playSe(preMove ? record->getPreMoveSeId() : record->getPostMoveSeId());
        if (half.bgmChangeTiming == 0) applyHalfMusic(half, preMove);
    }
    // Without a record (no link or move setting) the change still runs, as a plain cut, so that the game
    // never stays frozen half-way.

    auto* preload = CallFunc::create([this, manager] {
        if (moveState == 1) manager->loadResources(manager->getNextSceneId());
    });
    auto* wait = rimo::IfCallFunc::create([this] { return stepLoadingWait(); });
    auto* swap = CallFunc::create([this, portal, changeScene, half] { swapScenes(portal, changeScene, half); });

    RenderTexture* snap = preMove ? getFadeSpriteBefore() : getFadeSpriteAfter();
    if (!snap) {
        // No snapshot could be made: the halves run on the game layer with nothing to show.
        if (half.seconds > 0.0f)
            runAction(rimo::Sequence::create(preload, DelayTime::create(half.seconds), wait, swap, nullptr));
        else
            runAction(rimo::Sequence::create(preload, wait, swap, nullptr));
        return;
    }
    snap->stopAllActions();
    // Without a renderer (no display) nothing is drawn; the halves run all the same.
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (scene && renderer)
        RenderSceneToFadeSprite(camera, snap, scene, renderer, half.effect);
    else
        snap->clear(0.0f, 0.0f, 0.0f, 1.0f);
    if (Sprite* sprite = snap->getSprite()) sprite->setAnchorPoint(Vec2::ZERO);
    snap->setAnchorPoint(Vec2::ZERO);
    snap->setScale(scale.x, scale.y);
    if (renderer) renderer->render();

    const rimo::MoveEffectPlan plan =
        rimo::planMoveEffect(half.effect, preMove, Vec2(visible.width, visible.height), scale);
    if (LayerColor* backdrop = getLayerColor()) {
        backdrop->setColor(plan.backdrop);
        backdrop->setOpacity(255);
        backdrop->setAnchorPoint(Vec2::ZERO);
        backdrop->setScale(scale.x, scale.y);
        backdrop->setPosition(corner);
        backdrop->setVisible(true);
    }
    snap->setVisible(true);
    snap->setOpacity(plan.startOpacity);
    snap->setPosition(corner + plan.start);

    if (!preMove && half.slide && half.seconds > 0.0f) {
        // Both pictures move together; the old one goes on from where the leaving half left it.
        RenderTexture* old = getFadeSpriteBefore();
        if (old) {
            old->stopAllActions();
            old->setScale(snap->getScaleX(), snap->getScaleY());
            old->setAnchorPoint(snap->getAnchorPoint());
            old->setPosition(corner);
            old->setVisible(true);
            old->runAction(MoveBy::create(half.seconds, plan.moveBy));
        }
        snap->runAction(
            rimo::Sequence::create(MoveBy::create(half.seconds, plan.moveBy), swap, nullptr));
    } else if (FiniteTimeAction* motion = motionOf(plan, half.seconds)) {
        snap->runAction(rimo::Sequence::create(preload, motion, wait, swap, nullptr));
    } else {
        snap->runAction(rimo::Sequence::create(preload, wait, swap, nullptr));
    }

    if (scene && preMove) {
        if (rimo::Camera* sceneCamera = scene->getCamera()) setPreSceneCameraPos(sceneCamera->getCameraCenterPos());
        setPreSceneCameraScale(scale);
        setPreSceneCameraRotationQuat(camera ? camera->getRotationQuat() : Quaternion::identity());
    }
    // A sliding portal change carries copies of the touched players' pictures across with the snapshots.
    if (portal && half.slide && scene) {
        if (preMove)
            makeCarriedCopies(corner, scale);
        else
            aimCarriedCopies(corner, scale, half.seconds);
    }
}

void GameScene::applyHalfMusic(const HalfSettings& half, bool preMove) {
    GameManager::getInstance()->calcMoveBgmEffect(half.musicSeconds, half.bgmChangeType, half.bgmFadeOut,
                                                  half.bgmId, half.bgmLoop, preMove);
}

void GameScene::RenderSceneToFadeSprite(Camera* camera, RenderTexture* target, rimo::Scene* scene,
                                        Renderer* renderer, int effect) {
    if (!target || !scene || !renderer) return;
    rimo::Camera* sceneCamera = scene->getCamera();
    if (sceneCamera && !(effect >= 7 && effect <= 10)) {
        // Settle the camera where it is going, without easing.
        const float moveDuration = sceneCamera->getMoveDuration();
        sceneCamera->setMoveDuration(0.0f);
        sceneCamera->update(Director::getInstance()->getAnimationInterval());
        sceneCamera->setMoveDuration(moveDuration);
    }
    Vec2 corner, scale;
    screenCorner(camera, corner, scale);
    // World coordinates to screen pixels (the snapshot's own pixels).
    Mat4 toScreen;
    Mat4::createScale(1.0f / (scale.x != 0.0f ? scale.x : 1.0f), 1.0f / (scale.y != 0.0f ? scale.y : 1.0f), 1.0f,
                      &toScreen);
    Mat4 shift;
    Mat4::createTranslation(-corner.x, -corner.y, 0.0f, &shift);
    toScreen.multiply(shift);
    const Mat4 parent = toScreen * scene->getNodeToWorldTransform();

    target->setKeepMatrix(false);
    target->beginWithClear(0.0f, 0.0f, 0.0f, 1.0f);
    auto draw = [&](Node* node, rimo::RenderTextureCtrl* chain) {
        // A layer drawn straight into another chain's pass shows there.
        if (chain && chain->getStraightHost()) return;
        rimo::RenderTexture* last = chain ? chain->getLastRenderTexture() : nullptr;
        Node* shown = last ? static_cast<Node*>(last->getSprite()) : node;
        if (!shown) return;
        const bool wasVisible = shown->isVisible();
        shown->setVisible(true);
        Mat4 transform = toScreen * (shown->getParent() ? shown->getParent()->getNodeToWorldTransform() : parent);
        shown->visit(renderer, transform, Node::FLAGS_DIRTY_MASK);
        shown->setVisible(wasVisible);
    };
    if (rimo::SceneBackground* background = scene->getSceneBackground())
        draw(background, background->getRenderTexture());
    // Highest layer id first, so that layer 1 ends on top.
    __Dictionary* layers = scene->getSceneLayerList();
    std::vector<rimo::SceneLayer*> ordered;
    DictElement* element = nullptr;
    CCDICT_FOREACH(layers, element) {
        if (auto* layer = dynamic_cast<rimo::SceneLayer*>(element->getObject())) ordered.push_back(layer);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](rimo::SceneLayer* a, rimo::SceneLayer* b) { return a->getLayerId() > b->getLayerId(); });
    for (rimo::SceneLayer* layer : ordered) {
        draw(layer, layer->getRenderTexture());
        if (rimo::SceneLayer* sub = layer->getSubSceneLayer()) draw(sub, sub->getRenderTexture());
    }
    target->end();
}

bool GameScene::stepLoadingWait() {
    GameManager* manager = GameManager::getInstance();
    if (moveState == 2 || !manager->getLoadingScene()) return true;
    rimo::Timer* timer = manager->getLoadingTimer();
    float seconds = 0.0f;
    if (timer && timer->getState() == rimo::Timer::kStateRunning) {
        timer->laptime();
        seconds = timer->getSeconds();
    }
    const rimo::LoadingWaitStep step =
        rimo::stepLoadingWait(manager->getStateLoading(), manager->getLoadResourcesState() == 1, seconds);
    if (step.startTimer && timer) {
        timer->reset();
        timer->start();
    }
    if (step.showLoadingScene) {
        if (rimo::Scene* current = manager->getCurrentScene()) current->stop();
        rimo::Scene* loading = manager->getLoadingScene();
        if (!loading->getParent()) addChild(loading, 1100, SCENE_TAG);
        loading->start(this, true);
        onEnter();
    }
    if (step.hideLoadingScene) {
        rimo::Scene* loading = manager->getLoadingScene();
        loading->stop();
        loading->removeFromParentAndCleanup(true);
    }
    manager->setStateLoading(static_cast<GameManager::EnumStateLoading>(step.state));
    if (step.done && timer) timer->reset();
    return step.done;
}

void GameScene::swapScenes(bool portal, bool changeScene, const HalfSettings& half) {
    GameManager* manager = GameManager::getInstance();
    if (getLayerColor()) getLayerColor()->setVisible(false);
    for (RenderTexture* snap : {getFadeSpriteBefore(), getFadeSpriteAfter()}) {
        if (!snap) continue;
        snap->setVisible(false);
        snap->setPosition(Vec2::ZERO);
    }
    if (half.bgmChangeTiming == 1) applyHalfMusic(half, moveState == 1);
    rimo::data::BaseSceneChangeEffectData* record = getMoveRecord();

    if (moveState == 1) {
        bool created = false;
        const int next = manager->getNextSceneId();
        curSceneId = next;
        GameManager::resetInputDataRaw();
        if (next > -1 && changeScene) {
            RefPtr<__Array> menuObjects;
            // The old scene's end parts parents from children: the carried players' children are noted first.
            if (portal) noteCarriedChildren();
            // The scene that ran when the half started: the loading screen may have stopped it since, so it
            // is no longer the current scene, but it still ends here.
            if (RefPtr<rimo::Scene> old = _leavingScene) {
                rimo::data::SceneData* data = old->getSceneData();
                manager->setPreMoveBgmId(data ? data->getBgmId() : -1);
                manager->setPreMoveBgmLoopFlag(data && data->getLoopBgmFlag() ? 1 : 0);
                menuObjects = old->getObjectAll(rimo::SceneLayer::kTypeMenu);
                old->end();
                if (manager->getCurrentScene() == old.get()) manager->setCurrentScene(nullptr);
            }
            if (portal) prepareCarriedPlayers();
            // A portal move handed over in the frame a scene link fired waited behind the link's change;
            // its players were of the scene that has just ended, so it does not follow.
            if (!portal && manager->getNeedPortalMove()) {
                manager->setNeedPortalMove(false);
                manager->setPortalTouchedPlayerList(nullptr);
            }
            rimo::Scene* made = manager->createScene(
                next, getStartPointGroupIdx(),
                portal ? rimo::Scene::kCreateTypeChangeCarry : rimo::Scene::kCreateTypeChange, half.start);
            created = made != nullptr;
            if (made && menuObjects) made->setTakeOverMenuObject(menuObjects);
        }
        _leavingScene = nullptr;
        if (portal) arriveCarriedPlayers(created);
        rimo::Scene* current = manager->getCurrentScene();
        if (current && current->getCamera()) current->getCamera()->update(0.1f);
        if (created) onEnter();
        const bool portalMovePending = manager->getNeedPortalMove();
        manager->settleScene(current, 0.0f);
        for (const RefPtr<rimo::Object>& arrival : _arrivals) arrival->setIsPortalWarped(true);
        _arrivals.clear();
        // A portal hand-over made by the settling updates of a portal change would carry the players that
        // have just arrived straight back: it is dropped.
        if (portal && !portalMovePending && manager->getNeedPortalMove()) manager->setNeedPortalMove(false);
        if (portal) {
            if (half.slide) alignCameraAfterSlide(half.effect);
            manager->setPortalTouchedPlayerList(nullptr);
        }
        if (record && record->getPostMoveChangeSwitchVariable() && record->getPostMoveSwitchVariableAssignList())
            manager->calcSwichVariableChange(record->getPostMoveSwitchVariableAssignList());
        // The entering half starts from the game layer's update of this frame, as the leaving half did:
        // its clock starts in the next frame, and the new scene, stepped once here, is not stepped again
        // in this frame.
        _enteringPending = true;
        _enteringPortal = portal;
        return;
    }

    if (Node* carrier = getMoveObjectParent()) carrier->removeAllChildrenWithCleanup(true);
    getMoveObjectList()->removeAllObjects();
    setMoveObjectDuration(0.0f);
    moveState = 0;
    if (record && record->getPostMoveExecuteObjectAction() && record->getPostMoveObjectActionList())
        manager->calcObjectActionProgram(record->getPostMoveObjectActionList());
    setMoveRecord(nullptr);
    updateCurSceneLinkDataList();
    manager->setIsPortalMoving(false);
    manager->setIsSceneMoving(false);
}
