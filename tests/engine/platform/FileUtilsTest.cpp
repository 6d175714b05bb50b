/*
 * Exercises the Linux file layer on real files, with each outcome judged by what is on disk or
 * what a later read returns. Most tests share a fixture that gives them an initialised
 * FileUtilsLinux and an empty folder of their own; they build files, links and pipes there and
 * then read, write, list or rename through it. Two tests use a subclass instead: one collects
 * refused names, the other replaces getContents to show which calls are built on it. Some tests
 * change state of the whole process (current folder, environment, installed delegate) or fork a
 * child, so the order of saving, changing and restoring matters in them.
 */
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileUtilsLinux.h"

using cocos2d::Data;
using cocos2d::FileUtils;
using cocos2d::FileUtilsLinux;

namespace {

// A fresh folder under the build tree, removed after each test.
class FileUtilsTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. The first removeDirectory
    // clears what an earlier process with the same id left; its result is ignored because it is
    // false when there is nothing to remove. A failed ASSERT here makes the test body be skipped.
    void SetUp() override {
        fu.init();
        dir = std::string(RIMO_BINARY_DIR) + "/tmp-fileutils-" + std::to_string(getpid()) + "/";
        fu.removeDirectory(dir);
        ASSERT_TRUE(fu.createDirectory(dir));
    }
    void TearDown() override { fu.removeDirectory(dir); }

    // Joins without adding a separator, which works because dir ends in '/'. Names must therefore
    // be relative to the test folder.
    std::string path(const std::string& name) const { return dir + name; }

    FileUtilsLinux fu;
    std::string dir;
};

TEST_F(FileUtilsTest, WritesReadBackThroughEveryReader) {
    // The explicit length keeps the zero byte: built from the literal alone, the string would stop
    // after "a". The six bytes also catch text-mode newline changes and sign mistakes at 0xff.
    const std::string binary("a\0b\xff\n\r", 6);
    for (const std::string& content :
         {std::string("hello"), binary, std::string(), std::string(100000, 'x')}) {
        SCOPED_TRACE(content.size());
        const std::string p = path("round.bin");
        ASSERT_TRUE(fu.writeStringToFile(content, p));
        EXPECT_EQ(fu.getStringFromFile(p), content);
        EXPECT_EQ(fu.getFileSize(p), static_cast<long>(content.size()));

        Data d = fu.getDataFromFile(p);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize()), content);

        // No content has size -1, so a call that left size alone would not go unnoticed.
        ssize_t size = -1;
        unsigned char* bytes = fu.getFileData(p, "rb", &size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), content);
        // The buffer belongs to the caller and is released with free, not delete[].
        free(bytes);

        // The adapter fills v in place, so v must outlive buf.
        std::vector<char> v;
        cocos2d::ResizableBufferAdapter<std::vector<char>> buf(&v);
        EXPECT_EQ(fu.getContents(p, &buf), FileUtils::Status::OK);
        EXPECT_EQ(std::string(v.begin(), v.end()), content);

        // and back out through writeDataToFile
        const std::string q = path("copy.bin");
        ASSERT_TRUE(fu.writeDataToFile(d, q));
        EXPECT_EQ(fu.getStringFromFile(q), content);
    }
}

