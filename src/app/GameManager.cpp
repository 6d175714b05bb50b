#include "app/GameManager.h"
#include "effects/EffectManager.h"
#include "object/BulletManager.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "2d/Scene.h"
#include "app/GameManagerTextVariables.h"
#include "app/GameScene.h"
#include "app/GameSubsystems.h"
#include "app/LoadingScene.h"
#include "app/SaveFile.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "base/ScriptEngineManager.h"
#include "data/UiText.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "effects/ParticleManager.h"
#include "effects/PrimitiveManager.h"
#include "input/InputEventListener.h"
#include "input/InputManager.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"
#include "scene/DebugMenu.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "renderer/TextureCache.h"
#include "system/Random.h"
#include "system/VersionInfo.h"

using namespace cocos2d;

namespace {

GameManagerTextVariables s_textVariables;

// The registered menu, made; it registers as the running game's menu when made.
rimo::DebugMenu* makeMenu() {
    if (rimo::GameMenu* menu = rimo::gameSubsystems().menu) menu->make();
    return rimo::DebugMenu::getIfMade();
}

} // namespace

GameManager* GameManager::_gameManager = nullptr;

GameManager::IgnoreCreateObjectData* GameManager::IgnoreCreateObjectData::create(int playerNo, int objectId) {
    auto* data = new IgnoreCreateObjectData(playerNo, objectId);
    data->autorelease();
    return data;
}

// ------------------------------------------------------------------------------------------------ creation

GameManager::GameManager() {
    _loadBit.set(15);
    _loadSceneId.set(-1);
    _preMoveBgmId.set(-1);
    _editorLocale.set("en_US");
    // "\V[" tags of texts show the values of this game's variables.
    rimo::data::ProjectData::setTextVariableSource(&s_textVariables);
}

GameManager::~GameManager() {
    if (InputGameState::getCurrent() == &_inputState) InputGameState::setCurrent(nullptr);
    rimo::data::ProjectData::setTextVariableSource(nullptr);
}

GameManager* GameManager::getInstance() {
    if (_gameManager) return _gameManager;
    auto* manager = new GameManager();
    if (!manager->init()) {
        delete manager;
        return nullptr;
    }
    _gameManager = manager;
    rimo::data::UiText::setTranslate(&GameManager::tr);
    // The engine draws its random numbers (a random element of a container) from the player's generator.
    cocos2d::setRandomSource(&rimo::rand);
    // The text windows, images and movies register with the running game when made.
    const rimo::GameSubsystems& subsystems = rimo::gameSubsystems();
    if (subsystems.texts) subsystems.texts->make();
    if (subsystems.images) subsystems.images->make();
    if (subsystems.movies) subsystems.movies->make();
    // The debug menu is made on first use, once the project is loaded.
    rimo::DebugMenu::setMaker(subsystems.menu ? &makeMenu : nullptr);
    Director::getInstance()->getScheduler()->scheduleUpdate(manager, UPDATE_PRIORITY, false);
    return manager;
}

bool GameManager::init() {
    lastTime = wallClockSeconds();
    setSceneChangeReappearObjectList(__Array::create());
    setNotReappearObjectList(__Array::create());
    setCommandReappearObjectList(__Array::create());
    setSceneEndTakeoverStatesObjectList(__Array::create());
    setIgnoreCreatePlayerList(__Array::create());
    auto* timer = rimo::Timer::create();
    auto* loadingTimer = rimo::Timer::create();
    if (!timer || !loadingTimer) return false;
    timer->start();
    setTimer(timer);
    setLoadingTimer(loadingTimer);
    FileUtils* files = FileUtils::getInstance();
    rimo::forgetSaveWriteFailures();
    // Until a project loads, the game is taken to sit beside the program.
    _saveDir = saveDirFrom(files->getWritablePath(), files->getApplicationPath());
    // A picture that passes the project load (its header is whole) but can't be decoded: one line, once.
    TextureCache::setLoadFailureHandler([](const std::string& path, const std::string& why) {
        actionLog(true, "The picture %s can't be shown: %s.", path.c_str(), why.c_str());
    });
    return true;
}

