#include "data/DataLog.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "base/Log.h"

namespace rimo::data {

namespace {
std::function<void(const char*)>& sink() {
    static std::function<void(const char*)> value;
    return value;
}
} // namespace

void logLine(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    if (sink()) {
        sink()(buffer);
    } else {
        cocos2d::log("%s", buffer);
    }
}

void setLogSink(std::function<void(const char* line)> newSink) {
    sink() = std::move(newSink);
}

} // namespace rimo::data
