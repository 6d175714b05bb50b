// The game manager's project lifecycle: loading the project file, starting, restarting and stopping the
// project, and the scene requests that the next frame carries out.
#include "app/GameManager.h"
#include "effects/EffectManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <vector>

#include "app/GameScene.h"
#include "app/GameScripts.h"
#include "app/SceneLink.h"
#include "app/GameSubsystems.h"
#include "effects/PrimitiveManager.h"
#include "base/Director.h"
#include "base/RefPtr.h"
#include "data/FolderTree.h"
#include "data/JsonPartedDocument.h"
#include "data/JsonReader.h"
#include "data/project/TransitionFlowData.h"
#include "effects/ParticleManager.h"
#include "input/InputManager.h"
#include "renderer/Renderer.h"
#include "platform/FileUtils.h"
#include "resource/ResourceCipher.h"
#include "sound/AudioManager.h"

using namespace cocos2d;
using rimo::data::ProjectData;
using rimo::data::SceneData;

namespace {

// The path as the file utilities find it, or as given when they find no file there (a folder, say).
std::string resolvedPath(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

// Why a project file gave no text: missing, empty, unreadable, or no file at all.
std::string whyNoText(const std::string& path) {
    struct stat st {};
    if (::stat(resolvedPath(path).c_str(), &st) != 0)
        return errno == ELOOP ? "it is a symbolic link that leads round in a loop" : "the file is missing";
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO (named pipe), not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "it is a socket, not a file";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_size == 0) return "the file is empty";
    return "the file can't be read";
}

// Whether the file as stored begins with the header of an enciphered file.
bool isEnciphered(const std::string& path) {
    std::ifstream file(resolvedPath(path), std::ios::binary);
    uint8_t header[rimo::ResourceCipher::HeaderSize] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    return file && rimo::ResourceCipher::hasHeader(header, sizeof header);
}

} // namespace

std::string GameManager::getProjectPathFromProjectFile(const std::string& projectFilePath) {
    return ProjectData::getProjectFolder(projectFilePath);
}

std::string GameManager::getGameFolderFromProjectFile(const std::string& projectFilePath) {
    std::string folder = getProjectPathFromProjectFile(projectFilePath);
    if (!folder.empty() && folder[0] != '/') {
        char buffer[PATH_MAX];
        folder = (::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string()) + "/" + folder;
    }
    return folder;
}

bool GameManager::loadJsonFile(const std::string& projectFilePath) {
    setProjectFilePath(__String::create(projectFilePath));
    useSaveDirOf(projectFilePath);
    const std::string root = getProjectPathFromProjectFile(projectFilePath);
    // Parsed in place: the document's strings live in this text, which outlasts the document.
    std::string text = FileUtils::getInstance()->getStringFromFile(projectFilePath);
    actionLog(true, "projectFilePath:");
    actionLog(true, "%s", projectFilePath.c_str());

    _loadError.clear();
    // Parted, so that each list's memory is used again by the records of the next.
    rimo::data::JsonPartedDocument document;
    std::string parseError;
    if (text.empty()) {
        _loadError = whyNoText(projectFilePath);
    } else if (!rimo::data::JsonPartedDocument::parseInPlace(text, document, &parseError)) {
        if (isEnciphered(projectFilePath)) {
            _loadError = "the file is enciphered and the key in \"" + rimo::ResourceCipher::infoJsonPath(projectFilePath) +
                         "\" is missing or does not decipher it";
        } else {
            _loadError = "it is not valid JSON (" + parseError + ")";
        }
    } else if (!getProjectData()) {
        ProjectData* project = ProjectData::create(document, root);
        if (project) {
            setProjectData(project);
        } else {
            const std::string reason = ProjectData::getUnusableReason(document.doc());
            _loadError = "it holds no usable project" + (reason.empty() ? std::string() : " (" + reason + ")");
        }
    }
    if (!_loadError.empty()) {
        actionLog(true, "Can't load the project file %s: %s.", projectFilePath.c_str(), _loadError.c_str());
        return false;
    }
    if (rimo::data::PlayData* play = rimo::data::PlayData::create(getProjectData())) {
        play->setProjectData(getProjectData());
        setPlayData(play);
    }
    loadConfig();
    return true;
}

