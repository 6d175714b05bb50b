// Plugin records: any text stands in a plugin record of the sample game's project, its internal state and
// parameters included, and the sample's plugin file is handed to the game's plugin manager with them as
// at a project start; then a frame's update, a save's request for the plugins' state and a load that hands
// it back (the record's internal state standing in the save's). What the plugins give for a save is JSON.
// The game and the script host are started once; only the plugins are unloaded and loaded again. At exit
// the game goes, then the script engine shuts down, as the player's main does: the engine's library
// must not be left running for its own static destructors (a mutex still held there aborts the process).
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/project/PluginData.h"
#include "script/JsPluginGlue.h"
#include "script/ScriptWatchdog.h"
#include "script/ScriptingCore.h"
#include "support/PlayHarness.h"

using namespace rimo;

namespace {

rimo::test::PlayHarness* s_play = nullptr;
std::string s_pluginFile;

const char* const kSeeds[] = {
    R"({"id": 2, "enabled": true, "internalJson": {"collected": 1e308}, "paramValueJson": {"source": 5}})",
    R"({"id": -1, "enabled": true, "internalJson": [1, [2, [3]]], "paramValueJson": "Coins"})",
    R"({"id": 3, "enabled": true, "internalJson": null, "paramValueJson": {"source": "\u0000", "target": {}}})",
    R"({"id": 4, "enabled": true, "internalJson": "{\"1\": {\"collected\": 2}}", "paramValueJson": true})",
};

void check(const std::optional<std::string>& internals) {
    // (none: the sample's manager failed, which it must not)
    data::JsonDocument doc;
    if (!internals || !data::JsonReader::parse(*internals, doc)) {
        std::fprintf(stderr, "the plugins' state is not JSON: %s\n", internals ? internals->c_str() : "(none)");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    const std::string project = fuzz::sampleFolder() + "data/project.json";
    s_play = new rimo::test::PlayHarness();
    s_play->startScripts();
    AppDelegate::setSearchPaths(project);
    AppDelegate::startScriptEngine();
    if (!s_play->load(project) || !s_play->start(1)) {
        std::fprintf(stderr, "the sample game can't start: %s\n", s_play->error().c_str());
        std::abort();
    }
    cocos2d::__Array* plugins = GameManager::getInstance()->getProjectData()->getPluginArray();
    auto* sample = plugins && plugins->count() > 0 ? dynamic_cast<data::PluginData*>(plugins->getObjectAtIndex(0))
                                                   : nullptr;
    if (!sample || !*sample->getFilename()) {
        std::fprintf(stderr, "the sample game has no plugin\n");
        std::abort();
    }
    s_pluginFile = sample->getFilename();
    if (fuzz::wantSeeds()) {
        int n = 0;
        for (const char* seed : kSeeds)
            fuzz::writeSeed("plugin-" + std::to_string(n++) + ".json", seed);
        for (const data::JsonValue& plugin : fuzz::sampleProjectJson()["pluginList"].GetArray())
            fuzz::writeSeed("sample-plugin-" + std::to_string(n++) + ".json", fuzz::jsonText(plugin));
    }
    fuzz::drainPool();
    // The teardown uses the script guard's watchdog: made before the handler is registered, it is
    // destroyed after the handler has run.
    ScriptWatchdog::getInstance();
    std::atexit([] {
        delete s_play;
        s_play = nullptr;
        cocos2d::ScriptingCore::shutdownEngine();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(reinterpret_cast<const char*>(bytes), size, doc) || !doc.IsObject()) return 0;
    data::PluginData* plugin = data::PluginData::create(doc, fuzz::sampleFolder());
    if (!plugin) return 0;
    // Always the sample's plugin file: the record's own file name is the project reader's matter.
    plugin->setFilename(cocos2d::__String::create(s_pluginFile));
    cocos2d::__Array* plugins = GameManager::getInstance()->getProjectData()->getPluginArray();
    unloadJsPlugins();
    plugins->removeAllObjects();
    plugins->addObject(plugin);
    loadJsPlugins();
    updateJsPlugins(1.0f / 60.0f);
    check(getJsPluginInternals());
    setJsPluginInternals(plugin->getInternalJson());
    check(getJsPluginInternals());
    fuzz::drainPool();
    return 0;
}
