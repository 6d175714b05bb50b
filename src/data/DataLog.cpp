#include "data/DataLog.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/Log.h"

namespace rimo::data {

namespace {
std::function<void(const char*)>& sink() {
    static std::function<void(const char*)> value;
    return value;
}
} // namespace

void logLine(const char* format, ...) {
    // Measured first, so that a line of any length (a long file name, say) is written whole.
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int n = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::vector<char> buffer(n < 0 ? 1 : static_cast<size_t>(n) + 1);
    if (n >= 0) vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n < 0) return;
    if (sink()) {
        sink()(buffer.data());
    } else {
        cocos2d::log("%s", buffer.data());
    }
}

void setLogSink(std::function<void(const char* line)> newSink) {
    sink() = std::move(newSink);
}

} // namespace rimo::data
