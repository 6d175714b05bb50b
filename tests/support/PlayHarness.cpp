/*
 * Plays a game inside the test process and drives it frame by frame. The constructor puts the
 * process-wide director, subsystems and folders into a starting state, load() reads a project and
 * starts input and offline sound, start() builds the canvas and steps until a scene runs, and the
 * destructor tears the game down and restores the search paths. Input calls only queue events
 * under a frame number; step() feeds those of the coming frame and then runs it. The lookups read
 * the live game and give null, zero, false or -1 when what they look for isn't there.
 */
#include "support/PlayHarness.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>

#include "action/ObjectAction.h"
#include "app/ActionLog.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "audio/AudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Controller.h"
#include "base/Director.h"
#include "data/DataLog.h"
#include "object/Object.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "platform/InputFeed.h"
#include "platform/Screenshot.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "system/HeapPolicy.h"
#include "system/Random.h"
#include "system/VersionInfo.h"
#include "base/ScriptEngineManager.h"
#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace rimo::test {

namespace {

// Stored as the int kind of an Event. kPlug and kUnplug carry only the pad's slot, in a; their b
// is 0 and isn't used as an index.
enum EventKind { kKeyPress, kKeyRelease, kButtonPress, kButtonRelease, kAxisMove, kPlug, kUnplug };

// end() only marks the director for purging, and the mainLoop() call after it carries the purge
// out. The pool is cleared last, so that objects autoreleased on the way are released now and
// don't linger into the next harness.
void resetDirector() {
    Director::getInstance()->end();
    Director::getInstance()->mainLoop(0.0f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The result can be null, for example before load() has asked for the game manager, so the
// functions that use it check it first.
GameManager* manager() {
    return GameManager::peekInstance();
}

} // namespace

PlayHarness::PlayHarness(const std::string& workFolder) : _workFolder(workFolder) {
    // As the player's main() does first.
    rimo::setHeapPolicy();
    // mkdtemp replaces the X's in pattern itself, so pattern holds the real folder name
    // afterwards. If it fails, _workFolder stays empty and the destructor has nothing to remove,
    // although _ownsWorkFolder is set.
    if (_workFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "rimo-play-XXXXXX").string();
        if (mkdtemp(pattern.data())) _workFolder = pattern;
        _ownsWorkFolder = true;
    } else {
        // create_directories returns true only when it made something. A folder that was there
        // before gives false, and the destructor then leaves it with its contents.
        std::error_code ec;
        _ownsWorkFolder = std::filesystem::create_directories(_workFolder, ec);
    }
    // Paths are built by plain concatenation, as "data" is below, so the folder needs its slash.
    // An empty name must stay empty: turned into "/", it would have the destructor remove the root
    // folder.
    if (!_workFolder.empty() && _workFolder.back() != '/') _workFolder += '/';
    resetDirector();
    // The subsystems above the game manager, as start-up registers them.
    AppDelegate::registerSubsystems();
    setenv("XDG_DATA_HOME", (_workFolder + "data").c_str(), 1);
    ActionLog::actionLog().setFolders(_workFolder, _workFolder);
    // Kept for the destructor, since load() sets search paths for its project and the FileUtils
    // instance outlives the harness.
    _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
}

// Goes from the game downwards: the subsystems are shut down while the director still exists, then
// the controllers and the director go, and the view is dropped last of these. The work folder is
// removed at the very end, after the action log has been pointed away from it.
PlayHarness::~PlayHarness() {
    AppDelegate::shutdown();
    Controller::removeAllControllers();
    resetDirector();
    Director::getInstance()->setOpenGLView(nullptr);
    FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    ActionLog::actionLog().setFolders("", "");
    if (_ownsWorkFolder && !_workFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_workFolder, ec);
    }
}