namespace {

// The scene-or-menu ids of the screens that the links out of the flow's start screen lead to, in the
// flow's order; -1 for a link to a screen that does not exist.
std::vector<int> flowStartTargets(ProjectData* project) {
    std::vector<int> targets;
    rimo::data::TransitionFlowData* flow = project ? project->getTransitionFlow() : nullptr;
    if (!flow) return targets;
    rimo::data::FlowScreenData* start = nullptr;
    Ref* item = nullptr;
    CCARRAY_FOREACH(flow->getFlowScreenList(), item) {
        auto* screen = dynamic_cast<rimo::data::FlowScreenData*>(item);
        if (screen && screen->getSceneMenuId() == -1) {
            start = screen;
            break;
        }
    }
    CCARRAY_FOREACH(start ? flow->getFlowLinkList() : nullptr, item) {
        auto* link = dynamic_cast<rimo::data::FlowLinkData*>(item);
        __Array* pair = link ? link->getscreenIdPair() : nullptr;
        auto* from = pair ? dynamic_cast<__Integer*>(pair->getObjectAtIndex(0)) : nullptr;
        auto* to = pair ? dynamic_cast<__Integer*>(pair->getObjectAtIndex(1)) : nullptr;
        if (!from || !to || from->getValue() != start->getId()) continue;
        rimo::data::FlowScreenData* screen = flow->getFlowScreenData(to->getValue());
        targets.push_back(screen ? screen->getSceneMenuId() : -1);
    }
    return targets;
}

// The scene at the other end of the first link out of the flow's start screen; -1 when no link gives one.
int flowStartSceneId(ProjectData* project) {
    const std::vector<int> targets = flowStartTargets(project);
    return targets.empty() ? -1 : targets.front();
}

} // namespace

int GameManager::getStartSceneId(int sceneId) const {
    if (sceneId >= 0) return sceneId;
    ProjectData* project = getProjectData();
    if (!project) return sceneId;
    const int linked = flowStartSceneId(project);
    if (linked >= 0) return linked;
    SceneData* first = rimo::data::findInTree<SceneData>(
        project->getSceneList(), [](SceneData* scene) { return !scene->getFolder(); });
    return first ? first->getId() : sceneId;
}

namespace {

// The game as the game layer sees it when it tests the links out of the start screen in the first frame:
// no scene has run and nothing is held. Switches and variables are taken as all holding or all failing.
class StartLinkState : public rimo::SceneLinkState {
public:
    explicit StartLinkState(bool switchesHold) : _switchesHold(switchesHold) {}
    int getPrevSceneId() const override { return -1; }
    bool isNoneInput() const override { return true; }
    bool isKey(int trigger, int) const override { return trigger == 3; }
    bool isSceneTerminated() const override { return false; }
    bool hasScene() const override { return false; }
    double getElapsedTime() const override { return 0.0; }
    bool isSwitchVariableConditionMet(const rimo::data::SwitchVariableConditionData*) const override {
        return _switchesHold;
    }

private:
    bool _switchesHold;
};

// The screen a link leads to, null when the flow has none of that id.
rimo::data::FlowScreenData* destinationOf(rimo::data::TransitionFlowData* flow, rimo::data::FlowLinkData* link) {
    __Array* pair = link->getscreenIdPair();
    auto* to = pair && pair->count() > 1 ? dynamic_cast<__Integer*>(pair->getObjectAtIndex(1)) : nullptr;
    return to ? flow->getFlowScreenData(to->getValue()) : nullptr;
}

// The link that the game layer takes in the first frame whatever the switches and variables hold; null when
// none is sure to be taken then.
rimo::data::FlowLinkData* linkTakenAtOnce(rimo::data::TransitionFlowData* flow) {
    __Array* links = __Array::create();
    rimo::collectSceneLinks(flow, -1, links);
    const StartLinkState holding(true);
    const StartLinkState failing(false);
    for (ssize_t i = 0; i < links->count(); ++i) {
        auto* link = static_cast<rimo::data::FlowLinkData*>(links->getObjectAtIndex(i));
        const bool taken = rimo::isSceneLinkConditionMet(link, holding);
        if (taken != rimo::isSceneLinkConditionMet(link, failing)) return nullptr; // it depends on the game
        if (taken) return link;
    }
    return nullptr;
}

// A scene of the project that can run: a folder of scenes shows nothing.
bool isRunnableScene(ProjectData* project, int id) {
    SceneData* scene = id >= 0 ? project->getSceneData(id) : nullptr;
    return scene && !scene->getFolder();
}

// What a link leads to when it is not a scene that can run.
std::string notASceneText(ProjectData* project, int id) {
    SceneData* scene = id >= 0 ? project->getSceneData(id) : nullptr;
    return scene ? std::to_string(id) + ", a folder of scenes rather than a scene"
                 : "scene " + std::to_string(id) + ", which the project does not have";
}

} // namespace

