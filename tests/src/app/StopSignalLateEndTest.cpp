// The late end of a stop signal, in a child process of its own (it ends the process): a player whose frame
// doesn't end is ended a little after SIGTERM, while a save and the settings file are being written over and
// over, and each file is left whole, either as it was or as the write under way made it; a player that ends
// on its own after the signal is left alone, however long its process lasts afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/ActionLog.h"
#include "app/AppDelegate.h"
#include "app/SaveFile.h"
#include "platform/FileUtils.h"
#include "TempFolder.h"

namespace stop_signal_late_end_test {

// A file's text for the n-th write: a first line naming n, then one letter all along, so that a file made
// of parts of two writes, or cut short, is told from a whole one.
std::string versionText(int n, size_t size) {
    const std::string head = "write " + std::to_string(n) + "\n";
    return head + std::string(size - head.size(), static_cast<char>('a' + n % 26));
}

// Whether text is one write's whole text.
bool wholeVersion(const std::string& text, size_t size) {
    const size_t line = text.find('\n');
    if (line == std::string::npos || text.compare(0, 6, "write ") != 0) return false;
    return text == versionText(std::atoi(text.c_str() + 6), size);
}

TEST(StopSignalLateEnd, EndsAStalledPlayerWithItsFilesWholeAndLeavesAFinishedOneAlone) {
    constexpr size_t kSaveSize = 1 << 20;
    constexpr size_t kConfigSize = 64 << 10;
    const struct {
        const char* name;
        bool finishes;    // the player's own end is done before the grace is over
        bool stuckStderr; // the frame that doesn't end is stuck writing to stderr, a pipe nobody reads
        int status;       // the child's exit status
    } cases[] = {
        {"stalled", false, false, 0},                // ended by the late end
        {"finished", true, false, 7},                // ends itself, 4.5 s after the signal
        {"stalled-on-stderr", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir{std::string("late-end-") + c.name};
        const std::string save = dir / "save/play_1.json";
        const std::string config = dir / "save/config.json";
        TempFolder::write(save, versionText(0, kSaveSize));
        TempFolder::write(config, versionText(0, kConfigSize));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int full[2] = {-1, -1};
            if (c.stuckStderr && ::pipe(full) == 0) {
                // Filled to the brim, then made to block again: the next write to stderr waits for ever.
                ::fcntl(full[1], F_SETFL, O_NONBLOCK);
                const std::string block(4096, 'e');
                while (::write(full[1], block.data(), block.size()) > 0) {
                }
                ::fcntl(full[1], F_SETFL, 0);
                ::dup2(full[1], 2);
            } else if (err >= 0) {
                ::dup2(err, 2);
            }
            rimo::ActionLog::actionLog().setFolders(dir.path(), dir.path());
            AppDelegate::installStopSignals();
            // The game saves and stores its settings without pause, from a thread of its own, until a write
            // is refused.
            std::atomic<int> written{0};
            std::thread game([&] {
                cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
                for (int n = 1;; ++n) {
                    if (!rimo::writeSaveFile(save, versionText(n, kSaveSize))) break;
                    if (!files->writeStringToFile(versionText(n, kConfigSize), config)) break;
                    written = n;
                }
            });
            while (written < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::kill(::getpid(), SIGTERM);
            if (c.finishes) {
                AppDelegate::stopFinished();
                std::this_thread::sleep_for(std::chrono::milliseconds(4500));
                ::_exit(7);
            }
            if (c.stuckStderr) std::fprintf(stderr, "a line of the frame\n");
            for (;;) ::pause(); // a frame that never ends
        }
        int status = -1;
        for (int waited = 0; waited < 300 && ::waitpid(child, &status, WNOHANG) == 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the child did not end";
        }
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << TempFolder::read(dir / "err.txt");
        EXPECT_EQ(WEXITSTATUS(status), c.status) << TempFolder::read(dir / "err.txt");
        const std::string saved = TempFolder::read(save);
        EXPECT_TRUE(wholeVersion(saved, kSaveSize)) << saved.size() << " bytes: " << saved.substr(0, 20);
        const std::string settings = TempFolder::read(config);
        EXPECT_TRUE(wholeVersion(settings, kConfigSize)) << settings.size() << " bytes: " << settings.substr(0, 20);
        const std::string log = TempFolder::read(dir / "action_log.txt");
        const bool lateLine =
            log.find("] Signal 15 (SIGTERM): the player has not ended within 3 s (a frame has not ended); it "
                     "ends now") != std::string::npos;
        EXPECT_EQ(lateLine, !c.finishes) << log;
        if (!c.stuckStderr) {
            EXPECT_EQ(TempFolder::read(dir / "err.txt").find("not ended within 3 s of signal 15") != std::string::npos,
                      !c.finishes);
        }
    }
}

} // namespace stop_signal_late_end_test
