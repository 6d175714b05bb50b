/*
 * Writes log lines to a locked text file that the first write() opens and later ones reuse.
 * write() chooses the file by number, opens it through open() when needed and calls startNewFile()
 * when the size bound would be passed; both helpers change the shared state and need the caller to
 * hold _mutex. The lock belongs to the open descriptor, so closing the file frees its name for
 * another process. After a failed opening, lines are dropped until the number or the folders
 * change.
 */
#include "app/ActionLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/FileUtils.h"

namespace rimo {

namespace {

constexpr int kMaxCopies = 9;

// name with "-copy" before its extension; copy 1 is name itself.
std::string copyName(const std::string& name, int copy) {
    // "action_log.txt" as copy 2 becomes "action_log-2.txt"; a name without a dot gets the suffix
    // at its end.
    if (copy <= 1) return name;
    const size_t dot = name.rfind('.');
    const std::string suffix = "-" + std::to_string(copy);
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

// Opens path for appending with a lock that no other open of it holds; emptied when truncate is set. -1
// with errno EWOULDBLOCK when another writer holds it.
int openLocked(const std::string& path, bool truncate) {
    // No O_TRUNC here: until flock succeeds the file may belong to another writer, so emptying it
    // waits for the ftruncate below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // Set after close(), which may itself change errno. open() reads this value to try the
        // next copy instead of the next folder.
        errno = EWOULDBLOCK;
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ActionLog::ActionLog(std::string fileName, std::string numberedFormat)
    : _fileName(std::move(fileName)), _numberedFormat(std::move(numberedFormat)) {}

ActionLog::~ActionLog() {
    close();
}

ActionLog& ActionLog::actionLog() {
    // Never destroyed, so that lines logged by other objects' destructors at exit are still safe to write.
    static auto* log = new ActionLog("action_log.txt", "action_log%d.txt");
    return *log;
}

ActionLog& ActionLog::debugLog() {
    static auto* log = new ActionLog("rimo_debug.txt", "");
    return *log;
}

void ActionLog::setFolders(const std::string& folder, const std::string& fallbackFolder) {
    std::lock_guard<std::mutex> lock(_mutex);
    _folder = folder;
    _fallbackFolder = fallbackFolder;
    _openFailed = false;
    // Closing makes the next write() open its file in the new folder. _wroteFirstLine stays as it
    // is, so once a line has been written, a file already there is appended to.
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
}

void ActionLog::setSaveFolder(const std::string& saveFolder) {
    std::lock_guard<std::mutex> lock(_mutex);
    _saveFolder = saveFolder;
}

std::string ActionLog::fileNameFor(int number) const {
    if (number <= 0 || _numberedFormat.empty()) return _fileName;
    char name[256];
    std::snprintf(name, sizeof(name), _numberedFormat.c_str(), number);
    return name;
}

bool ActionLog::open(int number) {
    const std::string name = fileNameFor(number);
    std::string folders[2] = {_folder, _fallbackFolder};
    if (folders[0].empty()) folders[0] = cocos2d::FileUtils::getInstance()->getApplicationPath();
    if (folders[1].empty())
        folders[1] = !_saveFolder.empty() ? _saveFolder : cocos2d::FileUtils::getInstance()->getWritablePath() + "save/";
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (folders[1] == folders[0]) break;
            cocos2d::FileUtils::getInstance()->createDirectory(folders[1]);
        }
        for (int copy = 1; copy <= kMaxCopies; ++copy) {
            const std::string path = folders[i] + copyName(name, copy);
            // Emptying is asked for until the process has written a line; later openings, after
            // close() or for another number, append.
            const int fd = openLocked(path, !_wroteFirstLine);
            // A taken name leads to the next copy; any other error leaves this loop, and the
            // fallback folder is tried.
            if (fd < 0 && errno == EWOULDBLOCK) continue;
            if (fd < 0 || (_file = ::fdopen(fd, "a")) == nullptr) {
                if (fd >= 0) ::close(fd);
                break;
            }
            if (copy > 1 && !_reportedTaken) {
                _reportedTaken = true;
                std::fprintf(stderr, "Another player writes %s in %s; this one writes %s.\n", name.c_str(),
                             folders[i].c_str(), copyName(name, copy).c_str());
            }
            struct stat st {};
            // The old content of an appended file counts towards the size bound too.
            _bytes = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
            _path = path;
            return true;
        }
    }
    if (!_reportedFailure) {
        _reportedFailure = true;
        std::fprintf(stderr, "Can't write the log file %s in %s or %s\n", name.c_str(), folders[0].c_str(),
                     folders[1].c_str());
    }
    return false;
}

void ActionLog::write(const std::string& text, int number) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Names are compared, not numbers: a log without a numbered format keeps its file open
    // whatever number it is given.
    if (_file && fileNameFor(number) != fileNameFor(_number)) {
        std::fclose(_file);
        _file = nullptr;
    }
    if (!_file) {
        if (_openFailed && number == _number) return;
        _number = number;
        _openFailed = !open(number);
        if (_openFailed) return;
    }
    // With a bound of 100 and 90 bytes written, a text of 10 still fits and one of 11 starts a new
    // file. The test for _bytes > 0 lets a text larger than the bound go into an empty file
    // instead of renaming that empty file.
    if (_bytes > 0 && _bytes + text.size() > _maxBytes) {
        startNewFile();
        if (!_file) return;
    }
    std::fwrite(text.data(), 1, text.size(), _file);
    std::fflush(_file);
    _bytes += text.size();
    _wroteFirstLine = true;
}

void ActionLog::startNewFile() {
    std::fclose(_file);
    _file = nullptr;
    const size_t slash = _path.rfind('/');
    const std::string name = slash == std::string::npos ? _path : _path.substr(slash + 1);
    // The rename comes before the reopening, since openLocked() empties whatever still has this
    // path. When the rename fails, the old lines are lost, and the heading line says so.
    const bool kept = ::rename(_path.c_str(), (_path + ".1").c_str()) == 0;
    const int fd = openLocked(_path, true);
    if (fd < 0 || (_file = ::fdopen(fd, "a")) == nullptr) {
        if (fd >= 0) ::close(fd);
        _openFailed = true;
        return;
    }
    const std::string line = timePrefixNow() +
                             (kept ? "The log reached " + std::to_string(_maxBytes) + " bytes; the lines before are in " +
                                         name + ".1.\n"
                                   : "The log reached " + std::to_string(_maxBytes) + " bytes and could not be kept as " +
                                         name + ".1; the lines before are gone.\n");
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fflush(_file);
    // The heading counts towards the bound; write() then adds its own text without testing the
    // size again.
    _bytes = line.size();
}

void ActionLog::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_file) std::fclose(_file);
    _file = nullptr;
}

std::string ActionLog::currentPath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _path;
}

std::string ActionLog::timePrefix(const std::tm& time) {
    char text[64];
    std::snprintf(text, sizeof(text), "[%d/%02d/%02d %02d:%02d:%02d] ", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string ActionLog::timePrefixNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return timePrefix(local);
}

std::string ActionLog::vformat(const char* format, va_list args) {
    if (!format) return std::string();
    // The measuring call uses up a va_list, so it gets a copy and args stays fresh for the second
    // call.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();
    // One byte more than the length, for the NUL that vsnprintf writes and the returned string
    // leaves out.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

std::string ActionLog::oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        // As a signed char, a UTF-8 byte above 0x7f would be negative, pass the < 0x20 test and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            line += escape;
        } else {
            line += c;
        }
    }
    return line;
}

} // namespace rimo
