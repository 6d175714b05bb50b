/*
 * Finds, reads, writes and manages files through POSIX calls behind one shared FileUtils object.
 * Names to read go through resolvePath, which searches for a match and, when readable folders are
 * set, checks where that match really leads. The calls that change files take their path as given,
 * without that search. Writes first pass a process-wide gate, which closeWrites shuts before
 * waiting for the writes under way. Whole-file writes then go through a temporary file, while
 * appends go straight to the target.
 */
#include "platform/FileUtils.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"
#include "platform/FileUtilsLinux.h"

NS_CC_BEGIN

namespace {

// Largest file a read accepts: sizes are handed around as signed 32-bit values by some callers.
constexpr int64_t kMaxReadSize = INT32_MAX;

// stat follows links, so a link whose target is missing counts as absent.
bool statPath(const std::string& path, struct stat* st) {
    return !path.empty() && ::stat(path.c_str(), st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return statPath(path, &st);
}

// An empty path stays empty; a slash added to it would turn "no folder" into the root folder.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return withTrailingSlash(dir) + name;
}

// Returns "" on failure. ERANGE means the buffer is too small, so it doubles; once a buffer larger
// than 1 MiB has failed too, the search for a size ends.
std::string currentDirectory() {
    std::vector<char> buf(PATH_MAX);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

// Writes every byte, retrying after interruptions and short writes.
bool writeAll(int fd, const void* data, size_t size) {
    // With size 0 the loop is skipped and data is not touched, so a null pointer is fine for an
    // empty write.
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The temporary file of a write of path: "<path>.tmp<process id>-<counter>".
std::string temporaryName(const std::string& path, unsigned counter) {
    return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter);
}

// The process id in a name of the form "<fileName>.tmp<process id>-<counter>", or 0 for any other name.
pid_t temporaryOwner(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + ".tmp";
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* p = name.c_str() + prefix.size();
    const char* pidStart = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    // At most nine digits are accepted, so the number fits a 32-bit pid_t: 999999999 is below
    // 2147483647. A longer run of digits makes the name count as foreign.
    if (p == pidStart || p - pidStart > 9 || *p != '-') return 0;
    const char* counterStart = ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == counterStart || *p != '\0') return 0;
    return static_cast<pid_t>(std::strtol(pidStart, nullptr, 10));
}

// Removes the temporary files that writes of path by processes no longer running left behind (a write
// killed midway). Those of running processes, this one among them, may still be renamed and stay.
void removeStaleTemporaries(const std::string& dir, const std::string& fileName) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        // A result of 0 covers names that are no temporary file of fileName, so other files in the
        // folder are left alone.
        const pid_t owner = temporaryOwner(entry->d_name, fileName);
        if (owner <= 0 || owner == getpid()) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
        // does but belongs to another user, so its file stays as well.
        if (::kill(owner, 0) == 0 || errno == EPERM) continue;
        const std::string stale = dir + "/" + entry->d_name;
        // lstat looks at the entry itself, so a link or folder that happens to bear such a name is
        // not removed.
        struct stat st;
        if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
    }
    ::closedir(folder);
}

// Replaces path with the bytes given: they go to a new file in the same folder, which is flushed to disk
// and then renamed over the target, so the target holds either its old or its new content, never a part.
// A successful write also clears the stale temporary files of earlier writes of path.
// The writes under way, and whether new ones may begin (see FileUtils::closeWrites). Never destroyed: a
// thread may close it while the program ends.
struct WriteGate {
    // Guards active and closed. idle is signalled when active falls to 0, which is what
    // closeWrites waits for.
    std::mutex mutex;
    std::condition_variable idle;
    int active = 0;
    bool closed = false;
};

WriteGate& writeGate() {
    static WriteGate* gate = new WriteGate();
    return *gate;
}

