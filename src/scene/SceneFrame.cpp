// The scene's frame. The order of the steps is a contract: later steps read what earlier steps wrote in
// the same frame (the camera follows positions after all objects moved; late updates run after the camera).
#include <cmath>

#include "scene/Scene.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "effects/ViewportLight.h"
#include "effects/PrimitiveManager.h"
#include "object/BulletManager.h"
#include "scene/SceneBackground.h"

#include "app/GameManager.h"
#include "scene/ShownMedia.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

namespace {

template <typename Fn> void forEachLayer(__Dictionary* layers, Fn&& fn) {
    DictElement* element = nullptr;
    CCDICT_FOREACH(layers, element) {
        fn(static_cast<SceneLayer*>(element->getObject()));
    }
}

} // namespace

void Scene::update(float dt) {
    setElapsedTime(getElapsedTime() + dt);
    const float t = TextWindows::gameStopped() ? 0.0f : dt;

    // A negative wait pauses until it is cleared; the frame in which a wait runs out is already full.
    bool paused = _waitDuration300 < 0;
    if (!paused) {
        _waitDuration300 -= static_cast<int>(std::trunc(t * 300.0f));
        if (_waitDuration300 > 0) {
            paused = true;
        } else {
            _waitDuration300 = 0;
        }
    }
    if (paused) {
        pauseShader();
        if (ShownImages* images = ShownImages::getCurrent()) images->update(t);
        if (ShownMovies* movies = ShownMovies::getCurrent()) movies->update(t);
        updateCamera(t);
        // A window that stops the game holds the wait too: it goes on, so that it can close and let the
        // wait run down (otherwise each would wait for the other for good).
        if (TextWindows::gameStopped()) TextWindows::getCurrent()->update(dt);
        updateSceneRenderTextureList(t, false);
        return;
    }

    resumeShader();
    updateVariableTimer(t);
    updateGravityAndSpeed(t);
    if (SceneShake* shake = getShake()) shake->update(t);
    forEachLayer(getSceneLayerList(), [](SceneLayer* layer) {
        if (layer->getWallCollisionInit()) return;
        layer->rebuildGroupWallCollisionDetections();
        layer->setWallCollisionInit(true);
    });
    GameManager::getInstance()->updatePhysics(t);
    if (SceneBackground* background = getSceneBackground()) background->update(t);
    forEachLayer(getSceneLayerList(), [t](SceneLayer* layer) { layer->update(t); });
    forEachLayer(getMenuLayerList(), [t](SceneLayer* layer) { layer->update(t); });
    ParticleManager::getInstance()->update(t);
    EffectManager::getInstance()->update(t);
    BulletManager::getInstance()->update(t);
    if (ViewportLight* lights = getViewportLight()) lights->update(t);
    if (ShownImages* images = ShownImages::getCurrent()) images->update(t);
    if (ShownMovies* movies = ShownMovies::getCurrent()) movies->update(t);
    updateCamera(t);
    forEachLayer(getSceneLayerList(), [t](SceneLayer* layer) { layer->lateUpdate(t); });
    forEachLayer(getMenuLayerList(), [t](SceneLayer* layer) { layer->lateUpdate(t); });
    procLoop();
    if (TextWindows* windows = TextWindows::getCurrent()) windows->update(dt);
    PrimitiveManager::getInstance()->update(t);
    updateSceneRenderTextureList(t, false);
}

Mat4 Scene::getSceneLayerView() const {
    Mat4 view = getNodeToParentTransform();
    if (Camera* camera = getCamera(); camera && camera->getCamera()) {
        cocos2d::Camera* node = camera->getCamera();
        const Vec2 k = camera->getScale();
        const Size size = node->getContentSize();
        const Vec2 anchor = node->getAnchorPoint();
        const Vec2 scroll = node->getPosition() - Vec2(size.width * anchor.x * k.x, size.height * anchor.y * k.y);
        Mat4 shift;
        Mat4::createTranslation(-scroll.x, -scroll.y, 0.0f, &shift);
        view = shift * view;
    }
    return view;
}

