/*
 * Starts the player and ends it. Start-up goes from file access and the resource key to the
 * project, then input and sound, the window, the scripts and the logo scene; later steps use what
 * earlier ones set up, and a fatal failure leaves through failStartUp(). A stop signal takes two
 * paths at once: the director is asked to end as usual, while a detached thread waits out a grace
 * period and then ends the process itself. The two meet at s_stopFinished, guarded by stopMutex().
 */
#include "app/AppDelegate.h"

#include <semaphore.h>
#include <signal.h>

#include <cerrno>
#include <csignal>

// GLEW before any other GL header
#include "platform/GL.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "2d/MenuItemFont.h"
#include "2d/Scene.h"
#include "resource/FileUtilsRuntime.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/GameSubsystems.h"
#include "app/LogoScene.h"
#include "resource/ResourceCipher.h"
#include "audio/AudioEngine.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "data/DataLog.h"
#include "effects/PrimitiveManager.h"
#include "gui/FontManager.h"
#include "gui/GuiManager.h"
#include "imgui/IMGUIGLViewImpl.h"
#include "platform/DisplayLoss.h"
#include "input/InputManager.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"
#include "system/CommandLine.h"
#include "system/Random.h"
#include "system/UiLanguage.h"
#include "system/VersionInfo.h"
#include "script/ScriptingCore.h"
#include "script/ProjectScripts.h"
#include "script/ScriptWatchdog.h"
#include "sound/AudioManager.h"
#include "ui/RichText.h"
#include "menu/DebugManager.h"

using namespace cocos2d;

