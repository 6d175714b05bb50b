// The frame-rate baseline: a plain GLFW program with the window of the sample's first stage magnified twice
// (1280 x 720), clearing and swapping at most 60 times a second as the player paces its frames (vsync where
// the display has it, else a timer), for the seconds given (default 10). bench/frame-rate.sh runs it with the
// swap counter (bench/swap-counter) alternately with the player: both under the same load.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!glfwInit()) {
        std::fprintf(stderr, "GLFW can't start (run under xvfb-run)\n");
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(1280, 720, "baseline", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const auto start = Clock::now();
    auto next = start + frame;
    int n = 0;
    while (!glfwWindowShouldClose(window) &&
           std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        const float shade = static_cast<float>(n++ % 60) / 60.0f;
        glClearColor(0.2f, 0.3f, shade, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
        std::this_thread::sleep_until(next);
        next += frame;
        if (next < Clock::now()) next = Clock::now() + frame;
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
