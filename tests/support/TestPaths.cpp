#include "support/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace rimo_test {

const std::string& binaryDir() {
    static const std::string dir = [] {
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        if (error) {
            std::fprintf(stderr, "cannot find the running program (/proc/self/exe): %s\n",
                         error.message().c_str());
            std::abort();
        }
        return program.parent_path().string();
    }();
    return dir;
}

const std::string& sourceDir() {
    // RIMO_SOURCE_FROM_BINARY is the source tree seen from the build tree (".." for build/ in it).
    static const std::string dir =
        fs::weakly_canonical(fs::path(binaryDir()) / RIMO_SOURCE_FROM_BINARY).string();
    return dir;
}

} // namespace rimo_test
