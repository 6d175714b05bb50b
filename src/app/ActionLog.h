// A plain text log file beside the program: the action log and the debug file.
//
// The first line a writer writes in a process replaces its file; later lines are appended. The file stays
// open, so logging many lines costs no file opens, and each line is handed to the system as it is written:
// a crash right after a line keeps that line, the one that may explain it. A writer holds a lock on its
// file while it is open: a second player started from the same folder finds it taken and writes the first
// free of "<name>-2.txt" to "<name>-9.txt" instead (saying so on stderr), so neither truncates nor
// interleaves with the other's lines. A file that would pass its size bound (kMaxFileBytes unless set) is
// kept as "<name>.1", replacing an older one, and a new file begins with a line that says so: a game that
// logs without end fills no disk.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace rimo {

class ActionLog {
public:
    // fileName is the file of number 0; numberedFormat (with one %d) names the files of numbers above 0
    // and may be empty when the writer has no numbers.
    ActionLog(std::string fileName, std::string numberedFormat);
    ~ActionLog();
    ActionLog(const ActionLog&) = delete;
    ActionLog& operator=(const ActionLog&) = delete;

    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

    // The process-wide writers: "action_log.txt" / "action_log%d.txt", and "rimo_debug.txt".
    static ActionLog& actionLog();
    static ActionLog& debugLog();

    // The folder the file goes to (ending in '/'), and the one used when that can't be written. Empty
    // folders (the default) mean the program's folder and the save folder.
    void setFolders(const std::string& folder, const std::string& fallbackFolder);
    // The save folder that an empty fallback folder means: the running game's (start-up sets it before
    // the first line); until set, the one of the program's own name.
    void setSaveFolder(const std::string& saveFolder);
    // Writes text as it is (a whole line with its newline) to the file of the given number.
    void write(const std::string& text, int number = 0);
    void close();
    // The size a file may reach before the next line goes to a new one (0: kMaxFileBytes).
    void setMaxBytes(size_t bytes) {
        std::lock_guard<std::mutex> lock(_mutex);
        _maxBytes = bytes > 0 ? bytes : kMaxFileBytes;
    }
    // The path of the file being written, or "" before the first line.
    std::string currentPath() const;

    // "[2018/12/21 09:05:07] ": the local time prefix of a line.
    static std::string timePrefix(const std::tm& time);
    static std::string timePrefixNow();
    // printf formatting of any length.
    static std::string vformat(const char* format, va_list args);
    // The text as one line: line breaks at its end dropped, and every control character within it but the
    // tab written as an escape (\n, \r, \x1b), so that no text (a folder's name, say) can begin a line of
    // its own.
    static std::string oneLine(std::string text);

private:
    std::string fileNameFor(int number) const;
    bool open(int number);
    // Keeps the full file as "<path>.1" and starts the path anew with a line that says so.
    void startNewFile();

    const std::string _fileName;
    const std::string _numberedFormat;
    std::string _folder;
    std::string _fallbackFolder;
    std::string _saveFolder;

    mutable std::mutex _mutex;
    FILE* _file = nullptr;
    std::string _path;
    int _number = 0;
    size_t _bytes = 0; // in the file being written
    size_t _maxBytes = kMaxFileBytes;
    bool _wroteFirstLine = false;
    bool _reportedFailure = false;
    bool _reportedTaken = false;
    // Opening the file of _number failed: lines are dropped until the number or the folders change.
    bool _openFailed = false;
};

} // namespace rimo