namespace {

const char* const kDefaultProjectFile = "data/project.json";

std::string glText(GLenum name) {
    // glGetString returns null on an error, and a std::string can't be built from null.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string currentDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The type a signal handler may write to; 0 means that no stop signal has come.
volatile std::sig_atomic_t s_stopSignal = 0;
// Posted by the handler (sem_post may be called there), waited for by the late end's thread.
sem_t s_stopPosted;

const char* signalName(int signalNumber) {
    return signalNumber == SIGTERM ? "SIGTERM" : signalNumber == SIGINT ? "SIGINT" : "?";
}

// Whether the program's own end is done; the mutex is never destroyed, as the late end may run while the
// program exits.
std::mutex& stopMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
// Read and set under stopMutex(). The late end keeps that mutex from its check until it exits, so
// the two ends can't both go ahead.
bool s_stopFinished = false;

extern "C" void askToStop(int signalNumber) {
    // The number is stored before the post, so the woken thread finds it set. This runs inside a
    // signal handler: anything added here must be async-signal-safe, which rules out logging,
    // locking and allocating.
    s_stopSignal = signalNumber;
    Director::requestEndFromSignal();
    sem_post(&s_stopPosted);
}

// Waits for a stop signal, then gives the player its grace to end as usual; a player still there ends at
// once, no file left half-written.
void endLateStop() {
    // sem_wait can return early with EINTR when a signal handler runs on this thread; that is not
    // a stop request, so the wait starts again.
    while (sem_wait(&s_stopPosted) != 0) {
        if (errno != EINTR) return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(AppDelegate::kStopGraceSeconds));
    std::lock_guard<std::mutex> lock(stopMutex());
    // The usual end was completed within the grace period, so this thread has nothing left to do.
    if (s_stopFinished) return;
    const int signalNumber = s_stopSignal;
    // File writes are closed before the exit, as _exit runs no destructors and flushes no stdio
    // buffers. The result only chooses the wording of the message below.
    const bool writesDone = FileUtils::closeWrites(1.0);
    // Said from a thread of its own, waited for a second at most: the frame that doesn't end may hold what the
    // saying needs (stderr, a pipe nobody reads; the log file).
    auto said = std::make_shared<std::promise<void>>();
    std::future<void> saying = said->get_future();
    try {
        // The promise is captured through a shared_ptr, so it lives as long as the detached thread
        // needs it, even when the wait below gives up first.
        std::thread([said, signalNumber, writesDone] {
            GameManager::actionLog(true,
                                   "Signal %d (%s): the player has not ended within %g s (a frame has not ended); "
                                   "it ends now%s.",
                                   signalNumber, signalName(signalNumber), AppDelegate::kStopGraceSeconds,
                                   writesDone ? "" : ", a file write still under way");
            std::fprintf(stderr, "%s: not ended within %g s of signal %d; ending now\n",
                         rimo::VersionInfo::getProductName().c_str(), AppDelegate::kStopGraceSeconds, signalNumber);
            said->set_value();
        }).detach();
        saying.wait_for(std::chrono::seconds(1));
    } catch (const std::exception&) {
        // no thread to say it: the end goes on unsaid
    }
    ::_exit(0);
}

} // namespace

void AppDelegate::stopFinished() {
    // If the late end already has the mutex, this call waits while that end finishes the process;
    // otherwise the flag makes endLateStop() return without forcing anything.
    std::lock_guard<std::mutex> lock(stopMutex());
    s_stopFinished = true;
}

void AppDelegate::installStopSignals() {
    // A static initialiser runs once, so calling this function again sets the handlers anew
    // without starting a second thread. It comes before the sigaction calls because askToStop()
    // posts the semaphore made here.
    static const bool watching = [] {
        // The count starts at 0, so the thread blocks until the first signal posts.
        if (sem_init(&s_stopPosted, 0, 0) != 0) return false;
        std::thread(endLateStop).detach();
        return true;
    }();
    (void)watching;
    struct sigaction action {};
    action.sa_handler = askToStop;
    sigemptyset(&action.sa_mask);
    // Once: a second signal, when the game doesn't end, ends the process.
    action.sa_flags = SA_RESETHAND;
    // SA_RESETHAND works per signal: after a SIGTERM, a first SIGINT still reaches askToStop() and
    // replaces the stored number, while a second SIGTERM has its default effect.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int AppDelegate::getStopSignal() {
    return s_stopSignal;
}

AppDelegate::~AppDelegate() {
    // Logged ahead of shutdown(), which purges GameManager.
    if (const int signalNumber = s_stopSignal) {
        GameManager::actionLog(true, "Signal %d (%s): the player ends as when its window is closed.", signalNumber,
                               signalName(signalNumber));
    }
    shutdown();
}

void AppDelegate::shutdown() {
    // The log sink is removed after the managers are purged, so what the data readers report
    // during the purge can still reach the action log. AudioManager goes while the engine below it
    // is still running.
    GameManager::purge();
    AudioManager::purge();
    experimental::AudioEngine::end();
    rimo::data::setLogSink(nullptr);
    rimo::PrimitiveManager::purge();
}

bool AppDelegate::startInputAndSound(rimo::data::ProjectData* project) {
    InputManager* input = InputManager::getInstance();
    // Input is required, so its failure makes the caller give up the start; a sound failure
    // further down is logged and the game goes on. project must not be null.
    if (!input || !input->init(project->getInputMapping())) return false;
    if (GameManager* manager = GameManager::getInstance())
        InputGameState::setCurrent(manager->getInputGameState());
    AudioManager* sound = AudioManager::getInstance();
    if (!sound || !sound->init(project->getSoundSetting()))
        GameManager::actionLog(true, "The sound engine could not be started; the game runs without sound.");
    return true;
}

void AppDelegate::initGLContextAttrs() {
    // To be set before applicationDidFinishLaunching() opens the window, as the buffer sizes of a
    // GL context are fixed when it is created.
    GLContextAttrs attrs = {8, 8, 8, 8, 24, 8, 0};
    GLView::setGLContextAttrs(attrs);
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

std::string AppDelegate::getPlayerResourcePath() {
    return FileUtils::getInstance()->getApplicationPath() + "resources/";
}

std::string AppDelegate::gameFolder(const std::string& projectFilePath) {
    return GameManager::getGameFolderFromProjectFile(projectFilePath);
}

void AppDelegate::setSearchPaths(const std::string& projectFilePath) {
    // Search paths are tried in order, so a file in the player's resources hides one of the same
    // relative name in the game folder.
    std::vector<std::string> paths = {getPlayerResourcePath()};
    const std::string projectFolder = gameFolder(projectFilePath);
    if (!projectFolder.empty()) paths.push_back(projectFolder);
    FileUtils::getInstance()->setSearchPaths(paths);
}

std::vector<std::string> AppDelegate::readableFolders(const std::string& projectFilePath) {
    // The folders handed to the resource reader as readable. Unlike setSearchPaths(), which leaves
    // out an empty game folder, this works one out from the project file's path.
    std::vector<std::string> folders = {getPlayerResourcePath(), "/usr/share/fonts/opentype/mplus/",
                                        "/usr/share/fonts/opentype/noto/", "/usr/share/fonts/truetype/dejavu/"};
    std::string game = gameFolder(projectFilePath);
    if (game.empty()) {
        // A project file with no folder above its own: that folder.
        const size_t slash = projectFilePath.rfind('/');
        game = slash == std::string::npos ? std::string() : projectFilePath.substr(0, slash + 1);
        // A relative folder is made absolute: "project.json" started in /home/me/game gives
        // "/home/me/game/", and "data/project.json" there gives "/home/me/game/data/".
        if (game.empty() || game[0] != '/') game = currentDirectory() + "/" + game;
    }
    folders.push_back(game);
    folders.push_back(GameManager::saveDirForProject(projectFilePath));
    return folders;
}

bool AppDelegate::readResourceKey(const std::string& projectFilePath) {
    const std::string text =
        FileUtils::getInstance()->getStringFromFile(rimo::ResourceCipher::infoJsonPath(projectFilePath));
    std::string key;
    // False when the info file is missing or empty or yields no key; no key is set then. The file
    // is read before setKey(), so reading it can't depend on the key it holds.
    if (text.empty() || !rimo::ResourceCipher::keyFromInfoJson(text, key)) return false;
    FileUtilsRuntime::setKey(key);
    return true;
}

float AppDelegate::windowZoom(int width, int height, bool magnify, int magnification, const Size& workArea) {
    // A magnification of 3 with magnify set asks for 3.0; without magnify, or with 1, 0 or a
    // negative value, 1.0 is asked for. The result may differ from the wish, and start-up compares
    // the two to log it.
    const float wanted = magnify && magnification > 1 ? static_cast<float>(magnification) : 1.0f;
    const Size frame(static_cast<float>(width), static_cast<float>(height));
    return GLViewImpl::fittingZoomFactor(frame, wanted, MAX_WINDOW_SIDE, workArea);
}

bool AppDelegate::failStartUp(const std::string& message) {
    // Tells both stderr and the action log, as the log file may not be writable. It returns false
    // so that start-up can leave with "return failStartUp(...)".
    std::fprintf(stderr, "%s: %s\n", rimo::VersionInfo::getProductName().c_str(), message.c_str());
    GameManager::actionLog(true, "Start-up ended: %s", message.c_str());
    Director::getInstance()->end();
    return false;
}

void AppDelegate::registerSubsystems() {
    rimo::registerGameSubsystems({GuiManager::gameTexts(), ImageManager::gameSubsystem(),
                                  MovieManager::gameSubsystem(), rimo::DebugManager::gameMenu(),
                                  rimo::ProjectScripts::getInstance()});
}

bool AppDelegate::applicationDidFinishLaunching() {
    registerSubsystems();
    // Messages of the readers (the project's records, the deciphering of resource files) go to the action log.
    rimo::data::setLogSink([](const char* line) { GameManager::actionLog(true, "%s", line); });
    // The project file: "data/project.json", or the first argument as it is given.
    std::string projectFilePath = FileUtils::getInstance()->fullPathForFilename(kDefaultProjectFile);
    // fullPathForFilename gives "" for a file it can't find; the relative name is kept instead, so
    // that the load error below can still name a path.
    if (projectFilePath.empty()) projectFilePath = kDefaultProjectFile;
    projectFilePath = rimo::CommandLine::projectFilePath(projectFilePath);
    // When the program's folder can't be written, the action log goes to the game's save folder.
    const std::string saveDir = GameManager::saveDirForProject(projectFilePath);
    // ActionLog reads this folder when it opens its file and does not move a file already open, so
    // this has to come before the first line is logged.
    rimo::ActionLog::actionLog().setSaveFolder(saveDir);

    GameManager* manager = GameManager::getInstance();
    manager->setAppVersion(__String::create(rimo::VersionInfo::getVersion()));
    manager->setAppName(__String::create(rimo::VersionInfo::getProductName()));

    // Every later read goes through the resource reader, which deciphers once it has the key.
    auto* reader = new FileUtilsRuntime();
    reader->init();
    // From here on FileUtils::getInstance() is this reader, so the search paths are set after it
    // and not before.
    FileUtils::setDelegate(reader);
    setSearchPaths(projectFilePath);
    reader->setReadableFolders(readableFolders(projectFilePath));
    // Has to come before loadJsonFile(), as reads are deciphered only once the key is set. The
    // result is not checked: start-up goes on without a key.
    readResourceKey(projectFilePath);

    manager->setEditorLocale(rimo::UiLanguage::getEditorLocale());
    const std::string fontName = rimo::UiLanguage::interfaceFontName(manager->getEditorLocale());
    MenuItemFont::setFontName(fontName);
    ui::RichText::setFontName(fontName);
    GameScene::setFontName(fontName);
    rimo::DebugManager::setFontName(fontName);

    if (!manager->loadJsonFile(projectFilePath)) {
        return failStartUp("can't load the project file " + projectFilePath + ": " + manager->getLoadError());
    }
    // An empty answer means there is a scene to start with; otherwise the text is the reason and
    // goes into the message.
    const std::string noStart = manager->whyNoSceneToStart();
    if (!noStart.empty()) {
        return failStartUp("can't load the project file " + projectFilePath + ": it holds no usable project (" +
                           noStart + ")");
    }
    // A restart that would lead nowhere does not stop the game from starting: F5 then says so and does nothing.
    const std::string noRestart = manager->whyNoSceneToRestart();
    if (!noRestart.empty())
        GameManager::actionLog(true, "The game can't be restarted (F5): %s.", noRestart.c_str());
    rimo::data::ProjectData* project = manager->getProjectData();
    if (!startInputAndSound(project)) return failStartUp("can't start the input manager");
    Director* director = Director::getInstance();

    const int width = project->getScreenWidth();
    const int height = project->getScreenHeight();
    // Checked before the sizes go into the zoom and the window, so the code below can count on
    // both sides being from 1 to MAX_WINDOW_SIDE.
    if (width <= 0 || height <= 0 || width > MAX_WINDOW_SIDE || height > MAX_WINDOW_SIDE) {
        return failStartUp("the project's screen size " + std::to_string(width) + "x" +
                           std::to_string(height) + " can't be shown");
    }
    // When the director already has a view, no window is opened below and the screen is not asked
    // for its work area.
    const Size workArea = director->getOpenGLView() ? Size() : GLViewImpl::primaryWorkArea();
    const float zoom =
        windowZoom(width, height, project->getMagnifyWindow(), project->getWindowMagnification(), workArea);
    // A 1920x1080 game at zoom 0.5 is logged as scaled down to 960x540. The other branch covers a
    // magnification that was asked for but not reached: 4 that had to become 3, or 0, for which
    // windowZoom() asks for 1.
    if (zoom < 1.0f) {
        GameManager::actionLog(true,
                               "The game's screen %dx%d is larger than the screen (%gx%g); the window shows it "
                               "scaled down to %ldx%ld.",
                               width, height, workArea.width, workArea.height, std::lround(width * zoom),
                               std::lround(height * zoom));
    } else if (project->getMagnifyWindow() && zoom != static_cast<float>(project->getWindowMagnification())) {
        GameManager::actionLog(true, "Window magnification %d can't be used; the window opens at %g.",
                               project->getWindowMagnification(), zoom);
    }
    if (!director->getOpenGLView()) {
        const char* title = project->getGameInformation()
                                ? rimo::data::textChars(project->getGameInformation()->getTitle())
                                : "";
        // windowTitleFor() may return a shorter title; sizes are compared in bytes, so a UTF-8
        // title counts more than its visible characters.
        if (GLViewImpl::windowTitleFor(title).size() < std::strlen(title)) {
            GameManager::actionLog(true, "The game title is %zu bytes long; the window shows its first %zu.",
                                   std::strlen(title), GLViewImpl::windowTitleFor(title).size());
        }
        // The window closed from outside (its display connection gone) ends the player at once.
        DisplayLoss::install([](const char* display) {
            GameManager::actionLog(true, "The connection to the display %s was lost; the player ends.", display);
            std::fprintf(stderr, "%s: the connection to the display %s was lost\n",
                         rimo::VersionInfo::getProductName().c_str(), display);
        });
        GLView* view = IMGUIGLViewImpl::createWithRect(
            title, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), zoom, true);
        if (!view) return failStartUp("can't open the game window");
        director->setOpenGLView(view);
    }
    director->setProjection(Director::Projection::_2D);
    director->setDepthTest(false);
    // Placed after the window is made, because the glGetString calls in the header need a current
    // GL context.
    writeLogHeader();
    director->setAnimationInterval(1.0f / 60.0f);
    using namespace std::chrono;
    // The mask keeps the low 32 bits of the time in microseconds. They repeat after 2^32
    // microseconds, about 71.6 minutes, so starts a few seconds apart get different seeds.
    rimo::srand(static_cast<unsigned int>(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() & 0xffffffffu));

    // Fetched again, since the view may have existed before and the one created above is local to
    // its block.
    GLView* view = director->getOpenGLView();
    // The game keeps its own coordinates whatever the window's size: a 1920x1080 project shown in
    // 960x540 still places things in 1920x1080. SHOW_ALL keeps the aspect ratio and leaves borders
    // where the shapes differ.
    view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                  ResolutionPolicy::SHOW_ALL);
    director->setContentScaleFactor(1.0f);
    view->setCursorVisible(project->getDisplayMousePointer());
    const bool fullScreen = project->getScreenSettings() != 0;
    // Switched only when the view differs from the project's setting, so a window already in the
    // right mode is left alone.
    if (view->isFullscreen() != fullScreen) {
        rimo::DebugManager::setFullScreen(fullScreen);
    }

