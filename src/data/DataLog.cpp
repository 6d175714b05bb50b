/*
 * Formats the data readers' messages and passes each to the installed sink or, without one, to the
 * engine log. LogPlace objects link themselves into a per-thread chain, which logPlace turns into
 * text only when asked. logLeftOut puts that text before its message and sends it through logLine.
 */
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

// The innermost place of the reading on this thread.
thread_local const LogPlace* t_place = nullptr;
} // namespace

void logLine(const char* format, ...) {
    // Measured first, so that a line of any length (a long file name, say) is written whole.
    va_list args;
    va_start(args, format);
    va_list measure;
    // Reading a va_list uses it up, so measuring takes a copy and args stays whole for the writing
    // below.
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
        // Passed through "%s" so that a percent sign in the finished text isn't read as a format
        // again.
        cocos2d::log("%s", buffer.data());
    }
}

void setLogSink(std::function<void(const char* line)> newSink) {
    sink() = std::move(newSink);
}

LogPlace::LogPlace(const char* kind) : _kind(kind), _id(0), _hasId(false), _name(nullptr), _outer(t_place) {
    t_place = this;
}

LogPlace::LogPlace(const char* kind, long long id, const char* name)
    : _kind(kind), _id(id), _hasId(true), _name(name), _outer(t_place) {
    t_place = this;
}

LogPlace::~LogPlace() {
    // Right only while places end in reverse order of their making and on the same thread, as
    // locals do.
    t_place = _outer;
}

std::string logPlace() {
    std::string text;
    for (const LogPlace* place = t_place; place; place = place->_outer) {
        std::string part = place->_kind;
        if (place->_hasId) part += " " + std::to_string(place->_id);
        if (place->_name && *place->_name) part += std::string(" (") + place->_name + ")";
        // The walk starts innermost, so each outer part goes in front: "b 2" becomes "a 1, b 2".
        text = text.empty() ? part : part + ", " + text;
    }
    return text;
}

void logLeftOut(const char* what, std::optional<unsigned int> id, std::optional<int> code,
                const char* reason) {
    const std::string place = logPlace();
    const std::string name = id ? std::string(what) + " " + std::to_string(*id) : std::string("a ") + what;
    const std::string codeText = code ? " (code " + std::to_string(*code) + ")" : "";
    logLine("%s%s%s%s is left out: %s", place.c_str(), place.empty() ? "" : ": ", name.c_str(),
            codeText.c_str(), reason);
}

} // namespace rimo::data
