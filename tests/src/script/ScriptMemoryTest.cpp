// Leaks past the scripts' memory bound, played under an address-space limit of 8 GB: the plugin is named by where
// its memory was allocated, whatever runs when the memory is looked at; a leak nobody can be named for has its entry
// refused at the second stop; the player never crashes and the game goes on.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "src/script/ScriptPlayFixture.h"

namespace script_memory_test {

class ScriptMemoryTest : public ScriptPlayFixture {
protected:
    // Plays the rows; true when each held.
    bool playLeakRows();
    // Plays them under the address-space limit and ends the process, with 0 when each held.
    void playLimited() {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit space{8ull << 30, 8ull << 30};
        setrlimit(RLIMIT_AS, &space);
#endif
        const bool held = playLeakRows();
        std::fflush(nullptr);
        _exit(held ? 0 : 1);
    }
};

// A leaker's update, armed: `@KEEP@` run each frame, what it makes kept.
std::string leakerKeeping(const std::string& keep) {
    return "({ keep: [], update: function () { if (!globalThis.armed) return; " + keep + " } })";
}
// A buffer of the size, written so that its pages are real.
std::string bufferOf(const std::string& size) {
    return "var b = new ArrayBuffer(" + size + "); new Uint8Array(b).fill(1); this.keep.push(b);";
}
// An honest plugin that allocates and frees a lot each frame (a 4 MB buffer and 4,000 small things), counting its
// frames in `frame`; `@SPEND@` first.
std::string honestSpending(const std::string& spend) {
    return "({ update: function () { " + spend + " var a = []; for (var i = 0; i < 2000; ++i) a.push({ i: i, s: 'v' + i });"
           " var b = new ArrayBuffer(4 << 20); new Uint8Array(b).fill(2); this.last = a.length + b.byteLength; ++frame; } })";
}

bool ScriptMemoryTest::playLeakRows() {
    const struct {
        const char* name;
        std::string leaker; // plugin 2
        std::string honest; // plugin 3
        bool named;         // the leaker is named (else nobody is, and the plugins' update is refused at the second)
    } rows[] = {
        {"512 KB a frame", leakerKeeping(bufferOf("512 << 10")), honestSpending(""), true},
        {"8 MB a frame", leakerKeeping(bufferOf("8 << 20")), honestSpending(""), true},
        // (the honest plugin spends most of the frame, so that it is what runs when the memory is looked at)
        {"8 MB a frame beside a plugin that spends the frame", leakerKeeping(bufferOf("8 << 20")),
         honestSpending("work(40); for (var s = 0, k = 0; k < 3e5; ++k) s += k;"), true},
        // (allocated by a function the leaker's file evaluated, which is the leaker's, called by the honest plugin)
        {"8 MB a frame by evaluated code another plugin calls",
         leakerKeeping("var keep = this.keep; globalThis.keeper = eval('(function () { var b = new ArrayBuffer(8 << 20);"
                       " new Uint8Array(b).fill(1); keep.push(b); })');"),
         honestSpending("if (globalThis.armed && globalThis.keeper) keeper();"), true},
        // (4 MB of strings a frame: no allocation stack to name anyone by)
        {"strings", leakerKeeping("for (var k = 0; k < 4; ++k) this.keep.push(('x'.repeat(1 << 20) + k +"
                                  " this.keep.length).toUpperCase());"),
         honestSpending(""), false},
    };
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins({row.leaker, row.honest});
        core->garbageCollect();
        watchdog.setMemoryAllowance(64ll << 20);
        const long long bound = watchdog.getMemoryBound();
        EXPECT_GT(bound, 0);
        eval("armed = true;");
        // until the second memory stop, or the first for a leaker named, and 30 frames more
        int frames = 0;
        int after = -1;
        long long peak = 0;
        for (; frames < 600 && after < 30; ++frames) {
            play.step(1);
            peak = std::max(peak, rimo::ScriptWatchdog::scriptBytes());
            if (after >= 0) ++after;
            else if (consoleCount("ran out of memory") >= (row.named ? 1 : 2)) after = 0;
        }
        // (what a row's leaker left on the global goes: the next row's leaker has the same file)
        eval("armed = false; globalThis.keeper = undefined;");
        // (the child's failures are not shown: what it saw goes to its error output, which is)
        std::fprintf(stderr, "[ row ] %s: %d frames, the honest plugin's %d, peak %lld MB past a bound of %lld MB\n",
                     row.name, frames, eval("frame").asInt(), (peak - bound) >> 20, bound >> 20);
        for (const std::string& line : consoleLines())
            if (line.find("The script in") != std::string::npos) std::fprintf(stderr, "  %s\n", line.c_str());
        const std::string leaker = "plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out";
        EXPECT_EQ(consoleHas(leaker), row.named) << ::testing::PrintToString(consoleLines());
        EXPECT_FALSE(consoleHas("plugin 3 (")) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(consoleCount("ran out of memory"), row.named ? 1 : 2) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(after, 30) << frames << " frames";
        if (row.named) {
            // the game and its other plugins go on every frame but the stop's
            EXPECT_GE(eval("frame").asInt(), frames - 2);
        } else {
            EXPECT_TRUE(consoleHas("no plugin's code allocated most of what is held")) << ::testing::PrintToString(consoleLines());
            EXPECT_TRUE(consoleHas("(the game plays on without its plugins)")) << ::testing::PrintToString(consoleLines());
        }
        EXPECT_EQ(eval("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n").asInt(), 499500);
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    return !::testing::Test::HasFailure();
}

// Leaks of 512 KB and 8 MB a frame, and of strings, each beside an honest plugin that allocates and frees a lot each
// frame, with an allowance of 64 MB (so that the rows are quick): in a child process whose address space is limited
// to 8 GB (the address-checking build needs far more, and runs them unlimited).
TEST_F(ScriptMemoryTest, ALeakIsNamedByWhereItsMemoryWasAllocatedAndNeverCrashesThePlayer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playLimited(), ::testing::ExitedWithCode(0), "\\[ row \\] strings");
}

} // namespace script_memory_test
