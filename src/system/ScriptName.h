// The name of a guarded call into the scripts (runGuardedScript's `where`) or of its script (its `key`), made
// into text only where the text is needed: a stop's line, the look-up of a refused key. The
// hundreds of conditions a frame asks need none of them, and would otherwise each format and allocate both.
//
// A name is a literal pattern in which each "%d" stands for the next of at most five ints (more do not compile),
// followed by a text (or none). The pattern is no printf format: nothing else in it is read as a conversion, and a
// "%d" past the ints given stays as it is. A name refers to the pattern and to a text the caller holds, without a
// copy: it lives no longer than they do. A name made of a temporary string keeps the string (a name may be kept
// after the expression that made it); a pattern's text can't be a temporary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rimo {

class ScriptName {
public:
    static constexpr size_t kMaxNumbers = 5;

    ScriptName(const char* text) : _tail(text) {}
    ScriptName(const std::string& text) : _tail(text) {}
    ScriptName(std::string&& text) : _kept(std::move(text)), _keeps(true) { _tail = _kept; }
    // The pattern (a literal), then the text.
    ScriptName(const char* pattern, const char* tail) : _pattern(pattern), _tail(tail) {}
    // The pattern (a literal) with these ints, then the text.
    template <size_t N>
    ScriptName(const char* pattern, const int (&numbers)[N], const char* tail = "")
        : ScriptName(pattern, numbers, N, tail) {
        static_assert(N <= kMaxNumbers, "a script's name holds at most five ints");
    }
    template <size_t N>
    ScriptName(const char* pattern, const int (&numbers)[N], const std::string& tail)
        : ScriptName(pattern, numbers, N, tail) {
        static_assert(N <= kMaxNumbers, "a script's name holds at most five ints");
    }
    template <size_t N> ScriptName(const char* pattern, const int (&numbers)[N], std::string&& tail) = delete;

    // (a copy of a name that keeps its text keeps a copy)
    ScriptName(const ScriptName& other) { *this = other; }
    ScriptName& operator=(const ScriptName& other);

    // No pattern and no text.
    bool empty() const { return !_pattern && _tail.empty(); }
    std::string str() const;

private:
    ScriptName(const char* pattern, const int* numbers, size_t count, std::string_view tail);

    const char* _pattern = nullptr;
    int _numbers[kMaxNumbers] = {};
    size_t _count = 0;
    std::string_view _tail;
    std::string _kept;
    bool _keeps = false;
};

} // namespace rimo