// One write through the gate: open() is false when the gate is closed.
class WritePass {
public:
    WritePass() {
        // The test of closed and the count happen under one lock. Otherwise closeWrites could see
        // no active write just before this one began.
        WriteGate& gate = writeGate();
        std::lock_guard<std::mutex> lock(gate.mutex);
        _open = !gate.closed;
        if (_open) ++gate.active;
    }
    ~WritePass() {
        // A pass that was turned away was never counted, so it must not lower the count.
        if (!_open) return;
        WriteGate& gate = writeGate();
        std::lock_guard<std::mutex> lock(gate.mutex);
        if (--gate.active == 0) gate.idle.notify_all();
    }
    WritePass(const WritePass&) = delete;
    WritePass& operator=(const WritePass&) = delete;
    bool open() const { return _open; }

private:
    bool _open = false;
};

// Returns false when the path is empty, ends in a slash or names something other than a regular
// file, when the gate is closed, or when a step up to the rename fails. After such a failure the
// old content is still in place and the temporary file is unlinked.
bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || path.back() == '/') return false;
    // Lives until the function returns, so closeWrites also waits for the flushes and the
    // clean-up, not just for the bytes.
    const WritePass pass;
    if (!pass.open()) return false;
    // Shared by all threads, so that two writes of the same path at once get different temporary
    // names.
    static std::atomic<unsigned> counter{0};

    struct stat old;
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    // The rename would put a regular file in place of a device or FIFO, so these are refused
    // before anything is created.
    if (hadOld && !S_ISREG(old.st_mode)) return false;

    std::string tmp;
    int fd = -1;
    // O_EXCL makes open fail on a name already in use, for instance one left by an earlier process
    // with the same id. Only that case moves on to the next counter value, up to 16 times; other
    // errors, such as a missing folder, end the write.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = temporaryName(path, counter++);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The mask keeps the permission, set-id and sticky bits and drops the file type. fchmod
    // ignores the umask, which open applied to 0666.
    if (hadOld) (void)::fchmod(fd, old.st_mode & 07777); // keep the old permissions where we may
    // The bytes must reach the disk before the rename; otherwise a power cut could leave the new
    // name on a file with missing content.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even after a failed write. Its own
    // error counts too, as some file systems report a write failure only then.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // make the rename itself durable
    const size_t slash = path.find_last_of('/');
    // "save.dat" gives ".", "/save.dat" gives "/" and "/data/save.dat" gives "/data".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // The new content is already in place here, so failing to open or flush the folder does not
    // make the write fail.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTemporaries(dir, slash == std::string::npos ? path : path.substr(slash + 1));
    return true;
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // FTW_DP marks a folder whose contents have already been visited, so rmdir finds it empty
    // unless something was added meanwhile. A nonzero result stops the walk.
    return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

} // namespace

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

FileUtils* FileUtils::getInstance() {
    // Created on first use. When init fails the pointer stays null, and the next call tries again.
    if (!s_sharedFileUtils) {
        auto* utils = new (std::nothrow) FileUtilsLinux();
        if (utils && !utils->init()) {
            delete utils;
            utils = nullptr;
        }
        s_sharedFileUtils = utils;
    }
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance() {
    // The pointer is cleared before the delete, so code that runs during destruction cannot reach
    // the dying object through it.
    FileUtils* old = s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
    delete old;
}

void FileUtils::setDelegate(FileUtils* delegate) {
    // Setting the current object again must do nothing, since the code below would delete it and
    // keep the pointer. Otherwise the delegate becomes owned here: it is deleted when replaced or
    // by destroyInstance. With null, the next getInstance makes the default object.
    if (delegate == s_sharedFileUtils) return;
    FileUtils* old = s_sharedFileUtils;
    s_sharedFileUtils = delegate;
    delete old;
}

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() {
    // Covers an object deleted directly rather than through destroyInstance.
    if (s_sharedFileUtils == this) s_sharedFileUtils = nullptr;
}

bool FileUtils::init() {
    return true;
}

void FileUtils::purgeCachedEntries() {
    // Paths are resolved afresh on every call, so there is nothing to forget.
}

// ------------------------------------------------------------------ reads

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string s;
    ResizableBufferAdapter<std::string> buf(&s);
    // A failed read returns an empty string, dropping bytes that arrived before the error. Callers
    // who must tell a failure from an empty file need the status from getContents.
    if (getContents(filename, &buf) != Status::OK) return std::string();
    return s;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data d;
    ResizableBufferAdapter<Data> buf(&d);
    if (getContents(filename, &buf) != Status::OK) return Data();
    return d;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) const {
    CC_UNUSED_PARAM(mode); // files are always read as bytes
    Data d;
    ResizableBufferAdapter<Data> buf(&d);
    // Null signals the failure; size is optional here and is set to 0 when given.
    if (getContents(filename, &buf) != Status::OK) {
        if (size) *size = 0;
        return nullptr;
    }
    return d.takeBuffer(size);
}

