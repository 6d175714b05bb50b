// The one place where the data readers write their messages (records left out, files that can't be read).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace rimo::data {

// Writes one line (printf format; the newline is added).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends the lines to sink instead of the engine log; an empty function restores the engine log.
void setLogSink(std::function<void(const char* line)> sink);

// Names the record being read while it lives, so that a line about a record left out deep inside can say
// where it stands: "object type 3 (Hero), action 2 (Walk)". Places nest, outermost first. kind and name
// must outlive the place; nothing is formatted unless a line asks for it.
class LogPlace {
public:
    explicit LogPlace(const char* kind);
    LogPlace(const char* kind, long long id, const char* name = nullptr);
    ~LogPlace();
    LogPlace(const LogPlace&) = delete;
    LogPlace& operator=(const LogPlace&) = delete;

private:
    const char* _kind;
    long long _id;
    bool _hasId;
    const char* _name;
    const LogPlace* _outer;

    friend std::string logPlace();
};

// The places being read, outermost first and joined by ", "; empty outside any.
std::string logPlace();

// The one line about a record that is left out, with the place being read:
// "object type 3 (Hero), action 2 (Walk): command 5 (code 99) is left out: <reason>". Without an id or a
// code that part is not given.
void logLeftOut(const char* what, std::optional<unsigned int> id, std::optional<int> code,
                const char* reason);

} // namespace rimo::data
