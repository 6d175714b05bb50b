// The name of a guarded call into the scripts (runGuardedScript's `where`) or of its script (its `key`), made
// into text only where the text is needed: a stop's line, the look-up of a refused key, a frames' budget. The
// hundreds of conditions a frame asks need none of them, and would otherwise each format and allocate both.
//
// A name is a literal printf pattern of at most five ints (or none), followed by a text (or none). It refers to
// the text and the pattern it is made from, without a copy: it lives no longer than the call it names (a name
// made of a temporary string in the call's own expression lives exactly as long).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rimo {

class ScriptName {
public:
    ScriptName(const std::string& text) : _tail(text) {}
    ScriptName(const char* text) : _tail(text) {}
    // The pattern (a literal) with these ints, then the tail.
    ScriptName(const char* pattern, std::initializer_list<int> numbers, std::string_view tail = {});

    // No pattern and no text.
    bool empty() const { return !_pattern && _tail.empty(); }
    // The text (a formatted pattern is cut at 255 bytes).
    std::string str() const;

private:
    static constexpr int kMaxNumbers = 5;
    const char* _pattern = nullptr;
    int _numbers[kMaxNumbers] = {};
    std::string_view _tail;
};

} // namespace rimo
