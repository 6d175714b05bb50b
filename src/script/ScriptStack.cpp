/*
 * Captures the current stack as a chain of saved frames and follows it through the parent links,
 * passing the frames that have a source name to a callback.
 */
#include "script/ScriptStack.h"

// GCC 12 takes the engine's stack roots, which link themselves into the context, for dangling pointers.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include <js/SavedFrameAPI.h>
#include <js/Stack.h>

namespace rimo {

// A walk the callback cuts short still gives true; false means the capture itself failed, which
// the watchdog's ownerNow answers by naming nobody.
bool eachFrame(JSContext* cx, const std::function<bool(const std::string&, uint32_t, uint32_t, bool)>& each) {
    // Declared before the capture, so that the clearing of exceptions below can't lose one the
    // script had pending.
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
        // A frame with no source name, or one whose name could not be encoded, is passed over
        // without ending the walk.
        if (!source.empty() && !each(source, line, column, queued)) break;
        if (JS::GetSavedFrameParent(cx, nullptr, frame, &parent, kNoSelfHosted) != JS::SavedFrameResult::Ok) break;
        frame = parent;
    }
    // A failed encoding may have left an exception of its own, which is not the script's.
    JS_ClearPendingException(cx);
    return true;
}

} // namespace rimo
