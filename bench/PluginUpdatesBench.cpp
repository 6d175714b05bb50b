// What the scripts' guard adds to the plugins' update of a frame: the plugin manager's Rimo.plugins.updatePlugins(dt)
// made as the game makes it every frame, under the guard (its limits, watched from its own thread), against the same call made without the guard in the same run. A third side, the
// game's own frame call (updateJsPlugins: the same guarded call reached through the plugin glue, which finds the
// manager's function and makes its argument), is timed beside them.
//
// A copy of the sample game with PLUGINS plugin records (default 20; half of them objects holding their update,
// half objects of a class of their own), its scripts started as the player starts them. The sides alternate frame
// by frame, each first in turn, FRAMES frames (default 2000) a round, REPS rounds (default 5): the main thread's
// processor time of each frame counts on its side, so that what the machine's load does weighs on all alike; each
// round's ratios over the unguarded side are printed, and their medians.
//   ./build/bench_PluginUpdatesBench [PLUGINS] [FRAMES] [REPS]
// `bench_PluginUpdatesBench --instructions unguarded|guarded|game FRAMES` makes that many frames' updates of one side,
// collecting only them, for callgrind (compare the two sides' totals):
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file=cg.guarded
//       build/bench_PluginUpdatesBench --instructions guarded 200
#include <jsapi.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Callgrind.h"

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

// The manager's frame call made directly, with no guard.
bool updateUnguarded(float dt) {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedObject rimo(cx);
    JS::RootedObject manager(cx);
    JS::RootedValue function(cx);
    if (!cocos2d::script::getObjectProperty(cx, global, "Rimo", &rimo) ||
        !cocos2d::script::getObjectProperty(cx, rimo, "plugins", &manager) ||
        !cocos2d::script::getProperty(cx, manager, "updatePlugins", &function))
        return false;
    JS::RootedValue self(cx, JS::ObjectValue(*manager));
    JS::RootedValue arg(cx, JS::DoubleValue(dt));
    JS::RootedValue result(cx);
    return core->callFunction(self, function, JS::HandleValueArray(arg), &result);
}

enum Side { Unguarded, Guarded, Game };

void update(Side side) {
    if (side == Game)
        rimo::updateJsPlugins(1.0f / 60.0f);
    else if (side == Guarded) {
        // (named as the plugin glue names it)
        const rimo::ScriptName where("Rimo.plugins.", "updatePlugins");
        rimo::runGuardedFrameScript(where, where,
                                    [](cocos2d::ScriptingCore*, JSContext*) { return updateUnguarded(1.0f / 60.0f); });
    }
    else
        updateUnguarded(1.0f / 60.0f);
}

} // namespace

int main(int argc, char** argv) {
    const bool instructions = argc > 1 && std::string(argv[1]) == "--instructions";
    const std::string counted = instructions && argc > 2 ? argv[2] : "guarded";
    const Side countedSide = counted == "game" ? Game : counted == "unguarded" ? Unguarded : Guarded;
    const int plugins = !instructions && argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int frames = std::max(1, std::atoi(instructions ? (argc > 3 ? argv[3] : "200") : (argc > 2 ? argv[2] : "2000")));
    const int reps = !instructions && argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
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
    // (the first compiles are not counted. Counting instructions, the engine compiles on the main thread, and every
    // function reaches its last tier before the count, so that the count is the same however busy the machine is.)
    // A full collection first, so that every count begins with the same heap.
    if (instructions) {
        JSContext* cx = cocos2d::ScriptingCore::peekInstance()->getGlobalContext();
        JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_OFFTHREAD_COMPILATION_ENABLE, 0);
        JS_GC(cx);
    }
    for (int frame = 0; frame < (instructions ? 3000 : 100); ++frame)
        for (const Side side : {Unguarded, Guarded, Game})
            update(side);
    if (instructions) {
        // (the engine may collect its young objects when a time of its own has passed: a count with a collection in
        // it is no count of the frames alone, and says so)
        static int collections = 0;
        JS::SetGCNurseryCollectionCallback(cocos2d::ScriptingCore::peekInstance()->getGlobalContext(),
                                           [](JSContext*, JS::GCNurseryProgress progress, JS::GCReason) {
                                               if (progress == JS::GCNurseryProgress::GC_NURSERY_COLLECTION_START)
                                                   ++collections;
                                           });
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
        for (int frame = 0; frame < frames; ++frame)
            update(countedSide);
        CALLGRIND_TOGGLE_COLLECT;
        std::printf("%s updates of %d plugins, %d frames, %d collections of young objects among them\n",
                    counted.c_str(), plugins, frames, collections);
    } else {
        std::printf("%d plugins, %d frames a round\n", plugins, frames);
        std::vector<double> guardedRatios, gameRatios;
        const Side orders[3][3] = {{Unguarded, Guarded, Game}, {Guarded, Game, Unguarded}, {Game, Unguarded, Guarded}};
        for (int rep = 0; rep < reps; ++rep) {
            double seconds[3] = {0.0, 0.0, 0.0};
            for (int frame = 0; frame < frames; ++frame)
                for (const Side side : orders[frame % 3]) {
                    const double began = threadSeconds();
                    update(side);
                    seconds[side] += threadSeconds() - began;
                }
            guardedRatios.push_back(seconds[Guarded] / seconds[Unguarded]);
            gameRatios.push_back(seconds[Game] / seconds[Unguarded]);
            std::printf("round %d: unguarded %7.2f us a frame, guarded %7.2f us (ratio %.3f), game's call %7.2f us"
                        " (ratio %.3f)\n",
                        rep + 1, seconds[Unguarded] / frames * 1e6, seconds[Guarded] / frames * 1e6,
                        guardedRatios.back(), seconds[Game] / frames * 1e6, gameRatios.back());
        }
        std::sort(guardedRatios.begin(), guardedRatios.end());
        std::sort(gameRatios.begin(), gameRatios.end());
        std::printf("median ratio: guarded %.3f, game's call %.3f\n", guardedRatios[guardedRatios.size() / 2],
                    gameRatios[gameRatios.size() / 2]);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
