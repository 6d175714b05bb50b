/*
 * Writes lines through the log and compares the files left on disk. Some tests build their own
 * ActionLog, give it folders, write, and read the file back. Others go through GameManager's
 * static calls, which use two process-wide logs and a shared log number, so their fixture
 * redirects the logs before each test and resets them after it. Several ActionLog objects in one
 * test stand for successive or simultaneous runs of the player.
 */
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "TempFolder.h"

using rimo::ActionLog;

namespace {

// Includes the stamp's closing space, so a test appends the expected message directly. What is
// appended becomes part of the pattern, so its special characters need escaping.
const std::string TimePrefix = R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] )";

TEST(ActionLog, TimePrefixHasTwoDigitFields) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    const Case cases[] = {
        {2018, 12, 21, 9, 5, 7, "[2018/12/21 09:05:07] "},
        {2000, 1, 1, 0, 0, 0, "[2000/01/01 00:00:00] "},
        {1999, 10, 31, 23, 59, 59, "[1999/10/31 23:59:59] "},
    };
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0: 2018/12/21 is stored as 118, 11, 21,
        // and the formatter has to add both offsets back.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ActionLog::timePrefix(t), c.expected);
    }
    // The current time can't be compared with fixed text, so only its shape is checked.
    // regex_match takes in the whole string, so nothing may follow the closing space.
    EXPECT_TRUE(std::regex_match(ActionLog::timePrefixNow(), std::regex(TimePrefix)));
}

// The process-wide logs, redirected to the test's folder.
class GameManagerLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the preferred and the fallback folder are the test's own, so a failed first choice
        // can't send lines elsewhere.
        ActionLog::actionLog().setFolders(dir.path(), dir.path());
        ActionLog::debugLog().setFolders(dir.path(), dir.path());
    }
    void TearDown() override {
        // The number is shared by the whole process; left at 2, it would send a later test's lines
        // to the numbered file.
        GameManager::setLogNumber(0);
        // The logs outlive the fixture, so they have to let go of its folder before `dir` is
        // destroyed.
        ActionLog::actionLog().setFolders("", "");
        ActionLog::debugLog().setFolders("", "");
    }
    std::string read(const std::string& name) {
        return TempFolder::read(dir / name);
    }
    TempFolder dir{"log"};
};

TEST_F(GameManagerLogTest, LinesCarryTheirPrefixAndTextWhole) {
    // Long enough that formatting into a buffer of a few kilobytes would cut it, which the
    // comparison with lines[3] would show.
    const std::string longText(100000, 'L');
    // The first argument decides the stamp: lines logged with true match TimePrefix, those logged
    // with false are the bare text.
    GameManager::actionLog(true, "projectFilePath:");
    GameManager::actionLog(false, "%s", "/games/a/data/project.json");
    GameManager::actionLog(false, "[%s->%s]:%s", "Player", "Jump", "一時停止");
    GameManager::actionLog(false, "%s", longText.c_str());
    GameManager::actionLog(true, "# Language:%d", 1);

    std::vector<std::string> lines;
    std::istringstream log(read("action_log.txt"));
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    // Five calls have to give five lines. It is an ASSERT because the indexes below would
    // otherwise run past the end.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(TimePrefix + "projectFilePath:"))) << lines[0];
    EXPECT_EQ(lines[1], "/games/a/data/project.json");
    EXPECT_EQ(lines[2], "[Player->Jump]:一時停止");
    EXPECT_EQ(lines[3], longText);
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(TimePrefix + "# Language:1"))) << lines[4];

    GameManager::debugLog("value %d", 42);
    const std::string debug = read("rimo_debug.txt");
    EXPECT_TRUE(std::regex_match(debug, std::regex(TimePrefix + "value 42\n"))) << debug;
}

