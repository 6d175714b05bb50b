/*
 * Runs the built player as a separate process on its own virtual X server, and lets a test send it
 * keys and signals and look at its window. The constructor fills a folder with the program and its
 * resources; then startServer() must give a display number before start() can launch the player on
 * it. Processes are started through the shell and followed through files in that folder: process
 * ids, the exit status, the action log and command output. Nothing reports back directly, so most
 * waiting is polling by waitFor().
 */
#include "support/PlayerProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/TestPaths.h"

namespace rimo::test {

// Polls about every 100 ms and looks once more after the deadline, so a condition that came true
// during the last sleep still counts. With 0 seconds it is simply checked once. A slow condition
// isn't cut short and can overrun the time.
bool waitFor(double seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        // Not too often: a condition may take a screenshot, and that costs the player and its server time.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// Gives the raw status of std::system, not the exit code: a command that exits with 1 typically
// gives 256 on Linux. Compare it only with 0.
int shell(const std::string& command) {
    return std::system(command.c_str());
}

// A file that can't be opened reads as "", the same as an empty one; the polling here relies on
// that while a file hasn't been written yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// A process id as a file holds it, without the line's end ("" when there is none).
std::string processId(const std::string& file) {
    // The id is put in the middle of a kill command, where a line's end would cut the command in
    // two.
    std::string id = readFile(file);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

} // namespace

PlayerProgram::PlayerProgram(const std::string& folder, const std::string& screen)
    : _folder(folder), _screen(screen) {
    // Made absolute because the command changes into the folder first. A hard link is tried before
    // a copy, since it fails across file systems.
    const std::string build = std::filesystem::absolute(rimo_test::binaryDir()).string();
    shell("cd '" + _folder + "' && { ln '" + build + "/rimo-player' . 2>/dev/null || cp '" + build +
          "/rimo-player' .; } && ln -s '" + build + "/resources' resources");
}

PlayerProgram::~PlayerProgram() {
    stop();
    endServer();
}

bool PlayerProgram::startServer(std::string* why) {
    // Another server starting at the same moment may take the display this one was given: one that
    // doesn't answer is ended and another started.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A number left by an earlier attempt would end the wait below at once with the wrong
        // display.
        std::filesystem::remove(path("display.txt"));
        if (shell("cd '" + _folder + "' && { Xvfb -displayfd 3 -noreset -screen 0 " + _screen +
                  "x24 3>display.txt >/dev/null 2>&1 & echo $! > xvfb.pid; }") != 0) {
            *why = "Xvfb can't be started";
            return false;
        }
        std::string display;
        // The line's end shows that the number is complete; without that test, "1" could be read
        // while "12" is being written.
        if (!waitFor(kPatience, [&] {
                display = read("display.txt");
                return !display.empty() && display.back() == '\n';
            })) {
            endServer();
            *why = "Xvfb gave no display number";
            return false;
        }
        display.pop_back();
        _display = display;
        if (onDisplay("xdotool getdisplaygeometry >/dev/null 2>&1") == 0) return true;
        endServer();
    }
    *why = "no X server could be started";
    return false;
}

// The id file is removed so that a second call, such as the destructor's, can't signal a process
// that has since been given the same id.
void PlayerProgram::endServer() {
    const std::string id = processId(path("xvfb.pid"));
    if (!id.empty()) shell("kill " + id + " 2>/dev/null");
    std::filesystem::remove(path("xvfb.pid"));
}

void PlayerProgram::start(const std::string& project) {
    // running() judges by these files: an old rc.txt would make the new player look ended.
    for (const char* file : {"rc.txt", "err.txt", "action_log.txt", "player.pid"})
        std::filesystem::remove(path(file));
    // The inner shell waits for the player and writes its status to rc.txt, while the outer & lets
    // this call return. A player ended by TERM leaves 143, which is 128 + 15. "data" is appended
    // directly to _folder, which therefore has to end in a slash.
    shell("cd '" + _folder + "' && { (DISPLAY=:" + _display + " XDG_DATA_HOME='" + _folder +
          "data' ./rimo-player '" + project + "' >/dev/null 2>err.txt & echo $! > player.pid; wait $!; " +
          "echo $? > rc.txt) & }");
    // The id is there before the player can be told anything.
    waitFor(kPatience, [&] { return !processId(path("player.pid")).empty(); });
}

void PlayerProgram::signal(const std::string& name) const {
    const std::string id = processId(path("player.pid"));
    if (!id.empty()) shell("kill -" + name + " " + id + " 2>/dev/null");
}

// An rc.txt that exists but is still empty counts as running, so the status can be read as soon as
// this turns false after a start.
bool PlayerProgram::running() const {
    return !processId(path("player.pid")).empty() && exitStatus().empty();
}

// Empty until the player has ended; then the text as echo wrote it, line's end included, such as
// "0\n".
std::string PlayerProgram::exitStatus() const {
    return read("rc.txt");
}

// player.pid stays after the player has ended, so running() is checked before any signal goes to
// that id.
void PlayerProgram::stop() {
    if (!running()) return;
    signal("TERM");
    // The player ends by itself a few seconds after the signal at most (its grace for the frame under way).
    if (!waitFor(30, [&] { return !running(); })) signal("KILL");
    waitFor(kPatience, [&] { return !running(); });
}

int PlayerProgram::onDisplay(const std::string& command) const {
    return shell("cd '" + _folder + "' && export DISPLAY=:" + _display + " && " + command);
}

// Both stay 0 when no window has the title. xdotool prints lines such as WIDTH=640, and the
// offsets 6 and 7 skip the name and its equals sign.
void PlayerProgram::windowSize(const std::string& title, int& width, int& height) const {
    width = height = 0;
    onDisplay("xdotool getwindowgeometry --shell $(xdotool search --name '" + title +
              "' | head -1) > geo.txt 2>/dev/null");
    std::istringstream in(read("geo.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
    }
}

// Captures one row of 1200 pixels, from x 40 at y 8, as text with a line for each pixel.
// Occurrences are counted, so colour must be a text found once in such a line; a row wholly of
// that colour gives 1200.
int PlayerProgram::rowPixels(const std::string& colour) const {
    onDisplay("import -window root -crop 1200x1+40+8 +repage row.txt 2>/dev/null");
    const std::string row = read("row.txt");
    int n = 0;
    for (size_t at = row.find(colour); at != std::string::npos; at = row.find(colour, at + 1))
        ++n;
    return n;
}

void PlayerProgram::key(const std::string& title, const std::string& name) const {
    // No window manager: the window is focused directly.
    onDisplay("xdotool search --name '" + title + "' windowfocus --sync key --delay 120 " + name + " 2>/dev/null");
}

// Counts occurrences, not lines: a part found twice in one line counts as 2.
int PlayerProgram::logLines(const std::string& part) const {
    const std::string log = read("action_log.txt");
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

// Presses again when nothing new is logged, waiting 2, 4, 8 and then 16 seconds at a time, so a
// slow player isn't flooded. It may get the key more than once, so use keys for which that does no
// harm.
bool PlayerProgram::keyUntilLogged(const std::string& title, const std::string& name, const std::string& part) const {
    const int before = logLines(part);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    for (double seconds = 2; std::chrono::steady_clock::now() < giveUp; seconds = std::min(seconds * 2, 16.0)) {
        key(title, name);
        waitFor(seconds, [&] { return logLines(part) > before || !running(); });
        // Checked before running(), so a key that both logs the text and ends the player counts as
        // a success.
        if (logLines(part) > before) return true;
        if (!running()) return false;
    }
    return false;
}

} // namespace rimo::test
