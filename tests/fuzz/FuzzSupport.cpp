/*
 * Gives the fuzz harnesses their common ground: a quiet log, temporary folders, the sample
 * project, JSON text and seed files. setUp() comes first, once per process. Costly things, such as
 * the parsed sample project and the folders, are built on first use and shared by later inputs.
 * Objects made while handling an input sit in the autorelease pool until drainPool(), so a harness
 * that skips it grows with each input. Failures of the set-up itself abort with a message where
 * they are checked.
 */
#include "FuzzSupport.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/DataLog.h"
#include "platform/FileUtils.h"

namespace fs = std::filesystem;

namespace rimo::fuzz {

void setUp() {
    // An empty sink drops the data classes' messages, which malformed inputs would otherwise print
    // in great numbers.
    data::setLogSink([](const char*) {});
    cocos2d::FileUtils::getInstance();
}

std::string sampleFolder() {
    return std::string(RIMO_SOURCE_DIR) + "/examples/sample/";
}

namespace {

// A new folder under RIMO_FUZZ_TMP (or /dev/shm, or /tmp), removed when the process ends normally.
fs::path newTempFolder(const char* name) {
    const char* root = std::getenv("RIMO_FUZZ_TMP");
    // A variable that is set but empty counts as unset, hence the second test.
    std::string base = root && *root ? root : fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    fs::create_directories(base);
    // mkdtemp() replaces the six X's in place, so afterwards this string is the path of the new
    // folder.
    std::string pattern = base + "/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // The list is constructed before the handler is registered, so at exit the handler runs before
    // the list is destroyed. One handler serves all folders, and an abort skips it. remove_all()
    // deletes symbolic links without following them, so the source files linked by
    // resourceFolder() stay.
    static std::vector<fs::path> made;
    if (made.empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const fs::path& folder : made)
                fs::remove_all(folder, ignored);
        });
    }
    made.emplace_back(pattern);
    return made.back();
}

} // namespace

std::string resourceFolder() {
    // Built on the first call only. The two image folders are merged into one by linking file by
    // file, so a file name found in both would make create_symlink() throw.
    static const std::string folder = [] {
        const fs::path root = newTempFolder("rimo-fuzz-project");
        const fs::path source(RIMO_SOURCE_DIR);
        const fs::path fixtures = source / "tests/fixtures/project-resources";
        fs::create_directories(root / "data");
        fs::create_directories(root / "img");
        for (const fs::path& images : {source / "examples/sample/img", fixtures / "img"}) {
            for (const auto& entry : fs::directory_iterator(images))
                fs::create_symlink(entry.path(), root / "img" / entry.path().filename());
        }
        fs::create_directory_symlink(source / "examples/sample/audio", root / "audio");
        fs::create_directory_symlink(fixtures / "animations", root / "animations");
        return root.string() + "/";
    }();
    return folder;
}

// The folder is shared by all calls, so a name used again overwrites the earlier content. Size 0
// leaves an empty file, and a null pointer is passed that way.
std::string scratchFile(const std::string& name, const uint8_t* data, size_t size) {
    static const fs::path folder = newTempFolder("rimo-fuzz-scratch");
    const fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing first flushes the buffer, so the test below also catches a write that fails only
    // then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
        std::abort();
    }
    return path.string();
}

const data::JsonDocument& sampleProjectJson() {
    // Parsed once and never freed, so the returned reference stays valid until the process ends.
    static const data::JsonDocument* doc = [] {
        std::ifstream in(sampleFolder() + "data/project.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto* parsed = new data::JsonDocument();
        std::string error;
        if (!data::JsonReader::parse(text.str(), *parsed, &error)) {
            std::fprintf(stderr, "the sample project can't be read: %s\n", error.c_str());
            std::abort();
        }
        return parsed;
    }();
    return *doc;
}

data::ProjectData* newSampleProject() {
    data::ProjectData* project = data::ProjectData::create(sampleProjectJson(), sampleFolder());
    if (!project) {
        std::fprintf(stderr, "the sample project can't be built\n");
        std::abort();
    }
    // This reference belongs to the caller, who must release() it. It keeps the project alive
    // through drainPool().
    project->retain();
    return project;
}

// Frees what was autoreleased and not retained, so pointers from a create() call must not be used
// after this.
void drainPool() {
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

std::string jsonText(const data::JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool wantSeeds() {
    const char* folder = std::getenv("RIMO_FUZZ_SEEDS");
    return folder && *folder;
}

// Returns false without writing when no seed folder is named. An existing seed of the same name is
// replaced.
bool writeSeed(const std::string& name, const std::string& bytes) {
    if (!wantSeeds()) return false;
    const fs::path folder(std::getenv("RIMO_FUZZ_SEEDS"));
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace rimo::fuzz
