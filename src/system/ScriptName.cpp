/*
 * Holds a name as pattern, ints and tail, and joins them only when str() is called.
 */
#include "system/ScriptName.h"

#include <algorithm>

namespace rimo {

ScriptName::ScriptName(const char* pattern, const int* numbers, size_t count, std::string_view tail)
    : _pattern(pattern), _count(std::min(count, kMaxNumbers)), _tail(tail) {
    std::copy_n(numbers, _count, _numbers);
}

ScriptName& ScriptName::operator=(const ScriptName& other) {
    _pattern = other._pattern;
    std::copy_n(other._numbers, kMaxNumbers, _numbers);
    _count = other._count;
    _keeps = other._keeps;
    _kept = other._kept;
    // A kept text must be viewed in this object's own copy, since the other's string may be gone
    // first; a borrowed text is still the caller's.
    _tail = _keeps ? std::string_view(_kept) : other._tail;
    return *this;
}

std::string ScriptName::str() const {
    std::string text;
    size_t next = 0;
    for (const char* at = _pattern; at && *at; ++at) {
        // With the single int 7, "a%d-%d" gives "a7-%d": once the ints run out, the percent sign
        // is copied as it is.
        if (at[0] == '%' && at[1] == 'd' && next < _count) {
            text += std::to_string(_numbers[next++]);
            ++at;
        } else if (at[0] == '%' && at[1] == '%') {
            text += '%';
            ++at;
        } else {
            text += *at;
        }
    }
    text.append(_tail.data(), _tail.size());
    return text;
}

} // namespace rimo
