// Lines said once per file: a file that fails again and again is told about once, and the same name
// rewritten with other bytes is another file.
#pragma once

#include <string>
#include <string_view>

namespace rimo::data {

// What a line said once per file remembers of the file: its name, its size and a hash of its bytes.
std::string fileContentKey(const std::string& path, std::string_view content);
// True the first time a key is asked about, false after. At most 1024 keys are remembered; past that,
// every key counts as new again.
bool firstTimeSaid(const std::string& key);

} // namespace rimo::data
