/* Counts a GLFW program's buffer swaps: loaded with LD_PRELOAD, it stands in for glfwSwapBuffers, passes each
 * call on to GLFW and writes one line a second to stderr, "swap-counter: N" (the swaps of that second),
 * from the first swap on. bench/frame-rate.sh reads these lines for the player and for the plain GLFW program
 * (bench/GlfwBaseline.cpp) run alternately under the same load. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

typedef struct GLFWwindow GLFWwindow;
typedef void (*SwapFunction)(GLFWwindow*);

static SwapFunction s_swap;
static struct timespec s_start;
static int s_started;
static long s_swaps;

static double secondsSince(const struct timespec* from) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - from->tv_sec) + (double)(now.tv_nsec - from->tv_nsec) * 1e-9;
}

void glfwSwapBuffers(GLFWwindow* window) {
    if (!s_swap) s_swap = (SwapFunction)dlsym(RTLD_NEXT, "glfwSwapBuffers");
    if (s_swap) s_swap(window);
    if (!s_started) {
        clock_gettime(CLOCK_MONOTONIC, &s_start);
        s_started = 1;
        return;
    }
    ++s_swaps;
    if (secondsSince(&s_start) >= 1.0) {
        fprintf(stderr, "swap-counter: %ld\n", s_swaps);
        fflush(stderr);
        s_swaps = 0;
        s_start.tv_sec += 1;
    }
}
