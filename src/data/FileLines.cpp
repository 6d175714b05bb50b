/*
 * Keys a file by its name and content, and remembers the keys in one mutex-guarded set.
 */
#include "data/FileLines.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace rimo::data {

std::string fileContentKey(const std::string& path, std::string_view content) {
    return path + '\n' + std::to_string(content.size()) + ':' + std::to_string(std::hash<std::string_view>()(content));
}

bool firstTimeSaid(const std::string& key) {
    constexpr size_t kMaxKeys = 1024;
    static std::mutex mutex;
    static std::unordered_set<std::string> said;
    std::lock_guard<std::mutex> lock(mutex);
    // Runs before the lookup: with 1024 keys held, even a repeated one empties the set and returns
    // true.
    if (said.size() >= kMaxKeys) said.clear();
    return said.insert(key).second;
}

} // namespace rimo::data
