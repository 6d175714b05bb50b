/*
 * Works out the player's per-user data folder from the environment and the executable's location,
 * falling back at each step so the result is an absolute path ending in "/".
 */
#include "platform/FileUtilsLinux.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

NS_CC_BEGIN

namespace {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "/tmp";
}

std::string withoutTrailingSlashes(std::string path) {
    // Stops at one character, so the root "/" survives.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

FileUtilsLinux::FileUtilsLinux() {
    // During construction this virtual call can't reach an override in a derived class.
    _defaultResRootPath = getApplicationPath();
}

bool FileUtilsLinux::init() {
    return FileUtils::init();
}

std::string FileUtilsLinux::getWritablePath() const {
    // a relative XDG_DATA_HOME is invalid and must be ignored
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string dataHome = (xdg && xdg[0] == '/') ? std::string(xdg) : homeDirectory() + "/.local/share";
    dataHome = withoutTrailingSlashes(dataHome);
    // Root becomes empty, or the join below would begin with "//".
    if (dataHome == "/") dataHome.clear();

    // the program's folder name: the last component of the folder holding the executable
    const std::string app = withoutTrailingSlashes(getApplicationPath());
    const size_t slash = app.find_last_of('/');
    std::string program = slash == std::string::npos ? app : app.substr(slash + 1);
    // "/opt/game/" gives "game"; an executable directly in "/" leaves nothing, hence the built-in
    // name.
    if (program.empty() || program == ".") program = RIMO_PROGRAM_NAME;
    return dataHome + "/" + program + "/";
}

NS_CC_END