// A message is one line whatever its text holds: a name with a line break in it (a game folder's, say) can't
// make a line of its own that looks like one the player wrote.
TEST_F(GameManagerLogTest, AMessageIsOneLineWhateverItHolds) {
    // Control characters come out as visible escapes: a line break as \n, a vertical tab as \x0b,
    // an escape as \x1b. A tab stays as it is, and line breaks at the very end are dropped, not
    // escaped.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"/games/a\n[2026/01/01 00:00:00] Plugin 1 stopped/data/project.json",
         "/games/a\\n[2026/01/01 00:00:00] Plugin 1 stopped/data/project.json"},
        {"carriage\rreturn, vertical\vtab\x1b[2J and a\ttab", "carriage\\rreturn, vertical\\x0btab\\x1b[2J and a\ttab"},
        {"ends in line breaks\n\n", "ends in line breaks"},
    };
    for (const auto& c : cases) {
        // The text arrives as an argument, so the escaping has to work on the formatted message
        // and not just on the format string.
        GameManager::actionLog(false, "%s", c.text);
        GameManager::debugLog("%s", c.text);
    }
    std::vector<std::string> lines;
    std::istringstream log(read("action_log.txt"));
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    std::vector<std::string> debugLines;
    std::istringstream debug(read("rimo_debug.txt"));
    for (std::string line; std::getline(debug, line);) {
        // Cuts at the first "] ", which ends the stamp. The first case has another "] " in its
        // message, but that one comes later and so is kept.
        const size_t prefix = line.find("] ");
        debugLines.push_back(prefix == std::string::npos ? line : line.substr(prefix + 2));
    }
    ASSERT_EQ(lines.size(), std::size(cases));
    ASSERT_EQ(debugLines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], cases[i].line);
        EXPECT_EQ(debugLines[i], cases[i].line);
    }
}

TEST_F(GameManagerLogTest, LogNumberSwitchesToItsOwnFile) {
    // Unlike the plain log at the start of a run, a numbered file keeps what it already holds:
    // "older line" has to survive the switch.
    TempFolder::write(dir / "action_log2.txt", "older line\n");
    GameManager::actionLog(false, "first");
    GameManager::setLogNumber(2);
    GameManager::actionLog(false, "second");
    GameManager::actionLog(false, "third");
    EXPECT_EQ(read("action_log.txt"), "first\n");
    EXPECT_EQ(read("action_log2.txt"), "older line\nsecond\nthird\n");
    GameManager::setLogNumber(0);
    // Going back to 0 continues the file begun earlier in this process; replacing it would lose
    // "first".
    GameManager::actionLog(false, "back");
    EXPECT_EQ(read("action_log.txt"), "first\nback\n");
}

TEST(ActionLogRun, FirstLineOfARunReplacesTheFile) {
    TempFolder dir("run");
    TempFolder::write(dir / "action_log.txt", "a line of an earlier run\n");
    for (int run = 1; run <= 2; ++run) {
        ActionLog log("action_log.txt", "action_log%d.txt"); // a new process
        log.setFolders(dir.path(), dir.path());
        // write() takes the text with its own line break, whereas GameManager::actionLog supplies
        // one.
        log.write("run " + std::to_string(run) + "\n");
        log.write("more\n");
        EXPECT_EQ(TempFolder::read(dir / "action_log.txt"), "run " + std::to_string(run) + "\nmore\n");
    }
}

TEST(ActionLogRunDeathTest, EachLineReachesTheFileWhenWritten) {
    // A process that crashes right after logging keeps every line it logged, the last one too.
    TempFolder dir("crash");
    // The block runs in a child process, so the abort ends only the child and the parent can read
    // the file. abort() runs no destructors, so the lines must have left the process by the time
    // write() returns.
    EXPECT_DEATH(
        {
            ActionLog log("action_log.txt", "");
            log.setFolders(dir.path(), dir.path());
            log.write("header\n");
            log.write("the line that explains the crash\n");
            std::abort();
        },
        "");
    EXPECT_EQ(TempFolder::read(dir / "action_log.txt"), "header\nthe line that explains the crash\n");
}

TEST(ActionLogRun, FallsBackWhenTheProgramFolderCantBeWritten) {
    TempFolder dir("fallback");
    // A plain file stands where a folder is expected, so opening a log below it fails whatever the
    // user's permissions are.
    TempFolder::write(dir / "not-a-folder", "x");
    ActionLog log("action_log.txt", "");
    log.setFolders(dir / "not-a-folder/", dir / "save/");
    log.write("kept\n");
    log.close();
    EXPECT_EQ(log.currentPath(), dir / "save/action_log.txt");
    EXPECT_EQ(TempFolder::read(dir / "save/action_log.txt"), "kept\n");

    // Neither folder can be written: lines are dropped, and new folders bring the log back.
    ActionLog nowhere("action_log.txt", "");
    nowhere.setFolders(dir / "not-a-folder/", dir / "not-a-folder/save/");
    nowhere.write("lost\n");
    // An empty path tells that no file is in use.
    EXPECT_EQ(nowhere.currentPath(), "");
    // Setting folders makes the log try again. "lost" was not held back for later, so the file has
    // only "found".
    nowhere.setFolders(dir.path(), dir.path());
    nowhere.write("found\n");
    nowhere.close();
    EXPECT_EQ(TempFolder::read(dir / "action_log.txt"), "found\n");
}