// A name that resolvePath refuses looks the same as a missing one: NotExists. A folder does
// resolve, but readWholeFile then answers OpenFailed.
FileUtils::Status FileUtils::getContents(const std::string& filename, ResizableBuffer* buffer) const {
    if (filename.empty() || !buffer) return Status::NotExists;
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return Status::NotExists;
    return readWholeFile(fullPath, buffer);
}

// Opens the path as it stands, with no search and no readable-folder check, so the caller must
// have resolved it. Each return after a successful open has to close fd itself.
FileUtils::Status FileUtils::readWholeFile(const std::string& fullPath, ResizableBuffer* buffer) const {
    // O_NONBLOCK: opening a FIFO must not wait for a writer (it is refused below).
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Status::NotExists : Status::OpenFailed;

    // Asked of the open descriptor rather than the path, so type and size belong to the very file
    // being read even if the name is replaced meanwhile.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Status::ObtainSizeFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::OpenFailed;
    }
    if (st.st_size > kMaxReadSize) {
        ::close(fd);
        return Status::TooLarge;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // An allocation failure for a large file becomes a status instead of leaving with fd still
    // open.
    try {
        buffer->resize(size);
    } catch (const std::exception&) {
        ::close(fd);
        return Status::ReadFailed;
    }
    // Returns before the pointer is asked for, as a null pointer from an empty buffer would
    // otherwise be taken for a failure.
    if (size == 0) {
        ::close(fd);
        return Status::OK;
    }
    auto* out = static_cast<unsigned char*>(buffer->buffer());
    if (!out) {
        ::close(fd);
        return Status::ReadFailed;
    }

    size_t done = 0;
    // read may deliver fewer bytes than asked, so it repeats until size is reached. Bytes appended
    // after the size was taken are not read.
    while (done < size) {
        ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return Status::ReadFailed;
        }
        if (n == 0) break; // the file shrank while we read it
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the tail that was never filled, so a file of 100 bytes that shrank to 60 gives 60
    // bytes.
    if (done < size) buffer->resize(done);
    return Status::OK;
}

// ------------------------------------------------------------------ paths

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    // Accepts folders as well as files; the result is "" when nothing matches or the match is
    // refused.
    return resolvePath(filename, exists);
}

namespace {

// The real path of a file or folder (links followed, no "." or ".."), or "" when it has none.
std::string readRealPath(const std::string& path) {
    // With a null buffer realpath allocates the result, which has to be released with free.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string text(real);
    std::free(real);
    return text;
}

// Whether a real path is the folder or lies inside it.
bool liesWithinFolder(const std::string& real, const std::string& folder) {
    if (folder.empty()) return false;
    if (folder == "/") return true;
    // The character after the prefix decides: "/data/res/a.png" lies in "/data/res", but
    // "/data/resources/a.png" does not, although it begins with the same text.
    return real.compare(0, folder.size(), folder) == 0 && (real.size() == folder.size() || real[folder.size()] == '/');
}

} // namespace

