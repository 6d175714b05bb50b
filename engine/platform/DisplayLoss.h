// The end of the connection to the window system (the X server gone, the window's display closed from
// outside). Xlib answers it by calling exit(), which runs the program's static destructors in the middle of
// a frame, with the script engine and the audio thread still running: a crash. The handler installed here
// tells the program instead, then ends the process at once with status 1, without those destructors. What
// the program has written through unbuffered or flushed files stays whole; nothing else is written.
#pragma once

#include <functional>

#include "base/Macros.h"

NS_CC_BEGIN

class DisplayLoss {
public:
    // Installs the handler (once per process; later calls only replace the report). report runs on the
    // thread that saw the loss, with the display name; it must not use the window system.
    static void install(std::function<void(const char* displayName)> report);
};

NS_CC_END
