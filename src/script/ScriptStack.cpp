#include "script/ScriptStack.h"

// GCC 12 takes the engine's stack roots, which link themselves into the context, for dangling pointers.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include <js/SavedFrameAPI.h>
#include <js/Stack.h>

#include <cstring>

namespace rimo {

bool eachFrame(JSContext* cx, const std::function<bool(const std::string&, uint32_t, uint32_t, bool)>& each) {
    KeepScriptException keep(cx);
    JS::RootedObject frame(cx);
    if (!JS::CaptureCurrentStack(cx, &frame, JS::StackCapture(JS::AllFrames()))) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedString text(cx);
    JS::RootedObject parent(cx);
    constexpr auto kNoSelfHosted = JS::SavedFrameSelfHosted::Exclude;
    while (frame) {
        uint32_t line = 0;
        uint32_t column = 0;
        JS::GetSavedFrameLine(cx, nullptr, frame, &line, kNoSelfHosted);
        JS::GetSavedFrameColumn(cx, nullptr, frame, &column, kNoSelfHosted);
        const bool queued = JS::GetSavedFrameAsyncCause(cx, nullptr, frame, &text, kNoSelfHosted) ==
                                JS::SavedFrameResult::Ok &&
                            text;
        std::string source;
        if (JS::GetSavedFrameSource(cx, nullptr, frame, &text, kNoSelfHosted) == JS::SavedFrameResult::Ok && text) {
            JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
            source = chars ? chars.get() : "";
        }
        if (!source.empty() && !each(source, line, column, queued)) break;
        if (JS::GetSavedFrameParent(cx, nullptr, frame, &parent, kNoSelfHosted) != JS::SavedFrameResult::Ok) break;
        frame = parent;
    }
    JS_ClearPendingException(cx);
    return true;
}

bool inRegularExpression(JSContext* cx) {
    KeepScriptException keep(cx);
    JS::RootedObject frame(cx);
    if (!JS::CaptureCurrentStack(cx, &frame, JS::StackCapture(JS::MaxFrames(1))) || !frame) return false;
    constexpr auto kSelfHosted = JS::SavedFrameSelfHosted::Include;
    JS::RootedString text(cx);
    if (JS::GetSavedFrameSource(cx, nullptr, frame, &text, kSelfHosted) != JS::SavedFrameResult::Ok || !text)
        return false;
    JS::UniqueChars source = JS_EncodeStringToUTF8(cx, text);
    if (!source || std::strcmp(source.get(), "self-hosted") != 0) return false;
    if (JS::GetSavedFrameFunctionDisplayName(cx, nullptr, frame, &text, kSelfHosted) != JS::SavedFrameResult::Ok ||
        !text)
        return false;
    JS::UniqueChars name = JS_EncodeStringToUTF8(cx, text);
    // (the string functions that match a pattern's text, and the iterator of String.prototype.matchAll, call the
    // engine's matcher from code named only "match", "search" and "next")
    return name && (std::strncmp(name.get(), "RegExp", 6) == 0 || std::strncmp(name.get(), "[Symbol.", 8) == 0 ||
                    std::strcmp(name.get(), "match") == 0 || std::strcmp(name.get(), "search") == 0 ||
                    std::strcmp(name.get(), "next") == 0);
}

} // namespace rimo
