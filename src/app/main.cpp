#include <cstdio>

int main(int, char**) {
    std::printf("rimo-player %s\n", RIMO_VERSION);
    return 0;
}
