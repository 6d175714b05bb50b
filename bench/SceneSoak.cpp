// A soak of the sample game: random keys held for random stretches, and every so many frames a scene change
// through a list of scenes, the way the flow makes one, frames stepped as fast as they run. Once a minute of
// wall time it prints the process's memory: resident (anonymous and file-backed), the malloc heap (arena in
// use and held, mmapped blocks), the script engine's collected heap, and the GL objects alive when drawing,
// so that growth per change shows and where it sits.
//
//   bench_SceneSoak [minutes] [--drawn] [--scripts] [--frames N] [--scenes 2,1,3] [--every N K] [--gc]
//
//   minutes   wall-clock minutes to run (default 20)
//   --drawn   open a hidden window and draw every frame (run it under xvfb-run; default frames 240, a
//             change every 4 s of game time)
//   --scripts start the script host and the game's plugins as the player does
//   --frames  frames per scene (default 600, 240 when drawn)
//   --scenes  the scene ids visited in turn (default 2,1: the title and stage 1)
//   --every N K  instead of minutes: N scene changes, a reading after every K (the first column counts
//             readings)
//   --gc      a full script collection before each reading, so that what the collector would free anyway
//             does not count as growth
#include <GLFW/glfw3.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jsapi.h>

#include "app/GameManager.h"
#include "scene/Scene.h"
#include "script/ScriptingCore.h"
#include "support/PlayHarness.h"
#include "system/Random.h"

namespace {

// Fields of /proc/self/status in KiB.
struct Resident {
    double total = 0;
    double anon = 0;
    double file = 0;
    int threads = 0;
    int mappings = 0;
};

Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kib = 0;
        if (key == "VmRSS:") {
            status >> r.total;
        } else if (key == "RssAnon:") {
            status >> r.anon;
        } else if (key == "RssFile:") {
            status >> r.file;
        } else if (key == "Threads:") {
            status >> r.threads;
        } else if (key == "RssShmem:") {
            status >> kib;
            r.file += kib;
        }
        status.ignore(1 << 12, '\n');
    }
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) ++r.mappings;
    return r;
}

// The number of live GL objects of a kind: names are handed out from the lowest free one, so a scan of the
// low names finds them all.
using IsName = unsigned char (*)(unsigned int);
int countAlive(const char* function) {
    auto is = reinterpret_cast<IsName>(glfwGetProcAddress(function));
    if (!is) return -1;
    int alive = 0;
    for (unsigned int name = 1; name < 65536; ++name) alive += is(name) ? 1 : 0;
    return alive;
}

double scriptHeapKiB(bool collect) {
    cocos2d::ScriptingCore* host = cocos2d::ScriptingCore::peekInstance();
    if (!host || !host->isStarted()) return -1;
    if (collect) host->garbageCollect();
    return static_cast<double>(JS_GetGCParameter(host->getGlobalContext(), JSGC_BYTES)) / 1024.0;
}

std::vector<int> parseScenes(const char* list) {
    std::vector<int> ids;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) ids.push_back(std::atoi(item.c_str()));
    return ids;
}

} // namespace

int main(int argc, char** argv) {
    int minutes = 20;
    bool drawn = false;
    bool scripts = false;
    bool collect = false;
    int framesPerScene = 0;
    long totalChanges = 0;
    long every = 0;
    std::vector<int> scenes = {2, 1};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--drawn")) {
            drawn = true;
        } else if (!std::strcmp(argv[i], "--scripts")) {
            scripts = true;
        } else if (!std::strcmp(argv[i], "--gc")) {
            collect = true;
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            framesPerScene = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--every") && i + 2 < argc) {
            totalChanges = std::atol(argv[++i]);
            every = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--scenes") && i + 1 < argc) {
            scenes = parseScenes(argv[++i]);
        } else {
            minutes = std::atoi(argv[i]);
        }
    }
    if (framesPerScene <= 0) framesPerScene = drawn ? 240 : 600;
    if (scenes.empty()) scenes = {2, 1};

    rimo::test::PlayHarness play;
    if (scripts) play.startScripts();
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample", 5) || (drawn && !play.openWindow()) ||
        !play.start(scenes[0])) {
        std::fprintf(stderr, "the sample can't start: %s\n", play.error().c_str());
        return 1;
    }
    GameManager* manager = GameManager::getInstance();
    const int keys[] = {GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_Z, GLFW_KEY_X};
    const auto start = std::chrono::steady_clock::now();

    std::printf("minute changes frames rss_kib anon_kib file_kib heap_used_kib heap_held_kib mmap_kib "
                "script_kib threads mappings gl_textures gl_buffers gl_programs gl_framebuffers\n");
    long changes = 0;
    auto report = [&](int minute) {
        const Resident r = resident();
        const struct mallinfo2 heap = mallinfo2();
        const double script = scriptHeapKiB(collect);
        std::printf("%d %ld %d %.0f %.0f %.0f %.0f %.0f %.0f %.0f %d %d %d %d %d %d\n", minute, changes, play.frame(),
                    r.total, r.anon, r.file, static_cast<double>(heap.uordblks) / 1024.0,
                    static_cast<double>(heap.arena) / 1024.0, static_cast<double>(heap.hblkhd) / 1024.0, script, r.threads, r.mappings,
                    drawn ? countAlive("glIsTexture") : -1, drawn ? countAlive("glIsBuffer") : -1,
                    drawn ? countAlive("glIsProgram") : -1, drawn ? countAlive("glIsFramebuffer") : -1);
        std::fflush(stdout);
    };
    report(0);
    size_t next = 1 % scenes.size();
    int nextChange = play.frame() + framesPerScene;
    int minute = 0;
    while (every > 0 ? changes < totalChanges : minute < minutes) {
        const int key = keys[rimo::rand() % 6];
        const int from = play.frame() + 1;
        play.pressKey(from, key);
        play.releaseKey(from + 1 + rimo::rand() % 40, key);
        play.step(1 + rimo::rand() % 40);
        if (play.frame() >= nextChange || !play.scene()) {
            nextChange = play.frame() + framesPerScene;
            manager->endCurrentScene();
            if (!manager->createAndStartScene(scenes[next], false)) {
                std::fprintf(stderr, "scene change %ld failed\n", changes + 1);
                return 1;
            }
            next = (next + 1) % scenes.size();
            ++changes;
            if (every > 0 && changes % every == 0) report(static_cast<int>(changes / every));
        }
        if (every <= 0 && std::chrono::steady_clock::now() - start >= std::chrono::minutes(minute + 1)) {
            report(++minute);
        }
    }
    return 0;
}