TEST(ActionLogRun, AFullFileIsKeptAsDotOneAndANewOneBegins) {
    TempFolder dir("bounded");
    TempFolder::write(dir / "action_log.txt.1", "from an earlier run\n");
    ActionLog log("action_log.txt", "");
    log.setFolders(dir.path(), dir.path());
    // Ten lines of 30 bytes fill the first file to exactly 300. The second has the note and six
    // lines, 91 + 180 = 271, and a seventh would make 301.
    log.setMaxBytes(300);
    std::string written;
    for (int i = 0; i < 20; ++i) {
        // Numbering from 100 keeps each number three digits wide, so line i starts at byte 30 * i
        // of `written`.
        const std::string text = "line " + std::to_string(100 + i) + std::string(21, '.') + "\n"; // 30 bytes
        log.write(text);
        written += text;
    }
    const std::string current = TempFolder::read(dir / "action_log.txt");
    const std::string kept = TempFolder::read(dir / "action_log.txt.1");
    EXPECT_LE(current.size(), 300u);
    EXPECT_LE(kept.size(), 300u);
    // Each new file begins with the line (91 bytes) that says where the lines before went: the first file
    // took lines 0 to 9, the second 10 to 15 and replaced the first as ".1", the third has 16 to 19.
    const std::regex note(TimePrefix + R"(The log reached 300 bytes; the lines before are in action_log\.txt\.1\.\n)");
    std::smatch found;
    // match_continuous ties the note to the start of the file, so the suffix is all that follows
    // it. `found` points into the searched string, so the suffix is copied out before the next
    // search reuses it.
    ASSERT_TRUE(std::regex_search(current, found, note, std::regex_constants::match_continuous)) << current;
    const std::string currentLines = found.suffix();
    ASSERT_TRUE(std::regex_search(kept, found, note, std::regex_constants::match_continuous)) << kept;
    const std::string keptLines = found.suffix();
    EXPECT_EQ(keptLines, written.substr(10 * 30, 6 * 30));
    EXPECT_EQ(currentLines, written.substr(16 * 30));
}

TEST(ActionLogRun, AFullFileThatCanNotBeKeptSaysSoAndTheLogGoesOn) {
    // A folder stands where the kept file would go: the rename fails, the folder is left alone, and the new
    // file says that the lines before are gone.
    TempFolder dir("unkept");
    TempFolder::write(dir / "action_log.txt.1/inside", "not the log's\n");
    ActionLog log("action_log.txt", "");
    log.setFolders(dir.path(), dir.path());
    log.setMaxBytes(100);
    for (int i = 0; i < 4; ++i) log.write("line " + std::to_string(i) + std::string(22, '.') + "\n"); // 30 bytes
    EXPECT_EQ(TempFolder::read(dir / "action_log.txt.1/inside"), "not the log's\n");
    const std::regex note(TimePrefix + R"(The log reached 100 bytes and could not be kept as action_log\.txt\.1; )"
                                       R"(the lines before are gone\.\nline 3\.{22}\n)");
    const std::string current = TempFolder::read(dir / "action_log.txt");
    EXPECT_TRUE(std::regex_match(current, note)) << current;
}

} // namespace

TEST(ActionLogRun, ASecondPlayerInTheSameFolderWritesItsOwnFile) {
    TempFolder dir("shared");
    ActionLog first("action_log.txt", ""); // two processes started from one folder
    ActionLog second("action_log.txt", "");
    first.setFolders(dir.path(), dir.path());
    second.setFolders(dir.path(), dir.path());
    // `first` goes first at each step, so it holds the plain name, and `second`, finding it in
    // use, moves to "-2". The writes alternate to show that each log stays with its file.
    first.write("first 1\n");
    second.write("second 1\n");
    first.write("first 2\n");
    second.write("second 2\n");
    EXPECT_EQ(TempFolder::read(dir / "action_log.txt"), "first 1\nfirst 2\n");
    EXPECT_EQ(TempFolder::read(dir / "action_log-2.txt"), "second 1\nsecond 2\n");
    // Once the first has ended, the next run takes the plain name again and replaces it.
    first.close();
    // `second` is still open here; only the plain name has become free.
    ActionLog next("action_log.txt", "");
    next.setFolders(dir.path(), dir.path());
    next.write("next\n");
    EXPECT_EQ(TempFolder::read(dir / "action_log.txt"), "next\n");
}
