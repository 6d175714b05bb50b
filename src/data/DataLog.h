// The one place where the data readers write their messages (records left out, files that can't be read).
#pragma once

#include <functional>

namespace rimo::data {

// Writes one line (printf format; the newline is added).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends the lines to sink instead of the engine log; an empty function restores the engine log.
void setLogSink(std::function<void(const char* line)> sink);

} // namespace rimo::data