// The steps depend on each other: the output is set to offline before sound starts, the search
// paths are set before the project is read, and input and sound start from the loaded project
// data. A failure leaves its reason in _error and the steps after it undone.
bool PlayHarness::load(const std::string& project, unsigned int seed) {
    _projectFile = project;
    if (std::filesystem::is_directory(project)) _projectFile = (std::filesystem::path(project) / "data/project.json").string();
    experimental::AudioEngine::setOutput(experimental::AudioEngine::Output::OFFLINE);
    GameManager* game = GameManager::getInstance();
    AppDelegate::setSearchPaths(_projectFile);
    if (_scripts) {
        // as start-up sets them, unless a test chose its own
        if (!game->getAppVersion() || game->getAppVersion()->length() == 0)
            game->setAppVersion(__String::create(VersionInfo::getVersion()));
        if (!game->getAppName() || game->getAppName()->length() == 0)
            game->setAppName(__String::create(VersionInfo::getProductName()));
        // A script host that is already started and is still the engine in use is kept, so a
        // second load() in the same process doesn't start another.
        ScriptingCore* core = ScriptingCore::peekInstance();
        if (!core || !core->isStarted() || ScriptEngineManager::getInstance()->getScriptEngine() != core)
            AppDelegate::startScriptEngine();
    }
    // Set before the project is read, so that messages from reading it reach the action log too.
    // The line goes through "%s" because a percent sign in it would otherwise be taken as a
    // format.
    data::setLogSink([](const char* line) { GameManager::actionLog(true, "%s", line); });
    if (!game->loadJsonFile(_projectFile)) {
        _error = "can't load " + _projectFile + ": " + game->getLoadError();
        return false;
    }
    if (!AppDelegate::startInputAndSound(game->getProjectData())) {
        _error = "can't start the input manager";
        return false;
    }
    Director* director = Director::getInstance();
    director->setAnimationInterval(kFrame);
    // As start-up does: the scene's cameras are 2D, looking straight at the screen from its bottom-left.
    director->setProjection(Director::Projection::_2D);
    director->setDepthTest(false);
    // Without a window there is no view to give the director a size, so the project's screen size
    // is set by hand.
    if (!director->getOpenGLView()) {
        data::ProjectData* data = game->getProjectData();
        director->setWinSize(Size(static_cast<float>(data->getScreenWidth()), static_cast<float>(data->getScreenHeight())));
    }
    // Seeded last, so random numbers drawn while loading don't shift the sequence the scenes see.
    rimo::srand(seed);
    return true;
}

// Needs a successful load(). Frames stepped here count in _frame like any others, so a second
// start() carries on the numbering, and events for it must be queued under the later numbers.
bool PlayHarness::start(int sceneId) {
    GameManager* game = manager();
    if (!game || !game->getProjectData()) {
        _error = "no project is loaded";
        return false;
    }
    // A start made over a running game begins as the first one does, on a canvas with no scene yet.
    game->endCurrentScene();
    game->startCanvas(false);
    auto* layer = dynamic_cast<GameScene*>(game->getCurrentLayer());
    // A chosen scene is asked for as the settings menu asks for one: the game manager serves the request at
    // the start of frame 1 (play state reset, scene made and stepped once, its links current), and the game
    // layer steps the scene again in the same frame. Without one, the flow's start screen leads on through
    // its links: the link fires in frame 1 and the swap makes and settles the scene in frame 2; the
    // entering half (of no time) ends at the start of frame 3, whose game-layer update is the scene's
    // first. A flow without a link out of its start screen starts its first scene through the request.
    const bool flowStarts = layer && layer->getCurSceneLinkDataList() && layer->getCurSceneLinkDataList()->count() > 0;
    // A negative id also goes through the request when the start screen has no links, since
    // stepping alone would then lead to no scene.
    if (sceneId >= 0 || !flowStarts) game->startScene(sceneId);
    // Stops at the first frame that leaves a scene running. The limit of 600 frames is 10 seconds
    // of game time, so a flow that never reaches a scene ends in an error instead of a hang.
    for (int i = 0; i < kStartFrames && !scene(); ++i) step(1);
    if (!scene()) {
        _error = sceneId >= 0 ? "scene " + std::to_string(sceneId) + " can't be started" : "no scene is running";
        return false;
    }
    // A scene can be running and still be the wrong one: it was already stepped on the way here,
    // and a link of it may have fired.
    if (sceneId >= 0 && scene()->getSceneData()->getId() != sceneId) {
        _error = "a link of scene " + std::to_string(sceneId) + " led elsewhere before the scene ran";
        return false;
    }
    return true;
}