std::string GameManager::saveDirFrom(const std::string& writablePath, const std::string& gameFolder) {
    std::string writable = writablePath;
    if (!writable.empty()) writable.pop_back();
    const size_t parentEnd = writable.rfind('/');
    writable = parentEnd == std::string::npos ? std::string() : writable.substr(0, parentEnd);

    std::string game = gameFolder;
    while (game.size() > 1 && game.back() == '/')
        game.pop_back();
    const size_t nameStart = game.rfind('/');
    std::string name = nameStart == std::string::npos ? game : game.substr(nameStart + 1);
    if (name.empty()) name = rimo::VersionInfo::getProductName();
    // A folder name may be as long as the file system allows; with the hash after it, it must still be
    // one. The cut falls between characters, never inside one.
    constexpr size_t kMaxNameBytes = NAME_MAX - 9;
    if (name.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // Two games in folders of the same name (two "game" folders, say) keep their saves apart: the name
    // is followed by a short hash of the whole path (FNV-1a).
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : game) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned int>((hash ^ (hash >> 32)) & 0xffffffffu));
    return writable + "/" + name + suffix + "/save/";
}

std::string GameManager::saveDirForProject(const std::string& projectFilePath) {
    std::string folder = getProjectPathFromProjectFile(projectFilePath);
    if (folder.empty() || folder[0] != '/') {
        char buffer[PATH_MAX];
        const std::string current = ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
        folder = current + "/" + folder;
    }
    // The same game reached through another path (a link, "..") has the same save folder.
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved)) folder = resolved;
    return saveDirFrom(FileUtils::getInstance()->getWritablePath(), folder);
}

void GameManager::useSaveDirOf(const std::string& projectFilePath) {
    _saveDir = saveDirForProject(projectFilePath);
}

