// The real program, ended by SIGTERM while the game's scripts loop for ever over a function that a plugin
// taken out earlier left on the global (its code returns at once): the loop, in another plugin's update, in
// an entry of the plugin manager's list or behind a condition of the game's, does not keep the player from
// ending. It is stopped with its line in the action log, and the player ends with exit status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/JsonReader.h"
#include "src/app/TempFolder.h"
#include "src/script/ScriptConditionLink.h"
#include "support/PlayerProgram.h"

namespace stop_signal_script_loop_program_test {

using rimo::test::kPatience;
using rimo::test::waitFor;

std::string pluginRecord(int id, const std::string& file) {
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"p" + std::to_string(id) +
           "\", \"folder\": false, \"filename\": \"" + file +
           "\", \"enabled\": true, \"internalJson\": {}, \"paramValueJson\": {}}";
}

// The sample's project file with these plugin records, and, given a condition, a link of the title text's
// (object 12, on the title screen from the start) from its one action to a copy of it, asked every frame,
// under that script condition.
std::string projectWith(const std::string& sample, const std::string& plugins, const std::string& condition) {
    rimo::data::JsonDocument project;
    EXPECT_TRUE(rimo::data::JsonReader::parse(sample, project, nullptr));
    rimo::data::JsonDocument list;
    EXPECT_TRUE(rimo::data::JsonReader::parse(plugins, list, nullptr));
    project["pluginList"].CopyFrom(list, project.GetAllocator());
    if (!condition.empty()) {
        for (auto& object : project["objectList"].GetArray()) {
            if (object["id"].GetInt() != 12) continue;
            rimo::data::JsonValue second(object["actionList"][0], project.GetAllocator());
            second["id"].SetInt(2);
            object["actionList"].PushBack(second, project.GetAllocator());
            rimo::data::JsonDocument link;
            EXPECT_TRUE(
                rimo::data::JsonReader::parse(scriptConditionLinkJson(1, 1, 2, condition), link, nullptr));
            object["actionLinkList"].PushBack(rimo::data::JsonValue(link, project.GetAllocator()),
                                              project.GetAllocator());
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    project.Accept(writer);
    return buffer.GetString();
}

// Plugin record 2 leaves a function on the global and hangs in its 60th update, once the game's frames run (the
// first, which compile the drawing's programs, may outlast the player's grace on a busy machine): the guard takes
// it out. From then on the row's loop calls that function for ever; the signal comes once the action log says
// plugin 2 was taken out and the loop has begun. The loop's own limits would end it only 4 or 5 s of processor
// time after it began, past the player's 3 s grace: the signal itself ends it, and the frame, so that the player
// ends as when its window is closed. (The waits only guard against the hang this is about.)
TEST(StopSignalScriptLoopProgramGLTest, ALoopCallingATakenOutPluginsFunctionDoesNotKeepThePlayerFromEnding) {
    // (the loop says when it begins)
    const std::string loop = "if (globalThis.deadFunction) { Rimo.log('looping'); for (;;) deadFunction(); }";
    const struct {
        const char* name;
        std::string plugin3;   // record 3's plugin
        std::string manager;   // added to the plugin manager (plugins/init.js), the game's own code
        std::string condition; // the game's condition, asked every frame on the title screen, or empty
    } rows[] = {
        {"a: in another plugin's update", "({ update: function () { " + loop + " } })", "", ""},
        {"b: in an entry pushed into the manager's list", "({})",
         "Rimo.plugins.list.push({ id: 99, update: function () { " + loop + " } });\n", ""},
        {"c: behind the game's condition", "({})", "",
         "globalThis.deadFunction !== undefined && (function () { Rimo.log('looping'); for (;;) "
         "deadFunction(); })()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir{"stop-signal-script-loop"};
        rimo::test::PlayerProgram program(dir.path(), "800x600");
        std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                              std::filesystem::copy_options::recursive);
        TempFolder::write(dir / "game/plugins/p2.js",
                          "(function () { var frames = 0; return { update: function () { if (++frames < 60) return;"
                          " globalThis.deadFunction = function () { return 1; }; for (;;) {} } }; })()\n");
        TempFolder::write(dir / "game/plugins/p3.js", row.plugin3 + "\n");
        if (!row.manager.empty()) {
            TempFolder::write(dir / "game/plugins/init.js",
                              TempFolder::read(dir / "game/plugins/init.js") + "\n" + row.manager);
        }
        TempFolder::write(
            dir / "game/data/project.json",
            projectWith(TempFolder::read(dir / "game/data/project.json"),
                        "[" + pluginRecord(2, "plugins/p2.js") + "," + pluginRecord(3, "plugins/p3.js") + "]",
                        row.condition));
        std::string why;
        ASSERT_TRUE(program.startServer(&why)) << why;
        program.start("game/data/project.json");
        const std::string takenOut = "plugin 2 (game/plugins/p2.js) is taken out";
        // (the loop's first line after plugin 2 was taken out: it runs)
        const auto looping = [&program, &takenOut] {
            const std::string log = program.read("action_log.txt");
            const size_t taken = log.find(takenOut);
            return taken == std::string::npos ? std::string::npos : log.find("] looping\n", taken);
        };
        ASSERT_TRUE(waitFor(kPatience, [&] { return looping() != std::string::npos || !program.running(); }))
            << program.read("err.txt") << program.read("action_log.txt");
        ASSERT_TRUE(program.running()) << program.read("err.txt") << program.read("action_log.txt");
        program.signal("TERM");
        const bool ended = waitFor(kPatience, [&] { return !program.exitStatus().empty(); });
        if (!ended) program.signal("KILL");
        program.endServer();
        ASSERT_TRUE(ended) << "the player did not end\n" << program.read("err.txt");

        EXPECT_EQ(program.exitStatus(), "0\n") << program.read("err.txt");
        const std::string log = program.read("action_log.txt");
        const size_t from = looping();
        ASSERT_NE(from, std::string::npos) << log;
        // the loop stopped, with its line, and the player ended as when its window is closed
        const size_t stopped = log.find("and was stopped", from);
        EXPECT_NE(stopped, std::string::npos) << log.substr(from);
        EXPECT_NE(log.find("] Signal 15 (SIGTERM): the player ends as when its window is closed.\n", from),
                  std::string::npos)
            << log.substr(from);
    }
}

} // namespace stop_signal_script_loop_program_test
