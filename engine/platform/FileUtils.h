// File access. Every read of the engine and the player (images, sounds, JSON, scripts, fonts) goes through
// the virtual getContents(), so a delegate installed with setDelegate() can decipher resource files.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Macros.h"

NS_CC_BEGIN

// A growable byte buffer that getContents() fills.
class ResizableBuffer {
public:
    virtual ~ResizableBuffer() = default;
    virtual void resize(size_t size) = 0;
    virtual void* buffer() const = 0;
};

template <typename T> class ResizableBufferAdapter {};

template <typename CharT, typename Traits, typename Allocator>
class ResizableBufferAdapter<std::basic_string<CharT, Traits, Allocator>> : public ResizableBuffer {
    typedef std::basic_string<CharT, Traits, Allocator> BufferType;
    BufferType* _buffer;

public:
    explicit ResizableBufferAdapter(BufferType* buffer) : _buffer(buffer) {}
    void resize(size_t size) override { _buffer->resize((size + sizeof(CharT) - 1) / sizeof(CharT)); }
    void* buffer() const override {
        // an empty string has no writable storage
        return _buffer->empty() ? nullptr : &_buffer->front();
    }
};

template <typename T, typename Allocator>
class ResizableBufferAdapter<std::vector<T, Allocator>> : public ResizableBuffer {
    typedef std::vector<T, Allocator> BufferType;
    BufferType* _buffer;

public:
    explicit ResizableBufferAdapter(BufferType* buffer) : _buffer(buffer) {}
    void resize(size_t size) override { _buffer->resize((size + sizeof(T) - 1) / sizeof(T)); }
    void* buffer() const override { return _buffer->empty() ? nullptr : &_buffer->front(); }
};

template <> class ResizableBufferAdapter<Data> : public ResizableBuffer {
    Data* _buffer;

public:
    explicit ResizableBufferAdapter(Data* buffer) : _buffer(buffer) {}
    void resize(size_t size) override;
    void* buffer() const override { return _buffer->getBytes(); }
};

class FileUtils {
public:
    enum class Status {
        OK = 0,
        NotExists,        // the file doesn't exist
        OpenFailed,       // it exists but can't be opened
        ReadFailed,       // reading failed
        NotInitialized,   // FileUtils isn't initialised
        TooLarge,         // the file is too large (over 2 GB)
        ObtainSizeFailed, // its size can't be obtained
    };

    // The installed instance (a FileUtilsLinux unless a delegate was set).
    static FileUtils* getInstance();
    static void destroyInstance();
    // Installs a new instance; the previous one is deleted. FileUtils owns the delegate.
    static void setDelegate(FileUtils* delegate);

    virtual ~FileUtils();
    virtual bool init();
    virtual void purgeCachedEntries();

    // Reads: all of these go through getContents().
    virtual std::string getStringFromFile(const std::string& filename) const;
    virtual Data getDataFromFile(const std::string& filename) const;
    // Returns a malloc'd copy of the file's contents (free() it) and its size, or nullptr.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size) const;
    // Reads the whole file named (relative names are resolved with fullPathForFilename) into buffer.
    virtual Status getContents(const std::string& filename, ResizableBuffer* buffer) const;

    // Paths. A relative name is searched in the search paths, each relative to the default resource root
    // unless absolute. Returns "" when the file is found nowhere.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const std::string& path, const bool front = false);
    virtual const std::vector<std::string>& getSearchPaths() const;
    // Confines every read to these folders: a name whose real path (symbolic links followed) lies outside
    // all of them is refused as if missing, with one line naming it. Empty (the default): no bound.
    virtual void setReadableFolders(const std::vector<std::string>& folders);
    // Whether the name was refused so (and its line written): a caller then has nothing more to say of it.
    bool wasRefused(const std::string& filename) const;
    // The folder relative search paths start from; by default the executable's folder.
    virtual void setDefaultResourceRootPath(const std::string& path);
    virtual const std::string& getDefaultResourceRootPath() const;

    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    virtual bool createDirectory(const std::string& dirPath); // with missing parents
    virtual bool removeDirectory(const std::string& dirPath); // recursively
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    virtual long getFileSize(const std::string& filepath) const;
    // Names (not paths) of the entries of a folder, sorted; empty when it can't be read.
    virtual std::vector<std::string> listFiles(const std::string& dirPath) const;

    // Writes replace the file atomically: the data goes to a temporary file beside it, which is then renamed.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    // Appends text to a file, creating it when missing.
    virtual bool addStringToFile(const std::string& dataStr, const std::string& fullPath);
    // For an end that can't wait for the program's own: no write begins afterwards (each fails), and the
    // writes under way are waited for up to the seconds. True when none is left under way.
    static bool closeWrites(double seconds);

    // "$XDG_DATA_HOME" (or "~/.local/share") / program folder name / ; not created here.
    virtual std::string getWritablePath() const = 0;
    // The folder that holds the executable, ending in "/".
    virtual std::string getApplicationPath() const;

protected:
    FileUtils();
    // Reads the file at an absolute path into buffer with no further translation.
    Status readWholeFile(const std::string& fullPath, ResizableBuffer* buffer) const;
    // Finds a name as fullPathForFilename() does, taking the first candidate that accept() approves; a
    // candidate outside the readable folders is refused.
    std::string resolvePath(const std::string& filename, bool (*accept)(const std::string&)) const;
    // The look-up of resolvePath without the bound.
    std::string findPath(const std::string& filename, bool (*accept)(const std::string&)) const;
    // Says that a name was refused (once per name): on stderr here.
    virtual void reportRefused(const std::string& filename, const std::string& realPath) const;

    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    std::vector<std::string> _readableFolders;
    // Their real paths when the bound was set; "" for a folder not made yet, resolved at each look-up.
    std::vector<std::string> _readableRealFolders;
    mutable std::mutex _refusedMutex;
    mutable std::set<std::string> _refusedNames;

    static FileUtils* s_sharedFileUtils;
};

NS_CC_END