void GameManager::purge() {
    _translationMap.clear();
    if (!_gameManager) return;
    GameManager* manager = _gameManager;
    // tr() would make a new manager.
    rimo::data::UiText::setTranslate(nullptr);
    manager->endCurrentScene();
    stopScripts();
    manager->setCurrentLayer(nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
    rimo::ParticleManager::purge();
    rimo::EffectManager::purge();
    BulletManager::purge();
    const rimo::GameSubsystems& subsystems = rimo::gameSubsystems();
    if (subsystems.images) subsystems.images->purge();
    if (subsystems.movies) subsystems.movies->purge();
    if (subsystems.menu) subsystems.menu->purge();
    rimo::PrimitiveManager::purge();
    InputManager::purge();
    if (subsystems.texts) subsystems.texts->purge();
    if (subsystems.scripts) subsystems.scripts->purge();
    ScriptEngineManager::getInstance()->removeScriptEngine();
    Director::getInstance()->getScheduler()->unscheduleUpdate(manager);
    _gameManager = nullptr;
    manager->release();
}

// ------------------------------------------------------------------------------------------------ frames

double GameManager::wallClockSeconds() const {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void GameManager::update(float dt) {
    const double now = wallClockSeconds();
    const double diff = now - lastTime;
    // A stopwatch that is idle takes no lap.
    if (rimo::Timer* timer = getTimer()) timer->laptime();
    if (rimo::Timer* timer = getLoadingTimer()) timer->laptime();
    updateSceneState();
    updateLoadResources();
    setCurrentTime(getCurrentTime() + diff);
    lastTime = now;
    if (rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts) scripts->update(dt);
    _scriptsNotRunYet = false;
}

// ------------------------------------------------------------------------------------------------ properties

rimo::data::ProjectData* GameManager::getProjectData() const {
    return _projectData.get();
}

void GameManager::setProjectData(rimo::data::ProjectData* projectData) {
    _projectData.set(projectData);
    rimo::data::ProjectData::setCurrent(projectData);
}

rimo::data::PlayData* GameManager::getPlayData() const {
    return _playData.get();
}

void GameManager::setPlayData(rimo::data::PlayData* playData) {
    _playData.set(playData);
    rimo::data::PlayData::setCurrent(playData);
}

int GameManager::setNextSceneId(int sceneId) {
    _prevSceneId = _nextSceneId;
    _nextSceneId = sceneId;
    return _prevSceneId;
}

bool GameManager::isSceneChanging() const {
    return getIsPortalMoving() || getIsSceneMoving();
}

void GameManager::removeTakeoverStatesObject(int sceneId, int sceneLayerId) {
    __Array* list = getSceneEndTakeoverStatesObjectList();
    if (!list) return;
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        auto* states = dynamic_cast<rimo::ObjectTakeoverStatesData*>(list->getObjectAtIndex(i));
        if (states && states->getSceneId() == sceneId && states->getSceneLayerId() == sceneLayerId)
            list->removeObjectAtIndex(i);
    }
}

void GameManager::setCursorVisible(bool visible) {
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setCursorVisible(visible);
}

// ------------------------------------------------------------------------------------------------ canvas

Scene* GameManager::createCanvas(int sceneId, bool loading) {
    Scene* scene = Scene::createWithPhysics();
    if (!scene) return nullptr;
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setIterations(PHYSICS_ITERATIONS);
    world->setGravity(Vec2::ZERO);
    world->setAutoStep(false);
    _canvas.set(scene);
    _physicsWorld = world;

    // The game layer registers the device listeners itself. A loading canvas takes them too: a key or
    // button let go while the loading screen shows must not stay held in the next scene.
    Layer* layer = loading ? static_cast<Layer*>(LoadingScene::create()) : GameScene::create(sceneId);
    if (loading || !layer) InputEventListener().registerInputListener(scene->getEventDispatcher(), scene);

    auto* contacts = EventListenerPhysicsContact::create();
    // The callbacks find the manager at call time: a canvas may outlive it at shutdown.
    contacts->onContactBegin = [](PhysicsContact& contact) {
        return _gameManager ? _gameManager->onContactBeginCallback(contact) : true;
    };
    // No pre-solve handler: the game's changes no pair (onContactPreSolveCallback answers true), and a
    // world that nobody asks before solving spares a call per touching pair and step.
    contacts->onContactSeparate = [](PhysicsContact& contact) {
        if (_gameManager) _gameManager->onContactSeparateCallback(contact);
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(contacts, scene);

    if (layer) scene->addChild(layer);
    setCurrentLayer(layer);
    rimo::data::ProjectData* project = getProjectData();
    rimo::data::SceneData* loadingScene =
        project && project->getLoadingSceneId() >= 0 ? project->getSceneData(project->getLoadingSceneId()) : nullptr;
    setLoadingScene(loadingScene ? rimo::Scene::create(loadingScene, -1, rimo::Scene::kCreateTypeCanvas) : nullptr);
    return scene;
}

void GameManager::startCanvas(bool loading) {
    setNextSceneId(0);
    if (Scene* canvas = createCanvas(0, loading)) Director::getInstance()->runWithScene(canvas);
}

void GameManager::restartCanvas(bool loading) {
    setNextSceneId(0);
    Scene* canvas = createCanvas(0, loading);
    if (!canvas) return;
    Director* director = Director::getInstance();
    director->stopAnimation();
    director->replaceScene(canvas);
    director->startAnimation();
}

void GameManager::changeCanvas(int sceneId, bool loading) {
    setNextSceneId(sceneId);
    Scene* canvas = createCanvas(sceneId, loading);
    resetInputDataRaw();
    if (canvas) Director::getInstance()->replaceScene(canvas);
}

void GameManager::changeCanvas() {
    Scene* canvas = createCanvas(_nextSceneId, false);
    resetInputDataRaw();
    if (canvas) Director::getInstance()->replaceScene(canvas);
}

void GameManager::resetInputDataRaw() {
    InputManager* input = InputManager::_inputManager;
    if (InputDataRaw* raw = input ? input->getInputDataRaw() : nullptr) raw->reset();
}


// ------------------------------------------------------------------------------------------------ files

std::string GameManager::getFilePath() const {
    return FileUtils::getInstance()->getApplicationPath() + "game_data.json";
}

std::string GameManager::createAndGetSaveDir() const {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isDirectoryExist(_saveDir)) files->createDirectory(_saveDir);
    return _saveDir;
}