// Searches with findPath, then compares the real path of the match with the readable folders, so
// neither a link nor ".." leads outside them. With no readable folders set, the match is returned
// unchecked. An accepted match comes back as found, not as its real path.
std::string FileUtils::resolvePath(const std::string& filename, bool (*accept)(const std::string&)) const {
    const std::string found = findPath(filename, accept);
    if (found.empty() || _readableFolders.empty()) return found;
    const std::string real = readRealPath(found);
    if (!real.empty()) {
        for (size_t i = 0; i < _readableFolders.size(); ++i) {
            const std::string& folder = _readableRealFolders[i];
            // An empty stored real path means the folder could not be resolved when it was set, so
            // it is looked up again here. One that still does not resolve admits nothing.
            if (liesWithinFolder(real, folder.empty() ? readRealPath(_readableFolders[i]) : folder)) return found;
        }
    }
    {
        // Once per name, and no more than so many lines in all.
        std::lock_guard<std::mutex> lock(_refusedMutex);
        // Either way the name is refused. Only the first 1024 distinct names are recorded, which
        // bounds both the set and the log.
        if (_refusedNames.size() >= 1024 || !_refusedNames.insert(filename).second) return std::string();
    }
    // Runs after the lock is released, because the mutex is not recursive and wasRefused takes it
    // too. A match without a real path, such as a file deleted since the search, is reported by
    // the path found.
    reportRefused(filename, real.empty() ? found : real);
    return std::string();
}

bool FileUtils::wasRefused(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(_refusedMutex);
    return _refusedNames.count(filename) > 0;
}

void FileUtils::reportRefused(const std::string& filename, const std::string& realPath) const {
    log("\"%s\" is not read: it leads to %s, outside the folders the player reads", filename.c_str(),
        realPath.c_str());
}

void FileUtils::setReadableFolders(const std::vector<std::string>& folders) {
    // The two lists run in parallel: entry i of one is the real path of entry i of the other, or
    // "" if it has none yet. resolvePath depends on that.
    _readableFolders = folders;
    _readableRealFolders.clear();
    for (const std::string& folder : folders)
        _readableRealFolders.push_back(readRealPath(folder));
}

// The first accepted candidate wins. With root "/app/res/" and search path "img/", the name
// "a.png" is tried as "/app/res/img/a.png", then "/app/res/a.png", then in the current directory.
// An absolute name is tested as it is, with no fallback.
std::string FileUtils::findPath(const std::string& filename, bool (*accept)(const std::string&)) const {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return accept(filename) ? filename : std::string();

    for (const std::string& searchPath : _searchPathArray) {
        // A relative search path hangs off the resource root by plain joining, which is why the
        // root is stored with its trailing slash.
        const std::string base = isAbsolutePath(searchPath) ? searchPath : _defaultResRootPath + searchPath;
        const std::string candidate = joinPath(base, filename);
        if (accept(candidate)) return candidate;
    }
    if (!_defaultResRootPath.empty()) {
        const std::string candidate = joinPath(_defaultResRootPath, filename);
        if (accept(candidate)) return candidate;
    }
    // finally, relative to the current directory
    if (accept(filename)) {
        // Made absolute so that the result still names the same file after a change of the current
        // directory.
        const std::string cwd = currentDirectory();
        return cwd.empty() ? filename : joinPath(cwd, filename);
    }
    return std::string();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    _searchPathArray.clear();
    for (const std::string& path : searchPaths) {
        // The slash is added before comparing, so "img" and "img/" count as one path. Of
        // duplicates the first keeps its place, since order is priority.
        std::string p = withTrailingSlash(path);
        if (std::find(_searchPathArray.begin(), _searchPathArray.end(), p) == _searchPathArray.end())
            _searchPathArray.push_back(p);
    }
}

void FileUtils::addSearchPath(const std::string& path, const bool front) {
    std::string p = withTrailingSlash(path);
    auto it = std::find(_searchPathArray.begin(), _searchPathArray.end(), p);
    // A path already listed is moved to the requested end rather than listed twice.
    if (it != _searchPathArray.end()) _searchPathArray.erase(it);
    if (front)
        _searchPathArray.insert(_searchPathArray.begin(), p);
    else
        _searchPathArray.push_back(p);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return _searchPathArray;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _defaultResRootPath = withTrailingSlash(path);
}