// Queues the press alone; the release needs an event of its own. Events of one frame are fed in
// the order they were queued, because a multimap keeps equal keys in insertion order.
void PlayHarness::pressKey(int frame, int glfwKey) {
    _events.emplace(frame, Event{kKeyPress, glfwKey, 0});
}

void PlayHarness::releaseKey(int frame, int glfwKey) {
    _events.emplace(frame, Event{kKeyRelease, glfwKey, 0});
}

void PlayHarness::pressButton(int frame, int pad, int button) {
    _events.emplace(frame, Event{kButtonPress, pad, button});
}

void PlayHarness::releaseButton(int frame, int pad, int button) {
    _events.emplace(frame, Event{kButtonRelease, pad, button});
}

void PlayHarness::moveAxis(int frame, int pad, int axis, float value) {
    _events.emplace(frame, Event{kAxisMove, pad, axis, value});
}

// The device is stored at once and only the plugging waits for the frame. A second call for the
// same slot therefore also changes the device that events still queued for earlier frames will
// use.
void PlayHarness::plugPad(int frame, int pad, const JoystickSnapshot& device) {
    _pads[pad].snapshot = device;
    _pads[pad].chosen = true;
    _events.emplace(frame, Event{kPlug, pad, 0});
}

void PlayHarness::unplugPad(int frame, int pad) {
    _events.emplace(frame, Event{kUnplug, pad, 0});
}

// Applies each event to the stored snapshot of its pad and hands the whole snapshot on. Two button
// events in one frame thus reach the feed as two successive states, not one merged state.
void PlayHarness::feedInput(int frame) {
    auto range = _events.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const Event& event = it->second;
        switch (event.kind) {
        case kKeyPress:
        case kKeyRelease:
            InputFeed::key(event.a, 0, event.kind == kKeyPress ? GLFW_PRESS : GLFW_RELEASE);
            break;
        case kButtonPress:
        case kButtonRelease:
        case kAxisMove:
        case kPlug: {
            JoystickSnapshot& pad = _pads[event.a].snapshot;
            // Any button or axis event makes its pad present, so no separate plug event is needed.
            // A device chosen by plugPad keeps its own names and layout; another pad gets the
            // default one.
            if (_pads[event.a].chosen) {
                pad.present = true;
            } else if (!pad.present) {
                pad.present = true;
                pad.name = "Xbox 360 Controller";
                pad.gamepadName = "Xbox 360 Controller";
                pad.isGamepad = true;
                pad.buttons.assign(15, GLFW_RELEASE);
                pad.axes.assign(6, 0.0f);
            }
            const auto at = static_cast<size_t>(event.b);
            // The same index goes into the mapped and the raw array, each checked against its own
            // size. With the default pad's 15 raw buttons, button 15 changes no raw button.
            if (event.kind == kAxisMove) {
                if (pad.isGamepad && event.b >= 0 && at < pad.gamepadAxes.size()) pad.gamepadAxes[at] = event.value;
                if (event.b >= 0 && at < pad.axes.size()) pad.axes[at] = event.value;
            } else if (event.kind != kPlug) {
                const unsigned char state = event.kind == kButtonPress ? GLFW_PRESS : GLFW_RELEASE;
                if (pad.isGamepad && event.b >= 0 && at < pad.gamepadButtons.size()) pad.gamepadButtons[at] = state;
                if (event.b >= 0 && at < pad.buttons.size()) pad.buttons[at] = state;
            }
            InputFeed::joystick(event.a, pad);
            break;
        }
        case kUnplug: {
            JoystickSnapshot& pad = _pads[event.a].snapshot;
            // Only the presence changes; buttons and axes keep their last values in the snapshot.
            pad.present = false;
            InputFeed::joystick(event.a, pad);
            break;
        }
        default:
            break;
        }
    }
}

// The count goes up before the feeding. With frame() at 4, the next step feeds the events of frame
// 5, while an event queued now for frame 4 is never fed.
void PlayHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // What the loader threads were asked for arrives in the frame after the request in every run, not
        // whenever the wall clock lets it.
        if (_waitForLoads) {
            Director::getInstance()->getTextureCache()->waitForQuit();
            experimental::AudioEngine::waitForPreloads();
        }
        ++_frame;
        feedInput(_frame);
        Director::getInstance()->stepFrames(1, kFrame);
    }
}