std::string GameManager::whyNoSceneToStart() const {
    const std::string none = "no scene of the project to start at";
    ProjectData* project = getProjectData();
    if (!project) return none;
    // The game layer leaves by the links out of every start screen (not only the first, which a restart
    // takes): one of them must lead to a scene.
    rimo::data::TransitionFlowData* flow = project->getTransitionFlow();
    __Array* links = __Array::create();
    rimo::collectSceneLinks(flow, -1, links);
    bool some = false;
    for (ssize_t i = 0; i < links->count() && !some; ++i) {
        rimo::data::FlowScreenData* screen =
            destinationOf(flow, static_cast<rimo::data::FlowLinkData*>(links->getObjectAtIndex(i)));
        some = screen && isRunnableScene(project, screen->getSceneMenuId());
    }
    if (!some) return none;
    if (rimo::data::FlowLinkData* link = linkTakenAtOnce(flow)) {
        rimo::data::FlowScreenData* screen = destinationOf(flow, link);
        const std::string taken = "the scene flow's start screen leads at once, by its link " +
                                  std::to_string(link->getId()) + ", to ";
        if (!screen) return taken + "a screen that the flow does not have";
        if (!isRunnableScene(project, screen->getSceneMenuId()))
            return taken + notASceneText(project, screen->getSceneMenuId());
    }
    return "";
}

std::string GameManager::whyNoSceneToRestart() const {
    ProjectData* project = getProjectData();
    // A screen that the flow does not have (-1) makes a restart fall back to the scene that ran.
    const int target = flowStartSceneId(project);
    if (!project || target < 0 || isRunnableScene(project, target)) return "";
    return "the first link out of the scene flow's start screen, which a restart takes, leads to " +
           notASceneText(project, target);
}

void GameManager::startScripts() {
    if (rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts) scripts->start();
    if (_gameManager) _gameManager->_scriptsNotRunYet = true;
}

void GameManager::stopScripts() {
    if (rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts) scripts->stop();
    if (_gameManager) _gameManager->_scriptsNotRunYet = false;
}

void GameManager::deleteScriptObject() {
    if (rimo::GameScriptHost* scripts = rimo::gameSubsystems().scripts) scripts->deleteScriptObject();
}

namespace {

// A move that was under way when the game stopped or (re)started ends with it: its halves ran on the canvas
// or the scene that is gone, and a flag left behind would refuse every portal and restart from then on.
void endMoveUnderWay(GameManager* manager) {
    manager->setNeedPortalMove(false);
    manager->setIsPortalMoving(false);
    manager->setIsSceneMoving(false);
    manager->setNeedSceneChange(false);
    manager->setPortalTouchedPlayerList(nullptr);
}

} // namespace

void GameManager::clearObjectLists() {
    endMoveUnderWay(this);
    for (__Array* list :
         {getSceneChangeReappearObjectList(), getNotReappearObjectList(),
          getCommandReappearObjectList(), getSceneEndTakeoverStatesObjectList()}) {
        if (list) list->removeAllObjects();
    }
}

