// The program's command line: the arguments main() was given, kept for start-up.
#pragma once

#include <string>
#include <vector>

namespace rimo {

class CommandLine {
public:
    // Keeps argv (argv[0] is the program). Called by main() before start-up.
    static void set(int argc, const char* const* argv);
    static const std::vector<std::string>& getArguments();

    // The project file path, taken as it is (no path resolution). Two forms: `player <project file>`, and
    // the authoring tool's `player <int> <project file> <locale> <int>`, where it is the second argument
    // (so with two or more arguments). defaultPath when there is no argument.
    static std::string projectFilePath(const std::string& defaultPath);

private:
    static std::vector<std::string> s_arguments;
};

} // namespace rimo