TEST_F(FileUtilsTest, WriteReplacesTheFileWholeAndLeavesNoTemporary) {
    const std::string p = path("save.json");
    const std::string oldContent(5000, 'o');
    ASSERT_TRUE(fu.writeStringToFile(oldContent, p));
    // A reader holding the old file keeps seeing all of the old bytes: the new content arrives as a new
    // file renamed over the old one, never by rewriting the old one in place.
    int fd = open(p.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(fu.writeStringToFile("new", p));
    // One byte longer than the old content, so a file that had grown would give n = 5001 and not
    // be cut to a matching 5000. Rewriting in place would give n = 3, the length of "new".
    std::string seen(oldContent.size() + 1, '\0');
    ssize_t n = pread(fd, &seen[0], seen.size(), 0);
    close(fd);
    ASSERT_EQ(n, static_cast<ssize_t>(oldContent.size()));
    seen.resize(n);
    EXPECT_EQ(seen, oldContent);

    EXPECT_EQ(fu.getStringFromFile(p), "new");
    // The listing is compared whole, so a temporary left beside the file would show up as an extra
    // name.
    EXPECT_EQ(fu.listFiles(dir), std::vector<std::string>{"save.json"});
}

TEST_F(FileUtilsTest, SuccessfulWriteRemovesTemporariesThatKilledWritesLeft) {
    // A process that has ended: its id names no running process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the parent.
    if (child == 0) _exit(0);
    // Waiting is needed for more than tidiness: until it is reaped, an ended child keeps its
    // process id and would still look like a running process.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    // The parent's id serves as one that belongs to a running process other than this one.
    const std::string alive = std::to_string(getppid());

    // A temporary is named after its target, then ".tmp", the writer's process id, "-" and a
    // counter. Each name in the next list departs from this in one respect, or has a live process
    // id.
    const std::vector<std::string> stale = {"config.json.tmp" + dead + "-0", "config.json.tmp" + dead + "-17"};
    const std::vector<std::string> kept = {
        "config.json.tmp" + alive + "-3",         // a running process may still rename it
        "config.json.tmp" + dead + "-1.bak",      // not of the player's naming
        "config.json.tmp" + dead,                 // no counter
        "config.json.tmpx-1",                     // no process id
        "other.json.tmp" + dead + "-2",           // another file's
        "xconfig.json.tmp" + dead + "-2",
    };
    // The leftovers are planted with the same writer. Each has a target name of its own, so
    // planting one must not clear away another.
    for (const auto& names : {stale, kept})
        for (const std::string& name : names)
            ASSERT_TRUE(fu.writeStringToFile("partial", path(name)));

    // config.json does not exist yet, so it can't serve as a folder and the write has to fail.
    EXPECT_FALSE(fu.writeStringToFile("x", path("config.json/inside"))); // a failed write removes nothing
    for (const std::string& name : stale)
        EXPECT_TRUE(fu.isFileExist(path(name))) << name;

    // The first write to config.json that succeeds, and so the one that clears its stale
    // temporaries.
    ASSERT_TRUE(fu.writeStringToFile("{}", path("config.json")));
    for (const std::string& name : stale)
        EXPECT_FALSE(fu.isFileExist(path(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fu.isFileExist(path(name))) << name;
    EXPECT_EQ(fu.getStringFromFile(path("config.json")), "{}");
}

TEST_F(FileUtilsTest, FailedWritesLeaveEverythingAsItWas) {
    ASSERT_TRUE(fu.createDirectory(path("folder")));
    ASSERT_TRUE(fu.writeStringToFile("keep", path("folder/inside")));
    EXPECT_FALSE(fu.writeStringToFile("x", path("folder")));           // a folder is not replaced
    EXPECT_FALSE(fu.writeStringToFile("x", path("missing/sub/file"))); // parents are not invented
    EXPECT_FALSE(fu.writeStringToFile("x", ""));
    EXPECT_EQ(fu.getStringFromFile(path("folder/inside")), "keep");
    // A temporary made for the refused write over the folder would be listed here beside it, and
    // an invented "missing" folder would be too.
    EXPECT_EQ(fu.listFiles(dir), std::vector<std::string>{"folder"});
    EXPECT_EQ(fu.listFiles(path("folder")), std::vector<std::string>{"inside"});
}

// Closing the writes (for an end that can't wait) waits for a write under way and begins no other: in a child
// process, as the gate stays closed. The write under way appends to a pipe more than it holds, so it lasts
// until the child reads it. The child's exit status has a bit for each fault.
TEST_F(FileUtilsTest, ClosedWritesWaitForTheOneUnderWayAndBeginNoOther) {
    const std::string pipe = path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // 1 << 20 is 1,048,576 bytes, well above the 65,536 a Linux pipe holds by default, so the
    // writer blocks until someone reads.
    const std::string text(1 << 20, 'b');
    // Forked before the thread is started, since a fork copies just the calling thread.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opening a pipe for writing blocks until a reader opens it, so this has to run beside the
        // open below. Its result is not looked at; the bytes read back are compared instead.
        std::thread writer([&] { fu.addStringToFile(text, pipe); });
        // Open once the writer has: its write is under way, held by the full pipe.
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        int faults = fd >= 0 ? 0 : 1;
        // Nobody reads yet, so the write can't end and the wait must give up with false after 0.2
        // s. The gate stays closed even though the wait failed.
        if (FileUtils::closeWrites(0.2)) faults |= 2;
        // New writes must be turned away at once, both whole-file and appending, while the old one
        // is still under way.
        if (fu.writeStringToFile("x", path("later.json")) || fu.addStringToFile("x", path("later.log"))) faults |= 4;
        if (fu.isFileExist(path("later.json")) || fu.isFileExist(path("later.log"))) faults |= 8;
        std::string read;
        char buffer[65536];
        // Emptying the pipe lets the writer go on; read returns 0 once the writer has closed its
        // end, which ends the loop. Reading before the first closeWrites would let the write
        // finish too early.
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) read.append(buffer, n);
        if (read != text) faults |= 16;
        // With the pipe drained the write can end, so this second call must return true. The 60 s
        // are an upper limit, not a delay.
        if (!FileUtils::closeWrites(60.0)) faults |= 32;
        writer.join();
        // Leaves without returning into the test framework, which would run TearDown in the child
        // and delete the parent's folder. The bits 1 to 32 add up to at most 63 and fit an exit
        // status: 10, for example, is 2 + 8, a first wait that wrongly succeeded and a later file
        // that appeared.
        _exit(faults);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child exited by itself; one ended by a signal is
    // reported here.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileUtilsTest, AppendCreatesThenAppends) {
    const std::string p = path("log.txt");
    ASSERT_TRUE(fu.addStringToFile("first\n", p));
    ASSERT_TRUE(fu.addStringToFile("second\n", p));
    EXPECT_EQ(fu.getStringFromFile(p), "first\nsecond\n");
    ASSERT_TRUE(fu.writeStringToFile("reset\n", p));
    // The write before this put a new file under the name. An append through a handle kept from
    // earlier would go to the replaced file, and "more" would be missing below.
    ASSERT_TRUE(fu.addStringToFile("more", p));
    EXPECT_EQ(fu.getStringFromFile(p), "reset\nmore");
    EXPECT_FALSE(fu.addStringToFile("x", path("missing/log.txt")));
}

TEST_F(FileUtilsTest, MissingOrUnreadableFilesGiveEmptyResults) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0); // must not block waiting for a writer
    ASSERT_TRUE(fu.createDirectory(path("folder")));
    struct Case {
        std::string name;
        FileUtils::Status status;
    };
    // NotExists covers names that lead to nothing, including one below a missing file; OpenFailed
    // covers things that are there but are not regular files.
    const Case cases[] = {
        {path("nothing.txt"), FileUtils::Status::NotExists},
        {"nothing-here-at-all.txt", FileUtils::Status::NotExists},
        {"", FileUtils::Status::NotExists},
        {path("nothing.txt/below"), FileUtils::Status::NotExists},
        {path("folder"), FileUtils::Status::OpenFailed},
        {path("pipe"), FileUtils::Status::OpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string s = "untouched";
        cocos2d::ResizableBufferAdapter<std::string> buf(&s);
        EXPECT_EQ(fu.getContents(c.name, &buf), c.status);
        EXPECT_EQ(fu.getStringFromFile(c.name), "");
        EXPECT_TRUE(fu.getDataFromFile(c.name).isNull());
        // Starts at a value other than 0, so the 0 expected below must have been stored by the
        // call.
        ssize_t size = 7;
        EXPECT_EQ(fu.getFileData(c.name, "rb", &size), nullptr);
        EXPECT_EQ(size, 0);
        // False for the folder and the pipe as well, although both exist: this asks for a regular
        // file.
        EXPECT_FALSE(fu.isFileExist(c.name));
        // -1 and not 0, which is the size of an empty file.
        EXPECT_EQ(fu.getFileSize(c.name), -1);
    }
    EXPECT_EQ(fu.fullPathForFilename(path("nothing.txt")), "");
    EXPECT_EQ(fu.fullPathForFilename("nothing-here-at-all.txt"), "");
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenRootThenCurrentFolder) {
    ASSERT_TRUE(fu.createDirectory(path("root/a")));
    ASSERT_TRUE(fu.createDirectory(path("root/b")));
    ASSERT_TRUE(fu.createDirectory(path("abs")));
    ASSERT_TRUE(fu.createDirectory(path("cwd")));
    // Each file holds its own relative path, so the content read tells which of the files named x
    // was found.
    for (const char* f : {"root/a/x", "root/b/x", "root/x", "abs/x", "root/b/y", "root/z", "cwd/x", "cwd/w"})
        ASSERT_TRUE(fu.writeStringToFile(f, path(f)));

    fu.setDefaultResourceRootPath(path("root")); // without the trailing '/'
    // The current folder belongs to the whole process; it is put back at the end, before TearDown
    // deletes the one entered here.
    char oldCwd[4096];
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(chdir(path("cwd").c_str()), 0);

    struct Case {
        std::vector<std::string> searchPaths;
        std::string name;
        std::string expected; // file found, relative to the test folder ("" = none)
    };
    const std::vector<Case> cases = {
        {{"a", "b"}, "x", "root/a/x"},
        {{"b", "a"}, "x", "root/b/x"},
        {{"a/", "b/"}, "y", "root/b/y"},
        {{dir + "abs"}, "x", "abs/x"},
        {{"a"}, "z", "root/z"}, // the root itself after the search paths
        {{}, "x", "root/x"},
        {{"a"}, "w", "cwd/w"}, // the current folder last
        {{"a"}, "nowhere", ""},
        {{"a"}, path("root/b/y"), "root/b/y"}, // absolute names pass through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole list. Relative entries lie under the root: with {"a/", "b/"}, y is
        // looked for as root/a/y, which is missing, then found as root/b/y.
        fu.setSearchPaths(c.searchPaths);
        const std::string full = fu.fullPathForFilename(c.name);
        if (c.expected.empty()) {
            EXPECT_EQ(full, "");
        } else {
            EXPECT_EQ(fu.getStringFromFile(c.name), c.expected);
            // Holds for the file found through the current folder too, so the path stays valid
            // after a later chdir.
            EXPECT_TRUE(fu.isAbsolutePath(full)) << full;
            EXPECT_EQ(fu.getStringFromFile(full), c.expected);
        }
    }

    fu.setSearchPaths({"a"});
    // true puts b in front of a, so b's x now wins.
    fu.addSearchPath("b", true);
    EXPECT_EQ(fu.getStringFromFile("x"), "root/b/x");
    fu.addSearchPath("b"); // moves to the end, no duplicate
    // Entries come back with a trailing '/' added, which is also how "b" is recognised as the "b/"
    // already there. The root is searched without being listed.
    EXPECT_EQ(fu.getSearchPaths(), (std::vector<std::string>{"a/", "b/"}));
    EXPECT_EQ(fu.getStringFromFile("x"), "root/a/x");

    ASSERT_EQ(chdir(oldCwd), 0);
}

TEST_F(FileUtilsTest, FolderOperations) {
    ASSERT_TRUE(fu.createDirectory(path("p/q/r")));
    EXPECT_TRUE(fu.isDirectoryExist(path("p/q/r")));
    EXPECT_TRUE(fu.createDirectory(path("p/q/r"))); // already there
    ASSERT_TRUE(fu.writeStringToFile("1", path("p/b")));
    ASSERT_TRUE(fu.writeStringToFile("2", path("p/a")));
    // Names come sorted, without their folder and with subfolders among them; b was created before
    // a, so this is not the order of creation.
    EXPECT_EQ(fu.listFiles(path("p")), (std::vector<std::string>{"a", "b", "q"}));
    EXPECT_FALSE(fu.isDirectoryExist(path("p/a")));
    EXPECT_FALSE(fu.isFileExist(path("p/q")));

    // This form takes a folder and two names inside it; the next one takes two whole paths. The
    // content "2" moves from a to c and then over b.
    EXPECT_TRUE(fu.renameFile(path("p"), "a", "c"));
    EXPECT_TRUE(fu.renameFile(path("p/c"), path("p/b"))); // replaces b
    EXPECT_EQ(fu.listFiles(path("p")), (std::vector<std::string>{"b", "q"}));
    EXPECT_EQ(fu.getStringFromFile(path("p/b")), "2");
    EXPECT_FALSE(fu.renameFile(path("p/none"), path("p/other")));

    EXPECT_TRUE(fu.removeFile(path("p/b")));
    EXPECT_FALSE(fu.removeFile(path("p/b")));

    // removing a folder deletes a link inside it, not what the link points to
    ASSERT_TRUE(fu.writeStringToFile("precious", path("outside")));
    // The link leads back to the test folder, which holds both p and outside, so a removal that
    // followed it would delete the file checked below.
    ASSERT_EQ(symlink(dir.c_str(), path("p/q/link").c_str()), 0);
    EXPECT_TRUE(fu.removeDirectory(path("p")));
    EXPECT_FALSE(fu.isDirectoryExist(path("p")));
    EXPECT_EQ(fu.getStringFromFile(path("outside")), "precious");
    EXPECT_FALSE(fu.removeDirectory(path("p")));
}

TEST(FileUtilsPaths, WritablePathFollowsXdgDataHome) {
    FileUtilsLinux fu;
    fu.init();
    const std::string app = fu.getApplicationPath();
    ASSERT_TRUE(fu.isAbsolutePath(app));
    ASSERT_EQ(app.back(), '/');
    // the test program lives in the build folder
    EXPECT_TRUE(fu.isFileExist(app + "rimo_tests_unit")) << app;
    EXPECT_EQ(fu.getDefaultResourceRootPath(), app);
    // Takes the last folder name with its slash. For "/build/bin/" (11 characters) the search
    // starts at index 9, skipping the final '/', finds the one at 6, and the rest from 7 is
    // "bin/".
    const std::string folder = app.substr(app.find_last_of('/', app.size() - 2) + 1); // "name/"

    const char* oldXdg = getenv("XDG_DATA_HOME");
    // Copied because setenv and unsetenv may invalidate the pointer getenv gave. After that,
    // oldXdg serves only to tell unset from empty.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* home = getenv("HOME");
    ASSERT_NE(home, nullptr);

    struct Case {
        const char* xdg; // nullptr: unset
        std::string expected;
    };
    // An empty or relative value counts as unset and falls back to .local/share under HOME; a
    // trailing '/' must not be doubled.
    const Case cases[] = {
        {"/data/home", "/data/home/" + folder},
        {"/data/home/", "/data/home/" + folder},
        {nullptr, std::string(home) + "/.local/share/" + folder},
        {"relative/dir", std::string(home) + "/.local/share/" + folder},
        {"", std::string(home) + "/.local/share/" + folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The same object answers differently from row to row, so the variable has to be read at
        // each call and not remembered from init.
        EXPECT_EQ(fu.getWritablePath(), c.expected);
    }
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Records the names it refuses instead of saying them.
class BoundedReader : public FileUtilsLinux {
public:
    // Mutable because reportRefused is const, as the reads that lead to it are.
    mutable std::vector<std::string> refused;

protected:
    void reportRefused(const std::string& filename, const std::string&) const override { refused.push_back(filename); }
};

TEST_F(FileUtilsTest, ReadsStayInsideTheReadableFoldersWhereverNamesAndLinksLead) {
    // game/plugins stays empty but must exist: a lookup of "plugins/../../outside/evil.js" would
    // otherwise fail as missing, and the refusal would not be tested.
    for (const char* folder : {"game/img", "game/data", "game/plugins", "player/script", "outside"})
        ASSERT_TRUE(fu.createDirectory(path(folder)));
    for (const char* f : {"game/img/a.png", "game/data/project.json", "player/script/boot.js", "outside/secret.txt",
                          "outside/evil.js"})
        ASSERT_TRUE(fu.writeStringToFile(f, path(f)));
    ASSERT_EQ(symlink("../data/project.json", path("game/img/inside-link").c_str()), 0);
    ASSERT_EQ(symlink("../../outside/secret.txt", path("game/img/outside-link").c_str()), 0);
    ASSERT_EQ(symlink("../outside", path("game/linked-folder").c_str()), 0);
    // The game's folder is reached through a link, as the player's own folder may be.
    ASSERT_EQ(symlink("game", path("game-link").c_str()), 0);

    BoundedReader reader;
    reader.init();
    reader.setDefaultResourceRootPath(path("player/"));
    reader.setSearchPaths({path("player/"), path("game-link/")});
    // The folder is given by its link, yet the absolute name game/img/a.png must pass, so names
    // and folders have to be compared after links are resolved.
    reader.setReadableFolders({path("player/"), path("game-link/")});
    char oldCwd[4096];
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    // Makes evil.js reachable through the current folder, the last place searched, so its refusal
    // comes from the bounds and not from a failed search.
    ASSERT_EQ(chdir(path("outside").c_str()), 0);

    struct Case {
        std::string name;
        std::string content; // "" = refused
    };
    const Case cases[] = {
        {"img/a.png", "game/img/a.png"},
        {"script/boot.js", "player/script/boot.js"},
        {"img/../data/project.json", "game/data/project.json"},
        {"img/inside-link", "game/data/project.json"},
        {path("game/img/a.png"), "game/img/a.png"}, // absolute, inside
        {"../outside/secret.txt", ""},
        {"plugins/../../outside/evil.js", ""},
        {path("outside/secret.txt"), ""}, // absolute, outside
        {"img/outside-link", ""},
        {"linked-folder/secret.txt", ""},
        {"evil.js", ""}, // only in the current folder
    };
    std::vector<std::string> refusedNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader.getStringFromFile(c.name), c.content);
        EXPECT_EQ(reader.isFileExist(c.name), !c.content.empty());
        EXPECT_EQ(reader.getFileSize(c.name), c.content.empty() ? -1 : static_cast<long>(c.content.size()));
        if (c.content.empty()) {
            EXPECT_EQ(reader.fullPathForFilename(c.name), "");
            refusedNames.push_back(c.name);
        }
    }
    // Listing is bounded like reading: a folder that leads outside gives an empty list and counts
    // as a refusal of its own.
    EXPECT_TRUE(reader.listFiles("linked-folder").empty());
    refusedNames.push_back("linked-folder");
    // One line per refused name, however often it is asked for; a missing name is no refusal.
    EXPECT_EQ(reader.getStringFromFile("nowhere.png"), "");
    // Compares order as well as names. Each refused name in the table was asked for four times,
    // through four different calls, and must appear once; nowhere.png must not appear.
    EXPECT_EQ(reader.refused, refusedNames);
    ASSERT_EQ(chdir(oldCwd), 0);
}

// A reader that serves its own bytes and records every name it was asked for.
class RecordingReader : public FileUtilsLinux {
public:
    // The one read method replaced here; string, Data and raw buffer reads are expected to be
    // built on it.
    Status getContents(const std::string& filename, cocos2d::ResizableBuffer* buffer) const override {
        asked.push_back(filename);
        const std::string content = "deciphered:" + filename;
        // Resized before buffer() is asked for, since resizing may move the storage.
        buffer->resize(content.size());
        memcpy(buffer->buffer(), content.data(), content.size());
        return Status::OK;
    }
    mutable std::vector<std::string> asked;
};

TEST(FileUtilsDelegate, EveryReadGoesThroughTheInstalledReader) {
    // Allocated with new because setDelegate takes ownership.
    auto* reader = new RecordingReader();
    reader->init();
    FileUtils::setDelegate(reader);
    FileUtils* fu = FileUtils::getInstance();
    ASSERT_EQ(fu, reader);

    EXPECT_EQ(fu->getStringFromFile("a.json"), "deciphered:a.json");
    Data d = fu->getDataFromFile("b.png");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize()), "deciphered:b.png");
    ssize_t size = 0;
    unsigned char* bytes = fu->getFileData("c.ogg", "rb", &size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "deciphered:c.ogg");
    free(bytes);
    // Has to come before the next setDelegate, which deletes reader and leaves fu dangling too;
    // the checks after it ask getInstance again.
    EXPECT_EQ(reader->asked, (std::vector<std::string>{"a.json", "b.png", "c.ogg"}));

    // replacing the delegate deletes the old one; a plain reader reads real files again
    auto* plain = new FileUtilsLinux();
    plain->init();
    // The plain reader stays installed when the test ends, so later users of getInstance in this
    // process don't get the recording one.
    FileUtils::setDelegate(plain);
    EXPECT_EQ(FileUtils::getInstance(), plain);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("a.json"), "");
}

} // namespace
