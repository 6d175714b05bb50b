// The scene's creation, start, stop and end.
#include "scene/Scene.h"
#include "scene/DebugMenu.h"
#include "effects/EffectManager.h"
#include "effects/ViewportLight.h"
#include "object/BulletManager.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "base/Director.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "scene/SceneBackground.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

// Builds a scene from its definition, puts it in play, halts it and takes it apart again. init
// makes the background, the scene layers, the camera and the menu layers, then settles the play
// state's instance counts and the two id counters before the layers make their reappearing
// objects. start registers the scene with two shared places, the game manager and the play state.
// stop and end withdraw it from both, but only where it is still the registered one, so a scene
// that has already taken over stays registered. end also saves the states of objects that carry
// over, which has to happen while the layers still hold them.
int Scene::s_sceneCount = 0;

Scene::Scene() {
    // Counted here and not in init, so that a scene whose init fails is still balanced by the
    // destructor.
    ++s_sceneCount;
}

Scene::~Scene() {
    // A scene destroyed without stop or end would otherwise leave the play state asking a dead
    // object. The comparison spares another scene's registration.
    if (data::PlayData::getSceneInstanceSource() == this) data::PlayData::setSceneInstanceSource(nullptr);
    --s_sceneCount;
}

Scene* Scene::create(data::SceneData* sceneData, int startPointGroupIdx, EnumCreateType createType) {
    return data::finishCreate(new (std::nothrow) Scene(), [&](Scene* scene) {
        return scene->init(sceneData, startPointGroupIdx, createType);
    });
}

bool Scene::init(data::SceneData* sceneData, int startPointGroupIdx, EnumCreateType createType) {
    if (!Node::init() || !sceneData) return false;
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    if (!project) return false;
    // Every project has the menu scene; a project without it can't be played.
    data::SceneData* menuSceneData = project->getMenuSceneData();
    if (!menuSceneData) {
        GameManager::actionLog(true, "The project has no menu scene (id %d): the scene %d can't be made.",
                               MENU_SCENE_ID, sceneData->getId());
        return false;
    }
    // The background and createSceneLayer read these two back from the scene, so they are set
    // before the first child is made.
    setSceneData(sceneData);
    setCreateType(createType);
    // This changes the shared manager and not the scene, so it waits until the project and its
    // menu scene are known to exist.
    manager->setAirResistance(static_cast<float>(sceneData->getAirResistance()));

    const Size size = project->getSceneSize(sceneData);
    setSceneSize(Vec2(size.width, size.height));
    setContentSize(size);
    // Added before the layers, so it comes first among children of the same z order.
    SceneBackground* background = SceneBackground::create(this);
    if (!background) return false;
    setSceneBackground(background);
    addChild(background);

    // Scene layers, from the back layer to layer 1.
    auto* layers = __Dictionary::create();
    auto* chains = __Dictionary::create();
    __Dictionary* layerData = sceneData->getLayerList();
    const int layerCount = layerData ? static_cast<int>(layerData->count()) : 0;
    // The ids are expected to run from 1 to the count without gaps: three layers are made as 3, 2,
    // 1. An id without a record, or a layer that can't be made, is skipped and the scene goes on
    // without it.
    for (int i = layerCount; i >= 1; --i) {
        auto* record = dynamic_cast<data::LayerData*>(layerData->objectForKey(i));
        if (!record) continue;
        SceneLayer* layer = createSceneLayer(sceneData, i, size, startPointGroupIdx);
        if (!layer) continue;
        layers->setObject(layer, i);
        // The chain goes under its layer's id, so both dictionaries can be asked with the same
        // key. The sub layer's chain is not entered.
        if (RenderTextureCtrl* chain = layer->getRenderTexture()) chains->setObject(chain, i);
    }
    setSceneLayerList(layers);
    setRenderTextureCtrlList(chains);
    setViewportLight(ViewportLight::create(this));
    Camera* camera = Camera::create(this);
    if (!camera) return false;
    camera->setLayerList(layers);
    setCamera(camera);
    setSceneGravity(SceneGravity::create(sceneData, GameManager::getInstance()->getPhysicsWorld()));
    setSceneWater(SceneWater::create(sceneData));
    setSceneGameSpeed(SceneGameSpeed::create(sceneData));
    setShake(SceneShake::create(sceneData));
    // Of these helpers only the shake is required. Gravity, water and game speed are not checked,
    // as the scene's queries have default answers without them.
    if (!getShake()) return false;
    GameManager::getInstance()->preloadSceneData(sceneData);
    _waitDuration300 = 0;
    setVariableTimerList(__Array::create());
    setCameraObjectList(__Array::create());
    setCourseList(__Array::create());
    createCameraObjects();
    createCourses();

    // Menu layers: the scene's initial menu layer, then layer 9999.
    auto* menuLayers = __Dictionary::create();
    const Size screen = project->getScreenSize();
    // The menu area is counted in whole screens: a 960 x 640 screen with 2 horizontal and 1
    // vertical screens gives 1920 x 640.
    const Size menuSize(screen.width * static_cast<float>(menuSceneData->getHorzScreenCount()),
                        screen.height * static_cast<float>(menuSceneData->getVertScreenCount()));
    const int initialMenuLayerId = sceneData->getInitialMenuLayerId();
    // An id of 0 or less means that the scene opens without a menu layer of its own.
    if (initialMenuLayerId > 0 && menuSceneData->getLayer(initialMenuLayerId)) {
        if (SceneLayer* layer = createMenuLayer(menuSceneData, initialMenuLayerId, menuSize))
            menuLayers->setObject(layer, initialMenuLayerId);
    }
    // When the initial menu layer is this one already, it is not made a second time.
    if (menuSceneData->getLayer(MENU_LAYER_ID) && !menuLayers->objectForKey(MENU_LAYER_ID)) {
        if (SceneLayer* layer = createMenuLayer(menuSceneData, MENU_LAYER_ID, menuSize))
            menuLayers->setObject(layer, MENU_LAYER_ID);
    }
    setMenuLayerList(menuLayers);

    // The counting goes through the objects of the scene and the menu layers, so both layer lists
    // must be set by now.
    initObjectInstances();
    // A counter holds the last id issued. Starting both at the largest placed id of the two scenes
    // keeps run-time ids apart from placed ones: with 57 as the largest, 57 counts as used in
    // both.
    _objectInstanceId = _menuObjectInstanceId = static_cast<int>(getMaxScenePartsId(menuSceneData));
    changeCamera(getInitialCameraObject());
    setElapsedTime(0.0f);

    // Done after the counters are set, so that an id issued for a reappearing object can't repeat
    // a placed one.
    for (auto* list : {getSceneLayerList(), getMenuLayerList()}) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(list, element) {
            static_cast<SceneLayer*>(element->getObject())->createReappearObject();
        }
    }
    return true;
}

