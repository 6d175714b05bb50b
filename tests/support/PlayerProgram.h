// The real player program on an X server of its own, for tests that start it as a user would: the player
// runs from a folder of the test's (a link to the program and its files), so its action log
// ("action_log.txt"), its standard error ("err.txt") and its save folder ("data/") are the test's; its exit
// status is written to "rc.txt" when it ends. The server and the player are ended by the destructor (only
// the processes this object started).
#pragma once

#include <functional>
#include <string>

namespace rimo::test {

// How long a test waits for what the player should show or write: only a guard against a hang, so a test
// waits for a sign, never for a time. With 24 busy processes beside the tests (load about 50 on 8 cores) an X
// server took more than 10 s to start and the player 13 s from its window to its first scene; this leaves
// room for a machine many times slower.
constexpr double kPatience = 300;

// The sample game's window title, and the start of the line its developer script (F4) writes in the action
// log each time it runs.
constexpr const char* kSampleTitle = "Rimo Sample";
constexpr const char* kSampleCoinLine = "plugins/test.js: a coin for the player, ";

// Waits up to the seconds for the condition (a hang guard; the condition decides).
bool waitFor(double seconds, const std::function<bool()>& condition);

// Runs a command with /bin/sh; its exit status.
int shell(const std::string& command);

// A file's bytes ("" when there is none).
std::string readFile(const std::string& path);

class PlayerProgram {
public:
    // folder: an existing folder ending in '/'; screen: the X server's screen, "WxH".
    PlayerProgram(const std::string& folder, const std::string& screen);
    ~PlayerProgram();
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;

    // Starts the X server (again after endServer) and waits until it answers; false with the reason in
    // *why.
    bool startServer(std::string* why);
    // Ends the X server, as a display that goes away.
    void endServer();
    // The server's display number, as in ":<display>".
    const std::string& display() const { return _display; }

    // Starts the player with the project file (a path from the folder, or absolute), its save folder in
    // "data/" of the folder; the last run's "rc.txt", "err.txt" and "action_log.txt" are removed first.
    void start(const std::string& project);
    // Sends the player a signal ("TERM", "INT", "KILL").
    void signal(const std::string& name) const;
    // Whether the player runs (started and not ended).
    bool running() const;
    // The player's exit status as "rc.txt" holds it ("" while it runs).
    std::string exitStatus() const;
    // Ends the player: TERM, then KILL when it is still there after 30 seconds.
    void stop();

    // A file of the folder.
    std::string read(const std::string& name) const { return readFile(_folder + name); }
    std::string path(const std::string& name) const { return _folder + name; }

    // Runs a command in the folder on the server's display; its exit status.
    int onDisplay(const std::string& command) const;
    // The size of the window of that title (0 x 0 without one).
    void windowSize(const std::string& title, int& width, int& height) const;
    // How many pixels of the screen's row 8, x 40 to 1239, have the colour "#rrggbb" (the menu bar's is
    // "#242424"; the window sits at the top left without a window manager).
    int rowPixels(const std::string& colour) const;
    // Presses a key (xdotool's name) in the window of that title, focused first.
    void key(const std::string& title, const std::string& name) const;
    // How many lines of the action log hold the text.
    int logLines(const std::string& part) const;
    // Presses the key until the action log has a line more with the text, for a key whose press the player
    // answers with such a line and that may be pressed again without harm: a press sent before the window
    // listens is lost, and one taken may be answered long after. Each press is waited for twice as long as
    // the one before, from 2 s to 16 s, all within the patience. Once it answers, the window takes keys.
    bool keyUntilLogged(const std::string& title, const std::string& name, const std::string& part) const;

private:
    std::string _folder;
    std::string _screen;
    std::string _display;
};

} // namespace rimo::test
