// A fresh folder under the build tree for one test, removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Gives a test a folder of its own, with the process id in its name so that test processes running
// at once don't share one; it is emptied and made on construction and deleted on destruction.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : _path(std::string(RIMO_BINARY_DIR) + "/tmp-" + name + "-" + std::to_string(getpid()) + "/") {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // With an error_code a failed removal doesn't throw, which in a destructor would end the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the same folder a second time, while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in '/'.
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + name; }

    static void write(const std::string& path, const std::string& content) {
        // An ofstream makes no missing folders, so the parents come first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    static void write(const std::string& path, const std::vector<uint8_t>& bytes) {
        write(path, std::string(bytes.begin(), bytes.end()));
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that can't be opened reads as "".
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string _path;
};
