// A soak of the sample game with no window: random keys held for random stretches, and every 600 frames a
// scene change between the title and the stage, the way the flow makes one, frames stepped as fast as they
// run. Once a minute of wall time it prints the process's resident memory, so growth per change shows.
//
//   bench_SceneSoak [minutes]     (default 20)
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/GameManager.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"
#include "system/Random.h"

namespace {

constexpr int kStage = 1;
constexpr int kTitle = 2;
constexpr int kFramesPerScene = 600;

// Resident memory in MiB.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 20;
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample", 5) || !play.start(kTitle)) {
        std::fprintf(stderr, "the sample can't start: %s\n", play.error().c_str());
        return 1;
    }
    GameManager* manager = GameManager::getInstance();
    const int keys[] = {GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_Z, GLFW_KEY_X};
    const auto start = std::chrono::steady_clock::now();
    std::printf("start: %.1f MiB\n", residentMiB());
    std::fflush(stdout);
    long changes = 0;
    int nextChange = play.frame() + kFramesPerScene;
    for (int minute = 1; minute <= minutes; ++minute) {
        while (std::chrono::steady_clock::now() - start < std::chrono::minutes(minute)) {
            const int key = keys[rimo::rand() % 6];
            const int from = play.frame() + 1;
            play.pressKey(from, key);
            play.releaseKey(from + 1 + rimo::rand() % 40, key);
            play.step(1 + rimo::rand() % 40);
            if (play.frame() >= nextChange || !play.scene()) {
                nextChange = play.frame() + kFramesPerScene;
                const bool atTitle = play.scene() && play.scene()->getSceneData()->getId() == kTitle;
                manager->endCurrentScene();
                if (!manager->createAndStartScene(atTitle ? kStage : kTitle, false)) {
                    std::fprintf(stderr, "scene change %ld failed\n", changes + 1);
                    return 1;
                }
                ++changes;
            }
        }
        std::printf("minute %d: %.1f MiB after %ld scene changes, %d frames\n", minute, residentMiB(), changes,
                    play.frame());
        std::fflush(stdout);
    }
    return 0;
}