void GameManager::startProjectData(int sceneId) {
    if (!getProjectData()) return;
    if (InputManager* input = InputManager::_inputManager)
        input->setInputMappingData(getProjectData()->getInputMapping());
    endCurrentScene();
    endMoveUnderWay(this);
    sceneId = getStartSceneId(sceneId);
    if (sceneId < 0) return;

    // A start asked for on a new canvas, before any frame: the game layer has started the scripts already.
    if (!_scriptsNotRunYet) startScripts();
    rimo::EffectManager::getInstance()->getDisabledLayerIdList()->removeAllObjects();
    rimo::ParticleManager::getInstance()->getDisabledLayerIdList()->removeAllObjects();
    resetInputDataRaw();
    if (getPlayData()) getPlayData()->reset();
    rimo::GameMenu* menu = rimo::gameSubsystems().menu;
    if (menu) menu->make();
    createAndStartScene(sceneId, true);
    if (menu) menu->startProject();
    if (auto* game = dynamic_cast<GameScene*>(getCurrentLayer())) game->initCurSceneLinkDataList(sceneId);
}

void GameManager::restartProjectData() {
    rimo::Scene* current = getCurrentScene();
    if (!current) return;
    // A restart that could only end the game: the game goes on as it is.
    const std::string noRestart = whyNoSceneToRestart();
    if (!noRestart.empty()) {
        actionLog(true, "Can't restart the game: %s; it goes on.", noRestart.c_str());
        return;
    }
    int sceneId = current->getSceneData()->getId();
    endCurrentScene();
    // The start of the flow when its start screen has a link out, else the scene that ran.
    const int start = flowStartSceneId(getProjectData());
    if (start >= 0) sceneId = start;
    stopScripts();
    if (auto* base = dynamic_cast<rimo::BaseLayer*>(getCurrentLayer())) base->reset();
    if (auto* game = dynamic_cast<GameScene*>(getCurrentLayer())) game->initCurSceneLinkDataList(sceneId);
    if (rimo::GameMenu* menu = rimo::gameSubsystems().menu) menu->stopProject();
    rimo::PrimitiveManager::getInstance()->removeAll();
    clearObjectLists();

    startScripts();
    rimo::EffectManager::getInstance()->getDisabledLayerIdList()->removeAllObjects();
    rimo::ParticleManager::getInstance()->getDisabledLayerIdList()->removeAllObjects();
    resetInputDataRaw();
    if (getPlayData()) getPlayData()->reset();
    // The restarted scene is made and started, not stepped: its first update is the game layer's.
    if (!createScene(sceneId, 0, rimo::Scene::kCreateTypeChange, false)) return;
    getCurrentLayer()->onEnter();
    // The restarted scene starts from silence with its own music.
    if (AudioManager* audio = AudioManager::_audioManager) {
        audio->stopAllBgm(0.0f);
        audio->stopAllSe(0.0f);
        audio->stopAllVoice(0.0f);
    }
    if (rimo::Scene* scene = getCurrentScene()) {
        rimo::data::SceneData* data = scene->getSceneData();
        calcMoveBgmEffect(0.0f, 2, false, data->getBgmId(), data->getLoopBgmFlag(), false);
    }
    if (rimo::GameMenu* menu = rimo::gameSubsystems().menu) menu->startProject();
}

void GameManager::endCurrentScene() {
    cocos2d::RefPtr<rimo::Scene> scene(getCurrentScene());
    if (scene) scene->end();
    setCurrentScene(nullptr);
}

rimo::Scene* GameManager::createScene(int sceneId, int startPointGroupIdx, rimo::Scene::EnumCreateType createType,
                                      bool applyScreenSettings) {
    sceneId = getStartSceneId(sceneId);
    rimo::data::SceneData* data = getProjectData() ? getProjectData()->getSceneData(sceneId) : nullptr;
    Layer* layer = getCurrentLayer();
    // Without a game layer (no canvas yet) there is nowhere to show a scene.
    if (!layer) return nullptr;
    if (!data) {
        actionLog(true, "Scene %d can't be started: the project has no such scene.", sceneId);
        return nullptr;
    }
    rimo::Scene* scene = rimo::Scene::create(data, startPointGroupIdx, createType);
    if (!scene) {
        actionLog(true, "Scene %d can't be made.", sceneId);
        return nullptr;
    }
    layer->addChild(scene, 0, GameScene::SCENE_TAG);
    scene->start(layer, applyScreenSettings);
    return scene;
}

