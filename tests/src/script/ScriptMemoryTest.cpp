// Leaks past the scripts' memory bound, played in a child process under an address-space limit of 8 GB: the plugin
// named is the one that holds what its code allocated, whatever runs when the memory is looked at and whoever's
// function made the buffer (an event bus calling the leaker's callback, a pool library whose helper allocates what
// the leaker keeps); an honest plugin is never named, nor its update cut short; buffers never written are seen at the
// bound as written ones are; a leak nobody can be named for has its entry refused at the second stop, the bound never
// moving past what the machine can hold, and no other call is stopped for what it left held; the memory goes past the
// bound by less than an allowance; the player never crashes and the game goes on.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "menu/DebugManager.h"
#include "src/script/ScriptPlayFixture.h"

namespace script_memory_test {

// Whether the rows run under the address-space limit (the address-checking build needs far more, and runs them
// unlimited, without the row that leaks up to what the machine can hold).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimited = false;
#else
constexpr bool kAddressLimited = true;
#endif

// A leaker's update, armed: `keep` run each frame, what it makes kept in this.keep.
std::string leakerKeeping(const std::string& keep) {
    return "({ keep: [], update: function () { if (!globalThis.armed) return; " + keep + " } })";
}
// A buffer of the size, written so that its pages are real, kept in `keep`.
std::string keptBuffer(const std::string& keep, const std::string& size) {
    return "var b = new ArrayBuffer(" + size + "); new Uint8Array(b).fill(1); " + keep + ".push(b);";
}
// Strings of 1 MB, as many as given, made and kept in `keep`.
std::string keptStrings(const std::string& keep, int count) {
    return "for (var k = 0; k < " + std::to_string(count) + "; ++k) " + keep + ".push(('x'.repeat(1 << 20) + k + " +
           keep + ".length).toUpperCase());";
}
// An honest plugin's update: `spend` first, then a 4 MB buffer and 2,000 small things made and dropped, counted in
// `frame`.
std::string honestSpending(const std::string& spend) {
    return "({ update: function () { " + spend +
           " var a = []; for (var i = 0; i < 2000; ++i) a.push({ i: i, s: 'v' + i });"
           " var c = new ArrayBuffer(4 << 20); new Uint8Array(c).fill(2); this.last = a.length + c.byteLength;"
           " ++frame; } })";
}

struct LeakRow {
    const char* name;
    std::string leaker; // plugin 2
    std::string honest; // plugin 3
    // The leaker is named at the first stop; else nobody is, and the plugins' update is refused at the second.
    bool leakerNamed;
    // The allowance: 64 MB, or (nearCap) what brings the bound 24 MB short of what the machine can hold.
    bool nearCap = false;
    // True when the honest plugin's own state is whole: a stop never leaves its update half done.
    const char* honestWhole = "true";
    // Work the game's script condition (run every frame) does first.
    const char* conditionWork = "";
};

std::vector<LeakRow> leakRows() {
    return {
        {"512 KB a frame", leakerKeeping(keptBuffer("this.keep", "512 << 10")), honestSpending(""), true},
        {"8 MB a frame", leakerKeeping(keptBuffer("this.keep", "8 << 20")), honestSpending(""), true},
        // (the honest plugin spends most of the frame, so that it is what runs when the memory is looked at)
        {"8 MB a frame beside a plugin that spends the frame", leakerKeeping(keptBuffer("this.keep", "8 << 20")),
         honestSpending("work(40); for (var s = 0, k = 0; k < 3e5; ++k) s += k;"), true},
        // (allocated by a function the leaker's file evaluated, which is the leaker's, called by the honest plugin)
        {"8 MB a frame by evaluated code another plugin calls",
         leakerKeeping("var keep = this.keep; globalThis.keeper = eval('(function () { var b = new ArrayBuffer(8 << 20);"
                       " new Uint8Array(b).fill(1); keep.push(b); })');"),
         honestSpending("if (globalThis.armed && globalThis.keeper) keeper();"), true},
        // (the bus, plugin 3, calls what its subscribers gave it; the subscriber's callback keeps 8 MB a frame)
        {"a subscriber's callback an event bus calls",
         "({ keep: [], update: function () { var self = this; if (this.on || !globalThis.Bus) return; this.on = true;"
         " Bus.subscribers.push(function () { if (!globalThis.armed) return; " + keptBuffer("self.keep", "8 << 20") +
             " }); } })",
         "(globalThis.Bus = " +
             honestSpending("for (var k = 0; k < this.subscribers.length; ++k) this.subscribers[k]();")
                 .replace(1, 1, "{ subscribers: [],") + ")",
         true},
        // (the pool, plugin 3, allocates a buffer for whoever asks; the leaker keeps one of 8 MB a frame)
        {"a leaker keeping what a pool library's helper allocates",
         "({ keep: [], update: function () { if (globalThis.armed) this.keep.push(Pool.make(8 << 20)); } })",
         "(globalThis.Pool = " +
             honestSpending("").replace(1, 1, "{ make: function (n) { var b = new ArrayBuffer(n);"
                                              " new Uint8Array(b).fill(3); return b; },") + ")",
         true},
        // (28 MB at once in its first frame, under half the allowance, then 512 KB a frame)
        {"a leak begun before half the allowance",
         leakerKeeping("if (!this.began) { this.began = true; " + keptBuffer("this.keep", "28 << 20") + " } " +
                       keptBuffer("this.keep", "512 << 10")),
         honestSpending(""), true},
        // (the honest plugin loads 24 MB it keeps, once, when the leaker has kept 52 MB, past half the allowance: it
        // never takes more, and the leaker goes on at 512 KB a frame)
        {"a plugin holding 24 MB honestly beside a leaker",
         leakerKeeping(keptBuffer("this.keep", "512 << 10") + " leaked = this.keep.length;"),
         honestSpending("if (globalThis.leaked >= 104 && !this.cache) { this.cache = [];"
                        " for (var k = 0; k < 3; ++k) { " + keptBuffer("this.cache", "8 << 20") + " } }"),
         true, false, "[0, 3].indexOf(((Rimo.plugins.getById(3) || {}).cache || []).length) >= 0"},
        // (buffers of 64 MB a frame that are never written, as a pool made ahead of its use: address space the
        // process takes, not memory the system has given it yet)
        {"64 MB a frame never written", leakerKeeping("this.keep.push(new ArrayBuffer(64 << 20));"), honestSpending(""),
         true},
        // (4 MB of strings a frame, which have no allocation stack)
        {"strings", leakerKeeping(keptStrings("this.keep", 4)), honestSpending(""), true},
        // (held by the global, which is no one plugin's: nobody is named)
        {"strings the global holds", leakerKeeping(keptStrings("hoard", 4)), honestSpending(""), false},
        // (the same, 8 MB a frame, and a bound that a stop moves up meets the cap; the game's condition spends long
        // enough that the memory is looked at in its calls too, with the scripts held past the cap once the leak is
        // refused: it is never stopped for them)
        {"strings the global holds up to what the machine can hold", leakerKeeping(keptStrings("hoard", 8)),
         honestSpending(""), false, true, "true", "work(60) || "},
    };
}

// The sample game's script condition, run every frame.
constexpr const char* kCondition = "Rimo.variables.get(Rimo.variables.getIdByName('Coins')).getValue() >= 1";

class ScriptMemoryTest : public ScriptPlayFixture {
protected:
    // Plays the rows; true when each held.
    bool playLeakRows();
    // Under the address-space limit, a leak begun after a refused one left the scripts past the cap; ends the process.
    void playLeakAfterTheCap();
    // Plays them under the address-space limit and ends the process, with 0 when each held.
    void playLimited() {
        if (kAddressLimited) {
            const rlimit space{8ull << 30, 8ull << 30};
            setrlimit(RLIMIT_AS, &space);
        }
        const bool held = playLeakRows();
        std::fflush(nullptr);
        _exit(held ? 0 : 1);
    }
    std::string takenOutLine(int id) {
        return "plugin " + std::to_string(id) + " (" + gameFile("plugins/p" + std::to_string(id) + ".js") +
               ") is taken out";
    }
    // What the machine can hold, as the bound's cap counts it: half its memory, an eighth of the address space.
    static long long machineCap() {
        long long cap = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / 2;
        rlimit space{};
        if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
            cap = std::min(cap, static_cast<long long>(space.rlim_cur / 8));
        return cap;
    }
};

void ScriptMemoryTest::playLeakAfterTheCap() {
    const rlimit space{8ull << 30, 8ull << 30};
    setrlimit(RLIMIT_AS, &space);
    editProject([](rimo::data::JsonDocument& document) {
        const std::string script = "(globalThis.hoarding && hoardStrings()) || " + std::string(kCondition);
        document["objectList"][10]["actionLinkList"][0]["linkConditionList"][0]["script"]["script"].SetString(
            script.c_str(), static_cast<rapidjson::SizeType>(script.size()), document.GetAllocator());
    });
    startWithPlugins({leakerKeeping(keptBuffer("this.keep", "8 << 20")), "({ update: function () { ++frame; } })"});
    eval("globalThis.hoard = []; globalThis.hoardStrings = function () { " + keptStrings("hoard", 8) +
         " return false; };");
    core->garbageCollect();
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    watchdog.setMemoryAllowance(machineCap() - rimo::ScriptWatchdog::scriptBytes() - (24ll << 20));
    eval("hoarding = true;");
    const auto conditionRefused = [] {
        for (const std::string& line : consoleLines())
            if (line.find("the script condition") != std::string::npos &&
                line.find("so it does not run again until the next start") != std::string::npos)
                return true;
        return false;
    };
    for (int frames = 0; frames < 400 && !conditionRefused(); ++frames)
        play.step(1);
    EXPECT_TRUE(conditionRefused()) << ::testing::PrintToString(consoleLines());
    EXPECT_FALSE(consoleHas("(the game plays on without its plugins)")) << ::testing::PrintToString(consoleLines());
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    eval("armed = true; frame = 0;");
    int frames = 0, after = -1;
    for (; frames < 300 && after < 10; ++frames) {
        play.step(1);
        if (after >= 0 || consoleHas("ran out of memory")) ++after;
    }
    const auto lines = ::testing::PrintToString(consoleLines());
    std::fprintf(stderr, "[ cap ] %d frames, the other plugin's %d\n%s\n", frames, eval("frame").asInt(), lines.c_str());
    EXPECT_EQ(consoleCount("ran out of memory"), 1) << lines;
    EXPECT_TRUE(consoleHas(takenOutLine(2))) << lines;
    EXPECT_GE(eval("frame").asInt(), frames - 1) << lines;
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
}

bool ScriptMemoryTest::playLeakRows() {
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    constexpr long long kAllowance = 64ll << 20;
    for (const LeakRow& row : leakRows()) {
        if (row.nearCap && !kAddressLimited) continue;
        SCOPED_TRACE(row.name);
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int partsBefore = result->total_part_count();
        editProject([&row](rimo::data::JsonDocument& document) {
            auto& link = document["objectList"][10]["actionLinkList"][0];
            const std::string script = row.conditionWork + std::string(kCondition);
            link["linkConditionList"][0]["script"]["script"].SetString(
                script.c_str(), static_cast<rapidjson::SizeType>(script.size()), document.GetAllocator());
        });
        startWithPlugins({row.leaker, row.honest});
        eval("var leaked = 0; globalThis.hoard = [];");
        core->garbageCollect();
        const long long allowance =
            row.nearCap ? machineCap() - rimo::ScriptWatchdog::scriptBytes() - (24ll << 20) : kAllowance;
        watchdog.setMemoryAllowance(allowance);
        const long long bound = watchdog.getMemoryBound();
        EXPECT_GT(bound, 0);
        const long long cap = std::max(bound, machineCap());
        eval("armed = true;");
        const int counted = eval("Rimo.plugins.getById(1).n").asInt();
        // until the leaker is named, or the second memory stop, and 30 frames more
        int frames = 0;
        int after = -1;
        long long peak = 0, spacePeak = 0;
        std::vector<char> notTheScripts;
        long long highestBound = bound;
        for (; frames < 1000 && after < 30; ++frames) {
            play.step(1);
            peak = std::max(peak, rimo::ScriptWatchdog::scriptBytes());
            spacePeak = std::max(spacePeak, rimo::ScriptWatchdog::residentBytes(false));
            highestBound = std::max(highestBound, watchdog.getMemoryBound());
            if (after >= 0) {
                ++after;
            } else if (consoleHas("is taken out") || consoleCount("ran out of memory") >= 2) {
                after = 0;
                // (memory the scripts don't hold, which no call is stopped for)
                notTheScripts.assign(64 << 20, 1);
            }
        }
        // (what a row's plugins left on the global goes: the next row's have the same files)
        eval("armed = false; globalThis.keeper = undefined; globalThis.Bus = undefined; globalThis.Pool = undefined;"
             " globalThis.hoard = undefined;");
        const int cached = eval("(((Rimo.plugins.getById(3) || {}).cache) || []).length").asInt();
        std::fprintf(stderr, "[ row ] %s: %d frames, the honest plugin's %d (holding %d buffers), peak %lld MB past a"
                             " bound of %lld MB, the bound at most %lld MB (cap %lld MB), the address space at most"
                             " %lld MB\n",
                     row.name, frames, eval("frame").asInt(), cached, (peak - bound) >> 20, bound >> 20,
                     highestBound >> 20, cap >> 20, spacePeak >> 20);
        for (const std::string& line : consoleLines())
            if (line.find("The script in") != std::string::npos) std::fprintf(stderr, "  %s\n", line.c_str());
        const auto lines = ::testing::PrintToString(consoleLines());
        // the honest plugin is never named, nor its update cut short; the game's condition is never stopped
        EXPECT_FALSE(consoleHas("plugin 3 (")) << lines;
        EXPECT_FALSE(consoleHas("the script condition")) << lines;
        EXPECT_TRUE(eval(row.honestWhole).asBool()) << row.honestWhole;
        EXPECT_EQ(consoleHas(takenOutLine(2)), row.leakerNamed) << lines;
        EXPECT_EQ(consoleCount("ran out of memory"), row.leakerNamed ? 1 : 2) << lines;
        if (row.leakerNamed) {
            // the game and its other plugins go on every frame but the stop's
            EXPECT_GE(eval("Rimo.plugins.getById(1).n").asInt() - counted, frames - 2) << lines;
            EXPECT_GE(eval("frame").asInt(), frames - 2) << lines;
        } else {
            EXPECT_TRUE(consoleHas("no plugin holds")) << lines;
            EXPECT_TRUE(consoleHas("(the game plays on without its plugins)")) << lines;
        }
        EXPECT_EQ(after, 30) << frames << " frames";
        // past the bound by less than an allowance before the stop that names the leaker or refuses the entry
        EXPECT_LT(peak, highestBound + allowance) << (peak >> 20) << " MB";
        EXPECT_LE(highestBound, cap);
        if (row.nearCap) {
            EXPECT_GT(highestBound, bound);
        }
        // scripts run again
        EXPECT_EQ(eval("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n").asInt(), 499500);
        // (the child's failures are not shown: they go to its error output, which is; each on one line, so that the
        // last lines of a failed run say what failed)
        for (int i = partsBefore; i < result->total_part_count(); ++i) {
            std::string summary = result->GetTestPartResult(i).summary();
            std::replace(summary.begin(), summary.end(), '\n', ' ');
            std::fprintf(stderr, "  failed at line %d: %s\n", result->GetTestPartResult(i).line_number(),
                         summary.c_str());
        }
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    return !::testing::Test::HasFailure();
}

// Each row beside an honest plugin that allocates and frees a lot each frame, with an allowance of 64 MB (or, for the
// strings the global holds up to the cap, one that brings the bound near the cap of 1 GB that the address-space
// limit makes).
TEST_F(ScriptMemoryTest, ALeakIsNamedByWhoHoldsWhatItAllocatedAndNeverCrashesThePlayer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playLimited(), ::testing::ExitedWithCode(0), "\\[ row \\] strings the global holds");
}

// At the cap: the game's script condition hoards 8 MB a frame in the global (nobody's) until it is refused at its
// second memory stop, what it kept staying held; then a plugin begins to keep 8 MB a frame of its own. That plugin is
// named at its first stop, as it would be below the cap, and the other plugins play on.
TEST_F(ScriptMemoryTest, ALeakBegunAfterARefusedLeakAtTheCapIsNamed) {
    if (!kAddressLimited) GTEST_SKIP() << "the cap is half the machine's memory without the address-space limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playLeakAfterTheCap(), ::testing::ExitedWithCode(0), "\\[ cap \\]");
}

// A plugin that makes a WebAssembly memory every frame (the engine reserves gigabytes of address space for each, and
// writes none of it) beside one that spends the frame: each jump of the address space costs a look at the scripts'
// memory, never a stop, and every plugin runs every frame.
TEST_F(ScriptMemoryTest, AddressSpaceReservedForWebAssemblyIsNoLeak) {
    startWithPlugins({"({ memories: [], update: function () { if (globalThis.armed && this.memories.length < 8)"
                      " this.memories.push(new WebAssembly.Memory({ initial: 1 })); } })",
                      honestSpending("work(20);")});
    rimo::ScriptWatchdog::getInstance().setMemoryAllowance(64ll << 20);
    const long long spaceBefore = rimo::ScriptWatchdog::residentBytes(false);
    eval("armed = true; frame = 0;");
    play.step(30);
    const auto lines = ::testing::PrintToString(consoleLines());
    EXPECT_EQ(consoleCount("and was stopped"), 0) << lines;
    EXPECT_EQ(eval("frame").asInt(), 30) << lines;
    EXPECT_EQ(eval("Rimo.plugins.getById(2).memories.length").asInt(), 8) << lines;
    // (the memories did take address space, and more than the allowance)
    EXPECT_GT(rimo::ScriptWatchdog::residentBytes(false) - spaceBefore, 64ll << 20);
    eval("armed = false; Rimo.plugins.getById(2).memories = [];");
}

} // namespace script_memory_test
