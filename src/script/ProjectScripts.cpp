#include "script/ProjectScripts.h"

#include <utility>
#include <vector>

#include "base/ScriptEngineManager.h"
#include "platform/FileUtils.h"
#include "script/DllPluginManager.h"
#include "script/JsPluginGlue.h"
#include "script/RimoObject.h"
#include "script/ScriptKeepOut.h"
#include "script/ScriptNatives.h"
#include "script/ScriptWatchdog.h"
#include "script/ScriptingCore.h"

using cocos2d::FileUtils;
using cocos2d::ScriptEngineManager;
using cocos2d::ScriptEngineProtocol;
using cocos2d::ScriptingCore;

namespace rimo {

ProjectScripts* ProjectScripts::getInstance() {
    static ProjectScripts scripts;
    return &scripts;
}

void ProjectScripts::start() {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!core || !core->isStarted() || ScriptEngineManager::getInstance()->getScriptEngine() != core) return;
    // A start over a running project (a new game canvas, a start request while playing) takes the old
    // script side down first: plugins are never initialised twice, nor Rimo filled twice.
    ScriptWatchdog::getInstance().finishHeldBackJobs();
    if (areJsPluginsLoaded()) stop();
    JSContext* cx = core->getGlobalContext();
    FileUtils* files = FileUtils::getInstance();
    // Every script may run again, those stopped for running too long included.
    ScriptWatchdog::getInstance().forgetRefused();
    ScriptWatchdog::getInstance().setMemoryBaseline();
    core->setScriptFileHook(&watchIfItNamesWebAssembly);
    if (files->isFileExist("plugins/prepare.js")) {
        runGuardedScript("plugins/prepare.js", "", [](ScriptingCore* host, JSContext*) {
            return host->runScript("plugins/prepare.js");
        });
    }
    // What prepare.js left in "Rimo" (getters, setters, a proxy) runs while it is filled in.
    runGuardedScript("the making of Rimo", "", [&](ScriptingCore* host, JSContext*) {
        return registerRimoObject(cx, host->getGlobalHandle());
    });
    std::string init;
    std::string why;
    const bool initRefused =
        ScriptingCore::readScriptFile("plugins/init.js", &init, &why) == ScriptingCore::ScriptFile::TooLarge;
    if (initRefused) logScriptLine("plugins/init.js: " + why + ".");
    watchIfItNamesWebAssembly(init);
    bool stopped = false;
    if (!init.empty() &&
        !runGuardedScript(
            "plugins/init.js", "", [&](ScriptingCore* host, JSContext*) { return host->evalString(init.c_str()); },
            &stopped) &&
        !stopped) {
        // A stop has its own line.
        logScriptLine("Runtime error in plugins/init.js");
    }
    DllPluginManagerLinux::getInstance()->loadPlugins();
    // (a manager that prepare.js made still takes them)
    loadJsPlugins(!initRefused);
}

void ProjectScripts::stop() {
    ScriptWatchdog::getInstance().finishHeldBackJobs();
    unloadJsPlugins();
    if (DllPluginManagerLinux* plugins = DllPluginManagerLinux::peekInstance()) plugins->unloadPlugins();
    deleteScriptObject();
    // What a stop in the unloads or the teardown held back runs now, one backstop at most, and the rest goes: none of
    // it runs in the next start.
    ScriptWatchdog::getInstance().finishHeldBackJobs();
    // A plugin taken out stays out until the stop is done: the native plugins' finalize, Rimo's teardown and the jobs
    // left may reach its code.
    releaseKeptOutScripts();
}

void ProjectScripts::deleteScriptObject() {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    // Rimo's text may come from the game's scripts (a toString of its own): under the time limit too, and
    // Rimo goes whether or not its text could be made.
    runGuardedScript("the teardown of Rimo (Rimo.toString)", "", [engine](ScriptingCore*, JSContext*) {
        return engine->executeString("if (typeof Rimo !== \"undefined\" && Rimo) { Rimo.log(\"Rimo: \" + Rimo); }");
    });
    runGuardedScript("the teardown of Rimo", "", [engine](ScriptingCore*, JSContext*) {
        // "in" reads no getter: a "Rimo" that runs without end when read goes as well.
        return engine->executeString("if (\"Rimo\" in this) { delete Rimo; Rimo = null; }");
    });
}

void ProjectScripts::update(float dt) {
    DllPluginManagerLinux::getInstance()->update(dt);
    updateJsPlugins(dt);
}

void ProjectScripts::purge() {
    DllPluginManagerLinux::purge();
}

bool ProjectScripts::run(const ScriptName& where, const ScriptName& key,
                         const std::function<bool(ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    return runGuardedScript(where, key, body, stopped);
}

bool ProjectScripts::runSayingFailureOnce(const ScriptName& where, const ScriptName& key, const std::string& script,
                                          const std::function<bool(ScriptingCore* core, JSContext* cx)>& body,
                                          bool* stopped, bool* said) {
    // (nothing is held back while no code is kept out: the common case costs a look at a flag)
    ScriptingCore* host = ScriptingCore::peekInstance();
    if (said) *said = true;
    if (!host || !isKeepingOutScripts()) return run(where, key, body, stopped);
    // The script's errors are held back until it is known whether its failure is to be said.
    const unsigned long entries = keptOutEntries();
    std::vector<cocos2d::ScriptError> held;
    ScriptingCore::ErrorReporter previous =
        host->setErrorReporter([&held](const cocos2d::ScriptError& error) { held.push_back(error); });
    bool wasStopped = false;
    const bool ok = run(where, key, body, &wasStopped);
    host->setErrorReporter(std::move(previous));
    if (stopped) *stopped = wasStopped;
    const bool quiet = !ok && !wasStopped && keptOutEntries() != entries && !isFirstFailureThroughKeptOut(script);
    if (said) *said = !quiet;
    if (!quiet)
        for (const cocos2d::ScriptError& error : held)
            host->reportError(error);
    return ok;
}

std::optional<std::string> ProjectScripts::getPluginSaveData() {
    return getJsPluginInternals();
}

bool ProjectScripts::setPluginSaveData(const std::string& json) {
    return setJsPluginInternals(json);
}

} // namespace rimo
