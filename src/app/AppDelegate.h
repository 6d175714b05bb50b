// The program's application delegate: start-up before the first frame, and shutdown after the loop.
#pragma once

#include <string>
#include <vector>

#include "math/Geometry.h"
#include "platform/Application.h"

namespace rimo::data {
class ProjectData;
}

class AppDelegate : public cocos2d::Application {
public:
    AppDelegate() = default;
    // Shutdown (see shutdown()).
    ~AppDelegate() override;

    // 8 bits of red, green, blue and alpha, 24 of depth, 8 of stencil.
    void initGLContextAttrs() override;
    // The start-up sequence. False (with a message on stderr and in the action log) when the project,
    // the window or the logo can't be had; the director is then told to end.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The folder the player's own files (logo, boot scripts, fonts) are found in: "resources/" in the
    // program's folder.
    static std::string getPlayerResourcePath();
    // Search paths for a project file: the player's own files first, then the project folder (made
    // absolute against the current folder), so that a game's files never replace the player's.
    static void setSearchPaths(const std::string& projectFilePath);
    // The folder that holds the project file's "data/", absolute ("" when the path names none).
    static std::string gameFolder(const std::string& projectFilePath);
    // The folders files are read from: the player's own, the game's (the folder that holds "data/"), the save
    // folder the game's saves and settings go to (as the project's load sets it) and the system fonts the
    // player uses. A game's name that leads anywhere else is not read.
    static std::vector<std::string> readableFolders(const std::string& projectFilePath);
    // Reads the resource key from "info.json" beside the project file; without one, files are read as
    // stored. True when a key was set.
    static bool readResourceKey(const std::string& projectFilePath);

    // The largest window side, in pixels, that start-up opens.
    static constexpr int MAX_WINDOW_SIDE = 8192;
    // The window's zoom for the project's screen: its magnification when magnifying (at least 1), made
    // smaller when the window would be wider or taller than MAX_WINDOW_SIDE or than the screen's work area
    // (0 x 0: not known): the largest whole zoom that fits, or below 1 for a screen size that doesn't fit
    // at 1 (shown scaled down, its aspect kept).
    static float windowZoom(int width, int height, bool magnify, int magnification,
                            const cocos2d::Size& workArea);

    // The input manager with the project's input mapping, reading the running game through the game
    // manager, and the sound manager with the project's sound settings (both as the player's "config.json"
    // left them). False when the input manager can't be made; a sound engine that can't start leaves the
    // game silent, with a line in the action log.
    static bool startInputAndSound(rimo::data::ProjectData* project);
    // The game manager is torn down (with the input manager), then the sound manager and the sound engine.
    static void shutdown();
    // SIGTERM and SIGINT end the player as closing its window does: the handler only asks the main loop to
    // stop (a second signal of the kind ends the process at once). The signal that ended it, or 0. When the
    // player is still there kStopGraceSeconds after the signal (a frame that doesn't end), it ends at once
    // with a line in the action log, once the file writes under way are done and with no new one begun.
    static void installStopSignals();
    static int getStopSignal();
    static constexpr double kStopGraceSeconds = 3.0;
    // Called when the program's own end is done, last: a stop signal's late end then does nothing.
    static void stopFinished();
    // The script host as start-up makes it: installed as the script engine, its calls under the script time
    // limit, the player's boot scripts run. A line in the action log when it can't start.
    static void startScriptEngine();
    // Registers the subsystems above the game manager with it (the text windows and fonts, the images, the
    // movies, the menu, the project's scripts), before the game manager is made.
    static void registerSubsystems();

private:
    bool failStartUp(const std::string& message);
    static void writeLogHeader();
};
