/*
 * Copies the arguments into one static list, from which the project path is picked by count alone.
 */
#include "system/CommandLine.h"

namespace rimo {

std::vector<std::string> CommandLine::s_arguments;

void CommandLine::set(int argc, const char* const* argv) {
    s_arguments.clear();
    // A null argv leaves the list empty, and a null entry ends it before argc.
    for (int i = 0; argv && i < argc && argv[i]; ++i)
        s_arguments.emplace_back(argv[i]);
}

const std::vector<std::string>& CommandLine::getArguments() {
    return s_arguments;
}

std::string CommandLine::projectFilePath(const std::string& defaultPath) {
    if (s_arguments.size() >= 3) return s_arguments[2];
    if (s_arguments.size() == 2) return s_arguments[1];
    return defaultPath;
}

} // namespace rimo