rimo::Scene* PlayHarness::scene() const {
    GameManager* game = manager();
    return game ? game->getCurrentScene() : nullptr;
}

// The vector is a fresh copy, but its pointers aren't retained. Look objects up again after a
// step, which may have removed some of them.
std::vector<rimo::Object*> PlayHarness::objects() const {
    std::vector<rimo::Object*> result;
    rimo::Scene* running = scene();
    if (!running) return result;
    Ref* item = nullptr;
    cocos2d::__Array* objects = running->getObjectAll(SceneLayer::kTypeAll);
    CCARRAY_FOREACH(objects, item) {
        result.push_back(static_cast<rimo::Object*>(item));
    }
    return result;
}

// nth counts down only on objects of the right type, as the type is tested first. For nth 1 the
// first match compares 1 with 0 and is passed over, and the second is returned. A negative nth
// finds nothing.
rimo::Object* PlayHarness::findObject(int objectTypeId, int nth) const {
    for (rimo::Object* object : objects()) {
        if (static_cast<int>(object->getObjectData()->getId()) == objectTypeId && nth-- == 0) return object;
    }
    return nullptr;
}

// Two full passes, so a placed part's name wins even over an earlier object whose type has that
// name. Objects without a placed part can be found only in the second pass.
rimo::Object* PlayHarness::findObject(const std::string& name) const {
    for (rimo::Object* object : objects()) {
        data::ScenePartObjectData* part = object->getScenePartObjectData();
        if (part && name == part->getName()) return object;
    }
    for (rimo::Object* object : objects()) {
        if (name == object->getObjectData()->getName()) return object;
    }
    return nullptr;
}

rimo::Object* PlayHarness::findObjectByInstance(int instanceId) const {
    for (rimo::Object* object : objects()) {
        if (object->getInstanceId() == instanceId) return object;
    }
    return nullptr;
}

// A null object gives the zero vector, which looks the same as an object at the origin; check the
// object first where that matters.
Vec2 PlayHarness::position(rimo::Object* object) {
    return object ? object->getPosition() : Vec2::ZERO;
}

int PlayHarness::currentAction(rimo::Object* object) {
    ObjectAction* action = object ? object->getCurrentObjectAction() : nullptr;
    return action ? action->getId() : -1;
}

// A null object or an id without a record reads as false, so a mistyped id looks like a switch
// that is off.
bool PlayHarness::objectSwitch(rimo::Object* object, int id) {
    data::PlaySwitchData* record = object ? object->getPlayObjectData()->getSwitchData(id) : nullptr;
    return record && record->getValue();
}

double PlayHarness::objectVariable(rimo::Object* object, int id) {
    data::PlayVariableData* record = object ? object->getPlayObjectData()->getVariableData(id) : nullptr;
    return record ? record->getValue() : 0.0;
}

bool PlayHarness::commonSwitch(int id) {
    data::PlayData* play = manager() ? manager()->getPlayData() : nullptr;
    data::PlaySwitchData* record = play ? play->getCommonSwitchData(id) : nullptr;
    return record && record->getValue();
}

// Gives 0 when there is no game, no play data or no such variable.
double PlayHarness::commonVariable(int id) {
    data::PlayData* play = manager() ? manager()->getPlayData() : nullptr;
    data::PlayVariableData* record = play ? play->getCommonVariableData(id) : nullptr;
    return record ? record->getValue() : 0.0;
}

// Needs a loaded project for the size. The zoom goes only to the window: the design size stays the
// project's screen size, so scene coordinates are the same at every zoom.
bool PlayHarness::openWindow(float zoom) {
    data::ProjectData* project = manager() ? manager()->getProjectData() : nullptr;
    if (!project) return false;
    GLViewImpl::setStartHidden(true);
    const Rect rect(0, 0, static_cast<float>(project->getScreenWidth()), static_cast<float>(project->getScreenHeight()));
    GLViewImpl* view = GLViewImpl::createWithRect("play-harness", rect, zoom);
    if (!view) return false;
    Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(rect.size.width, rect.size.height, ResolutionPolicy::SHOW_ALL);
    _window = true;
    return true;
}

Image* PlayHarness::screenshot() {
    if (!_window) return nullptr;
    return utils::captureViewport();
}

} // namespace rimo::test