    startScriptEngine();
    FontManager::getInstance();

    Scene* scene = Scene::create();
    LogoScene* logo = LogoScene::create(manager->getEditorLocale());
    if (!scene || !logo) {
        return failStartUp("can't load the logo image " +
                           LogoScene::imageFileFor(manager->getEditorLocale()));
    }
    // Both objects are autoreleased: addChild retains the logo and runWithScene the scene, which
    // keeps them alive when the pool is drained.
    scene->addChild(logo);
    director->runWithScene(scene);
    rimo::DebugManager::getInstance();
    return true;
}

void AppDelegate::writeLogHeader() {
    const std::string rule(92, '#');
    // The text is passed as an argument to "%s", so a percent sign in a driver's string is not
    // taken for a format.
    auto line = [](const std::string& text) { GameManager::actionLog(true, "%s", text.c_str()); };
    line(rule);
    line("# Action log ");
    line(rule);
    line("# OpenGL");
    line("Vender : " + glText(GL_VENDOR));
    line("GPU    : " + glText(GL_RENDERER));
    line("OpenGL ver." + glText(GL_VERSION));
    line(rule);
    line("# GLFW");
    line(glfwGetVersionString());
    line(rule);
    line("# cocos2d Configuration");
    // Gathers the GPU values first, as getInfo() reports what has been collected so far.
    Configuration::getInstance()->gatherGPUInfo();
    std::string info = Configuration::getInstance()->getInfo();
    // line() gets the info without its trailing newlines, so no blank lines come before the next
    // rule.
    while (!info.empty() && info.back() == '\n')
        info.pop_back();
    line(info);
    line(rule);
    line("# Language:" + std::to_string(static_cast<int>(
                             Application::getInstance() ? Application::getInstance()->getCurrentLanguage()
                                                        : LanguageType::ENGLISH)));
    line(rule);
}

void AppDelegate::startScriptEngine() {
    ScriptingCore* core = ScriptingCore::getInstance();
    // The engine is made known and the watchdog callback added before start(), since the
    // registered callbacks run while the script context is being created.
    ScriptEngineManager::getInstance()->setScriptEngine(core);
    // The time limit on the calls into the game's scripts and plugins.
    core->addRegisterCallback(rimo::ScriptWatchdog::install);
    if (!core->start()) {
        GameManager::actionLog(true, "The script engine could not be started; scripts will not run.");
        return;
    }
    for (const char* boot : {"script/jsb_boot.js", "script/jsb.js"}) {
        // The boot scripts run in the order listed. One that fails is logged and the loop goes on
        // to the next; neither this nor a failed start() stops the player from starting.
        if (!core->runScript(boot)) GameManager::actionLog(true, "The boot script %s failed.", boot);
    }
}