void Scene::updateSceneRenderTextureList(float dt, bool flag) {
    // The chains draw their sources with the transform that places them in the host layer, moved by the
    // camera's scroll: a pass captures what the camera shows and is itself placed where the camera looks.
    Mat4 view = getSceneLayerView();
    // The first pass of a chain shown unchanged is open: the layers after it without an active effect are
    // drawn straight into it rather than through passes of their own.
    RenderTextureCtrl* host = nullptr;
    if (SceneBackground* background = getSceneBackground()) {
        background->updateRenderer(dt, &view);
        if (RenderTextureCtrl* chain = background->getRenderTexture()) host = chain->getOpenHost();
    }
    // Each layer sees the objects of the visible layers behind it (their silhouettes show through it).
    auto* behind = __Array::create();
    forEachLayer(getSceneLayerList(), [&](SceneLayer* layer) {
        host = layer->updateRenderer(dt, &view, behind, flag, host);
        if (layer->getIsVisible() && layer->getObjectList()) behind->addObjectsFromArray(layer->getObjectList());
    });
    // Menu layers are seen by the menu camera, which stands still: they are captured where they stand.
    cocos2d::Camera* menuCamera = getCamera() ? getCamera()->getMenuCamera() : nullptr;
    Mat4 menuView = getNodeToParentTransform();
    if (menuCamera) {
        Mat4 shift;
        Mat4::createTranslation(-menuCamera->getPositionX(), -menuCamera->getPositionY(), 0.0f, &shift);
        menuView = shift * menuView;
    }
    forEachLayer(getMenuLayerList(), [&](SceneLayer* layer) { layer->updateRenderer(dt, &menuView, menuCamera); });
}

void Scene::setShader(int layerId, Shader::ShaderKind kind, float value, float seconds) {
    if (layerId == 0) {
        if (SceneBackground* background = getSceneBackground()) background->setShader(kind, value, seconds);
    } else if (SceneLayer* layer = getSceneLayer(layerId)) {
        layer->setShader(kind, value, seconds);
    }
}

void Scene::removeShader(int layerId, Shader::ShaderKind kind, float seconds) {
    if (layerId == 0) {
        if (SceneBackground* background = getSceneBackground()) background->removeShader(kind, seconds);
    } else if (SceneLayer* layer = getSceneLayer(layerId)) {
        layer->removeShader(kind, seconds);
    }
}

void Scene::pauseShader() {
    if (SceneBackground* background = getSceneBackground(); background && background->getRenderTexture())
        background->getRenderTexture()->pauseShader();
    forEachLayer(getSceneLayerList(), [](SceneLayer* layer) {
        if (RenderTextureCtrl* chain = layer->getRenderTexture()) chain->pauseShader();
    });
}

void Scene::resumeShader() {
    if (SceneBackground* background = getSceneBackground(); background && background->getRenderTexture())
        background->getRenderTexture()->resumeShader();
    forEachLayer(getSceneLayerList(), [](SceneLayer* layer) {
        if (RenderTextureCtrl* chain = layer->getRenderTexture()) chain->resumeShader();
    });
}

void Scene::procLoop() {
    data::SceneData* scene = getSceneData();
    CameraObject* part = getCurrentCameraObject();
    const bool fixed = part && part->getCameraData() &&
                       part->getCameraData()->getFollowTargetType() == data::OthersCameraData::EnumFollowTargetType::None;
    if (scene->getVerticalLoop())
        forEachLayer(getSceneLayerList(), [fixed](SceneLayer* layer) { layer->loopVertical(fixed); });
    if (scene->getHorizontalLoop())
        forEachLayer(getSceneLayerList(), [fixed](SceneLayer* layer) { layer->loopHorizontal(fixed); });
}

} // namespace rimo
