// What it costs to look at every plugin's update before each frame's update (so that an update a plugin puts in
// place later, or a class it turns to, is on its own account too), against wrapping the updates once and making
// only the manager's call.
//
// A copy of the sample game with PLUGINS plugin records (default 20; half of them objects holding their update,
// half objects of a class of their own), its scripts started as the player starts them. Each case makes FRAMES
// (default 2000) frames' plugin updates and is timed in the main thread's processor time; the cases alternate,
// REPS times (default 5), and the least of each is printed:
//   plain     the baseline: a frame call of the same kind (under the guard, with the frames' budget) that updates
//             as many objects like the plugins' that are not plugins (no account of their own);
//   once      the manager's Rimo.plugins.updatePlugins(dt), made every frame as the game makes it (under the
//             guard, with the frames' budget), the updates having been put on their accounts before;
//   rechecked the game's own frame call (updateJsPlugins): every plugin's update looked at again first, then
//             the same call.
//   ./build/bench_PluginUpdatesBench [PLUGINS] [FRAMES] [REPS]
#include <jsapi.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SampleCopy.h"

#include "script/JsPluginGlue.h"
#include "script/ScriptNatives.h"
#include "script/ScriptWatchdog.h"
#include "script/ScriptingCore.h"
#include "support/PlayHarness.h"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The manager's frame call alone (or the one of `holder`, a global's), made as the game makes it.
bool updateOnce(float dt, const char* holder = nullptr) {
    return rimo::runGuardedFrameScript(
        "Rimo.plugins.updatePlugins", "Rimo.plugins.updatePlugins", [dt, holder](cocos2d::ScriptingCore* core, JSContext* cx) {
            JS::RootedObject global(cx, core->getGlobalObject());
            JS::RootedObject rimo(cx);
            JS::RootedObject manager(cx);
            JS::RootedValue function(cx);
            if (holder ? !cocos2d::script::getObjectProperty(cx, global, holder, &manager)
                       : !cocos2d::script::getObjectProperty(cx, global, "Rimo", &rimo) ||
                             !cocos2d::script::getObjectProperty(cx, rimo, "plugins", &manager))
                return false;
            if (!cocos2d::script::getProperty(cx, manager, "updatePlugins", &function)) return false;
            JS::RootedValue self(cx, JS::ObjectValue(*manager));
            JS::RootedValue arg(cx, JS::DoubleValue(dt));
            JS::RootedValue result(cx);
            return core->callFunction(self, function, JS::HandleValueArray(arg), &result);
        });
}

} // namespace

int main(int argc, char** argv) {
    const int plugins = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string dir = bench::copySample("plugin-updates", [plugins](rapidjson::Document& doc) {
        auto& a = doc.GetAllocator();
        rapidjson::Value list(rapidjson::kArrayType);
        for (int i = 0; i < plugins; ++i) {
            rapidjson::Value record(rapidjson::kObjectType);
            const std::string file = "plugins/bench" + std::to_string(i) + ".js";
            record.AddMember("id", 100 + i, a);
            record.AddMember("name", rapidjson::Value(file.c_str(), a), a);
            record.AddMember("folder", false, a);
            record.AddMember("filename", rapidjson::Value(file.c_str(), a), a);
            record.AddMember("enabled", true, a);
            record.AddMember("internalJson", rapidjson::Value(rapidjson::kObjectType), a);
            record.AddMember("paramValueJson", rapidjson::Value(rapidjson::kObjectType), a);
            list.PushBack(record, a);
        }
        doc["pluginList"] = list;
    });
    for (int i = 0; i < plugins; ++i)
        std::ofstream(dir + "/plugins/bench" + std::to_string(i) + ".js")
            << (i % 2 ? "new (class { constructor() { this.n = 0; } update(dt) { this.n += dt; } })()\n"
                      : "({ n: 0, update: function (dt) { this.n += dt; } })\n");
    rimo::test::PlayHarness play;
    play.startScripts();
    if (!play.load(dir + "/data/project.json") || !play.start(1)) {
        std::fprintf(stderr, "the copy does not start: %s\n", play.error().c_str());
        return 1;
    }
    play.step(5);
    // The same objects, not plugins, and a manager of them as the sample's.
    std::string objects;
    for (int i = 0; i < plugins; ++i) {
        std::ifstream in(dir + "/plugins/bench" + std::to_string(i) + ".js");
        objects += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) + ",";
    }
    cocos2d::ScriptValue made;
    cocos2d::ScriptingCore::peekInstance()->evalString(
        ("var benchPlain = { list: [" + objects + "], updatePlugins: Rimo.plugins.updatePlugins };").c_str(), made);
    // (the game's own frames make the frame calls from here on: the director stays put)
    double least[3] = {1e9, 1e9, 1e9};
    for (int rep = 0; rep < reps; ++rep)
        for (int c = 0; c < 3; ++c) {
            const double began = threadSeconds();
            for (int frame = 0; frame < frames; ++frame) {
                if (c == 0)
                    updateOnce(1.0f / 60.0f, "benchPlain");
                else if (c == 1)
                    updateOnce(1.0f / 60.0f);
                else
                    rimo::updateJsPlugins(1.0f / 60.0f);
            }
            least[c] = std::min(least[c], threadSeconds() - began);
        }
    const double plain = least[0] / frames * 1e6;
    const double once = least[1] / frames * 1e6;
    const double rechecked = least[2] / frames * 1e6;
    std::printf("%d plugins, %d frames, least of %d\n", plugins, frames, reps);
    std::printf("plain     %8.2f us a frame\n", plain);
    std::printf("once      %8.2f us a frame  (+%.2f us a plugin over plain)\n", once, (once - plain) / plugins);
    std::printf("rechecked %8.2f us a frame  (+%.2f us, +%.2f us a plugin, %.2fx)\n", rechecked, rechecked - once,
                (rechecked - once) / plugins, rechecked / once);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
