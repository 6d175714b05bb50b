#include "system/ScriptName.h"

#include <algorithm>
#include <cstdio>

namespace rimo {

ScriptName::ScriptName(const char* pattern, std::initializer_list<int> numbers, std::string_view tail)
    : _pattern(pattern), _tail(tail) {
    std::copy_n(numbers.begin(), std::min<size_t>(numbers.size(), kMaxNumbers), _numbers);
}

std::string ScriptName::str() const {
    std::string text;
    if (_pattern) {
        char formatted[256];
        // (the pattern takes what it names of the five; the rest are not read)
        std::snprintf(formatted, sizeof formatted, _pattern, _numbers[0], _numbers[1], _numbers[2], _numbers[3],
                      _numbers[4]);
        text = formatted;
    }
    text.append(_tail.data(), _tail.size());
    return text;
}

} // namespace rimo