bool GameManager::createAndStartScene(int sceneId, bool applyScreenSettings) {
    rimo::Scene* scene = createScene(sceneId, 0, rimo::Scene::kCreateTypeChange, applyScreenSettings);
    if (!scene) return false;
    getCurrentLayer()->onEnter();
    // The camera starts in place: no eased move in this first update.
    rimo::Camera* camera = scene->getCamera();
    const float moveDuration = camera ? camera->getMoveDuration() : 0.0f;
    if (camera) camera->setMoveDuration(0.0f);
    scene->update(Director::getInstance()->getAnimationInterval());
    if (camera) camera->setMoveDuration(moveDuration);
    return true;
}

void GameManager::settleScene(rimo::Scene* scene, float cameraStep) {
    if (!scene) return;
    rimo::Camera* camera = scene->getCamera();
    const float moveDuration = camera ? camera->getMoveDuration() : 0.0f;
    if (camera) camera->setMoveDuration(0.0f);
    const bool ignored = scene->getIgnoredUpdateActionFlag();
    scene->setIgnoredUpdateActionFlag(true);
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (int i = 0; i < 2; ++i) {
        scene->update(0.0f);
        if (renderer) renderer->render();
    }
    scene->setIgnoredUpdateActionFlag(ignored);
    if (camera && cameraStep > 0.0f) camera->update(cameraStep);
    if (camera) camera->setMoveDuration(moveDuration);
}

void GameManager::stopProjectData() {
    if (!getProjectData()) return;
    endCurrentScene();
    setProjectData(nullptr);
    stopScripts();
    if (InputManager* input = InputManager::_inputManager) input->setInputMappingData(nullptr);
    if (rimo::GameMenu* menu = rimo::gameSubsystems().menu) menu->stopProject();
    clearObjectLists();
    setCurrentScene(nullptr);
}

void GameManager::loadAndStartProjectData(const std::string& projectFilePath, int sceneId) {
    stopProjectData();
    loadJsonFile(projectFilePath);
    startProjectData(sceneId);
}

// ------------------------------------------------------------------------------------------------ requests

void GameManager::startScene(int sceneId) {
    sceneRequest = kSceneRequestStart;
    requestSceneId = sceneId;
}

void GameManager::restartScene() {
    sceneRequest = kSceneRequestRestart;
}

void GameManager::stopScene() {
    sceneRequest = kSceneRequestStop;
}

void GameManager::loadAndStartScene(const std::string& projectFilePath, int sceneId) {
    sceneRequest = kSceneRequestLoadAndStart;
    requestProjectFilePath = projectFilePath;
    requestSceneId = sceneId;
}

void GameManager::updateSceneState() {
    switch (sceneRequest) {
    case kSceneRequestNone:
        if (_softReset.poll(isSceneChanging())) restartProjectData();
        return;
    case kSceneRequestStart:
        startProjectData(requestSceneId);
        break;
    case kSceneRequestRestart:
        restartProjectData();
        break;
    case kSceneRequestStop:
        stopProjectData();
        break;
    case kSceneRequestLoadAndStart:
        loadAndStartProjectData(requestProjectFilePath, requestSceneId);
        break;
    default:
        return;
    }
    sceneRequest = kSceneRequestNone;
}

namespace rimo {

bool runGameScript(const ScriptName& where, const ScriptName& key,
                   const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    if (stopped) *stopped = false;
    GameScriptHost* scripts = gameSubsystems().scripts;
    return scripts && scripts->run(where, key, body, stopped);
}

bool runGameScriptSayingFailureOnce(const ScriptName& where, const ScriptName& key, const std::string& script,
                                    const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                                    bool* stopped, bool* said) {
    if (stopped) *stopped = false;
    if (said) *said = true;
    GameScriptHost* scripts = gameSubsystems().scripts;
    return scripts && scripts->runSayingFailureOnce(where, key, script, body, stopped, said);
}

} // namespace rimo
