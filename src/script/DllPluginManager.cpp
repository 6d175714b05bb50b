#include "script/DllPluginManager.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <set>

#include "app/GameManager.h"
#include "platform/FileUtils.h"
#include "script/RimoObject.h"
#include "script/ScriptingCore.h"
#include "script/ScriptWatchdog.h"

#define RIMO_PLUGIN_HOST
#include "script/RimoPlugin.h"

using namespace cocos2d;

struct DllPluginManagerLinux::Plugin {
    void* handle = nullptr;
    RimoPluginInitialize initialize = nullptr;
    RimoPluginUpdate update = nullptr; // null: the plugin has none
    RimoPluginFinalize finalize = nullptr;
    std::string name;
};

namespace {

DllPluginManagerLinux* s_instance = nullptr;

// The host's context and global object, or null when no script host runs.
ScriptingCore* startedHost() {
    ScriptingCore* core = ScriptingCore::peekInstance();
    return core && core->isStarted() ? core : nullptr;
}

std::string applicationText() {
    GameManager* manager = GameManager::peekInstance();
    const char* name = manager && manager->getAppName() ? manager->getAppName()->getCString() : "";
    const char* version = manager && manager->getAppVersion() ? manager->getAppVersion()->getCString() : "";
    return std::string(name) + " " + version;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <typename Fn> Fn symbol(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Calls into a native plugin under the script time limit; a script error the call left pending is reported
// as one line naming the plugin, and cleared, so that it doesn't surface in the next script that runs. A
// plugin whose call was stopped for running too long is refused until the next start (its key): a limit passed in
// its own code stops it once it returns (runGuardedNativeCall).
template <typename Call>
void callPlugin(const std::string& name, const char* what, bool everyFrame, Call call) {
    const std::string where = "the native plugin " + name + " (" + what + ")";
    const auto body = [&](ScriptingCore* core, JSContext* cx) {
        call();
        if (JS_IsExceptionPending(cx)) {
            ScriptingCore::ErrorReporter previous = core->setErrorReporter([&](const ScriptError& error) {
                rimo::logScriptLine("Native plugin " + name + " left a script error in its " + what + ": " +
                                    error.toString());
            });
            core->reportPendingException(cx);
            core->setErrorReporter(previous);
        }
        return true;
    };
    rimo::runGuardedNativeCall(where, everyFrame ? "native plugin " + name : std::string(), everyFrame, body);
}

} // namespace

bool DllPluginManagerLinux::isWholeSharedObject(const std::string& path, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fail("it can't be read");
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    Elf64_Ehdr header{};
    const bool read = end > 0 && std::fread(&header, 1, sizeof header, file) == sizeof header;
    const unsigned long long size = end > 0 ? static_cast<unsigned long long>(end) : 0;
    auto within = [size](unsigned long long offset, unsigned long long count, unsigned long long each) {
        return offset <= size && (each == 0 || count <= (size - offset) / each);
    };
    if (!read || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        std::fclose(file);
        return fail("it is not an ELF object");
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr)) {
        std::fclose(file);
        return fail("it is not a 64-bit little-endian shared object");
    }
    if (!within(header.e_phoff, header.e_phnum, header.e_phentsize) ||
        !within(header.e_shoff, header.e_shnum, header.e_shentsize)) {
        std::fclose(file);
        return fail("it is cut short (its headers reach past its end)");
    }
    // Every segment loaded from the file must be in the file: a page mapped past its end can't be read.
    bool whole = std::fseek(file, static_cast<long>(header.e_phoff), SEEK_SET) == 0;
    for (int i = 0; whole && i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        whole = std::fread(&segment, 1, sizeof segment, file) == sizeof segment &&
                within(segment.p_offset, segment.p_filesz, 1);
    }
    std::fclose(file);
    return whole || fail("it is cut short (a segment reaches past its end)");
}

namespace {

std::string canonicalFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

// Native plugins that a game ships in its own folder are not loaded (they load only from beside the
// player): said once for each such file.
void reportPluginsInGameFolder(const std::string& playerFolder) {
    GameManager* manager = GameManager::peekInstance();
    if (!manager || !manager->getProjectFilePath()) return;
    const std::string game = GameManager::getProjectPathFromProjectFile(manager->getProjectFilePath()->getCString());
    if (game.empty()) return;
    const std::string gameFolder = game + "plugins/linux/";
    if (canonicalFolder(gameFolder) == canonicalFolder(playerFolder)) return;
    static std::set<std::string> told;
    for (const std::string& name : DllPluginManagerLinux::findPluginFiles(gameFolder)) {
        const std::string path = canonicalFolder(gameFolder) + "/" + name;
        if (!told.insert(path).second) continue;
        rimo::logScriptLine("The game's native plugin " + path + " is not loaded: native plugins load only from " +
                            playerFolder + " beside the player.");
    }
}

} // namespace

DllPluginManagerLinux* DllPluginManagerLinux::getInstance() {
    if (!s_instance) s_instance = new DllPluginManagerLinux();
    return s_instance;
}

DllPluginManagerLinux* DllPluginManagerLinux::peekInstance() {
    return s_instance;
}

void DllPluginManagerLinux::purge() {
    DllPluginManagerLinux* manager = s_instance;
    s_instance = nullptr;
    if (manager) manager->release();
}

DllPluginManagerLinux::~DllPluginManagerLinux() {
    unloadPlugins();
}

size_t DllPluginManagerLinux::getPluginCount() const {
    return _plugins.size();
}

std::string DllPluginManagerLinux::getPluginFolder() {
    return FileUtils::getInstance()->getDefaultResourceRootPath() + "plugins/linux/";
}

std::vector<std::string> DllPluginManagerLinux::findPluginFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 3 || strcasecmp(name.c_str() + name.size() - 3, ".so") != 0) continue;
        struct stat st {};
        if (stat((folder + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool DllPluginManagerLinux::loadPlugins() {
    ScriptingCore* core = startedHost();
    const std::string folder = getPluginFolder();
    reportPluginsInGameFolder(folder);
    const std::vector<std::string> names = findPluginFiles(folder);
    if (names.empty()) return true;
    if (!core) {
        rimo::logScriptLine("Native plugins need the script engine, which is not running; none is loaded.");
        return false;
    }
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    bool all = true;
    for (const std::string& name : names)
        all = loadPlugin(folder + name, cx, global) && all;
    return all;
}

bool DllPluginManagerLinux::loadPlugin(const std::string& path, JSContext* cx, JS::HandleObject global) {
    Plugin plugin;
    plugin.name = baseName(path);
    // A damaged file mapped by the loader could kill the process; it is looked at first.
    std::string why;
    if (!isWholeSharedObject(path, &why)) {
        rimo::logScriptLine("Native plugin " + plugin.name + " can't be loaded: " + why + ".");
        return false;
    }
    plugin.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin.handle) {
        const char* why = dlerror();
        rimo::logScriptLine("Native plugin " + plugin.name + " can't be loaded: " + (why ? why : "") + ".");
        return false;
    }
    plugin.initialize = symbol<RimoPluginInitialize>(plugin.handle, "initialize");
    plugin.update = symbol<RimoPluginUpdate>(plugin.handle, "update");
    plugin.finalize = symbol<RimoPluginFinalize>(plugin.handle, "finalize");
    if (!plugin.initialize || !plugin.finalize) {
        rimo::logScriptLine("Native plugin " + plugin.name + " is not loaded: it lacks \"" +
                            (plugin.initialize ? "finalize" : "initialize") + "\".");
        dlclose(plugin.handle);
        return false;
    }
    bool stays = false;
    const std::string application = applicationText();
    callPlugin(plugin.name, "initialize", false,
               [&] { stays = plugin.initialize(application.c_str(), cx, global); });
    if (!stays) {
        rimo::logScriptLine("Native plugin " + plugin.name + " is not loaded: its initialize returned false.");
        dlclose(plugin.handle);
        return false;
    }
    _plugins.push_back(plugin);
    return true;
}

void DllPluginManagerLinux::update(float dt) {
    ScriptingCore* core = startedHost();
    if (_plugins.empty() || !core) return;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    for (const Plugin& plugin : _plugins) {
        if (!plugin.update) continue;
        // One stopped for running too long stays out of the frame until the next start.
        callPlugin(plugin.name, "update", true, [&] { plugin.update(dt, cx, global); });
    }
}

void DllPluginManagerLinux::unloadPlugins() {
    if (_plugins.empty()) return;
    ScriptingCore* core = startedHost();
    JSContext* cx = core ? core->getGlobalContext() : nullptr;
    std::vector<Plugin> plugins;
    plugins.swap(_plugins);
    if (!cx) {
        // The context is gone (program end after the engine's shutdown): nothing to finalise against.
        for (const Plugin& plugin : plugins)
            dlclose(plugin.handle);
        return;
    }
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    for (const Plugin& plugin : plugins) {
        // Even one taken out of the frame is finalised: what it defined must go before its code does.
        callPlugin(plugin.name, "finalize", false, [&] { plugin.finalize(cx, global); });
        dlclose(plugin.handle);
    }
}
