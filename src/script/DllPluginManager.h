// Native plugins: shared objects that a project start loads, that are updated every frame and that a stop
// finalises and unloads (their interface: script/RimoPlugin.h). DllPluginManager is the interface the game
// manager calls; DllPluginManagerLinux loads "*.so" files (the extension in any case) from
// "plugins/linux/" below the file utilities' default resource root (the program's folder), in the order of
// their names, with dlopen (RTLD_NOW | RTLD_LOCAL).
//
// A plugin that can't be loaded, lacks "initialize" or "finalize", or whose initialize returns false is
// unloaded again with one line in the action log; the others load normally. The manager lives for the whole
// process (getInstance / purge); its plugins only from a project start to the next stop.
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"

struct JSContext;
class JSObject;
namespace JS {
template <typename T> class Handle;
} // namespace JS

class DllPluginManager : public cocos2d::Ref {
public:
    ~DllPluginManager() override = default;
    // Loads every plugin of the folder; true when every one found stayed loaded (also when none was found).
    virtual bool loadPlugins() = 0;
    // Finalises and unloads every loaded plugin, in load order.
    virtual void unloadPlugins() = 0;
    // Calls every loaded plugin's update with the frame time in seconds, in load order.
    virtual void update(float dt) = 0;
};

class DllPluginManagerLinux : public DllPluginManager {
public:
    static DllPluginManagerLinux* getInstance();
    // The manager if it exists; never makes one.
    static DllPluginManagerLinux* peekInstance();
    // Unloads the plugins and releases the manager (program end).
    static void purge();

    ~DllPluginManagerLinux() override;

    bool loadPlugins() override;
    void unloadPlugins() override;
    void update(float dt) override;

    // Loads one plugin and initialises it; false (logged) when it stays out.
    bool loadPlugin(const std::string& path, JSContext* cx, JS::Handle<JSObject*> global);
    // The names of the plugin files of a folder (ending in '/'), sorted; folders are left out.
    static std::vector<std::string> findPluginFiles(const std::string& folder);
    // Whether the file is a whole 64-bit shared object: headers and loaded segments inside the file (a
    // truncated one would be mapped past its end). *why says what is wrong.
    static bool isWholeSharedObject(const std::string& path, std::string* why);
    // The folder plugins load from.
    static std::string getPluginFolder();
    size_t getPluginCount() const;

private:
    struct Plugin;
    DllPluginManagerLinux() = default;

    std::vector<Plugin> _plugins;
};