// Works in three steps: every type's single instance is reset to 0, the ones fixed by the scene
// data are written over that, and countObjectInstances then fills in those still at 0, which it
// takes as unset.
void Scene::initObjectInstances() {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    if (!play || !play->getObjectList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(play->getObjectList(), element) {
        auto* type = static_cast<data::PlayObjectData*>(element->getObject());
        if (auto* single = type->getVariableData(data::SingleInstanceIDId)) single->setValue(0);
    }
    // The key is the object id and the value the instance id. An entry whose type has no such
    // variable in the play state is passed over.
    CCDICT_FOREACH(getSceneData()->getObjectSingleIdHash(), element) {
        auto* value = dynamic_cast<__Integer*>(element->getObject());
        data::PlayVariableData* single =
            value ? play->getVariableData(static_cast<int>(element->getIntKey()), data::SingleInstanceIDId)
                  : nullptr;
        if (single) single->setValue(value->getValue());
    }
    countObjectInstances();
    Ref* item = nullptr;
    // The objects' own play records get the count of their type as well, so this follows the
    // counting. Objects of the menu layers are not visited.
    __Array* objects = getObjectAll(SceneLayer::kTypeScene);
    CCARRAY_FOREACH(objects, item) {
        auto* object = static_cast<Object*>(item);
        object->getPlayObjectData()->setInstanceCount(getObjectInstanceCount(object->getObjectData()->getId()));
    }
}

void Scene::countObjectInstances() {
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    if (!play || !play->getObjectList()) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(play->getObjectList(), element) {
        auto* type = static_cast<data::PlayObjectData*>(element->getObject());
        const int objectId = static_cast<int>(element->getIntKey());
        __Array* instances = getObjectAll(objectId, SceneLayer::kTypeScene);
        // The first array is extended in place, which relies on getObjectAll handing out an array
        // of the caller's own.
        instances->addObjectsFromArray(getObjectAll(objectId, SceneLayer::kTypeMenu));
        data::PlayVariableData* single = type->getVariableData(data::SingleInstanceIDId);
        // The fraction is cut off before the test, so 0.5 still counts as unset while 3 is kept. A
        // type without instances keeps its value and gets a count of 0.
        if (instances->count() > 0 && single && std::trunc(single->getValue()) == 0.0) {
            int lowest = 0;
            bool found = false;
            Ref* item = nullptr;
            CCARRAY_FOREACH(instances, item) {
                const int id = static_cast<Object*>(item)->getInstanceId();
                // The flag lets the first id in whatever its value; compared with the initial 0
                // alone, no positive id would be taken. Ids 12, 7 and 9 give 7.
                if (!found || id < lowest) lowest = id;
                found = true;
            }
            single->setValue(lowest);
        }
        type->setInstanceCount(static_cast<int>(instances->count()));
    }
}

// Goes through every layer of both scenes and gives 0 when nothing is placed. The foreach macros
// accept a null list, so a missing scene or an empty layer needs no branch.
unsigned int Scene::getMaxScenePartsId(data::SceneData* menuSceneData) const {
    unsigned int largest = 0;
    for (data::SceneData* scene : {getSceneData(), menuSceneData}) {
        __Dictionary* layers = scene ? scene->getLayerList() : nullptr;
        DictElement* element = nullptr;
        CCDICT_FOREACH(layers, element) {
            const int layerId = static_cast<int>(element->getIntKey());
            Ref* item = nullptr;
            // Layer ids count from 1 but the part lists from 0: the parts of layer 3 are in list
            // 2.
            __Array* parts = scene->getScenePartObjectList(layerId - 1);
            CCARRAY_FOREACH(parts, item) {
                largest = std::max(largest, static_cast<data::ScenePartObjectData*>(item)->getId());
            }
        }
    }
    return largest;
}

SceneLayer* Scene::createSceneLayer(data::SceneData* sceneData, int layerId, Size size, int startPointGroupIdx) {
    // The create type decides whether carried players are taken into account, so setCreateType
    // must have run before.
    SceneLayer* layer = SceneLayer::create(this, sceneData, layerId, getCreateType() == kCreateTypeChangeCarry,
                                           false, startPointGroupIdx);
    if (!layer) return nullptr;
    // The sub layer is optional: without it the layer is still used.
    if (SceneLayer* sub = SceneLayer::createSimple(this, sceneData, layerId, size, true))
        layer->setSubSceneLayer(sub);
    addChild(layer);
    // The sub layer is a child of the scene and not of its layer, so end has to detach it
    // separately. Added second, it follows its layer among children of the same z order.
    if (layer->getSubSceneLayer()) addChild(layer->getSubSceneLayer());
    return layer;
}

SceneLayer* Scene::createMenuLayer(data::SceneData* menuSceneData, int layerId, Size size) {
    SceneLayer* layer = SceneLayer::createMenu(this, menuSceneData, layerId, size, false);
    if (!layer) return nullptr;
    if (SceneLayer* sub = SceneLayer::createSimple(this, menuSceneData, layerId, size, true))
        layer->setSubSceneLayer(sub);
    addChild(layer);
    if (SceneLayer* sub = layer->getSubSceneLayer()) {
        addChild(sub);
        // The sub layer comes from the same call that the scene layers use, so it has to be marked
        // as a menu layer here.
        sub->setType(SceneLayer::kTypeMenu);
    }
    return layer;
}

// The phase stays at starting until all is registered, and becomes running in the last step. The
// camera is attached to the host layer before it is started.
void Scene::start(Layer* hostLayer, bool applyScreenSettings) {
    setScenePhase(kPhaseStarting);
    attachCamera(hostLayer);
    if (Camera* camera = getCamera()) camera->start();
    GameManager::getInstance()->setCurrentScene(this);
    data::PlayData::setSceneInstanceSource(this);
    setLayer(hostLayer);
    if (applyScreenSettings) {
        if (DebugMenu* menu = DebugMenu::get()) menu->applyScreenSettings();
        if (Camera* camera = getCamera()) {
            if (cocos2d::Camera* menu = camera->getMenuCamera()) menu->initDefault();
        }
    } else if (data::PlayData* play = GameManager::getInstance()->getPlayData()) {
        play->adjustData();
    }
    // A scene without data is reported as -1.
    if (DebugMenu* menu = DebugMenu::get()) menu->startScene(getSceneData() ? getSceneData()->getId() : -1);
    // The time spent on building the scene would otherwise reach the first frame as one large
    // step.
    Director::getInstance()->setNextDeltaTimeZero(true);
    setScenePhase(kPhaseRunning);
}

// Halts the scene but leaves its layers and children in place; taking them down is left to end,
// which may follow.
void Scene::stop() {
    setScenePhase(kPhaseStopped);
    if (Camera* camera = getCamera()) camera->end();
    if (DebugMenu* menu = DebugMenu::getIfMade()) menu->stopScene();
    GameManager* manager = GameManager::getInstance();
    if (manager->getCurrentScene() == this) manager->setCurrentScene(nullptr);
    if (data::PlayData::getSceneInstanceSource() == this) data::PlayData::setSceneInstanceSource(nullptr);
    Director::getInstance()->setNextDeltaTimeZero(true);
}

void Scene::end() {
    // The scene's owner may hold the last reference; keep the scene alive until end returns.
    RefPtr<Scene> self(this);
    _objectInstanceId = _menuObjectInstanceId = 0;
    setScenePhase(kPhaseEnded);
    // The autorelease pool is not drained here: in the middle of a frame that would free what the frame
    // made and nobody holds yet (the next scene of a scene change among them). Keeping every pooled
    // object alive across a drain is the same as not draining; the frame's own drain frees them.

    GameManager* manager = GameManager::getInstance();
    Ref* item = nullptr;
    __Array* objects = getObjectAll(SceneLayer::kTypeScene);
    CCARRAY_FOREACH(objects, item) {
        auto* object = static_cast<Object*>(item);
        // Only placed parts of this scene are saved, and of those only the ones whose type asks
        // for it. Objects made at run time are passed over.
        if (!getSceneData()->isScenePartObject(object->getScenePartObjectData())) continue;
        if (!object->getObjectData()->getTakeoverStatesAtSceneEnd()) continue;
        if (ObjectTakeoverStatesData* states = ObjectTakeoverStatesData::create(object))
            manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
    }
    // Its render-texture chain is taken down separately, together with the shader lists that refer
    // to it.
    if (SceneBackground* background = getSceneBackground()) {
        background->removeFromParentAndCleanup(true);
        background->removeRenderTexture();
    }

    DictElement* element = nullptr;
    CCDICT_FOREACH(getSceneLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        layer->removeFromParentAndCleanup(true);
        if (SceneLayer* sub = layer->getSubSceneLayer()) sub->removeFromParentAndCleanup(true);
        layer->removeRenderTexture();
        layer->clearCollisionDetections();
        layer->end();
    }
    CCDICT_FOREACH(getMenuLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        layer->removeFromParentAndCleanup(true);
        layer->removeRenderTexture();
        layer->clearCollisionDetections();
        layer->end();
    }
    CCDICT_FOREACH(getRenderTextureCtrlList(), element) {
        // A chain that has no parent any more is left as it is by this call, so it does no harm if
        // the layer has detached it already.
        static_cast<RenderTextureCtrl*>(element->getObject())->removeFromParentAndCleanup(true);
    }
    setRenderTextureCtrlList(nullptr);
    // After a stop this is the second end for the camera, so Camera::end must bear being called
    // twice.
    if (Camera* camera = getCamera()) camera->end();
    detachCamera();
    Ref* part = nullptr;
    CCARRAY_FOREACH(getCameraObjectList(), part) {
        static_cast<CameraObject*>(part)->removeFromParentAndCleanup(true);
    }
    // Particles, effects and bullets belong to shared managers that outlive the scene, so
    // detaching the layers would not be enough to clear them.
    ParticleManager::getInstance()->removeAllParticles();
    if (TextWindows* windows = TextWindows::getCurrent()) windows->clearGui(this);
    EffectManager::getInstance()->clearEffect();
    BulletManager::getInstance()->removeAllBullet();
    // This may give up the last reference but the one in self, which keeps the members usable for
    // the lines below.
    removeFromParentAndCleanup(true);
    if (data::PlayData::getSceneInstanceSource() == this) data::PlayData::setSceneInstanceSource(nullptr);
    if (manager->getCurrentScene() == this) manager->setCurrentScene(nullptr);
    if (DebugMenu* menu = DebugMenu::getIfMade()) menu->resetAtSceneEnd();
}

} // namespace rimo