const std::string& FileUtils::getDefaultResourceRootPath() const {
    return _defaultResRootPath;
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !resolvePath(filename, isRegularFile).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    return !resolvePath(dirPath, isDirectory).empty();
}

// ------------------------------------------------------------------ changes

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    if (isDirectory(dirPath)) return true;
    // create each missing level in turn
    size_t pos = 0;
    // For "a/b/c" the levels are "a", "a/b" and, once no slash is left, the whole path. The search
    // starts at pos + 1, so a leading slash does not yield an empty level.
    while (pos != std::string::npos) {
        pos = dirPath.find('/', pos + 1);
        const std::string level = dirPath.substr(0, pos);
        if (level.empty() || level == "/") continue;
        // EEXIST is fine, as the level may be old or just made by another process. If a plain file
        // holds the name, the next mkdir or the final check fails.
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return isDirectory(dirPath);
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
    if (!isDirectory(dirPath)) return false;
    // FTW_PHYS: a link to a folder is removed, never followed
    return ::nftw(dirPath.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& filepath) {
    return ::unlink(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name) {
    return renameFile(joinPath(path, oldname), joinPath(path, name));
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath) {
    if (oldfullpath.empty() || newfullpath.empty()) return false;
    // rename replaces an existing target file and fails across file systems.
    return ::rename(oldfullpath.c_str(), newfullpath.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath) const {
    const std::string full = resolvePath(filepath, isRegularFile);
    struct stat st;
    // A file that was not found leaves full empty, which statPath rejects, so the answer is -1. An
    // empty file gives 0.
    if (!statPath(full, &st)) return -1;
    return static_cast<long>(st.st_size);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> names;
    const std::string full = resolvePath(dirPath, isDirectory);
    if (full.empty()) return names;
    DIR* dir = ::opendir(full.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir returns entries in no particular order; sorting by byte value makes the list
    // repeatable. Subfolders and hidden entries are included.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath) {
    return writeFileAtomically(fullPath, dataStr.data(), dataStr.size());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    // Null data writes an empty file, replacing what was there.
    return writeFileAtomically(fullPath, data.getBytes(),
                               data.isNull() ? 0 : static_cast<size_t>(data.getSize()));
}

// Appends in place, creating the file if needed. Unlike the whole-file writes it is not atomic: a
// failure midway can leave part of the string at the end.
bool FileUtils::addStringToFile(const std::string& dataStr, const std::string& fullPath) {
    if (fullPath.empty()) return false;
    const WritePass pass;
    if (!pass.open()) return false;
    int fd = ::open(fullPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, dataStr.data(), dataStr.size());
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// After this call new writes fail at once. Returns true when the writes under way ended within the
// given seconds, false when some still run. The wait releases the mutex, which lets those writes
// leave the gate.
bool FileUtils::closeWrites(double seconds) {
    WriteGate& gate = writeGate();
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.closed = true;
    return gate.idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return gate.active == 0; });
}

std::string FileUtils::getApplicationPath() const {
    // Worked out once and then kept. An executable at "/opt/game/run" gives "/opt/game/"; when the
    // link cannot be read the result is "./".
    static const std::string path = [] {
        std::vector<char> buf(PATH_MAX);
        for (;;) {
            ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
            if (n < 0) return std::string("./");
            // readlink cuts a long path without an error and adds no terminator, so a completely
            // filled buffer may hold only part of it. The buffer then doubles and the call
            // repeats.
            if (static_cast<size_t>(n) < buf.size()) {
                std::string exe(buf.data(), static_cast<size_t>(n));
                const size_t slash = exe.find_last_of('/');
                return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
            }
            buf.resize(buf.size() * 2);
        }
    }();
    return path;
}

NS_CC_END
